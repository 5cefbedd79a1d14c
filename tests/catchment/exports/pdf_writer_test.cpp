// The PDF writer's primitives and the document's bytes: escapes, numbers, wrapping, page breaks,
// table rows, paths, markers and the cross-reference table read back by our own parser.
#include "catchment/exports/pdf_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "pdf_structure.h"

namespace pontivo::catchment {
namespace {

// Compares the PDF operators and bytes with literal text, starting from the small formatting
// helpers and going up to a whole assembled document. The document tests follow the writer's
// cursor: Y is the baseline of the next line, falls as text is added, and a line or row that would
// take it below 50 goes to a new page at 800. Content() shows only the current page, so text that
// stayed on the earlier page is absent from it. The last test joins the pages with a picture and
// has the structure parser read the result back.
TEST(PdfWriter, StringEscapesAndKm2) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"a(b)c\\d", "(a\\(b\\)c\\\\d)"},
      {"Area 12 km2", "(Area 12 km\\262)"},
      {"xkm2y km2", "(xkm\\262y km\\262)"},
      {"KM2 Km2", "(KM2 Km2)"},
      {"h\xC3\xB6he", "(h\xF6he)"},              // U+00F6 -> one byte
      {"\xE2\x82\xAC 5", "(\x80 5)"},            // euro sign -> 0x80
      {"\xE6\x97\xA5x", "(?x)"},                 // not in the code page
      {"bad\xFFz", "(bad?z)"},                   // invalid UTF-8
      {"", "()"},
  };
  // Octal 262 is the superscript two of the code page. The replacement matches lower-case "km2"
  // even inside a word, but not "KM2" or "Km2". A character outside the code page becomes one
  // question mark, however many UTF-8 bytes it took.
  for (const Case& c : cases) EXPECT_EQ(PdfString(c.in), c.out) << c.in;
}

TEST(PdfWriter, NumbersHaveTwoDecimalsAndNeverNaN) {
  EXPECT_EQ(PdfNum(40), "40.00");
  EXPECT_EQ(PdfNum(0.6), "0.60");
  EXPECT_EQ(PdfNum(-12.345), "-12.35");
  EXPECT_EQ(PdfNum(1234567.891), "1234567.89");
  // PDF has no notation for NaN or infinity, so both are written as zero to keep the content
  // stream readable.
  EXPECT_EQ(PdfNum(std::numeric_limits<double>::quiet_NaN()), "0.00");
  EXPECT_EQ(PdfNum(std::numeric_limits<double>::infinity()), "0.00");
}

TEST(PdfWriter, WrapWords) {
  using V = std::vector<std::string>;
  // Empty text gives one empty line, not none; Paragraph and Section depend on this to give empty
  // text its height.
  EXPECT_EQ(WrapWords("", 10), V{""});
  // The width is inclusive: "aaa bbb" has 7 characters and fits in 7 but not in 6. A word longer
  // than the width is kept whole on its own line.
  EXPECT_EQ(WrapWords("aaa bbb ccc", 7), (V{"aaa bbb", "ccc"}));
  EXPECT_EQ(WrapWords("aaa bbb ccc", 6), (V{"aaa", "bbb", "ccc"}));
  EXPECT_EQ(WrapWords("averyveryverylongword x", 5), (V{"averyveryverylongword", "x"}));
  EXPECT_EQ(WrapWords("a  b", 10), V{"a  b"});  // two blanks keep an empty word between
}

// The result is the largest 1, 2 or 5 times a power of ten that does not exceed x: 7.5 gives 5,
// 1999 gives 1000, 0.3 gives 0.2. Zero, negative and NaN input give 1.
TEST(PdfWriter, NiceLength) {
  struct Case {
    double x, want;
  } cases[] = {{0, 1},     {-5, 1},     {7.5, 5},   {1999, 1000}, {2000, 2000}, {0.3, 0.2},
               {60, 50},   {1000, 1000}, {1e-3, 1e-3}, {999.999, 500}, {100000, 100000},
               {std::numeric_limits<double>::quiet_NaN(), 1}};
  for (const Case& c : cases) {
    const double got = PdfNiceLength(c.x);
    EXPECT_NEAR(got, c.want, c.want * 1e-12) << c.x;
    // Leaves out the fallback cases, where 1 is above x; a comparison with NaN is false, so that
    // case is skipped too.
    if (c.x > 0) {
      EXPECT_LE(got, c.x) << c.x;
    }
  }
  // Never above x, for every power of ten and its neighbours.
  for (int e = -6; e <= 9; ++e) {
    const double p = std::pow(10.0, e);
    // The neighbours one representable step away catch a logarithm that rounds into the wrong
    // decade: just below 1000 the answer has to be 500, not 1000.
    for (double x : {p, std::nextafter(p, 0.0), std::nextafter(p, 1e300), 2 * p, 5 * p}) {
      EXPECT_LE(PdfNiceLength(x), x) << x;
      // The lower bound: a result a full decade too small would pass the check above but fail
      // here.
      EXPECT_GT(PdfNiceLength(x) * 10, x) << x;
    }
  }
}

