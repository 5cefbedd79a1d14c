#pragma once
// Where the program's per-user files and the engineer's projects live.
//
//   UserDataDir()   the per-user data folder (the user store "suprt.db"); the desktop start-up
//                   sets it from the platform's application-data location, for example
//                   ~/.local/share/Quorvelsoft/Pontivo. Unset, the same place is worked out
//                   from XDG_DATA_HOME or HOME.
//   ProjectsHome()  the home folder of projects: projects given by a name instead of a full
//                   path go there. A setting; $HOME/Pontivo unless set. A "~" at its start
//                   ("~" alone or "~/...") is the home folder.
//
// Setting an empty path goes back to the default.

#include <filesystem>
#include <string>
#include <system_error>

namespace pontivo::app {

void SetUserDataDir(std::filesystem::path dir);
std::filesystem::path UserDataDir();

void SetProjectsHome(std::filesystem::path dir);
std::filesystem::path ProjectsHome();

// Creates the folder and any missing parents; nothing happens when it exists. Raises VbError
// naming the folder: 75 when a file of that name is in the way, 70 without the right to create
// it, 76 when a parent is no folder, 61 on a full disc, 57 otherwise.
void CreateFolder(const std::filesystem::path& dir);

namespace detail {
// The run-time error for a failed file operation on path: "<catalogue text>: <path>" with the
// number that matches the system's error (53 or 76 not found, 70 no right, 75 a folder or file
// in the way, 61 disc full, 57 anything else).
[[noreturn]] void ThrowFileError(const std::error_code& ec, const std::filesystem::path& path,
                                 bool reading);
}  // namespace detail

}  // namespace pontivo::app
