#include "design_input/project_stamp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <system_error>
#include <utility>

#include "app/folder_lock.h"
#include "design_input/frm_open.h"
#include "design_input/project_read.h"
#include "platform/formkit/prompts.h"
#include "platform/textfile/textfile.h"
#include "platform/vb/error.h"

namespace pontivo::design_input {

namespace fs = std::filesystem;

namespace {

// The files a Save writes, and so the ones whose stamps are kept.
constexpr const char* kSavedFiles[] = {kVpdFile, kVd1File, kVd2File, kVd3File, kVd4File};

// A 64-bit hash over 8-byte words, each step a bijection of the state: a change confined to one
// word always changes the result, any other with a chance of 2^-64. Not for adversaries; for
// telling two versions of a file apart without keeping either.
class Hasher {
 public:
  // Every call but the last must pass a multiple of 8 bytes.
  void Add(std::string_view bytes) {
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
      std::uint64_t word = 0;  // in the machine's byte order: stamps never leave the process
      std::memcpy(&word, bytes.data() + i, sizeof word);
      Mix(word);
    }
    std::uint64_t tail = 0;
    for (std::size_t b = bytes.size(); b > i; --b) {
      tail = (tail << 8) | static_cast<unsigned char>(bytes[b - 1]);
    }
    if (i < bytes.size()) Mix(tail);
    size_ += bytes.size();
  }
  std::uint64_t Result() {
    Mix(size_);
    return h_;
  }
  std::uint64_t Size() const { return size_; }

 private:
  void Mix(std::uint64_t word) {
    h_ ^= word;
    h_ *= 0x9E3779B97F4A7C15ULL;
    h_ ^= h_ >> 29;
  }
  std::uint64_t h_ = 0x84222325CBF29CE4ULL;
  std::uint64_t size_ = 0;
};

// The stamps of the files a Save writes in the folder `proj_dir`, as they are on disc now.
std::map<std::string, FileStamp> StampsOnDisc(const std::string& proj_dir) {
  std::map<std::string, FileStamp> files;
  for (const char* name : kSavedFiles) files[name] = StampOfFile(fs::path(proj_dir) / name);
  return files;
}

// Why the existing folder refuses a save's files, or nothing.
std::optional<std::string> WriteRefusal(const fs::path& folder) {
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
  constexpr const char* kMountedReadOnly = "its file system is mounted read-only";
  struct statvfs vfs {};
  if (::statvfs(folder.c_str(), &vfs) == 0 && (vfs.f_flag & ST_RDONLY) != 0) {
    return kMountedReadOnly;
  }
  if (::access(folder.c_str(), W_OK) != 0) {
    if (errno == EROFS) return kMountedReadOnly;
    if (errno == EACCES || errno == EPERM) return "you have no permission to write into it";
  }
  if ((st.st_mode & 0222) == 0) return "it has no write permission for anyone";
  return std::nullopt;
}

[[noreturn]] void RefuseReadOnly(const std::string& text) {
  throw vb::VbError(vb::kPermissionDenied,
                    text +
                        ", and nothing was written. The inputs stay in the window: make the "
                        "folder writable, or copy the project into a folder you may write to, "
                        "and save again.");
}

}  // namespace

FileStamp StampOfFile(const fs::path& file) {
  // Not waiting on a pipe or a device: only a regular file is read.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return {};
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
      return {FileStamp::Kind::kNotAFile, 0, 0};
    }
    return {FileStamp::Kind::kUnreadable, 0, 0};
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return {FileStamp::Kind::kNotAFile, 0, 0};
  }
  Hasher hasher;
  std::string buffer(std::size_t{1} << 16, '\0');
  std::size_t filled = 0;
  bool failed = false;
  for (;;) {
    const ssize_t n = ::read(fd, buffer.data() + filled, buffer.size() - filled);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      failed = true;
      break;
    }
    filled += static_cast<std::size_t>(n);
    if (n == 0 || filled == buffer.size()) {
      // Whole buffers only until the end, so that every call but the last is a multiple of 8.
      hasher.Add(std::string_view(buffer.data(), filled));
      filled = 0;
      if (n == 0) break;
    }
  }
  ::close(fd);
  if (failed) return {FileStamp::Kind::kUnreadable, 0, 0};
  const std::uint64_t size = hasher.Size();
  return {FileStamp::Kind::kFile, size, hasher.Result()};
}

FileStamp StampOfBytes(std::string_view bytes) {
  Hasher hasher;
  hasher.Add(bytes);
  return {FileStamp::Kind::kFile, bytes.size(), hasher.Result()};
}

