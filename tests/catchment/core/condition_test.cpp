#include "catchment/core/condition.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "catchment/core/errors.h"
#include "catchment/core/feedback.h"
#include "catchment/core/flow.h"
#include "catchment/core/records.h"
#include "hydro_reference.h"

namespace pontivo::catchment {
namespace {

using test::RecordingWindow;

// NextUp applied d times.
float Steps(float z, int d) {
  for (int i = 0; i < d; ++i) z = NextUp(z);
  return z;
}

// The plane z = 10 + 2r + c on 10 rows of nc cells: every pair of neighbours differs by at
// least 1 m, so no cell is reached from a neighbour within one epsilon step of it.
std::vector<float> Plane(int nc = 10) {
  std::vector<float> z(static_cast<std::size_t>(10 * nc));
  for (int r = 0; r < 10; ++r) {
    for (int c = 0; c < nc; ++c) z[r * nc + c] = static_cast<float>(10 + 2 * r + c);
  }
  return z;
}

TEST(NextUp, OneEpsilonStepAbove) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    float z;
    float expected;
  } cases[] = {
      // Below 1 in size the step is 1.2e-7 itself.
      {"zero", 0.0f, 1.2e-7f},
      {"0.75: 1.2e-7 is two float steps there", 0.75f, 0.75f + 2 * 0x1p-24f},
      {"-0.5", -0.5f, static_cast<float>(-0.5 + 1.2e-7)},
      // 1 + 1.2e-7 lies just past one float step (2^-23) and rounds to it.
      {"one", 1.0f, 1.0f + 0x1p-23f},
      // 1000 * 1.2e-7 is 1.97 steps of 2^-14, so it rounds to two steps.
      {"1000", 1000.0f, 1000.0f + 2 * 0x1p-14f},
      {"-1000 moves towards zero", -1000.0f, -1000.0f + 2 * 0x1p-14f},
      // 22 * 1.2e-7 is 1.38 steps of 2^-19: one step.
      {"22", 22.0f, 22.0f + 0x1p-19f},
      {"+infinity stays", inf, inf},
      {"-infinity stays", -inf, -inf},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NextUp(c.z), c.expected);
  }
  EXPECT_TRUE(std::isnan(NextUp(std::numeric_limits<float>::quiet_NaN())));
}

TEST(NextUp, StrictlyAboveAndAtMostTwoFloatStepsForLargeValues) {
  for (float z : {-8999.9f, -1234.5f, -1.0f, -1e-30f, 0.0f, 1e-30f, 0.3f, 1.0f, 1.5f, 50.0f,
                  8848.86f, 3.0e38f}) {
    SCOPED_TRACE(z);
    const float up = NextUp(z);
    EXPECT_GT(up, z);
    if (std::fabs(z) >= 1.0f) {
      const float two_steps = std::nextafter(std::nextafter(z, INFINITY), INFINITY);
      EXPECT_LE(up, two_steps);
    }
  }
}

TEST(FloodHeap, EqualElevationsLeaveInTheOrderOfTheSiftRules) {
  // Worked by hand from the sift rules. Pushing A, B, C at 5 and D at 1 gives positions
  // [D, A, C, B] (D rises past B and A, which move down). Popping D moves B to the root: its
  // children A and C are equal, so the left one (A) is compared, and B is not above it, so B
  // stays. Then C replaces B at the root, and A comes last: D, B, C, A, not the push order.
  detail::FloodHeap heap(4);
  heap.HeapPush(5.0f, 0);  // A
  heap.HeapPush(5.0f, 1);  // B
  heap.HeapPush(5.0f, 2);  // C
  heap.HeapPush(1.0f, 3);  // D
  std::vector<std::int32_t> order;
  while (!heap.Empty()) order.push_back(heap.HeapPop());
  EXPECT_EQ(order, (std::vector<std::int32_t>{3, 1, 2, 0}));

  // Ties deeper down: pushing A at 1 and B, C, D, E, F at 2 gives [A, B, C, D, E, F]. Each pop
  // moves the last entry to the root and it stays there, since no child is strictly below it:
  // A, then F, E, D, C, B, the reverse of the push order.
  detail::FloodHeap deep(6);
  deep.HeapPush(1.0f, 0);
  for (std::int32_t cell = 1; cell <= 5; ++cell) deep.HeapPush(2.0f, cell);
  order.clear();
  while (!deep.Empty()) order.push_back(deep.HeapPop());
  EXPECT_EQ(order, (std::vector<std::int32_t>{0, 5, 4, 3, 2, 1}));
}

