#pragma once
// The project files: a project is a folder of plain text files that hold the inputs of one
// crossing. Engineers keep these folders for years and pass them to each other, so every layout
// here is fixed byte for byte.
//
//   Data.vpd  50 filler lines, 5 text lines, then one line per numbered item: "0019. -12.5";
//             the items and how each is written are in project_read.h (ProjectItems). An area
//             grid of the obstruction page is one item holding its cells, each followed by ",":
//             "0093. 1,Span-1,25.00,2,Span-2,44.13,,Total,69.13," (AreaGridItemText)
//   Data.vd1  hydraulic-gradient grid: "G0005", then one grid cell line per data row (7 cells)
//   Data.vd2  the five section grids: "G1004", then one grid cell line per data row (3 cells)
//   Data.vd3  the report text, followed by CR LF
//   Data.vd4  the foundation table's "as Site" column, one line per row ("#0.00#")
//
// All are Windows-1252 text with CR LF after every line (platform/textfile). The builders here
// return a file's text (UTF-8, line ends included) and the readers take a file's lines, so the
// formats are testable without the design window; WriteProjectFiles puts a set of them on disc.
// The readers take a line end of CR LF, CR alone or LF alone alike (a copy through a tool that
// converts line ends loses nothing), and a Ctrl-Z after the last line end (the end-of-file mark
// of old copy tools) is no part of the file.
//
// Grid cell line: every cell through the picture "00000.0000" (a negative value "0000.0000")
// followed by ",", an empty cell as nothing followed by ",":
//
//   00001.0000,00012.5000,-0012.5000,       cell k takes characters 11k+1 to 11k+10
//   00002.0000,123456.5000,00100.2500,      ...unless a value needs more digits
//   00003.0000,,,                           a row with empty cells
//
// Values of 100000 or more (or -10000 or less) make a cell wider, so the readers take the
// cells between the commas rather than at fixed places; for every other line both give the same.

#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pontivo::design_input {

inline constexpr const char* kVpdFile = "Data.vpd";
inline constexpr const char* kVd1File = "Data.vd1";
inline constexpr const char* kVd2File = "Data.vd2";
inline constexpr const char* kVd3File = "Data.vd3";
inline constexpr const char* kVd4File = "Data.vd4";
// The empty drawing of the program folder, copied into a project that has no drawing yet.
inline constexpr const char* kTemplateDrawingFile = "Pontiv.dxf";
inline constexpr const char* kProjectDrawingFile = "Pontivo.dxf";

// ---- Data.vpd ---------------------------------------------------------------------------------

struct VpdItem {
  int number = 0;     // 1 to 9999
  std::string value;  // the text after "0001. ", possibly empty
  bool operator==(const VpdItem&) const = default;
};

// "0019. -12.5": the four-digit number, ".", one blank and the value.
std::string VpdItemLine(int number, std::string_view value);

// The form Save writes: filler lines A(1), B(1) .. A(25), B(25), the five text lines, then one
// line per item in the order given.
std::string VpdFileText(const std::vector<VpdItem>& items);

// The first form of a new project (48 lines): the five text lines, filler lines A(1), B(1) ..
// A(20), B(20), then the items 0001 (name of work), 0101 (division), 0102 (sub-division).
std::string NewProjectVpdText(std::string_view name, std::string_view division,
                              std::string_view sub_division);
// Writes that form into `folder` as Data.vpd (replacing it whole). Raises vb::VbError.
void WriteNewProjectVpd(const std::filesystem::path& folder, std::string_view name,
                        std::string_view division, std::string_view sub_division);

// The items of the file's lines, in file order. A line shorter than 6 characters is skipped
// unless it is four digits and "." (an item line whose empty value lost its blank to an editor
// that strips trailing blanks: an item with an empty value); so is one whose first four
// characters do not read (leading-number parse, rounded to a whole number) as a number from 1 to
// 9999, which passes over the filler and text lines. The value is the line from its seventh
// character on, unchanged.
std::vector<VpdItem> ReadVpdItems(const std::vector<std::string>& lines);

