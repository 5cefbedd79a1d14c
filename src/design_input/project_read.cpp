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

template <std::size_t N>
constexpr int Entries(const std::array<const char*, N>&) {
  return static_cast<int>(N);
}

// The columns after the control: how the item is written and put back, the choices of its list
// or option group, its place among the items put back first, and the items answering its rule's
// questions (ProjectItem).
//
// Put back first, in this order: the lane standard (its lane list must be in place before item
// 0010 selects a lane in it), then the choices whose rules set other controls that later items
// hold: the box culvert selects a foundation (0027 then puts back the one saved), the box
// arrangement and size fill the box sizes (0075 to 0077 then put back the ones saved), and the
// area constant is in place before its box is ticked, whose rule asks for it. Ticking the
// additional discharge (0023) asks for the discharge and its remark (0024, 0026), ticking the
// fixed area constant (0086) for the constant (0087).
const std::vector<ProjectItem> kItems = {
    {1, "txtName", kNo, Stored::kText, Restore::kText},
    {2, "txtCatchment", kNo, Stored::kText, Restore::kText},
    {3, "cboFormula", kNo, Stored::kIndex, Restore::kIndex, Entries(kFormulas)},
    {4, "txtSiltFactor", kNo, Stored::kText, Restore::kText},
    {5, "txtNos", 1, Stored::kText, Restore::kText},
    {6, "txtSpanDist", kNo, Stored::kText, Restore::kText},
    {7, "chkFix", 0, Stored::kCheck, Restore::kCheck},
    {8, "optSubmurge", kNo, Stored::kOption, Restore::kBridgeType, 2},
    {9, "txtRTL", kNo, Stored::kText, Restore::kText},
    {10, "cboBridgeLane", kNo, Stored::kIndex, Restore::kIndex, kLaneEntries},
    {11, "txtSBC", kNo, Stored::kText, Restore::kText},
    {12, "cboStrata", kNo, Stored::kIndex, Restore::kIndex, Entries(kStrata)},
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
    {23, "chkAddDis", kNo, Stored::kCheck, Restore::kCheck, 0, 0, {24, 26}},
    {24, "lblForDischarge", 2, Stored::kCaption, Restore::kCaption},
    {25, "lblForDischarge", 3, Stored::kCaption, Restore::kCaption},
    {26, "txtAddDis", kNo, Stored::kText, Restore::kText},
    {27, "optRaft", kNo, Stored::kOption, Restore::kWholeOption, 2},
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
    {42, "optReturn", kNo, Stored::kOption, Restore::kWholeOption, 2},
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
    {66, "cboFormula", kNo, Stored::kIndex, Restore::kIndex, Entries(kFormulas)},
    {67, "txtDist", kNo, Stored::kText, Restore::kText},
    {68, "lblBW", kNo, Stored::kCaption, Restore::kCaption},
    {69, "lblOW", kNo, Stored::kCaption, Restore::kCaption},
    {70, "cmbArea", kNo, Stored::kIndex, Restore::kIndex, Entries(kAreaUnits)},
    {71, "chkNew", kNo, Stored::kCheck, Restore::kCheck, 0, 1},
    // Added after 0071: values a reader that predates them never sees, so each is taken only in
    // the form Save writes it.
    {72, "chkBoxCell", kNo, Stored::kCheck, Restore::kWholeCheck, 0, 2},
    {73, "optBoxCell", kNo, Stored::kOptionIndex, Restore::kWholeOption, kBoxArrangements, 3},
    {74, "optBoxSize", kNo, Stored::kOptionIndex, Restore::kWholeOption, kBoxSizes, 4},
    {75, "txtBoxCellNo", kNo, Stored::kText, Restore::kText},
    {76, "txtBoxCellHht", kNo, Stored::kText, Restore::kText},
    {77, "txtBoxCellHgt2", kNo, Stored::kText, Restore::kText},
    {78, "txtBoxRTL", kNo, Stored::kText, Restore::kText},
    {79, "chkPCC", kNo, Stored::kCheck, Restore::kWholeCheck},
    {80, "optRet", kNo, Stored::kOptionIndex, Restore::kWholeOption, 2},
    {81, "chkCheck", kNo, Stored::kCheck, Restore::kWholeCheck},
    {82, "cboSBC", kNo, Stored::kText, Restore::kText},
    {83, "chkMirLtoR", kNo, Stored::kCheck, Restore::kWholeCheck},
    {84, "chkMirUtoD", kNo, Stored::kCheck, Restore::kWholeCheck},
    {85, "chkRailing", kNo, Stored::kCheck, Restore::kWholeCheck},
    {86, "chkFixAC", kNo, Stored::kCheck, Restore::kWholeCheck, 0, 6, {87}},
    {87, "lblConst", kNo, Stored::kCaption, Restore::kCaption, 0, 5},
    {88, "chkWArea", kNo, Stored::kCheck, Restore::kWholeCheck},
    {89, "chkLSect", kNo, Stored::kCheck, Restore::kWholeCheck},
    {90, "txtLayer", kNo, Stored::kText, Restore::kText},
    {91, "cmbApplication", kNo, Stored::kIndex, Restore::kIndex, Entries(kCadApplications)},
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
    {108, "chkNala", kNo, Stored::kCheck, Restore::kWholeCheck},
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
      if (RoundedIn(value, -1, ChoicesOf(item, new_lanes) - 1)) return std::nullopt;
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
      if (WholeIn(value, 0, ChoicesOf(item, new_lanes) - 1)) return std::nullopt;
      if (ChoicesOf(item, new_lanes) == 2) return "is neither 0 nor 1";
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

const std::vector<int>& FirstAppliedItems() {
  static const std::vector<int> numbers = [] {
    std::vector<const ProjectItem*> first;
    for (const ProjectItem& item : kItems) {
      if (item.put_back_first > 0) first.push_back(&item);
    }
    std::sort(first.begin(), first.end(), [](const ProjectItem* a, const ProjectItem* b) {
      return a->put_back_first < b->put_back_first;
    });
    std::vector<int> n;
    for (const ProjectItem* item : first) n.push_back(item->number);
    return n;
  }();
  return numbers;
}

int ChoicesOf(const ProjectItem& item, bool new_lanes) {
  if (item.choices != kLaneEntries) return item.choices;
  return static_cast<int>(new_lanes ? kNewLanes.size() : kOldLanes.size());
}

std::string AreaGridItemText(const std::vector<std::vector<std::string>>& rows) {
  std::vector<std::string> cells;
  for (const std::vector<std::string>& row : rows) {
    for (std::size_t c = 0; c < static_cast<std::size_t>(kAreaGridColumns); ++c) {
      cells.push_back(c < row.size() ? row[c] : std::string());
    }
  }
  return CellTextsLine(cells);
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
  const std::optional<std::vector<std::string>> split = SplitGridCellLine(value);
  if (!split) return std::nullopt;
  const std::vector<std::string>& cells = *split;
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

// Whether the widths are those the lane rule writes for the lane of that standard.
template <class Lanes>
bool LaneRuleWidths(const Lanes& lanes, int position, bool submersible, const std::string& clear,
                    const std::string& overall) {
  const LaneWidths& w = lanes[static_cast<std::size_t>(position)].widths;
  return submersible ? clear == w.clear_submersible && overall == w.overall_submersible
                     : clear == w.clear_high && overall == w.overall_high;
}

}  // namespace

LaneStandard FileLaneStandard(const std::vector<VpdItem>& items, bool window_new_lanes) {
  if (const auto stored = LastValue(items, kLaneStandardItem)) {
    return {WholeIn(*stored, 1, 1), LaneStandardFrom::kItem};
  }
  const auto lane = LastValue(items, kLaneItem);
  // -1: the file holds no lane, or no entry is selected.
  const int position =
      lane ? RoundedIn(*lane, -1, static_cast<int>(kOldLanes.size()) - 1).value_or(-1) : -1;
  if (position >= static_cast<int>(kNewLanes.size())) return {false, LaneStandardFrom::kLane};
  const auto clear = LastValue(items, kClearWidthItem);
  const auto overall = LastValue(items, kOverallWidthItem);
  if (position >= 0 && clear && overall) {
    const bool submersible = LeadingNumber(LastValue(items, kBridgeTypeItem).value_or("")) == 1.0;
    const bool old_widths = LaneRuleWidths(kOldLanes, position, submersible, *clear, *overall);
    const bool new_widths = LaneRuleWidths(kNewLanes, position, submersible, *clear, *overall);
    if (old_widths != new_widths) return {new_widths, LaneStandardFrom::kWidths};
  }
  return {window_new_lanes, LaneStandardFrom::kDefault};
}

std::optional<std::string> LaneStandardNotice(const LaneStandard& standard,
                                              const std::vector<VpdItem>& items,
                                              const std::string& file) {
  // The new project's form holds no lane: there is nothing of a standard to tell.
  if (standard.from != LaneStandardFrom::kDefault || !LastValue(items, kLaneItem)) {
    return std::nullopt;
  }
  const std::string taken = standard.new_lanes ? "a New-standard one (\"New\" ticked)"
                                               : "a standard one (\"New\" unticked)";
  const std::string instead = standard.new_lanes ? "the standard lane list, untick \"New\""
                                                 : "the New lane list, tick \"New\"";
  return file +
         " was saved by an earlier version, which did not keep the lane standard, and neither "
         "its lane nor its deck widths tell it: the project is opened as " +
         taken + ". If it was designed to " + instead +
         ", choose its lane again and check the deck widths before Calculate; Save then keeps "
         "the standard.";
}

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
  if (std::find(std::begin(kWholeRunEnds), std::end(kWholeRunEnds), last) !=
      std::end(kWholeRunEnds)) {
    return std::nullopt;
  }
  std::string whole_ends;
  const std::size_t count = std::size(kWholeRunEnds);
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) whole_ends += i + 1 == count ? " or " : ", ";
    whole_ends += vb::Format(static_cast<std::int32_t>(kWholeRunEnds[i]), "0000");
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
    const bool new_lanes = FileLaneStandard(items, target.new_lanes).new_lanes;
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
  project.lane_standard = {target.new_lanes, LaneStandardFrom::kDefault};
  if (HasProjectEntry(folder / kVpdFile)) {
    project.items = ReadCheckedItems(folder / kVpdFile, target);
    project.lane_standard = FileLaneStandard(project.items, target.new_lanes);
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
