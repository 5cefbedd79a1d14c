#include "app/backup.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <exception>
#include <limits>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/folder_lock.h"
#include "app/paths.h"
#include "platform/formkit/prompts.h"
#include "platform/formkit/trap.h"
#include "platform/textfile/textfile.h"
#include "platform/vb/error.h"

namespace pontivo::app {

namespace fs = std::filesystem;

std::string BackupFolderName(int counter) {
  std::string digits = std::to_string(counter);
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  return "Bak" + digits;
}

namespace {

[[noreturn]] void ThrowErrno(int err, const fs::path& path, bool reading) {
  detail::ThrowFileError(std::error_code(err, std::generic_category()), path, reading);
}

// Copies a file into `copy` through a temporary file beside it, so that a copy cut short (a
// full disc) is never left. The failure names the project's file when it cannot be read, else
// the copy that could not be written.
void CopyWhole(const fs::path& file, const fs::path& copy) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) ThrowErrno(errno, file, /*reading=*/true);
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  textfile::TextWriter out(copy);
  std::vector<char> buffer(std::size_t{1} << 20);
  for (;;) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno, file, /*reading=*/true);
    }
    if (n == 0) break;
    out.WriteRaw(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
  }
  out.Commit();
}

// A failed backup: the failure with the file it met first, then that the backup into `target`
// failed and that the project's own files were only read.
[[noreturn]] void ThrowBackupFailed(const vb::VbError& e, const fs::path& target, bool made) {
  std::string text = e.description() + "\nThe backup into " + target.string() +
                     " failed; the project's files are untouched.";
  if (made) text += " " + target.string() + " holds only the files copied before the failure.";
  throw vb::VbError(e.number(), text);
}

// "Bak" followed by three or more digits: a backup folder's name.
bool IsBackupFolderName(std::string_view name) {
  if (name.size() < 6 || name.substr(0, 3) != "Bak") return false;
  for (char c : name.substr(3)) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

}  // namespace

void RemoveBackupLeftovers(const fs::path& projDir) {
  const FolderLock lock(projDir);
  std::error_code ec;
  for (fs::directory_iterator it(projDir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code type_ec;
    if (!IsBackupFolderName(it->path().filename().string()) ||
        it->symlink_status(type_ec).type() != fs::file_type::directory) {
      continue;
    }
    // A backup copies no hidden file, and only backups write into these folders.
    RemoveStoppedWritersFiles(it->path(),
                              [](std::string_view name) { return name.front() != '.'; });
  }
}

fs::path TakeBackup(const fs::path& projDir, const std::function<void()>& first) {
  // No other copy's backup or save is under way while this one lists, makes and copies.
  const FolderLock lock(projDir);
  if (first) first();
  RemoveBackupLeftovers(projDir);
  std::error_code ec;

  // The counter is a 16-bit whole number: past 32767 the backup stops with an overflow.
  int counter = 0;
  while (fs::exists(fs::symlink_status(projDir / BackupFolderName(counter), ec))) {
    if (counter == std::numeric_limits<std::int16_t>::max()) {
      throw vb::VbError(vb::kOverflow,
                        vb::ErrorDescription(vb::kOverflow) + ": every backup folder from " +
                            BackupFolderName(0) + " to " + BackupFolderName(counter) +
                            " is taken in " + projDir.string() +
                            "\nThe backup failed; the project's files are untouched.");
    }
    ++counter;
  }
  const fs::path target = projDir / BackupFolderName(counter);

  bool made = false;
  try {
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
    made = true;
    for (const fs::path& file : files) CopyWhole(file, target / file.filename());
  } catch (const vb::VbError& e) {
    ThrowBackupFailed(e, target, made);
  }
  return target;
}

void BackupProject(const fs::path& projDir, const std::function<void()>& first) {
  formkit::Trapped([&] {
    const fs::path made = TakeBackup(projDir, first);
    formkit::MsgBox(made.string() + ", Folder is Created");
  });
}

}  // namespace pontivo::app
