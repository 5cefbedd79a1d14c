/*
 * Converts text between UTF-8 and Windows-1252, splits it into lines, and reads and saves whole
 * files. Reading goes from ReadAllBytes through the conversion to SplitLines, and TextReader then
 * hands the lines out from memory. Saving goes through a TextWriter, which fills a temporary file
 * beside the target and must be given Commit() before the target changes. A failed system call
 * becomes a VbError, with FileErrorNumber choosing its number. DecodeUtf8 and the table kHigh
 * carry the conversions in both directions.
 */
#include "platform/textfile/textfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <stdexcept>

#include "platform/vb/error.h"

namespace pontivo::textfile {
namespace {

// Code points of the bytes 0x80..0x9F in Windows-1252; the undefined ones keep the C1 control
// character of the same number.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98..9F
};

std::string PathText(const std::filesystem::path& path) { return path.string(); }

// The error for a failed system call on path.
[[noreturn]] void ThrowErrno(int err, const std::filesystem::path& path, bool reading) {
  const int number = FileErrorNumber(err, reading);
  throw vb::VbError(number, vb::ErrorDescription(number) + ": " + PathText(path));
}

// A file that does not fit into memory: error 7 of the catalogue, "Out of memory".
[[noreturn]] void ThrowTooLarge(const std::filesystem::path& path) {
  constexpr int kOutOfMemory = 7;
  throw vb::VbError(kOutOfMemory,
                    vb::ErrorDescription(kOutOfMemory) + ": " + PathText(path) + " is too large to be read");
}

}  // namespace

char32_t Cp1252ToCodePoint(unsigned char byte) {
  // The table covers just these 32 bytes; elsewhere byte and code point are equal. So 0x80 becomes
  // U+20AC, while 0xE9 stays U+00E9.
  if (byte >= 0x80 && byte <= 0x9F) return kHigh[byte - 0x80];
  return byte;
}

int CodePointToCp1252(char32_t cp) {
  // 0x80 to 0x9F is left out of the direct path because there a code point differs from the byte
  // of that number. U+20AC is found at index 0 and gives 0x80, U+0081 at index 1 gives 0x81, and
  // U+0080 is not in the table and gives -1.
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (std::size_t i = 0; i < kHigh.size(); ++i) {
    if (kHigh[i] == cp) return static_cast<int>(0x80 + i);
  }
  return -1;
}

std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& pos) noexcept {
  const auto b0 = static_cast<unsigned char>(text[pos]);
  if (b0 < 0x80) {
    ++pos;
    return b0;
  }
  // The lead byte gives the length and the top bits, and each continuation byte adds six more. For
  // E2 82 AC, cp runs 0x2, 0x82, 0x20AC.
  std::size_t len = 0;
  char32_t cp = 0;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    cp = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    cp = b0 & 0x07;
  } else {
    return std::nullopt;
  }
  // A sequence cut off by the end of the text stops here, which also keeps the loop below inside
  // the text.
  if (pos + len > text.size()) return std::nullopt;
  for (std::size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(text[pos + k]);
    if ((b & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (b & 0x3F);
  }
  // Overlong forms, surrogates and code points beyond Unicode are malformed too.
  constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
  // kMin is indexed by the length and holds the smallest code point that needs so many bytes. E0
  // 80 80 decodes to 0, below 0x800, and is refused.
  if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  // The position moves only after every check has passed. NextTextCharacter and Utf8ToCp1252 rely
  // on this to deal with the offending byte themselves.
  pos += len;
  return cp;
}

bool IsValidUtf8(std::string_view text) noexcept {
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (!DecodeUtf8(text, pos)) return false;
  }
  return true;
}

char32_t NextTextCharacter(std::string_view in, std::size_t& pos) {
  if (const auto cp = DecodeUtf8(in, pos)) return *cp;
  // One byte is consumed when decoding fails, so a loop over the text moves on with each call. The
  // byte E9 before an "a" is read as U+00E9, and the "a" is then read by itself.
  return Cp1252ToCodePoint(static_cast<unsigned char>(in[pos++]));
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

int FileErrorNumber(int err, bool reading) {
  switch (err) {
    case ENOENT:
      // A writer creates its file, so a missing entry there means the folder; for a reader it is
      // taken to be the file itself.
      return reading ? vb::kFileNotFound : vb::kPathNotFound;
    case ENOTDIR:
      return vb::kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
      return vb::kPermissionDenied;
    case EISDIR:
      return vb::kPathFileAccessError;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return vb::kDiskFull;
    default:
      return vb::kDeviceIoError;
  }
}

std::string Utf8ToCp1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto cp = DecodeUtf8(utf8, i);
    if (!cp) {
      out += '?';
      ++i;
      continue;
    }
    const int byte = CodePointToCp1252(*cp);
    out += byte < 0 ? '?' : static_cast<char>(byte);
  }
  return out;
}

