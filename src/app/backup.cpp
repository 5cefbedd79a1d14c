#include "app/backup.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <limits>
#include <vector>

#include "app/paths.h"
#include "platform/formkit/prompts.h"
#include "platform/formkit/trap.h"
#include "platform/vb/error.h"

namespace pontivo::app {

namespace fs = std::filesystem;

std::string BackupFolderName(int counter) {
  std::string digits = std::to_string(counter);
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  return "Bak" + digits;
}

fs::path TakeBackup(const fs::path& projDir) {
  std::error_code ec;

  // The counter is a 16-bit whole number: past 32767 the backup stops with an overflow.
  int counter = 0;
  while (fs::exists(fs::symlink_status(projDir / BackupFolderName(counter), ec))) {
    if (counter == std::numeric_limits<std::int16_t>::max()) throw vb::VbError(vb::kOverflow);
    ++counter;
  }
  const fs::path target = projDir / BackupFolderName(counter);

  std::vector<fs::path> files;
  fs::directory_iterator it(projDir, ec);
  if (ec) detail::ThrowFileError(ec, projDir, /*reading=*/false);
  for (const fs::directory_entry& entry : it) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.front() == '.') continue;
    if (!fs::is_regular_file(entry.symlink_status(ec))) continue;
    files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());

  if (!fs::create_directory(target, ec)) {
    if (!ec) ec = std::make_error_code(std::errc::file_exists);
    detail::ThrowFileError(ec, target, /*reading=*/false);
  }
  for (const fs::path& file : files) {
    if (!fs::copy_file(file, target / file.filename(), fs::copy_options::none, ec) || ec) {
      if (!ec) ec = std::make_error_code(std::errc::io_error);
      detail::ThrowFileError(ec, file, /*reading=*/true);
    }
  }
  return target;
}

void BackupProject(const fs::path& projDir) {
  formkit::Trapped([&] {
    const fs::path made = TakeBackup(projDir);
    formkit::MsgBox(made.string() + ", Folder is Created");
  });
}

}  // namespace pontivo::app
