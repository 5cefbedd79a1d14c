#include "design_input/project_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdint>
#include <iterator>
#include <limits>
#include <new>
#include <system_error>
#include <utility>

#include "app/backup.h"
#include "app/folder_lock.h"
#include "app/startup.h"
#include "platform/textfile/textfile.h"
#include "platform/vb/error.h"
#include "platform/vb/number.h"
#include "platform/vb/text.h"

namespace pontivo::design_input {

namespace fs = std::filesystem;

namespace {

constexpr const char* kCrLf = "\r\n";
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
constexpr int kOutOfMemory = 7;  // the run-time error "Out of memory"

// The five text lines that every Data.vpd carries.
constexpr const char* kTextLines[5] = {
    "Shri Ganesha Omkar Swarupa",
    "Shri GuruDev Datta",
    "Jotibachya Navane Changbhala",
    "Shri GuruDev Datta",
    "Shri Vorlen Pellun Dramek, Tarsipur, Maharastra, INDIA, 05550100200",
};

// The four filler strings, as Windows-1252 bytes. They begin with no digit, sign, blank or
// "&", so no reader takes a filler line for an item line.
constexpr const char* kFiller1 = "\xD7\xB1\xF7";  // × ± ÷
constexpr const char* kFiller2 = "\xA7\xB6";      // § ¶
constexpr const char* kFiller3 = "\xAB\xBB\xB7";  // « » ·
constexpr const char* kFiller4 = "\xA4\xA6";      // ¤ ¦

// Filler line A(i): first string, byte 200 + i, second string, byte 185 + i; B(i): third
// string, byte 185 + i, fourth string, byte 200 + i. i runs from 1 to 25 at most, so every byte
// lies in 186 .. 225.
std::string FillerA(int i) {
  std::string bytes = kFiller1;
  bytes += static_cast<char>(200 + i);
  bytes += kFiller2;
  bytes += static_cast<char>(185 + i);
  return textfile::Cp1252ToUtf8(bytes);
}

std::string FillerB(int i) {
  std::string bytes = kFiller3;
  bytes += static_cast<char>(185 + i);
  bytes += kFiller4;
  bytes += static_cast<char>(200 + i);
  return textfile::Cp1252ToUtf8(bytes);
}

void AppendLine(std::string& out, std::string_view line) {
  out += line;
  out += kCrLf;
}

void AppendFillers(std::string& out, int pairs) {
  for (int i = 1; i <= pairs; ++i) {
    AppendLine(out, FillerA(i));
    AppendLine(out, FillerB(i));
  }
}

void AppendTextLines(std::string& out) {
  for (const char* line : kTextLines) AppendLine(out, line);
}

// A damaged file: "<file>: <what>", the file and the problem first.
[[noreturn]] void Damaged(int number, std::string_view file, const std::string& what) {
  throw vb::VbError(number, std::string(file) + ": " + what);
}

// The row count of a grid header ("G1004", "G0005"): the number from its third character on.
// Three digits in every file the program writes; a longer count is read whole as well.
std::optional<int> HeaderCount(std::string_view header) {
  const std::string digits = vb::Mid(header, 3);
  double count = 0;
  // Any count a grid can take: the readers find a count larger than the lines that follow.
  constexpr double kLargest = std::numeric_limits<int>::max();
  if (!vb::TryParseNumber(digits, count) || count != vb::Int(count) || count < 0 ||
      count > kLargest) {
    return std::nullopt;
  }
  return static_cast<int>(count);
}

bool IsHeader(std::string_view line) { return !line.empty() && line.front() == 'G'; }

// An empty line, or one of blanks and tabs only (an editor's blank line): it holds nothing.
bool IsBlankLine(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

bool OnlyEmptyLinesFrom(const std::vector<std::string>& lines, std::size_t first) {
  for (std::size_t i = first; i < lines.size(); ++i) {
    if (!IsBlankLine(lines[i])) return false;
  }
  return true;
}

std::string GridName(int g) { return "grid " + std::to_string(g); }

// Every cell of a grid cell line that is read is empty or a number the grid can hold: a cell that reads only
// in part ("00012.5#00") or not at all (1e400 is beyond every number) would come back as
// something else than the file holds. `index` counts the file's lines from 0.
void RequireStoredNumbers(const std::vector<std::string>& cells, std::string_view file,
                          std::size_t index) {
  // Cell 0, the serial number, is not read: each row is numbered by its place.
  for (std::size_t c = 1; c < cells.size(); ++c) {
    if (!cells[c].empty() && !vb::IsNumeric(cells[c])) {
      Damaged(vb::kTypeMismatch, file,
              "line " + std::to_string(index + 1) + ", cell " + std::to_string(c + 1) + " \"" +
                  cells[c] + "\" is not a number");
    }
  }
}

// The system error of a failed folder operation as a run-time error naming the path.
[[noreturn]] void ThrowFolderError(const std::error_code& ec, const fs::path& path) {
  int number = vb::kDeviceIoError;
  if (ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory) {
    number = vb::kPathNotFound;
  } else if (ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted ||
             ec == std::errc::read_only_file_system) {
    number = vb::kPermissionDenied;
  } else if (ec == std::errc::file_exists || ec == std::errc::is_a_directory) {
    number = vb::kPathFileAccessError;
  } else if (ec == std::errc::no_space_on_device) {
    number = vb::kDiskFull;
  } else if (ec == std::errc::filename_too_long) {
    throw vb::VbError(
        vb::kBadFileNameOrNumber,
        vb::ErrorDescription(vb::kBadFileNameOrNumber) +
            ": the name of the project folder is too long for the file system: " + path.string());
  }
  throw vb::VbError(number, vb::ErrorDescription(number) + ": " + path.string());
}

// ---- Staged writing and the save journal ------------------------------------------------------

// The project files a journal may name, and so the only targets a save is ever completed into:
// a journal in a folder from elsewhere cannot move files anywhere else.
constexpr const char* kJournalTargets[] = {kVpdFile, kVd1File, kVd2File, kVd3File, kVd4File};

constexpr std::string_view kJournalHeader = "Pontivo save journal 1";
constexpr std::string_view kJournalEnd = "end";

[[noreturn]] void ThrowErrno(int err, const fs::path& path) {
  const int number = textfile::FileErrorNumber(err, /*reading=*/false);
  throw vb::VbError(number, vb::ErrorDescription(number) + ": " + path.string());
}

// FNV-1a, 64 bits: enough to tell a whole file from a cut-off or foreign one.
std::uint64_t Checksum(std::string_view bytes) {
  std::uint64_t h = 14695981039346656037ULL;
  for (char c : bytes) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ULL;
  }
  return h;
}

struct JournalEntry {
  std::string temp;    // file name of the temporary file
  std::string target;  // file name of the project file
  std::uint64_t size = 0;
  std::uint64_t checksum = 0;
};

std::string JournalText(const std::vector<JournalEntry>& entries) {
  std::string out(kJournalHeader);
  out += '\n';
  for (const JournalEntry& e : entries) {
    out += e.temp + '\t' + e.target + '\t' + std::to_string(e.size) + '\t' +
           std::to_string(e.checksum) + '\n';
  }
  out += kJournalEnd;
  out += '\n';
  return out;
}

bool IsJournalTarget(std::string_view name) {
  for (const char* t : kJournalTargets) {
    if (name == t) return true;
  }
  return false;
}

bool ParseUnsigned(std::string_view text, std::uint64_t& value) {
  if (text.empty() || text.size() > 20) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

// The entries of a journal, or nothing when the text is not a whole journal of this program.
std::optional<std::vector<JournalEntry>> ParseJournal(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    if (nl == std::string_view::npos) return std::nullopt;  // cut off
    lines.push_back(text.substr(0, nl));
    text.remove_prefix(nl + 1);
  }
  if (lines.size() < 2 || lines.front() != kJournalHeader || lines.back() != kJournalEnd) {
    return std::nullopt;
  }
  std::vector<JournalEntry> entries;
  for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
    std::string_view fields[4];
    std::string_view rest = lines[i];
    for (int f = 0; f < 4; ++f) {
      const std::size_t tab = rest.find('\t');
      if ((tab == std::string_view::npos) != (f == 3)) return std::nullopt;
      fields[f] = rest.substr(0, tab);
      rest = tab == std::string_view::npos ? std::string_view() : rest.substr(tab + 1);
    }
    JournalEntry e;
    e.temp = fields[0];
    e.target = fields[1];
    if (!IsJournalTarget(e.target) || !textfile::IsWriterTemporaryOf(e.temp, e.target) ||
        !ParseUnsigned(fields[2], e.size) || !ParseUnsigned(fields[3], e.checksum)) {
      return std::nullopt;
    }
    for (const JournalEntry& other : entries) {
      if (other.target == e.target) return std::nullopt;
    }
    entries.push_back(std::move(e));
  }
  return entries;
}

// The bytes of a file. Raises vb::VbError.
std::string ReadBytes(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) ThrowErrno(errno, path);
  std::string bytes;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int err = errno;
      ::close(fd);
      ThrowErrno(err, path);
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return bytes;
}

