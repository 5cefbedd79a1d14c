// The exported Hyd.rtf of a calculated project as LibreOffice reads it: converted to PDF, its
// text (pdftotext) holds the name of work, the title, the cells of a compartment table and the
// afflux verdict; its document title (pdfinfo) is ours; page 1 (pdftoppm) carries the page
// border and is kept as a PNG in the build folder for review.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "oracle_tools.h"
#include "report/export.h"
#include "report_projects.h"

namespace pontivo::report::test {
namespace {

namespace fs = std::filesystem;
using F = FrmData&;

TEST_F(SectionTest, LibreOfficeMakesAPdfOfTheExportedReport) {
  for (const char* program : {"soffice", "pdftotext", "pdfinfo", "pdftoppm"}) {
    if (!Have(program)) GTEST_SKIP() << program << " is not installed: the export is not checked";
  }
  RecordingOpener opener;
  DocumentOpener* previous = InstallDocumentOpener(&opener);
  const std::string name = "Minor bridge {B\\2} at M\xC3\xBChlbach ford";
  F f = SlabCalculated();
  f.Txt("txtName").SetText(name);
  f.Chk("chkObst").SetValue(fk::CheckBox::kUnchecked);
  f.Cmd("cmdOpen2").Click();  // the obstructions at the HFL, and the report again
  f.Cmd("cmdExport").Click();
  InstallDocumentOpener(previous);
  ASSERT_EQ(opener.opened.size(), 1u);
  const fs::path hyd = opener.opened[0];

  pontivo::test::TempDir work("pontivo-export-oracle");
  const fs::path pdf = LibreOfficeConvert(hyd, "pdf", "pdf", work.path(), work.path());
  ASSERT_FALSE(pdf.empty()) << "LibreOffice made no PDF of " << hyd;

  ASSERT_TRUE(
      RunCommand("pdftotext -enc UTF-8 " + pdf.string() + " " + (work.path() / "t.txt").string()));
  const std::string text = Squeezed(FileBytes(work.path() / "t.txt"));
  for (const std::string& piece :
       std::vector<std::string>{"Name of Work : " + name, "HYDRAULIC CALCULATIONS",
                                "* Compartment 2 * (H.F.L. = 101 m.)", "SNo", "Wt.Pr", "20.00",
                                "Hence provide 4 Spans of 10 m. C/C", "Pier-3 = 2.25 Sqm.",
                                "0.27 m. is less than 0.3 provided, Hence safe"}) {
    EXPECT_NE(text.find(piece), std::string::npos) << piece;
  }

  const std::string info = Squeezed(CommandOutput("pdfinfo " + pdf.string()));
  EXPECT_NE(info.find("Title: Hydraulic calculations Subject: " + name + " "), std::string::npos)
      << "pdfinfo said: " << info;

  // Page 1 at 72 dots per inch: a point is a pixel, so the border runs 24 px inside the edge.
  ASSERT_TRUE(RunCommand("pdftoppm -r 72 -f 1 -l 1 -gray " + pdf.string() + " " +
                         (work.path() / "page").string()));
  fs::path pgm;
  for (const auto& e : fs::directory_iterator(work.path())) {
    if (e.path().extension() == ".pgm") pgm = e.path();
  }
  ASSERT_FALSE(pgm.empty());
  const Grey page = ReadPgm(pgm);
  ASSERT_GT(page.width, 500);
  auto dark_near = [&](int x, int y) {
    for (int d = -3; d <= 3; ++d) {
      if (page.At(x + d, y) < 128 || page.At(x, y + d) < 128) return true;
    }
    return false;
  };
  const int mid_x = page.width / 2, mid_y = page.height / 2;
  EXPECT_TRUE(dark_near(24, mid_y)) << "no left border";
  EXPECT_TRUE(dark_near(page.width - 1 - 24, mid_y)) << "no right border";
  EXPECT_TRUE(dark_near(mid_x, 24)) << "no top border";
  EXPECT_TRUE(dark_near(mid_x, page.height - 1 - 24)) << "no bottom border";
  EXPECT_FALSE(dark_near(10, mid_y)) << "the border is not 24 pt from the edge";

  // For review: page 1 in colour.
  const fs::path out = PONTIVO_SCREEN_DIR;
  fs::create_directories(out);
  ASSERT_TRUE(RunCommand("pdftoppm -r 80 -f 1 -l 1 -singlefile -png " + pdf.string() + " " +
                         (out / "Hyd-page1").string()));
  std::cout << "page 1 rendered to " << (out / "Hyd-page1.png").string() << '\n';
}

}  // namespace
}  // namespace pontivo::report::test
