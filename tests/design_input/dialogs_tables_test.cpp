// The silt-factor and rugosity tables and the formula sheet: their fixed texts, the merged
// material names, and the picks that reach the design window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "design_input/design_globals.h"
#include "dialogs_fixture.h"
#include "platform/formkit/forms.h"

namespace pontivo::design_input::test {
namespace {

using Table = std::vector<std::vector<std::string>>;

// Reads the grid back cell by cell, heading row included, so that one EXPECT_EQ compares the whole
// table. A missing or extra row or column fails it just as a wrong text does. Cells under a merged
// name are read one by one too, which is why "Silt" stands in four rows of kSilt.
Table Cells(const fk::FlexGrid& g) {
  Table t;
  for (int r = 0; r < g.Rows(); ++r) {
    std::vector<std::string> row;
    for (int c = 0; c < g.Cols(); ++c) row.push_back(g.TextMatrix(r, c));
    t.push_back(row);
  }
  return t;
}

// The position in this list is the grid's row number: row 0 holds the headings and rows 1 to 14
// the materials. The picks below depend on that order, for instance row 9 is Bajari, Course with
// "2.750" and row 14 is Boulder, Large with "24.000". The comparison is by text, so spelling and
// trailing zeros count.
const Table kSilt = {
    {"Material", "Type", "Size", "'F'"},       {"Silt", "V.Fine", "0.081", "0.500"},
    {"Silt", "Fine", "0.120", "0.600"},        {"Silt", "Medium", "0.233", "0.850"},
    {"Silt", "Standard", "0.323", "1.000"},    {"Sand", "Medium", "0.505", "1.250"},
    {"Sand", "Course", "0.725", "1.500"},      {"Bajari", "Fine", "0.988", "1.750"},
    {"Bajari", "Medium", "1.290", "2.000"},    {"Bajari", "Course", "2.422", "2.750"},
    {"Gravel", "Medium", "7.280", "4.750"},    {"Gravel", "Heavy", "26.100", "9.000"},
    {"Boulder", "Small", "50.100", "12.000"},  {"Boulder", "Medium", "72.500", "15.000"},
    {"Boulder", "Large", "188.200", "24.000"},
};

// Again the list position is the grid row. Columns 2 to 5 hold the coefficients, so row 1, column
// 3 is "0.0275". The number of decimals varies from cell to cell and must match as written,
// because a pick is compared as text.
const Table kSurface = {
    {"SNo", "Surface", "Perfect", "Good", "Fair", "Bad"},
    {"1", "Clean, straight, bank, full stage, No rifts or deep pools", "0.025", "0.0275", "0.030",
     "0.033"},
    {"2", "Same as Sr.No.1 but some weeds and stones", "0.030", "0.0330", "0.035", "0.040"},
    {"3", "Winding some pools and shoals clean", "0.035", "0.040", "0.045", "0.050"},
    {"4", "Same as Sr.No.3 loweer stages more ineffective slope and section", "0.040", "0.045",
     "0.050", "0.055"},
    {"5", "Same as Sr.No.3 loweer some weeds and stones", "0.033", "0.035", "0.040", "0.045"},
    {"6", "Same as Sr.No.3 stone section", "0.045", "0.050", "0.055", "0.060"},
    {"7", "Slugish river reaches rather weedy or with very deep pools", "0.050", "0.060", "0.070",
     "0.080"},
    {"8", "Very weedy reaches", "0.075", "0.100", "0.125", "0.150"},
};

// Both tables show this same note. The blank at the front and the two at the end belong to the
// compared caption.
constexpr const char* kNote =
    " Please Note: Double click on your selected value to take for calculation  ";

// Looks at row 0 alone. The trace adds the column number to a failure, which would otherwise point
// at the same line for all columns.
void ExpectBoldCentredHeadings(const fk::FlexGrid& g) {
  for (int c = 0; c < g.Cols(); ++c) {
    SCOPED_TRACE("heading column " + std::to_string(c));
    EXPECT_TRUE(g.CellAt(0, c).bold);
    EXPECT_EQ(g.EffectiveAlignment(0, c), fk::FlexGrid::kAlignCenterCenter);
  }
}

TEST_F(DialogsTest, SiltTableShowsItsMaterialsAndMergesEqualNames) {
  FrmData& data = Open();
  // The checks are registered before the click that shows the form, because they run while it is
  // on screen. They work on the form that is passed in, not on the design window.
  desk_.host().WhenShown("frmSilt", [](fk::Form& w) {
    EXPECT_EQ(w.Caption(), "Silt Factor");
    EXPECT_EQ(w.Border(), fk::BorderStyle::kSizable);
    const fk::FlexGrid& g = w.Grid("MSFG");
    EXPECT_EQ(Cells(g), kSilt);
    EXPECT_EQ(g.FixedRows(), 1);
    EXPECT_EQ(g.FixedCols(), 0);
    const std::vector<int> widths = {2100, 1500, 900, 900};
    for (int c = 0; c < 4; ++c) EXPECT_EQ(g.ColWidth(c), widths[static_cast<std::size_t>(c)]);
    ExpectBoldCentredHeadings(g);
    // The grid's current cell ends on the last cell filled.
    EXPECT_EQ(g.Row(), 14);
    EXPECT_EQ(g.Col(), 3);
    // Only the material names merge, one block per material.
    const std::vector<fk::FlexGrid::Span> merged = {
        {1, 0, 4, 1}, {5, 0, 2, 1}, {7, 0, 3, 1}, {10, 0, 2, 1}, {12, 0, 3, 1}};
    // A span reads as first row, first column, rows, columns: {5, 0, 2, 1} is Sand over rows 5 and
    // 6 of column 0. The whole list is compared, so a merge in another column would fail here.
    EXPECT_EQ(g.MergedSpans(), merged);
    EXPECT_EQ(w.Lbl("lbl").Caption(), kNote);
    EXPECT_EQ(w.Lbl("lbl").BackColor(), fk::kRed);
    // Nothing was picked, so the handler has to close the table itself.
    w.Unload();
  });
  data.Cmd("cmdSlit").Click();
}

// A double-click takes the cell only in the "'F'" column; elsewhere the table stays open.
TEST_F(DialogsTest, SiltPickTakesOnlyTheFactorColumn) {
  struct Case {
    int col;
    std::string field;  // txtSiltFactor afterwards
    bool closes;
  };
  // The field starts as "2.75" while row 9 of the table holds "2.750". The two are the same number
  // but different texts, so the field shows whether the cell was really taken.
  const Case cases[] = {
      {0, "2.75", false}, {1, "2.75", false}, {2, "2.75", false}, {3, "2.750", true}};
  FrmData& data = Open();
  for (const Case& c : cases) {
    SCOPED_TRACE("column " + std::to_string(c.col));
    // One design window serves all the cases, so the field is put back before each of them.
    data.Txt("txtSiltFactor").SetText("2.75");
    bool still_loaded = false;
    // The handler captures the case and the flag by reference. Both are still alive when it runs,
    // during the click further down in the same round.
    desk_.host().WhenShown("frmSilt", [&](fk::Form& w) {
      w.Grid("MSFG").SetRow(9).SetCol(c.col);
      w.Grid("MSFG").DblClick();
      // This must be read before the clean-up on the next line, after which the form is closed in
      // every case.
      still_loaded = w.Loaded();
      // A table that took the pick has already closed itself; one that ignored the double-click is
      // closed here so that the next round can open it again.
      if (w.Loaded()) w.Unload();
    });
    data.Cmd("cmdSlit").Click();
    EXPECT_EQ(data.Txt("txtSiltFactor").Text(), c.field);
    EXPECT_EQ(still_loaded, !c.closes);
  }
}

TEST_F(DialogsTest, SiltTableIsWholeAgainAfterAPick) {
  FrmData& data = Open();
  // Two handlers wait for the same form and serve its showings in order: the first click meets the
  // pick, the second meets the comparison with the full table.
  desk_.host().WhenShown("frmSilt", [](fk::Form& w) {
    w.Grid("MSFG").SetRow(14).SetCol(3);
    w.Grid("MSFG").DblClick();
  });
  desk_.host().WhenShown("frmSilt", [](fk::Form& w) {
    EXPECT_EQ(Cells(w.Grid("MSFG")), kSilt);
    w.Unload();
  });
  data.Cmd("cmdSlit").Click();
  // Checked between the two clicks, so the value can come from the first showing alone.
  EXPECT_EQ(data.Txt("txtSiltFactor").Text(), "24.000");
  data.Cmd("cmdSlit").Click();
}

TEST_F(DialogsTest, RugosityTableShowsItsCoefficients) {
  FrmData& data = Open();
  desk_.host().WhenShown("frmSurface", [](fk::Form& w) {
    EXPECT_EQ(w.Caption(), "Value of 'N' form Surface");
    EXPECT_FALSE(w.MinButton());
    EXPECT_FALSE(w.MaxButton());
    const fk::FlexGrid& g = w.Grid("MSFG");
    EXPECT_EQ(Cells(g), kSurface);
    EXPECT_EQ(g.FixedRows(), 1);
    // The serial numbers form a fixed column here, whereas the silt table has none.
    EXPECT_EQ(g.FixedCols(), 1);
    const std::vector<int> widths = {520, 6100, 820, 720, 720, 720};
    for (int c = 0; c < 6; ++c) EXPECT_EQ(g.ColWidth(c), widths[static_cast<std::size_t>(c)]);
    ExpectBoldCentredHeadings(g);
    EXPECT_EQ(w.Lbl("lbl").Caption(), kNote);
    EXPECT_EQ(w.Lbl("lbl").Left(), 1665);
    EXPECT_EQ(w.Lbl("lbl").Top(), 3240);
    w.Unload();
  });
  data.Cmd("cmdSurface", 0).Click();
}

// The pick goes into the roughness box of the sub-section whose button opened the table, and
// into no other; the serial number and the description are never taken.
TEST_F(DialogsTest, RugosityPickGoesToTheOpeningSubSection) {
  struct Case {
    int button;
    int row;
    int col;
    std::string taken;  // "" when nothing is taken
  };
  // Each of the four buttons takes one value, with rows and columns that differ from the button
  // number, so that a mixed-up index shows. The last two cases double-click row 3 in the serial
  // number and the description, where the table must stay open.
  const Case cases[] = {
      {2, 1, 3, "0.0275"}, {0, 8, 5, "0.150"}, {3, 5, 2, "0.033"},
      {1, 2, 4, "0.035"},  {2, 3, 0, ""},      {2, 3, 1, ""},
  };
  FrmData& data = Open();
  for (const Case& c : cases) {
    SCOPED_TRACE("button " + std::to_string(c.button) + ", cell " + std::to_string(c.row) + "," +
                 std::to_string(c.col));
    // All four boxes are reset in each round. Without this the "0.0275" that the first case leaves
    // in txtCo(2) would fail the second case, which expects "0.035" there.
    for (int i = 0; i < 4; ++i) data.Txt("txtCo", i).SetText("0.035");
    bool still_loaded = false;
    desk_.host().WhenShown("frmSurface", [&](fk::Form& w) {
      w.Grid("MSFG").SetRow(c.row).SetCol(c.col);
      w.Grid("MSFG").DblClick();
      still_loaded = w.Loaded();
      if (w.Loaded()) w.Unload();
    });
    data.Cmd("cmdSurface", c.button).Click();
    // The index is that of the button clicked, whether or not a value was taken afterwards.
    EXPECT_EQ(gSurfaceIdx, c.button);
    for (int i = 0; i < 4; ++i) {
      // With an empty taken text no box is a target, so even the box of the opening button must
      // still read "0.035".
      const bool target = i == c.button && !c.taken.empty();
      EXPECT_EQ(data.Txt("txtCo", i).Text(), target ? c.taken : "0.035") << "txtCo(" << i << ")";
    }
    EXPECT_EQ(still_loaded, c.taken.empty());
  }
}

TEST_F(DialogsTest, FormulaSheetStatesTheThreeFormulas) {
  struct Text {
    int index;
    int left;
    int top;
    double size;
    bool bold;
    const char* text;
  };
  // The entries follow the sheet from top to bottom, not the label indexes: label 5 comes second
  // and label 8 stands before label 7.
  const Text texts[] = {
      {0, 480, 240, 12, true, "1. Inglis Formula"},
      {5, 2040, 480, 9.75, false, "(for Western Ghats and Tapi Valley)"},
      {1, 1560, 960, 12, false, "Q = 7000 x A / Sqrt ( A + 4 )"},
      {2, 360, 1560, 12, true, "2. Modified Inglis Formula"},
      {3, 480, 1920, 9.75, false, "(for Upper parts of Western Ghats, annual rainfall < 50 Cm.)"},
      {4, 1560, 2400, 12, false, "Q = 4000 x A / Sqrt ( A + 4 )"},
      {6, 360, 3000, 12, true, "3. Dicken's Formula"},
      {8, 1920, 3240, 9.75, false, "(for Vidarbha and Marathwada Regions)"},
      {7, 1440, 3720, 12, false, "Q = C x A ^ ( 3 / 4 )"},
      {9, 2400, 4320, 12, false, "Where   A = Catchment Area in Sq. miles."},
      {10, 3240, 4680, 12, false, "Q = Discharge in Cusecs"},
      {11, 3240, 5040, 12, false, "C = Constant whose"},
  };
  FrmData& data = Open();
  desk_.host().WhenShown("frmFormulas", [&](fk::Form& w) {
    EXPECT_EQ(w.Caption(), "Formula");
    EXPECT_EQ(w.BackColor(), fk::Rgb(192, 192, 255));
    EXPECT_FALSE(w.ShowInTaskbar());
    // Together with the twelve different indexes in the list, this count makes sure that no label
    // goes unchecked.
    EXPECT_EQ(w.Indexes("lbl").size(), 12u);
    for (const Text& t : texts) {
      SCOPED_TRACE(t.text);
      fk::Label& l = w.Lbl("lbl", t.index);
      EXPECT_EQ(l.Caption(), t.text);
      EXPECT_EQ(l.Left(), t.left);
      EXPECT_EQ(l.Top(), t.top);
      // Both sizes in use, 12 and 9.75, are exact in binary, so they can be compared without a
      // tolerance.
      EXPECT_EQ(l.Font().size, t.size);
      EXPECT_EQ(l.Font().bold, t.bold);
      EXPECT_EQ(l.Background(), fk::Label::BackStyle::kTransparent);
      EXPECT_GT(l.Width(), 0);
    }
    // Only the close box closes it; closing writes nothing.
    EXPECT_TRUE(w.UserClose());
  });
  data.Cmd("cmdFormula").Click();
  // The form can still be found by name after it was closed; it is merely no longer loaded.
  EXPECT_FALSE(fk::Forms::Find("frmFormulas")->Loaded());
}

}  // namespace
}  // namespace pontivo::design_input::test