// True when `path` is a plain file holding exactly the content a journal entry describes.
bool HoldsContent(const fs::path& path, const JournalEntry& e) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<std::uint64_t>(st.st_size) != e.size) {
    return false;
  }
  try {
    const std::string bytes = ReadBytes(path);
    return bytes.size() == e.size && Checksum(bytes) == e.checksum;
  } catch (const vb::VbError&) {
    return false;
  }
}

void RenameOrThrow(const fs::path& from, const fs::path& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) ThrowErrno(errno, to);
}

// Makes the folder's entries (created, renamed, removed files) durable. A folder that cannot be
// opened for this is left to the file system.
void SyncFolder(const fs::path& folder) {
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

// The temporary files of the files written into a project folder under its lock (the project
// files, the journal, the drawing) that a stopped writer left.
void RemoveStaleTemporaryFiles(const fs::path& folder) {
  app::RemoveStoppedWritersFiles(folder, [](std::string_view name) {
    return IsJournalTarget(name) || name == kSaveJournalFile || name == kProjectDrawingFile;
  });
}

// Temporary files written and synced beside their targets; removed again unless released.
class StagedSet {
 public:
  StagedSet() = default;
  StagedSet(const StagedSet&) = delete;
  StagedSet& operator=(const StagedSet&) = delete;
  ~StagedSet() {
    for (const fs::path& p : temps_) ::unlink(p.c_str());
  }

  // Writes `bytes` to a new temporary file beside `target`, syncs and closes it; returns it.
  fs::path Write(const fs::path& target, std::string_view bytes) {
    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) {
      throw vb::VbError(vb::kPathFileAccessError,
                        vb::ErrorDescription(vb::kPathFileAccessError) + ": " + target.string());
    }
    std::string pattern =
        (target.parent_path() / textfile::WriterTemporaryPattern(target.filename().string()))
            .string();
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) ThrowErrno(errno, target);
    temps_.emplace_back(pattern);
    // mkstemp makes the file private: give it the target's permissions, or a new file's.
    mode_t mode = 0;
    if (exists) {
      mode = st.st_mode & 07777;
    } else {
      const mode_t mask = ::umask(0);
      ::umask(mask);
      mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        const int err = errno;
        ::close(fd);
        ThrowErrno(err, target);
      }
      done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) {
      const int err = errno;
      ::close(fd);
      ThrowErrno(err, target);
    }
    if (::close(fd) != 0) ThrowErrno(errno, target);
    return temps_.back();
  }

  // From here on the files belong to the journal.
  void Release() { temps_.clear(); }

 private:
  std::vector<fs::path> temps_;
};

