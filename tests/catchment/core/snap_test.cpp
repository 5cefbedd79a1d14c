#include "catchment/core/snap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "catchment/core/condition.h"
#include "catchment/core/errors.h"
#include "catchment/core/flow.h"
#include "catchment/core/records.h"
#include "dem_test_support.h"

namespace pontivo::catchment {
namespace {

using test::ErrorOf;
using test::UtmHeader;

class SnapTest : public test::SharedStateTest {
 protected:
  // A routed grid of 30 m cells, every cell valid at 100 m, accumulation 1, no directions.
  void MakeGrid(std::int32_t ncols, std::int32_t nrows, double cell = 30) {
    gGrid = UtmHeader(ncols, nrows, 500000, 5000000, cell, 33, false);
    const auto n = static_cast<std::size_t>(ncols) * nrows;
    gCondZ.assign(n, 100.0f);
    gFlowAcc.assign(n, 1);
    gFlowDir.assign(n, 0);
  }
  std::int32_t Idx(std::int32_t r, std::int32_t c) const { return r * gGrid.NCols + c; }
  void Acc(std::int32_t r, std::int32_t c, std::int32_t v) {
    gFlowAcc[static_cast<std::size_t>(Idx(r, c))] = v;
  }
  void Dir(std::int32_t r, std::int32_t c, std::uint8_t code) {
    gFlowDir[static_cast<std::size_t>(Idx(r, c))] = code;
  }
  double Cx(std::int32_t c) const { return CellCentreX(gGrid, c); }
  double Cy(std::int32_t r) const { return CellCentreY(gGrid, r); }
};

// Snapping from the centre of cell (5, 5) of an 11 x 11 grid of 30 m cells, 150 m, threshold 10
// cells: the search square is R = 5 cells, so the whole grid.
TEST_F(SnapTest, SnapPicksTheCellByTheTieRules) {
  struct Stream {
    std::int32_t r, c, acc;
  };
  struct Case {
    const char* name;
    bool byAcc;
    std::vector<Stream> streams;
    std::pair<std::int32_t, std::int32_t> expected;
    double dist = 150;
    double t = 10;
  };
  const std::vector<Case> cases = {
      {"nearest: same distance (60 m), larger accumulation wins",
       false,
       {{5, 3, 20}, {5, 7, 30}},
       {5, 7}},
      {"nearest: same distance and accumulation, northern first",
       false,
       {{7, 5, 20}, {5, 3, 20}, {3, 5, 20}},
       {3, 5}},
      {"nearest: same row, western first", false, {{5, 7, 20}, {5, 3, 20}}, {5, 3}},
      {"nearest: a nearer tributary beats a farther river",
       false,
       {{5, 4, 11}, {5, 8, 1000}},
       {5, 4}},
      {"accumulation: the river beats a nearer tributary",
       true,
       {{5, 4, 11}, {5, 8, 1000}},
       {5, 8}},
      {"accumulation: equal accumulations, first found",
       true,
       {{5, 8, 1000}, {3, 5, 1000}},
       {3, 5}},
      // (0, 5) lies exactly 150 m north; (0, 6) lies in the search square but 152.97 m away.
      {"only centres within the distance count", true, {{0, 6, 5000}, {0, 5, 100}}, {0, 5}},
      // A stream needs an accumulation of at least t = 10.5 cells: 10 is not one, 11 is.
      {"the threshold is a real number", false, {{5, 6, 10}, {5, 8, 11}}, {5, 8}, 150, 10.5},
      {"a huge distance searches the whole grid", true, {{0, 0, 50}, {10, 10, 60}}, {10, 10}, 1e12},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    MakeGrid(11, 11);
    for (const Stream& s : tc.streams) Acc(s.r, s.c, s.acc);
    bool onStream = false;
    const std::int32_t got = SnapOutlet(Cx(5), Cy(5), tc.dist, tc.t, tc.byAcc, onStream);
    EXPECT_EQ(got, Idx(tc.expected.first, tc.expected.second))
        << "got row " << got / 11 << " col " << got % 11;
    EXPECT_TRUE(onStream);
  }
}

// Distances within a micrometre of the best count as equal, and the best distance keeps its
// old value when a tie is won: the point is 0.6 um north of the centre of (5, 5), so north lies
// at 30 - 0.6e-6 m, west and east at 30 m and south at 30 + 0.6e-6 m. West ties with north and
// wins by accumulation; south is 1.2e-6 from the kept best distance, so it is no tie, although
// it lies within a micrometre of west.
TEST_F(SnapTest, NearestModeJudgesTiesAgainstTheKeptBestDistance) {
  MakeGrid(11, 11);
  Acc(4, 5, 10);  // north
  Acc(5, 4, 20);  // west
  Acc(5, 6, 15);  // east
  Acc(6, 5, 30);  // south
  bool onStream = false;
  EXPECT_EQ(SnapOutlet(Cx(5), Cy(5) + 6e-7, 150, 10, false, onStream), Idx(5, 4));
}

TEST_F(SnapTest, SnapSkipsNoDataAndReportsItsFailures) {
  MakeGrid(11, 11);
  Acc(5, 6, 5000);
  gCondZ[static_cast<std::size_t>(Idx(5, 6))] = -9000.0f;  // NoData, however high its count
  Acc(5, 8, 100);
  bool onStream = false;
  EXPECT_EQ(SnapOutlet(Cx(5), Cy(5), 150, 10, true, onStream), Idx(5, 8));

  const std::string noStream =
      "No stream cell (contributing area >= threshold) within 60 m of the outlet. Increase the "
      "snapping distance, lower the stream threshold, or check the coordinates.";
  EXPECT_EQ(ErrorOf([&] { SnapOutlet(Cx(5), Cy(5), 60, 10, true, onStream); }),
            std::make_pair(kErrNoStream, noStream));

  const std::pair<int, std::string> outside{kErrDemProblem,
                                            "Outlet is outside the processing grid."};
  const double east = gGrid.XMin + 11 * 30;   // east edge of the last column
  const double south = gGrid.YMax - 11 * 30;  // south edge of the last row
  EXPECT_EQ(ErrorOf([&] { SnapOutlet(east, Cy(5), 150, 10, true, onStream); }), outside);
  EXPECT_EQ(ErrorOf([&] { SnapOutlet(Cx(5), south, 0, 10, true, onStream); }), outside);
  EXPECT_EQ(ErrorOf([&] { SnapOutlet(Cx(5), 1e300, 150, 10, true, onStream); }), outside);
}

TEST_F(SnapTest, WithoutSnappingTheOutletStaysInItsCell) {
  MakeGrid(11, 11);
  Acc(0, 0, 9);
  Acc(0, 1, 10);
  bool onStream = true;
  // A point on the west and north edges of the grid lies in row 0, column 0.
  EXPECT_EQ(SnapOutlet(gGrid.XMin, gGrid.YMax, 0, 10, false, onStream), 0);
  EXPECT_FALSE(onStream);
  EXPECT_EQ(SnapOutlet(gGrid.XMin + 30, gGrid.YMax - 29.9, 0, 10, true, onStream), 1);
  EXPECT_TRUE(onStream);
  gCondZ[0] = -99999.0f;
  EXPECT_EQ(ErrorOf([&] { SnapOutlet(gGrid.XMin + 1, gGrid.YMax - 1, 0, 1, false, onStream); }),
            std::make_pair(kErrDemProblem, std::string("The outlet cell is NoData.")));
}

// The catchment mask against a brute-force oracle: on a random, conditioned and routed terrain
// with NoData holes, a cell is in the catchment exactly when its D8 path, followed cell by cell
// here, reaches the outlet. The count must also equal the outlet's accumulation.
TEST_F(SnapTest, DelineationMatchesABruteForceUpstreamSearch) {
  const std::int32_t nr = 40, nc = 50;
  MakeGrid(nc, nr);
  std::uint32_t seed = 12345;
  for (std::int32_t r = 0; r < nr; ++r) {
    for (std::int32_t c = 0; c < nc; ++c) {
      seed = seed * 1664525u + 1013904223u;
      const double noise = (seed >> 8) % 1000 / 100.0;  // 0 .. 10 m
      gCondZ[static_cast<std::size_t>(Idx(r, c))] =
          static_cast<float>(0.5 * (nr - r) + 0.3 * std::abs(c - 25) + noise);
    }
  }
  for (std::int32_t c = 10; c < 14; ++c) gCondZ[static_cast<std::size_t>(Idx(20, c))] = -99999;
  ConditionDem();
  ComputeD8();
  ComputeAccumulation();

  auto reaches = [&](std::int32_t i, std::int32_t outlet) {
    for (;;) {
      if (i == outlet) return true;
      const std::uint8_t code = gFlowDir[static_cast<std::size_t>(i)];
      if (code == 0) return false;
      i = (i / nc + gDRow[code - 1]) * nc + i % nc + gDCol[code - 1];
    }
  };
  // A few cells across the grid (one next to the NoData hole) and the largest accumulation.
  std::vector<std::int32_t> outlets = {Idx(39, 25), Idx(30, 20), Idx(25, 40), Idx(10, 5),
                                       Idx(20, 14)};
  std::int32_t biggest = 0;
  for (std::int32_t i = 0; i < nr * nc; ++i) {
    if (gFlowAcc[static_cast<std::size_t>(i)] > gFlowAcc[static_cast<std::size_t>(biggest)]) {
      biggest = i;
    }
  }
  outlets.push_back(biggest);
  for (std::int32_t outlet : outlets) {
    SCOPED_TRACE(outlet);
    const std::int32_t count = DelineateCatchment(outlet);
    std::int32_t expected = 0;
    std::int32_t rmin = nr, rmax = -1, cmin = nc, cmax = -1;
    for (std::int32_t i = 0; i < nr * nc; ++i) {
      const bool in = reaches(i, outlet);
      ASSERT_EQ(gMask[static_cast<std::size_t>(i)], in ? 1 : 0) << "cell " << i;
      if (!in) continue;
      ++expected;
      if (i != outlet) {
        EXPECT_TRUE(IsValidZ(gCondZ[static_cast<std::size_t>(i)]));
      }
      rmin = std::min(rmin, i / nc);
      rmax = std::max(rmax, i / nc);
      cmin = std::min(cmin, i % nc);
      cmax = std::max(cmax, i % nc);
    }
    EXPECT_EQ(count, expected);
    EXPECT_EQ(count, gFlowAcc[static_cast<std::size_t>(outlet)]);
    EXPECT_EQ(gMaskRowMin, rmin);
    EXPECT_EQ(gMaskRowMax, rmax);
    EXPECT_EQ(gMaskColMin, cmin);
    EXPECT_EQ(gMaskColMax, cmax);
  }
  EXPECT_GT(gFlowAcc[static_cast<std::size_t>(biggest)], 100);
}

TEST_F(SnapTest, OneCellCatchmentHasNoStreams) {
  MakeGrid(10, 10);
  Dir(4, 4, 3);  // drains east, nothing drains into it
  Acc(4, 4, 50);
  EXPECT_EQ(DelineateCatchment(Idx(4, 4)), 1);
  EXPECT_EQ(gMaskRowMin, 4);
  EXPECT_EQ(gMaskRowMax, 4);
  EXPECT_EQ(gMaskColMin, 4);
  EXPECT_EQ(gMaskColMax, 4);
  std::vector<StreamLine> lines(3);
  ExtractStreams(gMask, 1, 1, 4, 4, 4, 4, lines);
  EXPECT_TRUE(lines.empty());
}

// 512 x 512 cells all draining to the south-east corner: the delineation reads 262144 cells and
// checks for cancel exactly once, after the last.
TEST_F(SnapTest, DelineationChecksForCancelEvery262144Cells) {
  MakeGrid(512, 512);
  for (std::int32_t r = 0; r < 512; ++r) {
    for (std::int32_t c = 0; c < 512; ++c) Dir(r, c, r < 511 ? 5 : 3);
  }
  Dir(511, 511, 0);
  EXPECT_EQ(DelineateCatchment(Idx(511, 511)), 262144);
  EXPECT_EQ(log_.events, 1);
  gCancel = true;
  EXPECT_EQ(ErrorOf([&] { DelineateCatchment(Idx(511, 511)); }).first, kErrCancelled);
}

// Three arms meeting in one cell of a 5 x 6 grid of 10 m cells, the joint stream running south
// out of the grid. Threshold 2 cells; cells of accumulation 1 are not streams.
//
//     col  0   1   2   3   4
//   row 0  .   .   v   .   o      v > < : directions S, E, W
//   row 1  .   .   v   .   .      o     : stream cell draining nowhere (code 0)
//   row 2  >   >   v   <   <      x     : stream cell draining into a non-stream cell
//   row 3  .   .   v   .   .
//   row 4  .   .   v   .   x
//   row 5  .   .   o   .   .
class StreamTest : public SnapTest {
 protected:
  void SetUp() override {
    SnapTest::SetUp();
    MakeGrid(5, 6, 10);
    gGrid.XMin = 1000;
    gGrid.YMax = 2000;
    const struct {
      std::int32_t r, c;
      std::uint8_t code;
      std::int32_t acc;
    } cells[] = {
        {0, 2, 5, 2},  {1, 2, 5, 3},  {2, 0, 3, 2},  {2, 1, 3, 3},  {2, 4, 7, 2}, {2, 3, 7, 3},
        {2, 2, 5, 10}, {3, 2, 5, 11}, {4, 2, 5, 12}, {5, 2, 0, 13}, {0, 4, 0, 5}, {4, 4, 7, 4},
    };
    for (const auto& cell : cells) {
      Dir(cell.r, cell.c, cell.code);
      Acc(cell.r, cell.c, cell.acc);
    }
  }
  std::pair<double, double> At(std::int32_t r, std::int32_t c) const {
    return {1000 + (c + 0.5) * 10, 2000 - (r + 0.5) * 10};
  }
  static std::vector<std::pair<double, double>> Points(const StreamLine& l) {
    std::vector<std::pair<double, double>> p;
    for (std::int32_t i = 0; i < l.NumPoints(); ++i) p.emplace_back(l.X[i], l.Y[i]);
    return p;
  }
};

TEST_F(StreamTest, LinesRunFromHeadsAndConfluencesToTheNextConfluence) {
  const std::vector<std::uint8_t> region(30, 1);
  std::vector<StreamLine> lines;
  ExtractStreams(region, 1, 2, 0, 5, 0, 4, lines);
  // Heads north to south, west to east: (0,2), (0,4) (one cell, no line), (2,0), (2,4), (4,4)
  // (drains into a non-stream cell at once, no line); then the confluence (2,2).
  ASSERT_EQ(lines.size(), 4u);
  using P = std::vector<std::pair<double, double>>;
  EXPECT_EQ(Points(lines[0]), (P{At(0, 2), At(1, 2), At(2, 2)}));
  EXPECT_EQ(Points(lines[1]), (P{At(2, 0), At(2, 1), At(2, 2)}));
  EXPECT_EQ(Points(lines[2]), (P{At(2, 4), At(2, 3), At(2, 2)}));
  EXPECT_EQ(Points(lines[3]), (P{At(2, 2), At(3, 2), At(4, 2), At(5, 2)}));
  // Cell area 100 m2 = 1e-4 km2 times the accumulation of the last vertex.
  EXPECT_DOUBLE_EQ(lines[0].UpAreaKm2, 10e-4);
  EXPECT_DOUBLE_EQ(lines[1].UpAreaKm2, 10e-4);
  EXPECT_DOUBLE_EQ(lines[2].UpAreaKm2, 10e-4);
  EXPECT_DOUBLE_EQ(lines[3].UpAreaKm2, 13e-4);
  // A threshold above every accumulation leaves no line.
  ExtractStreams(region, 1, 14, 0, 5, 0, 4, lines);
  EXPECT_TRUE(lines.empty());
}

TEST_F(StreamTest, LinesStopWhereTheFlowLeavesTheRegion) {
  // Rows 0..3 are region 1 (as a catchment), rows 4..5 region 2 (as the surroundings).
  std::vector<std::uint8_t> region(30, 1);
  for (std::size_t i = 20; i < 30; ++i) region[i] = 2;
  std::vector<StreamLine> lines;
  ExtractStreams(region, 1, 2, 0, 3, 0, 4, lines);
  ASSERT_EQ(lines.size(), 4u);
  using P = std::vector<std::pair<double, double>>;
  EXPECT_EQ(Points(lines[3]), (P{At(2, 2), At(3, 2)}));
  EXPECT_DOUBLE_EQ(lines[3].UpAreaKm2, 11e-4);
  // Below: (4,2) is a head, since (3,2) does not belong to region 2.
  ExtractStreams(region, 2, 2, 4, 5, 0, 4, lines);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(Points(lines[0]), (P{At(4, 2), At(5, 2)}));
  EXPECT_DOUBLE_EQ(lines[0].UpAreaKm2, 13e-4);
}

// The catchment is found by walking upstream from the outlet or, for a catchment expected to
// cover much of the grid, by following every cell's flow path. Both must give the same mask,
// count and box, whatever the outlet: rough terrain with pits, flats and NoData, routed as a run
// routes it, and outlets from a single cell to the largest catchment.
TEST(DelineateCatchmentMethods, UpstreamWalkAndPathFollowingAgree) {
  constexpr std::int32_t nr = 70, nc = 90;
  std::vector<float> z(static_cast<std::size_t>(nr) * nc);
  std::uint32_t seed = 12345;
  for (std::int32_t r = 0; r < nr; ++r) {
    for (std::int32_t c = 0; c < nc; ++c) {
      seed = seed * 1664525u + 1013904223u;
      const float noise = static_cast<float>(seed >> 24) / 64.0f;  // 0 .. 4 m
      float v = 200.0f - 0.8f * static_cast<float>(r) +
                0.05f * static_cast<float>((c - 45) * (c - 45)) / 10.0f +
                std::round(noise);  // whole metres: flats and ties
      if ((seed >> 8) % 97 == 0) v = kNoData;
      z[static_cast<std::size_t>(r) * nc + c] = v;
    }
  }
  const GridHeader grid = UtmHeader(nc, nr, 500000, 4000000, 30, 33, false);
  ConditionGrid(nr, nc, z);
  std::vector<std::uint8_t> dir(z.size());
  ComputeD8Grid(nr, nc, z, dir);
  std::vector<std::int32_t> acc(z.size());
  ComputeAccumulationGrid(nr, nc, dir, acc);
  const auto largest =
      static_cast<std::int32_t>(std::max_element(acc.begin(), acc.end()) - acc.begin());
  const std::int32_t outlets[] = {
      largest, 0, nc - 1, (nr - 1) * nc + nc / 2, 35 * nc + 45, (nr - 2) * nc + 10, 12 * nc + 77};
  for (const std::int32_t outlet : outlets) {
    SCOPED_TRACE(outlet);
    std::vector<std::uint8_t> walk_mask, path_mask;
    MaskBox walk_box, path_box;
    const std::int32_t walk = DelineateCatchment(grid, dir, outlet, walk_mask, walk_box, 0);
    const std::int32_t path = DelineateCatchment(grid, dir, outlet, path_mask, path_box,
                                                 static_cast<std::int64_t>(z.size()));
    EXPECT_EQ(walk, acc[static_cast<std::size_t>(outlet)]);
    EXPECT_EQ(path, walk);
    EXPECT_EQ(path_mask, walk_mask);
    EXPECT_EQ(path_box.RowMin, walk_box.RowMin);
    EXPECT_EQ(path_box.RowMax, walk_box.RowMax);
    EXPECT_EQ(path_box.ColMin, walk_box.ColMin);
    EXPECT_EQ(path_box.ColMax, walk_box.ColMax);
  }
}

}  // namespace
}  // namespace pontivo::catchment
