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

struct ProjectItem {
  int number;
  const char* control;  // the control of the design window
  int index;            // its index in a control array, or formkit::kNoIndex
  Stored stored;
  Restore restore;
};

// The items in the order Save writes them. 0058 and 0061 were never used. 0071, the lane
// standard, and 0072 to 0107 were added later (the box-cell page, the pier and return-wall
// choices, the area constant, the drawing's choices, the obstruction page); readers that predate
// them ignore numbers above 70, and a file without them loads with the window's defaults for
// them. 0101 and 0102 are the new project's (kNewProjectItems): Save's run passes over them.
const std::vector<ProjectItem>& ProjectItems();
// The item of that number, or nullptr for a number without a rule (0101, 0102, any unknown).
const ProjectItem* FindProjectItem(int number);
// The numbers of the items Save writes, in its order.
const std::vector<int>& SavedItemNumbers();
// "item 0014".
std::string ItemName(int number);

inline constexpr int kAddDischargeItem = 23;
inline constexpr int kAddDischargeValueItem = 24;
inline constexpr int kAddDischargeRemarkItem = 26;
inline constexpr int kLaneStandardItem = 71;
inline constexpr int kFixedAreaConstantItem = 86;
inline constexpr int kAreaConstantItem = 87;

// The items put back before all others, in this order: the lane standard (its lane list must be
// in place before item 0010 selects a lane in it), then the choices whose rules set other
// controls that later items hold: the box culvert selects a foundation (0027 then puts back the
// one saved), the box arrangement and size fill the box sizes (0075 to 0077 then put back the
// ones saved), and the area constant is in place before its box is ticked, whose rule asks for
// it.
inline constexpr int kFirstAppliedItems[] = {71, 72, 73, 74, 87, 86};

// The area grids of the obstruction page (items 0093 to 0096): three cells a row.
inline constexpr int kFirstAreaGridItem = 93;
inline constexpr int kAreaGridColumns = 3;
// The text of an area grid's item: every cell of the rows after the heading, row by row, each
// followed by "," ("1,Span-1,25.00,2,Span-2,44.13,,Total,69.13,"). The cells are what the area
// import writes (serial numbers, fixed names, areas through "#0.00"), which never hold a ",";
// Save refuses a grid that does (RequireStorableAreaGrid).
std::string AreaGridItemText(const std::vector<std::vector<std::string>>& rows);
// Raises vb::VbError 5 naming `what` and `file` when a cell of the rows holds a ",", which the
// item's text cannot keep.
void RequireStorableAreaGrid(const std::vector<std::vector<std::string>>& rows,
                             std::string_view what, std::string_view file);
// The rows of an area grid's item, or nothing when the value is no such text (not ending with
// ",", or a number of cells that is not a whole number of rows, or no row at all).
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
  // The lane standard (chkNew ticked: the new one) when Data.vpd holds no item 0071; it decides
  // the entries of the lane list. The window's stored default is the new standard.
  bool new_lanes = true;
};

// The last item Save wrote in the first layout of Data.vpd; later items were added after it.
inline constexpr int kFirstLayoutLastItem = 70;

// What shows that the items of a sound Data.vpd (no gap in a run, VpdDamage) were cut short
// at a line end: Save's run ends before item 0070, or after 0071 but before the last item Save
// writes. The new project's form (0001, 0101, 0102) is whole. Returns what is wrong, naming the
// last item the file holds, or nothing.
std::optional<std::string> CutItems(const std::vector<VpdItem>& items);

// The items of a Data.vpd, checked: every value a control of the window can take, no item line
// lost from a writer's run, no damaged line from the first item on, not cut short (CutItems).
// Raises DamagedProjectFile naming the file when it cannot be read or is damaged.
std::vector<VpdItem> ReadCheckedItems(const std::filesystem::path& vpd, const ItemTarget& target);

// A project as its files hold it.
struct StoredProject {
  bool has_items = false;  // Data.vpd was there (and read)
  std::vector<VpdItem> items;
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