fs::path& TemplateOverride() {
  static fs::path file;
  return file;
}

}  // namespace

// ---- Data.vpd ---------------------------------------------------------------------------------

std::string VpdItemLine(int number, std::string_view value) {
  return vb::Format(static_cast<std::int32_t>(number), "0000") + ". " + std::string(value);
}

std::string VpdFileText(const std::vector<VpdItem>& items) {
  std::string out;
  AppendFillers(out, 25);
  AppendTextLines(out);
  for (const VpdItem& item : items) AppendLine(out, VpdItemLine(item.number, item.value));
  return out;
}

std::string NewProjectVpdText(std::string_view name, std::string_view division,
                              std::string_view sub_division) {
  std::string out;
  AppendTextLines(out);
  AppendFillers(out, 20);
  AppendLine(out, VpdItemLine(1, name));
  AppendLine(out, VpdItemLine(101, division));
  AppendLine(out, VpdItemLine(102, sub_division));
  return out;
}

void WriteNewProjectVpd(const fs::path& folder, std::string_view name, std::string_view division,
                        std::string_view sub_division) {
  const std::string file = (folder / kVpdFile).string();
  RequireStorableText(name, "the name of work", file);
  RequireStorableText(division, "the division", file);
  RequireStorableText(sub_division, "the sub-division", file);
  WriteProjectFiles(folder, {{kVpdFile, NewProjectVpdText(name, division, sub_division)}});
}

namespace {

// "0009.": an item line with an empty value whose blank an editor stripped.
bool IsBareItemNumber(std::string_view line) {
  if (line.size() != 5 || line[4] != '.') return false;
  for (char c : line.substr(0, 4)) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The item number of a Data.vpd line, or 0 for a line that holds no item. Four characters read
// at most 9999 as an item number; more ("1e40") is no item.
int VpdItemNumber(const std::string& line) {
  if (vb::Len(line) < 6 && !IsBareItemNumber(line)) return 0;
  const double number = vb::RoundHalfEven(vb::Val(vb::Left(line, 4)));
  return number > 0 && number <= 9999 ? static_cast<int>(number) : 0;
}

}  // namespace

std::vector<VpdItem> ReadVpdItems(const std::vector<std::string>& lines) {
  std::vector<VpdItem> items;
  for (const std::string& line : lines) {
    const int number = VpdItemNumber(line);
    if (number == 0) continue;
    items.push_back({number, vb::Mid(line, 7)});
  }
  return items;
}

namespace {

// "0014. " (four digits, ".", one blank) as every writer puts an item, or "0014." alone.
bool WrittenAsItem(std::string_view line) {
  if (IsBareItemNumber(line)) return true;
  if (line.size() < 6 || line[4] != '.' || line[5] != ' ') return false;
  for (char c : line.substr(0, 4)) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::string ItemText(int number) {
  return "item " + vb::Format(static_cast<std::int32_t>(number), "0000");
}

// The first item of `run` that is missing while a later item of the run is there.
std::optional<std::string> GapInRun(const std::vector<int>& run, const std::vector<bool>& present) {
  auto has = [&](int number) {
    return number > 0 && static_cast<std::size_t>(number) < present.size() &&
           present[static_cast<std::size_t>(number)];
  };
  std::size_t last = run.size();
  for (std::size_t i = run.size(); i-- > 0;) {
    if (has(run[i])) {
      last = i;
      break;
    }
  }
  if (last == run.size()) return std::nullopt;
  for (std::size_t i = 0; i < last; ++i) {
    if (!has(run[i])) {
      return ItemText(run[i]) + " is missing while " + ItemText(run[last]) +
             " after it is there (an item line lost, damaged or joined with the line before)";
    }
  }
  return std::nullopt;
}

// Whether an item of one of the writers' runs has that number: a line before the first item
// that begins with another number ("2024-03-12 checked by RK") is a note, passed over.
bool NumberOfAnItem(int number, const std::vector<int>& saved_items) {
  return number != 0 &&
         (std::find(saved_items.begin(), saved_items.end(), number) != saved_items.end() ||
          std::find(std::begin(kNewProjectItems), std::end(kNewProjectItems), number) !=
              std::end(kNewProjectItems));
}

}  // namespace

std::optional<std::string> VpdDamage(const std::vector<std::string>& lines,
                                     const std::vector<int>& saved_items) {
  bool in_items = false;
  std::vector<bool> present(10000, false);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const int number = VpdItemNumber(line);
    // Before the first item every line that holds no item is passed over, whatever it holds:
    // the text and filler lines in any encoding, a note typed above them (one that begins with
    // a number no item has too), a byte-order mark. A first item line damaged into such a line
    // leaves its item missing from the run.
    if (!in_items && !NumberOfAnItem(number, saved_items)) continue;
    const std::string where = "line " + std::to_string(i + 1);
    if (line.find('\0') != std::string::npos) return where + " holds NUL characters";
    if (number != 0) {
      if (!WrittenAsItem(line)) return where + " is not an item line";
      in_items = true;
      present[static_cast<std::size_t>(number)] = true;
    } else if (!IsBlankLine(line)) {
      return where + " is not an item line";
    }
  }
  if (auto gap = GapInRun(saved_items, present)) return gap;
  return GapInRun({std::begin(kNewProjectItems), std::end(kNewProjectItems)}, present);
}

std::size_t VpdItemsStart(std::string_view text, const std::vector<int>& saved_items) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    if (NumberOfAnItem(VpdItemNumber(std::string(text.substr(start, end - start))), saved_items)) {
      return start;
    }
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') {
      ++end;
    }
    start = end + 1;
  }
  return text.size();
}