TEST(FloodHeap, DistinctElevationsLeaveSorted) {
  detail::FloodHeap heap(1000);
  for (int i = 0; i < 1000; ++i) heap.HeapPush(static_cast<float>((i * 7919) % 1000), i);
  float previous = -1.0f;
  int count = 0;
  while (!heap.Empty()) {
    const float z = heap.TopZ();
    const std::int32_t cell = heap.HeapPop();
    EXPECT_EQ(static_cast<float>((cell * 7919) % 1000), z);
    EXPECT_GT(z, previous);
    previous = z;
    ++count;
  }
  EXPECT_EQ(count, 1000);
}

// Long runs of pushes and pops against the rules taken one level at a time, on heaps that grow
// to thousands of entries (deep enough for the several-level steps of the way down and for the
// storage to grow) and shrink to nothing again. The elevations come from a few values only, so
// that most comparisons meet ties, and pushes never go below the last entry taken, as in the
// flood; a second pass mixes in arbitrary values.
TEST(FloodHeap, PopsInTheOrderOfTheOneLevelRules) {
  struct Case {
    unsigned seed;
    int levels;     // distinct elevations above the last one taken
    bool monotone;  // pushes never below the last entry taken
  } cases[] = {{1, 3, true}, {2, 40, true}, {3, 1, true}, {4, 7, false}, {5, 1000, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seed);
    detail::FloodHeap heap(1);
    test::RefFloodHeap reference(20000);
    std::uint32_t state = c.seed;
    auto next = [&state] {
      state = state * 1664525u + 1013904223u;
      return state >> 8;
    };
    float floor = 0;
    int mismatches = 0;
    for (int step = 0; step < 60000; ++step) {
      // Pushes outweigh pops in the first half and pops the second, so the heap fills and empties.
      const bool push =
          heap.Count() == 0 || (next() % 100 < (step < 30000 ? 60u : 38u) && heap.Count() < 20000);
      if (push) {
        const float z = (c.monotone ? floor : -50.0f) + static_cast<float>(next() % c.levels);
        const auto cell = static_cast<std::int32_t>(step);
        heap.HeapPush(z, cell);
        reference.Push(z, cell);
      } else {
        floor = heap.TopZ();
        if (heap.HeapPop() != reference.Pop()) ++mismatches;
      }
      ASSERT_EQ(heap.Count(), reference.Count());
    }
    while (heap.Count() > 0) {
      if (heap.HeapPop() != reference.Pop()) ++mismatches;
    }
    EXPECT_EQ(mismatches, 0);
  }
}

