#pragma once
// A reader of the rich text (RTF) that the program writes and ships: the help text and the
// design report. It turns RTF into a neutral document model (paragraphs of styled runs), from
// which plain text and HTML for display are made. No desktop toolkit is involved.
//
//   rtf::Document doc = rtf::Parse(bytes);
//   std::string text = rtf::PlainText(doc);   // "\r\n" after each paragraph
//   std::string html = rtf::Html(doc);        // for a rich-text view
//
// What is read:
//   groups { }                 character and paragraph properties are restored at "}"
//   \par \sect                 end of a paragraph; \line a line break inside one
//   \pard \ql \qc \qr \qj      paragraph reset and alignment
//   \plain \b \i \ul \ulnone   character reset, bold, italic, underline (\b0 \i0 \ul0 switch off;
//   \fsN                       the other underline kinds count as underline); size in half-points
//   \tab                       a tab character
//   \'hh                       a byte of Windows-1252
//   \uN (\ucN)                 a UTF-16 unit (negative N + 65536), then N fallback characters
//                              skipped (1 unless \ucN says otherwise); surrogate pairs joined
//   \\ \{ \}                   the characters themselves; \~ no-break space, \_ no-break hyphen,
//                              \- optional hyphen (dropped); \lquote \rquote \ldblquote
//                              \rdblquote \bullet \endash \emdash
//   \binN                      N raw bytes (skipped)
//   \colortbl \redN \greenN \blueN   the colour table; \cfN picks entry N (0 or an entry
//                              without components: the automatic colour)
//   \trowd \cellxN \intbl       a table row: its definition, the right edge of each cell in
//   \cell \row                  twips, paragraphs in the table, end of a cell, end of the row
// What is skipped: groups starting with \* (unknown destinations), the font and style tables,
// document information, pictures, embedded objects, headers, footers, footnotes and
// field instructions. Any other control word is ignored. Text bytes of 0x80 and above are
// taken as UTF-8 when they form a valid sequence, else as Windows-1252.
//
// Input that does not start with "{\rtf" is taken as plain text, one paragraph per line.
// Unbalanced braces are tolerated: a stray "}" is ignored, missing ones end at the input's end.

#include <string>
#include <string_view>
#include <vector>

namespace pontivo::rtf {

// Character properties of a run. The size is in half-points, as RTF gives it (24 = 12 pt).
struct CharStyle {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  int half_points = 24;
  int color = -1;  // 0xRRGGBB from the colour table, -1 the automatic colour

  bool operator==(const CharStyle&) const = default;
};

enum class Align { kLeft, kCenter, kRight, kJustify };

// Text of one style, UTF-8. A tab is '\t', a line break inside the paragraph '\n'.
struct Run {
  std::string text;
  CharStyle style;

  bool operator==(const Run&) const = default;
};

// One cell of a table row. A paragraph break inside the cell is a line break ('\n').
struct Cell {
  std::vector<Run> runs;
  Align align = Align::kLeft;
  int right_edge = 0;  // twips from the row's left (\cellxN), 0 when the row defines none

  std::string Text() const;
};

struct Paragraph {
  std::vector<Run> runs;
  Align align = Align::kLeft;
  // False only for text after the last paragraph mark.
  bool ended = true;
  // Not empty for a table row (\trowd ... \row); its text is in the cells, not in runs.
  std::vector<Cell> cells;

  // The paragraph's text without styles; for a table row each cell's text followed by a tab.
  std::string Text() const;
};

struct Document {
  std::vector<Paragraph> paragraphs;
};

Document Parse(std::string_view rtf);

// Paragraphs and line breaks end with "\r\n" (the last paragraph only when it was ended); in a
// table row each cell ends with a tab and the row with "\r\n".
std::string PlainText(const Document& doc);

// A fragment of HTML: one <p> per paragraph with its alignment, spans with bold, italic,
// underline, colour and font size in points; tabs and blanks kept (white-space: pre-wrap).
// Consecutive table rows form one bordered table, each cell with its width and alignment.
std::string Html(const Document& doc);

}  // namespace pontivo::rtf