TEST(PdfWriter, PathAndDot) {
  const std::vector<double> xs = {100, 110}, ys = {200, 190};
  // A single point makes no line, so nothing is written even when closing is asked for.
  EXPECT_EQ(PdfPath(std::span(xs).first(1), std::span(ys).first(1), 0, 0, 1, 0, 0, 0, 0, true),
            "");
  EXPECT_EQ(PdfPath({}, {}, 0, 0, 1, 0, 0, 0, 0, false), "");
  // centre (100, 200) lands in the middle of frame 40, 282, 515, 430: (297.5, 497)
  EXPECT_EQ(PdfPath(xs, ys, 100, 200, 2, 40, 282, 515, 430, false),
            "297.50 497.00 m 317.50 477.00 l\n");
  EXPECT_EQ(PdfPath(xs, ys, 100, 200, 2, 40, 282, 515, 430, true),
            "297.50 497.00 m 317.50 477.00 l h\n");
  // Four Bezier arcs approximate a circle of radius 4; the control points lie 4 x 0.5523 = 2.21
  // from the axis points. The closing B both fills and strokes, giving a red dot with a white rim.
  EXPECT_EQ(PdfDot(10, 20, "1 0 0"),
            "1 0 0 rg 1 G 1.2 w 14.00 20.00 m 14.00 22.21 12.21 24.00 10.00 24.00 c "
            "7.79 24.00 6.00 22.21 6.00 20.00 c 6.00 17.79 7.79 16.00 10.00 16.00 c "
            "12.21 16.00 14.00 17.79 14.00 20.00 c B\n");
}

TEST(PdfWriter, ParagraphFlowsOverPages) {
  PdfDocument d;
  d.NewPage();
  EXPECT_EQ(d.Y(), 800);
  d.Paragraph("", 8, 120, false);  // an empty text still takes a line
  EXPECT_EQ(d.Y(), 789);
  EXPECT_EQ(d.Content(), "BT /F1 8.00 Tf 40.00 800.00 Td () Tj ET\n");
  d.SetY(62);  // 62 - 11 = 51: fits; then 51 - 11 < 50: new page
  d.Paragraph("first second", 8, 6, true);
  EXPECT_EQ(d.PageCount(), 2);
  // The colour is set again on the new page because each page's content starts from the default
  // graphics state, and it goes back to black after the line so later text isn't coloured.
  EXPECT_EQ(d.Content(), "0.69 0 0.13 rg\nBT /F1 8.00 Tf 40.00 800.00 Td (second) Tj ET\n0 0 0 rg\n");
  EXPECT_EQ(d.Y(), 789);
}

TEST(PdfWriter, SectionRows) {
  PdfDocument d;
  d.NewPage();
  // Three parallel vectors, matched by index. Section draws just the rows whose entry equals the
  // key, so "IN" takes the first and third.
  const std::vector<std::string> sec = {"IN", "RES", "IN"};
  const std::vector<std::string> par = {"Lat", "Area", "Long (x)"};
  const std::vector<std::string> val = {"", "1 km2", std::string(70, 'a').append(" b")};
  d.Section("Inputs", "IN", sec, par, val);
  // The heading moves Y from 800 to 776, and a row's box starts 9 above its baseline, at 785. One
  // line makes a box 14 high; the wrapped value adds 12, giving 26. The baselines run 776, 762 and
  // 750, and Y ends at 762 - 26 = 736.
  EXPECT_EQ(d.Content(),
            "BT /F2 12.00 Tf 40.00 792.00 Td (Inputs) Tj ET\n"
            "0.93 0.95 0.97 rg 40 771.00 200 14.00 re f 0 0 0 rg\n"
            "0.6 G 0.4 w 40 771.00 515 14.00 re S 0 G\n"
            "BT /F1 8.50 Tf 44.00 776.00 Td (Lat) Tj ET\n"
            "BT /F1 8.50 Tf 246.00 776.00 Td () Tj ET\n"
            "0.93 0.95 0.97 rg 40 745.00 200 26.00 re f 0 0 0 rg\n"
            "0.6 G 0.4 w 40 745.00 515 26.00 re S 0 G\n"
            "BT /F1 8.50 Tf 44.00 762.00 Td (Long \\(x\\)) Tj ET\n"
            "BT /F1 8.50 Tf 246.00 762.00 Td (" + std::string(70, 'a') + ") Tj ET\n"
            "BT /F1 8.50 Tf 246.00 750.00 Td (b) Tj ET\n");
  EXPECT_EQ(d.Y(), 736);
  // A row that does not fit moves whole to the next page; a heading needs 40 points.
  d.SetY(70);
  d.Section("Results", "RES", sec, par, val);
  EXPECT_EQ(d.PageCount(), 2);
  EXPECT_EQ(d.Content().rfind("BT /F2 12.00 Tf 40.00 792.00 Td (Results) Tj ET\n", 0), 0u);
  PdfDocument e;
  e.NewPage();
  e.SetY(95);  // heading fits (95 - 40 >= 50), first row ends at 57, the 26-point row moves
  e.Section("Inputs", "IN", sec, par, val);
  EXPECT_EQ(e.PageCount(), 2);
  // The moved row comes first on the page, without a repeated heading: its baseline is 800 and its
  // box reaches from 809 down to 783.
  EXPECT_EQ(e.Content().rfind("0.93 0.95 0.97 rg 40 783.00 200 26.00 re f", 0), 0u) << e.Content();
  EXPECT_NE(e.Content().find("44.00 800.00 Td (Long \\(x\\))"), std::string::npos);
}

