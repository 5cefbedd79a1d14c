#pragma once
// Text files as the project files are kept: single-byte Windows-1252 text with CR LF line ends.
// The program works in UTF-8; the writer converts to Windows-1252 and the reader back.
//
// Saving is atomic: the writer fills a temporary file in the target's folder and renames it
// over the target only after everything was written and flushed to disk, so a failed or
// abandoned save leaves the previous file as it was and no partial file behind.
//
// Failures raise VbError with the path in the description ("Path not found: /p/Data.vpd"):
//   53 File not found          reading a file that does not exist
//   76 Path not found          the target's folder does not exist
//   70 Permission denied       no right to read, to create the temporary file or to replace
//   75 Path/File access error  the path names a folder (writing), or anything but a regular file
//                              (reading: a folder, a pipe, a device, a socket)
//    7 Out of memory           reading a file larger than the memory can take
//   61 Disk full               no space left (or quota exhausted)
//   57 Device I/O error        any other read, write, flush or rename failure

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pontivo::textfile {

// UTF-8 to Windows-1252. A character that 1252 cannot hold, and every byte of a malformed
// UTF-8 sequence, becomes "?". The five bytes that 1252 leaves undefined (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) are written for U+0081, U+008D, U+008F, U+0090, U+009D, so bytes read by
// Cp1252ToUtf8 come back unchanged.
std::string Utf8ToCp1252(std::string_view utf8);
// Windows-1252 to UTF-8 (the five undefined bytes map to U+0081 etc.).
std::string Cp1252ToUtf8(std::string_view bytes);
// The character of one Windows-1252 byte, as Cp1252ToUtf8 reads it.
char32_t Cp1252ToCodePoint(unsigned char byte);
// The Windows-1252 byte of a code point, or -1 when 1252 has none (Cp1252ToCodePoint reversed).
int CodePointToCp1252(char32_t cp);
// The one UTF-8 decoder of the program. Decodes the sequence at text[pos] and advances `pos`
// past it; a malformed sequence (a stray continuation byte, a lead byte 0xC0, 0xC1 or 0xF5 and
// above, a missing or cut continuation byte, an overlong form, a surrogate, a code point above
// U+10FFFF) gives nullopt and leaves `pos` where it was. pos must be below text.size().
std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& pos) noexcept;
// True when the whole text is valid UTF-8 (DecodeUtf8 accepts every sequence of it).
bool IsValidUtf8(std::string_view text) noexcept;
// The character of the text at `pos`, advancing `pos`: a valid UTF-8 sequence as such, any other
// byte as Windows-1252 (text that mixes both, as typed text and old files may).
char32_t NextTextCharacter(std::string_view text, std::size_t& pos);
// Appends the UTF-8 form of a code point (U+0000 to U+10FFFF) to out.
void AppendUtf8(std::string& out, char32_t cp);

// The run-time error number for a failed system call (errno err) on a file, as listed above:
// 53 when a file to be read does not exist, 76 when the folder does not, 70, 75, 61 or 57.
int FileErrorNumber(int err, bool reading);

// Splits text into lines as Line Input does: a line ends at CR LF, at a lone CR or at a lone
// LF. A final line end does not start another line: "a\r\nb" and "a\r\nb\r\n" are both
// {"a", "b"}; "" has no lines; "a\r\n\r\n" is {"a", ""}.
std::vector<std::string> SplitLines(std::string_view text);

// The temporary file a writer of `target` writes beside it: "." + its name + ".tmp-XXXXXX", the
// XXXXXX six letters or digits (mkstemp's). WriterTemporaryPattern gives the pattern as mkstemp
// takes it; IsWriterTemporaryOf tells whether a file name is one of them for the target `name`,
// and WriterTemporaryTarget the target's name for any such file name (empty when it is none).
std::string WriterTemporaryPattern(std::string_view name);
bool IsWriterTemporaryOf(std::string_view file, std::string_view name);
std::string_view WriterTemporaryTarget(std::string_view file);

// The writer. Text goes to the temporary file as it is written; Commit() makes it the target.
// A writer destroyed without Commit() (an error on the way, for instance) removes its
// temporary file and leaves the target untouched.
class TextWriter {
 public:
  // Creates the temporary file beside target.
  explicit TextWriter(std::filesystem::path target);
  ~TextWriter();
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  // Writes UTF-8 text converted to 1252, without a line end.
  void Write(std::string_view utf8);
  // Writes UTF-8 text converted to 1252, followed by CR LF.
  void WriteLine(std::string_view utf8 = {});
  // Writes bytes as they stand (a file format that does its own encoding).
  void WriteRaw(std::string_view bytes) { WriteBytes(bytes); }
  // Flushes to disk, closes and renames the temporary file over the target. A new file gets
  // the permissions of a newly created file; a replaced one keeps its permission bits.
  void Commit();

  const std::filesystem::path& target() const noexcept { return target_; }

 private:
  void WriteBytes(std::string_view bytes);
  void Discard() noexcept;

  std::filesystem::path target_;
  std::filesystem::path temp_;
  int fd_ = -1;
  bool committed_ = false;
};

// A whole file read into lines, handed out one by one as Line Input does.
class TextReader {
 public:
  explicit TextReader(const std::filesystem::path& path);
  // True when every line has been read (at once for an empty file).
  bool Eof() const noexcept { return next_ >= lines_.size(); }
  // The next line, without its line end. Raises VbError 62 (Input past end of file) at the end.
  std::string LineInput();

 private:
  std::filesystem::path path_;
  std::vector<std::string> lines_;
  std::size_t next_ = 0;
};

// The file's bytes converted from 1252 to UTF-8.
std::string ReadAllText(const std::filesystem::path& path);
// The file's lines (SplitLines of ReadAllText).
std::vector<std::string> ReadLines(const std::filesystem::path& path);
// Writes the text converted to 1252 exactly as given (line ends are the caller's), atomically.
void WriteAllText(const std::filesystem::path& path, std::string_view utf8);
// The file's bytes as they stand.
std::string ReadAllBytes(const std::filesystem::path& path);
// Writes bytes as they stand, atomically.
void WriteAllBytes(const std::filesystem::path& path, std::string_view bytes);
// Writes each line followed by CR LF, atomically.
void WriteLines(const std::filesystem::path& path, const std::vector<std::string>& lines);

}  // namespace pontivo::textfile
