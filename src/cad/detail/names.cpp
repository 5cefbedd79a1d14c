#include "cad/detail/names.h"

#include <cmath>

#include "cad/document.h"
#include "cad/errors.h"

namespace pontivo::cad {

std::string SymbolNameFault(std::string_view name) {
  if (name.empty()) return "an empty name";
  if (name.size() > 255) return "a name longer than 255 characters";
  if (!detail::IsValidUtf8(name)) return "a name that is not valid text";
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F ||
        std::string_view("<>/\\\":;?*|=`").find(c) != std::string_view::npos) {
      return "a name with the character not allowed in names";
    }
  }
  return {};
}

namespace detail {

namespace {
char LowerAscii(char c) noexcept { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
}  // namespace

bool EqualNoCase(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return out;
}

void CheckFinite(const char* member, double value) {
  if (!std::isfinite(value)) RaiseInvalidArgument(member, "a number that is not finite");
}

void CheckCoordinate(const char* member, double value) {
  CheckFinite(member, value);
  if (std::fabs(value) > kMaxCoordinate) RaiseInvalidArgument(member, "a coordinate out of range");
}

bool IsValidUtf8(std::string_view text) noexcept {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    std::size_t len = 0;
    char32_t cp = 0;
    if (b < 0x80) {
      ++i;
      continue;
    } else if ((b & 0xE0) == 0xC0) {
      len = 2;
      cp = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
      len = 3;
      cp = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
      len = 4;
      cp = b & 0x07;
    } else {
      return false;
    }
    if (i + len > text.size()) return false;
    for (std::size_t k = 1; k < len; ++k) {
      const auto c = static_cast<unsigned char>(text[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3F);
    }
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
        cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      return false;
    }
    i += len;
  }
  return true;
}

void CheckSymbolName(const char* member, std::string_view name) {
  const std::string fault = SymbolNameFault(name);
  if (!fault.empty()) RaiseInvalidArgument(member, fault);
}

void CheckTextValue(const char* member, std::string_view text) {
  if (text.size() > 65535) RaiseInvalidArgument(member, "a text longer than 65535 bytes");
  if (!IsValidUtf8(text)) RaiseInvalidArgument(member, "a text that is not valid UTF-8");
}

}  // namespace detail
}  // namespace pontivo::cad