// ---- The record of a design window's project ----------------------------------------------------

void ProjectRecord::BeginLoad(const std::string& proj_dir, std::string refusal) {
  opened_ = proj_dir;
  read_whole_ = false;
  refusal_ = refusal.empty() ? "The project in " + app::FolderAsShown(proj_dir) +
                                   " was not opened: Save is refused for this folder, since "
                                   "saving would overwrite the project's files with what the "
                                   "window holds. Open the project again (File > New/Open)."
                             : std::move(refusal);
  folders_.clear();
  gradient_folder_.clear();
}

void ProjectRecord::TakeStamps() {
  folders_.clear();
  folders_.push_back({opened_, StampsOnDisc(opened_)});
}

void ProjectRecord::Settle() {
  read_whole_ = true;
  refusal_.clear();
}

void ProjectRecord::Refuse(std::string refusal) {
  read_whole_ = false;
  refusal_ = std::move(refusal);
}

void ProjectRecord::RequireMayWrite(const std::string& proj_dir) const {
  if (!read_whole_ && !opened_.empty() && SameProjectFolder(proj_dir, opened_)) {
    throw vb::VbError(vb::kPermissionDenied, refusal_);
  }
}

bool ProjectRecord::Knows(const std::string& proj_dir) const {
  if (read_whole_ && !opened_.empty() && SameProjectFolder(proj_dir, opened_)) return true;
  // The opened folder's stamps are there before its load has read it: it counts only once read.
  for (const Folder& folder : folders_) {
    if (SameProjectFolder(folder.proj_dir, proj_dir) &&
        (read_whole_ || !SameProjectFolder(folder.proj_dir, opened_))) {
      return true;
    }
  }
  return false;
}

ProjectRecord::Folder* ProjectRecord::Find(const std::string& proj_dir) {
  if (proj_dir.empty()) return nullptr;
  for (Folder& folder : folders_) {
    if (SameProjectFolder(folder.proj_dir, proj_dir)) return &folder;
  }
  return nullptr;
}

const ProjectRecord::Folder* ProjectRecord::Find(const std::string& proj_dir) const {
  return const_cast<ProjectRecord*>(this)->Find(proj_dir);
}

void ProjectRecord::RecordOwnSave(const std::string& proj_dir,
                                  const std::vector<ProjectFile>& files) {
  Folder* folder = Find(proj_dir);
  if (folder == nullptr) {
    folders_.push_back({proj_dir, StampsOnDisc(proj_dir)});
    folder = &folders_.back();
  }
  for (const ProjectFile& file : files) {
    folder->files[file.name] = StampOfBytes(textfile::Utf8ToCp1252(file.text));
  }
}

const FileStamp* ProjectRecord::Recorded(const std::string& proj_dir,
                                         const std::string& name) const {
  const Folder* folder = Find(proj_dir);
  if (folder == nullptr) return nullptr;
  const auto stamp = folder->files.find(name);
  return stamp == folder->files.end() ? nullptr : &stamp->second;
}

FileStamp* ProjectRecord::StampOf(const fs::path& file) {
  Folder* folder = Find(file.parent_path().string());
  if (folder == nullptr) return nullptr;
  const auto stamp = folder->files.find(file.filename().string());
  return stamp == folder->files.end() ? nullptr : &stamp->second;
}

void ProjectRecord::RecordOwnWrite(const fs::path& file, std::string_view text) {
  RecordOwnSave(file.parent_path().string(), {{file.filename().string(), std::string(text)}});
}

void ProjectRecord::RecordRead(const fs::path& file) {
  if (FileStamp* stamp = StampOf(file)) *stamp = StampOfFile(file);
}

namespace {

// The files of `files` (with their stamps `now` on disc, in the same order) that another program
// changed since `before` gave their stamps (nullptr: not known), when a save would lose that
// program's work.
std::vector<ChangedFile> ChangedBetween(
    const std::vector<ProjectFile>& files,
    const std::function<const FileStamp*(const ProjectFile&, std::size_t)>& before,
    const std::vector<FileStamp>& now) {
  std::vector<ChangedFile> changed;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const FileStamp* was = before(files[i], i);
    // Unknown, unchanged, or a folder or the like in the way (the write refuses it and names
    // it).
    if (was == nullptr || now[i] == *was || now[i].kind == FileStamp::Kind::kNotAFile) continue;
    // Another program wrote what this save writes: nothing of its work would be lost.
    if (now[i] == StampOfBytes(textfile::Utf8ToCp1252(files[i].text))) continue;
    ChangedFile::How how = ChangedFile::How::kChanged;
    if (was->kind == FileStamp::Kind::kMissing) how = ChangedFile::How::kMade;
    if (now[i].kind == FileStamp::Kind::kMissing) how = ChangedFile::How::kRemoved;
    changed.push_back({files[i].name, how});
  }
  return changed;
}