// The runs of items the writers write, each in its order: Save's (the window's items, given by
// the caller) and the new project's (0001, 0101, 0102).
inline constexpr int kNewProjectItems[] = {1, 101, 102};

// Where the lines of a Data.vpd show that the file is damaged. The lines before the first item
// are passed over as the readers pass them over, whatever they hold (the text and filler lines
// in another encoding, a note typed above them); the first item is the first line whose number
// an item of Save's run or the new project's has, so a note that begins with another number
// ("2024-03-12 checked by RK", "1234567 job number") is passed over too. From the first item on:
//   - a line holding a NUL character (a block of them is what a write cut short leaves behind);
//   - a line that is neither blank nor an item line (the number as ReadVpdItems reads it), or an
//     item line not written as one ("0014. " and the value), before the first item too;
//   - an item of a writer's run missing while a later item of the same run is there: a line
//     lost, damaged into no item, or joined with the one before. `saved_items` is Save's run
//     (0058 and 0061 are not in it); only the end of a run may be missing, as in a shorter file
//     of an older version. A first item line damaged into a line without an item is told so.
// Items may come in any order and more than once (the later line wins). Returns the place and
// what is wrong ("line 93 holds NUL characters"), or nothing for a sound file.
std::optional<std::string> VpdDamage(const std::vector<std::string>& lines,
                                     const std::vector<int>& saved_items);

// The Ctrl-Z characters at the very end of a text, after its last line end: the end-of-file
// mark some copy tools append, no part of the file.
std::string_view WithoutEndOfFileMark(std::string_view text);

// Where the text of any project file shows that it is damaged, whatever its layout: an empty
// file (every writer writes at least one line), a NUL character, or a last line without a line
// end (CR LF, CR or LF; a file cut in the middle of a line). A Ctrl-Z after the last line end is
// passed over (WithoutEndOfFileMark). Returns what is wrong ("line 12 holds NUL characters"), or
// nothing. A file cut exactly at a line end is not told from a shorter file here; the layouts'
// readers tell what they can.
// NUL characters are looked for from the offset `nul_from` on.
std::optional<std::string> ProjectTextDamage(std::string_view text, std::size_t nul_from = 0);

// Where the first item line of a Data.vpd's text begins (the text's size without one): what
// comes before it the readers pass over, whatever it holds. As in VpdDamage, a line before it
// whose number no item of the writers' runs has is a note, not the first item.
std::size_t VpdItemsStart(std::string_view text, const std::vector<int>& saved_items);

// What keeps the entry `path` of a project folder from being read as a project file, when it is
// there at all: a link to nothing or a link loop, a folder, a pipe, a device, a socket, or an
// entry whose kind cannot be looked up. Nothing for a regular file (or a link to one) and for a
// path with no entry.
std::optional<std::string> ProjectEntryProblem(const std::filesystem::path& path);

// The text of a project file as it is read (UTF-8, line ends kept, without an end-of-file mark
// and without the UTF-8 byte-order mark an editor may put at its start; a file that has that mark
// and is valid UTF-8 throughout is read as UTF-8).
// Raises vb::VbError "<file>: <what is wrong>" when it cannot be read: ProjectEntryProblem (75),
// a read error (the reader's number), too large for memory (7).
std::string ReadProjectFile(const std::filesystem::path& path);
// ReadProjectFile for Data.vpd, which an editor may have saved as UTF-8: a byte-order mark at its
// start is dropped, and a file that is valid UTF-8 throughout is read as UTF-8. A file the
// program writes never is (its filler lines are not UTF-8), and one of plain ASCII reads the
// same either way.
std::string ReadVpdFile(const std::filesystem::path& path);
// ReadProjectFile, and a vb::VbError 13 "<file>: <damage> (a damaged file)" when
// ProjectTextDamage finds the text damaged.
std::string ReadProjectFileText(const std::filesystem::path& path);

