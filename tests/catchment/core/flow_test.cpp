#include "catchment/core/flow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "catchment/core/condition.h"
#include "catchment/core/errors.h"
#include "catchment/core/feedback.h"
#include "catchment/core/records.h"
#include "hydro_reference.h"

namespace pontivo::catchment {
namespace {

using test::RecordingWindow;

std::vector<std::uint8_t> D8(int nr, int nc, const std::vector<float>& z) {
  std::vector<std::uint8_t> dir(z.size(), 99);
  ComputeD8Grid(nr, nc, z, dir);
  return dir;
}

std::vector<std::int32_t> Accumulation(int nr, int nc, const std::vector<std::uint8_t>& dir) {
  std::vector<std::int32_t> acc(dir.size(), -1);
  ComputeAccumulationGrid(nr, nc, dir, acc);
  return acc;
}

// The centre of a 3 x 3 block: neighbours at 20 unless the case sets them, centre at 10.
// Positions in table order: N, NE, E, SE, S, SW, W, NW.
TEST(ComputeD8, CentreCellRules) {
  constexpr int kPos[8] = {1, 2, 5, 8, 7, 6, 3, 0};
  struct Case {
    const char* name;
    float centre;
    std::vector<std::pair<int, float>> neighbours;  // table index, elevation
    std::uint8_t expected;
  } cases[] = {
      {"equal drops N and E: N comes first", 10, {{0, 9}, {2, 9}}, 1},
      {"equal drops NE and SE: NE comes first", 10, {{1, 8}, {3, 8}}, 2},
      {"equal diagonal drops SE and NW: SE comes first", 10, {{3, 8}, {7, 8}}, 4},
      {"straight 1.1 lower beats diagonal 1.5 lower (1.5 / sqrt 2 = 1.06)",
       10,
       {{2, 8.9f}, {3, 8.5f}},
       3},
      {"diagonal 2 lower beats straight 1 lower (2 / sqrt 2 = 1.41)", 10, {{2, 9}, {3, 8}}, 4},
      {"a later direction wins with a strictly greater drop", 10, {{0, 9}, {6, 8}}, 7},
      {"no lower neighbour", 10, {}, 0},
      {"an equal neighbour is not lower", 10, {{4, 10}}, 0},
      {"a NoData neighbour is never a target", 10, {{0, kNoData}, {4, 9}}, 5},
      {"-9000 is NoData, anything above it is valid", -8000, {{0, -9000.0f}, {6, -8999.5f}}, 7},
      {"a NoData centre drains nowhere", kNoData, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<float> z(9, 20.0f);
    z[4] = c.centre;
    for (const auto& [k, v] : c.neighbours) z[kPos[k]] = v;
    EXPECT_EQ(D8(3, 3, z)[4], c.expected);
  }
}

// A 4 x 4 grid with a NoData hole at (1,1): directions and accumulations worked by hand from the
// rules (drops in metres, diagonals divided by sqrt 2):
//   (0,0) E and S both drop 1: E (3), first in table order.
//   (0,1) only SE (1,2) is lower: 4.        (0,2) S drops 2: 5.
//   (0,3) SW drops 2/sqrt2 = 1.41 > S 1: 6. (1,0) SE 1.41 > S 1: 4 (NE is equal, not lower).
//   (1,2) S 1 > SW 0.71: 5.                 (1,3) SW 1.41 > S 1, W 1: 6.
//   (2,0) SE 1.41 > E 1: 4.                 (2,1) S 1, the others equal or higher: 5.
//   (2,2) only SW is lower: 6.              (2,3) W 1 > SW 0.71: 7.
//   (3,0) E drops 4: 3.  (3,1) on the edge, all valid neighbours higher: 0.
//   (3,2) W: 7.          (3,3) W 2 > N 1, NW 1.41: 7.
// Accumulation: (1,2) gathers (0,1) <- (0,0), (0,2), (0,3): 5; (2,2) gathers (1,2), (1,3),
// (2,3): 8; the edge sink (3,1) gathers everything but the hole: 15. The hole counts 1.
TEST(ComputeD8, HandGridWithEdgesAndANoDataHole) {
  const std::vector<float> z = {
      9, 8,       9, 9,  //
      8, kNoData, 7, 8,  //
      7, 6,       6, 7,  //
      9, 5,       6, 8,  //
  };
  const std::vector<std::uint8_t> dir = D8(4, 4, z);
  EXPECT_EQ(dir, (std::vector<std::uint8_t>{
                     3, 4, 5, 6,  //
                     4, 0, 5, 6,  //
                     4, 5, 6, 7,  //
                     3, 0, 7, 7,  //
                 }));
  EXPECT_EQ(Accumulation(4, 4, dir), (std::vector<std::int32_t>{
                                         1, 2, 1, 1,   //
                                         1, 1, 5, 1,   //
                                         1, 2, 8, 1,   //
                                         1, 15, 2, 1,  //
                                     }));
}

TEST(ComputeAccumulation, ChainCountsUpstreamCells) {
  // Each cell drains W into the next: accumulations 1, 2, ..., 5 towards the sink.
  const std::vector<float> z = {1, 2, 3, 4, 5};
  const std::vector<std::uint8_t> dir = D8(1, 5, z);
  EXPECT_EQ(dir, (std::vector<std::uint8_t>{0, 7, 7, 7, 7}));
  EXPECT_EQ(Accumulation(1, 5, dir), (std::vector<std::int32_t>{5, 4, 3, 2, 1}));
  // The same chain standing upright drains N.
  const std::vector<std::uint8_t> column = D8(5, 1, z);
  EXPECT_EQ(column, (std::vector<std::uint8_t>{0, 1, 1, 1, 1}));
  EXPECT_EQ(Accumulation(5, 1, column), (std::vector<std::int32_t>{5, 4, 3, 2, 1}));
}

TEST(ComputeD8, RejectsArraysOfTheWrongSize) {
  std::vector<float> z(6, 1.0f);
  std::vector<std::uint8_t> dir(5);
  EXPECT_THROW(ComputeD8Grid(2, 3, z, dir), std::invalid_argument);
  std::vector<std::int32_t> acc(6);
  EXPECT_THROW(ComputeAccumulationGrid(2, 3, dir, acc), std::invalid_argument);
}

// Directions and accumulations against the plain transcription of the rules on conditioned
// rough terrain with flats and holes (the row-wise D8 and the path-walking accumulation must give
// exactly what the rules give), and the accounting rule: the accumulations of the cells that
// drain nowhere add up to the number of cells.
TEST(ComputeD8, MatchesThePlainRulesOnConditionedTerrain) {
  struct Case {
    int nr, nc;
    unsigned seed;
    int holes_per_mille;
  } cases[] = {{1, 150, 21, 30}, {150, 1, 22, 30}, {2, 80, 23, 30},
               {37, 53, 24, 50}, {64, 64, 25, 0},  {120, 90, 26, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.nr) + " x " + std::to_string(c.nc));
    std::vector<float> z = test::RoughTerrain(c.nr, c.nc, c.seed, c.holes_per_mille);
    ConditionGrid(c.nr, c.nc, z);
    const std::vector<std::uint8_t> dir = D8(c.nr, c.nc, z);
    EXPECT_EQ(dir, test::RefD8(c.nr, c.nc, z));
    const std::vector<std::int32_t> acc = Accumulation(c.nr, c.nc, dir);
    EXPECT_EQ(acc, test::RefAccumulation(c.nr, c.nc, dir));
    long long outflow = 0;
    for (std::size_t i = 0; i < dir.size(); ++i) {
      if (dir[i] == 0) outflow += acc[i];
      // After conditioning only cells on the border or next to NoData drain nowhere.
      const int r = static_cast<int>(i) / c.nc;
      const int col = static_cast<int>(i) % c.nc;
      if (dir[i] == 0 && IsValidZ(z[i]) && r > 0 && r < c.nr - 1 && col > 0 && col < c.nc - 1) {
        bool next_to_nodata = false;
        for (int k = 0; k < 8; ++k) {
          if (!IsValidZ(z[(r + gDRow[k]) * c.nc + col + gDCol[k]])) next_to_nodata = true;
        }
        EXPECT_TRUE(next_to_nodata) << "inner cell " << r << "," << col << " drains nowhere";
      }
    }
    EXPECT_EQ(outflow, static_cast<long long>(dir.size()));
  }
}

// Unconditioned terrain has sinks and flats everywhere; D8 must still match the rules there.
TEST(ComputeD8, MatchesThePlainRulesOnRawTerrain) {
  const std::vector<float> z = test::RoughTerrain(70, 45, 31, 80);
  const std::vector<std::uint8_t> dir = D8(70, 45, z);
  EXPECT_EQ(dir, test::RefD8(70, 45, z));
  EXPECT_EQ(Accumulation(70, 45, dir), test::RefAccumulation(70, 45, dir));
}

// D8 reports after rows 0, 100, 200 (42 + row * 8 div 250: 42, 45, 48) and checks for
// cancellation at each; a cancel at the second check stops it there.
TEST(ComputeD8, ReportsProgressEveryHundredRowsAndStopsWhenCancelled) {
  const std::vector<float> z = test::RoughTerrain(250, 4, 41, 0);
  std::vector<std::uint8_t> dir(z.size());
  {
    RecordingWindow window;
    ScopedFeedback hooks(&window);
    gCancel = false;
    ComputeD8Grid(250, 4, z, dir);
    EXPECT_EQ(window.progress, (std::vector<std::int32_t>{42, 45, 48}));
    EXPECT_EQ(window.checks, 3);
  }
  {
    RecordingWindow window(2);
    ScopedFeedback hooks(&window);
    gCancel = false;
    try {
      ComputeD8Grid(250, 4, z, dir);
      ADD_FAILURE() << "no cancellation";
    } catch (const CatchmentError& e) {
      EXPECT_EQ(e.number(), kErrCancelled);
    }
    EXPECT_EQ(window.progress, (std::vector<std::int32_t>{42, 45}));
    gCancel = false;
  }
}

// Accumulation reports every 262144 cells read: on 600 x 600 cells once, at
// round(262144 / 360000 * 10 + 50) = 57.
TEST(ComputeAccumulation, ReportsProgressAndStopsWhenCancelled) {
  std::vector<float> z = test::RoughTerrain(600, 600, 51, 5);
  ConditionGrid(600, 600, z);
  std::vector<std::uint8_t> dir(z.size());
  ComputeD8Grid(600, 600, z, dir);
  std::vector<std::int32_t> acc(z.size());
  {
    RecordingWindow window;
    ScopedFeedback hooks(&window);
    gCancel = false;
    ComputeAccumulationGrid(600, 600, dir, acc);
    EXPECT_EQ(window.progress, (std::vector<std::int32_t>{57}));
    EXPECT_EQ(window.checks, 1);
  }
  {
    RecordingWindow window(1);
    ScopedFeedback hooks(&window);
    gCancel = false;
    try {
      ComputeAccumulationGrid(600, 600, dir, acc);
      ADD_FAILURE() << "no cancellation";
    } catch (const CatchmentError& e) {
      EXPECT_EQ(e.number(), kErrCancelled);
    }
    gCancel = false;
  }
}

// The run's forms over the shared state, and DownstreamCell on their result.
TEST(DownstreamCell, FollowsTheRunDirectionsOverTheSharedState) {
  ResetSharedState();
  gGrid.NRows = 4;
  gGrid.NCols = 4;
  gCondZ = {
      9, 8,       9, 9,  //
      8, kNoData, 7, 8,  //
      7, 6,       6, 7,  //
      9, 5,       6, 8,  //
  };
  ComputeD8();
  ASSERT_EQ(gFlowDir.size(), 16u);
  ComputeAccumulation();
  ASSERT_EQ(gFlowAcc.size(), 16u);
  EXPECT_EQ(gFlowAcc[13], 15);
  EXPECT_EQ(DownstreamCell(0), 1) << "code 3 (E): the next index";
  EXPECT_EQ(DownstreamCell(2), 6) << "code 5 (S): the index plus NCols";
  EXPECT_EQ(DownstreamCell(3), 6) << "code 6 (SW)";
  EXPECT_EQ(DownstreamCell(15), 14) << "code 7 (W)";
  EXPECT_EQ(DownstreamCell(13), -1) << "code 0";
  EXPECT_EQ(DownstreamCell(5), -1) << "NoData";
  ResetSharedState();
}

}  // namespace
}  // namespace pontivo::catchment
