#include "design_input/project_read.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <string_view>

#include "design_input/box_cell_table.h"
#include "design_input/lanes.h"
#include "platform/formkit/events.h"
#include "platform/textfile/textfile.h"
#include "platform/vb/number.h"

namespace pontivo::design_input {

namespace fs = std::filesystem;

namespace {

constexpr int kNo = formkit::kNoIndex;
constexpr int kOutOfMemory = 7;  // the run-time error "Out of memory"

const std::vector<ProjectItem> kItems = {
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
    // Added after 0071: values a reader that predates them never sees, so each is taken only in
    // the form Save writes it.
    {72, "chkBoxCell", kNo, Stored::kCheck, Restore::kWholeCheck},
    {73, "optBoxCell", kNo, Stored::kOptionIndex, Restore::kWholeOption},
    {74, "optBoxSize", kNo, Stored::kOptionIndex, Restore::kWholeOption},
    {75, "txtBoxCellNo", kNo, Stored::kText, Restore::kText},
    {76, "txtBoxCellHht", kNo, Stored::kText, Restore::kText},
    {77, "txtBoxCellHgt2", kNo, Stored::kText, Restore::kText},
    {78, "txtBoxRTL", kNo, Stored::kText, Restore::kText},
    {79, "chkPCC", kNo, Stored::kCheck, Restore::kWholeCheck},
    {80, "optRet", kNo, Stored::kOptionIndex, Restore::kWholeOption},
    {81, "chkCheck", kNo, Stored::kCheck, Restore::kWholeCheck},
    {82, "cboSBC", kNo, Stored::kText, Restore::kText},
    {83, "chkMirLtoR", kNo, Stored::kCheck, Restore::kWholeCheck},
    {84, "chkMirUtoD", kNo, Stored::kCheck, Restore::kWholeCheck},
    {85, "chkRailing", kNo, Stored::kCheck, Restore::kWholeCheck},
    {86, "chkFixAC", kNo, Stored::kCheck, Restore::kWholeCheck},
    {87, "lblConst", kNo, Stored::kCaption, Restore::kCaption},
    {88, "chkWArea", kNo, Stored::kCheck, Restore::kWholeCheck},
    {89, "chkLSect", kNo, Stored::kCheck, Restore::kWholeCheck},
    {90, "txtLayer", kNo, Stored::kText, Restore::kText},
    {91, "cmbApplication", kNo, Stored::kIndex, Restore::kIndex},
    {92, "chkObst", kNo, Stored::kCheck, Restore::kWholeCheck},
    {93, "MSFGO", kNo, Stored::kGrid, Restore::kGrid},
    {94, "MSFGO1", kNo, Stored::kGrid, Restore::kGrid},
    {95, "MSFGO2", kNo, Stored::kGrid, Restore::kGrid},
    {96, "MSFGO3", kNo, Stored::kGrid, Restore::kGrid},
    {97, "lblTotArea", kNo, Stored::kCaption, Restore::kCaption},
    {98, "lblOArea", 0, Stored::kCaption, Restore::kCaption},
    {99, "lblOArea", 1, Stored::kCaption, Restore::kCaption},
    {100, "lblOArea", 2, Stored::kCaption, Restore::kCaption},
    {103, "lblOArea", 3, Stored::kCaption, Restore::kCaption},
    {104, "lblOArea", 10, Stored::kCaption, Restore::kCaption},
    {105, "lblOArea", 11, Stored::kCaption, Restore::kCaption},
    {106, "lblOArea", 12, Stored::kCaption, Restore::kCaption},
    {107, "lblOArea", 13, Stored::kCaption, Restore::kCaption},
};

std::string FileText(const fs::path& file) { return file.string(); }

// The refusal: the file and what is wrong with it first, then what happens and the advice.
[[noreturn]] void Refuse(int number, const std::string& problem, const std::string& file,
                         bool out_of_memory = false) {
  throw DamagedProjectFile(number,
                           problem +
                               ". Nothing of the project is loaded, and Save is refused for this "
                               "folder so that the file stays as it is. " +
                               (out_of_memory ? kMemoryAdvice : kRepairAdvice),
                           file, out_of_memory);
}

[[noreturn]] void RefuseDamaged(const std::string& file, const std::string& what) {
  Refuse(vb::kTypeMismatch, file + ": " + what + " (a damaged file)", file);
}

// Any other failure while a file is read or checked (memory above all) refuses it as well.
[[noreturn]] void RefuseUnreadable(const std::string& file, const std::exception& e) {
  const bool memory = dynamic_cast<const std::bad_alloc*>(&e) != nullptr;
  Refuse(memory ? kOutOfMemory : vb::kDeviceIoError,
         file + ": the file cannot be read (" + FailureText(e) + ")", file, memory);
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
    Refuse(e.number(), e.description(), file, e.number() == kOutOfMemory);
  } catch (const std::exception& e) {
    RefuseUnreadable(file, e);
  }
}

// The text of a project file (ReadProjectFileText), given to `parse`; a file that cannot be read
// or parsed refuses the project.
template <class Parse>
auto ReadChecked(const fs::path& path, Parse parse) {
  const std::string file = FileText(path);
  std::string text = Guarded(file, [&] { return ReadProjectFileText(path); });
  return Guarded(file, [&] {
    try {
      return parse(std::move(text), file);
    } catch (const vb::VbError& e) {
      // The layouts' readers name the file first: "<file>: <what>".
      Refuse(e.number(), e.description() + " (a damaged file)", file);
    }
  });
}

// The entries of the list an index item selects in.
int ListEntries(const ProjectItem& item, bool new_lanes) {
  const std::string_view list = item.control;
  if (list == "cboBridgeLane") {
    return static_cast<int>(new_lanes ? kNewLanes.size() : kOldLanes.size());
  }
  if (list == "cboFormula") return static_cast<int>(kFormulas.size());
  if (list == "cboStrata") return static_cast<int>(kStrata.size());
  if (list == "cmbArea") return static_cast<int>(kAreaUnits.size());
  if (list == "cmbApplication") return static_cast<int>(kCadApplications.size());
  return 0;
}

// The members of the option group an option item selects in.
int OptionMembers(const ProjectItem& item) {
  const std::string_view group = item.control;
  if (group == "optBoxCell") return kBoxArrangements;
  if (group == "optBoxSize") return kBoxSizes;
  return 2;  // optRaft, optReturn, optRet
}

// Why the window cannot take an item's value as it stands, or nothing. `new_lanes`: the lane
// standard the load applies first is the new one (it decides the lane list).
std::optional<std::string> ItemFault(const ProjectItem& item, const std::string& value,
                                     const std::vector<VpdItem>& items, bool new_lanes) {
  switch (item.restore) {
    case Restore::kText:
    case Restore::kCaption:
    case Restore::kNone:
      return std::nullopt;
    // Read as a leading number and rounded ("abc" reads 0): only a number out of range is a
    // fault.
    case Restore::kIndex:
      if (RoundedIn(value, -1, ListEntries(item, new_lanes) - 1)) return std::nullopt;
      return "is not the number of an entry of the list " + std::string(item.control);
    case Restore::kCheck:
      if (RoundedIn(value, 0, 1)) return std::nullopt;
      return "is neither 0 nor 1";
    case Restore::kBridgeType:
      return std::nullopt;  // 1 is Submersible, anything else (1e400 too) High-Level
    // Converted as a whole: the value must be the number and nothing else.
    case Restore::kWholeCheck:
      if (WholeIn(value, 0, 1)) return std::nullopt;
      return "is neither 0 nor 1";
    case Restore::kWholeOption:
      if (WholeIn(value, 0, OptionMembers(item) - 1)) return std::nullopt;
      if (OptionMembers(item) == 2) return "is neither 0 nor 1";
      return "is not the number of a member of the option group " + std::string(item.control);
    case Restore::kGrid:
      if (ReadAreaGridItem(value)) return std::nullopt;
      return "is not the cells of the grid " + std::string(item.control) +
             " (three cells a row, each followed by \",\")";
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

}  // namespace

const std::vector<ProjectItem>& ProjectItems() { return kItems; }

const ProjectItem* FindProjectItem(int number) {
  for (const ProjectItem& item : kItems) {
    if (item.number == number) return &item;
  }
  return nullptr;
}

const std::vector<int>& SavedItemNumbers() {
  static const std::vector<int> numbers = [] {
    std::vector<int> n;
    for (const ProjectItem& item : kItems) n.push_back(item.number);
    return n;
  }();
  return numbers;
}

std::string AreaGridItemText(const std::vector<std::vector<std::string>>& rows) {
  std::string text;
  for (const std::vector<std::string>& row : rows) {
    for (std::size_t c = 0; c < static_cast<std::size_t>(kAreaGridColumns); ++c) {
      text += (c < row.size() ? row[c] : std::string()) + ",";
    }
  }
  return text;
}

void RequireStorableAreaGrid(const std::vector<std::vector<std::string>>& rows,
                             std::string_view what, std::string_view file) {
  for (const std::vector<std::string>& row : rows) {
    for (const std::string& cell : row) {
      if (cell.find(',') == std::string::npos) continue;
      throw vb::VbError(vb::kInvalidProcedureCall,
                        std::string(file) + ": " + std::string(what) + " holds the cell \"" +
                            cell + "\" with a \",\", which the file cannot keep");
    }
  }
}

std::optional<std::vector<std::vector<std::string>>> ReadAreaGridItem(std::string_view value) {
  if (value.empty() || value.back() != ',') return std::nullopt;
  std::vector<std::string> cells;
  std::size_t from = 0;
  for (std::size_t comma = value.find(','); comma != std::string_view::npos;
       comma = value.find(',', from)) {
    cells.emplace_back(value.substr(from, comma - from));
    from = comma + 1;
  }
  const auto columns = static_cast<std::size_t>(kAreaGridColumns);
  if (cells.size() % columns != 0) return std::nullopt;
  std::vector<std::vector<std::string>> rows;
  for (std::size_t k = 0; k < cells.size(); k += columns) {
    rows.emplace_back(cells.begin() + static_cast<std::ptrdiff_t>(k),
                      cells.begin() + static_cast<std::ptrdiff_t>(k + columns));
  }
  return rows;
}

std::string ItemName(int number) {
  return "item " + vb::Format(static_cast<std::int32_t>(number), "0000");
}

std::optional<double> LeadingNumber(const std::string& value) {
  try {
    return vb::Val(value);
  } catch (const vb::VbError&) {
    return std::nullopt;
  }
}

std::optional<int> RoundedIn(const std::string& value, int low, int high) {
  const std::optional<double> number = LeadingNumber(value);
  if (!number) return std::nullopt;
  const double rounded = vb::RoundHalfEven(*number);
  if (rounded < low || rounded > high) return std::nullopt;
  return static_cast<int>(rounded);
}

int SignOfLeadingNumber(const std::string& value) {
  if (const std::optional<double> number = LeadingNumber(value)) {
    return (*number > 0) - (*number < 0);
  }
  const std::size_t first = value.find_first_not_of(" \t\n");
  return first != std::string::npos && value[first] == '-' ? -1 : 1;
}

bool WholeIn(const std::string& value, int low, int high) {
  double number = 0;
  if (!vb::IsNumeric(value) || !vb::TryParseNumber(value, number)) return false;
  return number == vb::Int(number) && number >= low && number <= high;
}

std::optional<std::string> LastValue(const std::vector<VpdItem>& items, int number) {
  std::optional<std::string> value;
  for (const VpdItem& item : items) {
    if (item.number == number) value = item.value;
  }
  return value;
}

std::string FailureText(const std::exception& e) {
  if (dynamic_cast<const std::bad_alloc*>(&e) != nullptr) return "out of memory";
  if (const auto* error = dynamic_cast<const vb::VbError*>(&e)) return error->description();
  return e.what();
}

namespace {

// Whether the items hold one that a writer's run has (not only numbers no item has).
bool HoldsAnItemOfARun(const std::vector<VpdItem>& items) {
  for (const VpdItem& item : items) {
    if (FindProjectItem(item.number) != nullptr) return true;
    for (int number : kNewProjectItems) {
      if (item.number == number) return true;
    }
  }
  return false;
}

// Where a whole file's items may end: Save's run ends at item 0070 in the first layout and at
// 0071 since the lane standard; a file that holds any later item runs to the last item Save
// writes now.
std::vector<int> WholeRunEnds() {
  std::vector<int> ends;
  for (int end : {kFirstLayoutLastItem, kLaneStandardItem, SavedItemNumbers().back()}) {
    if (std::find(ends.begin(), ends.end(), end) == ends.end()) ends.push_back(end);
  }
  return ends;
}

}  // namespace

std::optional<std::string> CutItems(const std::vector<VpdItem>& items) {
  const std::vector<int>& run = SavedItemNumbers();
  std::size_t held = 0;  // the items of Save's run held, from its start (VpdDamage: no gap)
  for (std::size_t i = 0; i < run.size(); ++i) {
    if (LastValue(items, run[i])) held = i + 1;
  }
  if (held == 0) return std::nullopt;
  const int last = run[held - 1];
  // The new project's form: item 0001, then 0101 and 0102.
  if (last == run.front()) {
    bool whole = true;
    for (int number : kNewProjectItems) whole = whole && LastValue(items, number).has_value();
    if (whole) return std::nullopt;
  }
  const std::vector<int> ends = WholeRunEnds();
  if (std::find(ends.begin(), ends.end(), last) != ends.end()) return std::nullopt;
  std::string whole_ends;
  for (std::size_t i = 0; i < ends.size(); ++i) {
    if (i > 0) whole_ends += i + 1 == ends.size() ? " or " : ", ";
    whole_ends += vb::Format(static_cast<std::int32_t>(ends[i]), "0000");
  }
  return "the items end at " + ItemName(last) + ", where every Save writes them to item " +
         whole_ends + " (the file was cut short)";
}

// A file without any item is told first: it is most often one in another encoding or format
// rather than one cut short.
std::vector<VpdItem> ReadCheckedItems(const fs::path& path, const ItemTarget& target) {
  const std::string file = FileText(path);
  const std::string text = Guarded(file, [&] { return ReadVpdFile(path); });
  return Guarded(file, [&] {
    const std::vector<std::string> lines = textfile::SplitLines(text);
    std::vector<VpdItem> items = ReadVpdItems(lines);
    if (!HoldsAnItemOfARun(items)) {
      Refuse(vb::kTypeMismatch,
             file +
                 ": no line of the file is an item of a project (a damaged file, or one in "
                 "another encoding or format)",
             file);
    }
    if (const auto damage = ProjectTextDamage(text, VpdItemsStart(text, SavedItemNumbers()))) {
      RefuseDamaged(file, *damage);
    }
    if (const auto damage = VpdDamage(lines, SavedItemNumbers())) RefuseDamaged(file, *damage);
    if (const auto cut = CutItems(items)) RefuseDamaged(file, *cut);
    const auto lane_standard = LastValue(items, kLaneStandardItem);
    const bool new_lanes = lane_standard ? WholeIn(*lane_standard, 1, 1) : target.new_lanes;
    for (const VpdItem& stored : items) {
      const ProjectItem* item = FindProjectItem(stored.number);
      if (item == nullptr) continue;
      if (auto fault = ItemFault(*item, stored.value, items, new_lanes)) {
        RefuseDamaged(file, ItemName(stored.number) + " \"" + stored.value + "\" " + *fault);
      }
    }
    return items;
  });
}

StoredProject ReadStoredProject(const fs::path& folder, const ItemTarget& target) {
  StoredProject project;
  if (HasProjectEntry(folder / kVpdFile)) {
    project.items = ReadCheckedItems(folder / kVpdFile, target);
    project.has_items = true;
  }
  if (HasProjectEntry(folder / kVd1File)) {
    ReadChecked(folder / kVd1File, [](std::string text, const std::string& file) {
      return ReadGradientFile(textfile::SplitLines(text), file);
    });
  }
  if (HasProjectEntry(folder / kVd2File)) {
    project.sections =
        ReadChecked(folder / kVd2File, [](std::string text, const std::string& file) {
          return ReadSectionFile(textfile::SplitLines(text), file);
        });
  }
  if (HasProjectEntry(folder / kVd3File)) {
    project.report = ReadChecked(folder / kVd3File, [](std::string text, const std::string&) {
      return ReportFromFile(std::move(text));
    });
  }
  if (HasProjectEntry(folder / kVd4File)) {
    project.foundation =
        ReadChecked(folder / kVd4File, [](std::string text, const std::string&) {
          return textfile::SplitLines(text);
        });
  }
  return project;
}

bool HasProjectEntry(const fs::path& path) {
  std::error_code ec;
  return fs::symlink_status(path, ec).type() != fs::file_type::not_found;
}

bool HasProjectFiles(const fs::path& folder) {
  for (const char* name : {kVpdFile, kVd1File, kVd2File, kVd3File, kVd4File}) {
    if (HasProjectEntry(folder / name)) return true;
  }
  return false;
}

}  // namespace pontivo::design_input
