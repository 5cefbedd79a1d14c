#pragma once
// The text functions of the classic runtime that the design side uses. Texts are UTF-8;
// positions and lengths count characters (code points), not bytes, and start at 1. Letter
// case is folded for the ASCII letters only, whatever the user's locale.

#include <cstddef>
#include <string>
#include <string_view>

namespace pontivo::vb {

// Blanks (" ") removed from both ends, the start, or the end.
std::string Trim(std::string_view text);
std::string LTrim(std::string_view text);
std::string RTrim(std::string_view text);

std::string UCase(std::string_view text);
std::string LCase(std::string_view text);

// Number of characters.
std::size_t Len(std::string_view text);

// The first / last `count` characters (the whole text when it is shorter).
std::string Left(std::string_view text, std::size_t count);
std::string Right(std::string_view text, std::size_t count);

// The characters from position `start` (1 = first), at most `count` of them; "" when start lies
// beyond the end. Raises VbError 5 for a start of 0.
std::string Mid(std::string_view text, std::size_t start,
                std::size_t count = std::string_view::npos);

// Position (1 = first character) of the first occurrence of `find` at or after position
// `start`, or 0. An empty `find` gives `start` when it lies within the text. Binary
// (case-sensitive) comparison. Raises VbError 5 for a start of 0.
std::size_t InStr(std::size_t start, std::string_view text, std::string_view find);
inline std::size_t InStr(std::string_view text, std::string_view find) {
  return InStr(1, text, find);
}

}  // namespace pontivo::vb