TEST(ConditionGrid, NeedsAHundredValidCells) {
  struct Case {
    const char* name;
    int nr, nc, holes;
    bool ok;
  } cases[] = {
      {"exactly 100 valid cells", 10, 10, 0, true},
      {"99 valid cells", 10, 10, 1, false},
      {"100 valid cells beside NoData", 11, 10, 10, true},
      {"empty grid", 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<float> z(static_cast<std::size_t>(c.nr) * c.nc, 7.0f);
    for (int i = 0; i < c.holes; ++i) z[i] = kNoData;
    const std::vector<float> before = z;
    if (c.ok) {
      EXPECT_NO_THROW(ConditionGrid(c.nr, c.nc, z));
    } else {
      try {
        ConditionGrid(c.nr, c.nc, z);
        ADD_FAILURE() << "no error";
      } catch (const CatchmentError& e) {
        EXPECT_EQ(e.number(), kErrDemProblem);
        EXPECT_EQ(std::string(e.what()), "Too few valid DEM cells in the processing grid.");
      }
      EXPECT_EQ(z, before) << "nothing may change before the error";
    }
  }
}

TEST(ConditionGrid, RejectsAnArrayOfTheWrongSize) {
  std::vector<float> z(99, 1.0f);
  EXPECT_THROW(ConditionGrid(10, 10, z), std::invalid_argument);
}

// A single-cell pit in the plane, with its directions and accumulations. Worked by hand from
// the rules:
// - Conditioning: cells leave the heap in order of elevation. The pit (5,5) at 0 is first
//   reached from its lowest neighbour (4,4) at 22, so it is raised to NextUp(22) and taken next
//   from the pit queue; its open neighbours (5,6), (6,4), (6,5), (6,6) lie far above and keep
//   their elevations. Nothing else changes.
// - D8 on the plane: N drops 2, W drops 1, NW drops 3 / sqrt(2) = 2.12, so inner cells drain NW
//   (8), row 0 drains W (7), column 0 drains N (1), and (0,0) nowhere. Around the raised pit:
//   (5,6) W drops ~4 > NW 2.12 -> 7; (6,4) NE drops (26 - 22)/sqrt(2) = 2.83 > NW 2.12 -> 2;
//   (6,5) N drops ~5 -> 1; the pit itself still drains NW to (4,4), ~1e-6 lower.
// - Accumulation: NW chains of cells, row 0 and column 0 collecting them; the pit gathers its
//   own chain (4 cells) and the three chains cut at (5,6), (6,4) and (6,5) (4 cells each): 17.
TEST(ConditionGrid, SinglePitIsRaisedOneStepAboveTheNeighbourThatReachesItFirst) {
  std::vector<float> z = Plane();
  z[55] = 0.0f;
  std::vector<float> expected = Plane();
  expected[55] = NextUp(22.0f);
  ConditionGrid(10, 10, z);
  EXPECT_EQ(z, expected);

  std::vector<std::uint8_t> dir(100);
  ComputeD8Grid(10, 10, z, dir);
  const std::vector<std::uint8_t> expected_dir = {
      0, 7, 7, 7, 7, 7, 7, 7, 7, 7,  //
      1, 8, 8, 8, 8, 8, 8, 8, 8, 8,  //
      1, 8, 8, 8, 8, 8, 8, 8, 8, 8,  //
      1, 8, 8, 8, 8, 8, 8, 8, 8, 8,  //
      1, 8, 8, 8, 8, 8, 8, 8, 8, 8,  //
      1, 8, 8, 8, 8, 8, 7, 8, 8, 8,  //
      1, 8, 8, 8, 2, 1, 8, 8, 8, 8,  //
      1, 8, 8, 8, 8, 8, 8, 8, 8, 8,  //
      1, 8, 8, 8, 8, 8, 8, 8, 8, 8,  //
      1, 8, 8, 8, 8, 8, 8, 8, 8, 8,  //
  };
  EXPECT_EQ(dir, expected_dir);

  std::vector<std::int32_t> acc(100);
  ComputeAccumulationGrid(10, 10, dir, acc);
  const std::vector<std::int32_t> expected_acc = {
      100, 41, 36, 28, 21, 15, 10, 6, 3, 1,  //
      37,  21, 4,  7,  6,  5,  4,  3, 2, 1,  //
      32,  4,  20, 3,  6,  5,  4,  3, 2, 1,  //
      28,  3,  3,  19, 2,  5,  4,  3, 2, 1,  //
      21,  6,  2,  2,  18, 1,  4,  3, 2, 1,  //
      15,  5,  5,  1,  1,  17, 4,  3, 2, 1,  //
      10,  4,  4,  4,  4,  4,  4,  3, 2, 1,  //
      6,   3,  3,  3,  3,  3,  3,  3, 2, 1,  //
      3,   2,  2,  2,  2,  2,  2,  2, 2, 1,  //
      1,   1,  1,  1,  1,  1,  1,  1, 1, 1,  //
  };
  EXPECT_EQ(acc, expected_acc);
}

// A flat plateau at 50 inside walls at 100 with one low outlet (0,5) at 10; the plateau cells
// (1,4) and (1,6) beside the outlet are walls too, so the plateau spills through (1,5) alone.
// Worked by hand from the rules:
// - Conditioning: the outlet leaves the heap first and pushes (1,5) at 50, which comes next; it
//   raises its plateau neighbours to one step above 50, and the pit queue spreads the flat
//   breadth-first from there before any wall leaves the heap, so a plateau cell ends
//   max(|r - 1|, |c - 5|) steps above 50 (its distance in moves from (1,5); the walls beside it
//   only lengthen the way to (1,3) and (1,7), which stays 2). Walls and borders keep 100.
// - D8: within the plateau a straight neighbour one ring closer wins over a diagonal one (same
//   drop, divided by sqrt(2)); cells on the diagonals of the rings only have a diagonal one (NE
//   west of the outlet, NW east of it); (1,3) and (1,7) go round the walls (SE, SW). Walls and
//   borders drain inwards (straight beats diagonal), except the walls and border cells beside the
//   outlet, which drain to it (its 90 m drop beats the plateau's 50 m, even diagonally). The
//   outlet itself has no lower neighbour.
// - Accumulation: every cell drains to the outlet, so it gathers all 100.
TEST(ConditionGrid, FlatPlateauDrainsInRingsFromItsSpillPoint) {
  std::vector<float> z(100, 100.0f);
  for (int r = 1; r <= 8; ++r) {
    for (int c = 1; c <= 8; ++c) z[r * 10 + c] = 50.0f;
  }
  z[5] = 10.0f;
  z[14] = 100.0f;
  z[16] = 100.0f;
  std::vector<float> expected = z;
  for (int r = 1; r <= 8; ++r) {
    for (int c = 1; c <= 8; ++c) {
      if (r == 1 && (c == 4 || c == 6)) continue;
      expected[r * 10 + c] = Steps(50.0f, std::max(r - 1, std::abs(c - 5)));
    }
  }
  ConditionGrid(10, 10, z);
  EXPECT_EQ(z, expected);

  std::vector<std::uint8_t> dir(100);
  ComputeD8Grid(10, 10, z, dir);
  const std::vector<std::uint8_t> expected_dir = {
      4, 5, 5, 5, 3, 0, 7, 5, 5, 6,  //
      3, 3, 3, 4, 2, 1, 8, 6, 7, 7,  //
      3, 3, 3, 3, 2, 1, 8, 7, 7, 7,  //
      3, 3, 3, 2, 1, 1, 1, 8, 7, 7,  //
      3, 3, 2, 1, 1, 1, 1, 1, 8, 7,  //
      3, 2, 1, 1, 1, 1, 1, 1, 1, 7,  //
      3, 1, 1, 1, 1, 1, 1, 1, 1, 7,  //
      3, 1, 1, 1, 1, 1, 1, 1, 1, 7,  //
      3, 1, 1, 1, 1, 1, 1, 1, 1, 7,  //
      2, 1, 1, 1, 1, 1, 1, 1, 1, 8,  //
  };
  EXPECT_EQ(dir, expected_dir);

  std::vector<std::int32_t> acc(100);
  ComputeAccumulationGrid(10, 10, dir, acc);
  EXPECT_EQ(acc[5], 100);
}

// Seeds keep their elevation even in a depression of their own: the NoData hole (5,5) makes its
// eight neighbours seeds, among them (4,4), a pit at 0; the corner (9,10) is a pit at 0 too. With
// the plane around them nothing is within a step of the neighbour that reaches it (worked by
// hand as in the single-pit case), so the whole grid comes out unchanged, the hole included.
// (11 columns: with the hole, 10 x 10 would hold only 99 valid cells.)
TEST(ConditionGrid, SeedsNextToNoDataAndOnTheBorderKeepTheirElevation) {
  constexpr int kCols = 11;
  auto at = [](int r, int c) { return r * kCols + c; };
  std::vector<float> z = Plane(kCols);
  z[at(5, 5)] = kNoData;
  z[at(4, 4)] = 0.0f;
  z[at(9, 10)] = 0.0f;
  const std::vector<float> before = z;
  ConditionGrid(10, kCols, z);
  EXPECT_EQ(z, before);

  // Water leaves the grid at both pits, and nothing drains through the hole.
  std::vector<std::uint8_t> dir(z.size());
  ComputeD8Grid(10, kCols, z, dir);
  EXPECT_EQ(dir[at(4, 4)], 0);
  EXPECT_EQ(dir[at(5, 5)], 0);
  EXPECT_EQ(dir[at(9, 10)], 0);
  EXPECT_EQ(dir[at(3, 3)], 4) << "(3,3) drains SE into the pit beside the hole";
  std::vector<std::int32_t> acc(z.size());
  ComputeAccumulationGrid(10, kCols, dir, acc);
  EXPECT_EQ(acc[at(5, 5)], 1);
}

// The library's conditioning against the plain transcription of the rules, bit for bit, on
// rough terrain full of flats, pits and NoData holes, in shapes that put most cells on the edge
// paths as well as in the inner ones. Afterwards every valid cell that is not a seed must have a
// strictly lower valid neighbour, and no cell may have been lowered.
TEST(ConditionGrid, MatchesThePlainRulesBitForBit) {
  struct Case {
    int nr, nc;
    unsigned seed;
    int holes_per_mille;
    bool epsilon_steps;
  } cases[] = {{1, 150, 1, 30, false}, {150, 1, 2, 30, false},   {2, 80, 3, 30, false},
               {3, 60, 4, 0, false},   {12, 12, 5, 0, false},    {37, 53, 6, 50, false},
               {64, 64, 7, 10, false}, {120, 90, 8, 100, false}, {40, 40, 9, 0, true},
               {33, 71, 10, 30, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.nr) + " x " + std::to_string(c.nc));
    const std::vector<float> input =
        test::RoughTerrain(c.nr, c.nc, c.seed, c.holes_per_mille, c.epsilon_steps);
    std::vector<float> expected = input;
    ASSERT_TRUE(test::RefCondition(c.nr, c.nc, expected));
    std::vector<float> z = input;
    ConditionGrid(c.nr, c.nc, z);
    int differing = 0;
    for (std::size_t i = 0; i < z.size(); ++i) {
      if (std::bit_cast<std::uint32_t>(z[i]) != std::bit_cast<std::uint32_t>(expected[i])) {
        ++differing;
      }
    }
    EXPECT_EQ(differing, 0);

    for (int r = 0; r < c.nr; ++r) {
      for (int col = 0; col < c.nc; ++col) {
        const int i = r * c.nc + col;
        EXPECT_GE(z[i], input[i]);
        if (!IsValidZ(z[i])) {
          EXPECT_EQ(std::bit_cast<std::uint32_t>(z[i]), std::bit_cast<std::uint32_t>(input[i]));
          continue;
        }
        bool seed = r == 0 || r == c.nr - 1 || col == 0 || col == c.nc - 1;
        bool lower = false;
        for (int k = 0; k < 8; ++k) {
          const int rr = r + gDRow[k];
          const int cc = col + gDCol[k];
          if (rr < 0 || rr >= c.nr || cc < 0 || cc >= c.nc) continue;
          const float zn = z[rr * c.nc + cc];
          if (!IsValidZ(zn)) seed = true;
          if (IsValidZ(zn) && zn < z[i]) lower = true;
        }
        if (seed) {
          EXPECT_EQ(z[i], input[i]) << "seed " << r << "," << col;
        } else {
          EXPECT_TRUE(lower) << "cell " << r << "," << col << " has no way down";
        }
      }
    }
  }
}

