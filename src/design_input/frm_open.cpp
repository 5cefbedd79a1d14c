// The project browser: start panel, folder panel with its preview, the last-five grid, the
// clock and the scrolling banner.
#include "design_input/frm_open.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <system_error>
#include <utility>

#include "app/paths.h"
#include "app/startup.h"
#include "design_input/design_globals.h"
#include "design_input/frm_data.h"
#include "design_input/frm_new_proj.h"
#include "design_input/project_files.h"
#include "design_input/project_read.h"
#include "platform/formkit/forms.h"
#include "platform/formkit/host.h"
#include "platform/formkit/prompts.h"
#include "platform/formkit/settings.h"
#include "platform/formkit/trap.h"
#include "platform/textfile/textfile.h"
#include "platform/vb/error.h"

namespace pontivo::design_input {

namespace fk = formkit;
namespace fs = std::filesystem;

namespace {

// Empty until SetProjectListPath is called; ProjectListPath then falls back to kProjectListFile in
// the program's folder.
fs::path gProjectList;
// Read once, when BuildStartPanel makes the label, so an address set after the window is built
// does not reach that label.
std::string gWebAddress;

constexpr fk::Color kInfoBack = fk::Rgb(255, 255, 225);

constexpr const char* kHomeIsNoProject =
    "The home of the projects is not a project. Select a project folder in the list and press OK.";

// Strips blanks only, not tabs or line ends: "  a b " gives "a b", and a text of nothing but
// blanks gives an empty string.
std::string Trim(std::string_view s) {
  const auto b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  const auto e = s.find_last_not_of(' ');
  return std::string(s.substr(b, e - b + 1));
}

// The folder with a path separator at its end, as the last-project file keeps it.
std::string WithSeparator(const fs::path& folder) {
  // An empty path also gets the separator and becomes "/"; the root stays "/" and is not doubled.
  std::string p = folder.string();
  if (p.empty() || p.back() != '/') p += '/';
  return p;
}

// A relative path is refused because its meaning would hang on the current directory. A folder
// that cannot be looked at counts as no folder, and nothing is thrown.
bool IsFolder(const fs::path& folder) {
  std::error_code ec;
  return !folder.empty() && folder.is_absolute() && fs::is_directory(folder, ec);
}

// The folder without a separator at its end.
fs::path WithoutSeparator(const fs::path& folder) {
  // A path ending in "/" has no file name, so its parent is the same folder without the separator:
  // "/a/b/" becomes "/a/b". The root has no file name either and is left alone.
  fs::path p = folder.lexically_normal();
  if (p != p.root_path() && !p.has_filename()) p = p.parent_path();
  return p;
}

}  // namespace

// Gives one of three results: both fields empty (no record, or one that cannot be read), `named`
// set, or `refused` set with the message. Whether the named folder still exists is not checked
// here; StartFolder and the Ls button do that.
FrmOpen::LastProjectRecord FrmOpen::ReadLastProjectRecord() {
  LastProjectRecord record;
  try {
    const fs::path file = LastProjectFile();
    std::error_code ec;
    if (file.empty() || !fs::exists(file, ec)) return record;
    record.named = WithoutSeparator(fs::path(ReadLastProjectFolder(file)));
  } catch (const vb::VbError& e) {
    // A name that holds a control character is told when Ls would open it; a file that cannot
    // be read names no project.
    if (e.number() == vb::kBadFileNameOrNumber) record.refused = e.description();
  }
  return record;
}

// The first candidate that is an existing absolute folder wins, so the order is the priority: the
// saved list folder, the parent of the last project, the home of projects, then the user's own
// folders. An unset setting or HOME gives an empty path, which IsFolder turns down. The root is
// the last resort, so the result is never empty.
fs::path ListStartFolder(const fs::path& last_project) {
  const char* home = std::getenv("HOME");
  const fs::path home_dir = home != nullptr ? fs::path(home) : fs::path();
  const fs::path candidates[] = {
      fs::path(fk::GetSetting(kBrowserSettingsApp, kBrowserSettingsSection, kBrowserListFolderKey)),
      last_project.empty() ? fs::path() : WithoutSeparator(last_project).parent_path(),
      app::ProjectsHome(),
      home_dir.empty() ? fs::path() : home_dir / "Documents",
      home_dir,
  };
  for (const fs::path& folder : candidates) {
    if (IsFolder(folder)) return WithoutSeparator(folder);
  }
  return "/";
}

fs::path ProjectListPath() {
  return gProjectList.empty() ? app::ProgramDir() / kProjectListFile : gProjectList;
}
void SetProjectListPath(fs::path file) { gProjectList = std::move(file); }
void SetWebAddress(std::string address) { gWebAddress = std::move(address); }

// Takes at most the first five lines, one row each, with fields divided by "|". Four fields are
// stored, a fifth is accepted but dropped, and a sixth fails the whole list, so no partial result
// is returned.
std::vector<ProjectListRow> ReadProjectList(const std::vector<std::string>& lines,
                                            std::string_view file) {
  std::vector<ProjectListRow> rows;
  for (std::size_t i = 0; i < lines.size() && i < 5; ++i) {
    ProjectListRow row;
    std::size_t start = 0;
    for (int field = 0;; ++field) {
      const std::size_t bar = lines[i].find('|', start);
      // With no further bar the length is npos, which takes the rest of the line. For "a|b" the
      // first pass takes one character from 0, and the second starts at 2 and takes "b". A bar at
      // the very end yields one more, empty field.
      const std::string text = lines[i].substr(start, bar == std::string::npos ? bar : bar - start);
      // Checked before storing. The count starts at 0, so 5 is the sixth field; "a|b|c|d|e|"
      // already fails, because its closing bar opens an empty sixth one.
      if (field >= 5) {
        throw vb::VbError(vb::kSubscriptOutOfRange, "Subscript out of range: " + std::string(file) +
                                                        " line " + std::to_string(i + 1) +
                                                        " has more than five fields");
      }
      if (field < 4) row[static_cast<std::size_t>(field)] = text;
      if (bar == std::string::npos) break;
      start = bar + 1;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// Tells a folder without project data (has_data false) from one whose file is damaged (has_data
// and refused both true). Other read errors go on to the caller; Preview catches them.
ProjectPreview ReadProjectPreview(const fs::path& folder) {
  ProjectPreview p;
  const fs::path file = folder / kVpdFile;
  if (!HasProjectEntry(file)) return p;
  p.has_data = true;
  std::vector<VpdItem> items;
  try {
    items = ReadCheckedItems(file, ItemTarget{});
  } catch (const DamagedProjectFile&) {
    p.refused = true;  // the design window would not load it
    return p;
  }
  // The scan ends at item 6, so items 1 and 5 count only when they stand before it. If one of them
  // is repeated before that point, the later value replaces the earlier.
  for (const VpdItem& item : items) {
    if (item.number == 1) {
      p.name = Trim(item.value);
    } else if (item.number == 5) {
      p.span_count = Trim(item.value);
    } else if (item.number == 6) {
      p.span_length = Trim(item.value);
      break;
    }
  }
  return p;
}

// The tm fields are offsets: tm_mon 2 is shown as 3 and tm_year 124 as 2024. Day and month are not
// padded, while the time has two digits in each part, as in "[09:07:02]".
std::string FrmOpen::ClockText(const std::tm& when) {
  static constexpr const char* kDays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                          "Thursday", "Friday", "Saturday"};
  char time[16];
  std::snprintf(time, sizeof time, "%02d:%02d:%02d", when.tm_hour, when.tm_min, when.tm_sec);
  return std::string(kDays[when.tm_wday % 7]) + "- " + std::to_string(when.tm_mday) + "/" +
         std::to_string(when.tm_mon + 1) + "/" + std::to_string(when.tm_year + 1900) + "[" + time +
         "]";
}

void FrmOpen::Build() {
  // An empty dir_ differs from every folder SetDir accepts, so the first SetDir after a build
  // always runs the preview.
  dir_.clear();
  focus_open_ = false;
  showing_drive_ = false;
  filling_dir1_ = false;
  SetCaption("Quorvelsoft Tarsipur.");
  SetBackColor(0x00C0C0FF);
  SetBorderStyle(fk::BorderStyle::kFixedSingle);
  SetMinButton(false);
  SetMaxButton(false);
  // The controls reach to the bottom of the given size, so it is the client area.
  SetClientSize(7005, 6495);
  SetStartUpPosition(fk::StartUpPosition::kCenterScreen);

  Add<fk::Label>("lbltime")
      .SetBorderStyle(fk::BorderStyle::kFixedSingle)
      .SetAlignment(fk::Alignment::kCenter)
      .SetFontSize(12)
      .SetBackColor(kInfoBack)
      .Move(1320, 120, 3735, 375);
  BuildStartPanel();
  BuildFolderPanel();

  // One heading row and five project rows, the same five that ReadProjectList reads at most. It
  // stays hidden until the L5 button shows it.
  auto& grid = Add<fk::FlexGrid>("MSFG");
  grid.SetRows(6).SetCols(5);
  grid.Move(120, 4200, 6735, 2175).SetVisible(false);

  const std::string banner = "Quorvelsoft Tarsipur, Maharastra, Bharat. ";
  auto& pic = Add<fk::Label>("pic1");
  pic.SetFont({"Arial Black", 29.25, true});
  // The label is made as wide as its text, because the banner timer uses that width to tell when
  // the text has left the window. The 1 added below makes up for the fraction the cast cuts off.
  const fk::TextExtent size = fk::CurrentHost().MeasureText(pic.Font(), banner);
  pic.SetCaption(banner)
      .SetForeColor(fk::Rgb(255, 255, 255))
      .SetBackStyle(fk::Label::BackStyle::kTransparent)
      .Move(120, 5520, static_cast<int>(size.width) + 1, static_cast<int>(size.height) + 1);

  Add<fk::Timer>("tim1").SetInterval(1000);
  Add<fk::Timer>("tim2").SetInterval(10);
  OnTimer("tim1", [this] {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    Lbl("lbltime").SetCaption(ClockText(local));
  });
  // The banner runs to the left and comes back in from the right edge.
  OnTimer("tim2", [this] {
    auto& p = Lbl("pic1");
    // The text is wholly out of sight once its left edge is a full width below 0. With a width of
    // 9000 it runs from 120 down to -9000 in steps of 10, then restarts at the window's width.
    if (p.Left() <= -p.Width()) {
      p.SetLeft(Width());
    } else {
      p.SetLeft(p.Left() - 10);
    }
  });

  OnDblClick("MSFG", [this] {
    // Column 1 holds the path, as mNu fills it. An unused row has an empty path and gets the same
    // message as a folder that is gone.
    auto& g = Grid("MSFG");
    const std::string path = g.TextMatrix(g.Row(), 1);
    std::error_code ec;
    if (path.empty() || !fs::is_directory(path, ec)) {
      fk::MsgBox("Project folder may be Deleted or moved or renamed");
      return;
    }
    if (!fk::Trapped([&] { SetDir(path); })) {
      return;
    }
    // SetDir leaves the first list entry highlighted, so ChosenFolder returns exactly this
    // project's folder. After a failed SetDir the list would still stand at another folder, hence
    // the return above.
    CmdOkClick();
  });
}

void FrmOpen::BuildStartPanel() {
  Add<fk::Frame>("f1").SetBackColor(0x00C0FFC0).Move(120, 600, 6735, 4845);
  auto label = [this](int index, const char* text, int left, int top, int width, int height) {
    Add<fk::Label>("lbl1", index)
        .SetContainer("f1")
        .SetCaption(text)
        .SetAlignment(fk::Alignment::kCenter)
        .SetFontSize(12)
        .SetBackStyle(fk::Label::BackStyle::kTransparent)
        .Move(left, top, width, height);
  };
  auto button = [this](const char* name, const char* text, int left, int top, int width, int height,
                       double size, const char* tip) -> fk::CommandButton& {
    return Add<fk::CommandButton>(name)
        .SetContainer("f1")
        .SetCaption(text)
        .SetFontSize(size)
        .SetToolTipText(tip)
        .Move(left, top, width, height);
  };
  label(0, "To create new Empty Project ==>>", 480, 480, 2655, 855);
  button("cmdNew", "&New", 3720, 480, 2655, 855, 13.5, "To Create New Project");
  label(1, "To Open Existing Project ==>>", 480, 1560, 2535, 855);
  button("cmdL5", "L5", 3720, 1560, 495, 495, 8.25, "Displays Last 5 Projects").SetFontBold(true);
  button("cmdLast", "Ls", 3720, 2040, 495, 375, 8.25, "").SetFontBold(true);
  button("cmdOpen", "&Open", 4200, 1560, 2175, 855, 13.5, "To Open Existing Project");
  label(2, "To Close and exit this Software ==>>", 360, 2640, 2775, 615);
  button("cmdExit", "E&xit", 3720, 2640, 2655, 855, 13.5, "To Quit or End this software.");
  Add<fk::Label>("lbl")
      .SetContainer("f1")
      .SetCaption(gWebAddress)
      .SetAlignment(fk::Alignment::kCenter)
      .SetFont({"Arial Black", 14.25, true})
      .SetForeColor(fk::Rgb(255, 255, 255))
      .SetBackColor(fk::Rgb(255, 0, 0))
      .SetToolTipText("Our WEB site Check for updation.")
      .Move(240, 3960, 6285, 450);

  OnClick("cmdNew", [this] {
    fk::Trapped([&] {
      auto& np = fk::Forms::Get<FrmNewProj>();
      // Build locks the path box, so it is unlocked here for typing. gNewProject must be set
      // before the window is used, since closing that window shows the browser again only when it
      // is true.
      np.Txt("txtPath").SetLocked(false);
      gNewProject = true;
      Hide();
      np.Show();
      Unload();
    });
  });
  OnClick("cmdOpen", [this] {
    // The panel is made visible before the focus is asked for, because FocusIfShown passes over a
    // hidden control. StartFolder reads the last-project record anew and resets the list, so
    // earlier browsing is not kept.
    Fra("f2").SetVisible(true);
    StartFolder();
    Fra("f1").SetVisible(false);
    FocusIfShown("cmdOK");
  });
  OnClick("cmdL5", [this] {
    auto& g = Grid("MSFG");
    g.SetVisible(!g.Visible());
    // The grid covers the lower part of the folder panel's area, so Open is disabled while the
    // grid is shown and enabled again when it is hidden.
    Cmd("cmdOpen").SetEnabled(!g.Visible());
  });
  // Ls opens the last project, wherever the folder list is. A last project whose folder is
  // gone, or whose name cannot be a project folder's, is told; without any last project Ls
  // opens the chosen folder, as OK does.
  OnClick("cmdLast", [this] {
    // Uses the record StartFolder read last, not the file as it is now. A refused name comes first
    // because `named` is then empty and would look like having no last project.
    if (!last_record_.refused.empty()) {
      fk::MsgBox(last_record_.refused);
    } else if (IsFolder(last_record_.named)) {
      OpenProject(last_record_.named);
    } else if (!last_record_.named.empty()) {
      fk::MsgBox(last_record_.named.string() +
                 ": the folder of the last project is not there any more (deleted, moved or "
                 "renamed). Press Open and select the project's folder.");
    } else {
      CmdOkClick();
    }
  });
  // The program ends only once the project open in the design window may go: Cancel on the
  // question keeps the browser and the project's typed inputs.
  OnClick("cmdExit", [] {
    if (DesignWindowMayBeReplaced()) fk::End();
  });

  for (const char* name : {"cmdNew", "cmdOpen", "cmdExit"}) {
    OnMouseMove(name, [this, name](const fk::MouseArgs&) { Highlight(name); });
  }
  for (const char* name : {"cmdL5", "cmdLast"}) {
    OnMouseMove(name, [this, name](const fk::MouseArgs&) { FocusIfShown(name); });
  }
  OnMouseMove("f1", [this](const fk::MouseArgs&) { Plain(); });
}

void FrmOpen::BuildFolderPanel() {
  Add<fk::Frame>("f2").SetBackColor(0x00FFFFC0).Move(120, 600, 6615, 4875).SetVisible(false);
  auto& drv = Add<fk::ComboBox>("drv1");
  drv.SetContainer("f2").Move(120, 150, 3135, 315);
  drv.SetStyle(fk::ComboBox::Style::kDropdownList);
  // The order matters: ShowDrive selects entry 0 for the root and entry 1 for the home of
  // projects.
  drv.AddItem("/");
  drv.AddItem(app::ProjectsHome().string());
  Add<fk::TextBox>("Text1").SetContainer("f2").Move(3360, 120, 2655, 285).SetVisible(false);
  Add<fk::ListBox>("Dir1").SetContainer("f2").SetBackColor(0x00C0E0FF).Move(120, 480, 6375, 3240);
  for (const char* name : {"lblName", "lblSpan"}) {
    Add<fk::Label>(name)
        .SetContainer("f2")
        .SetBorderStyle(fk::BorderStyle::kFixedSingle)
        .SetAlignment(fk::Alignment::kCenter);
  }
  Lbl("lblName").Move(120, 3795, 3975, 975);
  Lbl("lblSpan").Move(4200, 3795, 2295, 300);
  Add<fk::CommandButton>("cmdCancel")
      .SetContainer("f2")
      .SetCaption("Cancel")
      .SetFontSize(12)
      .Move(4200, 4200, 1095, 615);
  Add<fk::CommandButton>("cmdOK").SetContainer("f2").SetCaption("OK").SetFontSize(12).Move(
      5400, 4200, 1095, 615);

  OnClick("cmdCancel", [this] {
    // Only swaps the panels: dir_ and the list stay as they are, and nothing is written.
    Fra("f1").SetVisible(true);
    Fra("f2").SetVisible(false);
  });
  OnClick("cmdOK", [this] { CmdOkClick(); });
  // The drive list: the root jumps to the root, the home of projects to the home.
  OnClick("drv1", [this] {
    // ShowDrive sets the selection itself. Without this guard a click event raised by that would
    // call SetDir again and move the list away from the folder just opened.
    if (showing_drive_) return;
    const std::string chosen = Cbo("drv1").Text();
    if (chosen.empty()) return;
    fk::Trapped([&] { SetDir(chosen); });
  });
  OnDblClick("Dir1", [this] { EnterDir1Entry(); });
  // A single click highlights a folder: the preview shows the project OK would open.
  OnClick("Dir1", [this] {
    if (!filling_dir1_) Preview(ChosenFolder());
  });
  OnKeyPress("Dir1", [this](int& key) {
    if (key == 13) {
      key = 0;
      EnterDir1Entry();
    }
  });
  // Ctrl+Enter on OK opens the box for typing a folder.
  OnKeyPress("cmdOK", [this](int& key) {
    if (key == 10) {
      key = 0;
      Txt("Text1").SetVisible(true);
    }
  });
  OnKeyPress("Text1", [this](int& key) {
    if (key != 13) return;
    key = 0;
    // The typed text must be an existing absolute folder and is not trimmed. A refusal leaves the
    // list where it was, as SetDir checks before it changes anything.
    fk::Trapped([&] { SetDir(Txt("Text1").Text()); });
  });
}

void FrmOpen::FormLoad() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The timer first fires after a full second, so the clock is filled here to avoid opening blank.
  Lbl("lbltime").SetCaption(ClockText(local));

  auto& g = Grid("MSFG");
  static constexpr std::pair<const char*, int> kHeadings[] = {
      {"SNo", 500}, {"Path", 3400}, {"Name", 3400}, {"St.Chn", 900}, {"En.Chn", 900}};
  for (int c = 0; c < 5; ++c) {
    g.SetTextMatrix(0, c, kHeadings[c].first);
    g.SetColWidth(c, kHeadings[c].second);
  }
  mNu();

  // Must run before the tooltip is set: it fills last_project_ and dir_, which the tooltip names.
  StartFolder();
  Cmd("cmdLast").SetToolTipText("Open Last Project " +
                                (last_project_.empty() ? dir_ : last_project_).string());
  // The focus goes to Open once the window is on the screen (FormActivate).
  focus_open_ = true;
}

void FrmOpen::FormActivate() {
  // Only the first activation after a load moves the focus; coming back to the window later leaves
  // it where the user had it.
  if (!focus_open_) return;
  focus_open_ = false;
  FocusIfShown("cmdOpen");
}

// The focus can only go to a control of a window on the screen.
void FrmOpen::FocusIfShown(const char* name) {
  auto& c = Ctl(name);
  if (Shown() && c.Visible() && c.Enabled()) c.SetFocus();
}

// Fills the last-five grid. Without a list file the rows under the headings stay blank; a file
// that cannot be read or parsed is reported, and the browser goes on loading.
void FrmOpen::mNu() {
  const fs::path file = ProjectListPath();
  std::error_code ec;
  if (file.empty() || !fs::exists(file, ec)) return;
  try {
    // The whole file is read and split before the first cell changes, so a bad line leaves no
    // half-filled grid.
    const auto rows = ReadProjectList(textfile::ReadLines(file), file.string());
    auto& g = Grid("MSFG");
    for (int r = 1; r <= 5; ++r) {
      g.SetTextMatrix(r, 0, std::to_string(r));
      for (int c = 1; c <= 4; ++c) {
        const auto i = static_cast<std::size_t>(r - 1);
        // Column 0 is the serial number, so column c takes field c - 1. Rows beyond the end of the
        // file keep their number and get empty cells.
        g.SetTextMatrix(r, c, i < rows.size() ? rows[i][static_cast<std::size_t>(c - 1)] : "");
      }
    }
  } catch (const vb::VbError& e) {
    fk::MsgBox(e.description());
  }
}

// The one place where dir_ moves to another folder. It throws before changing anything, so callers
// either trap or catch the error. FillDir1 and ShowDrive read dir_ and therefore come after the
// assignment.
void FrmOpen::SetDir(const fs::path& folder) {
  std::error_code ec;
  if (folder.empty() || !folder.is_absolute() || !fs::is_directory(folder, ec)) {
    throw vb::VbError(vb::kPathNotFound, "Path not found: " + folder.string());
  }
  // Brings different spellings to one form, so the comparison with dir_ holds: "/a/b/../c/"
  // becomes "/a/c/" and then "/a/c".
  fs::path shown = folder.lexically_normal();
  if (shown != shown.root_path() && !shown.has_filename()) shown = shown.parent_path();
  // Has to be worked out before the move empties `shown`. The preview is called directly because
  // FillDir1 holds back the one a list click would give.
  const bool changed = shown != dir_;
  dir_ = std::move(shown);
  FillDir1();
  ShowDrive();
  if (changed) Preview(dir_);
}

// The drive list shows the home of projects while the folder is inside it, else the root.
void FrmOpen::ShowDrive() {
  auto& drv = Cbo("drv1");
  const fs::path home = app::ProjectsHome().lexically_normal();
  // Compares whole path parts, not characters: with the home at "/h/Projects", "/h/Projects/x" is
  // inside it but "/h/Projects2" is not. Reaching the end of the home's parts means dir_ is the
  // home or lies below it.
  const auto [h, d] = std::mismatch(home.begin(), home.end(), dir_.begin(), dir_.end());
  const int entry = h == home.end() && !home.empty() ? 1 : 0;
  showing_drive_ = true;
  drv.SetListIndex(entry);
  showing_drive_ = false;
}

// The folder shown first, ".." below it unless it is the root, then its folders by name.
void FrmOpen::FillDir1() {
  auto& list = Lst("Dir1");
  filling_dir1_ = true;
  // Resets the flag on every way out, an exception included; left set, it would stop all later
  // previews. It lasts until the function ends, so the SetListIndex(0) at the bottom is covered
  // too.
  struct Filled {
    bool& flag;
    ~Filled() { flag = false; }
  } filled{filling_dir1_};
  list.Clear();
  list.AddItem(dir_.string());
  if (dir_ != dir_.root_path()) list.AddItem("..");
  std::vector<std::string> names;
  std::error_code ec;
  // A folder that may not be read gives no entries, and an error midway ends the loop with the
  // names found so far; neither is reported.
  for (fs::directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code kind;
    const std::string name = it->path().filename().string();
    // Leaves out plain files and names beginning with a dot. A link that leads to a folder is
    // listed, because is_directory follows it.
    if (name.empty() || name[0] == '.' || !it->is_directory(kind)) continue;
    names.push_back(name);
  }
  // Plain string order, so capitals come before small letters: "Zeta" stands above "alpha".
  std::sort(names.begin(), names.end());
  for (auto& n : names) list.AddItem(std::move(n));
  list.SetListIndex(0);
}

void FrmOpen::EnterDir1Entry() {
  auto& list = Lst("Dir1");
  const int i = list.ListIndex();
  // Entry 0 is the folder already shown and -1 means no selection; there is nothing to enter in
  // either case.
  if (i <= 0) return;
  const std::string entry = list.List(i);
  fk::Trapped([&] { SetDir(entry == ".." ? dir_.parent_path() : dir_ / entry); });
}

void FrmOpen::StartFolder() {
  last_record_ = ReadLastProjectRecord();
  // Only an existing folder becomes last_project_. The record keeps the name of one that is gone,
  // which the Ls button needs for its message.
  last_project_ = IsFolder(last_record_.named) ? last_record_.named : fs::path();
  try {
    SetDir(ListStartFolder(last_project_));
  } catch (const vb::VbError& e) {
    fk::MsgBox(e.description());
    return;
  }
  // The list may have started elsewhere, since the saved list folder goes before the last
  // project's parent. The project can be highlighted only when its own parent is shown.
  if (last_project_.empty() || last_project_.parent_path() != dir_) return;
  auto& list = Lst("Dir1");
  const std::string name = last_project_.filename().string();
  for (int i = 2; i < list.ListCount(); ++i) {
    if (list.List(i) == name) {
      list.SetListIndex(i);  // its preview follows
      return;
    }
  }
}

// The folder OK would open. Both the first entry and ".." stand for the folder shown, so
// highlighting ".." does not choose the parent; only entering it goes up.
fs::path FrmOpen::ChosenFolder() {
  auto& list = Lst("Dir1");
  const int i = list.ListIndex();
  if (i <= 0) return dir_;
  const std::string entry = list.List(i);
  return entry == ".." ? dir_ : dir_ / entry;
}

// A label whose item is missing keeps its text; a folder without a project clears both.
void FrmOpen::Preview(const fs::path& folder) {
  try {
    const ProjectPreview p = ReadProjectPreview(folder);
    auto& name = Lbl("lblName");
    auto& span = Lbl("lblSpan");
    if (!p.has_data || p.refused) {
      name.SetCaption("");
      span.SetCaption("");
      return;
    }
    if (p.name) name.SetCaption(*p.name);
    if (p.span_count) span.SetCaption(*p.span_count);
    // Appended to the count set just before: a count of "5" and a length of "10" show as "5 X 10".
    if (p.span_length) span.SetCaption(span.Caption() + " X " + *p.span_length);
  } catch (const vb::VbError&) {
    // A project that cannot be read is shown without a preview.
  }
}

void FrmOpen::CmdOkClick() { OpenProject(ChosenFolder()); }

// Every step that can fail comes before the design window opens; a failure is told and leaves the
// browser open. The drawing is copied before the last-project file is written, so a failed copy
// does not change which project is recorded as last.
void FrmOpen::OpenProject(const fs::path& folder) {
  try {
    // A name that holds a control character is refused before anything is asked or written.
    RequireStorableFolderName(WithSeparator(folder));
    std::error_code ec;
    const fs::path home = app::ProjectsHome();
    // Compares the folders themselves, not their spelling, so the home reached through a link is
    // recognised too. If they cannot be compared the result is false and the opening goes on.
    if (!home.empty() && fs::equivalent(folder, home, ec)) {
      fk::MsgBox(kHomeIsNoProject);
      return;
    }
    const std::string p = WithSeparator(folder);
    // Nothing is written before the project open in the design window may give way; Cancel
    // closes the browser and keeps that project.
    if (!DesignWindowMayBeReplaced()) {
      Unload();
      return;
    }
    CopyTemplateDrawing(p);
    const fs::path last = LastProjectFile();
    if (last.empty()) throw vb::VbError(vb::kPathNotFound, "Path not found: per-user data folder");
    app::CreateFolder(last.parent_path());
    // OpenDesignWindow is given no folder, so the project has to be recorded before that call.
    WriteLastProjectFolder(last, p);
    // The folder list starts next time in the folder that holds this project.
    try {
      // ListStartFolder tries this key first. The parent is stored so that the project itself
      // appears as an entry of the list.
      fk::SaveSetting(kBrowserSettingsApp, kBrowserSettingsSection, kBrowserListFolderKey,
                      WithoutSeparator(folder).parent_path().string());
    } catch (const std::exception&) {
      // Settings that cannot be written cost only where the list starts.
    }
    Fra("f1").SetVisible(true);
    Fra("f2").SetVisible(false);
  } catch (const vb::VbError& e) {
    fk::MsgBox(e.description());
    return;
  }
  OpenDesignWindow();
  Unload();
}

void FrmOpen::Highlight(const char* button) {
  auto& b = Cmd(button);
  // Works on a copy of the button's present font, so its name and size survive and only bold and
  // underline change. Plain undoes it the same way when the pointer moves over the panel itself.
  fk::Font font = b.Font();
  font.bold = font.underline = true;
  b.SetFont(font);
  FocusIfShown(button);
}

void FrmOpen::Plain() {
  for (const char* name : {"cmdNew", "cmdOpen", "cmdExit"}) {
    auto& b = Cmd(name);
    fk::Font font = b.Font();
    font.bold = font.underline = false;
    b.SetFont(font);
  }
}

}  // namespace pontivo::design_input