std::string_view WithoutEndOfFileMark(std::string_view text) {
  const std::size_t end = text.find_last_not_of('\x1A');
  if (end == std::string_view::npos || end + 1 == text.size()) return text;
  if (text[end] != '\r' && text[end] != '\n') return text;  // not after a line end
  return text.substr(0, end + 1);
}

std::optional<std::string> ProjectTextDamage(std::string_view text, std::size_t nul_from) {
  if (text.empty()) return "the file is empty";
  if (const std::size_t nul = text.find('\0', nul_from); nul != std::string_view::npos) {
    const auto line = textfile::SplitLines(text.substr(0, nul + 1)).size();
    return "line " + std::to_string(line) + " holds NUL characters";
  }
  text = WithoutEndOfFileMark(text);
  if (text.back() != '\r' && text.back() != '\n') {
    return "its last line ends without a line end (the file was cut short)";
  }
  return std::nullopt;
}

std::optional<std::string> ProjectEntryProblem(const fs::path& path) {
  struct stat link {};
  if (::lstat(path.c_str(), &link) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    return "its entry cannot be looked at (" +
           vb::ErrorDescription(textfile::FileErrorNumber(errno, true)) + ")";
  }
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    if (errno == ELOOP) return "it is a link that leads round in a loop, not a file";
    if (errno == ENOENT || errno == ENOTDIR) return "it is a link to a file that is not there";
    return "it cannot be looked at (" +
           vb::ErrorDescription(textfile::FileErrorNumber(errno, true)) + ")";
  }
  if (S_ISREG(st.st_mode)) return std::nullopt;
  if (S_ISDIR(st.st_mode)) return "it is a folder, not a file";
  if (S_ISFIFO(st.st_mode)) return "it is a pipe (FIFO), not a file";
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "it is a device, not a file";
  if (S_ISSOCK(st.st_mode)) return "it is a socket, not a file";
  return "it is not a regular file";
}

namespace {

[[noreturn]] void Unstorable(std::string_view text, std::string_view what, std::string_view file,
                             const char* why) {
  // A NUL character would cut the message short: shown as "?".
  std::string shown(text);
  std::replace(shown.begin(), shown.end(), '\0', '?');
  throw vb::VbError(vb::kInvalidProcedureCall, std::string(file) + " cannot hold " +
                                                   std::string(what) + " \"" + shown +
                                                   "\": " + why);
}

}  // namespace

void RequireNoNulCharacter(std::string_view text, std::string_view what, std::string_view file) {
  if (text.find('\0') != std::string_view::npos) {
    Unstorable(text, what, file, "it holds a NUL character");
  }
}

void RequireStorableText(std::string_view text, std::string_view what, std::string_view file) {
  if (text.find_first_of("\r\n") != std::string_view::npos) {
    Unstorable(text, what, file, "it holds a line break");
  }
  RequireNoNulCharacter(text, what, file);
  if (textfile::Cp1252ToUtf8(textfile::Utf8ToCp1252(text)) != text) {
    Unstorable(text, what, file, "it holds a character outside the Windows-1252 set");
  }
}