std::string Cp1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) AppendUtf8(out, Cp1252ToCodePoint(static_cast<unsigned char>(c)));
  return out;
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.emplace_back(text.substr(start, i - start));
      // The LF of a CR LF pair is taken together with its CR; otherwise it would count as a
      // second, empty line.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
    ++i;
  }
  // After a final line end, start equals the size and no line is added.
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

namespace {
constexpr std::string_view kTemporaryInfix = ".tmp-";
constexpr std::size_t kTemporarySuffixLength = 6;  // the XXXXXX of mkstemp
}  // namespace

std::string WriterTemporaryPattern(std::string_view name) {
  return "." + std::string(name) + std::string(kTemporaryInfix) +
         std::string(kTemporarySuffixLength, 'X');
}

std::string_view WriterTemporaryTarget(std::string_view file) {
  // The fixed parts are 1 + 5 + 6 = 12 characters, so a file name needs at least 13 to leave a
  // target name. In ".a.tmp-Ab12Cd" the infix is at index 2 and the target is "a".
  const std::size_t fixed = 1 + kTemporaryInfix.size() + kTemporarySuffixLength;
  if (file.size() <= fixed || file[0] != '.') return {};
  const std::size_t infix = file.size() - kTemporarySuffixLength - kTemporaryInfix.size();
  if (file.substr(infix, kTemporaryInfix.size()) != kTemporaryInfix) return {};
  for (char c : file.substr(file.size() - kTemporarySuffixLength)) {
    if (!std::isalnum(static_cast<unsigned char>(c))) return {};
  }
  // The result is a view into the caller's file name and is valid only as long as those characters
  // are.
  return file.substr(1, infix - 1);
}

bool IsWriterTemporaryOf(std::string_view file, std::string_view name) {
  // An empty target means "not a temporary file", so an empty name has to be excluded or it would
  // match any ordinary file.
  return !name.empty() && WriterTemporaryTarget(file) == name;
}

TextWriter::TextWriter(std::filesystem::path target) : target_(std::move(target)) {
  std::filesystem::path folder = target_.parent_path();
  // A bare file name has no parent path; its temporary file then goes into the current folder.
  if (folder.empty()) folder = ".";
  std::error_code ec;
  // A folder cannot be replaced by renaming a file over it, so this is reported before any
  // temporary file exists. The error code overload keeps a failed query from throwing; mkstemp
  // then reports the trouble.
  if (std::filesystem::is_directory(target_, ec)) {
    throw vb::VbError(vb::kPathFileAccessError,
                      vb::ErrorDescription(vb::kPathFileAccessError) + ": " + PathText(target_));
  }
  // The temporary file must be in the target's folder because rename does not work across file
  // systems.
  std::string pattern = (folder / WriterTemporaryPattern(target_.filename().string())).string();
  // mkstemp replaces the X characters in place, so pattern holds the real file name afterwards.
  fd_ = ::mkstemp(pattern.data());
  if (fd_ < 0) ThrowErrno(errno, target_, /*reading=*/false);
  temp_ = pattern;
  // mkstemp makes the file private (0600): give it the permissions the target has, or those
  // of a newly created file.
  mode_t mode = 0;
  struct stat st {};
  if (::stat(target_.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    // The mask can be read only by setting it, so it is set to 0 and put back at once. A mask of
    // 022 gives the new file 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  ::fchmod(fd_, mode);
}

TextWriter::~TextWriter() {
  if (!committed_) Discard();
}

// Both fields are reset once dealt with, so a second call does nothing. That happens when a write
// fails: WriteBytes calls this, and the destructor calls it again.
void TextWriter::Discard() noexcept {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temp_.empty()) {
    ::unlink(temp_.c_str());
    temp_.clear();
  }
}

void TextWriter::WriteBytes(std::string_view bytes) {
  // The descriptor is gone after Commit() or after a failure, and a further write is then refused
  // with error 52.
  if (fd_ < 0) {
    throw vb::VbError(vb::kBadFileNameOrNumber,
                      vb::ErrorDescription(vb::kBadFileNameOrNumber) + ": " + PathText(target_));
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    // write may take fewer bytes than offered, so the loop goes on from the first byte not yet
    // written. A call interrupted by a signal is repeated.
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      // errno is saved first because the close and unlink in Discard may change it.
      const int err = errno;
      Discard();
      ThrowErrno(err, target_, /*reading=*/false);
    }
    done += static_cast<std::size_t>(n);
  }
}