// ChangedSinceRecorded with the files' stamps on disc (in the order of `files`) already taken.
std::vector<ChangedFile> ChangedFromRecord(const ProjectRecord& record, const std::string& proj_dir,
                                           const std::vector<ProjectFile>& files,
                                           const std::vector<FileStamp>& on_disc) {
  return ChangedBetween(
      files,
      [&](const ProjectFile& file, std::size_t) { return record.Recorded(proj_dir, file.name); },
      on_disc);
}

// The stamps of `files` in the folder as they are on disc now.
std::vector<FileStamp> StampsOf(const fs::path& folder, const std::vector<ProjectFile>& files) {
  std::vector<FileStamp> stamps;
  for (const ProjectFile& file : files) stamps.push_back(StampOfFile(folder / file.name));
  return stamps;
}

// StampsOf for the last look before the renames, which go in the order of `files`. A file is
// exposed from its look until its rename: the largest file on disc (a long report) is looked at
// first, so that the others wait only for the smaller ones, and the rest from the last file to
// the first, so that the file renamed first is looked at right before its rename.
std::vector<FileStamp> StampsBeforeRenames(const fs::path& folder,
                                           const std::vector<ProjectFile>& files) {
  std::vector<std::uintmax_t> sizes;
  for (const ProjectFile& file : files) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(folder / file.name, ec);
    sizes.push_back(ec ? 0 : size);
  }
  std::vector<std::size_t> order;
  for (std::size_t i = files.size(); i-- > 0;) order.push_back(i);
  if (!order.empty()) {
    const auto largest = std::max_element(order.begin(), order.end(),
                                          [&](auto a, auto b) { return sizes[a] < sizes[b]; });
    std::rotate(order.begin(), largest, largest + 1);
  }
  std::vector<FileStamp> stamps(files.size());
  for (std::size_t i : order) stamps[i] = StampOfFile(folder / files[i].name);
  return stamps;
}

}  // namespace

std::vector<ChangedFile> ChangedSinceRecorded(const ProjectRecord& record,
                                              const std::string& proj_dir,
                                              const std::vector<ProjectFile>& files) {
  return ChangedFromRecord(record, proj_dir, files, StampsOf(fs::path(proj_dir), files));
}

std::string OverwriteQuestion(const std::string& proj_dir,
                              const std::vector<ChangedFile>& changed) {
  if (changed.size() == 1) {
    const std::string file = (fs::path(proj_dir) / changed[0].name).string();
    switch (changed[0].how) {
      case ChangedFile::How::kChanged:
        break;
      case ChangedFile::How::kMade:
        return file + " was made by another program since the project was opened. Save over it?";
      case ChangedFile::How::kRemoved:
        return file + " was removed by another program since it was opened. Save it again?";
    }
    return file + " was changed by another program since it was opened. Save over it?";
  }
  std::vector<std::string> names;
  for (const ChangedFile& file : changed) {
    names.push_back(file.name);
    if (file.how == ChangedFile::How::kMade) names.back() += " (new)";
    if (file.how == ChangedFile::How::kRemoved) names.back() += " (removed)";
  }
  return JoinedNames(names) + " in " + app::FolderAsShown(proj_dir) +
         " were changed by another program since the project was opened. Save over them?";
}

std::string AnotherProjectQuestion(const std::string& proj_dir) {
  const ProjectPreview preview = ReadProjectPreview(fs::path(proj_dir));
  std::string name;
  if (!preview.has_data) {
    name = "without " + std::string(kVpdFile);
  } else if (preview.refused) {
    name = "its " + std::string(kVpdFile) + " cannot be read";
  } else if (!preview.name || preview.name->empty()) {
    name = "without a name of work";
  } else {
    name = *preview.name;
  }
  return app::FolderAsShown(proj_dir) + " holds another project (" + name + "). Save over it?";
}