namespace {

// The bytes of a project file, and a vb::VbError "<file>: <what is wrong>" when it cannot be read.
std::string ReadProjectBytes(const fs::path& path) {
  if (auto problem = ProjectEntryProblem(path)) {
    Damaged(vb::kPathFileAccessError, path.string(), *problem);
  }
  try {
    return textfile::ReadAllBytes(path);
  } catch (const vb::VbError& e) {
    Damaged(e.number(), path.string(),
            "the file cannot be read (" + vb::ErrorDescription(e.number()) + ")");
  }
}

// The bytes as text (Windows-1252 to UTF-8), without an end-of-file mark.
std::string ProjectText(const fs::path& path, std::string bytes) {
  std::string text;
  try {
    text = textfile::Cp1252ToUtf8(bytes);
  } catch (const std::bad_alloc&) {
    Damaged(kOutOfMemory, path.string(),
            "the file cannot be read (" + vb::ErrorDescription(kOutOfMemory) + ")");
  }
  bytes = {};
  text.resize(WithoutEndOfFileMark(text).size());
  return text;
}

// The text of a project file: without the byte-order mark an editor that saved it as UTF-8 put
// at its start; read as UTF-8 when it is valid UTF-8 throughout and `utf8_without_mark` or the
// mark was there, as Windows-1252 otherwise.
std::string ProjectFileText(const fs::path& path, bool utf8_without_mark) {
  std::string bytes = ReadProjectBytes(path);
  bool utf8 = utf8_without_mark;
  if (std::string_view(bytes).starts_with(kUtf8ByteOrderMark)) {
    bytes.erase(0, kUtf8ByteOrderMark.size());
    utf8 = true;
  }
  if (!utf8 || !textfile::IsValidUtf8(bytes)) return ProjectText(path, std::move(bytes));
  bytes.resize(WithoutEndOfFileMark(bytes).size());
  return bytes;
}

}  // namespace

std::string ReadProjectFile(const fs::path& path) {
  return ProjectFileText(path, /*utf8_without_mark=*/false);
}

std::string ReadVpdFile(const fs::path& path) {
  return ProjectFileText(path, /*utf8_without_mark=*/true);
}

std::string ReadProjectFileText(const fs::path& path) {
  std::string text = ReadProjectFile(path);
  if (const auto damage = ProjectTextDamage(text)) {
    Damaged(vb::kTypeMismatch, path.string(), *damage + " (a damaged file)");
  }
  return text;
}

// ---- Grid cell lines --------------------------------------------------------------------------

std::string GridCellText(std::string_view cell) {
  if (cell.empty()) return {};
  double value = vb::Val(cell);
  if (value == 0) value = 0;  // no "-" for a negative zero
  return vb::Format(value, value < 0 ? "0000.0000" : "00000.0000");
}

std::string GridCellLine(const std::vector<std::string>& cells) {
  std::vector<std::string> written;
  written.reserve(cells.size());
  for (const std::string& cell : cells) written.push_back(GridCellText(cell));
  return CellTextsLine(written);
}

std::string CellTextsLine(const std::vector<std::string>& texts) {
  std::string line;
  for (const std::string& text : texts) {
    line += text;
    line += ',';
  }
  return line;
}

std::optional<std::vector<std::string>> SplitGridCellLine(std::string_view line) {
  // Blanks after the last comma (an editor's, or a copy's padding) hold no cell.
  line = line.substr(0, line.find_last_not_of(" \t") + 1);
  if (line.empty() || line.back() != ',') return std::nullopt;
  std::vector<std::string> cells;
  std::size_t start = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == ',') {
      cells.emplace_back(line.substr(start, i - start));
      start = i + 1;
    }
  }
  return cells;
}

std::string StoredCellText(std::string_view stored) {
  if (stored.empty()) return {};
  return vb::CStr(vb::Val(stored));
}

// ---- Data.vd2 ---------------------------------------------------------------------------------

std::string SectionFileText(const SectionGrids& grids) {
  std::string out;
  for (int g = 0; g < kSectionGridCount; ++g) {
    const SectionGrid& rows = grids[static_cast<std::size_t>(g)];
    AppendLine(out, "G" + std::to_string(g) +
                        vb::Format(static_cast<std::int32_t>(rows.size() + 1), "000"));
    for (const SectionRow& row : rows) {
      AppendLine(out, GridCellLine({row.begin(), row.end()}));
    }
  }
  return out;
}

SectionGrids ReadSectionFile(const std::vector<std::string>& lines, std::string_view file) {
  SectionGrids grids;
  std::size_t next = 0;
  for (int g = 0; g < kSectionGridCount; ++g) {
    if (next >= lines.size()) {
      Damaged(vb::kInputPastEndOfFile, file, "the file ends before " + GridName(g));
    }
    const std::string& header = lines[next];
    const std::optional<int> count = HeaderCount(header);
    if (header.size() < 2 || header[0] != 'G' || header[1] != static_cast<char>('0' + g) ||
        !count || *count < 1) {
      Damaged(vb::kTypeMismatch, file,
              "line " + std::to_string(next + 1) + " \"" + header + "\" is not the header of " +
                  GridName(g));
    }
    ++next;
    SectionGrid& rows = grids[static_cast<std::size_t>(g)];
    for (int r = 1; r < *count; ++r, ++next) {
      if (next >= lines.size() || IsHeader(lines[next])) {
        Damaged(next >= lines.size() ? vb::kInputPastEndOfFile : vb::kSubscriptOutOfRange, file,
                GridName(g) + " holds " + std::to_string(r - 1) + " of the " +
                    std::to_string(*count - 1) + " rows its header " + header + " announces");
      }
      const auto cells = SplitGridCellLine(lines[next]);
      if (!cells || cells->size() != 3) {
        Damaged(vb::kTypeMismatch, file,
                "line " + std::to_string(next + 1) + " \"" + lines[next] +
                    "\" does not hold the three cells of a row of " + GridName(g));
      }
      RequireStoredNumbers(*cells, file, next);
      rows.push_back({std::to_string(r), StoredCellText((*cells)[1]), StoredCellText((*cells)[2])});
    }
    // Before the last grid the next header must follow; after it only empty lines may.
    const bool more = g + 1 < kSectionGridCount ? next < lines.size() && !IsHeader(lines[next])
                                                : !OnlyEmptyLinesFrom(lines, next);
    if (more) {
      Damaged(vb::kSubscriptOutOfRange, file,
              GridName(g) + " holds more rows than the " + std::to_string(*count - 1) +
                  " its header " + header + " announces");
    }
  }
  return grids;
}

