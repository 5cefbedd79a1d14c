#pragma once
// Guards of a Save that concern the project folder on disc rather than the window:
//
// - What the project files looked like when the design window loaded them, or last wrote them
//   itself, so that a Save can tell that another program (a second copy of this one, on this
//   machine or on another over a share) has written one of them since, and ask before it
//   writes over that work. A file's stamp is whether it is there, its size and a 64-bit hash of
//   its bytes: a time of last change alone misses two writes within the time's resolution
//   (whole seconds on some shares) and takes a copy that kept the time for no change.
// - Whether the folder can take the files at all: a read-only folder is told as such, naming
//   the folder, before anything is asked or written.
//
// The stamps are kept by the design window's record of its project (ProjectRecord), for the
// folder it loaded and for every folder it has saved into since, each found again however its
// name is typed (SameProjectFolder).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "design_input/project_files.h"

namespace pontivo::design_input {

struct FileStamp {
  enum class Kind { kMissing, kFile, kUnreadable, kNotAFile };
  Kind kind = Kind::kMissing;
  std::uint64_t size = 0;
  std::uint64_t hash = 0;
  bool operator==(const FileStamp&) const = default;
};

// The stamp of a file as it is on disc now (its bytes are read), or of bytes about to be written.
FileStamp StampOfFile(const std::filesystem::path& file);
FileStamp StampOfBytes(std::string_view bytes);

// What one design window knows of the project folders on disc: the folder of the project it
// opened and whether that load read the project whole, and the stamps of the project files as
// the window last read or wrote them, for that folder and for every folder it has saved into
// since. Save, the question before leaving, the gradient dialog and the backup consult it, so
// a window never writes into a folder whose project it did not read:
//
//   record.BeginLoad(proj_dir);   // before the folder's lock: Save refuses the folder from here
//   ... lock, TakeStamps(), read the files, let go of the lock, fill the window ...
//   record.Settle();              // only when the project is in the window whole
//
// A load that ends before (Cancel while another copy holds the lock, a stopped save that
// cannot be finished, a damaged file, a failure of any kind) leaves the folder refused: Save
// raises the refusal (RequireMayWrite) until a load of the folder succeeds. Folders are found
// again however their names are typed (SameProjectFolder).
class ProjectRecord {
 public:
  // A load of the project in `proj_dir` (the text of ProjDir) begins: everything known of any
  // folder is forgotten, and until Settle the folder is refused with `refusal` (a default that
  // names the folder when empty).
  void BeginLoad(const std::string& proj_dir, std::string refusal = {});
  // The stamps of the opened folder's project files as they are on disc now. Taken under the
  // folder's lock before the files are read, so that a change made from then on is told by the
  // next Save.
  void TakeStamps();
  // The project of the opened folder is in the window whole (or the folder held none): Save may
  // write it.
  void Settle();
  // The load did not put the project into the window whole: Save's refusal for the folder.
  void Refuse(std::string refusal);

  // The folder of the last load (empty before any), and whether that load read it whole.
  const std::string& Opened() const { return opened_; }
  bool ReadWhole() const { return read_whole_; }
  // Raises vb::VbError 70 with the refusal when `proj_dir` is the folder of a load that did not
  // read its project.
  void RequireMayWrite(const std::string& proj_dir) const;
  // Whether `proj_dir` is the folder whose project this window read, or one it has saved into.
  bool Knows(const std::string& proj_dir) const;

  // Records that the program itself has just written the files (their text as Save gives it to
  // WriteProjectFiles) into `proj_dir`, so that they are never taken for another program's work.
  // A folder without a record yet gets one (its other files as they are on disc now).
  void RecordOwnSave(const std::string& proj_dir, const std::vector<ProjectFile>& files);
  // The same for one file written on its own (the gradient dialog's Data.vd1); `text` as given
  // to the text writer. The folder is then one this window has written into.
  void RecordOwnWrite(const std::filesystem::path& file, std::string_view text);
  // Records that a window is about to read `file` and hold what it reads in place of what it
  // held (the gradient dialog's load of Data.vd1): written back, it is no other program's work
  // lost. Taken before the read, so that a change made while it reads is told by the next Save.
  void RecordRead(const std::filesystem::path& file);

  // The stamp recorded for `name` in the folder `proj_dir`, or nullptr when there is none.
  const FileStamp* Recorded(const std::string& proj_dir, const std::string& name) const;

