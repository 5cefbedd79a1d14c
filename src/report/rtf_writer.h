#pragma once
// Writing the rich text (RTF) of the hydraulic calculation report: the escape of inserted text
// and the pieces of a bordered table. The report is built as one string of RTF pieces; every
// text that comes from the windows (names, captions, remarks, cells) goes through RtfEsc, so
// that no typed character can end a group, start one or inject a control word.
//
//   out += "\\cf2\\b Name of Work : \\b0 " + RtfEsc(name) + "\\cf0 \\par ";
//
// A table row, as Table writes it (widths in twips, edges summed from the left):
//
//   \trowd\trgaph80\trleft0  RtfCell(700) RtfCell(1700) ...       row definition and cells
//   <opening piece> RtfEsc(text) \cell  ...                      one per column
//   \row
//
// and after the last row "\pard" and "\par\par ".

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pontivo::report {

// Text as RTF. CR LF and a lone CR become LF first; then, per UTF-16 unit of the text: "\",
// "{" and "}" are preceded by a backslash; LF gives "\line ", TAB "\tab "; a unit below 32 or
// above 126 gives "\u" and its value as a signed 16-bit number, then "?" (U+00B0 "\u176?",
// U+FFFD "\u-3?"; a character above U+FFFF is its two surrogate units). The text is UTF-8;
// a byte that is not part of a valid UTF-8 sequence is taken as Windows-1252.
std::string RtfEsc(std::string_view text);

// The cell definition of a bordered cell whose right edge lies `right_edge` twips from the
// row's left: single borders of 10 twips on all four sides, content centred vertically, a right
// margin of 80 twips, then "\cellx" and the edge.
std::string RtfCell(std::int32_t right_edge);

// The row definition "\trowd\trgaph80\trleft0" and one RtfCell per column of these widths.
std::string RtfRowDefinition(const std::vector<std::int32_t>& widths);

// What closes a table: "\pard" and "\par\par ".
inline constexpr std::string_view kRtfTableEnd = "\\pard\\par\\par ";

}  // namespace pontivo::report
