/*
 * Starts a program on a written file and turns a failure to show it into one message box.
 * ShowWrittenFile hands the launcher a callback and returns; a failed start is caught at once,
 * while an exit status arrives later through that callback. Which statuses count depends on
 * whether the command is xdg-open, whose codes XdgOpenFailure puts into words.
 */
#include "platform/formkit/show_file.h"

#include <exception>
#include <utility>

#include "platform/formkit/forms.h"
#include "platform/formkit/prompts.h"
#include "platform/formkit/start_detached.h"

namespace pontivo::formkit {

namespace {

class Watched : public FileLauncher {
 public:
  void Open(const std::string& command, const std::filesystem::path& file,
            std::function<void(int status)> ended) override {
    StartWatched(command, file.string(), std::move(ended));
  }
};

void TellNotShown(const WrittenFile& what, const std::string& why) {
  MsgBox(what.written + "\nIt could not be shown: " + why + ".\n" + what.advice);
}

}  // namespace

FileLauncher& WatchedLauncher() {
  static Watched launcher;
  return launcher;
}

std::optional<std::string> XdgOpenFailure(int status, std::string_view kind) {
  // The exit codes xdg-open documents.
  switch (status) {
    case 0:
      return std::nullopt;
    case 1:
      return "xdg-open refused its command line (status 1)";
    case 2:
      return "xdg-open did not find the file (status 2)";
    case 3:
      return "no program to show " + std::string(kind) + " files was found (xdg-open status 3)";
    case 4:
      return "the program xdg-open chose failed to open it (xdg-open status 4)";
    default:
      return "xdg-open ended with status " + std::to_string(status);
  }
}

void ShowWrittenFile(const std::string& command, const WrittenFile& what,
                     FileLauncher& launcher) {
  // Compares only the last path component, so "/usr/bin/xdg-open" counts as xdg-open too.
  const bool xdg_open = std::filesystem::path(command).filename() == kXdgOpen;
  try {
    // Captures copies, because the callback can run long after this function and its caller's
    // arguments are gone.
    launcher.Open(command, what.file, [what, command, xdg_open](int status) {
      if (!what.window.empty()) {
        // Looked up by name when the program ends, since a form pointer kept from the start could
        // be stale by then.
        const Form* window = Forms::Find(what.window);
        if (window == nullptr || !window->Loaded()) return;
      }
      if (xdg_open) {
        if (const auto why = XdgOpenFailure(status, what.kind)) TellNotShown(what, *why);
      } else if (what.program_status_tells && status != 0) {
        TellNotShown(what, command + " ended with status " + std::to_string(status));
      }
    });
  } catch (const std::exception& e) {
    // Reached when Open throws, for example "the viewer could not be started (foo: No such file or
    // directory)".
    TellNotShown(what, what.starter + " could not be started (" + e.what() + ")");
  }
}

}  // namespace pontivo::formkit
