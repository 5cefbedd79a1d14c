/*
 * Builds a PDF file in memory from text operators and one picture. Drawing calls append to the
 * content of the page under way, while a cursor that starts at the top moves down as paragraphs
 * and table rows are placed; NeedSpace opens a new page when the next element would not fit.
 * NewPage must come before the first drawing, because it clears whatever content was collected.
 * Assemble comes last: it stores the open page, numbers the objects and records their byte offsets
 * for the cross-reference table. The free functions return operator text, which reaches a page
 * through Append.
 */
#include "catchment/exports/pdf_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <stdexcept>

#include <zlib.h>

#include "catchment/core/util.h"

namespace pontivo::catchment {

namespace {

// The search resumes behind the inserted text; otherwise doubling a backslash would find its own
// output and loop forever. The searched text must not be empty, since it would match at each
// position without end.
void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
  std::size_t pos = 0;
  while ((pos = s.find(from, pos)) != std::string::npos) {
    s.replace(pos, from.size(), to);
    pos += to.size();
  }
}

// The bytes as a zlib stream (what a FlateDecode filter reads).
std::string Deflate(std::string_view bytes) {
  // compressBound gives the worst-case size, so the output buffer is large enough for any content.
  // compress2 then overwrites size with the bytes really used, and the string is cut to that.
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::string out(size, '\0');
  const int status =
      compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uLong>(bytes.size()),
                Z_DEFAULT_COMPRESSION);
  if (status == Z_MEM_ERROR) throw std::bad_alloc();
  if (status != Z_OK) throw std::runtime_error("PDF picture could not be compressed");
  out.resize(size);
  return out;
}

}  // namespace

std::string PdfString(std::string_view text) {
  std::string s = ToWindows1252(text);
  // Backslashes go first, or those added for the parentheses would be doubled as well. The km2
  // step goes last for the same reason: the backslash of its octal code must stay single. "5 km2
  // (a)" ends as (5 km\262 \(a\)).
  ReplaceAll(s, "\\", "\\\\");
  ReplaceAll(s, "(", "\\(");
  ReplaceAll(s, ")", "\\)");
  ReplaceAll(s, "km2", "km\\262");
  return "(" + s + ")";
}

std::string PdfNum(double x) {
  if (!std::isfinite(x)) return "0.00";
  return FmtNum(x, 2);
}

std::vector<std::string> WrapWords(std::string_view text, std::int32_t width) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t start = 0;
  while (true) {
    const std::size_t blank = text.find(' ', start);
    const std::string_view word =
        text.substr(start, blank == std::string_view::npos ? std::string_view::npos : blank - start);
    // The 1 is the joining blank. With width 5, "aa bb cc" first gives "aa bb" (2 + 1 + 2 = 5
    // still fits), then "cc" starts a new line because 5 + 1 + 2 = 8.
    if (!line.empty() && static_cast<std::int64_t>(line.size() + 1 + word.size()) > width) {
      lines.push_back(line);
      line = word;
    } else if (!line.empty()) {
      line += ' ';
      line += word;
    } else {
      line = word;
    }
    if (blank == std::string_view::npos) break;
    start = blank + 1;
  }
  lines.push_back(line);
  return lines;
}

double PdfNiceLength(double x) {
  // The negated comparison also catches NaN, for which x > 0 is false.
  if (!(x > 0) || !std::isfinite(x)) return 1;
  double p = std::pow(10.0, std::floor(Log10(x)));
  // Log10 may land a hair below an exact power of ten (or above it): correct p so that
  // p <= x < 10p holds.
  while (p > x) p /= 10;
  while (p * 10 <= x) p *= 10;
  // Tested from the largest step down: for x = 37, p is 10, 50 is too large and 20 is returned.
  if (x >= 5 * p) return 5 * p;
  if (x >= 2 * p) return 2 * p;
  return p;
}