// Raises vb::VbError 5 naming `what` and `file` when the text cannot be kept in a project file
// as it is: a line break would split its line, a NUL character marks a damaged file to every
// reader, and a character outside Windows-1252 would come back as "?".
void RequireStorableText(std::string_view text, std::string_view what, std::string_view file);
// The same for a text that takes lines of its own (the report): only the NUL character.
void RequireNoNulCharacter(std::string_view text, std::string_view what, std::string_view file);

// ---- Grid cell lines (Data.vd1, Data.vd2) -----------------------------------------------------

// One cell as written: empty stays empty; any other text is written as the number it reads as
// (leading-number parse) through "00000.0000", or "0000.0000" when negative. Writing the number
// rather than the text keeps a pasted comma or line break from splitting the line.
std::string GridCellText(std::string_view cell);
// The cells, each followed by ",".
std::string GridCellLine(const std::vector<std::string>& cells);
// The texts as they stand, each followed by "," (GridCellLine of cells already written).
std::string CellTextsLine(const std::vector<std::string>& texts);
// The texts between the commas of a line; nullopt when the line does not end with a comma (a
// line cut short). Blanks and tabs after the last comma are no part of the line.
std::optional<std::vector<std::string>> SplitGridCellLine(std::string_view line);
// A stored cell as the grid shows it: empty stays empty (a point without a level is not a
// point at level 0); any other as the plain number text of its leading number.
std::string StoredCellText(std::string_view stored);

// ---- Data.vd2 ---------------------------------------------------------------------------------

inline constexpr int kSectionGridCount = 5;     // MSFG1(0) to MSFG1(4)
using SectionRow = std::array<std::string, 3>;  // SNo, Chn., GRL
using SectionGrid = std::vector<SectionRow>;    // the data rows 1 .. Rows - 1
using SectionGrids = std::array<SectionGrid, kSectionGridCount>;

// For each grid the header "G" + index + row count with the heading row (picture "000"), then
// one grid cell line per data row.
std::string SectionFileText(const SectionGrids& grids);

// The five grids of a file, each data row's SNo set to its row number. Raises vb::VbError
// naming `file` and the grid when the file is damaged: a header missing or out of order, a
// grid with more or fewer lines than its header announces, a line that does not hold three
// cells, a chainage or level cell that is neither empty nor a number (1e400 included), or a file
// that ends before the last grid. The serial cell, which is not read, is not looked at.
SectionGrids ReadSectionFile(const std::vector<std::string>& lines, std::string_view file);

// ---- Data.vd1 ---------------------------------------------------------------------------------

// SNo, up-stream Chn. and G.L., down-stream Chn. and G.L., Diff., Slope.
using GradientRow = std::array<std::string, 7>;

// "G0" + the grid's row count with its two heading rows (picture "000"), then one grid cell
// line per data row. Written only for two or more data rows.
std::string GradientFileText(const std::vector<GradientRow>& rows);

// The gradient grid as the dialog's load fills it: its row count (heading rows included) and,
// when that is more than 3, its data rows. Each further line fills the next row (SNo = the data
// row's number, the other six cells from the line's cells 1 to 6). With a row count of 3 nothing
// more is taken and `data` is empty (the dialog keeps its entry row). Raises vb::VbError naming
// `file` when the file is damaged: empty, a row count below 3, more or fewer lines than the count
// announces, a line that does not hold seven cells or is cut short, a cell after the serial cell
// that is neither empty nor a number. Empty lines at the end are allowed.
struct GradientSection {
  int rows = 3;
  std::vector<GradientRow> data;
};
GradientSection ReadGradientFile(const std::vector<std::string>& lines, std::string_view file);

// ---- Data.vd3 ---------------------------------------------------------------------------------

// The report text followed by CR LF.
std::string ReportFileText(std::string_view report);
// The report text of a file's whole text: everything but the CR LF that Save put after it, so
// that saving and reopening gives the report back unchanged. A file without any CR LF (its line
// ends converted to LF or CR alone) has each of its line ends read as CR LF, as Save wrote them.
std::string ReportFromFile(std::string file_text);

// ---- Data.vd4 ---------------------------------------------------------------------------------