TEST(PdfWriter, AssembledBytes) {
  PdfDocument d;
  d.NewPage();
  d.Text(40, 806, 18, true, "R\xC3\xB6 km2");
  d.NewPage();
  d.Append("0 g\n");
  PdfImage img;
  img.Width = 2;
  img.Height = 1;
  // The explicit length is needed because the fifth byte is zero and would end a C string. Two
  // pixels by one row at three bytes each make 6.
  img.Rgb = std::string("\x01\x02\x03\xFF\x00\x10", 6);
  const std::string pdf = d.Assemble(img, "Catchment delineation report", "Rivolan");
  // Seven fixed objects come first, then a page object and its content stream for each page, so
  // two pages make 11.
  test::CheckPdfStructure(pdf, 2 * 2 + 7);
  const std::string page0 = "BT /F2 18.00 Tf 40.00 806.00 Td (R\xF6 km\\262) Tj ET\n";
  // The first page is object 8 and its content is 9; the second pair is 10 and 11. /Length counts
  // the bytes after conversion, where the two-byte UTF-8 letter has become one.
  const std::string expected_tail =
      "8 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << "
      "/F1 3 0 R /F2 4 0 R >> /ExtGState << /GS0 5 0 R /GS1 6 0 R >> /XObject << /Im1 7 0 R >> "
      ">> /Contents 9 0 R >>\nendobj\n"
      "9 0 obj\n<< /Length " + std::to_string(page0.size()) + " >>\nstream\n" + page0 +
      "endstream\nendobj\n";
  EXPECT_NE(pdf.find(expected_tail), std::string::npos);
  EXPECT_NE(pdf.find("11 0 obj\n<< /Length 4 >>\nstream\n0 g\nendstream\nendobj\n"),
            std::string::npos);
  EXPECT_NE(pdf.find("2 0 obj\n<< /Type /Pages /Kids [8 0 R 10 0 R ] /Count 2 >>\nendobj\n"),
            std::string::npos);
  // The picture goes in as one zlib stream, its length the compressed one.
  EXPECT_NE(pdf.find("7 0 obj\n<< /Type /XObject /Subtype /Image /Width 2 /Height 1 /ColorSpace "
                     "/DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode /Length "),
            std::string::npos);
  EXPECT_EQ(test::PictureBytes(pdf, 6), img.Rgb);
  EXPECT_NE(pdf.find("trailer\n<< /Size 12 /Root 1 0 R /Info << /Title (Catchment delineation "
                     "report) /Producer (Rivolan) >> >>\nstartxref\n"),
            std::string::npos);
  EXPECT_EQ(pdf.find("NaN"), std::string::npos);

  // One page: 9 objects, /Size 10.
  PdfDocument one;
  one.NewPage();
  test::CheckPdfStructure(one.Assemble(img, "t", "p"), 9);

  PdfImage bad = img;
  // Five bytes no longer match 2 x 1 x 3, and Assemble must refuse the picture instead of writing
  // a stream that disagrees with its dictionary.
  bad.Rgb.pop_back();
  EXPECT_THROW(one.Assemble(bad, "t", "p"), std::invalid_argument);
}

}  // namespace
}  // namespace pontivo::catchment
