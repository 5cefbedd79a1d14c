// Text and numbers as DXF files hold them.

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "cad/detail/dxf_image.h"
#include "platform/textfile/textfile.h"

namespace pontivo::cad::detail {

namespace {

// The longest group of a paragraph text's content.
constexpr std::size_t kMTextChunk = 250;

// Decodes one UTF-8 character at text[i]; malformed bytes read as U+FFFD, one byte each.
char32_t NextCodePoint(std::string_view text, std::size_t& i) {
  if (const auto cp = textfile::DecodeUtf8(text, i)) return *cp;
  ++i;
  return 0xFFFD;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string UnicodeEscape(char32_t cp) {
  std::array<char, 16> buf{};
  std::snprintf(buf.data(), buf.size(), "\\U+%04X", static_cast<unsigned>(cp));
  return buf.data();
}

// One character of a value in the file's encoding.
void AppendEncoded(std::string& out, char32_t cp, TextEncoding encoding) {
  if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0 && encoding == TextEncoding::kUtf8)) {
    out += ' ';
    return;
  }
  if (encoding == TextEncoding::kUtf8) {
    textfile::AppendUtf8(out, cp);
    return;
  }
  if (cp < 0x80) {
    out += static_cast<char>(cp);
    return;
  }
  const int b = encoding == TextEncoding::kCp1252 ? textfile::CodePointToCp1252(cp) : -1;
  if (b >= 0) {
    out += static_cast<char>(b);
  } else if (cp <= 0xFFFF) {
    out += UnicodeEscape(cp);
  } else {
    out += UnicodeEscape(0xFFFD);  // outside the escape's reach
  }
}

}  // namespace

std::string DecodeText(std::string_view raw, TextEncoding encoding) {
  std::string out;
  out.reserve(raw.size());
  std::size_t i = 0;
  while (i < raw.size()) {
    if (raw[i] == '\\' && i + 7 <= raw.size() && (raw[i + 1] == 'U' || raw[i + 1] == 'u') &&
        raw[i + 2] == '+') {
      int v = 0;
      bool ok = true;
      for (std::size_t k = 3; k < 7; ++k) {
        const int d = HexDigit(raw[i + k]);
        if (d < 0) ok = false;
        v = v * 16 + (d < 0 ? 0 : d);
      }
      if (ok && !(v >= 0xD800 && v <= 0xDFFF)) {
        textfile::AppendUtf8(out, static_cast<char32_t>(v));
        i += 7;
        continue;
      }
    }
    const auto b = static_cast<unsigned char>(raw[i]);
    if (encoding == TextEncoding::kUtf8) {
      textfile::AppendUtf8(out, NextCodePoint(raw, i));
      continue;
    }
    if (b < 0x80) {
      out += static_cast<char>(b);
    } else {
      // Another code page: 1252 is the best guess for a name the program only compares.
      textfile::AppendUtf8(out, textfile::Cp1252ToCodePoint(b));
    }
    ++i;
  }
  return out;
}

std::string EncodeText(std::string_view utf8, TextEncoding encoding) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) AppendEncoded(out, NextCodePoint(utf8, i), encoding);
  return out;
}

std::string EncodeTextContent(std::string_view utf8, TextEncoding encoding) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const char32_t cp = NextCodePoint(utf8, i);
    if (cp == '^') {
      out += "^ ";
    } else {
      AppendEncoded(out, cp, encoding);
    }
  }
  return out;
}