// One line per row: the cell through "#0.00#" (95.50, 95.125, 0.00); a cell that is not a
// number as it is.
std::string FoundationFileText(const std::vector<std::string>& as_site);

// ---- The last-project file ----------------------------------------------------------------------

// The last-project file (design_globals.h) keeps the folder's name as the file system holds it,
// byte for byte, followed by CR LF: a folder whose name holds characters outside Windows-1252
// ("Мост", "№") is found again as it is. Older versions wrote the name in Windows-1252: a first
// line that is no UTF-8 and names no folder as it stands is read that way.
// ReadLastProjectFolder raises vb::VbError as the text reader does (53 without the file, 62 for
// an empty one), and 52 (RequireStorableFolderName's message) when the folder's name holds a
// control character: a TAB, or a line break that the file shows as a first line without the
// separator at its end or a second line that is the rest of the name. Further lines are
// otherwise ignored. WriteLastProjectFolder replaces the file whole; it refuses (52) a name
// RequireStorableFolderName refuses, so that no name is written that reads back as another.
std::string ReadLastProjectFolder(const std::filesystem::path& file);
void WriteLastProjectFolder(const std::filesystem::path& file, std::string_view folder);

// ---- Folders and writing ----------------------------------------------------------------------

// The folder named by a project-folder text (ProjDir) when it is a full path to an existing
// folder; empty otherwise. A relative path would be taken from wherever the program happens to
// run, so it is never used.
std::filesystem::path ExistingProjectFolder(std::string_view proj_dir);

// The folder for a Save: creates it when it does not exist (one level). Raises vb::VbError
// naming the folder: 52 for a name RequireStorableFolderName refuses, 76 for a relative path or
// a missing parent, 75 when a file is in the way, 70 without the right to create it, 61 on a
// full disc, 57 otherwise.
std::filesystem::path PrepareProjectFolder(std::string_view proj_dir);

// The project folder for a Save: PrepareProjectFolder's rules, and a name the file system can
// hold. Raises vb::VbError 52 naming the folder when a part of its path holds a line break or
// another control character (the rule of a new project's name), or when the folder's name, or
// its path with a project file inside it, is too long for the file system.
void RequireStorableFolderName(std::string_view proj_dir);

struct ProjectFile {
  std::string name;  // file name inside the folder, e.g. "Data.vpd"
  std::string text;  // UTF-8 text with its line ends
};

// Names as a message lists them: "Data.vpd", "Data.vpd and Data.vd1", "Data.vpd, Data.vd1 and
// Data.vd2".
std::string JoinedNames(const std::vector<std::string>& names);

// ---- Saving all files at once -------------------------------------------------------------------
//
// A save replaces several files, and a project that mixes files of two saves (a new Data.vpd
// with the old grids) would load without a word. So a save is all or nothing across its files:
//
//   1. every file is written to a temporary file beside its target (".Data.vpd.tmp-XXXXXX") and
//      synced to disc;
//   2. the journal (".Data.jnl") is written and synced: one line per file with the temporary
//      file, the target, and the size and checksum of the new content;
//   3. the temporary files are renamed over their targets, in the journal's order;
//   4. the folder is synced, so that the renames are on disc;
//   5. the journal is removed (and the folder synced again).
//
// A save stopped before step 2 has changed no project file; one stopped after it is completed
// by FinishInterruptedSave, which everything that writes into the folder runs first
// (FinishStoppedSave).

// The journal of a save under way, inside the project folder.
inline constexpr const char* kSaveJournalFile = ".Data.jnl";

// The points of a save after which a test may stop it, in their order.
enum class SaveStep {
  kLockBusy,        // another copy of the program holds the folder's lock: the save waits for
                    // it (`file`: the folder); only when the lock is held
  kStaged,          // one file is complete in its temporary file (`file`: its target)
  kJournalWritten,  // the journal is on disc (`file`: the journal)
  kRenamed,         // one temporary file has replaced its target (`file`: the target)
  kFolderSynced,    // every rename is on disc (`file`: the folder)
  kJournalRemoved,  // the save is complete (`file`: the journal)
};
using SaveStepHook = std::function<void(SaveStep step, const std::filesystem::path& file)>;