std::string PdfPath(std::span<const double> xs, std::span<const double> ys, double cx, double cy,
                    double k, double fx, double fy, double fw, double fh, bool closed) {
  const std::size_t n = xs.size() < ys.size() ? xs.size() : ys.size();
  if (n < 2) return {};
  std::string out;
  out.reserve(n * 20);
  for (std::size_t i = 0; i < n; ++i) {
    // With cx = 0, k = 0.1, fx = 40 and fw = 515, a point at 500 m lands at 50 + 297.5 = 347.5.
    // Northing needs no flip, since PDF y also grows upwards.
    const double x = (xs[i] - cx) * k + (fx + fw / 2);
    const double y = (ys[i] - cy) * k + (fy + fh / 2);
    if (i > 0) out += ' ';
    out += PdfNum(x);
    out += ' ';
    out += PdfNum(y);
    out += i == 0 ? " m" : " l";
  }
  // The path is only constructed here; the caller has to follow it with a painting operator.
  if (closed) out += " h";
  out += '\n';
  return out;
}

std::string PdfDot(double x, double y, std::string_view colour) {
  // c is r times 0.5523, the usual control point distance with which a cubic Bezier curve
  // approximates a quarter circle.
  const double r = 4, c = 2.2092;
  auto pt = [](double px, double py) { return PdfNum(px) + " " + PdfNum(py); };
  std::string s(colour);
  s += " rg 1 G 1.2 w " + pt(x + r, y) + " m ";
  s += pt(x + r, y + c) + " " + pt(x + c, y + r) + " " + pt(x, y + r) + " c ";
  s += pt(x - c, y + r) + " " + pt(x - r, y + c) + " " + pt(x - r, y) + " c ";
  s += pt(x - r, y - c) + " " + pt(x - c, y - r) + " " + pt(x, y - r) + " c ";
  s += pt(x + c, y - r) + " " + pt(x + r, y - c) + " " + pt(x + r, y) + " c B\n";
  return s;
}

void PdfDocument::NewPage() {
  // The last entry of pages_ is just a placeholder until this copy, so the finished content must
  // be stored before a new entry is added.
  if (!pages_.empty()) pages_.back() = content_;
  pages_.emplace_back();
  content_.clear();
  y_ = kPdfTop;
}

void PdfDocument::NeedSpace(double h) {
  if (y_ - h < kPdfBottom) NewPage();
}

void PdfDocument::Text(double x, double y, double size, bool bold, std::string_view text) {
  content_ += bold ? "BT /F2 " : "BT /F1 ";
  content_ += PdfNum(size) + " Tf " + PdfNum(x) + " " + PdfNum(y) + " Td " + PdfString(text) +
              " Tj ET\n";
}

void PdfDocument::Paragraph(std::string_view text, double size, std::int32_t width, bool red) {
  const double lh = size + 3;
  for (const std::string& line : WrapWords(text, width)) {
    // The space check precedes the colour operator, so that colour and text land on the same page.
    // Setting and resetting red per line keeps it right across a page break, as a new page starts
    // with the default graphics state.
    NeedSpace(lh);
    if (red) content_ += "0.69 0 0.13 rg\n";
    Text(kPdfLeft, y_, size, false, line);
    if (red) content_ += "0 0 0 rg\n";
    y_ -= lh;
  }
}

void PdfDocument::Section(std::string_view title, std::string_view code,
                          std::span<const std::string> sections,
                          std::span<const std::string> params,
                          std::span<const std::string> values) {
  // The heading uses 8 + 16 = 24 points and a one-line row 14, so 40 keeps the heading on the same
  // page as such a first row.
  NeedSpace(40);
  y_ -= 8;
  Text(kPdfLeft, y_, 12, true, title);
  y_ -= 16;
  const std::size_t count = std::min({sections.size(), params.size(), values.size()});
  for (std::size_t i = 0; i < count; ++i) {
    if (sections[i] != code) continue;
    const std::vector<std::string> lines = WrapWords(values[i], 62);
    const double h = 12.0 * static_cast<double>(lines.size()) + 2;
    NeedSpace(h);
    // The box reaches from 9 points above the first baseline down to y0. At y_ = 700 a one-line
    // row (h = 14) spans 695 to 709; the next baseline is 686, its top again 695, so neighbouring
    // rows share an edge.
    const double y0 = y_ - h + 9;
    // The label background is painted before the frame and the texts because later operators cover
    // earlier ones; the fill then returns to black for the text.
    content_ += "0.93 0.95 0.97 rg 40 " + PdfNum(y0) + " 200 " + PdfNum(h) + " re f 0 0 0 rg\n";
    content_ += "0.6 G 0.4 w 40 " + PdfNum(y0) + " 515 " + PdfNum(h) + " re S 0 G\n";
    Text(44, y_, 8.5, false, params[i]);
    for (std::size_t j = 0; j < lines.size(); ++j) {
      Text(246, y_ - 12.0 * static_cast<double>(j), 8.5, false, lines[j]);
    }
    y_ -= h;
  }
}

