// Complete runs on real DEM tiles from the shared folder (skipped when a tile is missing). The
// log and the result values go to the test's output for a person to read; the checks are sanity
// checks and one independent oracle: the catchment must be exactly the set of cells whose D8
// path, followed cell by cell here over a second routing of the same grid, reaches the outlet.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "catchment/core/boundary.h"
#include "catchment/core/condition.h"
#include "catchment/core/dem.h"
#include "catchment/core/flow.h"
#include "catchment/core/grid.h"
#include "catchment/core/records.h"
#include "catchment/core/run.h"
#include "catchment/core/util.h"
#include "dem_test_support.h"
#include "support/catchment_real_dems.h"

namespace pontivo::catchment {
namespace {

struct RealCase {
  pontivo::test::RealDemOutlet dem;
  const char* what;
  double minAreaKm2, maxAreaKm2;  // plausible range of the catchment area
};

class RealRunTest : public test::SharedStateTest, public ::testing::WithParamInterface<RealCase> {};

TEST_P(RealRunTest, CompletesWithASaneCatchment) {
  const RealCase& tc = GetParam();
  const std::string file = pontivo::test::SharedDemPath(tc.dem);
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "missing " << file;
  ASSERT_TRUE(LoadDem(file, "Local file"));
  log_.lines.clear();

  const RunSettings& s = tc.dem.settings;
  const DelineationResult res = test::RunOnLoadedDem(s, log_);
  std::cout << "---- " << tc.dem.file << " (" << tc.what << ")\n";
  for (const std::string& line : log_.lines) std::cout << line << "\n";
  std::cout << "area " << FmtNum(res.AreaKm2, 4) << " km2, ellipsoid " << FmtNum(res.AreaEllKm2, 4)
            << " km2, polygon " << FmtNum(res.PolyAreaKm2, 4) << " km2, perimeter "
            << FmtNum(res.PerimeterKm, 3) << " km, cells " << res.CatchCells << ", cell "
            << FmtNum(res.ResCellM, 2) << " m, EPSG " << res.ResEpsg << "\n"
            << "snapped " << FmtNum(res.SnapLat, 6) << ", " << FmtNum(res.SnapLon, 6) << " moved "
            << FmtNum(res.SnapMovedM, 1) << " m; rings " << res.Rings.size() << ", boundary "
            << res.Boundary.size() << " (strength " << res.Run.SmoothStrength << "), streams "
            << res.Streams.size() << ", near streams " << res.NearStreams.size() << "\n"
            << "elevation " << FmtNum(res.ElevMin, 1) << " .. " << FmtNum(res.ElevMax, 1)
            << " mean " << FmtNum(res.ElevMean, 1) << "; edge " << res.TouchesEdge << ", NoData "
            << res.TouchesNoData << "; run time " << res.RunTime << "\n";

  EXPECT_GT(res.AreaKm2, tc.minAreaKm2);
  EXPECT_LT(res.AreaKm2, tc.maxAreaKm2);
  EXPECT_GT(res.CatchCells, 1);
  EXPECT_GT(res.AreaEllKm2, 0);
  ASSERT_FALSE(res.Boundary.empty());
  for (const PolyRing& ring : res.Boundary) {
    ASSERT_GE(ring.NumPoints(), 4);
    EXPECT_EQ(ring.X.front(), ring.X.back());
    EXPECT_EQ(ring.Y.front(), ring.Y.back());
    EXPECT_EQ(RingArea(ring) < 0, ring.IsHole);
  }
  EXPECT_TRUE(PointInRings(res.Boundary, res.SnapE, res.SnapN));
  // Smoothing moves the boundary by a fraction of a cell: the polygon area stays within a few
  // per cent of the cell count's area.
  EXPECT_NEAR(res.PolyAreaKm2 / res.AreaKm2, 1, 0.05);
  EXPECT_FALSE(res.Streams.empty());
  EXPECT_DOUBLE_EQ(res.SnapAreaKm2, res.AreaKm2);  // the outlet's accumulation is its catchment

  // The oracle: route the same grid again (the run released its rasters) and follow every
  // cell's D8 path to where it ends.
  const std::vector<std::uint8_t> mask = res.Mask;
  std::int32_t r = -1, c = -1;
  ASSERT_TRUE(CellOfPoint(res.Grid, res.SnapE, res.SnapN, r, c));
  const std::int32_t outlet = r * res.Grid.NCols + c;
  BuildProcessingGrid(s.OutletLat, s.OutletLon, s.WindowKm, s.TargetResM);
  FillNoDataGaps(s.GapFillCells);
  gCondZ = gGridZ;
  ConditionDem();
  ComputeD8();
  const std::int32_t n = static_cast<std::int32_t>(gFlowDir.size());
  ASSERT_EQ(mask.size(), gFlowDir.size());
  // reach: 0 unknown, 1 reaches the outlet, 2 does not; paths are memoised so each cell is
  // followed once.
  std::vector<std::uint8_t> reach(static_cast<std::size_t>(n), 0);
  reach[static_cast<std::size_t>(outlet)] = 1;
  std::vector<std::int32_t> path;
  std::int32_t inside = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    std::int32_t j = i;
    path.clear();
    while (reach[static_cast<std::size_t>(j)] == 0 && gFlowDir[static_cast<std::size_t>(j)] != 0) {
      path.push_back(j);
      j = DownstreamCell(j);
    }
    std::uint8_t result = reach[static_cast<std::size_t>(j)];
    if (result == 0) result = 2;  // ended at a cell draining nowhere, not the outlet
    reach[static_cast<std::size_t>(j)] = result;
    for (std::int32_t p : path) reach[static_cast<std::size_t>(p)] = result;
    inside += reach[static_cast<std::size_t>(i)] == 1;
    ASSERT_EQ(mask[static_cast<std::size_t>(i)], reach[static_cast<std::size_t>(i)] == 1 ? 1 : 0)
        << "cell " << i;
  }
  EXPECT_EQ(inside, res.CatchCells);
}

INSTANTIATE_TEST_SUITE_P(
    SharedDems, RealRunTest,
    ::testing::Values(RealCase{pontivo::test::kOpengeosDtm, "2 m UTM lidar", 0.01, 0.3},
                      RealCase{pontivo::test::kRhine, "Rhine, geographic 30\"", 100000, 200000}),
    [](const ::testing::TestParamInfo<RealCase>& info) {
      return std::string(info.param.dem.name);
    });

}  // namespace
}  // namespace pontivo::catchment
