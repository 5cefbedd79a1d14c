#pragma once
// The compartment tables as grids (MSFG of the design window and of the OFL sheet): column 0
// "SNo", 1 "Chn.", 2 "GRL", 3 "DtHFL", 4 "AvgDt", 5 "DifGL", 6 "Len.", 7 "Area", 8 "Wt.Pr".
// Reading their ground points, inserting the water edges and writing the cut at a level; shared
// by the section preparation and the Calculate run.

#include <string>
#include <string_view>
#include <vector>

#include "design_input/section_cut.h"
#include "platform/formkit/control.h"
#include "platform/formkit/grid.h"

namespace pontivo::design_input {

class FrmData;

// The leading-number value of a text, as a working (single-precision) value.
float ValSng(std::string_view text);

// Puts the focus into the field the engineer is told to correct, when it can take it: a field
// on a page that is not showing, or in a window not shown, cannot here.
void FocusField(formkit::Control& field);

// The row count of a section or compartment grid without the rows at its end whose chainage
// and level (columns 1 and 2) are both empty; never below 2 (the heading and one blank row).
int PointRows(const formkit::FlexGrid& g);

// A ground point of a section grid at full precision: the leading-number values of its
// chainage and level cells, and its row.
struct SectionPoint {
  double chainage = 0;  // m
  double level = 0;     // m
  int row = 0;
};

// The ground points of a section or compartment grid: rows 1 to PointRows - 1, so the empty
// rows at its end (an Enter after the last level, a pasted section) are no points. Every reader
// of a section's points (Calculate, the nala plot, the drawing) takes them from here.
std::vector<SectionPoint> SectionPoints(const formkit::FlexGrid& g);

// The same points as working (single-precision) values.
std::vector<GroundPoint> PointsOf(const formkit::FlexGrid& g);

// Inserts a marked row (FrmData::inSrw) at each water edge, in front of the point past which
// the ground crosses the level: "Chn." the edge chainage with the picture "#0.00", "GRL"
// `level_text`. `edges` are those of the grid's points before the insertions.
void InsertWaterEdges(FrmData& f, formkit::FlexGrid& g, const std::vector<WaterEdge>& edges,
                      const std::string& level_text);

// Writes the columns "DtHFL" to "Wt.Pr" of the grid cut at `level` and returns the table.
StripTable WriteStripTable(formkit::FlexGrid& g, double level);

}  // namespace pontivo::design_input
