/*
 * Holds the argument checks and the name comparison that the drawing model relies on.
 * SymbolNameFault returns the reason a name is refused as text, empty for a good one, so a caller
 * can use it without an exception. CheckSymbolName and the other Check functions turn a failed
 * test into an invalid argument that carries the member's name.
 */
#include "cad/detail/names.h"

#include <cmath>

#include "cad/document.h"
#include "cad/errors.h"
#include "platform/textfile/textfile.h"

namespace pontivo::cad {

std::string SymbolNameFault(std::string_view name) {
  if (name.empty()) return "an empty name";
  if (name.size() > 255) return "a name longer than 255 characters";
  if (!textfile::IsValidUtf8(name)) return "a name that is not valid text";
  for (char c : name) {
    // Bytes of multi-byte UTF-8 characters are 0x80 and above; as a signed char they would be
    // negative and fall under the control character test.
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

// Works byte by byte, so letters outside ASCII match only in the same case.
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
  // Must come first: a NaN compares false with the limit below and would pass.
  CheckFinite(member, value);
  if (std::fabs(value) > kMaxCoordinate) RaiseInvalidArgument(member, "a coordinate out of range");
}

void CheckSymbolName(const char* member, std::string_view name) {
  const std::string fault = SymbolNameFault(name);
  if (!fault.empty()) RaiseInvalidArgument(member, fault);
}

void CheckTextValue(const char* member, std::string_view text) {
  if (text.size() > 65535) RaiseInvalidArgument(member, "a text longer than 65535 bytes");
  if (!textfile::IsValidUtf8(text)) RaiseInvalidArgument(member, "a text that is not valid UTF-8");
}

}  // namespace detail
}  // namespace pontivo::cad
