/*
 * Answers path questions with stat, edits paths purely as strings, and replaces files through one
 * shared write routine. The text writers convert their whole input in memory first, then hand the
 * bytes to that routine; the binary writer passes its bytes straight on. Both conversions walk the
 * text with the same UTF-8 decoder, which reports bad input instead of throwing, so malformed text
 * never makes a write fail.
 */
#include "catchment/core/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <random>
#include <system_error>

namespace pontivo::catchment {

namespace {

bool StatPath(const std::string& path, struct stat& st) {
  // stat follows symbolic links, so a link to a folder counts as a folder and a dangling link as
  // missing.
  return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

[[noreturn]] void ThrowFileError(int err, const std::string& what, const std::string& path) {
  throw std::system_error(err, std::generic_category(), what + " \"" + path + "\"");
}

// Decodes one UTF-8 sequence at text[i]. Returns the code point and sets len to the bytes used,
// or returns -1 with len 1 for a byte that does not start a valid sequence (overlong forms and
// values above U+10FFFF included). Encoded surrogates (ED A0..BF xx) are returned as such so the
// caller can pair them.
std::int32_t DecodeUtf8(std::string_view text, std::size_t i, std::size_t& len) {
  // Set before any test, so every failure return still moves the caller on by one byte and its
  // loop ends.
  len = 1;
  const auto b0 = static_cast<unsigned char>(text[i]);
  if (b0 < 0x80) return b0;
  int n = 0;
  std::int32_t cp = 0;
  // Smallest code point that needs this length. C0 80 decodes to 0, below 0x80, and is rejected as
  // overlong.
  std::int32_t min = 0;
  if ((b0 & 0xE0) == 0xC0) {
    n = 1, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    n = 2, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    n = 3, cp = b0 & 0x07, min = 0x10000;
  } else {
    return -1;
  }
  // i + n is the index of the last byte needed. With two bytes left at i = 0, a three-byte lead
  // has n = 2, and 2 >= 2 rejects it.
  if (i + static_cast<std::size_t>(n) >= text.size()) return -1;
  for (int k = 1; k <= n; ++k) {
    const auto b = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
    if ((b & 0xC0) != 0x80) return -1;
    // Each continuation byte adds six bits: E2 82 AC goes 0x02, 0x82, 0x20AC.
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF) return -1;
  len = static_cast<std::size_t>(n) + 1;
  return cp;
}

// Expects 0 to 0x10FFFF. The caller must replace the decoder's -1 first: as unsigned it would land
// in the four-byte branch. Surrogates are not filtered here either.
void AppendUtf8(std::string& out, std::int32_t cp) {
  const auto u = static_cast<std::uint32_t>(cp);
  if (u < 0x80) {
    out.push_back(static_cast<char>(u));
  } else if (u < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (u >> 6)));
    out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
  } else if (u < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (u >> 12)));
    out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (u >> 18)));
    out.push_back(static_cast<char>(0x80 | ((u >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
  }
}

constexpr std::int32_t kReplacement = 0xFFFD;

bool IsHighSurrogate(std::int32_t cp) { return cp >= 0xD800 && cp <= 0xDBFF; }
bool IsLowSurrogate(std::int32_t cp) { return cp >= 0xDC00 && cp <= 0xDFFF; }

}  // namespace

bool FileExists(const std::string& path) {
  struct stat st {};
  return StatPath(path, st) && !S_ISDIR(st.st_mode);
}

bool FolderExists(const std::string& path) {
  struct stat st {};
  return StatPath(path, st) && S_ISDIR(st.st_mode);
}

void MakeDirs(const std::string& path) {
  // Prefixes "/a", "/a/b", ... (or "a", "a/b", ... for a relative path); the empty prefix of an
  // absolute path is the root and is skipped.
  std::size_t pos = 0;
  // The bound includes size() so that the last component is handled; "a/b" yields "a", then "a/b",
  // and pos = 4 ends the loop. An empty path makes one pass and creates nothing.
  while (pos <= path.size()) {
    std::size_t next = path.find('/', pos);
    if (next == std::string::npos) next = path.size();
    const std::string prefix = path.substr(0, next);
    // The result is ignored, so a folder that another process creates between the test and mkdir
    // does no harm.
    if (!prefix.empty() && !FolderExists(prefix)) ::mkdir(prefix.c_str(), 0777);
    pos = next + 1;
  }
}

std::string ParentFolder(const std::string& path) {
  const auto p = path.rfind('/');
  return p == std::string::npos ? std::string() : path.substr(0, p);
}

std::string FileNameOf(const std::string& path) {
  const auto p = path.rfind('/');
  return p == std::string::npos ? path : path.substr(p + 1);
}

std::string ChangeExt(const std::string& path, std::string_view ext) {
  const auto dot = path.rfind('.');
  const auto slash = path.rfind('/');
  std::string out = path;
  // The slash test keeps dots in folder names: "a.b/c" has no extension. A name that starts with
  // its only dot, as in "d/.cfg", is cut down to "d/".
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) out.resize(dot);
  out += ext;
  return out;
}

