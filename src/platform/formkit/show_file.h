#pragma once
// Showing a file the program has just written (the exported report, the project drawing) with a
// program of the desktop, and telling the engineer when nothing shows it: that the file was
// written, where, and why it could not be shown.
//
//   formkit::ShowWrittenFile("xdg-open",
//                            {file, "The report was written to " + file.string() + ".", "RTF",
//                             "the program", "Open it in a word processor, ...", true},
//                            formkit::WatchedLauncher());
//
// Programs are started only through a launcher, so tests can record the call and end it with a
// status of their choice.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace pontivo::formkit {

// Starts a program with one file argument and does not wait for it; `ended` runs on the window
// thread with the program's exit status once it has ended. Raises std::runtime_error with the
// reason when the program cannot be started.
class FileLauncher {
 public:
  virtual ~FileLauncher() = default;
  virtual void Open(const std::string& command, const std::filesystem::path& file,
                    std::function<void(int status)> ended) = 0;
};

// The launcher that starts the program as a process of its own, without a shell
// (StartWatched).
FileLauncher& WatchedLauncher();

// The desktop's opener of files, whose exit status tells whether it found a program for the file.
inline constexpr const char* kXdgOpen = "xdg-open";

// What is said of a written file that nothing shows.
struct WrittenFile {
  std::filesystem::path file;
  std::string written;  // the first line: "The report was written to /p/Hyd.rtf."
  std::string kind;     // the kind of file, for "no program to show RTF files was found"
  std::string starter;  // what could not be started: "the viewer", "the program"
  std::string advice;   // the last line: where else the engineer can open it
  // Whether a failure status of a program other than xdg-open says that the file was not shown.
  // Off for a viewer, which ends when the engineer closes it, with whatever status it likes.
  bool program_status_tells = false;
  // The window the file belongs to ("frmData"): an end that comes once it is unloaded concerns
  // nothing on the screen and is not told. Empty: told whenever it comes.
  std::string window;
};

// Why xdg-open showed nothing, from its exit status (nothing for 0, which is success).
std::optional<std::string> XdgOpenFailure(int status, std::string_view kind);

// Starts the command on the file through the launcher. When nothing shows the file, a message
// box says so with the file's path: the command cannot be started (told at once), or it ends
// with a failure status (told when it ends): xdg-open always, another program when
// `program_status_tells`, while `window` is loaded.
void ShowWrittenFile(const std::string& command, const WrittenFile& what, FileLauncher& launcher);

}  // namespace pontivo::formkit