std::string PdfDocument::Assemble(const PdfImage& image, std::string_view title,
                                  std::string_view producer) {
  if (pages_.empty()) throw std::invalid_argument("PDF document without a page");
  // The sides are checked as positive first and widened before multiplying, so the product is not
  // formed in 32-bit signed arithmetic.
  if (image.Width <= 0 || image.Height <= 0 ||
      image.Rgb.size() != static_cast<std::size_t>(image.Width) *
                              static_cast<std::size_t>(image.Height) * 3) {
    throw std::invalid_argument("PDF image size does not match its bytes");
  }
  pages_.back() = content_;
  const std::size_t n = pages_.size();

  std::vector<std::string> objects;  // bodies of objects 1 .. 2n + 7; index 6 is the image
  objects.reserve(2 * n + 7);
  objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
  std::string kids;
  // Page i is object 8 + 2i and its content stream 9 + 2i. Two pages use objects 8 to 11, which
  // matches 2n + 7 = 11; the push order below must keep to this numbering.
  for (std::size_t i = 0; i < n; ++i) kids += std::to_string(8 + 2 * i) + " 0 R ";
  objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(n) + " >>");
  objects.push_back(
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
  objects.push_back(
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>");
  objects.push_back("<< /Type /ExtGState /ca 1 /CA 1 >>");
  objects.push_back("<< /Type /ExtGState /ca 0.25 >>");
  // The empty body holds the place of object 7, so the pages behind it keep their numbers.
  objects.push_back({});  // the image, written from its bytes below
  for (std::size_t i = 0; i < n; ++i) {
    objects.push_back(
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R "
        "/F2 4 0 R >> /ExtGState << /GS0 5 0 R /GS1 6 0 R >> /XObject << /Im1 7 0 R >> >> "
        "/Contents " +
        std::to_string(9 + 2 * i) + " 0 R >>");
    // Operators written by this class end in a line feed, which puts endstream on its own line;
    // text passed to Append should end in one too.
    objects.push_back("<< /Length " + std::to_string(pages_[i].size()) + " >>\nstream\n" +
                      pages_[i] + "endstream");
  }

  const std::string picture = Deflate(image.Rgb);
  std::string out;
  std::size_t total = picture.size() + 4096;
  for (const std::string& body : objects) total += body.size() + 32;
  out.reserve(total);
  out += "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  offsets.reserve(objects.size());
  for (std::size_t i = 0; i < objects.size(); ++i) {
    // Taken before the object's heading is written, because the cross-reference table points at
    // the "N 0 obj" line.
    offsets.push_back(out.size());
    out += std::to_string(i + 1) + " 0 obj\n";
    if (i == 6) {
      out += "<< /Type /XObject /Subtype /Image /Width " + std::to_string(image.Width) +
             " /Height " + std::to_string(image.Height) +
             " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode /Length " +
             std::to_string(picture.size()) + " >>\nstream\n";
      out += picture;
      // The line feed before endstream is not part of the picture and not counted in its Length.
      out += "\nendstream\nendobj\n";
    } else {
      out += objects[i];
      out += "\nendobj\n";
    }
  }
  const std::size_t xref = out.size();
  out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (const std::size_t off : offsets) {
    char entry[32];
    // Entries must be exactly 20 bytes, since readers compute their position: 10 digits, blank, 5
    // digits, blank, "n", blank and line feed. The first object follows the 9-byte header and gets
    // 0000000009.
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", off);
    out += entry;
  }
  out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
         " /Root 1 0 R /Info << /Title " + PdfString(title) + " /Producer " +
         PdfString(producer) + " >> >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return out;
}

}  // namespace pontivo::catchment
