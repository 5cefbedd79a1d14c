#include "app/paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/textfile/textfile.h"
#include "platform/vb/error.h"

namespace pontivo::app {

namespace {

std::optional<std::filesystem::path> gUserDataDir;
std::optional<std::filesystem::path> gProjectsHome;

// The user's home folder: HOME, or the password database when HOME is not set.
std::filesystem::path HomeDir() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') return home;
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
      found != nullptr && found->pw_dir != nullptr) {
    return found->pw_dir;
  }
  return std::filesystem::current_path();
}

}  // namespace

void SetUserDataDir(std::filesystem::path dir) {
  if (dir.empty()) {
    gUserDataDir.reset();
  } else {
    gUserDataDir = std::move(dir);
  }
}

std::filesystem::path UserDataDir() {
  if (gUserDataDir) return *gUserDataDir;
  // The place the desktop's application-data location names for this program.
  std::filesystem::path base;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg != nullptr && std::filesystem::path(xdg).is_absolute()) {
    base = xdg;
  } else {
    base = HomeDir() / ".local" / "share";
  }
  return base / "Quorvelsoft" / "Pontivo";
}

void SetProjectsHome(std::filesystem::path dir) {
  if (dir.empty()) {
    gProjectsHome.reset();
  } else {
    gProjectsHome = std::move(dir);
  }
}

std::filesystem::path ProjectsHome() {
  if (!gProjectsHome) return HomeDir() / "Pontivo";
  // "~" alone or before a "/" is the home folder, as a shell reads it.
  const std::string& home = gProjectsHome->native();
  if (home == "~") return HomeDir();
  if (home.size() > 1 && home[0] == '~' && home[1] == '/') {
    std::size_t rest = 1;
    while (rest < home.size() && home[rest] == '/') ++rest;
    return HomeDir() / home.substr(rest);
  }
  return *gProjectsHome;
}

void CreateFolder(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) detail::ThrowFileError(ec, dir, /*reading=*/false);
  if (!std::filesystem::is_directory(dir, ec)) {
    throw vb::VbError(vb::kPathFileAccessError,
                      vb::ErrorDescription(vb::kPathFileAccessError) + ": " + dir.string());
  }
}

namespace detail {

void ThrowFileError(const std::error_code& ec, const std::filesystem::path& path, bool reading) {
  int number = vb::kDeviceIoError;
  if (ec.category() == std::generic_category() || ec.category() == std::system_category()) {
    // Making a folder or a file also fails when something already stands at its name: that is
    // in the way (75) too.
    number = ec.value() == EEXIST ? vb::kPathFileAccessError
                                  : textfile::FileErrorNumber(ec.value(), reading);
  }
  throw vb::VbError(number, vb::ErrorDescription(number) + ": " + path.string());
}

}  // namespace detail

}  // namespace pontivo::app
