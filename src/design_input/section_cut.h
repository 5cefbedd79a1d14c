#pragma once
// The river cross-section cut at a water level, free of the windows: where the ground line
// crosses the level (the water edges), the lowest ground level, and the table of depths, strip
// areas and wetted lengths below the level that the compartment tables show.
//
// A section is a list of ground points in the order the engineer entered them: chainage along
// the section and reduced level, both metres, held in single precision as the grids are read.
// The water level (the HFL or the OFL) is metres too. Row r of the table describes point r and,
// from the second point on, the strip between it and the point before it:
//
//     level ~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~
//               |d1                    d2|
//       (c1, g1) \____                   |
//                     \_________________ (c2, g2)
//
//     depth   d  = level - g, to the millimetre as the table shows it ("--" above the level)
//     mean    m  = (d1 + d2) / 2
//     DifGL      = |g1 - g2|,  Len. = |c1 - c2|
//     Area       = Len. x m                                  (m2, trapezoidal strip)
//     Wt.Pr      = sqrt(DifGL^2 + Len.^2)                    (m, length of the ground line)
//
// A strip counts as wet when its mean depth, as shown ("#0.00#"), is not 0 and not both of its
// ground levels read 0 (two blank points). Wet strips add their unrounded area and wetted
// length to the totals; dry ones show "--". Because the depths are measured from the level and
// the edge points lie on it, the totals are the wetted area and wetted perimeter of the section
// below the level once its water edges have been inserted.

#include <cstddef>
#include <string>
#include <vector>

namespace pontivo::design_input {

struct GroundPoint {
  float chainage = 0;  // m
  float level = 0;     // m
};

// One crossing of the ground line through the water level, between points[before - 1] and
// points[before].
struct WaterEdge {
  std::size_t before = 0;  // index of the point in front of which the edge point is inserted
  double chainage = 0;     // m, linear interpolation between the two points
  bool falling = false;    // the ground falls below the level here (a left water edge); a
                           // rising crossing is a right water edge
};

// The water edges of a section at `level`, in the order of the points. Each point is compared
// with the one before it (the first with itself): the ground falls through the level when the
// previous point lies above it and this one below it, and rises through it the other way round.
// Both comparisons are strict, so a point lying exactly at the level makes no edge. The edge
// chainage is c1 + (c2 - c1) x (g1 - level) / (g1 - g2).
std::vector<WaterEdge> WaterEdges(const std::vector<GroundPoint>& points, double level);

// The lowest ground level above 0 among the points that lies below `lowest`, or `lowest` when
// none does. Blank points read 0 and never count.
float LowestGround(const std::vector<GroundPoint>& points, float lowest);

// The texts of the columns "DtHFL" to "Wt.Pr" of one row of a compartment table.
struct StripRow {
  std::string depth;       // "DtHFL": "#0.000", or "--" where the ground lies above the level
  std::string mean_depth;  // "AvgDt": "#0.00#"
  // False on the first row, which has no strip: its four strip cells are left as they stand.
  bool has_strip = false;
  std::string dif_level;  // "DifGL": "#0.00#", or "--" on a dry strip
  std::string length;     // "Len."
  std::string area;       // "Area"
  std::string wetted;     // "Wt.Pr"
};

struct StripTable {
  std::vector<StripRow> rows;  // one per point
  double area = 0;             // m2, sum of the unrounded areas of the wet strips
  double perimeter = 0;        // m, sum of their unrounded wetted lengths
};

// The table of a section below `level`. The water edges are expected among the points (see
// WaterEdges); without them a strip that crosses the level counts with its dry end at depth 0
// and its whole ground length.
StripTable BuildStripTable(const std::vector<GroundPoint>& points, double level);

}  // namespace pontivo::design_input