namespace detail {

std::string ToValidUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t len = 0;
    std::int32_t cp = DecodeUtf8(text, i, len);
    if (cp < 0) {
      // One replacement per undecodable byte, since len is 1 here.
      cp = kReplacement;
    } else if (IsHighSurrogate(cp)) {
      std::size_t len2 = 0;
      const std::int32_t low = i + len < text.size() ? DecodeUtf8(text, i + len, len2) : -1;
      if (IsLowSurrogate(low)) {
        // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
        // Adding len2 consumes both halves.
        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        len += len2;
      } else {
        // Only the high half is consumed; whatever follows it is decoded afresh on the next pass.
        cp = kReplacement;
      }
    } else if (IsLowSurrogate(cp)) {
      cp = kReplacement;
    }
    AppendUtf8(out, cp);
    i += len;
  }
  return out;
}

std::string ToLatin1(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t len = 0;
    const std::int32_t cp = DecodeUtf8(text, i, len);
    // One output byte per decoded sequence: C3 A9 becomes E9, E2 82 AC a single "?". Surrogate
    // halves are not paired here, so an encoded pair gives two.
    out.push_back(cp >= 0 && cp <= 0xFF ? static_cast<char>(cp) : '?');
    i += len;
  }
  return out;
}

void WriteFileAtomically(const std::string& path, std::string_view bytes) {
  if (path.empty()) ThrowFileError(ENOENT, "Cannot write file", path);
  const std::string folder = ParentFolder(path);
  // The root needs its own case because ParentFolder gives "" for both "/x.tif" and "x.tif"; the
  // first must become "/.x.tif.tmp", the second ".x.tif.tmp". Staying in the target's folder keeps
  // rename within one directory.
  const std::string base =
      (folder.empty() && path[0] != '/' ? "" : folder + "/") + "." + FileNameOf(path) + ".tmp";

  // A fresh name beside the target, created exclusively so nothing else is ever overwritten.
  std::random_device rd;
  std::string tmp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    tmp = base + std::to_string(rd() % 1000000000u);
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // Only a name collision is worth another random number; other errors, such as a missing
    // folder, would repeat.
    if (fd < 0 && errno != EEXIST) ThrowFileError(errno, "Cannot write file", path);
  }
  if (fd < 0) ThrowFileError(EEXIST, "Cannot write file", path);

  const char* p = bytes.data();
  std::size_t left = bytes.size();
  int err = 0;
  // write may accept fewer bytes than asked, so the loop advances by n until nothing is left.
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      break;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  // Flushed before the rename, so the target name is not switched to data that has yet to reach
  // the disk.
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  // Closes after a failed write too, to release the descriptor, but keeps the first error as the
  // one reported.
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && ::rename(tmp.c_str(), path.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(tmp.c_str());
    // Uses the saved err because unlink may overwrite errno.
    ThrowFileError(err, "Cannot write file", path);
  }
}

}  // namespace detail

void WriteTextFile(const std::string& path, std::string_view text) {
  detail::WriteFileAtomically(path, detail::ToLatin1(text));
}

void WriteUtf8File(const std::string& path, std::string_view text) {
  detail::WriteFileAtomically(path, detail::ToValidUtf8(text));
}

void WriteBinaryFile(const std::string& path, std::string_view bytes) {
  detail::WriteFileAtomically(path, bytes);
}

}  // namespace pontivo::catchment
