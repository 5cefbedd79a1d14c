// Path helpers and the two text-file writers of the catchment tool.
//
// Paths are POSIX paths with "/" as the separator. The writers replace a file only when the new
// content is completely on disk: they write a temporary file in the same folder and rename it
// over the target, so a failed write leaves the old file as it was.
#pragma once

#include <string>
#include <string_view>

namespace pontivo::catchment {

// True when the path is not empty, can be examined and is not a folder. Errors give false.
bool FileExists(const std::string& path);

// True when the path is not empty, can be examined and is a folder. Errors give false.
bool FolderExists(const std::string& path);

// Creates every missing folder along the path, from the first component down. A folder that
// cannot be created is skipped silently; the caller's later write into it reports the failure.
void MakeDirs(const std::string& path);

// The text before the last "/", without it; "" when there is none ("/x.tif" gives "").
std::string ParentFolder(const std::string& path);

// The text after the last "/"; the whole text when there is none.
std::string FileNameOf(const std::string& path);

// Removes the extension (from the last "." when it comes after the last "/") and appends `ext`,
// which carries its own dot or is empty: ChangeExt("a.b.tif", "") is "a.b".
std::string ChangeExt(const std::string& path, std::string_view ext);

// Replaces the file with the text as single-byte characters (ISO 8859-1: a code point up to
// U+00FF becomes that byte, anything else "?"); the text is UTF-8. No byte-order mark, no line
// end added. Throws std::system_error naming the file when it cannot be written.
void WriteTextFile(const std::string& path, std::string_view text);

// Replaces the file with the text as UTF-8 without byte-order mark. The text is UTF-8; invalid
// byte sequences and lone surrogates are written as U+FFFD and an encoded surrogate pair as its
// one four-byte code point, so the file is always valid UTF-8. An empty text gives an empty
// file. Throws std::system_error naming the file when it cannot be written.
void WriteUtf8File(const std::string& path, std::string_view text);

// Replaces the file with the bytes as they are (the binary exports), through the same temporary
// file and rename. Throws std::system_error naming the file when it cannot be written.
void WriteBinaryFile(const std::string& path, std::string_view bytes);

namespace detail {
// Writes the bytes to a temporary file beside `path` and renames it over `path`; on any failure
// the temporary file is removed, `path` is left untouched and std::system_error is thrown.
void WriteFileAtomically(const std::string& path, std::string_view bytes);
// The UTF-8 repair of WriteUtf8File, exposed for tests.
std::string ToValidUtf8(std::string_view text);
// The single-byte conversion of WriteTextFile, exposed for tests.
std::string ToLatin1(std::string_view text);
}  // namespace detail

}  // namespace pontivo::catchment
