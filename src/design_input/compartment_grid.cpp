// The compartment tables as grids: reading their ground points, inserting the water edges and
// writing the cut at a level. Shared by the section preparation and the OFL step.
#include "design_input/compartment_grid.h"

#include <cstdint>

#include "design_input/frm_data.h"
#include "platform/formkit/form.h"
#include "platform/vb/number.h"
#include "platform/vb/text.h"

namespace pontivo::design_input {

namespace fk = formkit;

namespace {

// Grid columns as the header lists them; the first two are read as input, the others are written
// by WriteStripTable.
constexpr int kColChn = 1;
constexpr int kColGrl = 2;
constexpr int kColDepth = 3;
constexpr int kColMeanDepth = 4;
constexpr int kColDifLevel = 5;
constexpr int kColLength = 6;
constexpr int kColArea = 7;
constexpr int kColWetted = 8;

}  // namespace

float ValSng(std::string_view text) { return vb::CSng(vb::Val(text)); }

void FocusField(fk::Control& field) {
  if (field.Parent().Shown() && field.CanTakeFocus() && field.EffectivelyVisible() &&
      field.EffectivelyEnabled()) {
    field.SetFocus();
  }
}

int PointRows(const fk::FlexGrid& g) {
  // The scan runs upwards and stops at the first row with either cell filled, so a blank row
  // between points stays and counts as a point. An entirely blank grid gives 2, hence one point in
  // SectionPoints.
  int rows = g.Rows();
  while (rows > 2 && vb::Trim(g.TextMatrix(rows - 1, kColChn)).empty() &&
         vb::Trim(g.TextMatrix(rows - 1, kColGrl)).empty()) {
    --rows;
  }
  return rows;
}

std::vector<SectionPoint> SectionPoints(const fk::FlexGrid& g) {
  std::vector<SectionPoint> points;
  const int rows = PointRows(g);
  for (int r = 1; r < rows; ++r) {
    // The grid row is kept with the values so that a reader can get back to the cells a point came
    // from.
    points.push_back({vb::Val(g.TextMatrix(r, kColChn)), vb::Val(g.TextMatrix(r, kColGrl)), r});
  }
  return points;
}

std::vector<GroundPoint> PointsOf(const fk::FlexGrid& g) {
  std::vector<GroundPoint> points;
  for (const SectionPoint& p : SectionPoints(g)) {
    points.push_back({vb::CSng(p.chainage), vb::CSng(p.level)});
  }
  return points;
}

void InsertWaterEdges(FrmData& f, fk::FlexGrid& g,
                      const std::vector<WaterEdge>& edges, const std::string& level_text) {
  // Edge indexes count the points from 0 as they stood before any insertion, and must ascend for
  // this offset to hold. Edges before points 2 and 5 go to rows 3 and 7: point 5 began in row 6
  // and the first insertion moved it down.
  std::int32_t inserted = 0;
  for (const WaterEdge& e : edges) {
    // Each row inserted before pushes the later points one row down.
    std::int32_t row = static_cast<std::int32_t>(e.before) + 1 + inserted;
    f.inSrw(g, row);
    g.SetTextMatrix(row, kColGrl, level_text);
    g.SetTextMatrix(row, kColChn, vb::Format(e.chainage, "#0.00"));
    ++inserted;
  }
}

StripTable WriteStripTable(fk::FlexGrid& g, double level) {
  // The points are read afresh from the grid, so water edges inserted earlier take part, with
  // their chainage as rounded in the cell. Table row i therefore belongs to grid row i + 1.
  StripTable table = BuildStripTable(PointsOf(g), level);
  for (std::size_t i = 0; i < table.rows.size(); ++i) {
    const int r = static_cast<int>(i) + 1;
    const StripRow& row = table.rows[i];
    g.SetTextMatrix(r, kColDepth, row.depth);
    g.SetTextMatrix(r, kColMeanDepth, row.mean_depth);
    // A row without a strip gets only its two depth cells; its other four cells keep the text they
    // had.
    if (!row.has_strip) continue;
    g.SetTextMatrix(r, kColDifLevel, row.dif_level);
    g.SetTextMatrix(r, kColLength, row.length);
    g.SetTextMatrix(r, kColArea, row.area);
    g.SetTextMatrix(r, kColWetted, row.wetted);
  }
  return table;
}

}  // namespace pontivo::design_input