// ---- The folder's lock ----------------------------------------------------------------------
//
// A Save holds the project folder's lock (app::FolderLock) from its look at the files on disc
// (the question about another program's work) through its last rename, and everything else
// that writes into the folder or copies it holds it as well (the load, the backup, the gradient
// dialog's write, the drawing's save, the template copy): no other copy of the program sees a
// Save's files half-written, writes between its look and its renames, or removes its temporary
// files. Each of them, once it holds the lock, first calls FinishStoppedSave, so that what it
// writes or copies is never mixed with, or later undone by, a save another copy left stopped.
// Programs that take no lock (an editor) are not kept out, so a Save looks at the files once
// more right before its first rename.

// Whether the folder texts name the same folder, however written: the same folder on disc (a
// separator at the end or not, "/./", "a/../b", "//", a link), else the same normal form
// (lexical, with the links of the part that is there resolved).
bool SameProjectFolder(const std::string& a, const std::string& b);

// Writes the files into `folder` as one save (steps above), holding the folder's lock, after
// FinishStoppedSave. A failure before the journal is written (raised as vb::VbError) leaves
// every project file as it was and no temporary file behind; a failure after it leaves the
// journal for FinishInterruptedSave. `last_look`, when given, is asked once the journal is on
// disc, right before the first rename, whether the files on disc may be replaced (it asks no
// question: a Save asks once this has returned): false removes the journal and then the
// temporary files, leaves every project file as it was and returns false. `at_step` lets a test
// fail or stop the save at each of its steps. Returns whether the files were written.
bool WriteProjectFiles(const std::filesystem::path& folder, const std::vector<ProjectFile>& files,
                       const SaveStepHook& at_step = {},
                       const std::function<bool()>& last_look = {});

// Puts right what a stopped save left in `folder`, holding the folder's lock (so never while
// another copy's Save is under way: the temporary files it removes are those of a writer that
// stopped). When a journal is there, each file it lists must be either its whole new content in
// its temporary file or already in place at its target (size and checksum as listed); then the
// remaining renames are done and the project is the new one. When one of them is neither (a
// temporary file missing or damaged) and none has been renamed, no rename is done: the temporary
// files go and the project stays the previous one. A journal that does not read as one names
// nothing and is removed. Afterwards every temporary file of a project file, of the project
// drawing and of the journal left in the folder by a stopped writer is removed
// (app::RemoveStoppedWritersFiles). Raises vb::VbError, and leaves the journal and the temporary
// files, when the journal cannot be read, when a listed rename fails, and when some files are
// the stopped save's and another's new content is gone (a project of two saves).
void FinishInterruptedSave(const std::filesystem::path& folder);

// The first step of everything that writes into a project folder or copies it, taken under the
// folder's lock, which the caller holds through its write:
//
//   const app::FolderLock lock(folder);
//   FinishStoppedSave(folder);   // raises, naming the folder, when it cannot be finished
//   ... write ...
//
// FinishInterruptedSave, then the removal of what a stopped backup left in the backup folders
// (app::RemoveBackupLeftovers). When the stopped save cannot be finished, raises vb::VbError
// with FinishInterruptedSave's number and description followed by a line naming the folder and
// saying that nothing is written there: the caller writes nothing.
void FinishStoppedSave(const std::filesystem::path& folder);

// The template drawing: "Pontiv.dxf" in the program folder unless another file was set (an
// empty path puts the default back). Empty while the program folder is not known.
std::filesystem::path TemplateDrawingPath();
void SetTemplateDrawingPath(std::filesystem::path file);

// Copies the template drawing into `folder` as "Pontivo.dxf" when the folder has no drawing of
// that name; an existing drawing is never touched. The copy is made whole or not at all, under
// the folder's lock after FinishStoppedSave. Raises vb::VbError 53 when there is no template,
// and as FinishStoppedSave does.
void CopyTemplateDrawing(const std::filesystem::path& folder);

}  // namespace pontivo::design_input