// ---- Data.vd1 ---------------------------------------------------------------------------------

std::string GradientFileText(const std::vector<GradientRow>& rows) {
  std::string out;
  AppendLine(out, "G0" + vb::Format(static_cast<std::int32_t>(rows.size() + 2), "000"));
  for (const GradientRow& row : rows) AppendLine(out, GridCellLine({row.begin(), row.end()}));
  return out;
}

GradientSection ReadGradientFile(const std::vector<std::string>& lines, std::string_view file) {
  if (lines.empty()) Damaged(vb::kInputPastEndOfFile, file, "the file is empty");
  const std::optional<int> count = HeaderCount(lines[0]);
  if (!count || *count < 3) {
    Damaged(vb::kInvalidPropertyValue, file,
            "line 1 \"" + lines[0] + "\" does not give a row count of 3 or more");
  }
  std::size_t end = lines.size();
  while (end > 1 && lines[end - 1].empty()) --end;
  const std::size_t data_lines = end - 1;
  const auto announced = static_cast<std::size_t>(*count - 2);
  // A count of 3 is the dialog's entry row, which it keeps; such a file may hold that row.
  if (data_lines > announced || (*count > 3 && data_lines < announced)) {
    Damaged(data_lines > announced ? vb::kSubscriptOutOfRange : vb::kInputPastEndOfFile, file,
            "the file holds " + std::to_string(data_lines) + " rows where its first line " +
                lines[0] + " announces " + std::to_string(announced));
  }
  GradientSection section;
  section.rows = *count;
  for (std::size_t i = 1; i < end; ++i) {
    const auto cells = SplitGridCellLine(lines[i]);
    if (!cells || cells->size() != 7) {
      Damaged(vb::kTypeMismatch, file,
              "line " + std::to_string(i + 1) + " \"" + lines[i] +
                  "\" does not hold the seven cells of a row");
    }
    RequireStoredNumbers(*cells, file, i);
    if (*count == 3) continue;
    GradientRow row;
    row[0] = std::to_string(i);
    for (std::size_t c = 1; c < row.size(); ++c) row[c] = StoredCellText((*cells)[c]);
    section.data.push_back(std::move(row));
  }
  return section;
}

// ---- Data.vd3 ---------------------------------------------------------------------------------

std::string ReportFileText(std::string_view report) { return std::string(report) + kCrLf; }

std::string ReportFromFile(std::string text) {
  if (text.find(kCrLf) == std::string::npos) {
    // Every line end converted: each CR or LF alone is a CR LF of the report.
    std::string converted;
    converted.reserve(text.size() + static_cast<std::size_t>(std::count_if(
                                        text.begin(), text.end(),
                                        [](char c) { return c == '\r' || c == '\n'; })));
    for (char c : text) {
      if (c == '\r' || c == '\n') {
        converted += kCrLf;
      } else {
        converted += c;
      }
    }
    text = std::move(converted);
  }
  if (text.size() >= 2 && text.ends_with(kCrLf)) text.resize(text.size() - 2);
  return text;
}

// ---- The last-project file ----------------------------------------------------------------------

std::string ReadLastProjectFolder(const fs::path& file) {
  const std::string bytes = textfile::ReadAllBytes(file);
  const std::vector<std::string> lines = textfile::SplitLines(bytes);
  if (lines.empty()) {
    throw vb::VbError(vb::kInputPastEndOfFile,
                      vb::ErrorDescription(vb::kInputPastEndOfFile) + ": " + file.string());
  }
  const std::string& folder = lines.front();
  // Every folder is written with a separator at its end, on a line of its own. A first line
  // without it, or a second line that reads as the rest of a folder name (a relative part ending
  // with a separator), is a name that holds a line break, cut there: the name as a whole is
  // refused, never the folder its first part names.
  if (lines.size() > 1) {
    const std::string& next = lines[1];
    const bool cut = folder.empty() || folder.back() != '/' ||
                     (!next.empty() && next.back() == '/' && (next.size() == 1 || next[0] != '/'));
    if (cut) {
      std::string whole = bytes;
      while (!whole.empty() && (whole.back() == '\r' || whole.back() == '\n')) whole.pop_back();
      RequireStorableFolderName(whole);
    }
  }
  RequireStorableFolderName(folder);
  std::error_code ec;
  if (textfile::IsValidUtf8(folder) || fs::is_directory(fs::path(folder), ec)) return folder;
  return textfile::Cp1252ToUtf8(folder);
}

