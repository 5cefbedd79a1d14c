// Rows of the section grids: Add Row, Del Row, Clear, the marked-row insertion inSrw that the
// calculation uses, the carry-over between sub-sections and the right-click plot opener.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "design_input/placeholders.h"
#include "grid_edit_fixture.h"

namespace pontivo::design_input::test {
namespace {

// Column 0 is the serial number, which the grid rewrites as rows move. The other two values differ
// in each row, so an expected table shows which row went where.
const Rows kFour = {{"1", "0", "100"}, {"2", "5", "99"}, {"3", "10", "98"}, {"4", "15", "97"}};

struct RowCase {
  const char* name;
  const char* button;
  // Index of the button and of the MSFG1 grid it acts on. fk::kNoIndex stands for a button without
  // an index, and the test then looks at grid 4.
  int index;
  Rows before;
  // Row numbers counted from 1, as row 0 is the grid's header. A mark is the back colour
  // CalcRowColor.
  std::vector<int> marked_before;
  int row;  // current row before the click
  Rows after;
  std::vector<int> marked_after;
  // Current cell after the click. Add ends on the new row in column 2, Del on the last remaining
  // row in column 1: deleting row 2 of four ends on row 3.
  int cur_row, cur_col;
};

TEST_F(GridEditTest, AddDelAndClearRows) {
  // clang-format off
  const std::vector<RowCase> cases = {
      {"add on a single row changes nothing", "cmdAdd", 0, {{"1", "3", "101"}}, {}, 1,
       {{"1", "3", "101"}}, {}, 1, 1},
      {"add in the middle opens an empty row", "cmdAdd", 1, kFour, {}, 2,
       {{"1", "0", "100"}, {"2", "", ""}, {"3", "5", "99"}, {"4", "10", "98"}, {"5", "15", "97"}},
       {}, 2, 2},
      {"add on the last row", "cmdAdd", 4, kFour, {}, 4,
       {{"1", "0", "100"}, {"2", "5", "99"}, {"3", "10", "98"}, {"4", "", ""}, {"5", "15", "97"}},
       {}, 4, 2},
      {"add carries marks with their rows", "cmdAdd", 4, kFour, {3}, 2,
       {{"1", "0", "100"}, {"2", "", ""}, {"3", "5", "99"}, {"4", "10", "98"}, {"5", "15", "97"}},
       {4}, 2, 2},
      {"del in the middle moves the rows below up", "cmdDel", 0, kFour, {}, 2,
       {{"1", "0", "100"}, {"2", "10", "98"}, {"3", "15", "97"}}, {}, 3, 1},
      {"del carries marks with their rows", "cmdDel", 4, kFour, {3}, 1,
       {{"1", "5", "99"}, {"2", "10", "98"}, {"3", "15", "97"}}, {2}, 3, 1},
      {"del on the last row", "cmdDel", 3, kFour, {}, 4,
       {{"1", "0", "100"}, {"2", "5", "99"}, {"3", "10", "98"}}, {}, 3, 1},
      {"del on a single row empties it and keeps its mark", "cmdDel", 2, {{"1", "3", "101"}}, {1},
       1, {{"1", "", ""}}, {1}, 1, 1},
      {"clear keeps one empty row", "cmdClear", fk::kNoIndex, kFour, {1}, 3,
       {{"1", "", ""}}, {1}, 1, 1},
  };
  // clang-format on
  for (const RowCase& k : cases) {
    SCOPED_TRACE(k.name);
    auto& f = Open();
    auto& g = f.Grid("MSFG1", k.index == fk::kNoIndex ? 4 : k.index);
    Fill(g, k.before);
    for (int r : k.marked_before) Mark(g, r);
    // Starting in column 1 makes the move to column 2 after an Add visible. The single-row Add,
    // which changes nothing, stays at 1, 1.
    g.SetRow(k.row).SetCol(1);
    f.Cmd(k.button, k.index).Click();
    EXPECT_EQ(DataRows(g), k.after);
    EXPECT_EQ(MarkedRows(g), k.marked_after);
    EXPECT_EQ(g.Row(), k.cur_row);
    EXPECT_EQ(g.Col(), k.cur_col);
    EXPECT_TRUE(desk_.prompts().Shown().empty());
    f.Unload();
  }
}

TEST_F(GridEditTest, SecondDelRemovesTheLastRowNotTheOneThatMovedUp) {
  auto& f = Open();
  auto& g = f.Grid("MSFG1", 0);
  Fill(g, kFour);
  g.SetRow(1).SetCol(2);
  f.Cmd("cmdDel", 0).Click();
  // The row is deliberately not set again. The first click removed 0/100 and left row 3 of the
  // remaining three current, so this one removes 15/97 and not 5/99, which had moved up to row 1.
  f.Cmd("cmdDel", 0).Click();
  EXPECT_EQ(DataRows(g), (Rows{{"1", "5", "99"}, {"2", "10", "98"}}));
}

// ---- inSrw -----------------------------------------------------------------------------------

struct InsertCase {
  const char* name;
  // Row the new one is inserted at. It may equal the row count: three data rows and the header
  // make 4, and inserting at 4 appends.
  int r;
  std::vector<int> marked_before;
  Rows after;
  std::vector<int> marked_after;
};

TEST_F(GridEditTest, InSrwInsertsAnEmptyMarkedRow) {
  const Rows three = {{"1", "0", "100"}, {"2", "5", "99"}, {"3", "10", "98"}};
  // clang-format off
  const std::vector<InsertCase> cases = {
      {"middle row", 2, {},
       {{"1", "0", "100"}, {"2", "", ""}, {"3", "5", "99"}, {"4", "10", "98"}}, {2}},
      {"first row", 1, {},
       {{"1", "", ""}, {"2", "0", "100"}, {"3", "5", "99"}, {"4", "10", "98"}}, {1}},
      {"last row (the row count) gets no number", 4, {},
       {{"1", "0", "100"}, {"2", "5", "99"}, {"3", "10", "98"}, {"", "", ""}}, {4}},
      {"marks below move with their rows", 2, {3},
       {{"1", "0", "100"}, {"2", "", ""}, {"3", "5", "99"}, {"4", "10", "98"}}, {2, 4}},
      {"a mark at the insertion row moves down", 2, {2},
       {{"1", "0", "100"}, {"2", "", ""}, {"3", "5", "99"}, {"4", "10", "98"}}, {2, 3}},
  };
  // clang-format on
  for (const InsertCase& k : cases) {
    SCOPED_TRACE(k.name);
    auto& f = Open();
    auto& g = f.Grid("MSFG1", 4);
    Fill(g, three);
    for (int r : k.marked_before) Mark(g, r);
    // A variable of its own, so that the check after the call can tell whether inSrw changed its
    // argument.
    std::int32_t r = k.r;
    f.inSrw(g, r);
    EXPECT_EQ(r, k.r);
    EXPECT_EQ(DataRows(g), k.after);
    EXPECT_EQ(MarkedRows(g), k.marked_after);
    EXPECT_EQ(g.Row(), k.r);
    // Column 2 is the last of this three-column grid; on the nine-column MSFG the same rule gives
    // column 8.
    EXPECT_EQ(g.Col(), 2);
    // The loop starts at the header row, so neither it nor the serial number of the marked row may
    // take the colour.
    for (int row = 0; row < g.Rows(); ++row) {
      EXPECT_EQ(g.CellAt(row, 0).back, 0) << "column 0 is never coloured (row " << row << ")";
    }
    f.Unload();
  }
}

TEST_F(GridEditTest, InSrwOnAWiderTableTakesTheMarkOfTheLastColumn) {
  auto& f = Open();
  auto& g = f.Grid("MSFG", 0);
  Fill(g, {{"1", "0", "100", "1", "", "", "", "", ""}, {"2", "5", "99", "2", "", "", "", "", ""}});
  // Only the last column of row 1 carries the mark: the row that moves takes it for every cell.
  g.SetRow(1).SetCol(8);
  g.SetCellBackColor(CalcRowColor);
  std::int32_t r = 1;
  f.inSrw(g, r);
  EXPECT_EQ(g.Rows(), 4);
  // Row 1 is the inserted row, marked as always by inSrw; row 2 is the former row 1, now marked
  // across its cells although only column 8 was coloured.
  EXPECT_EQ(MarkedRows(g), (std::vector<int>{1, 2}));
  // The fourth cell of the former row 1 holds "1" and that of the former row 2 holds "2", so this
  // shows that the first row's text moved down.
  EXPECT_EQ(g.TextMatrix(2, 3), "1");
  EXPECT_EQ(g.Row(), 1);
  EXPECT_EQ(g.Col(), 8);
}

TEST_F(GridEditTest, InSrwBeyondTheRowCountShowsTheErrorAndReturns) {
  auto& f = Open();
  auto& g = f.Grid("MSFG1", 4);
  Fill(g, {{"1", "0", "100"}});
  desk_.prompts().AnswerMsgBox();
  // One data row and the header make a row count of 2, the highest row that can be inserted, so 5
  // lies beyond it.
  std::int32_t r = 5;
  f.inSrw(g, r);
  ASSERT_EQ(desk_.prompts().Messages().size(), 1u);
  EXPECT_NE(desk_.prompts().Messages()[0].find("Subscript out of range"), std::string::npos);
}

// The calculation removes its marked rows through Del Row: it walks the working section, makes
// each marked row current and clicks cmdDel(4).
TEST_F(GridEditTest, MarkedRowsInsertedByInSrwAreRemovedByDelRow) {
  auto& f = Open();
  auto& g = f.Grid("MSFG1", 4);
  Fill(g, {{"1", "0", "100"}, {"2", "5", "99"}, {"3", "10", "98"}});
  // The order matters, because each insertion shifts the rows below. Inserting at 2 moves 5/99 to
  // row 3 and 10/98 to row 4; inserting at 4 then moves 10/98 to row 5, which leaves rows 2 and 4
  // marked.
  for (std::int32_t r : {2, 4}) {
    std::int32_t row = r;
    f.inSrw(g, row);
    // With text in the inserted rows, their removal depends on the mark and not on their being
    // empty.
    g.SetTextMatrix(row, 1, "x");
  }
  ASSERT_EQ(MarkedRows(g), (std::vector<int>{2, 4}));
  for (int r = 1; r < g.Rows(); ++r) {
    if (g.CellAt(r, 1).back == CalcRowColor) {
      // Needed before every click, since Del Row acts on the current row and leaves the last row
      // current afterwards.
      g.SetRow(r);
      f.Cmd("cmdDel", 4).Raise(fk::Event::kClick);
      // The row below has moved up into r, so the same number must be looked at again; otherwise a
      // marked row directly after a removed one would be passed over.
      --r;
    }
  }
  EXPECT_EQ(DataRows(g), (Rows{{"1", "0", "100"}, {"2", "5", "99"}, {"3", "10", "98"}}));
  EXPECT_TRUE(MarkedRows(g).empty());
}

// ---- Carry-over --------------------------------------------------------------------------------

TEST_F(GridEditTest, OpeningASubSectionStartsItAtTheLastPointOfThePreviousOne) {
  auto& f = Open();
  auto& tabs = f.Tab("SSTab3");
  auto& first = f.Grid("MSFG1", 0);
  auto& second = f.Grid("MSFG1", 1);
  auto& third = f.Grid("MSFG1", 2);
  Fill(first, {{"1", "0", "100"}, {"2", "5", "99"}, {"3", "10", "98.5"}});
  Fill(second, {{"1", "7", "50"}});  // a single filled row is replaced
  // Moves the first grid's cursor off its last row, so that the checks for row 3, column 2 below
  // show that the tab change placed it there.
  first.SetRow(1).SetCol(1);

  tabs.SetTab(1);
  // The last point, 10/98.5, replaces 7/50 and is renumbered from 3 to 1, as it is now the first
  // row of its grid.
  EXPECT_EQ(DataRows(second), (Rows{{"1", "10", "98.5"}}));
  EXPECT_EQ(first.Row(), 3);
  EXPECT_EQ(first.Col(), 2);
  EXPECT_EQ(second.Row(), 1);
  EXPECT_EQ(second.Col(), 2);

  // A grid with two rows is left alone.
  Fill(second, {{"1", "10", "98.5"}, {"2", "20", "97"}});
  Fill(third, {{"1", "1", "1"}, {"2", "2", "2"}});
  tabs.SetTab(2);
  EXPECT_EQ(DataRows(third), (Rows{{"1", "1", "1"}, {"2", "2", "2"}}));

  // "LSect" and "Comp-I" change nothing.
  Fill(f.Grid("MSFG1", 4), {{"1", "", ""}});
  tabs.SetTab(4);
  tabs.SetTab(0);
  EXPECT_EQ(DataRows(f.Grid("MSFG1", 4)), (Rows{{"1", "", ""}}));
  EXPECT_EQ(DataRows(first), (Rows{{"1", "0", "100"}, {"2", "5", "99"}, {"3", "10", "98.5"}}));

  // From the second sub-section into the third.
  Fill(third, {{"1", "", ""}});
  // The tab being left is 0, yet the point comes from the second grid (20/97) and not from the
  // first (10/98.5): the source is the preceding sub-section, not the tab last shown.
  tabs.SetTab(2);
  EXPECT_EQ(DataRows(third), (Rows{{"1", "20", "97"}}));
  EXPECT_TRUE(desk_.prompts().Shown().empty());
}

// ---- Right-click plot opener -------------------------------------------------------------------

TEST_F(GridEditTest, RightClickOnASectionGridOpensThePlotAfterItsChecks) {
  auto& f = Open();
  auto& g = f.Grid("MSFG1", 2);
  auto right_up = [&] { g.Mouse(fk::MouseAction::kUp, fk::kRightButton, 0, 600, 400); };

  // The left button does nothing.
  g.Mouse(fk::MouseAction::kUp, fk::kLeftButton, 0, 600, 400);
  EXPECT_TRUE(desk_.prompts().Shown().empty());

  // The checks run in a fixed order, HFL first and then the river section. Each step here
  // satisfies one more of them, so each click gets one message further.
  f.Txt("txtHFL").SetText("0");
  desk_.prompts().ExpectMsgBox("Enter Valid HFL...");
  right_up();
  EXPECT_TRUE(f.Txt("txtHFL").HasFocus());

  f.Txt("txtHFL").SetText("101.5");
  desk_.prompts().ExpectMsgBox("1st Fill the gourge portion (River Section)..");
  right_up();

  // Only grid 0, the river section, is filled; the clicked grid 2 gets no points in this test, and
  // the plot still opens.
  Fill(f.Grid("MSFG1", 0), {{"1", "0", "100"}, {"2", "5", "99"}});
  // Without this flag the test would pass even if the plot never opened, because the checks inside
  // the callback would not run.
  bool shown = false;
  // Registered before the click because the plot is modal: the callback has to unload it for the
  // click to return.
  desk_.host().WhenShown("frmGrge", [&](fk::Form& plot) {
    shown = true;
    EXPECT_TRUE(plot.IsModal());
    plot.Unload();
  });
  right_up();
  EXPECT_TRUE(shown);
}

}  // namespace
}  // namespace pontivo::design_input::test
