/*
 * Connects the drawing link to the project's drawing and shows a drawing in an external viewer.
 * InstallCadLink registers ConnectClick with the design window; a click builds the path, calls
 * ConnectCAD and, if a document with a name is then open, hands it to ShowInViewer. The viewer
 * runs on its own, so a failure is told either at once, when it cannot be started, or later from
 * its exit status. The launcher and the command are settings of the whole process.
 */
#include "component_drawing/cad_connect.h"


#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "component_drawing/cad_link.h"
#include "design_input/frm_data.h"
#include "design_input/placeholders.h"
#include "platform/formkit/forms.h"
#include "platform/formkit/prompts.h"
#include "platform/formkit/start_detached.h"

namespace pontivo::component_drawing {

namespace {

// Starts the command on the file as a program of its own (formkit::StartWatched).
class SpawnLauncher : public ViewerLauncher {
 public:
  void Open(const std::string& command, const std::filesystem::path& file,
            std::function<void(int status)> ended) override {
    formkit::StartWatched(command, file.string(), std::move(ended));
  }
};

// Null stands for the built-in launcher, which ShowInViewer then uses.
ViewerLauncher*& Installed() {
  static ViewerLauncher* launcher = nullptr;
  return launcher;
}

std::string& Command() {
  static std::string command = kDefaultViewerCommand;
  return command;
}

}  // namespace

// Returns the launcher it replaces so that the caller can put it back. The pointer is not owned:
// the launcher must live for as long as it is installed.
ViewerLauncher* InstallViewerLauncher(ViewerLauncher* launcher) {
  ViewerLauncher* previous = Installed();
  Installed() = launcher;
  return previous;
}

void SetViewerCommand(std::string command) { Command() = std::move(command); }
const std::string& ViewerCommand() { return Command(); }

// An empty folder gives the bare file name, which is relative to the working directory; "/p" and
// "/p/" give the same path.
std::string ProjectDrawingPath(const std::string& proj_dir) {
  if (proj_dir.empty() || proj_dir.back() == '/') return proj_dir + kProjectDrawing;
  return proj_dir + "/" + kProjectDrawing;
}

// No value means that the file was shown. The texts carry no full stop, because TellNotShown sets
// them inside a sentence and adds it.
std::optional<std::string> XdgOpenFailure(int status) {
  // The exit codes xdg-open documents.
  switch (status) {
    case 0:
      return std::nullopt;
    case 1:
      return "xdg-open refused its command line (status 1)";
    case 2:
      return "xdg-open did not find the file (status 2)";
    case 3:
      return "no program to show DXF files was found (xdg-open status 3)";
    case 4:
      return "the program xdg-open chose failed to open it (xdg-open status 4)";
    default:
      return "xdg-open ended with status " + std::to_string(status);
  }
}

namespace {

// The message of a drawing that nothing shows.
void TellNotShown(const std::filesystem::path& file, DrawingShown what, const std::string& why) {
  const std::string head = what == DrawingShown::kJustWritten
                               ? "The drawing was written to " + file.string() + ".\n"
                               : "The drawing is " + file.string() + ".\n";
  formkit::MsgBox(head + "It could not be shown: " + why +
                  ".\nOpen it in a DXF viewer or CAD program, or name one in the setting "
                  "DrawingViewer.");
}

}  // namespace

void ShowInViewer(const std::filesystem::path& file, DrawingShown what) {
  const std::string command = ViewerCommand();
  // An empty command turns showing off, without a message.
  if (command.empty()) return;
  // Static, so that the launcher is still there after this call has returned.
  static SpawnLauncher spawn;
  ViewerLauncher* launcher = Installed() != nullptr ? Installed() : &spawn;
  // Only xdg-open's status tells whether the file was shown: a viewer itself ends when the
  // engineer closes it, with whatever status it likes.
  const bool xdg_open = std::filesystem::path(command).filename() == kDefaultViewerCommand;
  try {
    // The callback may run long after this function has ended, so it holds its own copy of the
    // path and no reference to the parameter.
    launcher->Open(command, file, [file, what, xdg_open](int status) {
      if (!xdg_open) return;
      // An end that comes after the design window has closed concerns nothing on the screen.
      const formkit::Form* window = formkit::Forms::Find("frmData");
      if (window == nullptr || !window->Loaded()) return;
      if (const auto why = XdgOpenFailure(status)) TellNotShown(file, what, *why);
    });
  } catch (const std::exception& e) {
    // A start that fails is reported whatever the command is, unlike an exit status, which counts
    // for xdg-open alone.
    TellNotShown(file, what, std::string("the viewer could not be started (") + e.what() + ")");
  }
}

void ConnectClick() {
  auto& f = formkit::Forms::Get<design_input::FrmData>();
  const std::string path = ProjectDrawingPath(f.Txt("txtProjDir").Text());
  std::string layer = f.Txt("txtLayer").Text();
  ConnectCAD(path, layer, f.Cbo("cmbApplication").ListIndex());
  // Success is read from the link's globals after ConnectCAD; a document without a name has no
  // file to show.
  if (gCadConnected && gCadDoc != nullptr && !gCadDoc->FullName().empty()) {
    ShowInViewer(gCadDoc->FullName(), DrawingShown::kOpened);
  }
}

void InstallCadLink() { design_input::SetCadConnectHandler([] { ConnectClick(); }); }

}  // namespace pontivo::component_drawing
