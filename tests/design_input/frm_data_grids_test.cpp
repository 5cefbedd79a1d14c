// The grids of the main design window after its load step: places, stored sizes, fixed
// rows, visibility, headings, widths, bold heading rows, first cells, current cell and merges.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frm_data_fixture.h"

namespace pontivo::design_input::test {
namespace {

// Marks a grid that stands alone under its name, as opposed to a member of an indexed family such
// as MSFG1(0) to MSFG1(4).
constexpr int kNo = fk::kNoIndex;

// What one grid must look like right after the load. The entries below are filled by position, so
// a field added or moved here has to be added or moved in all of them.
struct GridExpect {
  const char* name;
  int index;
  const char* container;  // the control that holds it
  int page;               // its page there, -1 for a frame
  int rows, cols, fixed_rows;
  bool visible;
  std::vector<std::string> row0;  // headings of row 0, column by column
  std::vector<int> widths;        // column widths; empty: not set by the layout
  std::vector<int> bold_rows;     // heading rows made bold and centred
  int current_row, current_col;
};

// Gives the row from column 0 on, fixed column included. Comparing the result with a list
// therefore also checks the number of columns.
std::vector<std::string> Row(const fk::FlexGrid& g, int row) {
  std::vector<std::string> out;
  for (int c = 0; c < g.Cols(); ++c) out.push_back(g.TextMatrix(row, c));
  return out;
}

// The same downwards: the first entry is the heading in row 0, not the first data cell.
std::vector<std::string> Column(const fk::FlexGrid& g, int col) {
  std::vector<std::string> out;
  for (int r = 0; r < g.Rows(); ++r) out.push_back(g.TextMatrix(r, col));
  return out;
}

// The test first lists what is expected of the grids, then runs one loop of common checks over
// that list, and finally compares the cells that differ from family to family.
TEST_F(FrmDataTest, GridsHaveTheirStoredSizesHeadingsAndFirstCells) {
  auto& f = Open();
  // These headings and widths are named once because several grids share them: the three-column
  // set serves the five MSFG1 grids, the nine-column set the four MSFG grids.
  const std::vector<std::string> section = {"SNo", "Chn.", "GRL"};
  const std::vector<int> section_widths = {500, 1000, 1000};
  const std::vector<std::string> compartment = {"SNo",   "Chn.", "GRL",  "DtHFL", "AvgDt",
                                                "DifGL", "Len.", "Area", "Wt.Pr"};
  const std::vector<int> compartment_widths = {400, 790, 790, 650, 650, 650, 650, 650, 650};
  const std::vector<std::string> openings = {"SrNo.", "Opening", "Area in Sqm."};
  const std::vector<std::string> obstructions = {"SrNo.", "Obstruction", "Area in Sqm."};

  std::vector<GridExpect> grids;
  // For the indexed families the index is also the tab page, so grid i is expected on page i of
  // its tab control.
  for (int i = 0; i < 4; ++i) {
    grids.push_back({"MSFG1", i, "SSTab3", i, 2, 3, 1, true, section, section_widths, {0}, 1, 1});
  }
  grids.push_back({"MSFG1", 4, "SSTab3", 4, 2, 3, 1, true, section, section_widths, {0}, 1, 1});
  for (int i = 0; i < 4; ++i) {
    grids.push_back(
        {"MSFG", i, "SSTab2", i, 2, 9, 1, true, compartment, compartment_widths, {0}, 1, 1});
  }
  grids.push_back({"MSFG3",
                   kNo,
                   "SSTab1",
                   FrmData::kPageHydraulics,
                   4,
                   5,
                   1,
                   true,
                   {"Type", "GRL", "Fondtn", "as Site", "Result"},
                   {810, 700, 700, 700, 700},
                   {0},
                   1,
                   1});
  // This grid has two heading rows, so its three rows leave one for data, and the current cell
  // starts in row 2 instead of row 1. Columns 5 to 7 are expected with a width of 1.
  grids.push_back({"MSFGL",
                   kNo,
                   "SSTab1",
                   FrmData::kPageObstruction,
                   3,
                   11,
                   2,
                   false,
                   {"SNo.", "Chn.", "Dist", "GRL.", "HFL.", "Obstruction", "Obstruction",
                    "Obstruction", "UnObstruction", "UnObstruction", "UnObstruction"},
                   {450, 700, 700, 700, 700, 1, 1, 1, 700, 700, 700},
                   {0, 1},
                   2,
                   1});
  // An empty list of bold rows is a check too: the cells of row 0 must then not be bold.
  grids.push_back({"MSFGPier",
                   kNo,
                   "SSTab1",
                   FrmData::kPagePier,
                   8,
                   2,
                   1,
                   false,
                   {"", "Pier 1"},
                   {1500, 1000},
                   {},
                   1,
                   1});
  // The empty width list makes the loop below skip the column widths of this grid.
  grids.push_back({"MSFGPFoot",
                   kNo,
                   "SSTab1",
                   FrmData::kPagePier,
                   4,
                   2,
                   1,
                   false,
                   {"Step No", "1"},
                   {},
                   {},
                   1,
                   1});
  grids.push_back({"MSFGO",
                   kNo,
                   "SSTab1",
                   FrmData::kPageObstruction,
                   2,
                   3,
                   1,
                   true,
                   openings,
                   {700, 2000, 1800},
                   {0},
                   1,
                   1});
  // The current cell starts in column 2, because column 1 already holds the names of the
  // obstructions after the load.
  grids.push_back({"MSFGO2",
                   kNo,
                   "SSTab1",
                   FrmData::kPageObstruction,
                   4,
                   3,
                   1,
                   true,
                   obstructions,
                   {650, 1900, 1600},
                   {0},
                   1,
                   2});
  // The two grids in the frame repeat the expectations of MSFGO and MSFGO2, apart from the
  // container. With page -1 the tab page is not compared.
  grids.push_back(
      {"MSFGO1", kNo, "fra5", -1, 2, 3, 1, true, openings, {700, 2000, 1800}, {0}, 1, 1});
  grids.push_back(
      {"MSFGO3", kNo, "fra5", -1, 4, 3, 1, true, obstructions, {650, 1900, 1600}, {0}, 1, 2});

  // The window's grid families hold seventeen grid controls in all.
  ASSERT_EQ(grids.size(), 17u);
  // Counts the grids the window really has: 5 MSFG1, 4 MSFG and 8 single ones make 17. A grid
  // added to the window fails here until it gets an entry above.
  int grid_controls = 0;
  for (fk::Control* c : f.Controls()) grid_controls += c->Kind() == fk::ControlKind::kGrid;
  EXPECT_EQ(grid_controls, 17);

  for (const GridExpect& e : grids) {
    SCOPED_TRACE(std::string(e.name) + (e.index == kNo ? "" : "(" + std::to_string(e.index) + ")"));
    auto& g = f.Grid(e.name, e.index);
    // This check is fatal because the next line uses the pointer. A failure ends the whole test,
    // so the grids after it are not looked at.
    ASSERT_NE(g.Container(), nullptr);
    EXPECT_EQ(g.Container()->Name(), e.container);
    if (e.page >= 0) {
      EXPECT_EQ(g.TabPage(), e.page);
    }
    EXPECT_EQ(g.Rows(), e.rows);
    EXPECT_EQ(g.Cols(), e.cols);
    EXPECT_EQ(g.FixedRows(), e.fixed_rows);
    EXPECT_EQ(g.FixedCols(), 1);
    EXPECT_EQ(g.Visible(), e.visible);
    EXPECT_EQ(Row(g, 0), e.row0);
    // A list that is not empty needs one width per column, since the loop runs over the grid's
    // columns and uses their numbers as positions in the list.
    if (!e.widths.empty()) {
      for (int c = 0; c < g.Cols(); ++c) EXPECT_EQ(g.ColWidth(c), e.widths[c]) << "column " << c;
    }
    // Goes through the fixed rows and looks each up in the bold list. For MSFGL both rows 0 and 1
    // must be bold and centred; where a row is not listed, its alignment is left open.
    for (int r = 0; r < g.FixedRows(); ++r) {
      const bool bold = std::find(e.bold_rows.begin(), e.bold_rows.end(), r) != e.bold_rows.end();
      for (int c = 0; c < g.Cols(); ++c) {
        EXPECT_EQ(g.CellAt(r, c).bold, bold) << "cell " << r << "," << c;
        if (bold) {
          EXPECT_EQ(g.CellAt(r, c).alignment, fk::FlexGrid::kAlignCenterCenter);
        }
      }
    }
    EXPECT_EQ(g.Row(), e.current_row);
    EXPECT_EQ(g.Col(), e.current_col);
  }

  // First cells and captions of the fixed columns.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(Row(f.Grid("MSFG1", i), 1), (std::vector<std::string>{"1", "", ""})) << i;
  }
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Row(f.Grid("MSFG", i), 1),
              (std::vector<std::string>{"1", "", "", "", "", "", "", "", ""}))
        << i;
  }
  EXPECT_EQ(Column(f.Grid("MSFG3"), 0),
            (std::vector<std::string>{"Type", "Abtmt LS", "Abtmt RS", "Pier"}));
  // The second heading row names the measures under the merged headings: "Hight", "Mean" and
  // "Area" in columns 5 to 7, and again in columns 8 to 10.
  EXPECT_EQ(Row(f.Grid("MSFGL"), 1), (std::vector<std::string>{"", "", "", "", "", "Hight", "Mean",
                                                               "Area", "Hight", "Mean", "Area"}));
  // Row 2 is the first data row below the two headings; just its serial number is compared.
  EXPECT_EQ(Row(f.Grid("MSFGL"), 2)[0], "1");
  // Eight captions for eight rows: the first and the last are blank and are compared as such.
  EXPECT_EQ(
      Column(f.Grid("MSFGPier"), 0),
      (std::vector<std::string>{"", "Foundation Level", "Foundation Length", "Foundation Width",
                                "Foundation Depth", "B.C. Top R.L.", "Height of Pier", ""}));
  EXPECT_EQ(Column(f.Grid("MSFGPFoot"), 0),
            (std::vector<std::string>{"Step No", "Length", "Width", "Depth"}));
  // The grid on the tab page and its counterpart in the frame must start with the same cells, so
  // they share one check.
  for (const char* name : {"MSFGO", "MSFGO1"}) {
    EXPECT_EQ(Row(f.Grid(name), 1), (std::vector<std::string>{"1", "Span-1", ""})) << name;
  }
  for (const char* name : {"MSFGO2", "MSFGO3"}) {
    // Only row 1 is numbered; the import numbers the others.
    EXPECT_EQ(Column(f.Grid(name), 0), (std::vector<std::string>{"SrNo.", "1", "", ""})) << name;
    EXPECT_EQ(Column(f.Grid(name), 1),
              (std::vector<std::string>{"Obstruction", "Abtmt LS", "Abtmt RS", "Pier"}))
        << name;
  }

  // The equal headings of MSFGL's first row merge into one heading over their three columns.
  auto& l = f.Grid("MSFGL");
  EXPECT_EQ(l.MergeCells(), fk::FlexGrid::kMergeFree);
  EXPECT_TRUE(l.MergeRow(0));
  // Row 1 must not merge, as its headings belong to single columns.
  EXPECT_FALSE(l.MergeRow(1));
  const auto spans = l.MergedSpans();
  // Row 0, column 5, one row high and three columns wide: this is "Obstruction" over columns 5 to
  // 7. The search accepts other spans beside it and does not depend on their order.
  EXPECT_NE(std::find(spans.begin(), spans.end(), fk::FlexGrid::Span{0, 5, 1, 3}), spans.end());
  EXPECT_NE(std::find(spans.begin(), spans.end(), fk::FlexGrid::Span{0, 8, 1, 3}), spans.end());
}

}  // namespace
}  // namespace pontivo::design_input::test
