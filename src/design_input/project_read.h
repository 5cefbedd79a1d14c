#pragma once
// Reading a project: the project files of a folder read, checked and returned as one value, or
// refused whole. Here are all the rules by which a project is read; no window is needed. The
// design window puts what ReadStoredProject returns into its controls, and the project
// browser's preview reads Data.vpd through ReadCheckedItems, so it shows a project only when
// the design window would load it.
//
// A project is loaded whole or not at all: every file is read and checked first, and only a
// project all of whose files are sound is returned. A file that cannot be read or that would
// lose or change a value (cut short, NUL characters among its values, a bad header, a cell that
// is no number, a value no control can take, an item line lost from Save's run) refuses the
// project, naming the file; so do items that end before Save's run does (a file cut exactly at
// a line end). What no reader uses is not compared with anything: the lines before
// the first item of Data.vpd and the serial cells of the grid files.

#include <array>
#include <cstddef>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "design_input/project_files.h"
#include "platform/vb/error.h"

namespace pontivo::design_input {

// ---- The items of Data.vpd and the design window's controls -------------------------------------

// How an item is written into Data.vpd.
enum class Stored {
  kText,            // the control's text
  kCaption,         // the label's caption
  kIndex,           // the list's ListIndex, "-1" for none
  kCheck,           // "1" ticked, "0" otherwise (a greyed box too)
  kOption,          // "0" when member 0 of the pair is selected, "1" otherwise
  kSignedDistance,  // txtDist, with "-" in front on the down-stream side
  kOptionIndex,     // the index of the selected member of the option group
  kGrid,            // the cells of an area grid (AreaGridItemText)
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
  kGrid,         // the rows of an area grid (ReadAreaGridItem)
  kNone,         // stored for the record only
};

// A row of the item table: everything about one item of Data.vpd.
struct ProjectItem {
  int number;
  const char* control;  // the control of the design window
  int index;            // its index in a control array, or formkit::kNoIndex
  Stored stored;
  Restore restore;
  // The entries of the list or the members of the option group the item selects in
  // (kLaneEntries: the lane list, whose entries the lane standard decides); 0 for other items.
  int choices = 0;
  // 0: put back in file order. 1, 2, ...: put back before all other items, in this order, since
  // its rule sets controls that later items hold (FirstAppliedItems).
  int put_back_first = 0;
  // The items whose values answer the questions the control's rule asks when the item is put
  // back, in the order the rule asks them (0: no more). The engineer is not asked: the file
  // holds the answers.
  std::array<int, 2> answers{};
};

// The choices of the lane list: its standard's entries (lanes.h).
inline constexpr int kLaneEntries = -1;

// The items in the order Save writes them. 0058 and 0061 were never used. 0071, the lane
// standard, 0072 to 0107 (the box-cell page, the pier and return-wall choices, the area
// constant, the drawing's choices, the obstruction page) and 0108 (the scour sheet's "Nala is
// confined") were added later; readers that predate them ignore numbers above 70, and a file
// without them loads with the window's defaults for them. 0101 and 0102 are the new project's
// (kNewProjectItems): Save's run passes over them.
const std::vector<ProjectItem>& ProjectItems();
// The item of that number, or nullptr for a number without a rule (0101, 0102, any unknown).
const ProjectItem* FindProjectItem(int number);
// The numbers of the items Save writes, in its order.
const std::vector<int>& SavedItemNumbers();
// "item 0014".
std::string ItemName(int number);

inline constexpr int kLaneItem = 10;
inline constexpr int kBridgeTypeItem = 8;
inline constexpr int kClearWidthItem = 68;
inline constexpr int kOverallWidthItem = 69;
inline constexpr int kLaneStandardItem = 71;

// The items put back before all others, in their order (the column put_back_first).
const std::vector<int>& FirstAppliedItems();
// The entries of the list or the members of the option group an item selects in; `new_lanes`:
// the lane standard is the new one.
int ChoicesOf(const ProjectItem& item, bool new_lanes);

// The area grids of the obstruction page (items 0093 to 0096): three cells a row.
inline constexpr int kFirstAreaGridItem = 93;
inline constexpr int kAreaGridColumns = 3;
// The text of an area grid's item: every cell of the rows after the heading, row by row, each
// followed by "," ("1,Span-1,25.00,2,Span-2,44.13,,Total,69.13,"), joined as the cells of a grid
// file's line are (CellTextsLine). The cells are what the area
// import writes (serial numbers, fixed names, areas through "#0.00"), which never hold a ",";
// Save refuses a grid that does (RequireStorableAreaGrid).
std::string AreaGridItemText(const std::vector<std::vector<std::string>>& rows);
// Raises vb::VbError 5 naming `what` and `file` when a cell of the rows holds a ",", which the
// item's text cannot keep.
void RequireStorableAreaGrid(const std::vector<std::vector<std::string>>& rows,
                             std::string_view what, std::string_view file);
// The rows of an area grid's item, or nothing when the value is no such text (not ending with
// ",", or a number of cells that is not a whole number of rows, or no row at all). The cells are
// split as a grid file's line is (SplitGridCellLine): blanks after the last "," are no cell.
std::optional<std::vector<std::vector<std::string>>> ReadAreaGridItem(std::string_view value);

// The fixed lists of the design window whose selected entry an item keeps (0070, 0003 and
// 0066, 0012), in list order. The lane list (0010) is the lane standard's (lanes.h).
inline constexpr std::array<const char*, 5> kAreaUnits{"Sq.Miles", "Sq.Kms.", "Hectares", "Acres",
                                                       "Sq.Mtr."};
inline constexpr std::array<const char*, 3> kFormulas{"Inglis Formula", "Modified Inglis Formula",
                                                      "Dicken's Formula"};
inline constexpr std::array<const char*, 3> kStrata{"Hard", "Soft", "Soil"};
// The CAD programs of cmbApplication (0091).
inline constexpr std::array<const char*, 3> kCadApplications{
    "AutoCAD.Application", "ZWCAD.Application", "BricscadApp.AcadApplication"};

// ---- How item values read -----------------------------------------------------------------------

// The leading number of a value (0 for none), or nothing when it lies beyond the Double range.
std::optional<double> LeadingNumber(const std::string& value);
// The leading number rounded to a whole number (ties to even), when it is one from `low` to
// `high`.
std::optional<int> RoundedIn(const std::string& value, int low, int high);
// The sign of a value's leading number (0 for none). A number beyond the Double range ("1e400",
// which Save writes as it was typed) has the sign its text gives.
int SignOfLeadingNumber(const std::string& value);
// Whether a value is the decimal whole number Save writes for a list, check box or option,
// within [low, high].
bool WholeIn(const std::string& value, int low, int high);
// The value of the last line of an item, if the items have one.
std::optional<std::string> LastValue(const std::vector<VpdItem>& items, int number);

// ---- Refusals -----------------------------------------------------------------------------------

// What the engineer can do about a file the load could not read; the load's message and Save's
// refusal end with it.
inline constexpr const char* kRepairAdvice =
    "Repair or replace the file, or move it out of the project folder, and open the project "
    "again.";
// The same for a sound file that did not fit into memory.
inline constexpr const char* kMemoryAdvice =
    "Close other programs and open the project again, or move the file out of the project "
    "folder.";

// Raised when a project file cannot be read whole or is damaged: the description begins with
// the file and what is wrong, then says what happens and what the engineer can do.
class DamagedProjectFile : public vb::VbError {
 public:
  DamagedProjectFile(int number, const std::string& description, std::string file,
                     bool out_of_memory = false)
      : vb::VbError(number, description), file_(std::move(file)), out_of_memory_(out_of_memory) {}
  // The file as the messages name it.
  const std::string& file() const { return file_; }
  // The file is sound but did not fit into memory.
  bool out_of_memory() const { return out_of_memory_; }

