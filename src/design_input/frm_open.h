#pragma once
// The project browser "frmOpen": the window the engineer starts from after the login. It makes
// a new project (through frmNewProj), opens a project folder (a folder list with a preview of
// the project's name and spans, the list of the last five projects, or the last project in one
// click) or ends the program.
//
// Opening a project records its folder in the last-project file "Vorlen.tmp" (per-user data
// folder) and shows the design window frmData, whose load reads that file and loads the
// project's files.
//
// Linux has no drives: the drive list drv1 offers the root "/" and the home of projects, and
// the folder list Dir1 is a list box filled here: the folder shown first, ".." to go up (not
// at the root), then the folders inside it. Double click or Enter moves into the highlighted
// entry; a single click highlights a folder, which the preview then shows and OK opens.
//
//   formkit::Forms::Get<FrmOpen>().Show();   // each showing loads the browser afresh
#include <array>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/formkit/form.h"

namespace pontivo::design_input {

// The folder list of the browser starts in the folder it was last used in, remembered in the
// per-user settings ("Pontivo", section "Browser", key "ListFolder": the folder that held the
// project last opened from the browser). While that folder is not there: the folder that holds
// the last project, the home of projects, the home folder's "Documents", the home folder, and
// the root, the first of them that exists.
inline constexpr const char* kBrowserSettingsApp = "Pontivo";
inline constexpr const char* kBrowserSettingsSection = "Browser";
inline constexpr const char* kBrowserListFolderKey = "ListFolder";
std::filesystem::path ListStartFolder(const std::filesystem::path& last_project);

// The project list "VPD.VPD": up to five lines "path|name|start chainage|end chainage". The
// program never writes it; it is read from the program folder unless another file was set (an
// empty path goes back to the program folder's).
inline constexpr const char* kProjectListFile = "VPD.VPD";
std::filesystem::path ProjectListPath();
void SetProjectListPath(std::filesystem::path file);

// The first four fields of each of the first five lines of a project list (missing fields are
// empty; each field is the exact text between the separators). Raises vb::VbError 9 naming the
// file and line when one of these lines has a sixth field.
using ProjectListRow = std::array<std::string, 4>;
std::vector<ProjectListRow> ReadProjectList(const std::vector<std::string>& lines,
                                            std::string_view file);

// The preview of a project folder: the name of work (item 0001) and the spans ("3 X 10.5",
// items 0005 and 0006), read through the design window's checked reader (project_read.h), items
// after the first 0006 passed over. Values not found in the file are nullopt; a folder without
// "Data.vpd" gives `has_data` false, a Data.vpd that the design window would refuse `refused`
// true (and no values): a project that does not open is not previewed.
struct ProjectPreview {
  bool has_data = false;
  bool refused = false;
  std::optional<std::string> name;
  std::optional<std::string> span_count;
  std::optional<std::string> span_length;
};
ProjectPreview ReadProjectPreview(const std::filesystem::path& folder);

// The maker's web address shown on the start panel (a setting of the installation; empty
// unless set).
void SetWebAddress(std::string address);

// Whether the design window may give way to another project: true when it is not loaded, or
// when the engineer has answered Yes (and the save succeeded) or No to "Save changes to
// <project>?" (asked only when its inputs changed). The browser's OK and the new-project window
// ask it before they write anything (the template drawing, the last-project file, a new
// project), so that Cancel leaves every file as it was; the browser's Exit asks it before the
// program ends.
bool DesignWindowMayBeReplaced();

// Opens the design window on the folder of the last-project file: a design window already
// loaded is unloaded first, without a further question, so that its load reads the new project
// (the inputs of the old one are not kept). Called by the browser's OK and by the new-project
// window, after DesignWindowMayBeReplaced.
void OpenDesignWindow();

class FrmOpen : public formkit::Form {
 public:
  FrmOpen() : Form("frmOpen") {}

  // Fills the last-five grid MSFG from the project list.
  void mNu();
  // The folder Dir1 shows, and moving it (runs the preview). SetDir raises vb::VbError 76
  // naming the folder when it is no folder.
  const std::filesystem::path& Dir() const { return dir_; }
  void SetDir(const std::filesystem::path& folder);
  // The folder OK opens: the folder highlighted in Dir1, or the folder Dir1 shows while its own
  // entry or ".." is highlighted.
  std::filesystem::path ChosenFolder();
  // Opens the project of the chosen folder (the OK button). The home of projects is never
  // opened as a project: OK on it asks for a project folder instead.
  void CmdOkClick();
  // The project of the last-project file, when that folder exists (else empty): what Ls opens.
  // Ls tells, instead of opening anything, when the file names a folder that is gone or whose
  // name holds a control character.
  const std::filesystem::path& LastProject() const { return last_project_; }

  // The clock text: "Thursday- 17/12/2026[02:40:05]".
  static std::string ClockText(const std::tm& when);

 private:
  void Build() override;
  void BuildStartPanel();
  void BuildFolderPanel();
  void FormLoad() override;
  void FormActivate() override;
  void FocusIfShown(const char* name);
  void Preview(const std::filesystem::path& folder);
  void FillDir1();
  void ShowDrive();
  void EnterDir1Entry();
  // Moves Dir1 to where it starts (ListStartFolder), with the last project highlighted when it
  // is listed there.
  void StartFolder();
  // Opens the project of `folder` (OK, Ls, a double click in the last-five grid).
  void OpenProject(const std::filesystem::path& folder);
  void Plain();
  void Highlight(const char* button);

  // What the last-project file names: the folder (also when it is gone), or the message that
  // refuses its name (RequireStorableFolderName).
  struct LastProjectRecord {
    std::filesystem::path named;
    std::string refused;
  };
  static LastProjectRecord ReadLastProjectRecord();

  std::filesystem::path dir_;
  std::filesystem::path last_project_;
  LastProjectRecord last_record_;
  bool focus_open_ = false;
  bool showing_drive_ = false;  // the drive list follows the folder without moving it
  bool filling_dir1_ = false;   // Dir1 is being filled: its selection moves are not the user's
};

}  // namespace pontivo::design_input