namespace {

constexpr int kNoButton = 2;

// Yes to a question whose default button is No, so that a reflexive Enter keeps the other work.
bool AnsweredYes(const std::string& question) {
  return formkit::MsgBox(question, formkit::MsgButtons::kYesNo, formkit::MsgIcon::kExclamation, {},
                         kNoButton) == formkit::Answer::kYes;
}

// Asks about the files another program changed (none: nothing to ask).
bool AskToWriteOver(const std::string& proj_dir, const std::vector<ChangedFile>& changed) {
  return changed.empty() || AnsweredYes(OverwriteQuestion(proj_dir, changed));
}

}  // namespace

WriteLooks::WriteLooks(const ProjectRecord& record, std::string proj_dir,
                       const std::vector<ProjectFile>& files)
    : record_(record), proj_dir_(std::move(proj_dir)), files_(files) {}

bool WriteLooks::First() {
  const fs::path folder(proj_dir_);
  seen_ = StampsOf(folder, files_);
  held_project_ = HasProjectFiles(folder);
  if (held_project_ && !record_.Knows(proj_dir_)) {
    return AnsweredYes(AnotherProjectQuestion(proj_dir_));
  }
  return AskToWriteOver(proj_dir_, ChangedFromRecord(record_, proj_dir_, files_, seen_));
}

bool WriteLooks::Again() {
  const fs::path folder(proj_dir_);
  std::vector<FileStamp> now = StampsOf(folder, files_);
  const auto as_seen = [this](const ProjectFile&, std::size_t i) { return &seen_[i]; };
  const std::vector<ChangedFile> changed = ChangedBetween(files_, as_seen, now);
  bool yes = true;
  if (!changed.empty()) {
    // Another project saved into the folder since the first look found it empty.
    yes = !held_project_ && !record_.Knows(proj_dir_) && HasProjectFiles(folder)
              ? AnsweredYes(AnotherProjectQuestion(proj_dir_))
              : AskToWriteOver(proj_dir_, changed);
  }
  seen_ = std::move(now);
  held_project_ = held_project_ || HasProjectFiles(folder);
  return yes;
}

bool SaveProjectFiles(ProjectRecord& record, const std::string& proj_dir,
                      const std::vector<ProjectFile>& files, const std::function<void()>& prepare,
                      const SaveStepHook& at_step) {
  record.RequireMayWrite(proj_dir);
  const fs::path folder(proj_dir);
  const auto on_wait = [&] {
    if (at_step) at_step(SaveStep::kLockBusy, folder);
  };
  // The first look and its question without the lock: a question left on the screen keeps no
  // other copy waiting.
  WriteLooks looks(record, proj_dir, files);
  if (!looks.First()) return false;
  PrepareProjectFolder(proj_dir);
  // From the look again through the last rename no other copy writes into the folder.
  const app::FolderLock lock(folder, on_wait);
  if (!looks.Again()) return false;
  if (prepare) prepare();
  // The last look is taken once the journal is on disc, right before the first rename, and
  // asks nothing there: a question left on the screen must not leave a journal that the next
  // load would complete. A change is asked about once the save has been undone; Yes stages the
  // files again and looks once more, against what was asked about.
  std::vector<FileStamp> seen = looks.Seen();
  const auto as_seen = [&seen](const ProjectFile&, std::size_t i) { return &seen[i]; };
  for (;;) {
    std::vector<FileStamp> now;
    const bool written = WriteProjectFiles(folder, files, at_step, [&] {
      now = StampsBeforeRenames(folder, files);
      return ChangedBetween(files, as_seen, now).empty();
    });
    if (written) break;
    if (!AskToWriteOver(proj_dir, ChangedBetween(files, as_seen, now))) return false;
    seen = std::move(now);
  }
  record.RecordOwnSave(proj_dir, files);
  return true;
}

void RequireWritableProjectFolder(std::string_view proj_dir) {
  const fs::path folder(proj_dir);
  std::error_code ec;
  if (fs::exists(folder, ec)) {
    if (auto why = WriteRefusal(folder)) {
      RefuseReadOnly("The project folder " + app::FolderAsShown(folder) + " is read-only (" + *why +
                     "): the project cannot be saved there");
    }
    return;
  }
  // Save makes the folder: the folder that is to hold it must take it.
  const fs::path parent = fs::path(app::FolderAsShown(folder)).parent_path();
  if (auto why = WriteRefusal(parent)) {
    RefuseReadOnly("The folder " + app::FolderAsShown(parent) + " is read-only (" + *why +
                   "): the project folder " + app::FolderAsShown(folder) + " cannot be made there");
  }
}

}  // namespace pontivo::design_input