void WriteLastProjectFolder(const fs::path& file, std::string_view folder) {
  RequireStorableFolderName(folder);
  textfile::WriteAllBytes(file, std::string(folder) + kCrLf);
}

// ---- Data.vd4 ---------------------------------------------------------------------------------

std::string FoundationFileText(const std::vector<std::string>& as_site) {
  std::string out;
  for (const std::string& cell : as_site) AppendLine(out, vb::FormatText(cell, "#0.00#"));
  return out;
}

// ---- Folders and writing ----------------------------------------------------------------------

fs::path ExistingProjectFolder(std::string_view proj_dir) {
  if (proj_dir.empty()) return {};
  const fs::path folder(proj_dir);
  std::error_code ec;
  if (!folder.is_absolute() || !fs::is_directory(folder, ec)) return {};
  return folder;
}

void RequireStorableFolderName(std::string_view proj_dir) {
  // Shown with "?" for the offending characters: a line break would split the message.
  std::string shown(proj_dir);
  bool control = false;
  for (char& c : shown) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) {
      control = true;
      c = '?';
    }
  }
  const std::string bad = vb::ErrorDescription(vb::kBadFileNameOrNumber) + ": ";
  if (control) {
    throw vb::VbError(vb::kBadFileNameOrNumber,
                      bad +
                          "the name of the project folder holds a line break or another "
                          "control character: \"" +
                          shown + "\"");
  }
  // The longest name a save puts into the folder: a temporary file of the project drawing.
  const std::size_t kLongestFileInside =
      textfile::WriterTemporaryPattern(kProjectDrawingFile).size();
  bool too_long = proj_dir.size() + 1 + kLongestFileInside >= PATH_MAX;
  for (const auto& part : fs::path(proj_dir)) {
    if (part.string().size() > NAME_MAX) too_long = true;
  }
  if (too_long) {
    throw vb::VbError(vb::kBadFileNameOrNumber,
                      bad + "the name of the project folder is too long for the file system: " +
                          std::string(proj_dir));
  }
}

fs::path PrepareProjectFolder(std::string_view proj_dir) {
  const fs::path folder(proj_dir);
  RequireStorableFolderName(proj_dir);
  if (proj_dir.empty() || !folder.is_absolute()) {
    throw vb::VbError(vb::kPathNotFound, vb::ErrorDescription(vb::kPathNotFound) + ": \"" +
                                             std::string(proj_dir) +
                                             "\" is not the full path of a project folder");
  }
  std::error_code ec;
  const fs::file_status status = fs::status(folder, ec);
  if (fs::is_directory(status)) return folder;
  if (fs::exists(status)) ThrowFolderError(std::make_error_code(std::errc::file_exists), folder);
  // One level only: a folder whose parent is missing is refused, as a mistyped path would be.
  if (!fs::create_directory(folder, ec) && ec) ThrowFolderError(ec, folder);
  return folder;
}

std::string JoinedNames(const std::vector<std::string>& names) {
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += i + 1 == names.size() ? " and " : ", ";
    out += names[i];
  }
  return out;
}

bool SameProjectFolder(const std::string& a, const std::string& b) {
  std::error_code ec;
  if (fs::equivalent(a, b, ec)) return true;
  if (!ec) return false;
  auto normal = [](const std::string& text) {
    std::error_code canonical_ec;
    fs::path path = fs::weakly_canonical(fs::path(text), canonical_ec);
    if (canonical_ec) path = fs::path(text);
    return app::FolderAsShown(path.lexically_normal());
  };
  return normal(a) == normal(b);
}

bool WriteProjectFiles(const fs::path& folder, const std::vector<ProjectFile>& files,
                       const SaveStepHook& at_step, const std::function<bool()>& last_look) {
  const auto step = [&](SaveStep s, const fs::path& file) {
    if (at_step) at_step(s, file);
  };
  const app::FolderLock lock(folder, [&] { step(SaveStep::kLockBusy, folder); });
  // A save stopped earlier is finished (or undone) before this one starts, so that its
  // journal never names files of two saves.
  FinishStoppedSave(folder);

  // 1. Every file to its temporary file. Until the journal is on disc a failure removes them
  //    all (the staged set's destructor) and leaves the project as it was.
  StagedSet staged;
  std::vector<JournalEntry> entries;
  for (const ProjectFile& file : files) {
    const fs::path target = folder / file.name;
    const std::string bytes = textfile::Utf8ToCp1252(file.text);
    const fs::path temp = staged.Write(target, bytes);
    entries.push_back({temp.filename().string(), file.name, bytes.size(), Checksum(bytes)});
    step(SaveStep::kStaged, target);
  }

  // 2. The journal, itself whole or not there at all.
  const fs::path journal = folder / kSaveJournalFile;
  {
    StagedSet journal_staged;
    const fs::path temp = journal_staged.Write(journal, JournalText(entries));
    RenameOrThrow(temp, journal);
    journal_staged.Release();
    SyncFolder(folder);
  }
  staged.Release();  // the journal names them now
  step(SaveStep::kJournalWritten, journal);

  // The last look, right before the first rename. Files changed by a program that takes no lock
  // are not replaced: the journal goes first (so that no later load completes this save), then
  // the temporary files, and the project is as it was.
  const auto undo = [&] {
    ::unlink(journal.c_str());
    SyncFolder(folder);
    for (const JournalEntry& e : entries) ::unlink((folder / e.temp).c_str());
    SyncFolder(folder);
  };
  bool may_replace = true;
  try {
    may_replace = !last_look || last_look();
  } catch (...) {
    undo();
    throw;
  }
  if (!may_replace) {
    undo();
    return false;
  }

  // 3 to 5. The renames, the folder, the journal.
  for (const JournalEntry& e : entries) {
    RenameOrThrow(folder / e.temp, folder / e.target);
    step(SaveStep::kRenamed, folder / e.target);
  }
  SyncFolder(folder);
  step(SaveStep::kFolderSynced, folder);
  ::unlink(journal.c_str());
  SyncFolder(folder);
  step(SaveStep::kJournalRemoved, journal);
  return true;
}

