// The catchment report's layout on hand-made results: view fit, map frame below the warnings,
// overlays, scale bar, legend, caption, summary and limitation pages, and the written file.
#include "catchment/exports/export_pdf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "export_bytes.h"
#include "export_fixtures.h"
#include "pdf_structure.h"
#include "support/temp_dir.h"

namespace pontivo::catchment {
namespace {

using test::MakeDem;
using test::MakeResult;
using test::Shape;

// A 1030 x 860 picture: a horizontal grey ramp with a red top row.
std::vector<std::uint32_t> TestPixels() {
  std::vector<std::uint32_t> px(static_cast<std::size_t>(kReportPictureWidth) * kReportPictureHeight);
  for (std::int32_t y = 0; y < kReportPictureHeight; ++y) {
    for (std::int32_t x = 0; x < kReportPictureWidth; ++x) {
      // Runs from 0 in the first column to exactly 255 in the last, 1029 * 255 / 1029. The pixel
      // check in the last test relies on that white right edge.
      const std::uint32_t g = static_cast<std::uint32_t>(x * 255 / (kReportPictureWidth - 1));
      px[static_cast<std::size_t>(y) * kReportPictureWidth + x] =
          y == 0 ? 0xFF0000u : (g << 16 | g << 8 | g);
    }
  }
  return px;
}

MapPicture Picture(const std::vector<std::uint32_t>& px) {
  return {kReportPictureWidth, kReportPictureHeight, px};
}

void ExpectHas(const std::string& text, const std::string& piece) {
  // Works on the raw PDF bytes, so these tests need the page content streams to stay uncompressed;
  // only the picture may be deflated.
  EXPECT_NE(text.find(piece), std::string::npos) << "missing: " << piece;
}

TEST(PdfReport, ViewFitTakesBoundaryAndEnteredOutlet) {
  DelineationResult r = MakeResult();
  // Boundary x 500090..500240, y 4999820..4999940; put the entered outlet far east.
  r.OutletE = 502000;
  r.OutletN = 4999880;
  const ReportView v = FitReportView(r);
  EXPECT_DOUBLE_EQ(v.Cx, (500090 + 502000) / 2.0);
  EXPECT_DOUBLE_EQ(v.Cy, (4999820 + 4999940) / 2.0);
  EXPECT_DOUBLE_EQ(v.MetresPerPoint, (502000 - 500090) * 1.12 / 515);
  EXPECT_DOUBLE_EQ(v.K, 1 / v.MetresPerPoint);
  // The picture has two pixels per point in each direction: 1030 over 515 and 860 over 430.
  EXPECT_DOUBLE_EQ(v.MetresPerPixel(), v.MetresPerPoint / 2);

  // A view of zero extent still has a finite scale.
  DelineationResult p = MakeResult();
  // Without a boundary only the entered outlet is left, a single point, so the scale can't be
  // derived from an extent and the fixed 60 m per point applies.
  p.Boundary.clear();
  const ReportView z = FitReportView(p);
  EXPECT_DOUBLE_EQ(z.MetresPerPoint, 60);
  EXPECT_DOUBLE_EQ(z.Cx, p.OutletE);
  const auto px = TestPixels();
  const std::string pdf = BuildPdfReport(p, MakeDem(), Picture(px));
  EXPECT_EQ(pdf.find("NaN"), std::string::npos);
  // The space or minus sign in front keeps this from matching the /Info key of a PDF trailer.
  EXPECT_EQ(pdf.find(" Inf"), std::string::npos);
  EXPECT_EQ(pdf.find("-Inf"), std::string::npos);
}

TEST(PdfReport, MapFrameFollowsWarningLines) {
  const auto px = TestPixels();
  struct Case {
    std::string warnings;
    // Up to two printed warning lines leave the frame at 282. Beyond that it drops 11 points a
    // line: 277 for three, 266 for four. The last case breaks at its space into 60 and 70 letters,
    // so with "two" it also prints three lines.
    double frame_bottom;
  } cases[] = {
      {"", 282},
      {"one\r\ntwo\r\n", 282},
      {"one\r\n\r\ntwo\r\nthree\r\n", 277},  // empty pieces print nothing
      {"one\r\ntwo\r\nthree\r\nfour\r\n", 266},
      {std::string(130, 'w').insert(60, " ") + "\r\ntwo\r\n", 277},  // wraps to two lines
  };
  for (const Case& c : cases) {
    DelineationResult r = MakeResult();
    r.Warnings = c.warnings;
    const std::string pdf = BuildPdfReport(r, MakeDem(), Picture(px));
    const std::string f = PdfNum(c.frame_bottom);
    // Picture, clip and outline must use the same rectangle, or the overlays would no longer line
    // up with the map. The caption, the N and the white box below are placed relative to it and
    // move along.
    ExpectHas(pdf, "q 515.00 0 0 430.00 40.00 " + f + " cm /Im1 Do Q\n");
    ExpectHas(pdf, "q 40.00 " + f + " 515.00 430.00 re W n\n");
    ExpectHas(pdf, "0.5 G 0.5 w 40.00 " + f + " 515.00 430.00 re S\n");
    ExpectHas(pdf, "BT /F1 7.00 Tf 40.00 " + PdfNum(c.frame_bottom - 12) + " Td (Background:");
    ExpectHas(pdf, "BT /F2 10.00 Tf 529.00 " + PdfNum(c.frame_bottom + 430 - 14) + " Td (N) Tj");
    ExpectHas(pdf, "1 g 0.6 G 0.5 w 48.00 " + PdfNum(c.frame_bottom + 430 - 86) + " 118 78 re B");
  }
  DelineationResult r = MakeResult();
  // Brackets delimit strings in PDF and the backslash escapes, so all three need a backslash in
  // front. The 2 of km2 is printed as octal 262, the superscript two.
  r.Warnings = "Catchment touches the edge (a) \\ of 2 km2\r\n";
  const std::string pdf = BuildPdfReport(r, MakeDem(), Picture(px));
  ExpectHas(pdf, "0.69 0 0.13 rg\nBT /F1 8.00 Tf 40.00 746.00 Td (WARNING: Catchment touches the "
                 "edge \\(a\\) \\\\ of 2 km\\262) Tj ET\n0 0 0 rg\n");
}

TEST(PdfReport, PageOneContent) {
  const auto px = TestPixels();
  DelineationResult r = MakeResult(Shape::kTwoPartsAndHole, true);
  DemDescription dem = MakeDem();
  dem.Source = "Copernicus GLO-30";
  const std::string pdf = BuildPdfReport(r, dem, Picture(px));
  ExpectHas(pdf, "BT /F2 18.00 Tf 40.00 806.00 Td (Catchment Delineation Report) Tj ET\n");
  ExpectHas(pdf, "BT /F1 9.00 Tf 40.00 790.00 Td (Rivolan 1.0.0  |  2026-12-14 09:05:03) Tj ET\n");
  ExpectHas(pdf, "Td (Catchment area: 0.0180 km\\262 \\(1.80 ha\\)    Outlet \\(snapped\\): ");
  ExpectHas(pdf, "Td (Background: hillshaded DEM \\(Copernicus GLO-30\\). Grid: EPSG:32733 "
                 "\\(WGS 84 / UTM zone 33S\\). North arrow = grid north.) Tj ET\n");
  // All three rings form one even-odd filled path, then each ring is stroked.
  const std::size_t fill = pdf.find("/GS1 gs 0.118 0.565 1 rg\n");
  const std::size_t eo = pdf.find("f*\n", fill);
  ASSERT_NE(eo, std::string::npos);
  std::string between = pdf.substr(fill, eo - fill);
  // Between the colour and the fill operator stand only numbers and path operators, so counting
  // the letter h counts closed rings. Filling them as one path is what leaves the hole empty.
  EXPECT_EQ(std::count(between.begin(), between.end(), 'h'), 3);
  // The same blue as the KML outline: 0B, 5E and D7 hex over 255 give 0.043, 0.369 and 0.843.
  const std::size_t stroke = pdf.find("/GS0 gs 0.043 0.369 0.843 RG 1.6 w 1 j\n");
  ASSERT_NE(stroke, std::string::npos);
  between = pdf.substr(stroke, pdf.find("RG 0.7 w [3 2] 0 d", stroke) - stroke);
  std::size_t strokes = 0;
  for (std::size_t at = 0; (at = between.find(" h\nS\n", at)) != std::string::npos; ++at) ++strokes;
  EXPECT_EQ(strokes, 3u);
  // Stream widths: 0.9 log10(area + 1) + 0.6, at least 0.6.
  ExpectHas(pdf, "[] 0 d 0 0.467 0.714 RG 1 J\n0.60 w\n");
  // Both markers, the snapped one last.
  const std::size_t ent = pdf.find("0.902 0.224 0.275 rg 1 G 1.2 w ");
  const std::size_t snp = pdf.find("0.165 0.616 0.561 rg 1 G 1.2 w ");
  // Later drawing covers earlier drawing, so the snapped marker stays visible where the two
  // overlap.
  EXPECT_LT(ent, snp);
  // Scale bar: a frame 515 points wide; the bar is a quarter at most.
  ExpectHas(pdf, "0 g 0 G 0.5 w 52.00 296.00 ");
  ExpectHas(pdf, "Td (Legend) Tj ET\n");
  // Summary, limitations and the software note on the following pages.
  ExpectHas(pdf, "BT /F2 12.00 Tf 40.00 792.00 Td (Inputs) Tj ET\n");
  for (const char* h : {"(Results)", "(DEM details)", "(Processing settings)", "(Limitations)"}) {
    ExpectHas(pdf, std::string("BT /F2 12.00 Tf 40.00 "));
    // The height is left out of the pattern because it depends on how many rows come before the
    // heading.
    ExpectHas(pdf, std::string("Td ") + h + " Tj ET\n");
  }
  ExpectHas(pdf, "Td (- D8 routing sends each cell's flow to a single neighbour; divides in flat "
                 "terrain are uncertain.) Tj ET\n");
  ExpectHas(pdf, "Td (Software: Rivolan 1.0.0 ");
  EXPECT_EQ(pdf.find("NaN"), std::string::npos);
}

TEST(PdfReport, ScaleBarLabel) {
  const auto px = TestPixels();
  struct Case {
    double ground_width_m;
    // The limit is a quarter of the ground width: 550 m gives 500 m, 6250 m gives 5 km and 110 m
    // gives 100 m. Lengths from a kilometre up are labelled in km.
    std::string label;
  } cases[] = {{2200, "(500 m)"}, {25000, "(5 km)"}, {440, "(100 m)"}};
  for (const Case& c : cases) {
    DelineationResult r = MakeResult();
    // A square boundary whose width fills the frame: ground width = extent x 1.12.
    const double w = c.ground_width_m / 1.12;
    // Only half as tall as the frame's proportions would allow, so the width sets the scale. The
    // outlet is put inside the rectangle for the same reason: it must not widen the view.
    r.Boundary = {test::Rect(500000, 5000000, 500000 + w, 5000000 + w * 430 / 515 / 2, false)};
    r.OutletE = 500000 + w / 2;
    r.OutletN = 5000000 + 1;
    const ReportView v = FitReportView(r);
    ASSERT_NEAR(515 * v.MetresPerPoint, c.ground_width_m, 1e-6);
    const std::string pdf = BuildPdfReport(r, MakeDem(), Picture(px));
    ExpectHas(pdf, c.label + " Tj ET\n");
  }
}

TEST(PdfReport, RejectsWrongPictureSize) {
  // Ten pixels do match the 2 x 5 given below, so the exception is due to the picture not having
  // the report's fixed size.
  std::vector<std::uint32_t> px(10);
  EXPECT_THROW(BuildPdfReport(MakeResult(), MakeDem(), MapPicture{2, 5, px}),
               std::invalid_argument);
}

TEST(PdfReport, WrittenThroughTemporaryFile) {
  pontivo::test::TempDir dir;
  const std::string path = (dir / "r.pdf").string();
  {
    // The inner block closes the stream, so the old content is on disk before the export replaces
    // it.
    std::ofstream old(path);
    old << "old content that is longer than nothing";
  }
  const auto px = TestPixels();
  ExportPdf(path, MakeResult(), MakeDem(), Picture(px));
  const std::string bytes = test::ReadBytes(path);
  // Two separate builds must agree byte for byte, so nothing in the report may come from the clock
  // or from chance; the printed time is part of the result.
  EXPECT_EQ(bytes, BuildPdfReport(MakeResult(), MakeDem(), Picture(px)));
  test::CheckPdfStructure(bytes, 2 * 3 + 7);  // three pages
  std::size_t files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    (void)e;
    ++files;
  }
  // A leftover temporary file would make this two.
  EXPECT_EQ(files, 1u);
  // The picture is stored deflated, top row first: the red row, then the grey ramp. It takes
  // far less than its 2,657,400 raw bytes.
  const std::string picture = test::PictureBytes(bytes, 2657400);
  ASSERT_EQ(picture.size(), 2657400u);
  // The explicit length is needed because the literal contains zero bytes, at which the string
  // would otherwise end.
  EXPECT_EQ(picture.substr(0, 6), std::string("\xFF\x00\x00\xFF\x00\x00", 6));
  // Skips one row of 3090 bytes and 1029 pixels of the next: the last pixel of the second row,
  // where the ramp reaches 255.
  EXPECT_EQ(picture.substr(1030 * 3 * 1 + 1029 * 3, 3), "\xFF\xFF\xFF");
  EXPECT_LT(bytes.size(), 2657400u / 4);
  // The folder "no" does not exist, and the failed write has to surface as an exception.
  EXPECT_THROW(ExportPdf((dir / "no" / "r.pdf").string(), MakeResult(), MakeDem(), Picture(px)),
               std::system_error);
}

}  // namespace
}  // namespace pontivo::catchment
