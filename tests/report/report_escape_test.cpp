// Typed text cannot break the report: a name of work and a table cell holding a backslash,
// braces, the degree sign and a character above U+FFFF leave the document balanced, and both
// our RTF reader and LibreOffice (converting to text with a throwaway profile) read the same
// characters back. LibreOffice also reads the golden slab report.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "oracle_tools.h"
#include "platform/rtf/rtf.h"
#include "report_projects.h"

namespace pontivo::report::test {
namespace {

namespace fs = std::filesystem;
using F = FrmData&;

const std::string kName = "Bridge \\ {A} }{ 30\xC2\xB0 \xF0\x9F\x98\x80 end";
const std::string kCell = "a{b}\\c \xC2\xB0 \xF0\x9F\x98\x80";

// The document as LibreOffice reads it, converted to UTF-8 text with its blanks squeezed;
// nothing when LibreOffice is not installed.
std::optional<std::string> LibreOfficeText(const std::string& rtf) {
  if (!Have("soffice")) return std::nullopt;
  pontivo::test::TempDir work("pontivo-report-soffice");
  WriteFile(work.path() / "report.rtf", rtf);
  const fs::path text = LibreOfficeConvert(work.path() / "report.rtf", "txt:Text (encoded):UTF8",
                                           "txt", work.path(), work.path());
  EXPECT_FALSE(text.empty()) << "LibreOffice wrote no text";
  return Squeezed(FileBytes(text));
}

TEST_F(SectionTest, ANameOfWorkAndACellWithRtfCharactersReadBackUnchanged) {
  F f = Trapezoid();
  f.Txt("txtName").SetText(kName);
  f.Grid("MSFG", 0).SetTextMatrix(1, 0, kCell);
  f.Shw();
  const std::string& rtf = Rtf(f);
  ASSERT_TRUE(Balanced(rtf));
  EXPECT_NE(rtf.find("\\b Name of Work : \\b0 Bridge \\\\ \\{A\\} \\}\\{ 30\\u176? "
                     "\\u-10179?\\u-8704? end\\cf0 \\par "),
            std::string::npos);

  // Our reader: the name in its blue paragraph, the cell in the first compartment table, and
  // the title after them still red and bold (no group was closed or opened by the text).
  const rtf::Document doc = rtf::Parse(rtf);
  ASSERT_GE(doc.paragraphs.size(), 3u);
  EXPECT_EQ(doc.paragraphs[0].Text(), "Name of Work : " + kName);
  EXPECT_EQ(doc.paragraphs[0].runs.back().style.color, 0x0000FF);
  const rtf::Run& title = doc.paragraphs[2].runs.at(0);
  EXPECT_EQ(title.text, "  HYDRAULIC  CALCULATIONS  ");
  EXPECT_TRUE(title.style.bold);
  EXPECT_EQ(title.style.color, 0xFF0000);
  bool cell_found = false;
  for (const rtf::Paragraph& p : doc.paragraphs) {
    if (!p.cells.empty() && p.cells[0].Text() == kCell) {
      cell_found = true;
      EXPECT_EQ(p.cells[0].align, rtf::Align::kCenter);
      EXPECT_EQ(p.cells[0].right_edge, 700);
      EXPECT_EQ(p.cells.size(), 9u);
    }
  }
  EXPECT_TRUE(cell_found);

  // LibreOffice.
  const std::optional<std::string> text = LibreOfficeText(rtf);
  if (!text) GTEST_SKIP() << "soffice is not installed: the LibreOffice reading is not checked";
  EXPECT_NE(text->find(Squeezed("Name of Work : " + kName)), std::string::npos) << *text;
  EXPECT_NE(text->find(Squeezed(kCell)), std::string::npos);
  EXPECT_NE(text->find(" HYDRAULIC CALCULATIONS "), std::string::npos);
}

TEST_F(SectionTest, LibreOfficeReadsTheSlabReport) {
  F f = SlabCalculated();
  f.Chk("chkObst").SetValue(fk::CheckBox::kUnchecked);
  f.Cmd("cmdOpen2").Click();
  const std::optional<std::string> text = LibreOfficeText(Rtf(f));
  if (!text) GTEST_SKIP() << "soffice is not installed: the LibreOffice reading is not checked";
  for (const char* piece :
       {"Name of Work : Minor bridge at Ch. 12/400 on the Vale - Orrin road",
        "* Compartment 3 * (O.F.L. = 100.6 m.)",
        "SrNo Ch.U/s GRL Ch.D/s GRL Diff. Slope 1 100 100.8 0 100 0.800 0.0080",
        "SNo Chn. GRL DtHFL AvgDt DifGL Len. Area Wt.Pr 1 00.00 101.00 -- 0.000 2 04.00",
        "Differance Between Manning's & Inglis", "Hence provide 4 Spans of 10 m. C/C",
        "        Pier-3 = 2.25 Sqm.", "Hence safe"}) {
    EXPECT_NE(text->find(Squeezed(piece)), std::string::npos) << piece;
  }
}

}  // namespace
}  // namespace pontivo::report::test
