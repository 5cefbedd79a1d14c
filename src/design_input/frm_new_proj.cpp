// The new-project window and NwPro, the step that makes a project folder.
#include "design_input/frm_new_proj.h"

#include <system_error>

#include "app/paths.h"
#include "design_input/design_globals.h"
#include "design_input/frm_open.h"
#include "design_input/project_files.h"
#include "platform/formkit/forms.h"
#include "platform/formkit/prompts.h"
#include "platform/formkit/trap.h"
#include "platform/vb/error.h"

namespace pontivo::design_input {

namespace fk = formkit;
namespace fs = std::filesystem;

bool gNewProject = false;

namespace {

std::string Trim(std::string_view s) {
  const auto b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  const auto e = s.find_last_not_of(' ');
  return std::string(s.substr(b, e - b + 1));
}

constexpr const char* kInvalidName = "Give valid new name or path for Project..";

}  // namespace

fs::path NewProjectFolder(std::string_view path_text) {
  const std::string t = Trim(path_text);
  if (t.empty() || t.back() == '/') return {};
  const fs::path given(t);
  for (const auto& part : given) {
    if (part == "..") return {};
  }
  // A name goes into the home of projects; a "/" inside it would reach elsewhere.
  if (t[0] != '/' && t.find('/') != std::string::npos) return {};
  const fs::path folder = t[0] == '/' ? given.lexically_normal() : app::ProjectsHome() / given;
  if (folder.lexically_normal() == app::ProjectsHome().lexically_normal()) return {};
  if (folder == folder.root_path()) return {};
  return folder;
}

void FrmNewProj::Build() {
  SetCaption("Project Information");
  SetBorderStyle(fk::BorderStyle::kFixedDialog);
  SetMinButton(false);
  SetMaxButton(false);
  // The buttons reach to the bottom of the given size, so it is the client area.
  SetClientSize(7125, 2850);
  SetStartUpPosition(fk::StartUpPosition::kCenterScreen);

  struct Field {
    int label;
    const char* label_text;
    const char* box;
    std::string text;
    int label_left, label_top, left, top, width;
  };
  const Field fields[] = {
      {1, "Project Directory Path:", "txtPath", app::ProjectsHome().string() + "/", 360, 120, 360,
       360, 5895},
      {4, "Division:", "txtDiv", "P. W. Division ", 360, 840, 1200, 840, 2535},
      {3, "Sub-Division:", "txtSubDiv", "P. W. Sub-Division ", 360, 1200, 1560, 1200, 3135},
      {2, "Name of Work:", "txtPName", "", 360, 1560, 1680, 1560, 5175},
  };
  for (const Field& f : fields) {
    Add<fk::Label>("lbl", f.label)
        .SetCaption(f.label_text)
        .Move(f.label_left, f.label_top, f.left > 1000 ? f.left - f.label_left : 5895, 255);
    Add<fk::TextBox>(f.box).SetText(f.text).Move(f.left, f.top, f.width, 270);
  }
  Txt("txtPath").SetLocked(true);
  Add<fk::CommandButton>("cmdOK").SetCaption("OK").Move(1560, 2160, 1575, 495);
  Add<fk::CommandButton>("cmdClose")
      .SetCaption("Close")
      .SetCancel(true)
      .Move(3720, 2160, 1575, 495);
  OnClick("cmdOK", [this] { NwPro(); });
  OnClick("cmdClose", [this] {
    BackToBrowser();
    Unload();
  });
}

// Close, Esc and the title bar's close (or Alt+F4) all go back to the browser: the window is
// never the last one left, so closing it never ends the program.
void FrmNewProj::BackToBrowser() {
  if (gNewProject) fk::Forms::Get<FrmOpen>().Show();
}

void FrmNewProj::FormQueryUnload(int& cancel, fk::UnloadMode mode) {
  (void)cancel;
  if (mode == fk::UnloadMode::kFormControlMenu) BackToBrowser();
}

// The focus can only go to a window on the screen.
void FrmNewProj::FocusPath() {
  if (Shown()) Txt("txtPath").SetFocus();
}

void FrmNewProj::FormActivate() {
  fk::TrappedPassing(vb::kPermissionDenied, [&] {
    auto& path = Txt("txtPath");
    path.SetFocus();
    path.SetSelStart(static_cast<int>(path.Text().size()));
  });
}

void FrmNewProj::NwPro() {
  const std::string t = Trim(Txt("txtPath").Text());
  if (t.empty()) {
    fk::MsgBox("Path name must have some text...");
    FocusPath();
    return;
  }
  const fs::path folder = NewProjectFolder(t);
  if (folder.empty()) {
    fk::MsgBox(kInvalidName);
    return;
  }
  // A name with a control character, or one too long for the file system, is told as such.
  try {
    RequireStorableFolderName(folder.string() + "/");
  } catch (const vb::VbError& e) {
    fk::MsgBox(e.description());
    FocusPath();
    return;
  }
  bool created = false;
  try {
    // One level only: the parent must be there, and an existing folder is never reused.
    std::error_code ec;
    const fs::file_type type = fs::symlink_status(folder, ec).type();
    if (type == fs::file_type::none) {
      // The folder could not be looked at (no right to look into its parent, a name the file
      // system refuses): that failure is told, not an existing folder.
      app::detail::ThrowFileError(ec, folder, /*reading=*/true);
    }
    if (type != fs::file_type::not_found) {
      throw vb::VbError(vb::kPathFileAccessError, "Path/File access error: " + folder.string());
    }
    if (!fs::is_directory(folder.parent_path(), ec)) {
      throw vb::VbError(vb::kPathNotFound, "Path not found: " + folder.parent_path().string());
    }
    // Nothing is made before the project open in the design window may give way; Cancel keeps
    // this window with what was typed.
    if (!DesignWindowMayBeReplaced()) return;
    if (!fs::create_directory(folder, ec) || ec) {
      app::detail::ThrowFileError(ec ? ec : std::make_error_code(std::errc::file_exists), folder,
                                  false);
    }
    created = true;
    const std::string p = folder.string() + "/";
    CopyTemplateDrawing(p);
    WriteNewProjectVpd(p, Txt("txtPName").Text(), Txt("txtDiv").Text(), Txt("txtSubDiv").Text());
    const fs::path last = LastProjectFile();
    if (last.empty()) throw vb::VbError(vb::kPathNotFound, "Path not found: per-user data folder");
    app::CreateFolder(last.parent_path());
    WriteLastProjectFolder(last, p);
  } catch (const vb::VbError& e) {
    // A half-made project would block the same name next time: the folder made here goes.
    if (created) {
      std::error_code ignored;
      fs::remove_all(folder, ignored);
    }
    if (e.number() == vb::kPathFileAccessError) {
      fk::MsgBox("Given Name is Allready Exists...Give another name...");
      FocusPath();
    } else if (e.number() == vb::kPathNotFound) {
      fk::MsgBox(
          "1st check your path is correct or the Pontivo directory on 'C' Drive is exist... if "
          "not 1st create it..");
    } else {
      fk::MsgBox(e.description());
    }
    return;
  }
  OpenDesignWindow();
  Hide();
}

}  // namespace pontivo::design_input
