/*
 * Turns UTF-8 text and column widths into pieces of RTF, held as plain strings. RtfEsc decodes one
 * character at a time, splits it into UTF-16 units and passes these to AppendUnit, which does the
 * escaping. RtfRowDefinition adds up widths into right edges and leaves the cell text to RtfCell.
 * No state is kept between calls.
 */
#include "report/rtf_writer.h"

#include <cstddef>

#include "platform/textfile/textfile.h"

namespace pontivo::report {

namespace {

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
    // The call must move pos past the character itself, as nothing else on this path advances the
    // loop.
    const char32_t cp = textfile::NextTextCharacter(text, pos);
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
