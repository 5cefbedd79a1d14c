// The quantity sheet and the report text viewer, opened from the design window as the engineer
// opens them (cmdQty, File > Reports), on the test desktop.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/formkit/grid.h"
#include "report/frm_qty.h"
#include "report/frm_reports.h"
#include "report_projects.h"

namespace pontivo::report::test {
namespace {

namespace fs = std::filesystem;
using F = FrmData&;

// ---- Quantity sheet ----------------------------------------------------------------------------

using Row = std::vector<std::string>;

// The sheet as cmdQty shows it: the grid's cells, read while the window is up.
std::vector<Row> ShowQty(fk::testing::TestDesktop& desk, F f) {
  // The callback is registered before the click, because the window is shown while the click is
  // handled. It copies the texts out, since the grid belongs to a form that is unloaded before the
  // caller looks at the cells.
  std::vector<Row> cells;
  desk.host().WhenShown("frmQty", [&cells](fk::Form& qty) {
    const auto& g = qty.Grid("MSFG");
    for (int r = 0; r < g.Rows(); ++r) {
      Row row;
      for (int c = 0; c < g.Cols(); ++c) row.push_back(g.TextMatrix(r, c));
      cells.push_back(std::move(row));
    }
    qty.Unload();
  });
  f.Cmd("cmdQty").Click();
  return cells;
}

// Row 0 holds the headings, rows 1 to 7 the items, and rows 8 to 22 only their number.
TEST_F(SectionTest, TheQuantitySheetLaysOutItsItems) {
  F f = Open();
  f.Lbl("lblAFLen").SetCaption("3.50");
  f.Lbl("lblAFWid").SetCaption("1.20");
  f.Lbl("lblAFDep").SetCaption("0.60");
  const std::vector<Row> cells = ShowQty(desk_, f);
  ASSERT_EQ(cells.size(), 23u);
  EXPECT_EQ(cells[0], (Row{"SNo", "ItemNo", "SubNo.", "Item Description", "No.", "Len", "Wid",
                           "Hgt", "Qty", "Unit"}));
  EXPECT_EQ(cells[1], (Row{"1", "1", "", "Clearing the site before and after completion of work.",
                           "", "", "", "", "Job", ""}));
  EXPECT_EQ(cells[2], (Row{"2", "2", "", "Marking out center line of bridge, approaches.", "", "",
                           "", "", "Job", ""}));
  EXPECT_EQ(cells[3][3].substr(0, 60),
            "Earth work  in Excavation for foundation of structures as pe");
  EXPECT_TRUE(
      cells[3][3].ends_with("dressing of sides and bottom and backfilling with approved "
                            "material."));
  EXPECT_EQ(cells[3][8], "Job");
  EXPECT_EQ(cells[4], (Row{"4", "4", "", "PCC Foundation", "", "", "", "", "", ""}));
  // The abutment sizes pass through numbers, so the caption "3.50" comes out as "3.5". The
  // quantity keeps two decimals: 1 x 3.5 x 1.2 x 0.6 = 2.52.
  EXPECT_EQ(cells[5], (Row{"5", "", "1", "Left Abutment", "1", "3.5", "1.2", "0.6", "2.52", ""}));
  EXPECT_EQ(cells[6], (Row{"6", "", "2", "Right Abutment", "1", "3.5", "1.2", "0.6", "2.52", ""}));
  // In this row the width and height are the caption texts as they stand, so "1.20" keeps its
  // zero, unlike in the two rows above.
  EXPECT_EQ(cells[7],
            (Row{"7", "", "3", "Left Soild Returns", "2", "5", "1.20", "0.60", "3.60", ""}));
  for (int r = 8; r < 23; ++r) {
    Row expected(10, "");
    expected[0] = std::to_string(r);
    EXPECT_EQ(cells[static_cast<std::size_t>(r)], expected) << r;
  }
}

TEST_F(SectionTest, TheQuantitySheetHeadingAndWidths) {
  F f = Open();
  desk_.host().WhenShown("frmQty", [](fk::Form& qty) {
    EXPECT_EQ(qty.Caption(), "Quantity (Measurment Sheet)");
    auto& g = qty.Grid("MSFG");
    EXPECT_EQ(g.FixedRows(), 1);
    EXPECT_EQ(g.FixedCols(), 1);
    const int widths[] = {450, 700, 500, 4500, 700, 900, 900, 900, 900, 700};
    for (int c = 0; c < 10; ++c) {
      EXPECT_EQ(g.ColWidth(c), widths[c]) << c;
      // CellFontBold and CellAlignment read the current cell, so the heading cell has to be
      // selected first; ColWidth takes its column directly.
      g.SetRow(0).SetCol(c);
      EXPECT_TRUE(g.CellFontBold()) << c;
      EXPECT_EQ(g.CellAlignment(), fk::FlexGrid::kAlignCenterCenter) << c;
    }
    qty.Unload();
  });
  f.Cmd("cmdQty").Click();
}

// Shows which cells are computed and which are copied. With empty captions the abutment rows show
// "0" where the return row stays blank, yet both quantities read "0.00". A return typed as "5.0"
// is shown as typed and still multiplies as 5: 5 x 1.2 x 0.6 = 3.60.
TEST_F(SectionTest, TheQuantitySheetFollowsTheWindow) {
  struct Case {
    const char* name;
    const char* len;
    const char* wid;
    const char* dep;
    const char* ret;
    Row abutment;  // Len, Wid, Hgt, Qty of rows 5 and 6
    Row returns;   // Len, Wid, Hgt, Qty of row 7
  };
  const Case cases[] = {
      {"before a calculation", "", "", "", "5", {"0", "0", "0", "0.00"}, {"5", "", "", "0.00"}},
      {"a 3.5 x 1.2 x 0.6 foundation",
       "3.5",
       "1.2",
       "0.6",
       "5",
       {"3.5", "1.2", "0.6", "2.52"},
       {"5", "1.2", "0.6", "3.60"}},
      {"a return typed 5.0",
       "3.50",
       "1.20",
       "0.60",
       "5.0",
       {"3.5", "1.2", "0.6", "2.52"},
       {"5.0", "1.20", "0.60", "3.60"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from reset forms, so its result does not depend on captions or text set by
    // the case before.
    fk::Forms::Reset();
    F f = Open();
    f.Lbl("lblAFLen").SetCaption(c.len);
    f.Lbl("lblAFWid").SetCaption(c.wid);
    f.Lbl("lblAFDep").SetCaption(c.dep);
    f.Txt("txtRW", 0).SetText(c.ret);
    const std::vector<Row> cells = ShowQty(desk_, f);
    ASSERT_EQ(cells.size(), 23u);
    for (std::size_t r : {5u, 6u}) {
      // The end of the range is exclusive: columns 5 to 8 are compared and the unit in column 9 is
      // left out.
      EXPECT_EQ(Row(cells[r].begin() + 5, cells[r].begin() + 9), c.abutment) << r;
    }
    EXPECT_EQ(Row(cells[7].begin() + 5, cells[7].begin() + 9), c.returns);
  }
}

// The single-precision limit is about 3.4E+38, so the length overflows when row 5 is computed. Row
// 4 is already written by then, while row 5 has no description and row 8 no number. All 23 rows
// exist nevertheless, so the grid gets its size before the items are filled in.
TEST_F(SectionTest, AnErrorInTheQuantitySheetKeepsTheCellsFilledSoFar) {
  F f = Open();
  f.Lbl("lblAFLen").SetCaption("1E+40");  // beyond single precision
  desk_.prompts().ExpectMsgBox("Overflow");
  const std::vector<Row> cells = ShowQty(desk_, f);
  ASSERT_EQ(cells.size(), 23u);
  EXPECT_EQ(cells[4][3], "PCC Foundation");
  EXPECT_EQ(cells[5][3], "");
  EXPECT_EQ(cells[8][0], "");
}

// ---- Report text viewer ------------------------------------------------------------------------

class ViewerTest : public SectionTest {
 protected:
  // The texts folder is a setting outside the fixture, so TearDown must clear it again; otherwise
  // later tests would be pointed at a temporary folder that is gone.
  void SetUp() override {
    SectionTest::SetUp();
    SetReportTextsFolder(texts_.path());
  }
  void TearDown() override {
    SetReportTextsFolder({});
    SectionTest::TearDown();
  }

  // Copies of what the viewer showed, as the window is unloaded before the test compares anything.
  // A tab of -1 means that the callback did not run.
  struct Shown {
    std::vector<std::string> texts;  // rtbCL, rtbGR, rtbSF
    int tab = -1;
    std::vector<std::string> captions;
  };
  Shown ShowReports(F f) {
    Shown shown;
    desk_.host().WhenShown("frmReports", [&shown](fk::Form& w) {
      for (const char* box : {"rtbCL", "rtbGR", "rtbSF"}) shown.texts.push_back(w.Rtb(box).Text());
      auto& tabs = w.Tab("SSTab1");
      shown.tab = tabs.Tab();
      for (int i = 0; i < tabs.Tabs(); ++i) shown.captions.push_back(tabs.TabCaption(i));
      w.Unload();
    });
    f.Mnu("mnuReports").Click();
    return shown;
  }

  pontivo::test::TempDir texts_{"pontivo-report-texts"};
};

// CRLF and a lone LF both end up as one \r, and a last line without an end gets one too. The byte
// FC of code page 1252 arrives as the UTF-8 pair C3 BC. An empty file leaves just the heading.
TEST_F(ViewerTest, EachTextUnderTheNameOfWorkLineByLine) {
  WriteFile(texts_.path() / "bridge1.txt", "Check 1\r\nCheck 2\r\n");
  WriteFile(texts_.path() / "bridge2.txt", "");
  // The literal is split after \xFC because a hex escape takes in all hex digits that follow, and
  // the "c" of the next piece is one.
  WriteFile(texts_.path() / "bridge3.txt",
            "Span\r\nR\xFC"
            "ckstau\nlast");  // 1252, LF, no end
  F f = Open();
  f.Txt("txtName").SetText("Bridge at km 4");
  const Shown shown = ShowReports(f);
  const std::string heading = "Name of Work : Bridge at km 4\r\r";
  EXPECT_EQ(shown.texts, (std::vector<std::string>{heading + "Check 1\rCheck 2\r", heading,
                                                   heading + "Span\rR\xC3\xBC"
                                                             "ckstau\rlast\r"}));
  EXPECT_EQ(shown.captions,
            (std::vector<std::string>{"Check List", "General Report", "Salient Features"}));
  // Tabs count from 0, so the viewer opens on Salient Features, the last of the three.
  EXPECT_EQ(shown.tab, 2);
}

TEST_F(ViewerTest, AnEmptyNameOfWorkKeepsTheHeading) {
  for (const char* file : {"bridge1.txt", "bridge2.txt", "bridge3.txt"}) {
    WriteFile(texts_.path() / file, "x\r\n");
  }
  F f = Open();
  f.Txt("txtName").SetText("");
  EXPECT_EQ(ShowReports(f).texts[0], "Name of Work : \r\rx\r");
}

// The heading goes into a box before its file is read, so the first box keeps it although
// bridge1.txt is missing. The error ends the whole filling: the other two boxes stay blank,
// without even a heading, though their files exist.
TEST_F(ViewerTest, AMissingTextStopsTheFilling) {
  WriteFile(texts_.path() / "bridge2.txt", "General\r\n");
  WriteFile(texts_.path() / "bridge3.txt", "Salient\r\n");
  F f = Open();
  f.Txt("txtName").SetText("B");
  desk_.prompts().ExpectMsgBox("File not found: " + (texts_.path() / "bridge1.txt").string());
  const Shown shown = ShowReports(f);
  EXPECT_EQ(shown.texts, (std::vector<std::string>{"Name of Work : B\r\r", "", ""}));
}

TEST_F(ViewerTest, ATextTooLargeIsRefused) {
  WriteFile(texts_.path() / "bridge1.txt", "a\r\n");
  // One byte over the limit is the smallest size that must be refused.
  WriteFile(texts_.path() / "bridge2.txt", std::string(kMaxReportTextBytes + 1, 'x'));
  WriteFile(texts_.path() / "bridge3.txt", "c\r\n");
  F f = Open();
  desk_.prompts().ExpectMsgBox("The report text is larger than 1 MB: " +
                               (texts_.path() / "bridge2.txt").string());
  const Shown shown = ShowReports(f);
  // The three boxes show how far the filling came: the first is complete, the second has its
  // heading but none of the refused text, and the third was not reached.
  EXPECT_EQ(shown.texts[0], "Name of Work : \r\ra\r");
  EXPECT_EQ(shown.texts[1], "Name of Work : \r\r");
  EXPECT_EQ(shown.texts[2], "");
}

TEST_F(ViewerTest, TheShippedTextsAreReadable) {
  // Replaces the temporary folder that SetUp installed. Only the start of each text is compared,
  // so the wording further down can change without breaking this test.
  SetReportTextsFolder(PONTIVO_RUNTIME_DIR);
  F f = Open();
  const Shown shown = ShowReports(f);
  ASSERT_EQ(shown.texts.size(), 3u);
  EXPECT_TRUE(shown.texts[0].starts_with("Name of Work : \r\rCHECK LIST"));
  EXPECT_TRUE(shown.texts[1].starts_with("Name of Work : \r\rGENERAL REPORT\r"));
  EXPECT_TRUE(shown.texts[2].starts_with("Name of Work : \r\rSALIENT FEATURES\r"));
}

}  // namespace
}  // namespace pontivo::report::test
