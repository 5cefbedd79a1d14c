// The OFL sheet as a window: its layout after loading, and that closing it only hides it.
#include <gtest/gtest.h>

#include <string>

#include "calc_fixture.h"

namespace pontivo::hydraulics::test {
namespace {

using OflSheetTest = CalcTest;

// Only Load is called, never Show, so these checks hold for a window that is filled but not yet on
// screen.
TEST_F(OflSheetTest, LoadsWithTheHeadingsOfItsFourGrids) {
  auto& sheet = fk::Forms::Get<FrmOFL>();
  sheet.Load();
  EXPECT_EQ(sheet.Caption(), "For OFL Calculation.");
  EXPECT_EQ(sheet.StartUp(), fk::StartUpPosition::kCenterScreen);
  auto& tabs = sheet.Tab("SSTab2");
  // A hard stop, since the loop below indexes pages and grids 0 to 3.
  ASSERT_EQ(tabs.Tabs(), 4);
  const char* captions[] = {"Compartment-I", "Compartment-II", "Compartment-III", "Compartment-IV"};
  const char* headings[] = {"SNo",   "Chn.", "GRL",  "DtHFL", "AvgDt",
                            "DifGL", "Len.", "Area", "Wt.Pr"};
  const int widths[] = {400, 700, 700, 650, 650, 650, 650, 650, 650};
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE("grid " + std::to_string(k));
    EXPECT_EQ(tabs.TabCaption(k), captions[k]);
    const auto& g = sheet.Grid("MSFG", k);
    // Row 0 holds the headings and row 1 is the first entry row, already numbered 1. The cursor
    // waits in column 1, past the serial number.
    EXPECT_EQ(g.Rows(), 2);
    ASSERT_EQ(g.Cols(), 9);
    for (int c = 0; c < 9; ++c) {
      EXPECT_EQ(g.TextMatrix(0, c), headings[c]);
      EXPECT_EQ(g.ColWidth(c), widths[c]);
      EXPECT_TRUE(g.CellAt(0, c).bold);
      EXPECT_EQ(g.CellAt(0, c).alignment, fk::FlexGrid::kAlignCenterCenter);
    }
    EXPECT_EQ(g.TextMatrix(1, 0), "1");
    EXPECT_EQ(g.Row(), 1);
    EXPECT_EQ(g.Col(), 1);
    EXPECT_EQ(g.TabPage(), k);
    // These labels are arrays with one element per compartment, so element k has to sit on the
    // same tab page as grid k.
    for (const char* label : {"lblArea", "lblPeri", "lblVelocity", "lblTotDischarge"}) {
      EXPECT_EQ(sheet.Lbl(label, k).TabPage(), k) << label;
    }
  }
  for (const char* label : {"lblAvgVl", "lblTotDis", "lblTotWetArea", "lblMaxDtHFL", "lblLn"}) {
    EXPECT_EQ(sheet.Lbl(label).Caption(), "") << label;
  }
  EXPECT_EQ(sheet.Cmd("cmdOK").Caption(), "OK");
}

TEST_F(OflSheetTest, OkAndTheCloseBoxOnlyHideIt) {
  auto& sheet = fk::Forms::Get<FrmOFL>();
  sheet.Show();
  // A planted figure: loading leaves this caption empty, as the test above shows, so finding 16.67
  // after a close proves that the sheet was hidden and not loaded afresh.
  sheet.Lbl("lblLn").SetCaption("16.67");
  sheet.Cmd("cmdOK").Click();
  EXPECT_FALSE(sheet.Shown());
  EXPECT_TRUE(sheet.Loaded());
  EXPECT_EQ(sheet.Lbl("lblLn").Caption(), "16.67");

  sheet.Show();
  EXPECT_FALSE(sheet.UserClose());  // cancelled: the sheet stays
  EXPECT_FALSE(sheet.Shown());
  EXPECT_TRUE(sheet.Loaded());
  EXPECT_EQ(sheet.Lbl("lblLn").Caption(), "16.67");

  // Code may still unload it (the program's end does).
  EXPECT_TRUE(sheet.Unload());
  // Unlike the close box, whose request is refused with false, Unload succeeds and really drops
  // the sheet.
  EXPECT_FALSE(sheet.Loaded());
}

TEST_F(OflSheetTest, TheDesignWindowsOflButtonShowsItModeless) {
  FrmData& f = Open();
  f.Chk("chkOFL").SetValue(fk::CheckBox::kChecked);
  f.Cmd("cmdOFL").Click();
  auto& sheet = fk::Forms::Get<FrmOFL>();
  EXPECT_TRUE(sheet.Shown());
  // Modeless means that the click returns while the sheet is still up.
  EXPECT_FALSE(sheet.IsModal());
}

}  // namespace
}  // namespace pontivo::hydraulics::test