  // The folder whose project the gradient dialog's grid holds (empty: none known): the dialog
  // stays loaded, hidden, after a Save has read its grid, and a Save into another folder loads
  // it afresh.
  const std::string& GradientFolder() const { return gradient_folder_; }
  void SetGradientFolder(std::string proj_dir) { gradient_folder_ = std::move(proj_dir); }

 private:
  struct Folder {
    std::string proj_dir;
    std::map<std::string, FileStamp> files;
  };
  Folder* Find(const std::string& proj_dir);
  const Folder* Find(const std::string& proj_dir) const;
  FileStamp* StampOf(const std::filesystem::path& file);

  std::string opened_;
  bool read_whole_ = false;
  std::string refusal_;
  std::vector<Folder> folders_;  // the opened folder's, once stamped, and those saved into
  std::string gradient_folder_;
};

// A project file that another program wrote since the record, and that a Save would replace by
// other content.
struct ChangedFile {
  enum class How { kChanged, kMade, kRemoved };
  std::string name;  // "Data.vpd"
  How how = How::kChanged;
};

// The files of `files` (about to be written into `proj_dir`) whose content on disc is neither
// what `record` holds nor what the save would write. Empty when the record knows nothing of the
// folder: then nothing is known to compare with. An entry that is no regular file (a folder in
// the way) is left to the write, which refuses it and names it.
std::vector<ChangedFile> ChangedSinceRecorded(const ProjectRecord& record,
                                              const std::string& proj_dir,
                                              const std::vector<ProjectFile>& files);

// The question before writing over them, naming the file (or the files and their folder):
// "<folder>/Data.vpd was changed by another program since it was opened. Save over it?"
std::string OverwriteQuestion(const std::string& proj_dir, const std::vector<ChangedFile>& changed);

// The question before a write into a folder that holds another project's files, one the window
// neither loaded nor saved into: "<folder> holds another project (<its name of work>). Save over
// it?" The name of work is item 0001 of its Data.vpd as the browser's preview reads it.
std::string AnotherProjectQuestion(const std::string& proj_dir);

// The looks at the project files on disc before a write into `proj_dir`, and the questions
// they raise (Yes and No, No the default so that a reflexive Enter keeps the other work).
// The first look is made without the folder's lock, so that a question left on the screen
// keeps no other copy of the program waiting: it asks AnotherProjectQuestion when the folder
// holds project files the window neither loaded nor saved into, else OverwriteQuestion about
// the files another program changed since the record. The second look is made under the lock,
// just before the write, and asks again only about what changed since the first.
class WriteLooks {
 public:
  // `record` and `files` must outlive the looks.
  WriteLooks(const ProjectRecord& record, std::string proj_dir,
             const std::vector<ProjectFile>& files);
  // The first look (no lock). False when the engineer answered No: nothing may be written.
  bool First();
  // The look again under the lock. False when the engineer answered No.
  bool Again();
  // What the last look saw of each file, in the order of `files`.
  const std::vector<FileStamp>& Seen() const { return seen_; }

 private:
  const ProjectRecord& record_;
  std::string proj_dir_;
  const std::vector<ProjectFile>& files_;
  std::vector<FileStamp> seen_;
  bool held_project_ = false;  // the folder held project files at the first look
};

// Save's writing of `files` into `proj_dir`. In order: the folder refused after a load that did
// not read it (ProjectRecord::RequireMayWrite); the first look and its question, without the
// lock; the folder made when it is not there (PrepareProjectFolder); the folder's lock
// (app::FolderLock), held from here through the last rename; the look again, asking only about
// what changed since the first; `prepare` (the drawing); the files staged and the journal
// written; one more look right before the first rename for programs that take no lock (a file
// changed since the look again undoes the staging and is asked about; No writes nothing, Yes
// stages again and looks again); the renames; and the record of the program's own save.
// Returns false when the engineer answered No: nothing was written. Raises vb::VbError as
// WriteProjectFiles does.
bool SaveProjectFiles(ProjectRecord& record, const std::string& proj_dir,
                      const std::vector<ProjectFile>& files,
                      const std::function<void()>& prepare = {}, const SaveStepHook& at_step = {});

// Raises vb::VbError 70 when the project folder, or the folder that is to hold it when it is not
// there yet, cannot be written: its file system is mounted read-only, the user may not write
// into it, or it has no write permission at all (which binds the superuser too, as it does for
// the drawing). The message leads with the folder and says that it is read-only.
void RequireWritableProjectFolder(std::string_view proj_dir);

}  // namespace pontivo::design_input
