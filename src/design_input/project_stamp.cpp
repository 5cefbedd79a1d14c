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

struct Record {
  std::string proj_dir;  // empty: nothing recorded
  std::map<std::string, FileStamp> files;
};

// The records: the loaded folder's first, then those of the folders saved into since.
std::vector<Record>& TheRecords() {
  static std::vector<Record> records;
  return records;
}

// The record of the folder `proj_dir` names, or nullptr.
Record* RecordOf(const std::string& proj_dir) {
  if (proj_dir.empty()) return nullptr;
  for (Record& record : TheRecords()) {
    if (SameProjectFolder(record.proj_dir, proj_dir)) return &record;
  }
  return nullptr;
}

Record StampsOnDisc(const std::string& proj_dir) {
  Record record;
  record.proj_dir = proj_dir;
  for (const char* name : kSavedFiles) record.files[name] = StampOfFile(fs::path(proj_dir) / name);
  return record;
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

void RecordProjectFiles(const std::string& proj_dir) {
  TheRecords().clear();
  TheRecords().push_back(StampsOnDisc(proj_dir));
}

void RecordOwnSave(const std::string& proj_dir, const std::vector<ProjectFile>& files) {
  Record* record = RecordOf(proj_dir);
  if (record == nullptr) {
    TheRecords().push_back(StampsOnDisc(proj_dir));
    record = &TheRecords().back();
  }
  for (const ProjectFile& file : files) {
    record->files[file.name] = StampOfBytes(textfile::Utf8ToCp1252(file.text));
  }
}

namespace {

// The recorded stamp of `file`, or nothing when it is no project file of a recorded folder.
FileStamp* RecordedStamp(const fs::path& file) {
  Record* record = RecordOf(file.parent_path().string());
  if (record == nullptr) return nullptr;
  const auto stamp = record->files.find(file.filename().string());
  return stamp == record->files.end() ? nullptr : &stamp->second;
}

}  // namespace

void RecordOwnWrite(const fs::path& file, std::string_view text) {
  if (FileStamp* stamp = RecordedStamp(file)) *stamp = StampOfBytes(textfile::Utf8ToCp1252(text));
}

void RecordRead(const fs::path& file) {
  if (FileStamp* stamp = RecordedStamp(file)) *stamp = StampOfFile(file);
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
std::vector<ChangedFile> ChangedFromRecord(const std::string& proj_dir,
                                           const std::vector<ProjectFile>& files,
                                           const std::vector<FileStamp>& on_disc) {
  const Record* record = RecordOf(proj_dir);
  if (record == nullptr) return {};
  return ChangedBetween(
      files,
      [record](const ProjectFile& file, std::size_t) -> const FileStamp* {
        const auto recorded = record->files.find(file.name);
        return recorded == record->files.end() ? nullptr : &recorded->second;
      },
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

std::vector<ChangedFile> ChangedSinceRecorded(const std::string& proj_dir,
                                              const std::vector<ProjectFile>& files) {
  if (RecordOf(proj_dir) == nullptr) return {};
  return ChangedFromRecord(proj_dir, files, StampsOf(fs::path(proj_dir), files));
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
  std::string names;
  for (std::size_t i = 0; i < changed.size(); ++i) {
    if (i > 0) names += i + 1 == changed.size() ? " and " : ", ";
    names += changed[i].name;
    if (changed[i].how == ChangedFile::How::kMade) names += " (new)";
    if (changed[i].how == ChangedFile::How::kRemoved) names += " (removed)";
  }
  return names + " in " + app::FolderAsShown(proj_dir) +
         " were changed by another program since the project was opened. Save over them?";
}

namespace {

// Asks about the files another program changed (none: nothing to ask); No is the default button.
bool AskToWriteOver(const std::string& proj_dir, const std::vector<ChangedFile>& changed) {
  constexpr int kNoButton = 2;
  return changed.empty() ||
         formkit::MsgBox(OverwriteQuestion(proj_dir, changed), formkit::MsgButtons::kYesNo,
                         formkit::MsgIcon::kExclamation, {}, kNoButton) == formkit::Answer::kYes;
}

}  // namespace

bool MayWriteOver(const std::string& proj_dir, const std::vector<ProjectFile>& files) {
  return AskToWriteOver(proj_dir, ChangedSinceRecorded(proj_dir, files));
}

bool SaveProjectFiles(const std::string& proj_dir, const std::vector<ProjectFile>& files,
                      const std::function<void()>& prepare, const SaveStepHook& at_step) {
  const fs::path folder(proj_dir);
  const auto on_wait = [&] {
    if (at_step) at_step(SaveStep::kLockBusy, folder);
  };
  std::optional<app::FolderLock> lock;
  std::error_code ec;
  if (fs::is_directory(folder, ec)) lock.emplace(folder, on_wait);
  // What the first look saw: the last look tells what changed after it, even in a file the
  // engineer has just agreed to write over.
  std::vector<FileStamp> seen = StampsOf(folder, files);
  if (!AskToWriteOver(proj_dir, ChangedFromRecord(proj_dir, files, seen))) return false;
  PrepareProjectFolder(proj_dir);
  if (!lock) lock.emplace(folder, on_wait);
  if (prepare) prepare();
  // The last look is taken once the journal is on disc, right before the first rename, and
  // asks nothing there: a question left on the screen must not leave a journal that the next
  // load would complete. A change is asked about once the save has been undone; Yes stages the
  // files again and looks once more, against what was asked about.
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
  RecordOwnSave(proj_dir, files);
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