 private:
  std::string file_;
  bool out_of_memory_ = false;
};

// What a failure of any kind while a file is taken in says: the description of a run-time
// error, "out of memory" for a failed allocation, the exception's own text otherwise.
std::string FailureText(const std::exception& e);

// ---- Reading ------------------------------------------------------------------------------------

// What the checks of the items need to know of the window that takes them.
struct ItemTarget {
  // The lane standard (chkNew ticked: the new one) the window holds before the load; it stands
  // when Data.vpd cannot tell the project's (FileLaneStandard). The window's stored default is
  // the new standard.
  bool new_lanes = true;
};

// How the lane standard of a Data.vpd is known.
enum class LaneStandardFrom {
  kItem,     // item 0071 holds it
  kLane,     // a file without 0071 whose lane (0010) only the old standard's list has
  kWidths,   // a file without 0071 whose clear and overall widths (0068, 0069) are those the
             // lane rule writes for its lane and bridge type (0008) in one standard only
  kDefault,  // the file cannot tell: the window's standard stands
};
struct LaneStandard {
  bool new_lanes = true;
  LaneStandardFrom from = LaneStandardFrom::kDefault;
};
// The lane standard of the items of a Data.vpd. Files of the first layout (items to 0070) do not
// hold it; their lane and widths tell it where they fit one list only (a width typed over the
// lane rule's tells nothing), and otherwise the window's standard `window_new_lanes` is taken.
LaneStandard FileLaneStandard(const std::vector<VpdItem>& items, bool window_new_lanes);
// What the engineer is told when a saved project's standard was not told by its file (the
// window's was taken), or nothing. `file` names the Data.vpd.
std::optional<std::string> LaneStandardNotice(const LaneStandard& standard,
                                              const std::vector<VpdItem>& items,
                                              const std::string& file);

// Where the items of a whole Data.vpd end, for every layout a shipped Save has written, oldest
// first: the first layout (to 0070), the lane standard (0071), the further design inputs (to
// 0107), the scour sheet's choice (0108). These are facts of the format: when an item is added,
// the end of Save's new layout is added here (and a fixture of it to the tests), and the ends
// before it stay.
inline constexpr int kWholeRunEnds[] = {70, 71, 107, 108};

// What shows that the items of a sound Data.vpd (no gap in a run, VpdDamage) were cut short
// at a line end: Save's run ends anywhere but at one of kWholeRunEnds. The new project's form
// (0001, 0101, 0102) is whole. Returns what is wrong, naming the last item the file holds, or
// nothing.
std::optional<std::string> CutItems(const std::vector<VpdItem>& items);

// The items of a Data.vpd, checked: every value a control of the window can take, no item line
// lost from a writer's run, no damaged line from the first item on, not cut short (CutItems).
// Raises DamagedProjectFile naming the file when it cannot be read or is damaged.
std::vector<VpdItem> ReadCheckedItems(const std::filesystem::path& vpd, const ItemTarget& target);

// A project as its files hold it.
struct StoredProject {
  bool has_items = false;  // Data.vpd was there (and read)
  std::vector<VpdItem> items;
  LaneStandard lane_standard;  // the project's lane standard (FileLaneStandard)
  std::optional<SectionGrids> sections;
  std::optional<std::string> report;
  std::optional<std::vector<std::string>> foundation;
};

// Every project file of the folder, read and checked; raises DamagedProjectFile for the first
// file that cannot be read or is damaged. Every entry of a project file's name is read, whatever
// it is: one passed over would be replaced by the next Save. Data.vd1 is checked too, though the
// gradient dialog reads it whenever it loads: a damaged one would otherwise be dropped by the
// dialog and replaced at the next Save. Without Data.vpd the other files are read all the same,
// so that a Save keeps them.
StoredProject ReadStoredProject(const std::filesystem::path& folder, const ItemTarget& target);

// Whether the folder has an entry of that name, whatever it is (a link to nothing too): such an
// entry is read or refused, never passed over and then replaced by a Save.
bool HasProjectEntry(const std::filesystem::path& path);
// Whether the folder holds any of the files a load reads.
bool HasProjectFiles(const std::filesystem::path& folder);

}  // namespace pontivo::design_input
