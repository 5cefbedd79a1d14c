// Saving the design window into the project files and loading them back (ImpData). The file
// layouts are in project_files.h; this file maps them onto the window's controls.
#include <cstdint>
#include <exception>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "design_input/frm_data.h"
#include "design_input/lanes.h"
#include "design_input/placeholders.h"
#include "design_input/project_files.h"
#include "design_input/project_stamp.h"
#include "platform/formkit/prompts.h"
#include "platform/textfile/textfile.h"
#include "platform/vb/error.h"
#include "platform/vb/number.h"

namespace pontivo::design_input {

namespace fs = std::filesystem;
namespace fk = formkit;

namespace {

constexpr int kNo = fk::kNoIndex;

// How an item is written into Data.vpd.
enum class Stored {
  kText,            // the control's text
  kCaption,         // the label's caption
  kIndex,           // the list's ListIndex, "-1" for none
  kCheck,           // "1" ticked, "0" otherwise (a greyed box too)
  kOption,          // "0" when member 0 of the pair is selected, "1" otherwise
  kSignedDistance,  // txtDist, with "-" in front on the down-stream side
};

// How an item is put back. Setting a control raises its event, so the window's rule for it
// runs as it does for the engineer's change.
enum class Restore {
  kText,
  kCaption,
  kIndex,        // leading number, rounded
  kCheck,        // leading number, rounded (text without a number clears the box)
  kWholeCheck,   // the value must be a number and nothing else
  kBridgeType,   // 1 selects Submersible, anything else High-Level
  kSide,         // sign of the value: up stream, down stream, or unchanged for 0
  kWholeOption,  // the value must be a number: the index of the option to select
  kNone,         // stored for the record only
};

struct Item {
  int number;
  const char* control;
  int index;
  Stored stored;
  Restore restore;
};

// The items of Data.vpd in the order Save writes them. 0058 and 0061 were never used. 0071, the
// lane standard, was added later; readers that predate it ignore numbers above 70.
constexpr Item kItems[] = {
    {1, "txtName", kNo, Stored::kText, Restore::kText},
    {2, "txtCatchment", kNo, Stored::kText, Restore::kText},
    {3, "cboFormula", kNo, Stored::kIndex, Restore::kIndex},
    {4, "txtSiltFactor", kNo, Stored::kText, Restore::kText},
    {5, "txtNos", 1, Stored::kText, Restore::kText},
    {6, "txtSpanDist", kNo, Stored::kText, Restore::kText},
    {7, "chkFix", 0, Stored::kCheck, Restore::kCheck},
    {8, "optSubmurge", kNo, Stored::kOption, Restore::kBridgeType},
    {9, "txtRTL", kNo, Stored::kText, Restore::kText},
    {10, "cboBridgeLane", kNo, Stored::kIndex, Restore::kIndex},
    {11, "txtSBC", kNo, Stored::kText, Restore::kText},
    {12, "cboStrata", kNo, Stored::kIndex, Restore::kIndex},
    {13, "txtWearCrse", kNo, Stored::kText, Restore::kText},
    {14, "chkGL", kNo, Stored::kCheck, Restore::kWholeCheck},
    {15, "txtVClr", 0, Stored::kText, Restore::kText},
    {16, "chkVClr", kNo, Stored::kCheck, Restore::kWholeCheck},
    {17, "txtVClr", 1, Stored::kText, Restore::kText},
    {18, "txtAfflux", kNo, Stored::kText, Restore::kText},
    {19, "txtDist", kNo, Stored::kSignedDistance, Restore::kSide},
    {20, "chkOFL", kNo, Stored::kCheck, Restore::kCheck},
    {21, "txtHFL", kNo, Stored::kText, Restore::kText},
    {22, "txtOFL", kNo, Stored::kText, Restore::kText},
    {23, "chkAddDis", kNo, Stored::kCheck, Restore::kCheck},
    {24, "lblForDischarge", 2, Stored::kCaption, Restore::kCaption},
    {25, "lblForDischarge", 3, Stored::kCaption, Restore::kCaption},
    {26, "txtAddDis", kNo, Stored::kText, Restore::kText},
    {27, "optRaft", kNo, Stored::kOption, Restore::kWholeOption},
    {28, "txtRaftThk", kNo, Stored::kText, Restore::kText},
    {29, "txtCutoffDep", kNo, Stored::kText, Restore::kText},
    {30, "txtCutWallThk", kNo, Stored::kText, Restore::kText},
    {31, "txtApnU", kNo, Stored::kText, Restore::kText},
    {32, "txtApnD", kNo, Stored::kText, Restore::kText},
    {33, "txtSkew", kNo, Stored::kText, Restore::kText},
    {34, "chkScore", kNo, Stored::kCheck, Restore::kCheck},
    {35, "txtCo", 0, Stored::kText, Restore::kText},
    {36, "txtCo", 1, Stored::kText, Restore::kText},
    {37, "txtCo", 2, Stored::kText, Restore::kText},
    {38, "txtCo", 3, Stored::kText, Restore::kText},
    {39, "lblScore", kNo, Stored::kCaption, Restore::kCaption},
    {40, "txtAScore", kNo, Stored::kText, Restore::kText},
    {41, "txtPScore", kNo, Stored::kText, Restore::kText},
    {42, "optReturn", kNo, Stored::kOption, Restore::kWholeOption},
    {43, "txtRW", 0, Stored::kText, Restore::kText},
    {44, "txtRW", 1, Stored::kText, Restore::kText},
    {45, "txtRW", 2, Stored::kText, Restore::kText},
    {46, "txtRW", 3, Stored::kText, Restore::kText},
    {47, "txtRW", 4, Stored::kText, Restore::kText},
    {48, "txtRW", 5, Stored::kText, Restore::kText},
    {49, "txtRW", 6, Stored::kText, Restore::kText},
    {50, "txtRW", 7, Stored::kText, Restore::kText},
    {51, "txtNCell", kNo, Stored::kText, Restore::kText},
    {52, "txtHCell", kNo, Stored::kText, Restore::kText},
    {53, "chkD1D2", kNo, Stored::kCheck, Restore::kCheck},
    {54, "txtMid", kNo, Stored::kText, Restore::kText},
    {55, "txtDmC", kNo, Stored::kText, Restore::kText},
    {56, "chkSkew", kNo, Stored::kCheck, Restore::kCheck},
    {57, "lblTotArea", kNo, Stored::kCaption, Restore::kNone},
    {59, "lblOArea", 1, Stored::kCaption, Restore::kNone},
    {60, "lblOArea", 0, Stored::kCaption, Restore::kNone},
    {62, "lblOArea", 2, Stored::kCaption, Restore::kNone},
    {63, "lblOArea", 3, Stored::kCaption, Restore::kNone},
    {64, "txtC", kNo, Stored::kText, Restore::kText},
    {65, "txtGradent", kNo, Stored::kText, Restore::kText},
    {66, "cboFormula", kNo, Stored::kIndex, Restore::kIndex},
    {67, "txtDist", kNo, Stored::kText, Restore::kText},
    {68, "lblBW", kNo, Stored::kCaption, Restore::kCaption},
    {69, "lblOW", kNo, Stored::kCaption, Restore::kCaption},
    {70, "cmbArea", kNo, Stored::kIndex, Restore::kIndex},
    {71, "chkNew", kNo, Stored::kCheck, Restore::kCheck},
};

constexpr int kLaneStandardItem = 71;
constexpr int kAddDischargeItem = 23;
constexpr int kAddDischargeValueItem = 24;
constexpr int kAddDischargeRemarkItem = 26;

// The numbers of the items Save writes, in its order.
const std::vector<int>& SavedItemNumbers() {
  static const std::vector<int> numbers = [] {
    std::vector<int> n;
    for (const Item& item : kItems) n.push_back(item.number);
    return n;
  }();
  return numbers;
}

const Item* FindItem(int number) {
  for (const Item& item : kItems) {
    if (item.number == number) return &item;
  }
  return nullptr;
}

std::string ItemName(int number) {
  return "item " + vb::Format(static_cast<std::int32_t>(number), "0000");
}

std::string FileText(const fs::path& file) { return file.string(); }

// Whether the folder has an entry of that name, whatever it is (a link to nothing too): such an
// entry is read or refused, never passed over and then replaced by a Save.
bool HasEntry(const fs::path& path) {
  std::error_code ec;
  return fs::symlink_status(path, ec).type() != fs::file_type::not_found;
}

// The folder whose files the last load refused, and the file it could not read. Save does not
// write into that folder: the window then holds defaults, and saving them would overwrite the
// engineer's files.
struct RefusedProject {
  std::string proj_dir;  // empty: the last load refused nothing
  std::string file;      // the file that could not be read, as the messages name it
};
RefusedProject& DamagedProject() {
  static RefusedProject refused;
  return refused;
}

// What the engineer can do about a file the load could not read; both the load's message and
// Save's refusal end with it.
constexpr const char* kRepairAdvice =
    "Repair or replace the file, or move it out of the project folder, and open the project "
    "again.";

// Whether two folder texts name the same folder: the same folder on disc, however written (a
// trailing separator or not, "/./", "//", a link); folders that are not there are compared by
// their normal form.
bool SameFolder(const std::string& a, const std::string& b) {
  std::error_code ec;
  if (fs::equivalent(a, b, ec)) return true;
  if (!ec) return false;
  auto normal = [](const std::string& text) {
    std::string n = fs::path(text).lexically_normal().string();
    while (n.size() > 1 && n.back() == '/') n.pop_back();
    return n;
  };
  return normal(a) == normal(b);
}

// Raised when a project file cannot be read whole or is damaged (see ReadStoredProject).
class DamagedProjectFile : public vb::VbError {
 public:
  DamagedProjectFile(int number, const std::string& description, std::string file)
      : vb::VbError(number, description), file_(std::move(file)) {}
  const std::string& file() const { return file_; }

