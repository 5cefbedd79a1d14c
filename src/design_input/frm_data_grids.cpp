// The grids of the main design window (seventeen grid controls in five families): their places
// and stored sizes (created with the window), and the layouts that the window's load step runs to
// write their headings, column widths, bold heading rows and first cells. The stored row and
// column counts are never changed by a layout; what the grids hold afterwards is written by the
// grid editing, the area import and the calculation.
#include <initializer_list>
#include <utility>

#include "design_input/frm_data.h"

namespace pontivo::design_input {

namespace fk = formkit;

namespace {

struct Heading {
  const char* text;
  int width;  // twips
};

// Row 0 of a grid with one heading row: each column's heading and width in turn, then a bold,
// centred font for every cell of the row.
void WriteHeadingRow(fk::FlexGrid& g, std::initializer_list<Heading> headings) {
  g.SetRow(0);
  int col = 0;
  for (const Heading& h : headings) {
    g.SetCol(col);
    g.SetText(h.text);
    g.SetColWidth(col, h.width);
    ++col;
  }
}

void MakeRowBold(fk::FlexGrid& g, int row) {
  g.SetRow(row);
  for (int col = 0; col < g.Cols(); ++col) {
    g.SetCol(col);
    g.SetCellFontBold(true);
    g.SetCellAlignment(fk::FlexGrid::kAlignCenterCenter);
  }
}

// Writes `texts` down column `col` from row `first_row`.
void WriteColumn(fk::FlexGrid& g, int col, int first_row,
                 std::initializer_list<const char*> texts) {
  int row = first_row;
  for (const char* t : texts) g.SetTextMatrix(row++, col, t);
}

}  // namespace

void FrmData::BuildGrids() {
  auto grid = [this](const char* name, int index, int rows, int cols, int fixed_rows, int left,
                     int top, int width, int height) -> fk::FlexGrid& {
    auto& g = Put<fk::FlexGrid>(name, index, left, top, width, height);
    g.SetRows(rows).SetCols(cols).SetFixedRows(fixed_rows).SetFixedCols(1);
    g.SetBackColor(fk::kSysWindow).SetForeColor(fk::kSysWindowText);
    return g;
  };

  // Cross-section points of the four sub-sections and the working section (page "Data").
  for (int i = 0; i < 4; ++i) {
    OnPage("SSTab3", i);
    grid("MSFG1", i, 2, 3, 1, 120, 900, 4470, 3570);
  }
  Grid("MSFG1", 0).SetToolTipText("Define nala Cross Section");
  OnPage("SSTab3", 4);
  grid("MSFG1", 4, 2, 3, 1, 120, 450, 4470, 4020);

  // Hydraulic table of each sub-section (page "Hydralics").
  for (int i = 0; i < 4; ++i) {
    OnPage("SSTab2", i);
    grid("MSFG", i, 2, 9, 1, 120, 420, 6660, 3300);
  }
  OnPage("SSTab1", kPageHydraulics);
  grid("MSFG3", fk::kNoIndex, 4, 5, 1, 10380, 420, 3720, 1200);

  // Pier foundation tables, both hidden (page "Pier").
  OnPage("SSTab1", kPagePier);
  grid("MSFGPier", fk::kNoIndex, 8, 2, 1, 9480, 420, 2760, 2160).SetVisible(false);
  grid("MSFGPFoot", fk::kNoIndex, 4, 2, 1, 9480, 2760, 2760, 1200).SetVisible(false);

  // Obstruction areas of the HFL set, of the OFL set (frame fra5), and the hidden L-section
  // table (page "Obstruction").
  OnPage("SSTab1", kPageObstruction);
  grid("MSFGO", fk::kNoIndex, 2, 3, 1, 120, 2340, 4620, 1020);
  grid("MSFGO2", fk::kNoIndex, 4, 3, 1, 120, 3480, 4260, 1140);
  In("fra5");
  grid("MSFGO1", fk::kNoIndex, 2, 3, 1, 120, 1020, 4620, 1020);
  grid("MSFGO3", fk::kNoIndex, 4, 3, 1, 120, 2160, 4260, 1140);
  OnPage("SSTab1", kPageObstruction);
  grid("MSFGL", fk::kNoIndex, 3, 11, 2, 120, 6000, 13920, 1980).SetVisible(false);
}

void FrmData::LayoutPierFooting() {
  auto& g = Grid("MSFGPFoot");
  g.SetRow(0).SetCol(0);
  g.SetText("Step No");
  WriteColumn(g, 0, 1, {"Length", "Width", "Depth"});
  g.SetTextMatrix(0, 1, "1");
  g.SetRow(1).SetCol(1);
}

void FrmData::LayoutFoundationTable() {
  auto& g = Grid("MSFG3");
  WriteHeadingRow(
      g, {{"Type", 810}, {"GRL", 700}, {"Fondtn", 700}, {"as Site", 700}, {"Result", 700}});
  MakeRowBold(g, 0);
  WriteColumn(g, 0, 1, {"Abtmt LS", "Abtmt RS", "Pier"});
  g.SetRow(1).SetCol(1);
}

void FrmData::LayoutCompartment(int i) {
  auto& g = Grid("MSFG", i);
  WriteHeadingRow(g, {{"SNo", 400},
                      {"Chn.", 790},
                      {"GRL", 790},
                      {"DtHFL", 650},
                      {"AvgDt", 650},
                      {"DifGL", 650},
                      {"Len.", 650},
                      {"Area", 650},
                      {"Wt.Pr", 650}});
  MakeRowBold(g, 0);
  g.SetRow(1).SetCol(0);
  g.SetText("1");
  g.SetCol(1);
}

void FrmData::LayoutSection(int i) {
  auto& g = Grid("MSFG1", i);
  WriteHeadingRow(g, {{"SNo", 500}, {"Chn.", 1000}, {"GRL", 1000}});
  MakeRowBold(g, 0);
  g.SetRow(1).SetCol(0);
  g.SetText("1");
  g.SetCol(1);
}

void FrmData::LayoutLSection() {
  auto& g = Grid("MSFGL");
  // The three obstructed-part columns are one twip wide: the table keeps them for the
  // calculation, but only the unobstructed part is seen.
  WriteHeadingRow(g, {{"SNo.", 450},
                      {"Chn.", 700},
                      {"Dist", 700},
                      {"GRL.", 700},
                      {"HFL.", 700},
                      {"Obstruction", 1},
                      {"Obstruction", 1},
                      {"Obstruction", 1},
                      {"UnObstruction", 700},
                      {"UnObstruction", 700},
                      {"UnObstruction", 700}});
  MakeRowBold(g, 0);
  g.SetRow(1);
  const char* second[11] = {"", "", "", "", "", "Hight", "Mean", "Area", "Hight", "Mean", "Area"};
  for (int col = 0; col < 11; ++col) {
    g.SetCol(col);
    g.SetText(second[col]);
  }
  MakeRowBold(g, 1);
  // Equal neighbouring headings of row 0 show as one heading over their columns.
  g.SetMergeCells(fk::FlexGrid::kMergeFree);
  g.SetMergeRow(0, true);
  g.SetRow(2).SetCol(0);
  g.SetText("1");
  g.SetCol(1);
}

void FrmData::LayoutPierTable() {
  auto& g = Grid("MSFGPier");
  g.SetTextMatrix(0, 1, "Pier 1");
  g.SetColWidth(0, 1500);
  g.SetColWidth(1, kFirstPierColumnWidth);
  WriteColumn(g, 0, 1,
              {"Foundation Level", "Foundation Length", "Foundation Width", "Foundation Depth",
               "B.C. Top R.L.", "Height of Pier"});
  g.SetRow(1).SetCol(1);
}

void FrmData::LayoutOpenings(const char* name) {
  auto& g = Grid(name);
  WriteHeadingRow(g, {{"SrNo.", 700}, {"Opening", 2000}, {"Area in Sqm.", 1800}});
  MakeRowBold(g, 0);
  g.SetRow(1).SetCol(0);
  g.SetText("1");
  g.SetCol(1);
  g.SetText("Span-1");
}

void FrmData::LayoutObstructions(const char* name) {
  auto& g = Grid(name);
  WriteHeadingRow(g, {{"SrNo.", 650}, {"Obstruction", 1900}, {"Area in Sqm.", 1600}});
  MakeRowBold(g, 0);
  WriteColumn(g, 1, 1, {"Abtmt LS", "Abtmt RS", "Pier"});
  g.SetRow(1).SetCol(0);
  g.SetText("1");
  g.SetCol(2);
}

}  // namespace pontivo::design_input