std::string CaretDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '^' && i + 1 < text.size()) {
      const auto c = static_cast<unsigned char>(text[i + 1]);
      if (c == ' ') {
        out += '^';
      } else if (c >= 0x40 && c <= 0x5F) {
        out += static_cast<char>(c - 64);
      } else {
        out += text[i];
        continue;
      }
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::vector<std::string> EncodeMText(std::string_view utf8, TextEncoding encoding) {
  // Units that must stay whole within one chunk.
  std::vector<std::string> units;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const char32_t cp = NextCodePoint(utf8, i);
    std::string unit;
    if (cp == '\r') {
      if (i < utf8.size() && utf8[i] == '\n') ++i;
      unit = "\\P";
    } else if (cp == '\n') {
      unit = "\\P";
    } else if (cp == '\\') {
      unit = "\\\\";
    } else if (cp == '{') {
      unit = "\\{";
    } else if (cp == '}') {
      unit = "\\}";
    } else if (cp == '^') {
      unit = "^ ";  // a caret followed by another character is a control character
    } else {
      AppendEncoded(unit, cp, encoding);
    }
    units.push_back(std::move(unit));
  }
  std::vector<std::string> chunks(1);
  for (auto& u : units) {
    if (chunks.back().size() + u.size() > kMTextChunk) chunks.emplace_back();
    chunks.back() += u;
  }
  return chunks;
}

std::string MTextToPlain(std::string_view s) {
  std::string out;
  std::size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    if (c == '{' || c == '}') {
      ++i;
      continue;
    }
    if (c == '^' && i + 1 < s.size()) {
      const char n = s[i + 1];
      out += n == 'J' ? '\n' : (n == 'I' ? '\t' : (n == ' ' ? '^' : ' '));
      i += 2;
      continue;
    }
    if (c != '\\' || i + 1 >= s.size()) {
      out += c;
      ++i;
      continue;
    }
    const char code = s[i + 1];
    switch (code) {
      case '\\':
      case '{':
      case '}':
        out += code;
        i += 2;
        break;
      case 'P':
        out += '\n';
        i += 2;
        break;
      case '~':
        out += ' ';
        i += 2;
        break;
      case 'L':
      case 'l':
      case 'O':
      case 'o':
      case 'K':
      case 'k':
        i += 2;
        break;
      case 'S': {  // stacked text up to ";": shown as its parts
        i += 2;
        while (i < s.size() && s[i] != ';') {
          out += (s[i] == '^' || s[i] == '#') ? '/' : s[i];
          ++i;
        }
        if (i < s.size()) ++i;
        break;
      }
      default: {
        // A code with an argument up to ";" (font, height, colour, ...): dropped.
        const std::size_t end = s.find(';', i);
        i = end == std::string_view::npos ? s.size() : end + 1;
        break;
      }
    }
  }
  return out;
}

bool EncodesAsItself(std::string_view utf8) noexcept {
  if (utf8.size() > kMTextChunk) return false;
  for (const char c : utf8) {
    if (c < 0x20 || c > 0x7E || c == '^' || c == '\\' || c == '{' || c == '}') return false;
  }
  return true;
}