// Progress and cancel checks come every 65536 cells taken: on 300 x 300 cells there is one, at
// round(65536 / 90000 * 20 + 22) = 37, after the seeding and part of the flood.
TEST(ConditionGrid, ReportsProgressAndStopsWhenCancelled) {
  const std::vector<float> input = test::RoughTerrain(300, 300, 11, 0);
  {
    RecordingWindow window;
    ScopedFeedback hooks(&window);
    gCancel = false;
    std::vector<float> z = input;
    ConditionGrid(300, 300, z);
    EXPECT_EQ(window.progress, (std::vector<std::int32_t>{37}));
    EXPECT_EQ(window.checks, 1);
  }
  {
    RecordingWindow window(1);  // the Cancel button is pressed before the first check
    ScopedFeedback hooks(&window);
    gCancel = false;
    std::vector<float> z = input;
    try {
      ConditionGrid(300, 300, z);
      ADD_FAILURE() << "no cancellation";
    } catch (const CatchmentError& e) {
      EXPECT_EQ(e.number(), kErrCancelled);
      EXPECT_EQ(std::string(e.what()), "Processing cancelled by user.");
    }
    EXPECT_EQ(window.progress, (std::vector<std::int32_t>{37}));
    EXPECT_TRUE(gCancel) << "the flag is left for the window to clear";
    gCancel = false;
  }
}

TEST(ConditionDem, ConditionsTheRunCopyOverTheProcessingGrid) {
  ResetSharedState();
  gGrid.NRows = 10;
  gGrid.NCols = 10;
  gCondZ = Plane();
  gCondZ[55] = 0.0f;
  ConditionDem();
  EXPECT_EQ(gCondZ[55], NextUp(22.0f));
  EXPECT_EQ(gCondZ[54], 24.0f);
  ResetSharedState();
}

}  // namespace
}  // namespace pontivo::catchment
