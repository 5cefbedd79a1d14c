// A small PDF 1.4 writer for the catchment report.
//
// Each page is an A4 portrait content stream (MediaBox 0 0 595 842, points from the bottom-left
// corner) built up as text; the document holds a fixed set of shared objects (Helvetica as F1,
// Helvetica-Bold as F2, both WinAnsiEncoding and not embedded; the graphics states GS0 with fill
// and stroke opacity 1 and GS1 with fill opacity 0.25; one RGB picture Im1, stored with the
// FlateDecode filter through zlib), then one page object and one content stream per page, the
// cross-reference table and the trailer. The content streams are not compressed.
//
// Texts come in as UTF-8 and are written as Windows-1252 bytes ("?" for a character that
// code page cannot hold), so that lengths and offsets count the bytes the file holds. Every
// computed number goes through PdfNum (two decimals, "." separator, no grouping).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catchment/exports/export_common.h"

namespace pontivo::catchment {

// Page geometry of the writer, in points.
inline constexpr double kPdfLeft = 40;        // left margin of flowing text
inline constexpr double kPdfTop = 800;        // cursor on a new page
inline constexpr double kPdfBottom = 50;      // lowest cursor an element may reach
inline constexpr double kPdfTableWidth = 515;  // width of a framed table row


// The text as a PDF literal string: converted to Windows-1252, then backslashes doubled, "(" and
// ")" escaped, and every "km2" written as "km\262" (km with the superscript two).
std::string PdfString(std::string_view text);

// x with two decimals, "." separator, no grouping (40 -> "40.00"). A value that is not finite
// is written as "0.00", so that no content stream ever holds "NaN" or "Inf".
std::string PdfNum(double x);

// The text broken into lines of at most `width` characters at single blanks (two blanks in a row
// give an empty word). Never empty: an empty text gives one empty line. A word longer than the
// width stands alone on its line.
std::vector<std::string> WrapWords(std::string_view text, std::int32_t width);

// The largest of 1, 2 or 5 times a power of ten that is not above x; 1 when x <= 0 or x is not
// finite.
double PdfNiceLength(double x);

// The path operators of a polyline in map metres mapped into the frame (fx, fy, fw, fh) with the
// map centre (cx, cy) in the middle of the frame and k points per metre, north up: "x y m",
// "x y l" ..., " h" when closed, and a line feed. Fewer than two points give an empty text.
std::string PdfPath(std::span<const double> xs, std::span<const double> ys, double cx, double cy,
                    double k, double fx, double fy, double fw, double fh, bool closed);

// A circular marker of radius 4 centred at (x, y): four Bezier curves filled with `colour` (three
// fill components as text) and outlined in white at width 1.2. Stroke colour and width stay so.
std::string PdfDot(double x, double y, std::string_view colour);

// The one picture of the document: width x height pixels, 3 bytes (R, G, B) each, top row first.
struct PdfImage {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::string Rgb;  // Width * Height * 3 bytes
};

// The page state and drawing primitives of one document.
class PdfDocument {
 public:
  // Starts with no page; call NewPage before drawing.
  PdfDocument() = default;

  // Stores the page under construction (if any) and starts a new one with the cursor at 800.
  void NewPage();
  // Starts a new page when the cursor minus h would fall below 50.
  void NeedSpace(double h);
  // Appends one text object in the fill colour in force: "BT /F1 size Tf x y Td (text) Tj ET".
  void Text(double x, double y, double size, bool bold, std::string_view text);
  // The wrapped text at x = 40, one line per size + 3 points, flowing over pages; red lines in
  // dark red (0.69 0 0.13).
  void Paragraph(std::string_view text, double size, std::int32_t width, bool red);
  // A bold heading and, as framed two-column rows, every row whose section equals code.
  void Section(std::string_view title, std::string_view code,
               std::span<const std::string> sections, std::span<const std::string> params,
               std::span<const std::string> values);
  // Appends raw operators (ASCII) to the page under construction.
  void Append(std::string_view ops) { content_ += ops; }

  double Y() const { return y_; }
  void SetY(double y) { y_ = y; }
  std::int32_t PageCount() const { return static_cast<std::int32_t>(pages_.size()); }
  const std::string& Content() const { return content_; }

  // The whole file: header, 2n + 7 objects, cross-reference table and trailer (Title and
  // Producer in the trailer's information dictionary). Stores the page under construction first.
  // The picture's bytes go in as one zlib stream (/Filter /FlateDecode).
  // Throws std::invalid_argument when the image's byte count does not match its size or there is
  // no page.
  std::string Assemble(const PdfImage& image, std::string_view title, std::string_view producer);

 private:
  std::vector<std::string> pages_;  // finished pages; the last entry is the page under way
  std::string content_;
  double y_ = kPdfTop;
};

}  // namespace pontivo::catchment
