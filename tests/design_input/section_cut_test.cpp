// The section cut at a water level without the windows: water edges, lowest ground, and the
// table of depths, strips, wetted area and perimeter. Expected values are worked by hand; the
// arithmetic stands beside each case.
#include "design_input/section_cut.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pontivo::design_input {
namespace {

using Points = std::vector<GroundPoint>;

TEST(WaterEdges, FindsEachCrossingOfTheGroundLineThroughTheLevel) {
  const struct {
    const char* name;
    Points points;
    double level;
    std::vector<WaterEdge> edges;
  } cases[] = {
      // A V: falls through 3 between the first two points, rises between the last two.
      // 100 + (110 - 100) x (5 - 3) / (5 - 1) = 105; 110 + 10 x (1 - 3) / (1 - 5) = 115.
      {"v", {{100, 5}, {110, 1}, {120, 5}}, 3, {{1, 105, true}, {2, 115, false}}},
      // A W crossing the level four times: 0 + 10 x 2/4 = 5, 10 + 10 x 2/4 = 15, 25, 35.
      {"w",
       {{0, 6}, {10, 2}, {20, 6}, {30, 2}, {40, 6}},
       4,
       {{1, 5, true}, {2, 15, false}, {3, 25, true}, {4, 35, false}}},
      // Points lying exactly at the level make no edge on either side.
      {"at level", {{0, 5}, {10, 3}, {20, 1}, {30, 3}, {40, 5}}, 3, {}},
      // A section that starts under water has only its right edge: 0 + 10 x (2 - 4) / (2 - 6).
      {"wet start", {{0, 2}, {10, 6}}, 4, {{1, 5, false}}},
      // Entirely above or entirely below the level: no edge.
      {"dry", {{0, 6}, {10, 5}}, 4, {}},
      {"drowned", {{0, 2}, {10, 1}}, 4, {}},
      // A fractional crossing: 0 + 10 x (103 - 101.6) / (103 - 100) = 4.6667.
      {"fraction", {{0, 103}, {10, 100}}, 101.6, {{1, 14.0 / 3, true}}},
      // The first point is compared with itself.
      {"one point", {{0, 1}}, 4, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<WaterEdge> edges = WaterEdges(c.points, c.level);
    ASSERT_EQ(edges.size(), c.edges.size());
    for (std::size_t i = 0; i < edges.size(); ++i) {
      EXPECT_EQ(edges[i].before, c.edges[i].before) << "edge " << i;
      EXPECT_NEAR(edges[i].chainage, c.edges[i].chainage, 1e-4) << "edge " << i;
      EXPECT_EQ(edges[i].falling, c.edges[i].falling) << "edge " << i;
    }
  }
}

TEST(LowestGround, TakesTheLowestLevelAboveZeroBelowTheOneSoFar) {
  const Points points = {{0, 5}, {1, 0}, {2, -1}, {3, 2.5f}, {4, 3}};
  EXPECT_FLOAT_EQ(LowestGround(points, 20000), 2.5f);  // 0 and -1 never count
  EXPECT_FLOAT_EQ(LowestGround(points, 1), 1);         // nothing lower than the one so far
  EXPECT_FLOAT_EQ(LowestGround({{0, 0}}, 20000), 20000);
}

struct Row {
  const char* depth;
  const char* mean;
  // The strip cells; all nullptr on the first row, which has none.
  const char* dif_level;
  const char* length;
  const char* area;
  const char* wetted;
};

void ExpectRows(const StripTable& t, const std::vector<Row>& rows) {
  ASSERT_EQ(t.rows.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE("row " + std::to_string(i + 1));
    const StripRow& got = t.rows[i];
    const Row& want = rows[i];
    EXPECT_EQ(got.depth, want.depth);
    EXPECT_EQ(got.mean_depth, want.mean);
    EXPECT_EQ(got.has_strip, want.area != nullptr);
    if (want.area == nullptr) continue;
    EXPECT_EQ(got.dif_level, want.dif_level);
    EXPECT_EQ(got.length, want.length);
    EXPECT_EQ(got.area, want.area);
    EXPECT_EQ(got.wetted, want.wetted);
  }
}

constexpr Row kFirst(const char* depth, const char* mean) {
  return {depth, mean, nullptr, nullptr, nullptr, nullptr};
}
constexpr Row kDryStrip(const char* depth, const char* mean) {
  return {depth, mean, "--", "--", "--", "--"};
}

TEST(BuildStripTable, AVWithItsWaterEdges) {
  // The V above with its two edges at level 3. Depths 0, 2, 0 under water; strips 5 m long,
  // mean depth 1: area 5 x 1 = 5 each, wetted length sqrt(2^2 + 5^2) = 5.385 each.
  const StripTable t = BuildStripTable({{100, 5}, {105, 3}, {110, 1}, {115, 3}, {120, 5}}, 3);
  ExpectRows(t, {kFirst("--", "0.00"),
                 kDryStrip("0.000", "0.00"),
                 {"2.000", "1.00", "2.00", "5.00", "5.00", "5.385"},
                 {"0.000", "1.00", "2.00", "5.00", "5.00", "5.385"},
                 kDryStrip("--", "0.00")});
  EXPECT_NEAR(t.area, 10, 1e-9);
  EXPECT_NEAR(t.perimeter, 2 * 5.385164807, 1e-6);
}

TEST(BuildStripTable, ASectionCrossingTheLevelFourTimes) {
  // The W above with its four edges at level 4: two wet troughs, each of two strips 5 m long,
  // mean depth 1 (area 5) and wetted length sqrt(2^2 + 5^2) = 5.385; the bank between them is
  // dry. Area 4 x 5 = 20 m2, perimeter 4 x 5.385 = 21.541 m.
  const StripTable t = BuildStripTable(
      {{0, 6}, {5, 4}, {10, 2}, {15, 4}, {20, 6}, {25, 4}, {30, 2}, {35, 4}, {40, 6}}, 4);
  ExpectRows(t, {kFirst("--", "0.00"),
                 kDryStrip("0.000", "0.00"),
                 {"2.000", "1.00", "2.00", "5.00", "5.00", "5.385"},
                 {"0.000", "1.00", "2.00", "5.00", "5.00", "5.385"},
                 kDryStrip("--", "0.00"),
                 kDryStrip("0.000", "0.00"),
                 {"2.000", "1.00", "2.00", "5.00", "5.00", "5.385"},
                 {"0.000", "1.00", "2.00", "5.00", "5.00", "5.385"},
                 kDryStrip("--", "0.00")});
  EXPECT_NEAR(t.area, 20, 1e-9);
  EXPECT_NEAR(t.perimeter, 4 * 5.385164807, 1e-6);
}

TEST(BuildStripTable, TheTrapezoidOfTheCalculationAtTwoLevels) {
  // Bed 100 from chainage 10 to 20, banks rising 3 m over 10 m to 103. At 101.5 the edges lie at
  // 5 and 25: strips 5 x 0.75 = 3.75, 10 x 1.5 = 15, 3.75; wetted sqrt(1.5^2 + 5^2) = 5.220,
  // 10, 5.220. Area 22.5, perimeter 20.440.
  const StripTable a = BuildStripTable(
      {{0, 103}, {5, 101.5f}, {10, 100}, {20, 100}, {25, 101.5f}, {30, 103}}, 101.5);
  ExpectRows(a, {kFirst("--", "0.00"),
                 kDryStrip("0.000", "0.00"),
                 {"1.500", "0.75", "1.50", "5.00", "3.75", "5.22"},
                 {"1.500", "1.50", "0.00", "10.00", "15.00", "10.00"},
                 {"0.000", "0.75", "1.50", "5.00", "3.75", "5.22"},
                 kDryStrip("--", "0.00")});
  EXPECT_NEAR(a.area, 22.5, 1e-9);
  EXPECT_NEAR(a.perimeter, 10 + 2 * 5.220153, 1e-5);

  // At 101.6 the edges are written to the centimetre, 4.67 and 25.33, and the level read back
  // in single precision (101.59999847): strips 5.33 long with mean depth 0.8 give
  // 5.33 x 0.8 = 4.264 and sqrt(1.6^2 + 5.33^2) = 5.565; the bed strip 10 x 1.6 = 16.
  const StripTable b = BuildStripTable(
      {{0, 103}, {4.67f, 101.6f}, {10, 100}, {20, 100}, {25.33f, 101.6f}, {30, 103}}, 101.6);
  ExpectRows(b, {kFirst("--", "0.00"),
                 kDryStrip("0.000", "0.00"),
                 {"1.600", "0.80", "1.60", "5.33", "4.264", "5.565"},
                 {"1.600", "1.60", "0.00", "10.00", "16.00", "10.00"},
                 {"0.000", "0.80", "1.60", "5.33", "4.264", "5.565"},
                 kDryStrip("--", "0.00")});
}

TEST(BuildStripTable, PointsAtTheLevelAndBlankPoints) {
  // Points exactly at the level are wet with depth 0: the strips beside them count, 10 m long
  // with mean depth 1 (area 10) and wetted length sqrt(2^2 + 10^2) = 10.198.
  const StripTable at = BuildStripTable({{0, 5}, {10, 3}, {20, 1}, {30, 3}, {40, 5}}, 3);
  ExpectRows(at, {kFirst("--", "0.00"),
                  kDryStrip("0.000", "0.00"),
                  {"2.000", "1.00", "2.00", "10.00", "10.00", "10.198"},
                  {"0.000", "1.00", "2.00", "10.00", "10.00", "10.198"},
                  kDryStrip("--", "0.00")});
  EXPECT_NEAR(at.perimeter, 2 * 10.198039, 1e-5);

  // Two blank points read level 0, so their depth is the level itself, but a strip between two
  // blank points is never wet.
  const StripTable blank = BuildStripTable({{0, 0}, {0, 0}}, 3);
  ExpectRows(blank, {kFirst("3.000", "1.50"), kDryStrip("3.000", "3.00")});
  EXPECT_EQ(blank.area, 0);
  EXPECT_EQ(blank.perimeter, 0);

  // A single point has no strip at all.
  const StripTable one = BuildStripTable({{0, 1}}, 3);
  ExpectRows(one, {kFirst("2.000", "1.00")});
  EXPECT_EQ(one.area, 0);
}

TEST(BuildStripTable, DepthsAreTakenAsShownToTheMillimetre) {
  // 2.0004 below the level shows as 2.000 and the strip uses 2.000: mean 1.000 over 10 m is an
  // area of 10.000, not 10.002.
  const StripTable t = BuildStripTable({{0, 3}, {10, 0.9996f}}, 3);
  ExpectRows(t, {kFirst("0.000", "0.00"), {"2.000", "1.00", "2.00", "10.00", "10.00", "10.198"}});
  EXPECT_NEAR(t.area, 10, 1e-9);
}

}  // namespace
}  // namespace pontivo::design_input
