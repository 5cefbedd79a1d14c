// Saving the design window into the project files and putting a project back into it (ImpData).
// The file layouts are in project_files.h and the rules by which a project is read in
// project_read.h; this file maps them onto the window's controls.
#include <algorithm>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <iterator>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/folder_lock.h"
#include "design_input/area_import.h"
#include "design_input/detail/grid_edit.h"
#include "design_input/frm_data.h"
#include "design_input/placeholders.h"
#include "design_input/project_files.h"
#include "design_input/project_read.h"
#include "design_input/project_stamp.h"
#include "design_input/return_walls.h"
#include "platform/formkit/prompts.h"
#include "platform/vb/error.h"
#include "platform/vb/number.h"

namespace pontivo::design_input {

namespace fs = std::filesystem;
namespace fk = formkit;

namespace {

std::string FileText(const fs::path& file) { return file.string(); }

// Save's refusal after a load that refused a file.
std::string RefusedSave(const DamagedProjectFile& e) {
  return e.file() + " could not be read when the project was opened" +
         (e.out_of_memory() ? " (out of memory)" : "") +
         ": Save is refused for this folder, since saving would overwrite it with the window's "
         "defaults. " +
         (e.out_of_memory() ? kMemoryAdvice : kRepairAdvice);
}

// Save's refusal after a load that put a project only in part into the window.
std::string RefusedSaveAfterPart(const std::string& file, const std::string& what, bool memory) {
  return file + " could not be put into the window when the project was opened (" + what +
         "): Save is refused for this folder, since saving would overwrite the project's files "
         "with what the window holds. " +
         (memory ? kMemoryAdvice : kRepairAdvice);
}

// What follows a load that read nothing of the project, after the failure's own text.
std::string NotOpenedNote(const std::string& proj_dir) {
  return "The project was not opened: the window shows its defaults, and Save is refused for " +
         app::FolderAsShown(proj_dir) +
         " until the project is opened again (File > New/Open, or Exit and open it).";
}

// The hourglass for as long as it lives.
class WaitCursorWhile {
 public:
  WaitCursorWhile() { fk::SetWaitCursor(true); }
  ~WaitCursorWhile() { fk::SetWaitCursor(false); }
  WaitCursorWhile(const WaitCursorWhile&) = delete;
  WaitCursorWhile& operator=(const WaitCursorWhile&) = delete;
};

// ---- Save -------------------------------------------------------------------------------------

// The rows of an area grid after its heading, three cells each.
std::vector<std::vector<std::string>> AreaGridRows(fk::FlexGrid& grid) {
  std::vector<std::vector<std::string>> rows;
  for (int r = 1; r < grid.Rows(); ++r) {
    std::vector<std::string>& row = rows.emplace_back();
    for (int c = 0; c < kAreaGridColumns; ++c) {
      row.push_back(c < grid.Cols() ? grid.TextMatrix(r, c) : std::string());
    }
  }
  return rows;
}

// The index of the selected member of an option group (0 when none is).
int SelectedOption(FrmData& f, const char* group) {
  for (int k = 0; f.Has(group, k); ++k) {
    if (f.Opt(group, k).Value()) return k;
  }
  return 0;
}

std::string StoredValue(FrmData& f, const ProjectItem& item) {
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
    case Stored::kOptionIndex:
      return std::to_string(SelectedOption(f, item.control));
    case Stored::kGrid:
      return AreaGridItemText(AreaGridRows(f.Grid(item.control)));
  }
  return {};
}

std::vector<VpdItem> CollectItems(FrmData& f, const std::string& file) {
  std::vector<VpdItem> items;
  for (const ProjectItem& item : ProjectItems()) {
    const std::string control =
        item.control + (item.index == fk::kNoIndex ? "" : "(" + std::to_string(item.index) + ")");
    if (item.stored == Stored::kGrid) {
      RequireStorableAreaGrid(AreaGridRows(f.Grid(item.control)),
                              ItemName(item.number) + " (" + control + ")", file);
    }
    std::string value = StoredValue(f, item);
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
  for (const ProjectItem& item : ProjectItems()) {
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
// dialog is unloaded whenever the design window loads a project, and a save unloads it when the
// window's record has it loaded for another folder than the one being saved, so that reading
// the grid loads it afresh from the right project.

// From here on the dialog is loaded for `proj_dir`; one that stays loaded is of no known folder.
void ForgetGradientOfPreviousProject(ProjectRecord& record, const std::string& proj_dir) {
  fk::Form& dialog = LinkedWindow("frmHGrade2");
  if (!dialog.Loaded() || dialog.Unload()) record.SetGradientFolder(proj_dir);
}

// The gradient grid's data rows for Data.vd1, or nothing when the dialog has fewer than two
// data rows (or none of its own yet), in which case an existing Data.vd1 stays as it is.
std::optional<std::vector<GradientRow>> GradientRowsToSave(ProjectRecord& record,
                                                           const std::string& proj_dir) {
  fk::Form& dialog = LinkedWindow("frmHGrade2");
  const bool of_this_folder =
      !record.GradientFolder().empty() && SameProjectFolder(record.GradientFolder(), proj_dir);
  if (dialog.Loaded() && !of_this_folder && !dialog.Unload()) return std::nullopt;
  record.SetGradientFolder(proj_dir);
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
// as the previous save left it. A folder whose project the window's load did not read is
// refused. A file that another program wrote since the load (or since this window's last save)
// is named and the engineer asked first, and so is a folder that holds another project; No
// writes nothing. Returns whether the files were written; a failure has been shown.
bool SaveProject(FrmData& f) {
  try {
    const std::string proj_dir = f.Txt("txtProjDir").Text();
    ProjectRecord& record = f.Record();
    // A folder whose project the window did not read is never written with what it holds.
    record.RequireMayWrite(proj_dir);
    RequireStorableFolderName(proj_dir);
    RequireWritableProjectFolder(proj_dir);
    const fs::path folder(proj_dir);

    // Every file is made before anything is written, so that the engineer is asked about the
    // files another program changed meanwhile before the folder or the drawing is touched.
    std::vector<ProjectFile> files;
    // Data.vpd is made before the gradient dialog is looked at: its load may work the gradient
    // out afresh and write txtGradent, and item 0065 keeps the value as it was.
    files.push_back({kVpdFile, VpdFileText(CollectItems(f, FileText(folder / kVpdFile)))});
    if (auto rows = GradientRowsToSave(record, proj_dir)) {
      files.push_back({kVd1File, GradientFileText(*rows)});
    }
    files.push_back({kVd2File, SectionFileText(CollectSections(f))});
    const std::string report = f.Rtb("rtbRes").Text();
    RequireNoNulCharacter(report, "the report (rtbRes)", FileText(folder / kVd3File));
    files.push_back({kVd3File, ReportFileText(report)});
    files.push_back(
        {kVd4File, FoundationFileText(CollectFoundation(f, FileText(folder / kVd4File)))});
    // The looks at the files on disc and their questions, then the writes under the lock.
    if (!SaveProjectFiles(record, proj_dir, files, [&] { CopyTemplateDrawing(folder); })) {
      return false;
    }
  } catch (const std::exception& e) {
    fk::MsgBoxError(e);
    return false;
  }
  return true;
}

// The project as the question before leaving names it: its folder without the separator at the
// end.
std::string ProjectNameForQuestion(FrmData& f) {
  return app::FolderAsShown(f.Txt("txtProjDir").Text());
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

// An area grid as its item holds it: the rows after the heading, the last one, when it is named
// "Total", the total row of the import (in bold, as the import shows it).
void RestoreAreaGrid(fk::FlexGrid& grid, const std::vector<std::vector<std::string>>& cells) {
  std::vector<AreaRow> rows;
  for (const std::vector<std::string>& row : cells) rows.push_back({row[0], row[1], row[2]});
  std::optional<std::string> total;
  if (!rows.empty() && rows.back().name == "Total") {
    total = rows.back().area;
    rows.pop_back();
  }
  const int row_count = static_cast<int>(cells.size()) + 1;
  WriteAreaGrid(grid, row_count, row_count, rows, total);
}

void RestoreItem(FrmData& f, const ProjectItem& item, const std::string& value) {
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
    case Restore::kGrid:
      if (auto rows = ReadAreaGridItem(value)) RestoreAreaGrid(f.Grid(item.control), *rows);
      break;
    case Restore::kNone:
      break;
  }
}

void ApplyItem(FrmData& f, const VpdItem& stored, const std::vector<VpdItem>& all) {
  const ProjectItem* item = FindProjectItem(stored.number);
  if (item == nullptr) return;  // numbers without a rule: 0101, 0102 and any unknown one
  try {
    // The questions the control's rule asks (the additional discharge and its remark, the area
    // constant) are answered from the items that hold the answers, or with what their controls
    // hold when the file has no such item; the engineer is not asked.
    std::optional<StoredAnswers> answers;
    if (item->answers[0] != 0) {
      std::vector<std::string> values;
      for (const int number : item->answers) {
        if (number == 0) break;
        values.push_back(LastValue(all, number).value_or(StoredValue(f, *FindProjectItem(number))));
      }
      answers.emplace(std::move(values));
    }
    RestoreItem(f, *item, stored.value);
  } catch (const vb::VbError& e) {
    throw vb::VbError(e.number(),
                      ItemName(stored.number) + " \"" + stored.value + "\": " + e.description());
  }
}

// ---- Putting a checked project into the window -------------------------------------------------

// The items in file order, except that those put back first (FirstAppliedItems) come before
// them, in their order: the rules they run set controls that later items hold. A file that does
// not hold the lane standard gets the one its lane or widths tell (FileLaneStandard) before
// anything else.
void ApplyItems(FrmData& f, const std::vector<VpdItem>& items, const LaneStandard& standard) {
  if (standard.from != LaneStandardFrom::kItem) {
    f.Chk("chkNew").SetValue(standard.new_lanes ? fk::CheckBox::kChecked
                                                : fk::CheckBox::kUnchecked);
  }
  const std::vector<int>& first = FirstAppliedItems();
  for (const int number : first) {
    if (auto value = LastValue(items, number)) ApplyItem(f, {number, *value}, items);
  }
  for (const VpdItem& item : items) {
    if (std::find(first.begin(), first.end(), item.number) == first.end()) {
      ApplyItem(f, item, items);
    }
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

// The report view holds nothing after the window's load: the text is moved in, not copied.
void ApplyReport(FrmData& f, std::string text) {
  auto& report = f.Rtb("rtbRes");
  if (!report.Text().empty()) text.insert(0, report.Text());
  report.SetText(std::move(text));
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
// reports its own failures. Every file is read and checked before anything is applied
// (project_read.h): a project with a file that cannot be read or is damaged is not loaded at
// all. The window's record of its project (project_stamp.h) refuses Save for the folder from
// the start, before the folder's lock is taken, and is settled only once the project is in the
// window whole: whatever ends the load before (Cancel while another copy holds the lock, a
// stopped save that cannot be finished, a damaged file, a failure of any kind) leaves Save
// refused for the folder, and the message says so. A folder without Data.vpd but with other
// project files has those loaded, so that the next Save keeps them. Any failure names the file
// being taken in, and Save's refusal names the same file. The lock is held only while the files
// are read: putting them into the window (a long report takes a while) keeps no other copy
// waiting. The hourglass shows while the files are read and applied.
void FrmData::ImpData() {
  bool items_read = false;
  const std::string proj_dir = Txt("txtProjDir").Text();
  record_.BeginLoad(proj_dir);
  std::string file;  // the file being taken in
  std::optional<std::string> message;
  {
    const WaitCursorWhile busy;
    try {
      ForgetGradientOfPreviousProject(record_, proj_dir);

      const fs::path folder = ExistingProjectFolder(proj_dir);
      std::optional<StoredProject> project;
      {
        // The files are read under the folder's lock, so never half-way through another copy's
        // Save. A save stopped half-way (the program killed, the power cut) is completed or
        // undone before anything is read, so the files read belong to one save.
        std::optional<app::FolderLock> lock;
        if (!folder.empty()) {
          lock.emplace(folder);
          if (lock->waited()) fk::SetWaitCursor(true);  // the wait put the hourglass away
          FinishStoppedSave(folder);
        }
        // Taken before the files are read: a change made from here on is told by the next Save.
        record_.TakeStamps();
        if (!folder.empty() && HasProjectFiles(folder)) {
          project = ReadStoredProject(
              folder, {.new_lanes = Chk("chkNew").Value() == fk::CheckBox::kChecked});
        }
      }
      if (!project) {
        message = "There is no data in this project DIR";
      } else {
        items_read = true;
        file = FileText(folder / kVpdFile);
        PutBackThenDeriveReturnWalls(
            *this, [&] { ApplyItems(*this, project->items, project->lane_standard); });
        message = LaneStandardNotice(project->lane_standard, project->items, file);
        file = FileText(folder / kVd2File);
        if (project->sections) ApplySections(*this, *project->sections);
        file = FileText(folder / kVd3File);
        if (project->report) ApplyReport(*this, std::move(*project->report));
        file = FileText(folder / kVd4File);
        if (project->foundation) ApplyFoundation(*this, *project->foundation);
        if (!project->has_items) {
          message = "There is no " + std::string(kVpdFile) +
                    " in this project DIR: the other project files are loaded, and the inputs "
                    "kept in " +
                    kVpdFile + " have their defaults until Save writes it.";
        }
      }
      record_.Settle();
    } catch (const DamagedProjectFile& e) {
      record_.Refuse(RefusedSave(e));
      message = e.description();
    } catch (const std::exception& e) {
      const std::string what = FailureText(e);
      if (items_read) {
        // Every value was checked before it was applied: the window itself failed to take the
        // file (memory above all). What was applied stays on view, and Save must not write it
        // over the files.
        const bool memory = dynamic_cast<const std::bad_alloc*>(&e) != nullptr;
        record_.Refuse(RefusedSaveAfterPart(file, what, memory));
        message = file + ": the file could not be put into the window (" + what +
                  "). The project is loaded only in part, and Save is refused for this folder so "
                  "that its files stay as they are. " +
                  (memory ? kMemoryAdvice : kRepairAdvice);
      } else {
        // Nothing of the project was read (Cancel while another copy works on it, a stopped
        // save that cannot be finished): the window keeps its defaults, and the record keeps
        // Save refused for the folder.
        message = what + " " + NotOpenedNote(proj_dir);
      }
    }
  }
  if (message) fk::MsgBox(*message);
  // The stored discharge captions came from whatever the window held when they were saved;
  // the catchment rule makes them belong to the area, unit and formula now loaded.
  if (items_read) Txt("txtCatchment").Raise(fk::Event::kChange);
}

}  // namespace pontivo::design_input