namespace {

// The most places a short decimal has, and 10 to that power.
constexpr int kShortPlaces = 6;
constexpr double kShortScale = 1e6;

// Most numbers of a drawing are short decimals (102.5, 0.25, 347.61): their text is found
// without the general search. With m the whole number nearest to |value| * 10^6 and below 2^50,
// no other decimal of 6 places lies within half a unit of value's last place; so when m / 10^6
// reads back as |value| (the division rounds as a reader does), it is the only decimal of 6
// places that does, and m without its trailing zeros gives the shortest text (a shorter decimal
// that reads back would be m with more trailing zeros). Written in the fixed form when that is
// no longer than the exponent form, as to_chars writes it; else, and when value is no such
// decimal, nullptr: the general search decides.
char* WriteShortDecimal(char* out, double value) noexcept {
  const double a = std::fabs(value);
  const double scaled = a * kShortScale;
  if (!(scaled < 0x1p50)) return nullptr;
  // Rounded to the nearest whole number (a tie is no decimal of 6 places anyway).
  const double whole_scaled = static_cast<double>(static_cast<std::int64_t>(scaled + 0.5));
  if (whole_scaled == 0 || whole_scaled / kShortScale != a) return nullptr;
  // The digits of the scaled number, from the last, two at a time; then the trailing zeros of
  // the places dropped.
  static constexpr char kPairs[] =
      "0001020304050607080910111213141516171819202122232425262728293031323334353637383940414243444546474849"
      "5051525354555657585960616263646566676869707172737475767778798081828384858687888990919293949596979899";
  std::array<char, 24> text{};
  char* const text_end = text.data() + text.size();
  char* first = text_end;
  auto scaled_digits = static_cast<std::uint64_t>(static_cast<std::int64_t>(whole_scaled));
  while (scaled_digits >= 100) {
    const auto pair = static_cast<std::size_t>(scaled_digits % 100) * 2;
    scaled_digits /= 100;
    first -= 2;
    first[0] = kPairs[pair];
    first[1] = kPairs[pair + 1];
  }
  if (scaled_digits >= 10) {
    const auto pair = static_cast<std::size_t>(scaled_digits) * 2;
    first -= 2;
    first[0] = kPairs[pair];
    first[1] = kPairs[pair + 1];
  } else {
    *--first = static_cast<char>('0' + scaled_digits);
  }
  char* last = text_end;  // the end of the digits kept
  int places = kShortPlaces;
  while (places > 0 && last[-1] == '0') {
    --last;
    --places;
  }
  const int n = static_cast<int>(last - first);
  int significant = n;  // without trailing zeros
  while (significant > 1 && first[significant - 1] == '0') --significant;
  int fixed_length = 0;
  if (places == 0) {
    fixed_length = n;
  } else if (n > places) {
    fixed_length = n + 1;
  } else {
    fixed_length = 2 + places;  // "0." and the places
  }
  // d[.ddd]e+XX: the exponent has two digits here.
  const int exponent_length = significant + (significant > 1 ? 1 : 0) + 4;
  if (fixed_length > exponent_length) return nullptr;
  if (value < 0) *out++ = '-';
  const auto whole = static_cast<std::size_t>(n > places ? n - places : 0);
  if (whole == 0) {
    *out++ = '0';
  } else {
    std::memcpy(out, first, whole);
    out += whole;
  }
  *out++ = '.';
  if (places == 0) {
    *out++ = '0';
    return out;
  }
  for (int z = n; z < places; ++z) *out++ = '0';
  const auto rest = static_cast<std::size_t>(n) - whole;
  std::memcpy(out, first + whole, rest);
  return out + rest;
}

}  // namespace

char* WriteNumber(char* out, double value) noexcept {
  if (value == 0) {
    std::memcpy(out, "0.0", 3);
    return out + 3;
  }
  if (char* end = WriteShortDecimal(out, value)) return end;
  // The shortest form is at most 24 characters ("-2.2250738585072014e-308").
  const auto r = std::to_chars(out, out + kNumberRoom, value);
  for (const char* c = out; c < r.ptr; ++c) {
    if (*c == '.' || *c == 'e' || *c == 'E' || *c == 'n') return r.ptr;
  }
  std::memcpy(r.ptr, ".0", 2);  // a whole number in the fixed form
  return r.ptr + 2;
}

std::string FormatNumber(double value) {
  std::array<char, kNumberRoom> buf{};
  return std::string(buf.data(), WriteNumber(buf.data(), value));
}

namespace {
std::string_view Trim(std::string_view t) {
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
  return t;
}
}  // namespace

bool ParseNumber(std::string_view text, double& value) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  // Only plain decimal forms: no "inf", "nan" or hexadecimal.
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) {
      return false;
    }
  }
  double v = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(v)) return false;
  value = v;
  return true;
}

bool ParseInteger(std::string_view text, long long& value) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  long long v = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return false;
  value = v;
  return true;
}

bool ParseHandle(std::string_view text, std::uint64_t& value) {
  text = Trim(text);
  if (text.empty() || text.size() > 16) return false;
  std::uint64_t v = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v, 16);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return false;
  value = v;
  return true;
}

std::string FormatHandle(std::uint64_t handle) {
  std::array<char, 24> buf{};
  const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), handle, 16);
  std::string s(buf.data(), r.ptr);
  for (char& c : s) {
    if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 32);
  }
  return s;
}

}  // namespace pontivo::cad::detail
