#include "report/rtf_writer.h"

#include <cstddef>

#include "platform/textfile/textfile.h"

namespace pontivo::report {

namespace {

// The code point of the UTF-8 sequence at `pos`, advancing `pos`; a byte that does not begin a
// valid sequence is one Windows-1252 character.
char32_t NextCodePoint(std::string_view in, std::size_t& pos) {
  const auto b0 = static_cast<unsigned char>(in[pos]);
  int len = 0;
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
  }
  if (len > 0 && pos + static_cast<std::size_t>(len) <= in.size()) {
    bool ok = true;
    for (int k = 1; k < len && ok; ++k) {
      const auto b = static_cast<unsigned char>(in[pos + static_cast<std::size_t>(k)]);
      ok = (b & 0xC0) == 0x80;
      cp = (cp << 6) | (b & 0x3F);
    }
    constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (ok && cp >= kMin[len] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF)) {
      pos += static_cast<std::size_t>(len);
      return cp;
    }
  }
  ++pos;
  if (b0 < 0x80) return b0;
  return textfile::Cp1252ToCodePoint(b0);
}

void AppendUnit(std::string& out, char16_t unit) {
  if (unit == u'\\' || unit == u'{' || unit == u'}') {
    out += '\\';
    out += static_cast<char>(unit);
  } else if (unit == u'\n') {
    out += "\\line ";
  } else if (unit == u'\t') {
    out += "\\tab ";
  } else if (unit < 32 || unit > 126) {
    out += "\\u";
    out += std::to_string(static_cast<std::int16_t>(unit));
    out += '?';
  } else {
    out += static_cast<char>(unit);
  }
}

}  // namespace

std::string RtfEsc(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (text[pos] == '\r') {
      // CR LF and a lone CR are one line break.
      pos += (pos + 1 < text.size() && text[pos + 1] == '\n') ? 2 : 1;
      AppendUnit(out, u'\n');
      continue;
    }
    const char32_t cp = NextCodePoint(text, pos);
    if (cp >= 0x10000) {
      const char32_t v = cp - 0x10000;
      AppendUnit(out, static_cast<char16_t>(0xD800 + (v >> 10)));
      AppendUnit(out, static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
    } else {
      AppendUnit(out, static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::string RtfCell(std::int32_t right_edge) {
  return "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10"
         "\\clbrdrr\\brdrs\\brdrw10\\clvertalc\\clpadr80\\cellx" +
         std::to_string(right_edge);
}

std::string RtfRowDefinition(const std::vector<std::int32_t>& widths) {
  std::string out = "\\trowd\\trgaph80\\trleft0";
  std::int32_t edge = 0;
  for (std::int32_t w : widths) {
    edge += w;
    out += RtfCell(edge);
  }
  return out;
}

}  // namespace pontivo::report