// Each call is converted by itself, so a UTF-8 sequence must not be split between two calls; its
// parts would turn into "?".
void TextWriter::Write(std::string_view utf8) { WriteBytes(Utf8ToCp1252(utf8)); }

void TextWriter::WriteLine(std::string_view utf8) {
  std::string bytes = Utf8ToCp1252(utf8);
  bytes += "\r\n";
  WriteBytes(bytes);
}

void TextWriter::Commit() {
  if (fd_ < 0) {
    throw vb::VbError(vb::kBadFileNameOrNumber,
                      vb::ErrorDescription(vb::kBadFileNameOrNumber) + ": " + PathText(target_));
  }
  // The data must reach the disk before the rename, or a crash could leave the target's name on an
  // incomplete file.
  if (::fsync(fd_) != 0) {
    const int err = errno;
    Discard();
    ThrowErrno(err, target_, false);
  }
  const int fd = fd_;
  // The descriptor is given up before close, so that Discard after a failed close does not close
  // the same number again.
  fd_ = -1;
  if (::close(fd) != 0) {
    const int err = errno;
    Discard();
    ThrowErrno(err, target_, false);
  }
  if (::rename(temp_.c_str(), target_.c_str()) != 0) {
    const int err = errno;
    Discard();
    ThrowErrno(err, target_, false);
  }
  // The temporary name no longer exists, and committed_ keeps the destructor from discarding
  // anything.
  temp_.clear();
  committed_ = true;
  // Make the rename itself durable; a failure here leaves a complete file either way.
  std::filesystem::path folder = target_.parent_path();
  if (folder.empty()) folder = ".";
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

TextReader::TextReader(const std::filesystem::path& path) : path_(path), lines_(ReadLines(path)) {}

std::string TextReader::LineInput() {
  if (Eof()) {
    throw vb::VbError(vb::kInputPastEndOfFile,
                      vb::ErrorDescription(vb::kInputPastEndOfFile) + ": " + PathText(path_));
  }
  return lines_[next_++];
}

std::string ReadAllText(const std::filesystem::path& path) {
  // This stands outside the try because ReadAllBytes reports its own lack of memory. The
  // conversion needs its own handler, since a byte such as 0x80 grows to three bytes in UTF-8.
  const std::string bytes = ReadAllBytes(path);
  try {
    return Cp1252ToUtf8(bytes);
  } catch (const std::bad_alloc&) {
    ThrowTooLarge(path);
  }
}

std::string ReadAllBytes(const std::filesystem::path& path) {
  // Opened without waiting, so that a pipe with no writer cannot hold the reader; only a regular
  // file is read (a pipe or a device would block or never end).
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) ThrowErrno(errno, path, /*reading=*/true);
  struct stat st {};
  // The check is made on the open descriptor, so it concerns the very file that is read below,
  // even if the path is given to another file meanwhile.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    throw vb::VbError(vb::kPathFileAccessError, vb::ErrorDescription(vb::kPathFileAccessError) +
                                                    ": " + PathText(path) +
                                                    " is not a regular file");
  }
  std::string bytes;
  try {
    // The size is only a hint to avoid regrowth; the loop reads until read returns 0, so a file
    // that changes length meanwhile is still read to its end.
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    std::array<char, 65536> buf{};
    for (;;) {
      const ssize_t n = ::read(fd, buf.data(), buf.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        const int err = errno;
        ::close(fd);
        // A VbError passes both handlers below, which is why the descriptor is closed here before
        // throwing.
        ThrowErrno(err, path, true);
      }
      if (n == 0) break;
      bytes.append(buf.data(), static_cast<std::size_t>(n));
    }
  } catch (const std::length_error&) {
    ::close(fd);
    ThrowTooLarge(path);
  } catch (const std::bad_alloc&) {
    ::close(fd);
    ThrowTooLarge(path);
  }
  ::close(fd);
  return bytes;
}

std::vector<std::string> ReadLines(const std::filesystem::path& path) {
  return SplitLines(ReadAllText(path));
}

void WriteAllBytes(const std::filesystem::path& path, std::string_view bytes) {
  // If writing or committing throws, the destructor of w removes the temporary file and the old
  // target stays. WriteAllText and WriteLines work the same way.
  TextWriter w(path);
  w.WriteRaw(bytes);
  w.Commit();
}

void WriteAllText(const std::filesystem::path& path, std::string_view utf8) {
  TextWriter w(path);
  w.Write(utf8);
  w.Commit();
}

void WriteLines(const std::filesystem::path& path, const std::vector<std::string>& lines) {
  TextWriter w(path);
  for (const auto& line : lines) {
    w.WriteLine(line);
  }
  w.Commit();
}

}  // namespace pontivo::textfile
