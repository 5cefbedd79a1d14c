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
// The stamps are kept for the project folder the design window loaded (there is one design
// window) and for every folder it has saved into since, each found again however its name is
// typed (SameProjectFolder).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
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

// Records the stamps of the files a Save writes (Data.vpd, .vd1 to .vd4) in the folder `proj_dir`
// (the text of ProjDir) as they are on disc now; the load takes them before it reads the files,
// so that a change made while it reads is told too. Replaces the records of every folder.
void RecordProjectFiles(const std::string& proj_dir);
// Records that the program itself has just written the files (their text as Save gives it to
// WriteProjectFiles) into `proj_dir`, so that they are never taken for another program's work.
// A folder without a record yet gets one (its other files as they are on disc now).
void RecordOwnSave(const std::string& proj_dir, const std::vector<ProjectFile>& files);
// The same for one file written on its own (the gradient dialog's Data.vd1); `text` as given to
// the text writer. A file outside the recorded folder is passed over.
void RecordOwnWrite(const std::filesystem::path& file, std::string_view text);
// Records that a window is about to read `file` and hold what it reads in place of what it held
// (the gradient dialog's load of Data.vd1): written back, it is no other program's work lost.
// Taken before the read, so that a change made while it reads is told by the next Save.
void RecordRead(const std::filesystem::path& file);

// A project file that another program wrote since the record, and that a Save would replace by
// other content.
struct ChangedFile {
  enum class How { kChanged, kMade, kRemoved };
  std::string name;  // "Data.vpd"
  How how = How::kChanged;
};

// The files of `files` (about to be written into `proj_dir`) whose content on disc is neither
// what the record holds nor what the save would write. Empty when the record is of another
// folder or of none: then nothing is known to compare with. An entry that is no regular file (a
// folder in the way) is left to the write, which refuses it and names it.
std::vector<ChangedFile> ChangedSinceRecorded(const std::string& proj_dir,
                                              const std::vector<ProjectFile>& files);

// The question before writing over them, naming the file (or the files and their folder):
// "<folder>/Data.vpd was changed by another program since it was opened. Save over it?"
std::string OverwriteQuestion(const std::string& proj_dir, const std::vector<ChangedFile>& changed);

// Whether `files` may be written into `proj_dir`: when another program changed any of them
// (ChangedSinceRecorded), the engineer is asked (OverwriteQuestion, Yes and No, No the default
// so that a reflexive Enter keeps the other program's work) and No means no.
bool MayWriteOver(const std::string& proj_dir, const std::vector<ProjectFile>& files);

// Save's writing of `files` into `proj_dir` as one step that no other copy of the program
// enters: the folder's lock (app::FolderLock) is held from the look at the files on disc
// through the last rename, so another copy's Save waits and then finds this one's files changed
// and asks. In order: the lock (when the folder is there), MayWriteOver, the folder made when
// it is not there (PrepareProjectFolder) and locked, `prepare` (the drawing), the files staged
// and the journal written, one more look right before the first rename for programs that take no
// lock (a file changed since the first look undoes the staging and is asked about again; No
// writes nothing, Yes stages again and looks again), the renames, and the record of the
// program's own save. Returns false when the engineer answered No: nothing was written.
// Raises vb::VbError as WriteProjectFiles does.
bool SaveProjectFiles(const std::string& proj_dir, const std::vector<ProjectFile>& files,
                      const std::function<void()>& prepare = {}, const SaveStepHook& at_step = {});

// Raises vb::VbError 70 when the project folder, or the folder that is to hold it when it is not
// there yet, cannot be written: its file system is mounted read-only, the user may not write
// into it, or it has no write permission at all (which binds the superuser too, as it does for
// the drawing). The message leads with the folder and says that it is read-only.
void RequireWritableProjectFolder(std::string_view proj_dir);

}  // namespace pontivo::design_input
