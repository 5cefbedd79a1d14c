// The flexible grid: cells, size, current cell and its events, formatting of the current
// cell, merging, keyboard and mouse.
#include <gtest/gtest.h>

#include "platform/formkit/keys.h"
#include "platform/formkit/testing/gtest_desktop.h"
#include "support/vb_error.h"
#include "test_forms.h"

namespace pontivo::formkit {
namespace {

using testing::TestDesktop;

// Drives a FlexGrid as a user and as form code would, and checks cells, events, formatting,
// merging, keys and mouse. GridForm lays out two indexed grids and one wide grid, then installs
// handlers that write what they see into a shared log. The fixture holds the desktop and clears
// that log before each test, so a test sees just the events it causes. Most calls act on the
// current cell, so Row and Col must be set before text or formatting is written.
class GridForm : public Form {
 public:
  GridForm() : Form("frmGrid") {}
  std::vector<std::string> log;

 private:
  void Build() override {
    for (int i = 0; i < 2; ++i) {
      Add<FlexGrid>("MSFG1", i).Move(120, 120 + 2000 * i, 3000, 1800).SetRows(2).SetCols(3);
    }
    // Layout as the window's load step writes it: headings, widths, first cell.
    auto& g = Grid("MSFG1", 0);
    const char* heads[] = {"SNo", "Chn.", "GRL"};
    const int widths[] = {500, 1000, 1000};
    // SetText writes to the current cell, so the row and then the column are set before each
    // heading.
    g.SetRow(0);
    for (int c = 0; c < 3; ++c) {
      g.SetCol(c).SetText(heads[c]);
      g.SetColWidth(c, widths[c]);
    }
    g.SetRow(1).SetCol(0).SetText("1");
    // Leaves the current cell at row 1, column 1. The event and mouse tests start from this
    // position.
    g.SetCol(1);
    // Two fixed rows and one normal row: the merge test needs both kinds in the same column.
    Add<FlexGrid>("MSFGL").Move(120, 4200, 6000, 1200).SetRows(3).SetCols(11).SetFixedRows(2);
    // Builds one handler per event name. The name is captured by value because the handler
    // outlives this call, while Row and Col are read when the event runs, so Leave logs the old
    // cell and Enter the new one.
    auto logger = [this](std::string event) {
      return [this, event](int i) {
        auto& gi = Grid("MSFG1", i);
        log.push_back(event + "(" + std::to_string(i) + ") " + std::to_string(gi.Row()) + "," +
                      std::to_string(gi.Col()));
      };
    };
    OnLeaveCell("MSFG1", logger("Leave"));
    OnEnterCell("MSFG1", logger("Enter"));
    OnRowColChange("MSFG1", logger("RowCol"));
    OnSelChange("MSFG1", logger("Sel"));
    // Enter on the last column adds a row and sends Down, which moves only after the handler.
    OnKeyPress("MSFG1", [this](int i, int& key) {
      auto& gi = Grid("MSFG1", i);
      if (key == kKeyReturn) {
        // With two rows and the current row 1, the grid grows to three rows and the new row 2 gets
        // the serial number "2". The row must exist before Down is sent, because Down on the last
        // row does not move.
        if (gi.Row() == gi.Rows() - 1) {
          gi.SetRows(gi.Rows() + 1);
          gi.SetTextMatrix(gi.Rows() - 1, 0, std::to_string(gi.Rows() - 1));
        }
        gi.SendKey(kKeyDown);
        log.push_back("handler left row " + std::to_string(gi.Row()));
      } else if (key >= '0' && key <= '9') {
        // The grid does not edit itself: a typed digit reaches the cell because this handler
        // appends it to the current text.
        gi.SetText(gi.Text() + static_cast<char>(key));
      }
    });
    OnMouseUp("MSFG1", [this](int i, const MouseArgs& m) {
      auto& gi = Grid("MSFG1", i);
      log.push_back("MouseUp " + std::to_string(m.button) + " at " + std::to_string(gi.MouseRow()) +
                    "," + std::to_string(gi.MouseCol()));
    });
  }
};

class FlexGridTest : public ::testing::Test {
 protected:
  // The desktop is a member, so it exists before this first request for the form. Clearing the log
  // here also drops anything logged while the form was being built.
  void SetUp() override { Forms::Get<GridForm>().log.clear(); }
  FlexGrid& grid(int i = 0) { return Forms::Get<GridForm>().Grid("MSFG1", i); }
  std::vector<std::string>& log() { return Forms::Get<GridForm>().log; }
  TestDesktop desk_;
};

TEST_F(FlexGridTest, LayoutWrittenThroughTheCurrentCell) {
  auto& g = grid();
  EXPECT_EQ(g.Rows(), 2);
  EXPECT_EQ(g.Cols(), 3);
  EXPECT_EQ(g.TextMatrix(0, 0), "SNo");
  EXPECT_EQ(g.TextMatrix(0, 2), "GRL");
  EXPECT_EQ(g.TextMatrix(1, 0), "1");
  EXPECT_EQ(g.TextMatrix(1, 1), "");
  EXPECT_EQ(g.ColWidth(1), 1000);
  EXPECT_EQ(grid(1).ColWidth(1), FlexGrid::kDefaultColWidth);
  EXPECT_EQ(g.Row(), 1);
  EXPECT_EQ(g.Col(), 1);
  EXPECT_TRUE(log().empty()) << "no events while the window is built";
}

TEST_F(FlexGridTest, ResizingKeepsTextAndClampsTheCurrentCell) {
  auto& g = grid();
  g.SetRows(5).SetTextMatrix(4, 2, "99.5").SetRow(4);
  g.SetCols(4);
  EXPECT_EQ(g.TextMatrix(4, 2), "99.5");
  EXPECT_EQ(g.TextMatrix(4, 3), "");
  // Row 4 no longer exists, so the current row falls back to the new last row, 2. The cases below
  // rely on this size of 3 rows by 4 columns.
  g.SetRows(3);
  EXPECT_EQ(g.Row(), 2);
  EXPECT_EQ(g.TextMatrix(0, 1), "Chn.");
  // Valid rows are now 0 to 2 and valid columns 0 to 3, so row 3 and column 4 are the first ones
  // out of range. A bad cell index and a bad current row or column raise different error numbers.
  struct Case {
    const char* name;
    std::function<void()> use;
    int number;
  } cases[] = {
      {"cell row", [&] { g.TextMatrix(3, 0); }, 381},
      {"cell column", [&] { g.SetTextMatrix(0, 4, "x"); }, 381},
      {"Row", [&] { g.SetRow(3); }, 30009},
      {"Col", [&] { g.SetCol(-1); }, 30010},
      {"Rows below fixed", [&] { g.SetRows(0); }, 380},
      {"ColWidth", [&] { g.ColWidth(9); }, 381},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(pontivo::test::RaisesVbError([&] { c.use(); }, c.number));
  }
}

TEST_F(FlexGridTest, MovingTheCurrentCellRaisesCellEventsOnce) {
  auto& g = grid();
  g.SetRows(4);
  g.SetRow(1);  // unchanged: nothing
  EXPECT_TRUE(log().empty());
  // One move gives four events in a fixed order: Leave while the old cell is still current, then
  // Enter, RowCol and Sel with the new one.
  g.SetRow(3);
  EXPECT_EQ(log(), (std::vector<std::string>{"Leave(0) 1,1", "Enter(0) 3,1", "RowCol(0) 3,1",
                                             "Sel(0) 3,1"}));
  log().clear();
  // Each setter raises its own Sel event. Both entries show 3,1 because the logger writes the
  // current cell, which extending the selection does not move.
  g.SetRowSel(1).SetColSel(2);
  EXPECT_EQ(log(), (std::vector<std::string>{"Sel(0) 3,1", "Sel(0) 3,1"}));
  EXPECT_EQ(g.RowSel(), 1);
  EXPECT_EQ(g.ColSel(), 2);
  // RowSel was 1 and returns to the current row, 3, although only the column was set.
  g.SetCol(2);  // setting Row or Col collapses the selection to the current cell
  EXPECT_EQ(g.RowSel(), 3);
  EXPECT_EQ(g.ColSel(), 2);
}

TEST_F(FlexGridTest, CellFormattingAppliesToTheCurrentCell) {
  auto& g = grid();
  const Color marked = Rgb(250, 200, 200);
  g.SetRow(1).SetCol(2).SetCellBackColor(marked).SetCellFontBold(true);
  g.SetCellAlignment(FlexGrid::kAlignCenterCenter);
  // Red is the lowest byte: 250 + 200 * 256 + 200 * 65536 = 13158650.
  EXPECT_EQ(g.CellAt(1, 2).back, 13158650);
  EXPECT_TRUE(g.CellAt(1, 2).bold);
  EXPECT_EQ(g.CellAt(1, 1).back, 0) << "only the current cell";
  g.SetCol(1);
  // A cell without its own colour reads 0; EffectiveBackColor below resolves that to the grid's
  // colour.
  EXPECT_EQ(g.CellBackColor(), 0);
  EXPECT_EQ(g.CellAlignment(), FlexGrid::kAlignGeneral);
  g.SetCol(2);
  EXPECT_EQ(g.CellBackColor(), marked);
  EXPECT_EQ(g.CellAlignment(), FlexGrid::kAlignCenterCenter);
  // Unset colours come from the grid: shaded fixed cells, normal cells.
  EXPECT_EQ(g.EffectiveBackColor(0, 1), g.BackColorFixed());
  EXPECT_EQ(g.EffectiveBackColor(1, 1), g.BackColor());
  EXPECT_EQ(g.EffectiveBackColor(1, 2), marked);
  // Rows removed and added carry their cells with them.
  g.AddItem("2\t5\t99.2");
  // Removes the marked row, so the added row 2 moves up to row 1 and brings its own unset colour
  // with it.
  g.RemoveItem(1);
  EXPECT_EQ(g.TextMatrix(1, 2), "99.2");
  EXPECT_EQ(g.CellAt(1, 2).back, 0);
  // Only the heading and one normal row are left, and the last normal row cannot be removed.
  EXPECT_TRUE(pontivo::test::RaisesVbError([&] { g.RemoveItem(1); }, FlexGrid::kErrLastRow));
}

TEST_F(FlexGridTest, EqualHeadingsMergeInRowsAllowedToMerge) {
  auto& g = Forms::Get<GridForm>().Grid("MSFGL");
  const char* row0[] = {"SNo.",          "Chn.",          "Dist",         "GRL.",
                        "HFL.",          "Obstruction",   "Obstruction",  "Obstruction",
                        "UnObstruction", "UnObstruction", "UnObstruction"};
  for (int c = 0; c < 11; ++c) g.SetTextMatrix(0, c, row0[c]);
  const char* row1[] = {"", "", "", "", "", "Hight", "Mean", "Area", "Hight", "Mean", "Area"};
  for (int c = 0; c < 11; ++c) g.SetTextMatrix(1, c, row1[c]);
  EXPECT_TRUE(g.MergedSpans().empty()) << "merging is off";
  // Both settings are needed: the grid's merge mode and the flag of the row.
  g.SetMergeCells(FlexGrid::kMergeFree).SetMergeRow(0, true);
  // A span is row, column, row count, column count: columns 5 to 7 and 8 to 10 of row 0 each
  // become one cell.
  EXPECT_EQ(g.MergedSpans(), (std::vector<FlexGrid::Span>{{0, 5, 1, 3}, {0, 8, 1, 3}}));
  // A column allowed to merge joins equal texts down the rows, fixed with fixed only.
  g.SetTextMatrix(2, 0, "SNo.");
  g.SetMergeCol(0, true);
  // Column 0 now reads "SNo." in all three rows, yet the new span covers rows 0 and 1 only, since
  // row 2 is not fixed.
  g.SetTextMatrix(1, 0, "SNo.");
  EXPECT_EQ(g.MergedSpans(),
            (std::vector<FlexGrid::Span>{{0, 5, 1, 3}, {0, 8, 1, 3}, {0, 0, 2, 1}}));
}

TEST_F(FlexGridTest, SentDownKeyMovesAfterTheKeyHandler) {
  auto& g = grid();
  g.SetCol(2);
  // SetCol above raised events of its own, and the check of the first log entry needs an empty
  // log.
  log().clear();
  // The digit goes into cell 1,2; Return then finds row 1 to be the last row, appends row 2 and
  // queues Down.
  g.Type("5\r");
  EXPECT_EQ(g.TextMatrix(1, 2), "5");
  EXPECT_EQ(g.Rows(), 3);
  EXPECT_EQ(g.TextMatrix(2, 0), "2");
  ASSERT_FALSE(log().empty());
  // Had Down moved at once, the Leave entry would come first and the handler would have logged row
  // 2.
  EXPECT_EQ(log().front(), "handler left row 1");
  EXPECT_EQ(g.Row(), 2) << "the queued Down arrow ran after the handler";
  g.PressKey(kKeyDown);
  EXPECT_EQ(g.Row(), 2) << "Down on the last row stays";
  g.PressKey(kKeyUp, kShiftMask);
  EXPECT_EQ(g.Row(), 2);
  EXPECT_EQ(g.RowSel(), 1) << "Shift extends the selection";
}

TEST_F(FlexGridTest, MouseSelectsWithTheLeftButtonAndReportsTheCellUnderIt) {
  auto& g = grid();
  g.SetRows(4);
  // Column widths 500, 1000, 1000 and rows of 240 twips: (1600, 600) is in row 2, column 2.
  g.Mouse(MouseAction::kDown, kLeftButton, 0, 1600, 600);
  g.Mouse(MouseAction::kUp, kLeftButton, 0, 1600, 600);
  EXPECT_EQ(g.Row(), 2);
  EXPECT_EQ(g.Col(), 2);
  // Column 1 spans 500 to 1500 and row 1 spans 240 to 480, so (700, 300) is cell 1,1.
  g.Mouse(MouseAction::kDown, kRightButton, 0, 700, 300);
  g.Mouse(MouseAction::kUp, kRightButton, 0, 700, 300);
  EXPECT_EQ(g.Row(), 2) << "the right button leaves the current cell";
  EXPECT_EQ(log().back(), "MouseUp 2 at 1,1");
  g.Mouse(MouseAction::kDown, kLeftButton, 0, 100, 100);  // a heading: nothing selected
  EXPECT_EQ(g.Row(), 2);
  // The cell under the mouse is still reported for a heading, though the current cell stays in row
  // 2.
  EXPECT_EQ(g.MouseRow(), 0);
}

}  // namespace
}  // namespace pontivo::formkit
