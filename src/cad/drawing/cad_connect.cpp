/*
 * Links the form's connect request to the project's drawing and an external viewer. Once
 * InstallCadLink has registered the handler, a request takes path, layer and application from the
 * form, calls ConnectCAD and, if a named drawing results, passes its file to ShowInViewer. The
 * viewer command and the installed launcher are process-wide state; without an installed launcher
 * a detached process is started.
 */
#include "cad/drawing/cad_connect.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "cad/drawing/cad_link.h"
#include "design_input/frm_data.h"
#include "design_input/placeholders.h"
#include "platform/formkit/forms.h"
#include "platform/formkit/prompts.h"

namespace pontivo::cad::drawing {

namespace {

// Starts the command detached: an intermediate child starts it and ends at once, so it is no
// child of ours to wait for. Whether the program could be started comes back through a pipe
// that closes on a successful exec.
class SpawnLauncher : public ViewerLauncher {
 public:
  void Open(const std::string& command, const std::filesystem::path& file) override {
    std::string program = command;
    std::string argument = file.string();
    // The strings behind argv are made before the fork, so the children need not allocate. The
    // command is one program name and is not split at blanks.
    char* argv[] = {program.data(), argument.data(), nullptr};
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error(std::strerror(errno));
    const pid_t child = ::fork();
    if (child < 0) {
      // close may change errno, so the reason is saved first.
      const int err = errno;
      ::close(fds[0]);
      ::close(fds[1]);
      throw std::runtime_error(std::strerror(err));
    }
    if (child == 0) {
      ::close(fds[0]);
      ::setsid();
      const pid_t grandchild = ::fork();
      if (grandchild == 0) {
        ::execvp(argv[0], argv);
        const int err = errno;
        [[maybe_unused]] const auto written = ::write(fds[1], &err, sizeof err);
        ::_exit(127);
      }
      if (grandchild < 0) {
        const int err = errno;
        [[maybe_unused]] const auto written = ::write(fds[1], &err, sizeof err);
      }
      ::_exit(0);
    }
    ::close(fds[1]);
    int status = 0;
    ::waitpid(child, &status, 0);
    int err = 0;
    // The parent's own write end is closed by now; while it was open, read would never see the end
    // of the pipe after a successful start.
    const ssize_t got = ::read(fds[0], &err, sizeof err);
    ::close(fds[0]);
    // A successful exec leaves nothing to read, so got is 0; a whole int is the errno of a failed
    // fork or exec.
    if (got == static_cast<ssize_t>(sizeof err)) {
      throw std::runtime_error(command + ": " + std::strerror(err));
    }
  }
};

ViewerLauncher*& Installed() {
  static ViewerLauncher* launcher = nullptr;
  return launcher;
}

std::string& Command() {
  static std::string command = kDefaultViewerCommand;
  return command;
}

}  // namespace

// The launcher stays the caller's and must outlive its use here. Null brings back the built-in
// one, and the result lets a caller restore the earlier one.
ViewerLauncher* InstallViewerLauncher(ViewerLauncher* launcher) {
  ViewerLauncher* previous = Installed();
  Installed() = launcher;
  return previous;
}

void SetViewerCommand(std::string command) { Command() = std::move(command); }
const std::string& ViewerCommand() { return Command(); }

std::string ProjectDrawingPath(const std::string& proj_dir) {
  if (proj_dir.empty() || proj_dir.back() == '/') return proj_dir + kProjectDrawing;
  return proj_dir + "/" + kProjectDrawing;
}

void ShowInViewer(const std::filesystem::path& file) {
  // An empty command turns the display off.
  if (ViewerCommand().empty()) return;
  static SpawnLauncher spawn;
  ViewerLauncher* launcher = Installed() != nullptr ? Installed() : &spawn;
  try {
    launcher->Open(ViewerCommand(), file);
  } catch (const std::exception& e) {
    formkit::MsgBox("The drawing " + file.string() + " could not be shown (" + e.what() + ").");
  }
}

void ConnectClick() {
  auto& f = formkit::Forms::Get<design_input::FrmData>();
  const std::string path = ProjectDrawingPath(f.Txt("txtProjDir").Text());
  std::string layer = f.Txt("txtLayer").Text();
  ConnectCAD(path, layer, f.Cbo("cmbApplication").ListIndex());
  if (gCadConnected && gCadDoc != nullptr && !gCadDoc->FullName().empty()) {
    ShowInViewer(gCadDoc->FullName());
  }
}

void InstallCadLink() { design_input::SetCadConnectHandler([] { ConnectClick(); }); }

}  // namespace pontivo::cad::drawing
