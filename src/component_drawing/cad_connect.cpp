#include "component_drawing/cad_connect.h"


#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "component_drawing/cad_link.h"
#include "design_input/frm_data.h"
#include "design_input/placeholders.h"
#include "platform/formkit/forms.h"
#include "platform/formkit/prompts.h"
#include "platform/formkit/start_detached.h"

namespace pontivo::component_drawing {

namespace {

// Starts the command on the file as a program of its own (formkit::StartDetached).
class SpawnLauncher : public ViewerLauncher {
 public:
  void Open(const std::string& command, const std::filesystem::path& file) override {
    formkit::StartDetached(command, file.string());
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

}  // namespace pontivo::component_drawing