 private:
  std::string file_;
};

// ---- Save -------------------------------------------------------------------------------------

std::string StoredValue(FrmData& f, const Item& item) {
  switch (item.stored) {
    case Stored::kText:
      return f.Ctl(item.control, item.index).Text();
    case Stored::kCaption:
      return f.Ctl(item.control, item.index).Caption();
    case Stored::kIndex:
      return std::to_string(f.Cbo(item.control, item.index).ListIndex());
    case Stored::kCheck:
      return f.Chk(item.control, item.index).Value() == fk::CheckBox::kChecked ? "1" : "0";
    case Stored::kOption:
      return f.Opt(item.control, 0).Value() ? "0" : "1";
    case Stored::kSignedDistance:
      return (f.Opt("optupd", 0).Value() ? "" : "-") + f.Txt("txtDist").Text();
  }
  return {};
}

std::vector<VpdItem> CollectItems(FrmData& f, const std::string& file) {
  std::vector<VpdItem> items;
  for (const Item& item : kItems) {
    std::string value = StoredValue(f, item);
    const std::string control =
        item.control + (item.index == kNo ? "" : "(" + std::to_string(item.index) + ")");
    RequireStorableText(value, ItemName(item.number) + " (" + control + ")", file);
    items.push_back({item.number, std::move(value)});
  }
  return items;
}

SectionGrids CollectSections(FrmData& f) {
  SectionGrids grids;
  for (int g = 0; g < kSectionGridCount; ++g) {
    fk::FlexGrid& grid = f.Grid("MSFG1", g);
    for (int r = 1; r < grid.Rows(); ++r) {
      SectionRow row;
      for (int c = 0; c < 3 && c < grid.Cols(); ++c) {
        row[static_cast<std::size_t>(c)] = grid.TextMatrix(r, c);
      }
      grids[static_cast<std::size_t>(g)].push_back(std::move(row));
    }
  }
  return grids;
}

// The "as Site" column of the foundation table, rows 1 to the last.
std::vector<std::string> FoundationColumn(FrmData& f) {
  std::vector<std::string> cells;
  fk::FlexGrid& grid = f.Grid("MSFG3");
  for (int r = 1; r < grid.Rows(); ++r) cells.push_back(grid.TextMatrix(r, 3));
  return cells;
}

std::vector<std::string> CollectFoundation(FrmData& f, const std::string& file) {
  std::vector<std::string> cells = FoundationColumn(f);
  for (std::size_t r = 0; r < cells.size(); ++r) {
    RequireStorableText(cells[r], "row " + std::to_string(r + 1) + " of MSFG3", file);
  }
  return cells;
}

// What Save keeps of the window, as one text: every item's value, the section grids' cells and
// the foundation column, each ended by a unit separator so that no two states run together.
std::string InputsState(FrmData& f) {
  constexpr char kEnd = '\x1f';
  std::string state;
  for (const Item& item : kItems) {
    state += std::to_string(item.number) + ' ' + StoredValue(f, item) + kEnd;
  }
  for (const SectionGrid& grid : CollectSections(f)) {
    state += "G" + std::to_string(grid.size()) + kEnd;
    for (const SectionRow& row : grid) {
      for (const std::string& cell : row) state += cell + kEnd;
    }
  }
  state += "F";
  for (const std::string& cell : FoundationColumn(f)) state += cell + kEnd;
  return state;
}

// ---- The gradient dialog's grid ----------------------------------------------------------------
//
// The dialog stays loaded, hidden, after the save or the main window has read it, also when the
// engineer leaves the design window for another project. Its grid then still holds the section
// of the project it was loaded for, which must never reach another project's Data.vd1: the
// dialog is unloaded whenever the design window loads a project, and a save unloads it when it
// was loaded for another folder than the one being saved, so that reading the grid loads it
// afresh from the right project.

std::string& GradientProject() {
  static std::string proj_dir;
  return proj_dir;
}

void ForgetGradientOfPreviousProject(const std::string& proj_dir) {
  fk::Form& dialog = LinkedWindow("frmHGrade2");
  if (dialog.Loaded() && !dialog.Unload()) {
    GradientProject().clear();  // still loaded: whose grid it holds is unknown
    return;
  }
  GradientProject() = proj_dir;
}

// The gradient grid's data rows for Data.vd1, or nothing when the dialog has fewer than two
// data rows (or none of its own yet), in which case an existing Data.vd1 stays as it is.
std::optional<std::vector<GradientRow>> GradientRowsToSave(const std::string& proj_dir) {
  fk::Form& dialog = LinkedWindow("frmHGrade2");
  if (dialog.Loaded() && GradientProject() != proj_dir && !dialog.Unload()) return std::nullopt;
  GradientProject() = proj_dir;
  if (!dialog.Has("MSFG")) return std::nullopt;  // loads the dialog, hidden, when it is not
  fk::FlexGrid& grid = dialog.Grid("MSFG");
  if (grid.Rows() <= 3) return std::nullopt;
  std::vector<GradientRow> rows;
  for (int r = 2; r < grid.Rows(); ++r) {
    GradientRow row;
    for (int c = 0; c < 7 && c < grid.Cols(); ++c) {
      row[static_cast<std::size_t>(c)] = grid.TextMatrix(r, c);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// Save (cmdSave). Every file is built first and written through temporary files that replace
// the project's files only when all of them are complete, so a failed save leaves the project
// as the previous save left it. A file that another program wrote since the load (or since this
// window's last save) is named and the engineer asked first; No writes nothing. Returns whether
// the files were written; a failure has been shown.
bool SaveProject(FrmData& f) {
  try {
    const std::string proj_dir = f.Txt("txtProjDir").Text();
    const RefusedProject& refused = DamagedProject();
    if (!refused.proj_dir.empty() && SameFolder(proj_dir, refused.proj_dir)) {
      throw vb::VbError(vb::kPermissionDenied,
                        refused.file +
                            " could not be read when the project was opened: Save is refused "
                            "for this folder, since saving would overwrite it with the window's "
                            "defaults. " +
                            kRepairAdvice);
    }
    RequireStorableFolderName(proj_dir);
    RequireWritableProjectFolder(proj_dir);
    const fs::path folder(proj_dir);

    // Every file is made before anything is written, so that the engineer is asked about the
    // files another program changed meanwhile before the folder or the drawing is touched.
    std::vector<ProjectFile> files;
    // Data.vpd is made before the gradient dialog is looked at: its load may work the gradient
    // out afresh and write txtGradent, and item 0065 keeps the value as it was.
    files.push_back({kVpdFile, VpdFileText(CollectItems(f, FileText(folder / kVpdFile)))});
    if (auto rows = GradientRowsToSave(proj_dir)) {
      files.push_back({kVd1File, GradientFileText(*rows)});
    }
    files.push_back({kVd2File, SectionFileText(CollectSections(f))});
    const std::string report = f.Rtb("rtbRes").Text();
    RequireNoNulCharacter(report, "the report (rtbRes)", FileText(folder / kVd3File));
    files.push_back({kVd3File, ReportFileText(report)});
    files.push_back(
        {kVd4File, FoundationFileText(CollectFoundation(f, FileText(folder / kVd4File)))});
    if (!MayWriteOver(proj_dir, files)) return false;
    PrepareProjectFolder(proj_dir);
    CopyTemplateDrawing(folder);
    WriteProjectFiles(folder, files);
    RecordOwnSave(proj_dir, files);
  } catch (const std::exception& e) {
    fk::MsgBoxError(e);
    return false;
  }
  return true;
}

// The project as the question before leaving names it: its folder without the separator at the
// end.
std::string ProjectNameForQuestion(FrmData& f) {
  std::string folder = f.Txt("txtProjDir").Text();
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

// ---- Loading ----------------------------------------------------------------------------------

// Answers the input boxes that a rule asks while a stored value is being put back, with the
// answers the project file holds; every other prompt goes to the engineer as usual.
class StoredAnswers final : public fk::Prompts {
 public:
  explicit StoredAnswers(std::vector<std::string> answers)
      : answers_(std::move(answers)), outer_(fk::CurrentPrompts()) {
    previous_ = fk::InstallPrompts(this);
  }
  ~StoredAnswers() override { fk::InstallPrompts(previous_); }
  StoredAnswers(const StoredAnswers&) = delete;
  StoredAnswers& operator=(const StoredAnswers&) = delete;

  fk::Answer Message(const fk::MessageRequest& request) override { return outer_.Message(request); }
  std::string Input(const fk::InputRequest& request) override {
    if (next_ < answers_.size()) return answers_[next_++];
    return outer_.Input(request);
  }
  std::string OpenFile(const fk::FileRequest& request) override { return outer_.OpenFile(request); }
  std::string SaveFile(const fk::FileRequest& request) override { return outer_.SaveFile(request); }
  std::string PickFolder(const std::string& title, const std::string& initial_dir) override {
    return outer_.PickFolder(title, initial_dir);
  }
  void ShellOpen(const std::string& target) override { outer_.ShellOpen(target); }

 private:
  std::vector<std::string> answers_;
  std::size_t next_ = 0;
  fk::Prompts& outer_;
  fk::Prompts* previous_ = nullptr;
};

// The leading number of a value (0 for none), or nothing when it lies beyond the Double range.
std::optional<double> LeadingNumber(const std::string& value) {
  try {
    return vb::Val(value);
  } catch (const vb::VbError&) {
    return std::nullopt;
  }
}

// The leading number rounded to a whole number, when it is one from `low` to `high`.
std::optional<int> RoundedIn(const std::string& value, int low, int high) {
  const std::optional<double> number = LeadingNumber(value);
  if (!number) return std::nullopt;
  const double rounded = vb::RoundHalfEven(*number);
  if (rounded < low || rounded > high) return std::nullopt;
  return static_cast<int>(rounded);
}

// The sign of a value's leading number (0 for none). A number beyond the Double range ("1e400",
// which Save writes as it was typed) has the sign its text gives.
int SignOfLeadingNumber(const std::string& value) {
  if (const std::optional<double> number = LeadingNumber(value)) {
    return (*number > 0) - (*number < 0);
  }
  const std::size_t first = value.find_first_not_of(" \t\n");
  return first != std::string::npos && value[first] == '-' ? -1 : 1;
}

void RestoreItem(FrmData& f, const Item& item, const std::string& value) {
  switch (item.restore) {
    case Restore::kText:
      f.Ctl(item.control, item.index).SetText(value);
      break;
    case Restore::kCaption:
      f.Ctl(item.control, item.index).SetCaption(value);
      break;
    // Checked before anything is applied (ItemFault): the rounded number is in range.
    case Restore::kIndex:
      f.Cbo(item.control, item.index).SetListIndex(RoundedIn(value, -1, INT16_MAX).value_or(-1));
      break;
    case Restore::kCheck:
      f.Chk(item.control, item.index).SetValue(RoundedIn(value, 0, 1).value_or(0));
      break;
    case Restore::kWholeCheck:
      f.Chk(item.control, item.index).SetValue(vb::CInt(std::string_view(value)));
      break;
    case Restore::kBridgeType:
      f.Opt(item.control, LeadingNumber(value) == 1.0 ? 1 : 0).SetValue(true);
      break;
    case Restore::kSide: {
      const int side = SignOfLeadingNumber(value);
      if (side > 0) f.Opt("optupd", 0).SetValue(true);
      if (side < 0) f.Opt("optupd", 1).SetValue(true);
      break;
    }
    case Restore::kWholeOption:
      f.Opt(item.control, vb::CInt(std::string_view(value))).SetValue(true);
      break;
    case Restore::kNone:
      break;
  }
}

// The value of the last line of an item, if the file has one.
std::optional<std::string> LastValue(const std::vector<VpdItem>& items, int number) {
  std::optional<std::string> value;
  for (const VpdItem& item : items) {
    if (item.number == number) value = item.value;
  }
  return value;
}

void ApplyItem(FrmData& f, const VpdItem& stored, const std::vector<VpdItem>& all,
               const std::string& file) {
  const Item* item = FindItem(stored.number);
  if (item == nullptr) return;  // numbers without a rule: 0101, 0102 and any unknown one
  try {
    // Ticking the additional-discharge box asks for the discharge and its remark; the project
    // file holds both, so the rule gets them from there and the engineer is not asked.
    std::optional<StoredAnswers> answers;
    if (stored.number == kAddDischargeItem) {
      answers.emplace(std::vector<std::string>{
          LastValue(all, kAddDischargeValueItem).value_or(f.Lbl("lblForDischarge", 2).Caption()),
          LastValue(all, kAddDischargeRemarkItem).value_or(f.Txt("txtAddDis").Text())});
    }
    RestoreItem(f, *item, stored.value);
  } catch (const vb::VbError& e) {
    throw vb::VbError(e.number(), e.description() + ": " + ItemName(stored.number) + " \"" +
                                      stored.value + "\" of " + file);
  }
}

// ---- Reading every file before anything is applied ---------------------------------------------
//
// A project is loaded whole or not at all: every file is read and checked first, and only a
// project all of whose files are sound is put into the window. A damaged file (cut short, NUL
// characters, a bad header, a cell that is no number, a value no control can take) is named,
// nothing is applied, and Save is refused for the folder, so that the file stays as it is until
// the engineer repairs, replaces or removes it.

struct StoredProject {
  bool has_items = false;  // Data.vpd was there (and read)
  std::vector<VpdItem> items;
  std::optional<SectionGrids> sections;
  std::optional<std::string> report;
  std::optional<std::vector<std::string>> foundation;
};

// The refusal: the file and what is wrong with it first, then what happens and the advice.
[[noreturn]] void Refuse(int number, const std::string& problem, const std::string& file) {
  throw DamagedProjectFile(number,
                           problem +
                               ". Nothing of the project is loaded, and Save is refused for this "
                               "folder so that the file stays as it is. " +
                               kRepairAdvice,
                           file);
}

[[noreturn]] void RefuseDamaged(const std::string& file, const std::string& what) {
  Refuse(vb::kTypeMismatch, file + ": " + what + " (a damaged file)", file);
}

// Any other failure while a file is read or checked (memory above all) refuses it as well.
[[noreturn]] void RefuseUnreadable(const std::string& file, const std::exception& e) {
  const bool memory = dynamic_cast<const std::bad_alloc*>(&e) != nullptr;
  Refuse(vb::kDeviceIoError,
         file + ": the file cannot be read (" + (memory ? "out of memory" : e.what()) + ")",
         file);
}

// Runs `read` for the project file `file`: a failure of any kind refuses the project, naming it.
// The readers' own messages already begin with the file.
template <class Read>
auto Guarded(const std::string& file, Read read) {
  try {
    return read();
  } catch (const DamagedProjectFile&) {
    throw;
  } catch (const vb::VbError& e) {
    Refuse(e.number(), e.description(), file);
  } catch (const std::exception& e) {
    RefuseUnreadable(file, e);
  }
}

// The text of a project file (ReadProjectFileText), given to `parse`; a file that cannot be read
// or parsed refuses the project.
template <class Parse>
auto ReadChecked(const fs::path& path, Parse parse) {
  const std::string file = FileText(path);
  const std::string text = Guarded(file, [&] { return ReadProjectFileText(path); });
  return Guarded(file, [&] {
    try {
      return parse(text, file);
    } catch (const vb::VbError& e) {
      // The layouts' readers name the file first: "<file>: <what>".
      Refuse(e.number(), e.description() + " (a damaged file)", file);
    }
  });
}

// Whether a value is the decimal whole number Save writes for a list, check box or option,
// within [low, high].
bool WholeIn(const std::string& value, int low, int high) {
  double number = 0;
  if (!vb::IsNumeric(value) || !vb::TryParseNumber(value, number)) return false;
  return number == vb::Int(number) && number >= low && number <= high;
}

// Why the window cannot take an item's value as it stands, or nothing. `new_lanes`: the lane
// standard the load applies first is the new one (it decides the lane list).
std::optional<std::string> ItemFault(FrmData& f, const Item& item, const std::string& value,
                                     const std::vector<VpdItem>& items, bool new_lanes) {
  switch (item.restore) {
    case Restore::kText:
    case Restore::kCaption:
    case Restore::kNone:
      return std::nullopt;
    // Read as a leading number and rounded ("abc" reads 0): only a number out of range is a
    // fault.
    case Restore::kIndex: {
      const int count = std::string_view(item.control) == "cboBridgeLane"
                            ? static_cast<int>(new_lanes ? kNewLanes.size() : kOldLanes.size())
                            : f.Cbo(item.control, item.index).ListCount();
      if (RoundedIn(value, -1, count - 1)) return std::nullopt;
      return "is not the number of an entry of the list " + std::string(item.control);
    }
    case Restore::kCheck:
      if (RoundedIn(value, 0, 1)) return std::nullopt;
      return "is neither 0 nor 1";
    case Restore::kBridgeType:
      return std::nullopt;  // 1 is Submersible, anything else (1e400 too) High-Level
    // Converted as a whole: the value must be the number and nothing else.
    case Restore::kWholeCheck:
    case Restore::kWholeOption:
      if (WholeIn(value, 0, 1)) return std::nullopt;
      return "is neither 0 nor 1";
    case Restore::kSide:
      // The side is the sign of the distance that item 0067 holds.
      if (auto distance = LastValue(items, 67); distance && value != *distance &&
                                                value != "-" + *distance) {
        return "is not the distance of item 0067 with or without \"-\"";
      }
      return std::nullopt;
  }
  return std::nullopt;
}

// The items of Data.vpd. A file without any item is told first: it is most often one in another
// encoding or format rather than one cut short.
std::vector<VpdItem> ReadItems(FrmData& f, const fs::path& path) {
  const std::string file = FileText(path);
  const std::string text = Guarded(file, [&] { return ReadProjectFile(path); });
  return Guarded(file, [&] {
    const std::vector<std::string> lines = textfile::SplitLines(text);
    std::vector<VpdItem> items = ReadVpdItems(lines);
    if (items.empty()) {
      Refuse(vb::kTypeMismatch,
             file +
                 ": no line of the file is an item of a project (a damaged file, or one in "
                 "another encoding or format)",
             file);
    }
    if (const auto damage = ProjectTextDamage(text)) RefuseDamaged(file, *damage);
    if (const auto damage = VpdDamage(lines, SavedItemNumbers())) RefuseDamaged(file, *damage);
    const auto lane_standard = LastValue(items, kLaneStandardItem);
    const bool new_lanes = lane_standard ? WholeIn(*lane_standard, 1, 1)
                                         : f.Chk("chkNew").Value() == fk::CheckBox::kChecked;
    for (const VpdItem& stored : items) {
      const Item* item = FindItem(stored.number);
      if (item == nullptr) continue;
      if (auto fault = ItemFault(f, *item, stored.value, items, new_lanes)) {
        RefuseDamaged(file, ItemName(stored.number) + " \"" + stored.value + "\" " + *fault);
      }
    }
    return items;
  });
}

// Every project file of the folder, read and checked; raises DamagedProjectFile for the first
// file that cannot be read or is damaged. Every entry of a project file's name is read, whatever
// it is: one passed over would be replaced by the next Save. Data.vd1 is checked too, though the
// gradient dialog reads it whenever it loads: a damaged one would otherwise be dropped by the
// dialog and replaced at the next Save. Without Data.vpd the other files are read all the same,
// so that a Save keeps them.
StoredProject ReadStoredProject(FrmData& f, const fs::path& folder) {
  StoredProject project;
  if (HasEntry(folder / kVpdFile)) {
    project.items = ReadItems(f, folder / kVpdFile);
    project.has_items = true;
  }
  if (HasEntry(folder / kVd1File)) {
    ReadChecked(folder / kVd1File, [](const std::string& text, const std::string& file) {
      return ReadGradientFile(textfile::SplitLines(text), file);
    });
  }
  if (HasEntry(folder / kVd2File)) {
    project.sections =
        ReadChecked(folder / kVd2File, [](const std::string& text, const std::string& file) {
          return ReadSectionFile(textfile::SplitLines(text), file);
        });
  }
  if (HasEntry(folder / kVd3File)) {
    project.report = ReadChecked(folder / kVd3File, [](const std::string& text, const std::string&) {
      return ReportFromFile(text);
    });
  }
  if (HasEntry(folder / kVd4File)) {
    project.foundation = ReadChecked(
        folder / kVd4File,
        [](const std::string& text, const std::string&) { return textfile::SplitLines(text); });
  }
  return project;
}

// Whether the folder holds any of the files a load reads.
bool HasProjectFiles(const fs::path& folder) {
  for (const char* name : {kVpdFile, kVd1File, kVd2File, kVd3File, kVd4File}) {
    if (HasEntry(folder / name)) return true;
  }
  return false;
}

// ---- Putting a checked project into the window -------------------------------------------------

// The items in file order, except that the lane standard (0071) comes first: the lane list it
// builds must be in place before item 0010 selects a lane in it.
void ApplyItems(FrmData& f, const std::vector<VpdItem>& items, const std::string& file) {
  if (auto lane_standard = LastValue(items, kLaneStandardItem)) {
    ApplyItem(f, {kLaneStandardItem, *lane_standard}, items, file);
  }
  for (const VpdItem& item : items) {
    if (item.number != kLaneStandardItem) ApplyItem(f, item, items, file);
  }
}

void ApplySections(FrmData& f, const SectionGrids& grids) {
  for (int g = 0; g < kSectionGridCount; ++g) {
    const SectionGrid& rows = grids[static_cast<std::size_t>(g)];
    fk::FlexGrid& grid = f.Grid("MSFG1", g);
    grid.SetRows(static_cast<int>(rows.size()) + 1);
    for (std::size_t r = 0; r < rows.size(); ++r) {
      for (int c = 0; c < 3; ++c) {
        grid.SetTextMatrix(static_cast<int>(r) + 1, c, rows[r][static_cast<std::size_t>(c)]);
      }
    }
  }
}

// Line k goes into row k, column 3 ("as Site"); the table gets exactly the rows the file holds,
// so a single span's two abutment rows come back as two rows.
void ApplyFoundation(FrmData& f, const std::vector<std::string>& lines) {
  if (lines.empty()) return;
  fk::FlexGrid& grid = f.Grid("MSFG3");
  grid.SetRows(static_cast<int>(lines.size()) + 1);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    grid.SetTextMatrix(static_cast<int>(k) + 1, 3, lines[k]);
  }
}

}  // namespace

void FrmData::AttachProjectCommands() {
  OnClick("cmdSave", [this] {
    if (SaveProject(*this)) MarkInputsSaved();
  });
}

void FrmData::MarkInputsSaved() { saved_inputs_ = InputsState(*this); }

bool FrmData::InputsChanged() { return Loaded() && InputsState(*this) != saved_inputs_; }

bool FrmData::AskToSaveChanges() {
  if (!InputsChanged()) return true;
  const fk::Answer answer = fk::MsgBox("Save changes to " + ProjectNameForQuestion(*this) + "?",
                                       fk::MsgButtons::kYesNoCancel, fk::MsgIcon::kQuestion);
  if (answer == fk::Answer::kNo) return true;
  if (answer != fk::Answer::kYes) return false;
  if (!SaveProject(*this)) return false;
  MarkInputsSaved();
  return true;
}

void FrmData::FormQueryUnload(int& cancel, fk::UnloadMode mode) {
  // Code that unloads the window has asked already where the engineer leaves it (Exit).
  if (mode == fk::UnloadMode::kFormCode) return;
  if (!AskToSaveChanges()) cancel = 1;
}

// Puts the project files of ProjDir back into the controls. Runs once per load of the window;
// reports its own failures. Every file is read and checked before anything is applied: a
// project with a file that cannot be read or is damaged is not loaded at all, and Save stays
// refused for its folder. A folder without Data.vpd but with other project files has those
// loaded, so that the next Save keeps them.
void FrmData::ImpData() {
  bool items_read = false;
  const std::string proj_dir = Txt("txtProjDir").Text();
  std::string file;
  try {
    ForgetGradientOfPreviousProject(proj_dir);

    DamagedProject() = {};
    const fs::path folder = ExistingProjectFolder(proj_dir);
    // A save stopped half-way (the program killed, the power cut) is completed or undone
    // before anything is read, so the files read belong to one save.
    if (!folder.empty()) FinishInterruptedSave(folder);
    // Taken before the files are read: a change made from here on is told by the next Save.
    RecordProjectFiles(proj_dir);
    if (folder.empty() || !HasProjectFiles(folder)) {
      fk::MsgBox("There is no data in this project DIR");
      return;
    }
    file = FileText(folder / kVpdFile);
    const StoredProject project = ReadStoredProject(*this, folder);
    items_read = true;
    ApplyItems(*this, project.items, file);
    if (project.sections) ApplySections(*this, *project.sections);
    if (project.report) {
      auto& report = Rtb("rtbRes");
      report.SetText(report.Text() + *project.report);
    }
    if (project.foundation) ApplyFoundation(*this, *project.foundation);
    if (!project.has_items) {
      fk::MsgBox("There is no " + std::string(kVpdFile) +
                 " in this project DIR: the other project files are loaded, and the inputs "
                 "kept in " +
                 kVpdFile + " have their defaults until Save writes it.");
    }
  } catch (const DamagedProjectFile& e) {
    DamagedProject() = {proj_dir, e.file()};
    fk::MsgBoxError(e);
    return;
  } catch (const std::exception& e) {
    // Every value was checked before it was applied, so this is not expected; what was applied
    // stays on view, and Save must not write it over the files.
    if (items_read) DamagedProject() = {proj_dir, file};
    fk::MsgBoxError(e);
  }
  // The stored discharge captions came from whatever the window held when they were saved;
  // the catchment rule makes them belong to the area, unit and formula now loaded.
  if (items_read) Txt("txtCatchment").Raise(fk::Event::kChange);
}

}  // namespace pontivo::design_input
