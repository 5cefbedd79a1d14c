/*
 * Turns UTF-8 text into single Windows-1252 bytes and gathers the globals of the loaded DEM into
 * one value. The conversion decodes one sequence at a time and maps the code point, so each
 * decoded character or invalid byte yields one output byte.
 */
#include "catchment/exports/export_common.h"

namespace pontivo::catchment {

namespace {

// Code points of the Windows-1252 bytes 0x80..0x9F (0 where the code page has no character).
constexpr char32_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Outside 0x80 to 0x9F the byte equals the code point. For the rest the table index gives the
// byte: 0x20AC sits at index 0 and becomes 0x80.
char CodePointToCp1252(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
  for (int i = 0; i < 32; ++i) {
    if (kCp1252High[i] != 0 && kCp1252High[i] == cp) return static_cast<char>(0x80 + i);
  }
  return '?';
}

}  // namespace

std::string ToWindows1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    int len = 0;
    char32_t cp = 0;
    // Bytes 0x80 to 0xC1 and above 0xF4 cannot start a sequence; they match no branch and keep len
    // at 0.
    if (b < 0x80) {
      len = 1;
      cp = b;
    } else if (b >= 0xC2 && b <= 0xDF) {
      len = 2;
      cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      len = 3;
      cp = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      len = 4;
      cp = b & 0x07;
    }
    // The length test comes first, so a sequence cut off by the end of the text is rejected
    // without reading past it.
    bool ok = len > 0 && i + static_cast<std::size_t>(len) <= utf8.size();
    for (int k = 1; ok && k < len; ++k) {
      const auto c = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
      if ((c & 0xC0) != 0x80) {
        ok = false;
      } else {
        cp = (cp << 6) | (c & 0x3F);
      }
    }
    if (!ok) {  // an invalid byte stands for one unknown character
      out += '?';
      // Only one byte is skipped, so a valid character right after a broken lead byte is kept.
      ++i;
      continue;
    }
    out += CodePointToCp1252(cp);
    i += static_cast<std::size_t>(len);
  }
  return out;
}


DemDescription CurrentDemDescription() {
  DemDescription d;
  d.Header = gDem;
  d.Path = gDemPath;
  d.Source = gDemSource;
  d.ResM = gDemResM;
  d.LonMin = gDemLonMin;
  d.LatMin = gDemLatMin;
  d.LonMax = gDemLonMax;
  d.LatMax = gDemLatMax;
  return d;
}

}  // namespace pontivo::catchment