void FinishInterruptedSave(const fs::path& folder) {
  const app::FolderLock lock(folder);
  const fs::path journal = folder / kSaveJournalFile;
  std::error_code ec;
  if (fs::is_regular_file(fs::symlink_status(journal, ec))) {
    // A journal that cannot be read may still name the files of a save half renamed: nothing is
    // renamed or removed until it can be read.
    const std::string text = ReadBytes(journal);
    if (const std::optional<std::vector<JournalEntry>> entries = ParseJournal(text)) {
      // Each file must be whole somewhere: in its temporary file (not renamed yet) or at its
      // target (renamed before the save stopped).
      std::vector<std::string> lost;     // neither
      std::vector<std::string> renamed;  // at its target, its temporary file gone
      std::vector<bool> pending(entries->size(), false);
      for (std::size_t i = 0; i < entries->size(); ++i) {
        const JournalEntry& e = (*entries)[i];
        if (HoldsContent(folder / e.temp, e)) {
          pending[i] = true;
        } else if (HoldsContent(folder / e.target, e)) {
          renamed.push_back(e.target);
        } else {
          lost.push_back(e.target);
        }
      }
      if (!lost.empty() && !renamed.empty()) {
        // Some files are the stopped save's and others the save's before it, and the new
        // content of the others is gone: neither save can be made whole.
        throw vb::VbError(vb::kPathFileAccessError,
                          vb::ErrorDescription(vb::kPathFileAccessError) + ": " +
                              JoinedNames(renamed) + " of the stopped save " +
                              (renamed.size() > 1 ? "are" : "is") + " in place, but its " +
                              JoinedNames(lost) + (lost.size() > 1 ? " are" : " is") +
                              " gone. Put the project back from a backup folder, or remove " +
                              journal.string() + " to keep the files as they are");
      }
      if (lost.empty()) {
        for (std::size_t i = 0; i < entries->size(); ++i) {
          if (pending[i]) RenameOrThrow(folder / (*entries)[i].temp, folder / (*entries)[i].target);
        }
      }
      // Otherwise no rename was done: the temporary files go with the stale ones below and the
      // project stays the previous one.
      SyncFolder(folder);
    }
    ::unlink(journal.c_str());
    SyncFolder(folder);
  }
  RemoveStaleTemporaryFiles(folder);
}

void FinishStoppedSave(const fs::path& folder) {
  const app::FolderLock lock(folder);
  try {
    FinishInterruptedSave(folder);
  } catch (const vb::VbError& e) {
    throw vb::VbError(e.number(),
                      e.description() + "\nA save of the project in " + app::FolderAsShown(folder) +
                          " stopped half-way (the program ended during it) and cannot be " +
                          "finished, so nothing is written there until it is.");
  }
  app::RemoveBackupLeftovers(folder);
}

fs::path TemplateDrawingPath() {
  if (!TemplateOverride().empty()) return TemplateOverride();
  if (app::ProgramDir().empty()) return {};
  return app::ProgramDir() / kTemplateDrawingFile;
}

void SetTemplateDrawingPath(fs::path file) { TemplateOverride() = std::move(file); }

void CopyTemplateDrawing(const fs::path& folder) {
  const fs::path target = folder / kProjectDrawingFile;
  std::error_code ec;
  if (fs::exists(fs::symlink_status(target, ec))) return;
  const fs::path source = TemplateDrawingPath();
  if (source.empty()) {
    throw vb::VbError(vb::kFileNotFound,
                      vb::ErrorDescription(vb::kFileNotFound) + ": " + kTemplateDrawingFile);
  }
  // The text layer maps every byte to a character and back unchanged, so this is a byte copy;
  // the writer's temporary file makes it whole or nothing, and the folder's lock keeps another
  // copy's clean-up from removing it.
  const app::FolderLock lock(folder);
  FinishStoppedSave(folder);
  if (fs::exists(fs::symlink_status(target, ec))) return;  // another copy made it meanwhile
  textfile::WriteAllText(target, textfile::ReadAllText(source));
}

}  // namespace pontivo::design_input
