/*
 * Blank trimming, ASCII case folding and substring search over UTF-8 bytes, with positions counted
 * in characters. The trimming and case functions work directly on bytes. The substring and search
 * functions turn character counts into byte offsets through ByteOffset, and byte positions back
 * into characters through Len. No state is kept between calls.
 */
#include "platform/vb/text.h"

#include "platform/vb/error.h"

namespace pontivo::vb {
namespace {

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Byte offset of the character with index `chars` (0-based), or text.size() past the end.
std::size_t ByteOffset(std::string_view text, std::size_t chars) {
  // For "aéb" and chars = 2, i goes 0, 1, 3: the é takes two bytes.
  std::size_t i = 0;
  while (i < text.size() && chars > 0) {
    ++i;
    while (i < text.size() && IsContinuation(text[i])) ++i;
    --chars;
  }
  return i;
}

}  // namespace

std::string LTrim(std::string_view text) {
  // Only the blank counts, so tabs and line feeds stay. The npos check matters because
  // substr(npos) would throw for an all-blank text.
  const auto b = text.find_first_not_of(' ');
  return b == std::string_view::npos ? std::string() : std::string(text.substr(b));
}

std::string RTrim(std::string_view text) {
  const auto e = text.find_last_not_of(' ');
  return e == std::string_view::npos ? std::string() : std::string(text.substr(0, e + 1));
}

std::string Trim(std::string_view text) { return LTrim(RTrim(text)); }

std::string UCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // Bytes of multi-byte characters lie outside a to z and pass through unchanged.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string LCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::size_t Len(std::string_view text) {
  std::size_t n = 0;
  for (char c : text) {
    if (!IsContinuation(c)) ++n;
  }
  return n;
}

std::string Left(std::string_view text, std::size_t count) {
  return std::string(text.substr(0, ByteOffset(text, count)));
}

std::string Right(std::string_view text, std::size_t count) {
  const std::size_t len = Len(text);
  // Also keeps len - count below from wrapping around, as both are unsigned.
  if (count >= len) return std::string(text);
  return std::string(text.substr(ByteOffset(text, len - count)));
}

std::string Mid(std::string_view text, std::size_t start, std::size_t count) {
  if (start == 0) throw VbError(kInvalidProcedureCall);
  // A start past the end yields text.size(), for which substr returns an empty view instead of
  // throwing.
  const std::size_t b = ByteOffset(text, start - 1);
  if (count == std::string_view::npos) return std::string(text.substr(b));
  const std::string_view rest = text.substr(b);
  return std::string(rest.substr(0, ByteOffset(rest, count)));
}

std::size_t InStr(std::size_t start, std::string_view text, std::string_view find) {
  if (start == 0) throw VbError(kInvalidProcedureCall);
  const std::size_t len = Len(text);
  // An empty text has length 0, so even an empty find gives 0 there.
  if (start > len) return 0;
  const std::size_t b = ByteOffset(text, start - 1);
  const auto pos = text.find(find, b);
  if (pos == std::string_view::npos) return 0;
  // Byte position back to a character position: "b" in "aéb" is found at byte 3, two characters
  // precede it, so the result is 3.
  return Len(text.substr(0, pos)) + 1;
}

}  // namespace pontivo::vb
