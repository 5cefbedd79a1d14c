/*
 * Turns an exception from the formkit prompts into an empty text, or into nothing for ShellOpen,
 * and makes the per-user temporary folder. TempFolder only finds the system's folder; TempFolderIn
 * creates the private one first and checks it afterwards, through the descriptor it has opened.
 */
#include "catchment/ui/shell_helpers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/formkit/prompts.h"

namespace pontivo::catchment::ui {

std::string OpenFileDialog(std::string_view title, std::string_view filter,
                           std::string_view initial_dir) {
  try {
    return formkit::OpenFileDialog(title, filter, initial_dir);
  } catch (...) {
    return {};
  }
}

std::string SaveFileDialog(std::string_view title, std::string_view filter,
                           std::string_view default_path, std::string_view default_ext) {
  try {
    return formkit::SaveFileDialog(title, filter, default_path, default_ext);
  } catch (...) {
    return {};
  }
}

std::string BrowseFolder(std::string_view title, std::string_view initial_dir) {
  try {
    return formkit::BrowseFolder(title, initial_dir);
  } catch (...) {
    return {};
  }
}

void ShellOpen(std::string_view target) {
  try {
    formkit::ShellOpen(target);
  } catch (...) {
  }
}

std::string TempFolder() {
  std::error_code ec;
  const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) return {};
  return TempFolderIn(base.string());
}

std::string TempFolderIn(const std::string& base) {
  // Trailing slashes go but a lone "/" stays: "/tmp//" becomes "/tmp", and the root remains
  // distinct from an empty base, which is refused.
  std::string parent = base;
  while (parent.size() > 1 && parent.back() == '/') parent.pop_back();
  if (parent.empty()) return {};
  const uid_t uid = ::getuid();
  const std::string path =
      (parent == "/" ? std::string() : parent) + "/rivolan-" + std::to_string(uid);

  // EEXIST is no failure, since an earlier run may have made the folder; the checks below decide
  // whether it is accepted.
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return {};
  // O_NOFOLLOW refuses a symbolic link in the last place, O_DIRECTORY anything but a folder;
  // the checks then run on the folder actually opened.
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return {};
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == uid;
  // 077 masks the group and other bits: 0755 leaves 055 and is narrowed, 0700 leaves 0. If fchmod
  // fails, the folder is refused.
  if (ok && (st.st_mode & 077) != 0) ok = ::fchmod(fd, 0700) == 0;
  ::close(fd);
  return ok ? path : std::string();
}

}  // namespace pontivo::catchment::ui
