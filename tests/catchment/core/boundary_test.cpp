#include "catchment/core/boundary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "catchment/core/errors.h"
#include "catchment/core/proj.h"
#include "catchment/core/records.h"
#include "catchment/core/util.h"
#include "dem_test_support.h"
#include "near.h"

namespace pontivo::catchment {
namespace {

using test::ErrorOf;
using test::UtmHeader;

// Grid of the mask tests: 10 m cells, north-west corner at (1000, 2000), zone 33 north.
constexpr double kCell = 10;
constexpr double kX0 = 1000;
constexpr double kY0 = 2000;

// Installs a mask drawn as text ('#' = in the catchment), one string per row from the north,
// padded by one empty cell on every side so that the mask box does not start at the grid edge.
// The box is found here by scanning, independently of the delineation.
void SetMask(const std::vector<std::string>& art) {
  const auto rows = static_cast<std::int32_t>(art.size()) + 2;
  const auto cols = static_cast<std::int32_t>(art[0].size()) + 2;
  gGrid = UtmHeader(cols, rows, kX0, kY0, kCell, 33, false);
  gMask.assign(static_cast<std::size_t>(rows * cols), 0);
  gMaskRowMin = rows;
  gMaskRowMax = -1;
  gMaskColMin = cols;
  gMaskColMax = -1;
  for (std::int32_t r = 0; r < rows - 2; ++r) {
    for (std::int32_t c = 0; c < cols - 2; ++c) {
      if (art[r][c] != '#') continue;
      gMask[static_cast<std::size_t>((r + 1) * cols + c + 1)] = 1;
      gMaskRowMin = std::min(gMaskRowMin, r + 1);
      gMaskRowMax = std::max(gMaskRowMax, r + 1);
      gMaskColMin = std::min(gMaskColMin, c + 1);
      gMaskColMax = std::max(gMaskColMax, c + 1);
    }
  }
}

// x and y of the lattice corner at grid row r and column c.
std::pair<double, double> Corner(int r, int c) { return {kX0 + c * kCell, kY0 - r * kCell}; }

std::vector<std::pair<double, double>> Points(const PolyRing& ring) {
  std::vector<std::pair<double, double>> p;
  for (std::int32_t i = 0; i < ring.NumPoints(); ++i) p.emplace_back(ring.X[i], ring.Y[i]);
  return p;
}

PolyRing MakeRing(const std::vector<std::pair<double, double>>& pts, bool hole = false) {
  PolyRing r;
  for (const auto& [x, y] : pts) {
    r.X.push_back(x);
    r.Y.push_back(y);
  }
  r.IsHole = hole;
  return r;
}

void ExpectClosed(const PolyRing& ring) {
  ASSERT_GE(ring.NumPoints(), 4);
  EXPECT_EQ(ring.X.front(), ring.X.back());
  EXPECT_EQ(ring.Y.front(), ring.Y.back());
}

class BoundaryTest : public test::SharedStateTest {};

// Traced rings of small masks. The coordinates are the lattice corners worked out by hand: the
// walk starts at the first lattice vertex (row-major) that has an outgoing edge, runs clockwise
// along the region, and the orientation pass reverses outer rings (whole array, closing vertex
// included), so an outer ring starting at its top-left corner T runs T, down the west side, ...
TEST_F(BoundaryTest, TracesSmallMasksIntoClosedOrientedRings) {
  using P = std::vector<std::pair<double, double>>;
  struct Case {
    const char* name;
    std::vector<std::string> art;
    std::vector<P> rings;  // expected vertices, in order
    std::vector<bool> holes;
    std::vector<double> areasInCells;  // signed, cell^2
  };
  const double c2 = kCell * kCell;
  const std::vector<Case> cases = {
      {"single cell",
       {"#"},
       {{Corner(1, 1), Corner(2, 1), Corner(2, 2), Corner(1, 2), Corner(1, 1)}},
       {false},
       {1}},
      // The middle lattice points of the long sides are collinear and dropped.
      {"2 x 1 block",
       {"##"},
       {{Corner(1, 1), Corner(2, 1), Corner(2, 3), Corner(1, 3), Corner(1, 1)}},
       {false},
       {2}},
      // North-west and south-east cells touching at one corner: one ring through that corner
      // twice (the walk turns left there), 8 corners + closure, area 2 cells.
      {"diagonal NW-SE",
       {"#.", ".#"},
       {{Corner(1, 1), Corner(2, 1), Corner(2, 2), Corner(3, 2), Corner(3, 3), Corner(2, 3),
         Corner(2, 2), Corner(1, 2), Corner(1, 1)}},
       {false},
       {2}},
      // The other diagonal also gives one ring.
      {"diagonal NE-SW",
       {".#", "#."},
       {{Corner(1, 2), Corner(2, 2), Corner(2, 1), Corner(3, 1), Corner(3, 2), Corner(2, 2),
         Corner(2, 3), Corner(1, 3), Corner(1, 2)}},
       {false},
       {2}},
      // Outer ring +9 cells counter-clockwise, hole -1 cell clockwise.
      {"3 x 3 with a hole",
       {"###", "#.#", "###"},
       {{Corner(1, 1), Corner(4, 1), Corner(4, 4), Corner(1, 4), Corner(1, 1)},
        {Corner(2, 2), Corner(2, 3), Corner(3, 3), Corner(3, 2), Corner(2, 2)}},
       {false, true},
       {9, -1}},
      // Two regions, in the order of their first lattice vertex; the larger one (second) decides
      // the orientation.
      {"two regions",
       {"#...", "..##", "..##"},
       {{Corner(1, 1), Corner(2, 1), Corner(2, 2), Corner(1, 2), Corner(1, 1)},
        {Corner(2, 3), Corner(4, 3), Corner(4, 5), Corner(2, 5), Corner(2, 3)}},
       {false, false},
       {1, 4}},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    SetMask(tc.art);
    TraceBoundary();
    ASSERT_EQ(gRings.size(), tc.rings.size());
    for (std::size_t i = 0; i < gRings.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(Points(gRings[i]), tc.rings[i]);
      EXPECT_EQ(gRings[i].IsHole, tc.holes[i]);
      EXPECT_DOUBLE_EQ(RingArea(gRings[i]), tc.areasInCells[i] * c2);
      ExpectClosed(gRings[i]);
    }
  }
  // Lengths: a single cell has 4 sides; the diagonal pair 8.
  SetMask({"#"});
  TraceBoundary();
  EXPECT_DOUBLE_EQ(RingLength(gRings[0]), 4 * kCell);
  SetMask({"#.", ".#"});
  TraceBoundary();
  EXPECT_DOUBLE_EQ(RingLength(gRings[0]), 8 * kCell);
}

// A larger mask with two holes, one of them touching the outer boundary's inside at a corner:
// whatever the shape, every ring is closed, outer rings are counter-clockwise, holes clockwise,
// the net area equals the number of mask cells, and PointInRings over all rings finds exactly
// the centres of the mask cells.
TEST_F(BoundaryTest, RingsOfAMaskWithHolesMatchTheMaskCellByCell) {
  const std::vector<std::string> art = {
      "########", "#..#####", "#..###.#", "########", "###.####", "##.#####", "########",
  };
  SetMask(art);
  TraceBoundary();
  double net = 0;
  int holes = 0;
  for (const PolyRing& ring : gRings) {
    ExpectClosed(ring);
    const double a = RingArea(ring);
    EXPECT_EQ(ring.IsHole, a < 0);
    holes += ring.IsHole;
    net += a;
  }
  // The block of 4, the single cell, and the two cells touching at a corner (4-connected holes:
  // two separate holes).
  EXPECT_EQ(holes, 4);
  int cells = 0;
  for (std::int32_t r = 0; r < gGrid.NRows; ++r) {
    for (std::int32_t c = 0; c < gGrid.NCols; ++c) {
      const bool in = gMask[static_cast<std::size_t>(r * gGrid.NCols + c)] == 1;
      cells += in;
      EXPECT_EQ(PointInRings(gRings, CellCentreX(gGrid, c), CellCentreY(gGrid, r)), in)
          << "row " << r << " col " << c;
    }
  }
  EXPECT_DOUBLE_EQ(net, cells * kCell * kCell);
}

TEST_F(BoundaryTest, EmptyMaskGivesNoRingsAndZeroArea) {
  gGrid = UtmHeader(12, 12, kX0, kY0, kCell, 33, false);
  gMask.assign(144, 0);
  gMaskRowMin = 12;
  gMaskRowMax = -1;
  gMaskColMin = 12;
  gMaskColMax = -1;
  TraceBoundary();
  EXPECT_TRUE(gRings.empty());
  BuildBoundary(3);
  EXPECT_TRUE(gBoundary.empty());
  EXPECT_EQ(gPolyAreaKm2, 0);
  EXPECT_EQ(gPerimeterKm, 0);
  EXPECT_EQ(gRun.SmoothStrength, 0);
}

TEST_F(BoundaryTest, TracingChecksForCancel) {
  SetMask({"##"});
  gCancel = true;
  EXPECT_EQ(ErrorOf([] { TraceBoundary(); }).first, kErrCancelled);
  EXPECT_GE(log_.events, 1);
}

TEST_F(BoundaryTest, PointInRingsEvenOddRule) {
  SetMask({"###", "#.#", "###"});
  TraceBoundary();
  struct Case {
    const char* name;
    double x, y;
    bool inside;
  };
  // Outer ring x 1010..1040, y 1960..1990; hole x 1020..1030, y 1970..1980.
  const Case cases[] = {
      {"in the ring body", 1015, 1985, true},
      {"in the hole", 1025, 1975, false},
      {"outside", 1045, 1975, false},
      {"on the western outer edge", 1010, 1975, true},
      {"on the eastern outer edge", 1040, 1975, false},
      {"on the hole's western edge (enters the hole)", 1020, 1975, false},
      {"on the hole's eastern edge (leaves the hole)", 1030, 1975, true},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    EXPECT_EQ(PointInRings(gRings, tc.x, tc.y), tc.inside);
  }
  // One ring on its own, as the GeoJSON export asks for the outer ring of a hole.
  EXPECT_TRUE(PointInRings(std::span(&gRings[0], 1), 1025, 1975));
  EXPECT_FALSE(PointInRings({}, 1025, 1975));
}

TEST_F(BoundaryTest, RingArithmetic) {
  PolyRing sq = MakeRing({{0, 0}, {4, 0}, {4, 3}, {0, 3}, {0, 0}});
  EXPECT_DOUBLE_EQ(RingArea(sq), 12);
  EXPECT_DOUBLE_EQ(RingLength(sq), 14);
  ReverseRing(sq);
  EXPECT_EQ(Points(sq),
            (std::vector<std::pair<double, double>>{{0, 0}, {0, 3}, {4, 3}, {4, 0}, {0, 0}}));
  EXPECT_DOUBLE_EQ(RingArea(sq), -12);
  PolyRing copy;
  sq.IsHole = true;
  CopyRing(sq, copy);
  EXPECT_EQ(Points(copy), Points(sq));
  EXPECT_TRUE(copy.IsHole);
}

TEST_F(BoundaryTest, SimplifyRingKeepsCornersOfAClosedSquare) {
  // A counter-clockwise square with collinear points on its sides, vertex 0 a corner. The first
  // pair (0, n-1) has zero length, so the vertex farthest from vertex 0 is kept first.
  const PolyRing src = MakeRing(
      {{0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}, {5, 10}, {0, 10}, {0, 5}, {0, 0}}, true);
  PolyRing dst;
  SimplifyRing(src, dst, 0.1);
  EXPECT_EQ(Points(dst),
            (std::vector<std::pair<double, double>>{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}));
  EXPECT_TRUE(dst.IsHole);
  // A tolerance above every distance keeps only the two ends.
  SimplifyRing(src, dst, 100);
  EXPECT_EQ(Points(dst), (std::vector<std::pair<double, double>>{{0, 0}, {0, 0}}));
  // Distance to the segment, not to the line: (20, 1) projects beyond the end of (0,0)-(10,0)
  // and lies 10.05 from it, so a tolerance of 10 keeps it and 11 drops it.
  const PolyRing open = MakeRing({{0, 0}, {20, 1}, {10, 0}});
  SimplifyRing(open, dst, 10);
  EXPECT_EQ(dst.NumPoints(), 3);
  SimplifyRing(open, dst, 11);
  EXPECT_EQ(dst.NumPoints(), 2);
  // Of two vertices at the same distance (2 m) the first is kept; the second then lies only
  // 1.32 m from the new segment (5,2)-(20,0) and goes. Keeping the second instead would have
  // given the mirror image.
  const PolyRing twin = MakeRing({{0, 0}, {5, 2}, {15, 2}, {20, 0}});
  SimplifyRing(twin, dst, 1.9);
  EXPECT_EQ(Points(dst), (std::vector<std::pair<double, double>>{{0, 0}, {5, 2}, {20, 0}}));
}

TEST_F(BoundaryTest, SmoothRingRoundsCornersAndKeepsStraightSides) {
  // A 20 x 20 cell square of 10 m cells, smoothed at strength 2 (Gaussian width 12 m, kernel
  // half-width 7 samples of 5 m). Far from the corners the kernel sees a straight side, so the
  // sides stay within the simplification tolerance (0.5 m) of where they were; the corners are
  // cut, so the area shrinks, by well under a cell per corner.
  const PolyRing sq = MakeRing({{0, 0}, {200, 0}, {200, 200}, {0, 200}, {0, 0}});
  PolyRing out;
  SmoothRing(sq, out, kCell, 2);
  ExpectClosed(out);
  EXPECT_FALSE(out.IsHole);
  EXPECT_LT(RingArea(out), 40000);
  EXPECT_GT(RingArea(out), 40000 - 4 * 100);
  const std::span<const PolyRing> one(&out, 1);
  EXPECT_TRUE(PointInRings(one, 100, 0.5));
  EXPECT_FALSE(PointInRings(one, 100, -0.5));
  EXPECT_TRUE(PointInRings(one, 0.5, 100));
  EXPECT_FALSE(PointInRings(one, -0.5, 100));
  EXPECT_FALSE(PointInRings(one, 1, 1));  // the corner is cut off
  for (std::int32_t i = 0; i < out.NumPoints(); ++i) {
    EXPECT_GE(out.X[i], -1e-9);
    EXPECT_LE(out.X[i], 200 + 1e-9);
    EXPECT_GE(out.Y[i], -1e-9);
    EXPECT_LE(out.Y[i], 200 + 1e-9);
  }
  // Simplification leaves only a few vertices per corner, not the 160 samples.
  EXPECT_LT(out.NumPoints(), 60);
  // A ring too small for a kernel (two segments, (N - 1) div 2 = 0) is copied unsmoothed.
  const PolyRing tiny = MakeRing({{0, 0}, {1, 0}, {0, 0}}, true);
  SmoothRing(tiny, out, kCell, 6);
  EXPECT_EQ(Points(out), Points(tiny));
  EXPECT_TRUE(out.IsHole);
}

TEST_F(BoundaryTest, BuildBoundaryRawAndSmoothedWithAHole) {
  // A 12 x 12 block with a one-cell hole; the outlet at the centre of a block cell.
  std::vector<std::string> art(12, std::string(12, '#'));
  art[5][5] = '.';
  SetMask(art);
  TraceBoundary();
  ASSERT_EQ(gRings.size(), 2u);
  gSnapE = CellCentreX(gGrid, 11);
  gSnapN = CellCentreY(gGrid, 11);
  const double k = UtmScaleFactor(gSnapE);

  // Strength 0: both rings as traced, net area 143 cells, perimeter of both rings.
  BuildBoundary(0);
  ASSERT_EQ(gBoundary.size(), 2u);
  EXPECT_EQ(Points(gBoundary[0]), Points(gRings[0]));
  EXPECT_EQ(Points(gBoundary[1]), Points(gRings[1]));
  EXPECT_TRUE(gBoundary[1].IsHole);
  EXPECT_DOUBLE_EQ(gPolyAreaKm2, 143 * kCell * kCell / 1e6);
  EXPECT_DOUBLE_EQ(gPerimeterKm, (48 * kCell + 4 * kCell) / k / 1000);
  EXPECT_EQ(gRun.SmoothStrength, 0);
  EXPECT_TRUE(log_.lines.empty());

  // Strength 2: the one-cell hole (below four cells) is dropped; the outer ring is smoothed.
  BuildBoundary(2);
  ASSERT_EQ(gBoundary.size(), 1u);
  PolyRing expected;
  SmoothRing(gRings[0], expected, kCell, 2);
  EXPECT_EQ(Points(gBoundary[0]), Points(expected));
  EXPECT_DOUBLE_EQ(gPolyAreaKm2, RingArea(expected) / 1e6);
  EXPECT_DOUBLE_EQ(gPerimeterKm, RingLength(expected) / k / 1000);
  EXPECT_EQ(gRun.SmoothStrength, 2);
  ASSERT_EQ(log_.lines.size(), 1u);
  EXPECT_EQ(log_.lines[0],
            "Boundary smoothed (strength 2): polygon area " + FmtNum(gPolyAreaKm2, 4) + " km2");

  // A hole of four cells is kept when smoothing.
  art[5][6] = art[6][5] = art[6][6] = '.';
  SetMask(art);
  TraceBoundary();
  BuildBoundary(1);
  ASSERT_EQ(gBoundary.size(), 2u);
  EXPECT_TRUE(gBoundary[1].IsHole);
  EXPECT_LT(RingArea(gBoundary[1]), 0);
}

// The outlet at the tip of a thin spur: strong smoothing pulls the tip back past the outlet, so
// the builder steps the strength down, logging each step, until the outlet is inside again.
TEST_F(BoundaryTest, BuildBoundaryFallsBackToWeakerSmoothing) {
  std::vector<std::string> art(10, std::string(18, '.'));
  for (int r = 0; r < 10; ++r) {
    for (int c = 0; c < 10; ++c) art[r][c] = '#';
  }
  for (int c = 10; c < 18; ++c) art[5][c] = '#';  // one cell wide, eight long
  SetMask(art);
  TraceBoundary();
  gSnapE = CellCentreX(gGrid, 18);  // the tip cell (art column 17 + 1 padding)
  gSnapN = CellCentreY(gGrid, 6);
  BuildBoundary(6);
  const std::int32_t used = gRun.SmoothStrength;
  ASSERT_LT(used, 6);
  ASSERT_EQ(log_.lines.size(), static_cast<std::size_t>(6 - used + (used >= 1 ? 1 : 0)));
  for (std::int32_t s = 6; s > used; --s) {
    EXPECT_EQ(log_.lines[6 - s], "Smoothing strength " + std::to_string(s) +
                                     " moved the boundary past the outlet; trying " +
                                     std::to_string(s - 1) + ".");
  }
  EXPECT_TRUE(PointInRings(gBoundary, gSnapE, gSnapN));
  // The strength just above the one used really loses the outlet.
  PolyRing stronger;
  SmoothRing(gRings[0], stronger, kCell, used + 1);
  EXPECT_FALSE(PointInRings(std::span(&stronger, 1), gSnapE, gSnapN));
}

// When even the raw rings miss the outlet (only an inconsistent mask and outlet can do this), the
// builder stops after the strength-0 attempt with the raw rings instead of trying forever.
TEST_F(BoundaryTest, BuildBoundaryEndsAfterTheRawRingsFailToo) {
  SetMask({"###", "###"});
  TraceBoundary();
  gSnapE = kX0 + 500;  // far east of the mask
  gSnapN = kY0 - 15;
  BuildBoundary(3);
  EXPECT_EQ(gRun.SmoothStrength, 0);
  ASSERT_EQ(gBoundary.size(), 1u);
  EXPECT_EQ(Points(gBoundary[0]), Points(gRings[0]));
  EXPECT_DOUBLE_EQ(gPolyAreaKm2, 6 * kCell * kCell / 1e6);
  const std::vector<std::string> expected = {
      "Smoothing strength 3 moved the boundary past the outlet; trying 2.",
      "Smoothing strength 2 moved the boundary past the outlet; trying 1.",
      "Smoothing strength 1 moved the boundary past the outlet; trying 0.",
  };
  EXPECT_EQ(log_.lines, expected);
  // Strength 0 from the start: no log line at all.
  log_.lines.clear();
  BuildBoundary(0);
  EXPECT_TRUE(log_.lines.empty());
  EXPECT_EQ(gRun.SmoothStrength, 0);
}

}  // namespace
}  // namespace pontivo::catchment
