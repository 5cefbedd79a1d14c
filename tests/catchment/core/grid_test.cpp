#include "catchment/core/grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "catchment/core/dem.h"
#include "catchment/core/proj.h"
#include "dem_test_support.h"
#include "near.h"

namespace pontivo::catchment {
namespace {

using test::ErrorOf;
using test::GeoHeader;
using test::InstallDem;
using test::UtmHeader;

// The WGS 84 point of a UTM position, for outlets placed in metres.
struct LatLon {
  double lat, lon;
};
LatLon Wgs(double e, double n, std::int32_t zone, bool south) {
  LatLon p{};
  UtmToLatLon(e, n, zone, south, p.lat, p.lon);
  return p;
}

class ProcessingGridTest : public test::SharedStateTest {
 protected:
  // A UTM DEM in zone 33 north: 100 x 80 cells of 10 m from (500000, 5000000), value = index.
  void InstallUtmDem() {
    std::vector<float> z(8000);
    for (std::size_t i = 0; i < z.size(); ++i) z[i] = static_cast<float>(i);
    InstallDem(UtmHeader(100, 80, 500000, 5000000, 10, 33, false), std::move(z));
    CheckDem(0);
  }

  float DemAt(std::int32_t c, std::int32_t r) const {
    return gDemZ[static_cast<std::size_t>(r) * gDem.NCols + c];
  }
  float GridAt(std::int32_t c, std::int32_t r) const {
    return gGridZ[static_cast<std::size_t>(r) * gGrid.NCols + c];
  }
  void ExpectProgressInRange() const {
    ASSERT_FALSE(log_.progress.empty());
    EXPECT_EQ(log_.progress.front(), 6);
    for (std::int32_t p : log_.progress) {
      EXPECT_GE(p, 6);
      EXPECT_LE(p, 17);
    }
  }
};

TEST_F(ProcessingGridTest, UtmDemWithItsOwnCellSizeIsCopied) {
  InstallUtmDem();
  const LatLon o = Wgs(500503, 4999603, 33, false);
  for (double target : {0.0, 10.0, 10.0000005}) {
    SCOPED_TRACE(target);
    log_.lines.clear();
    BuildProcessingGrid(o.lat, o.lon, 0, target);
    ASSERT_EQ(log_.lines.size(), 1u);
    EXPECT_EQ(log_.lines[0],
              "Processing grid: WGS 84 / UTM zone 33N, 10.00 m cells, 100 x 80 (0.01 M cells)");
    EXPECT_EQ(gGrid.NCols, 100);
    EXPECT_EQ(gGrid.NRows, 80);
    EXPECT_EQ(gGrid.XMin, 500000);
    EXPECT_EQ(gGrid.YMax, 5000000);
    EXPECT_EQ(gGrid.CellX, target > 0 ? target : 10);
    EXPECT_EQ(gGrid.CellY, gGrid.CellX);
    EXPECT_EQ(gGrid.CrsKind, kCrsUtm);
    EXPECT_EQ(gGrid.Epsg, 32633);
    EXPECT_EQ(gGrid.CrsName, "WGS 84 / UTM zone 33N");
    EXPECT_EQ(gGridZ, gDemZ);
  }
  ExpectProgressInRange();
  // A window larger than the DEM changes nothing.
  BuildProcessingGrid(o.lat, o.lon, 100, 0);
  EXPECT_EQ(gGridZ, gDemZ);
}

TEST_F(ProcessingGridTest, WindowOnTheDemLattice) {
  InstallUtmDem();
  // Window of 200 m around (500503, 4999603): 500303..500703 x 4999403..4999803. The west edge
  // moves west onto the column line 500300 (column 30), the north edge north onto the row line
  // 4999810 (row 19); east and south edges stay and the counts round up.
  const LatLon o = Wgs(500503, 4999603, 33, false);
  BuildProcessingGrid(o.lat, o.lon, 0.2, 0);
  ASSERT_EQ(log_.lines.size(), 1u);
  EXPECT_EQ(log_.lines[0],
            "Processing grid: WGS 84 / UTM zone 33N, 10.00 m cells, 41 x 41 (0.00 M cells)");
  EXPECT_CLOSE(500300, gGrid.XMin, 1e-9);
  EXPECT_CLOSE(4999810, gGrid.YMax, 1e-9);
  for (std::int32_t r = 0; r < 41; ++r) {
    for (std::int32_t c = 0; c < 41; ++c)
      ASSERT_EQ(GridAt(c, r), DemAt(30 + c, 19 + r)) << r << " " << c;
  }
}

TEST_F(ProcessingGridTest, UtmDemWithAnotherCellSizeIsResampled) {
  // Plane z = 100 + fx + 2 fy over the DEM's cell-centre coordinates.
  std::vector<float> z(8000);
  for (std::int32_t r = 0; r < 80; ++r)
    for (std::int32_t c = 0; c < 100; ++c)
      z[static_cast<std::size_t>(r * 100 + c)] = 100.0f + c + 2 * r;
  InstallDem(UtmHeader(100, 80, 500000, 5000000, 10, 33, false), std::move(z));
  CheckDem(0);
  const LatLon o = Wgs(500503, 4999603, 33, false);
  BuildProcessingGrid(o.lat, o.lon, 0, 12);
  // On multiples of 12 m: west edge 499992, north edge 5000004; 1008 m / 12 and 804 m / 12.
  EXPECT_EQ(log_.lines.at(0),
            "Processing grid: WGS 84 / UTM zone 33N, 12.00 m cells, 84 x 67 (0.01 M cells)");
  EXPECT_EQ(gGrid.XMin, 499992);
  EXPECT_EQ(gGrid.YMax, 5000004);
  // Cell (0, 0) has its centre at (499998, 4999998), west of the DEM.
  EXPECT_EQ(GridAt(0, 0), kNoData);
  // Cell (1, 1): centre (500010, 4999986), fx 0.5, fy 0.9.
  EXPECT_CLOSE(102.3, GridAt(1, 1), 1e-4);
  // Cell (40, 30): centre (500478, 4999638), fx 47.3, fy 35.7.
  EXPECT_CLOSE(100 + 47.3 + 2 * 35.7, GridAt(40, 30), 1e-4);
  ExpectProgressInRange();
}

TEST_F(ProcessingGridTest, FinestCellsAreHalfAMetre) {
  // 40 x 40 cells of 0.25 m, value = index.
  std::vector<float> z(1600);
  for (std::size_t i = 0; i < z.size(); ++i) z[i] = static_cast<float>(i);
  InstallDem(UtmHeader(40, 40, 500000, 5000000, 0.25, 33, false), std::move(z));
  CheckDem(0);
  const LatLon o = Wgs(500005, 4999995, 33, false);
  for (double target : {0.0, 0.2}) {
    SCOPED_TRACE(target);
    log_.lines.clear();
    BuildProcessingGrid(o.lat, o.lon, 0, target);
    EXPECT_EQ(log_.lines.at(0),
              "Processing grid: WGS 84 / UTM zone 33N, 0.50 m cells, 20 x 20 (0.00 M cells)");
    // Resampled, not copied: the first cell's centre lies where four DEM cells meet.
    EXPECT_CLOSE((0 + 1 + 40 + 41) / 4.0, GridAt(0, 0), 1e-4);
  }
}

TEST_F(ProcessingGridTest, Refusals) {
  InstallUtmDem();
  BuildProcessingGrid(Wgs(500503, 4999603, 33, false).lat, Wgs(500503, 4999603, 33, false).lon, 0,
                      0);
  const GridHeader before = gGrid;
  const struct {
    const char* name;
    double e, n, window_km;
    const char* log;  // nullptr: nothing logged
    const char* error;
  } cases[] = {
      {"window entirely east of the DEM", 510000, 4999600, 1, nullptr,
       "The processing window does not intersect the DEM."},
      {"window just east of the DEM's east edge", 502000.01, 4999600, 1, nullptr,
       "The processing window does not intersect the DEM."},
      // 500461..500549 x 4999461..4999549, widened to the lattice lines 500460 and 4999550.
      {"window of 9 x 9 cells", 500505, 4999505, 0.044,
       "Processing grid: WGS 84 / UTM zone 33N, 10.00 m cells, 9 x 9 (0.00 M cells)",
       "The processing grid is too small."},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    log_.lines.clear();
    const LatLon o = Wgs(k.e, k.n, 33, false);
    const auto err = ErrorOf([&] { BuildProcessingGrid(o.lat, o.lon, k.window_km, 0); });
    EXPECT_EQ(err.first, kErrDemProblem);
    EXPECT_EQ(err.second, k.error);
    if (k.log) {
      ASSERT_EQ(log_.lines.size(), 1u);
      EXPECT_EQ(log_.lines[0], k.log);
    } else {
      EXPECT_TRUE(log_.lines.empty());
    }
    // The previous grid stays.
    EXPECT_EQ(gGrid.NCols, before.NCols);
    EXPECT_EQ(gGrid.XMin, before.XMin);
    EXPECT_EQ(gGridZ.size(), 8000u);
  }
}

TEST_F(ProcessingGridTest, SixteenMillionCellsAndOneColumnMore) {
  // 400 x 400 cells of 10 m resampled to 1 m: exactly 4000 x 4000 cells.
  InstallDem(UtmHeader(400, 400, 500000, 5000000, 10, 33, false), std::vector<float>(160000, 7));
  CheckDem(0);
  const LatLon o = Wgs(502000, 4998000, 33, false);
  BuildProcessingGrid(o.lat, o.lon, 0, 1);
  EXPECT_EQ(log_.lines.at(0),
            "Processing grid: WGS 84 / UTM zone 33N, 1.00 m cells, 4000 x 4000 (16.00 M cells)");
  EXPECT_EQ(gGridZ.size(), 16'000'000u);
  EXPECT_EQ(gGridZ.back(), 7);

  // The same DEM 4001 m wide: 4001 x 4000 cells are refused after the log line.
  GridHeader wide = gDem;
  wide.CellX = 4001.0 / 400;
  InstallDem(wide, std::vector<float>(160000, 7));
  CheckDem(0);
  log_.lines.clear();
  const auto err = ErrorOf([&] { BuildProcessingGrid(o.lat, o.lon, 0, 1); });
  ASSERT_EQ(log_.lines.size(), 1u);
  EXPECT_EQ(log_.lines[0],
            "Processing grid: WGS 84 / UTM zone 33N, 1.00 m cells, 4001 x 4000 (16.00 M cells)");
  EXPECT_EQ(err.first, kErrDemProblem);
  EXPECT_EQ(err.second,
            "The processing grid would have 16.0 million cells (limit 16 M cells). Set a "
            "processing window (km) or a coarser target resolution.");
  EXPECT_EQ(gGrid.NCols, 4000);  // the previous grid stays
}

TEST_F(ProcessingGridTest, NoDemNoGrid) {
  const auto err = ErrorOf([] { BuildProcessingGrid(45, 7, 0, 0); });
  EXPECT_EQ(err.second, "No DEM loaded.");
}

TEST_F(ProcessingGridTest, CancelWhileFillingLeavesTheNewHeader) {
  InstallUtmDem();
  gCancel = true;
  const LatLon o = Wgs(500503, 4999603, 33, false);
  const auto err = ErrorOf([&] { BuildProcessingGrid(o.lat, o.lon, 0, 0); });
  EXPECT_EQ(err.first, kErrCancelled);
  EXPECT_EQ(gGrid.NCols, 100);
}

// A geographic DEM of one arc-second cells over 7.4..7.6 E, 45.4..45.6 N whose elevation is a
// plane in longitude and latitude; bilinear sampling reproduces a plane exactly.
double Plane(double lat, double lon, double lat_south, double lon_west) {
  return 100 + 5000 * (lon - lon_west) + 3000 * (lat - lat_south);
}

void InstallGeographicPlane(double lat_south, double lon_west) {
  const double cell = 1.0 / 3600;
  std::vector<float> z(720u * 720u);
  for (int r = 0; r < 720; ++r) {
    for (int c = 0; c < 720; ++c) {
      z[static_cast<std::size_t>(r) * 720 + c] = static_cast<float>(Plane(
          lat_south + 0.2 - (r + 0.5) * cell, lon_west + (c + 0.5) * cell, lat_south, lon_west));
    }
  }
  InstallDem(GeoHeader(720, 720, lon_west, lat_south + 0.2, cell), std::move(z));
  CheckDem(0);
}

TEST_F(ProcessingGridTest, GeographicDemIsResampledIntoTheOutletsZone) {
  InstallGeographicPlane(45.4, 7.4);
  BuildProcessingGrid(45.5, 7.5, 0, 0);
  // 1" x 111320 m x cos(45.5 deg) = 21.674 m, to two decimals; zone 32 from longitude 7.5.
  ASSERT_EQ(log_.lines.size(), 1u);
  const std::string& line = log_.lines[0];
  const std::string prefix = "Processing grid: WGS 84 / UTM zone 32N, 21.67 m cells, ";
  ASSERT_EQ(line.substr(0, prefix.size()), prefix);
  EXPECT_EQ(line.substr(prefix.size()),
            std::to_string(gGrid.NCols) + " x " + std::to_string(gGrid.NRows) + " (0.77 M cells)");
  EXPECT_EQ(gGrid.CellX, 21.67);
  EXPECT_EQ(gGrid.Epsg, 32632);
  // The edges lie on whole multiples of the cell size.
  EXPECT_CLOSE(std::round(gGrid.XMin / 21.67), gGrid.XMin / 21.67, 1e-9);
  EXPECT_CLOSE(std::round(gGrid.YMax / 21.67), gGrid.YMax / 21.67, 1e-9);
  // The grid covers the DEM's outline with less than a cell to spare. cs2cs EPSG:4326
  // EPSG:32632 of the corners: SW 45.4 7.4 -> 374776.23 5028632.00, NW 45.6 7.4 -> 375218.91
  // 5050851.28, SE 45.4 7.6 -> 390429.16 5028340.15, NE 45.6 7.6 -> 390816.48 5050559.46. West
  // of the central meridian the outline's extremes are the corners SW (west), NE (east), NW
  // (north) and SE (south).
  const double res = 21.67;
  const double east = gGrid.XMin + gGrid.NCols * res;
  const double south = gGrid.YMax - gGrid.NRows * res;
  EXPECT_LE(gGrid.XMin, 374776.23);
  EXPECT_GT(gGrid.XMin, 374776.23 - res);
  EXPECT_GE(east, 390816.48);
  EXPECT_LT(east, 390816.48 + res);
  EXPECT_GE(gGrid.YMax, 5050851.28);
  EXPECT_LT(gGrid.YMax, 5050851.28 + res);
  EXPECT_LE(south, 5028340.15);
  EXPECT_GT(south, 5028340.15 - res);
  // The grid's corners lie outside the tilted DEM outline.
  EXPECT_EQ(GridAt(0, 0), kNoData);
  EXPECT_EQ(GridAt(gGrid.NCols - 1, gGrid.NRows - 1), kNoData);
  // Inside, every cell holds the plane at the cell centre's latitude and longitude, on the
  // exactly projected columns (multiples of 16) as on the interpolated ones.
  int checked = 0;
  for (std::int32_t r = 3; r < gGrid.NRows; r += 97) {
    for (std::int32_t c = 0; c < gGrid.NCols; c += 5) {
      const float v = GridAt(c, r);
      if (!IsValidZ(v)) continue;
      double lat = 0, lon = 0;
      UtmToLatLon(gGrid.XMin + (c + 0.5) * 21.67, gGrid.YMax - (r + 0.5) * 21.67, 32, false, lat,
                  lon);
      if (lat < 45.4 + 1.0 / 3600 || lat > 45.6 - 1.0 / 3600 || lon < 7.4 + 1.0 / 3600 ||
          lon > 7.6 - 1.0 / 3600) {
        continue;  // the outer half cell, where the sampler holds the edge value
      }
      SCOPED_TRACE(testing::Message() << "row " << r << " column " << c);
      EXPECT_CLOSE(Plane(lat, lon, 45.4, 7.4), v, 0.01);
      ++checked;
    }
  }
  EXPECT_GT(checked, 500);
  ExpectProgressInRange();
}

TEST_F(ProcessingGridTest, GeographicResolutionOnTheEquatorAndSouthernZone) {
  InstallGeographicPlane(-0.1, 7.4);
  // On the equator the latitude axis decides: 1" x 110574 m = 30.715 m, to two decimals 30.72.
  BuildProcessingGrid(0.0, 7.5, 0, 0);
  EXPECT_EQ(log_.lines.at(0).substr(0, 54),
            "Processing grid: WGS 84 / UTM zone 32N, 30.72 m cells,");
  // An outlet south of the equator gives the southern zone.
  log_.lines.clear();
  BuildProcessingGrid(-0.05, 7.5, 0, 0);
  EXPECT_EQ(log_.lines.at(0).substr(0, 54),
            "Processing grid: WGS 84 / UTM zone 32S, 30.72 m cells,");
  EXPECT_EQ(gGrid.Epsg, 32732);
  // A window around the outlet, with a target resolution.
  log_.lines.clear();
  BuildProcessingGrid(-0.05, 7.5, 1, 100);
  EXPECT_EQ(log_.lines.at(0),
            "Processing grid: WGS 84 / UTM zone 32S, 100.00 m cells, 21 x 21 (0.00 M cells)");
}

TEST_F(ProcessingGridTest, GeographicRefusals) {
  InstallGeographicPlane(45.4, 7.4);
  const std::string too_small_log = "Processing grid: WGS 84 / UTM zone 32N, 21.67 m cells, ";
  // At 1 m the outline's extremes (see above) give 374776 .. 390816.48 and 5028340.15 ..
  // 5050852: 16041 x 22512 cells.
  const struct {
    const char* name;
    double lat, lon, window_km, target;
    std::string log;  // expected log line, or its beginning when it ends with ", "
    std::string error;
  } cases[] = {
      {"window east of the DEM", 45.5, 8.5, 1, 0, "",
       "The processing window does not intersect the DEM."},
      {"window of 160 m", 45.5, 7.5, 0.08, 0, too_small_log, "The processing grid is too small."},
      {"1 m cells over the whole DEM", 45.5, 7.5, 0, 1,
       "Processing grid: WGS 84 / UTM zone 32N, 1.00 m cells, 16041 x 22512 (361.11 M cells)",
       "The processing grid would have 361.1 million cells (limit 16 M cells). Set a processing "
       "window (km) or a coarser target resolution."},
      // About 20 M cells: over the limit, which the message states as it is.
      {"4.25 m cells over the whole DEM", 45.5, 7.5, 0, 4.25,
       "Processing grid: WGS 84 / UTM zone 32N, 4.25 m cells, ",
       "The processing grid would have 20.0 million cells (limit 16 M cells). Set a processing "
       "window (km) or a coarser target resolution."},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    log_.lines.clear();
    const auto err = ErrorOf([&] { BuildProcessingGrid(k.lat, k.lon, k.window_km, k.target); });
    EXPECT_EQ(err.first, kErrDemProblem);
    EXPECT_EQ(err.second, k.error);
    if (k.log.empty()) {
      EXPECT_TRUE(log_.lines.empty());
    } else {
      ASSERT_EQ(log_.lines.size(), 1u);
      EXPECT_EQ(log_.lines[0].substr(0, k.log.size()), k.log);
      if (k.log.back() != ' ') {
        EXPECT_EQ(log_.lines[0], k.log);
      }
    }
  }
}

TEST(ExtendBoundsTest, EachBoundOnItsOwn) {
  double minX = 1e30, maxX = -1e30, minY = 1e30, maxY = -1e30;
  ExtendBounds(5, 7, minX, maxX, minY, maxY);
  EXPECT_EQ(minX, 5);
  EXPECT_EQ(maxX, 5);
  EXPECT_EQ(minY, 7);
  EXPECT_EQ(maxY, 7);
  ExtendBounds(3, 9, minX, maxX, minY, maxY);
  ExtendBounds(4, 8, minX, maxX, minY, maxY);
  EXPECT_EQ(minX, 3);
  EXPECT_EQ(maxX, 5);
  EXPECT_EQ(minY, 7);
  EXPECT_EQ(maxY, 9);
}

// ---- Gap filling ---------------------------------------------------------------------------

class GapFillTest : public test::SharedStateTest {
 protected:
  // A processing grid of ncols x nrows 10 m cells, all `value`.
  void MakeGrid(std::int32_t ncols, std::int32_t nrows, float value) {
    gGrid = UtmHeader(ncols, nrows, 500000, 5000000, 10, 33, false);
    gGridZ.assign(static_cast<std::size_t>(ncols) * nrows, value);
  }
  float& At(std::int32_t c, std::int32_t r) {
    return gGridZ[static_cast<std::size_t>(r) * gGrid.NCols + c];
  }
  void Hole(std::int32_t c0, std::int32_t r0, std::int32_t w, std::int32_t h) {
    for (std::int32_t r = r0; r < r0 + h; ++r)
      for (std::int32_t c = c0; c < c0 + w; ++c) At(c, r) = kNoData;
  }
  std::int64_t NoDataCount() const {
    std::int64_t n = 0;
    for (float v : gGridZ) n += IsValidZ(v) ? 0 : 1;
    return n;
  }
};

TEST_F(GapFillTest, OneCellTakesThePlainMeanOfItsSideNeighbours) {
  MakeGrid(5, 5, 100);  // corner neighbours (100) do not count
  At(2, 1) = 1;
  At(3, 2) = 2;
  At(2, 3) = 3;
  At(1, 2) = 6;
  At(2, 2) = kNoData;
  FillNoDataGaps(1);
  EXPECT_EQ(At(2, 2), 3.0f);
  EXPECT_EQ(log_.lines, (std::vector<std::string>{"Filled 1 NoData cells in 1 small gap(s)."}));
}

TEST_F(GapFillTest, InteriorHoleByInverseDistanceSquared) {
  // Value 10 r + c; a 2 x 2 hole at rows 2-3, columns 2-3. Each hole cell has two valid side
  // neighbours, so the border list has 8 entries: (1,2) (2,1) (1,3) (2,4) (4,2) (3,1) (4,3) (3,4)
  // as (row, column).
  MakeGrid(6, 6, 0);
  for (std::int32_t r = 0; r < 6; ++r)
    for (std::int32_t c = 0; c < 6; ++c) At(c, r) = static_cast<float>(10 * r + c);
  Hole(2, 2, 2, 2);
  FillNoDataGaps(1);  // (2 x 1)^2 = 4 cells: just fits
  // Cell (2,2): squared distances 1 1 2 4 4 2 5 5 to values 12 21 13 24 42 31 43 34.
  const double w22 = 1 + 1 + 0.5 + 0.25 + 0.25 + 0.5 + 0.2 + 0.2;
  const double s22 = 12 + 21 + 13 * 0.5 + 24 * 0.25 + 42 * 0.25 + 31 * 0.5 + 43 * 0.2 + 34 * 0.2;
  EXPECT_CLOSE(s22 / w22, At(2, 2), 1e-4);
  // Cell (3,3): squared distances 5 5 4 2 2 4 1 1.
  const double w33 = 0.2 + 0.2 + 0.25 + 0.5 + 0.5 + 0.25 + 1 + 1;
  const double s33 = 12 * 0.2 + 21 * 0.2 + 13 * 0.25 + 24 * 0.5 + 42 * 0.5 + 31 * 0.25 + 43 + 34;
  EXPECT_CLOSE(s33 / w33, At(3, 3), 1e-4);
  EXPECT_EQ(NoDataCount(), 0);
  EXPECT_EQ(log_.lines, (std::vector<std::string>{"Filled 4 NoData cells in 1 small gap(s)."}));
}

TEST_F(GapFillTest, WhatStaysNoData) {
  const struct {
    const char* name;
    std::int32_t n;
    std::vector<std::array<std::int32_t, 4>> holes;  // column, row, width, height
    std::int64_t left;                               // NoData cells after the pass
    std::vector<std::string> log;
  } cases[] = {
      {"one cell in the first row",
       10,
       {{5, 0, 1, 1}},
       1,
       {"NoData regions present but none small enough to fill; kept as NoData."}},
      {"one cell in the last column",
       10,
       {{29, 7, 1, 1}},
       1,
       {"NoData regions present but none small enough to fill; kept as NoData."}},
      {"an edge region and an interior one",
       10,
       {{0, 3, 2, 2}, {10, 10, 3, 3}},
       4,
       {"Filled 9 NoData cells in 1 small gap(s)."}},
      {"400 cells fill with n = 10",
       10,
       {{5, 5, 20, 20}},
       0,
       {"Filled 400 NoData cells in 1 small gap(s)."}},
      {"401 cells do not",
       10,
       {{5, 5, 20, 20}, {25, 5, 1, 1}},
       401,
       {"NoData regions present but none small enough to fill; kept as NoData."}},
      {"n = 0 does nothing and says nothing", 0, {{10, 10, 1, 1}}, 1, {}},
      {"no NoData: nothing said", 10, {}, 0, {}},
      {"cells touching at a corner are two regions",
       1,
       {{10, 10, 1, 1}, {11, 11, 1, 1}},
       0,
       {"Filled 2 NoData cells in 2 small gap(s)."}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    log_.lines.clear();
    MakeGrid(30, 30, 50);
    for (const auto& h : k.holes) Hole(h[0], h[1], h[2], h[3]);
    FillNoDataGaps(k.n);
    EXPECT_EQ(NoDataCount(), k.left);
    EXPECT_EQ(log_.lines, k.log);
  }
}

// A strip of L cells in row 2 has 2 L + 2 border entries. Up to 399 entries every one is used,
// from 400 on every second one. The entry at list position 1 is the cell south of the strip's
// first cell; it alone holds 1000, so the fill shows whether it was used.
TEST_F(GapFillTest, LongBordersUseEveryStepthEntry) {
  const struct {
    std::int32_t length;
    bool used;
  } cases[] = {{198, true}, {199, false}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.length);
    MakeGrid(205, 5, 0);
    At(1, 3) = 1000;
    Hole(1, 2, k.length, 1);
    FillNoDataGaps(10);
    EXPECT_EQ(At(1, 2) > 0, k.used) << At(1, 2);
    EXPECT_EQ(NoDataCount(), 0);
  }
}

}  // namespace
}  // namespace pontivo::catchment
