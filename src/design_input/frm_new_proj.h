#pragma once
// The new-project window "Project Information", opened by the project browser's New: the
// engineer names the project folder and enters the division, the sub-division and the name of
// work. OK (NwPro) creates the folder, puts the template drawing into it, writes the first
// "Data.vpd", records the folder in the last-project file and opens the design window on it.
// Close goes back to the browser.
//
// A project given by a name is a folder in the home of projects (app::ProjectsHome()); a path
// beginning with "/" is taken as it stands. Only one level is created: the parent must exist.
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/formkit/form.h"

namespace pontivo::design_input {

// Set by the browser's New before it shows the window; never set back.
extern bool gNewProject;

// The project folder for the text of txtPath, trimmed of blanks: a full path as given, a name
// inside the home of projects. Empty when the text cannot name a new project folder: empty, a
// trailing "/", the home of projects itself, a ".." part or a "/" inside a name. NwPro then
// refuses, with RequireStorableFolderName's message, a folder whose name holds a control
// character or is too long for the file system.
std::filesystem::path NewProjectFolder(std::string_view path_text);

class FrmNewProj : public formkit::Form {
 public:
  FrmNewProj() : Form("frmNewProj") {}

  // Creates the project from the window's fields and opens it; reports its own errors.
  void NwPro();

 private:
  void Build() override;
  void FormActivate() override;
  void FormQueryUnload(int& cancel, formkit::UnloadMode mode) override;
  void BackToBrowser();
  void FocusPath();
};

}  // namespace pontivo::design_input
