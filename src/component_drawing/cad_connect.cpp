#include "component_drawing/cad_connect.h"

#include <string>
#include <utility>

#include "component_drawing/cad_link.h"
#include "design_input/frm_data.h"
#include "design_input/placeholders.h"
#include "platform/formkit/forms.h"

namespace pontivo::component_drawing {

namespace {

ViewerLauncher*& Installed() {
  static ViewerLauncher* launcher = nullptr;
  return launcher;
}

std::string& Command() {
  static std::string command = kDefaultViewerCommand;
  return command;
}

}  // namespace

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

void ShowInViewer(const std::filesystem::path& file, DrawingShown what) {
  const std::string command = ViewerCommand();
  if (command.empty()) return;
  const std::string written = what == DrawingShown::kJustWritten
                                  ? "The drawing was written to " + file.string() + "."
                                  : "The drawing is " + file.string() + ".";
  formkit::ShowWrittenFile(
      command,
      {file, written, "DXF", "the viewer",
       "Open it in a DXF viewer or CAD program, or name one in the setting DrawingViewer.",
       /*program_status_tells=*/false, "frmData"},
      Installed() != nullptr ? *Installed() : formkit::WatchedLauncher());
}

void ConnectClick() {
  auto& f = formkit::Forms::Get<design_input::FrmData>();
  const std::string path = ProjectDrawingPath(f.Txt("txtProjDir").Text());
  std::string layer = f.Txt("txtLayer").Text();
  ConnectCAD(path, layer, f.Cbo("cmbApplication").ListIndex());
  if (gCadConnected && gCadDoc != nullptr && !gCadDoc->FullName().empty()) {
    ShowInViewer(gCadDoc->FullName(), DrawingShown::kOpened);
  }
}

void InstallCadLink() { design_input::SetCadConnectHandler([] { ConnectClick(); }); }

}  // namespace pontivo::component_drawing
