/*
 * Cuts a ground line at a water level in one pass over the points per function, carrying nothing
 * between calls. The edges found by the first function are for the caller to insert as points
 * before the strip table is built. The table then carries each point's depth, level and chainage
 * forward to close the next strip.
 */
#include "design_input/section_cut.h"

#include <cmath>

#include "platform/vb/number.h"

namespace pontivo::design_input {

namespace {

constexpr const char* kDry = "--";

}  // namespace

std::vector<WaterEdge> WaterEdges(const std::vector<GroundPoint>& points, double level) {
  std::vector<WaterEdge> edges;
  for (std::size_t i = 0; i < points.size(); ++i) {
    // The first point is its own predecessor, so it can neither fall nor rise and yields no edge.
    const GroundPoint& prev = points[i == 0 ? 0 : i - 1];
    const GroundPoint& cur = points[i];
    const double g1 = prev.level;
    const double g2 = cur.level;
    const bool falling = g1 > level && g2 < level;
    const bool rising = g1 < level && g2 > level;
    if (!falling && !rising) continue;
    const double c1 = prev.chainage;
    const double c2 = cur.chainage;
    // The strict tests above rule out g1 == g2, so the division is sound. From (0, 12) to (10, 8)
    // at level 11 the edge is at 10 x 1 / 4 = 2.5.
    edges.push_back({i, c1 + (c2 - c1) * (g1 - level) / (g1 - g2), falling});
  }
  return edges;
}

float LowestGround(const std::vector<GroundPoint>& points, float lowest) {
  for (const GroundPoint& p : points) {
    if (p.level > 0 && p.level < lowest) lowest = p.level;
  }
  return lowest;
}

StripTable BuildStripTable(const std::vector<GroundPoint>& points, double level) {
  StripTable table;
  double prev_depth = 0;
  double prev_level = 0;
  double prev_chainage = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const double ground = points[i].level;
    const double chainage = points[i].chainage;
    StripRow row;
    // Later figures use the depth as the table shows it, to the millimetre.
    row.depth = ground > level ? kDry : vb::Format(level - ground, "#0.000");
    // "--" reads back as 0, so a point above the level adds no negative depth to the mean.
    const double depth = vb::Val(row.depth);
    const double mean = (depth + prev_depth) / 2;
    row.mean_depth = vb::Format(mean, "#0.00#");
    if (i > 0) {
      row.has_strip = true;
      if ((prev_level != 0 || ground != 0) && vb::Val(row.mean_depth) != 0) {
        const double rise = std::abs(prev_level - ground);
        const double run = std::abs(prev_chainage - chainage);
        // Depths 1 and 3 over a 10 m run give 10 x 2 = 20 m2, with a wetted length of sqrt(4 +
        // 100), about 10.198.
        const double area = run * mean;
        const double wetted = std::sqrt(rise * rise + run * run);
        row.dif_level = vb::Format(rise, "#0.00#");
        row.length = vb::Format(run, "#0.00#");
        row.area = vb::Format(area, "#0.00#");
        row.wetted = vb::Format(wetted, "#0.00#");
        table.area += area;
        table.perimeter += wetted;
      } else {
        row.dif_level = row.length = row.area = row.wetted = kDry;
      }
    }
    table.rows.push_back(std::move(row));
    // Carried forward after dry strips too, since the next strip starts at this point.
    prev_depth = depth;
    prev_level = ground;
    prev_chainage = chainage;
  }
  return table;
}

}  // namespace pontivo::design_input
