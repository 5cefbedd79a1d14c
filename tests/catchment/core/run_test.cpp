#include "catchment/core/run.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <limits>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../../support/digit_pattern.h"
#include "catchment/core/boundary.h"
#include "catchment/core/dem.h"
#include "catchment/core/errors.h"
#include "catchment/core/feedback.h"
#include "catchment/core/proj.h"
#include "catchment/core/records.h"
#include "catchment/core/util.h"
#include "dem_test_support.h"
#include "near.h"

namespace pontivo::catchment {
namespace {

using test::ErrorOf;
using test::InstallDem;
using test::UtmHeader;

// The test valley: 60 x 60 cells of 30 m in UTM zone 33 north, north-west corner at
// (400000, 5000000), elevation
//
//     z(r, c) = 100 + 10 * |c - 30| + (59 - r)      (metres; r row from the north, c column)
//
// a V whose floor, column 30, falls 1 m per cell to the south while its sides rise 10 m per cell.
// Hand routing: a side cell's steepest drop is 10 towards the floor (straight; the diagonal
// towards the floor drops 11 / sqrt(2) = 7.8, the cell to the south 1), so every side cell drains
// along its row to column 30, and the floor drains south (drop 1; everything else is higher).
// No two neighbours have the same elevation and every cell has a strictly descending path to the
// border, so the conditioning raises nothing. Accumulations: c + 1 for c < 30, 60 - c for c > 30,
// 60 (r + 1) on the floor; the catchment of floor cell (r, 30) is rows 0..r, all 60 columns.
constexpr std::int32_t kN = 60;
constexpr double kCell = 30;
constexpr double kX0 = 400000;
constexpr double kY0 = 5000000;
constexpr double kCellKm2 = kCell * kCell / 1000000;

// The valley formula for an n x n grid (floor in column n / 2); the tests use n = 60 unless said.
float ValleyZ(std::int32_t r, std::int32_t c, std::int32_t n = kN) {
  return static_cast<float>(100 + 10 * std::abs(c - n / 2) + (n - 1 - r));
}

struct LatLon {
  double lat, lon;
};
LatLon Wgs(double e, double n) {
  LatLon p{};
  UtmToLatLon(e, n, 33, false, p.lat, p.lon);
  return p;
}

// The UTM point scale factor written out here, independently of the library:
// k = k0 (1 + x^2 / (2 R^2)), x = (E - 500000) / k0, 2 R^2 = 8.1179282e13 m^2.
double ScaleAt(double easting) {
  const double x = (easting - 500000) / 0.9996;
  return 0.9996 * (1 + x * x / 8.1179282e13);
}

const char* const kEdgeWarning =
    "The catchment reaches the edge of the DEM/processing window. It is probably INCOMPLETE - "
    "use a larger DEM (or a larger processing window) and recalculate.";
const char* const kNoDataWarning =
    "The catchment borders NoData cells. Part of the upstream area may be missing (voids or DEM "
    "gaps). Check the DEM and consider a gap-free source.";
std::string MovedWarning(const char* metres) {
  return std::string("The outlet was moved ") + metres +
         " m. Verify on the map that the snapped point is on the intended stream - nearby "
         "streams can drain different catchments.";
}
std::string FewCellsWarning(const char* cells) {
  return std::string("The catchment contains only ") + cells +
         " DEM cells; the result is highly uncertain at this resolution.";
}

using Points = std::vector<std::pair<double, double>>;
template <typename Line>
Points PointsOf(const Line& l) {
  Points p;
  for (std::int32_t i = 0; i < l.NumPoints(); ++i) p.emplace_back(l.X[i], l.Y[i]);
  return p;
}
std::pair<double, double> Centre(std::int32_t r, std::int32_t c) {
  return {kX0 + (c + 0.5) * kCell, kY0 - (r + 0.5) * kCell};
}

class RunTest : public test::SharedStateTest {
 protected:
  void SetUp() override {
    SharedStateTest::SetUp();
    InstallValley();
  }

  // Runs over the loaded DEM as the window does: the new result replaces res_ only when the run
  // completes.
  void Run(const RunSettings& s) { res_ = test::RunOnLoadedDem(s, log_); }
  DelineationResult res_;

  // Installs the valley as the loaded DEM; nodata lists cells to set to NoData.
  void InstallValley(const std::vector<std::pair<std::int32_t, std::int32_t>>& nodata = {},
                     std::int32_t n = kN) {
    std::vector<float> z(static_cast<std::size_t>(n) * n);
    for (std::int32_t r = 0; r < n; ++r) {
      for (std::int32_t c = 0; c < n; ++c) {
        z[static_cast<std::size_t>(r) * n + c] = ValleyZ(r, c, n);
      }
    }
    for (const auto& [r, c] : nodata) z[static_cast<std::size_t>(r * n + c)] = -99999;
    InstallDem(UtmHeader(n, n, kX0, kY0, kCell, 33, false), std::move(z));
    CheckDem(0);
    log_.lines.clear();
    log_.progress.clear();
  }

  // Settings of the valley runs: the outlet entered at (400830, 4998838), in cell (38, 27),
  // 5 m east and 7 m south of its centre, three cells west of the floor.
  RunSettings ValleySettings() const {
    RunSettings s;
    const LatLon p = Wgs(400830, 4998838);
    s.OutletLat = p.lat;
    s.OutletLon = p.lon;
    s.SnapDistM = 150;
    s.SnapByAccumulation = true;
    s.StreamThresholdKm2 = 0.0186;
    s.GapFillCells = 0;
    s.WindowKm = 0;
    s.TargetResM = 0;
    s.SmoothStrength = 0;
    return s;
  }

  // Sum over the catchment rows 0..rows-1 (all columns) of 1 / k^2, times the cell area.
  static double EllipsoidArea(std::int32_t rows) {
    double sum = 0;
    for (std::int32_t r = 0; r < rows; ++r) {
      for (std::int32_t c = 0; c < kN; ++c) {
        const double k = ScaleAt(kX0 + (c + 0.5) * kCell);
        sum += 1 / (k * k);
      }
    }
    return sum * kCellKm2;
  }
};

// The whole run over the valley, snapping by accumulation, every result worked out by hand.
TEST_F(RunTest, ValleyRunGivesTheHandWorkedCatchment) {
  const RunSettings s = ValleySettings();
  Run(s);
  ASSERT_GT(res_.CatchCells, 0);

  // Threshold t = 0.0186 / 0.0009 = 20.67 cells, so a stream cell needs 21: the floor, and the
  // side cells of columns 20..29 (c + 1 >= 21) and 31..39 (60 - c >= 21).
  // Snapping by accumulation within 150 m of (400830, 4998838): the floor cell (r, 30) lies 85 m
  // east; it is within reach while |(r - 38) 30 - 7| <= sqrt(150^2 - 85^2) = 123.6, i.e. rows
  // 35..42, and row 42 has the largest accumulation, 60 x 43 = 2580 cells.
  const std::int32_t outletRow = 42;
  const std::int32_t cells = 43 * kN;
  EXPECT_EQ(res_.SnapE, 400915);   // centre of column 30
  EXPECT_EQ(res_.SnapN, 4998725);  // centre of row 42
  // The entered point went through latitude and longitude and back; 100 km from the central
  // meridian the two truncated series agree to a fraction of a millimetre.
  EXPECT_CLOSE(400830, res_.OutletE, 1e-3);
  EXPECT_CLOSE(4998838, res_.OutletN, 1e-3);
  // Moved sqrt(85^2 + 113^2) = sqrt(19994) m.
  EXPECT_CLOSE(std::sqrt(19994.0), res_.SnapMovedM, 1e-3);
  LatLon snapped = Wgs(400915, 4998725);
  EXPECT_EQ(res_.SnapLat, snapped.lat);
  EXPECT_EQ(res_.SnapLon, snapped.lon);
  EXPECT_DOUBLE_EQ(res_.SnapAreaKm2, cells * kCellKm2);

  // The catchment: rows 0..42, every column.
  EXPECT_EQ(res_.CatchCells, cells);
  EXPECT_EQ(res_.MaskRowMin, 0);
  EXPECT_EQ(res_.MaskRowMax, outletRow);
  EXPECT_EQ(res_.MaskColMin, 0);
  EXPECT_EQ(res_.MaskColMax, kN - 1);
  for (std::int32_t i = 0; i < kN * kN; ++i) {
    ASSERT_EQ(res_.Mask[static_cast<std::size_t>(i)], i / kN <= outletRow ? 1 : 0) << i;
  }
  EXPECT_DOUBLE_EQ(res_.AreaKm2, 2.322);
  EXPECT_CLOSE(EllipsoidArea(43), res_.AreaEllKm2, 1e-12);
  EXPECT_GT(res_.AreaEllKm2, res_.AreaKm2);  // 100 km from the central meridian, k < 1
  // Elevations of rows 0..42: lowest at the outlet 100 + 17, highest at (0, 0) 100 + 300 + 59;
  // mean 100 + 10 x 15 (mean |c - 30| over 60 columns is 900 / 60) + (59 - 21).
  EXPECT_EQ(res_.ElevMin, 117);
  EXPECT_EQ(res_.ElevMax, 459);
  EXPECT_EQ(res_.ElevMean, 288);
  EXPECT_TRUE(res_.TouchesEdge);
  EXPECT_FALSE(res_.TouchesNoData);

  // The boundary: the 1800 m x 1290 m rectangle, counter-clockwise from the north-west corner.
  const Points rect = {{400000, 5000000},
                       {400000, 4998710},
                       {401800, 4998710},
                       {401800, 5000000},
                       {400000, 5000000}};
  ASSERT_EQ(res_.Rings.size(), 1u);
  EXPECT_EQ(PointsOf(res_.Rings[0]), rect);
  ASSERT_EQ(res_.Boundary.size(), 1u);
  EXPECT_EQ(PointsOf(res_.Boundary[0]), rect);
  EXPECT_FALSE(res_.Boundary[0].IsHole);
  EXPECT_DOUBLE_EQ(res_.PolyAreaKm2, 2.322);
  EXPECT_DOUBLE_EQ(res_.PerimeterKm, 6180 / ScaleAt(400915) / 1000);

  // Streams in the catchment: 2 channel heads per row, (r, 20) and (r, 39), whose lines end at
  // the confluence (r, 30) (fed from west, east and, below row 0, north): 86 lines; then one line
  // from each confluence to the next, (r, 30)-(r + 1, 30) for r = 0..41: 42 lines. The
  // confluence at the outlet starts no line, since the flow leaves the catchment at once.
  ASSERT_EQ(res_.Streams.size(), 128u);
  Points first;
  for (std::int32_t c = 20; c <= 30; ++c) first.push_back(Centre(0, c));
  EXPECT_EQ(PointsOf(res_.Streams[0]), first);
  EXPECT_DOUBLE_EQ(res_.Streams[0].UpAreaKm2, 60 * kCellKm2);
  EXPECT_EQ(PointsOf(res_.Streams[1]).front(), Centre(0, 39));
  EXPECT_EQ(PointsOf(res_.Streams.back()), (Points{Centre(41, 30), Centre(42, 30)}));
  EXPECT_EQ(res_.Streams.back().UpAreaKm2, res_.SnapAreaKm2);
  // Near streams: the square of half-width max(5 x 150, 1500) / 30 = 50 cells covers rows 0..59;
  // outside the catchment are rows 43..59: 34 heads and 16 confluence lines, the last one
  // leaving the grid.
  ASSERT_EQ(res_.NearStreams.size(), 50u);
  EXPECT_EQ(PointsOf(res_.NearStreams[0]).front(), Centre(43, 20));
  EXPECT_EQ(PointsOf(res_.NearStreams.back()), (Points{Centre(58, 30), Centre(59, 30)}));
  EXPECT_DOUBLE_EQ(res_.NearStreams.back().UpAreaKm2, 3600 * kCellKm2);

  // Settings and result values.
  EXPECT_EQ(res_.Run.OutletLat, s.OutletLat);
  EXPECT_EQ(res_.Run.OutletLon, s.OutletLon);
  EXPECT_EQ(res_.Run.SnapDistM, 150);
  EXPECT_TRUE(res_.Run.SnapByAccumulation);
  EXPECT_EQ(res_.Run.StreamThresholdKm2, 0.0186);
  EXPECT_EQ(res_.Run.SmoothStrength, 0);
  EXPECT_EQ(res_.ResZone, 33);
  EXPECT_FALSE(res_.ResSouth);
  EXPECT_EQ(res_.ResEpsg, 32633);
  EXPECT_EQ(res_.ResCellM, 30);
  EXPECT_EQ(res_.Warnings, std::string(kEdgeWarning) + "\r\n" + MovedWarning("141") + "\r\n");
  EXPECT_TRUE(pontivo::test::MatchesDigitPattern(res_.RunTime, "####-##-## ##:##:##"))
      << res_.RunTime;
  // The run leaves the shared processing state alone.
  EXPECT_TRUE(gGridZ.empty());
  EXPECT_TRUE(gCondZ.empty());
  EXPECT_TRUE(gFlowDir.empty());
  EXPECT_TRUE(gFlowAcc.empty());
  EXPECT_TRUE(gMask.empty());

  // The log.
  ASSERT_EQ(log_.lines.size(), 15u);
  const std::vector<std::string> expected = {
      "Outlet entered: lat " + FmtNum(s.OutletLat, 6) + ", lon " + FmtNum(s.OutletLon, 6) +
          " (WGS84)",
      "Outlet is inside the DEM (elevation ~ 151.0 m)",  // cell (38, 27): 100 + 30 + 21
      "Processing grid: WGS 84 / UTM zone 33N, 30.00 m cells, 60 x 60 (0.00 M cells)",
      "Conditioning DEM: Priority-Flood + epsilon (fills depressions, drains flats) ...",
      "Computing D8 flow directions ...",
      "Computing flow accumulation ...",
      "Stream threshold: 0.019 km2 = 21 cells",
      "Snapped outlet: lat " + FmtNum(snapped.lat, 6) + ", lon " + FmtNum(snapped.lon, 6) +
          " (moved 141.4 m, contributing area 2.322 km2)",
      "Delineating upstream catchment ...",
      "Converting catchment raster to polygon ...",
      "Extracting drainage network ...",
      "WARNING: " + std::string(kEdgeWarning) + "\r\nWARNING: " + MovedWarning("141"),
      "Catchment area: 2.3220 km2 (232.20 ha), 2580 cells; ellipsoid-corrected " +
          FmtNum(EllipsoidArea(43), 4) + " km2",
      "Elevation in catchment: min 117.0, max 459.0, mean 288.0 m",
  };
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(log_.lines[i], expected[i]) << i;
  EXPECT_TRUE(pontivo::test::MatchesDigitPattern(log_.lines[14], "Done in #+.# s"))
      << log_.lines[14];

  // Progress never goes back, starts at 2, ends at 100 and passes the run's own steps in order.
  ASSERT_FALSE(log_.progress.empty());
  EXPECT_EQ(log_.progress.front(), 2);
  EXPECT_EQ(log_.progress.back(), 100);
  std::size_t next = 0;
  const std::vector<std::int32_t> own = {2, 18, 22, 60, 64, 70, 80, 92, 100};
  for (std::size_t i = 0; i < log_.progress.size(); ++i) {
    if (i > 0) {
      EXPECT_GE(log_.progress[i], log_.progress[i - 1]);
    }
    if (next < own.size() && log_.progress[i] == own[next]) ++next;
  }
  EXPECT_EQ(next, own.size());
}

// Snapping to the nearest stream cell with a threshold that leaves only the valley floor as a
// stream (0.04 km2 = 44.4 cells; side cells reach 30 at most): the floor cell of row 38 lies
// sqrt(85^2 + 7^2) = 85.3 m away, nearer than row 39 (88.1 m).
TEST_F(RunTest, ValleyRunSnapsToTheNearestFloorCell) {
  RunSettings s = ValleySettings();
  s.SnapByAccumulation = false;
  s.StreamThresholdKm2 = 0.04;
  Run(s);
  EXPECT_EQ(res_.SnapE, 400915);
  EXPECT_EQ(res_.SnapN, kY0 - 38.5 * kCell);
  EXPECT_EQ(res_.CatchCells, 39 * kN);
  EXPECT_EQ(log_.lines[6], "Stream threshold: 0.040 km2 = 44 cells");
  // One line down the floor from row 0 to the outlet, one from the cell below it out of the grid.
  ASSERT_EQ(res_.Streams.size(), 1u);
  Points floor;
  for (std::int32_t r = 0; r <= 38; ++r) floor.push_back(Centre(r, 30));
  EXPECT_EQ(PointsOf(res_.Streams[0]), floor);
  EXPECT_DOUBLE_EQ(res_.Streams[0].UpAreaKm2, res_.SnapAreaKm2);
  ASSERT_EQ(res_.NearStreams.size(), 1u);
  EXPECT_EQ(res_.NearStreams[0].NumPoints(), 21);
  EXPECT_EQ(PointsOf(res_.NearStreams[0]).front(), Centre(39, 30));
  EXPECT_EQ(res_.Warnings, std::string(kEdgeWarning) + "\r\n" + MovedWarning("85") + "\r\n");
}

// Without snapping the outlet stays in its side cell, which is no stream cell: the run says so
// and still delineates the 28 cells of row 38 west of it (columns 0..27).
TEST_F(RunTest, UnsnappedOutletOffTheStreamStillDelineates) {
  RunSettings s = ValleySettings();
  s.SnapDistM = 0;
  s.StreamThresholdKm2 = 0.04;
  Run(s);
  ASSERT_GT(res_.CatchCells, 0);
  EXPECT_EQ(res_.SnapE, kX0 + 27.5 * kCell);
  EXPECT_EQ(res_.SnapN, kY0 - 38.5 * kCell);
  EXPECT_CLOSE(std::sqrt(74.0), res_.SnapMovedM, 1e-3);  // 5 m and 7 m from the cell centre
  EXPECT_EQ(res_.CatchCells, 28);
  EXPECT_EQ(log_.lines[7].rfind("Snapped outlet: ", 0), 0u);
  EXPECT_EQ(log_.lines[8], "WARNING: outlet is not on an extracted stream (snapping disabled).");
  EXPECT_EQ(log_.lines[9], "Delineating upstream catchment ...");
  EXPECT_TRUE(res_.Streams.empty());
  // No moved warning without snapping, however far the centre.
  EXPECT_EQ(res_.Warnings, std::string(kEdgeWarning) + "\r\n" + FewCellsWarning("28") + "\r\n");
}

// All four warnings at once, in their order, as one log entry of four lines. NoData at (1, 0);
// threshold 0.0001 km2 (t = 1: every valid cell is a stream); outlet 12 m east of the centre of
// (2, 3), snapping 20 m to the nearest stream cell: its own cell (12 m; the next, (2, 4), is
// 18 m away). Catchment: (2, 0)..(2, 3), 4 cells, on the west edge and beside the NoData cell;
// moved 12 m > 20 / 2.
TEST_F(RunTest, AllFourWarnings) {
  InstallValley({{1, 0}});
  RunSettings s = ValleySettings();
  const LatLon p = Wgs(kX0 + 3.5 * kCell + 12, kY0 - 2.5 * kCell);
  s.OutletLat = p.lat;
  s.OutletLon = p.lon;
  s.SnapDistM = 20;
  s.SnapByAccumulation = false;
  s.StreamThresholdKm2 = 0.0001;
  Run(s);
  ASSERT_GT(res_.CatchCells, 0);
  EXPECT_EQ(res_.CatchCells, 4);
  EXPECT_TRUE(res_.TouchesEdge);
  EXPECT_TRUE(res_.TouchesNoData);
  const std::string w[] = {kEdgeWarning, kNoDataWarning, MovedWarning("12"), FewCellsWarning("4")};
  EXPECT_EQ(res_.Warnings, w[0] + "\r\n" + w[1] + "\r\n" + w[2] + "\r\n" + w[3] + "\r\n");
  const std::size_t n = log_.lines.size();
  ASSERT_GE(n, 4u);
  EXPECT_EQ(log_.lines[6], "Stream threshold: 0.000 km2 = 1 cells");
  EXPECT_EQ(log_.lines[n - 4], "WARNING: " + w[0] + "\r\nWARNING: " + w[1] +
                                   "\r\nWARNING: " + w[2] + "\r\nWARNING: " + w[3]);
  // (2, c) = 100 + 10 (30 - c) + 57 for c = 0..3: 457, 447, 437, 427.
  EXPECT_EQ(log_.lines[n - 3],
            "Catchment area: 0.0036 km2 (0.36 ha), 4 cells; ellipsoid-corrected " +
                FmtNum(res_.AreaEllKm2, 4) + " km2");
  EXPECT_EQ(log_.lines[n - 2], "Elevation in catchment: min 427.0, max 457.0, mean 442.0 m");
}

// The edges of two warnings. Moved: only the floor is a stream (0.04 km2), the outlet entered on
// the row of a floor cell's centre, 74.99 m or 75.01 m west of it, with 150 m of snapping: the
// warning needs a move of more than 75 m. Few cells: on a 120 x 120 valley (floor in column 60)
// an unsnapped outlet in side cell (10, c) drains the c + 1 cells west of it in its row: 49
// cells warn, 50 do not.
TEST_F(RunTest, WarningThresholds) {
  for (const double offset : {74.99, 75.01}) {
    SCOPED_TRACE(offset);
    RunSettings s = ValleySettings();
    const LatLon p = Wgs(kX0 + 30.5 * kCell - offset, kY0 - 20.5 * kCell);
    s.OutletLat = p.lat;
    s.OutletLon = p.lon;
    s.SnapByAccumulation = false;
    s.StreamThresholdKm2 = 0.04;
    Run(s);
    EXPECT_EQ(res_.SnapN, kY0 - 20.5 * kCell);
    EXPECT_CLOSE(offset, res_.SnapMovedM, 1e-3);
    EXPECT_EQ(res_.Warnings.find("The outlet was moved 75 m.") != std::string::npos, offset > 75);
  }
  InstallValley({}, 120);
  for (const std::int32_t col : {48, 49}) {
    SCOPED_TRACE(col);
    RunSettings s = ValleySettings();
    const LatLon p = Wgs(kX0 + (col + 0.5) * kCell, kY0 - 10.5 * kCell);
    s.OutletLat = p.lat;
    s.OutletLon = p.lon;
    s.SnapDistM = 0;
    Run(s);
    EXPECT_EQ(res_.CatchCells, col + 1);
    EXPECT_EQ(res_.Warnings.find("The catchment contains only 49 DEM cells;") != std::string::npos,
              col == 48);
    EXPECT_EQ(res_.Warnings.find("The catchment contains only") != std::string::npos, col == 48);
  }
}

// The square searched for streams near the outlet has a half-width of five times the larger of
// the snapping distance and the cell size, at least 1500 m: 50 cells with 150 m and 30 m cells,
// round(2500 / 30) = 83 cells with 500 m. On a 600 x 600 valley with the outlet on the floor at
// (550, 300) (nearest-stream snapping keeps it there) and side streams from 21 cells on, every
// row below the outlet has a head at the square's west edge, column 300 - half-width, whose line
// runs east to the floor: 2 heads per row for the 49 rows 551..599 and 48 floor lines.
TEST_F(RunTest, NearStreamsStayInTheSquareAroundTheOutlet) {
  InstallValley({}, 600);
  for (const auto& [snap, half] : {std::pair{150.0, 50}, std::pair{500.0, 83}}) {
    SCOPED_TRACE(snap);
    RunSettings s = ValleySettings();
    const LatLon p = Wgs(kX0 + 300.5 * kCell, kY0 - 550.5 * kCell);
    s.OutletLat = p.lat;
    s.OutletLon = p.lon;
    s.SnapDistM = snap;
    s.SnapByAccumulation = false;
    Run(s);
    ASSERT_EQ(res_.CatchCells, 551 * 600);
    ASSERT_EQ(res_.NearStreams.size(), 146u);
    Points first;
    for (std::int32_t c = 300 - half; c <= 300; ++c) first.push_back(Centre(551, c));
    EXPECT_EQ(PointsOf(res_.NearStreams[0]), first);
    EXPECT_EQ(PointsOf(res_.NearStreams[1]).front(), Centre(551, 300 + half));
  }
}

TEST_F(RunTest, SmoothedBoundaryKeepsTheOutletInside) {
  RunSettings s = ValleySettings();
  s.SmoothStrength = 2;
  Run(s);
  EXPECT_EQ(res_.Run.SmoothStrength, 2);
  ASSERT_EQ(res_.Boundary.size(), 1u);
  const PolyRing& ring = res_.Boundary[0];
  EXPECT_EQ(ring.X.front(), ring.X.back());
  EXPECT_EQ(ring.Y.front(), ring.Y.back());
  EXPECT_GT(RingArea(ring), 0);
  EXPECT_TRUE(PointInRings(res_.Boundary, res_.SnapE, res_.SnapN));
  // Only the four corners are rounded: the area is a little below the rectangle's.
  EXPECT_LT(res_.PolyAreaKm2, 2.322);
  EXPECT_GT(res_.PolyAreaKm2, 2.322 - 4 * kCellKm2);
  const std::string smoothed =
      "Boundary smoothed (strength 2): polygon area " + FmtNum(res_.PolyAreaKm2, 4) + " km2";
  EXPECT_EQ(log_.lines[10], smoothed);
  EXPECT_EQ(log_.lines[11], "Extracting drainage network ...");
}

TEST_F(RunTest, InvalidSettingsAreRefusedInOrder) {
  const std::string lat = "Latitude must be between -84 and 84 degrees (UTM limit).";
  const std::string lon = "Longitude must be between -180 and 180 degrees.";
  const std::string snap = "Snapping distance must be >= 0 m.";
  const std::string thr = "Stream threshold must be > 0 km2.";
  struct Case {
    const char* name;
    void (*change)(RunSettings&);
    bool demLoaded;
    int number;
    std::string message;
  };
  const Case cases[] = {
      {"latitude above 84", [](RunSettings& s) { s.OutletLat = 84.000001; }, true, 1002, lat},
      {"latitude below -84", [](RunSettings& s) { s.OutletLat = -84.5; }, true, 1002, lat},
      {"latitude NaN",
       [](RunSettings& s) { s.OutletLat = std::numeric_limits<double>::quiet_NaN(); }, true, 1002,
       lat},
      {"longitude above 180", [](RunSettings& s) { s.OutletLon = 180.5; }, true, 1002, lon},
      {"longitude below -180", [](RunSettings& s) { s.OutletLon = -180.000001; }, true, 1002, lon},
      {"latitude before the DEM", [](RunSettings& s) { s.OutletLat = 90; }, false, 1002, lat},
      {"no DEM before the snapping distance", [](RunSettings& s) { s.SnapDistM = -1; }, false, 1003,
       "No DEM loaded."},
      {"negative snapping distance", [](RunSettings& s) { s.SnapDistM = -0.001; }, true, 1002,
       snap},
      {"snapping distance NaN",
       [](RunSettings& s) { s.SnapDistM = std::numeric_limits<double>::quiet_NaN(); }, true, 1002,
       snap},
      {"snapping distance before the threshold",
       [](RunSettings& s) {
         s.SnapDistM = -1;
         s.StreamThresholdKm2 = 0;
       },
       true, 1002, snap},
      {"threshold 0", [](RunSettings& s) { s.StreamThresholdKm2 = 0; }, true, 1002, thr},
      {"negative threshold", [](RunSettings& s) { s.StreamThresholdKm2 = -1; }, true, 1002, thr},
      {"threshold NaN",
       [](RunSettings& s) { s.StreamThresholdKm2 = std::numeric_limits<double>::quiet_NaN(); },
       true, 1002, thr},
  };
  // A complete result first: a refused run must leave it whole.
  Run(ValleySettings());
  const DelineationResult before = res_;
  ASSERT_EQ(before.CatchCells, 43 * kN);
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    RunSettings s = ValleySettings();
    tc.change(s);
    gDemLoaded = tc.demLoaded;
    log_.lines.clear();
    log_.progress.clear();
    EXPECT_EQ(ErrorOf([&] { Run(s); }), std::make_pair(tc.number, tc.message));
    EXPECT_EQ(res_.CatchCells, before.CatchCells);
    EXPECT_EQ(res_.Mask, before.Mask);
    EXPECT_EQ(res_.Boundary.size(), before.Boundary.size());
    EXPECT_EQ(res_.Streams.size(), before.Streams.size());
    EXPECT_EQ(res_.NearStreams.size(), before.NearStreams.size());
    EXPECT_EQ(res_.Warnings, before.Warnings);
    EXPECT_TRUE(log_.lines.empty());
    EXPECT_EQ(log_.progress, std::vector<std::int32_t>{2});
  }

  // The bounds themselves pass the checks; the run then stops at the DEM coverage.
  gDemLoaded = true;
  for (const auto& [la, lo] :
       {std::pair{84.0, 15.0}, {-84.0, 15.0}, {45.0, 180.0}, {45.0, -180.0}}) {
    SCOPED_TRACE(std::to_string(la) + " " + std::to_string(lo));
    RunSettings s = ValleySettings();
    s.OutletLat = la;
    s.OutletLon = lo;
    const auto [number, message] = ErrorOf([&] { Run(s); });
    EXPECT_EQ(number, kErrDemProblem);
    EXPECT_EQ(message.rfind("The outlet (", 0), 0u) << message;
  }
}

// Cancels the run at each of its cancel checks in turn: each time the run ends with error 1001
// right there, without a result, and no check runs after it. The valley is 600 x 600 cells here,
// with the outlet on the floor in row 550, so that every stage reaches its check interval: the
// grid copy and the directions every 100 rows, the conditioning every 65536 cells, the
// accumulation every 262144 cells, the delineation every 262144 catchment cells (331,800), the
// statistics every 200 rows and the tracing every 200000 lattice vertices. A run after the
// cancelled ones completes again.
TEST_F(RunTest, CancelAtEachCheckPoint) {
  InstallValley({}, 600);
  RunSettings s;
  const LatLon p = Wgs(kX0 + 300.5 * kCell, kY0 - 550.5 * kCell);
  s.OutletLat = p.lat;
  s.OutletLon = p.lon;
  s.StreamThresholdKm2 = 1;
  // The cancel flag is set at the at-th check; at = 0 never sets it.
  test::LogCapture log;
  RunFeedback fb;
  test::CaptureInto(fb, log);
  int at = 0;
  fb.on_cancel_check = [&] {
    ++log.events;
    if (log.events == at) fb.cancel = true;
  };
  const DelineationResult complete = RunDelineation(gDem, gDemZ, s, fb);
  ASSERT_EQ(complete.CatchCells, 551 * 600);
  const int checks = log.events;
  std::vector<std::string> stages;
  for (at = 1; at <= checks; ++at) {
    SCOPED_TRACE(at);
    log.events = 0;
    log.lines.clear();
    fb.cancel = false;
    DelineationResult held = complete;
    EXPECT_EQ(ErrorOf([&] { held = RunDelineation(gDem, gDemZ, s, fb); }).first, kErrCancelled);
    EXPECT_EQ(log.events, at);
    EXPECT_EQ(held.CatchCells, complete.CatchCells);  // the held result stays as it was
    stages.push_back(log.lines.empty() ? std::string() : log.lines.back());
    std::cout << "cancelled at check " << at << " after: " << stages.back() << "\n";
  }
  // Every stage with a cancel check was interrupted at least once.
  for (const char* stage : {"Processing grid: WGS 84 / UTM zone 33N", "Conditioning DEM",
                            "Computing D8", "Computing flow accumulation",
                            "Delineating upstream catchment", "Converting catchment raster"}) {
    bool seen = false;
    for (const std::string& line : stages) seen = seen || line.rfind(stage, 0) == 0;
    EXPECT_TRUE(seen) << stage;
  }
  fb.cancel = false;
  at = 0;
  EXPECT_EQ(RunDelineation(gDem, gDemZ, s, fb).CatchCells, 551 * 600);
}

// The window's use of the run: the delineation runs on a worker thread while the map keeps
// reading the previous result, which stays whole until a completed run replaces it. These tests
// also run under ThreadSanitizer.
class RunOnWorkerTest : public RunTest {
 protected:
  // The 600 x 600 valley with the outlet on the floor in row 550 (catchment 551 x 600 cells).
  RunSettings BigValley() {
    InstallValley({}, 600);
    RunSettings s;
    const LatLon p = Wgs(kX0 + 300.5 * kCell, kY0 - 550.5 * kCell);
    s.OutletLat = p.lat;
    s.OutletLon = p.lon;
    s.StreamThresholdKm2 = 1;
    return s;
  }

  // Sums over a result the way a map redraw reads it: every mask byte, every boundary and
  // stream vertex.
  static double Read(const DelineationResult& r) {
    double sum = 0;
    for (std::uint8_t m : r.Mask) sum += m;
    for (const PolyRing& ring : r.Boundary) {
      for (std::size_t i = 0; i < ring.X.size(); ++i) sum += ring.X[i] - ring.Y[i];
    }
    for (const StreamLine& line : r.Streams) sum += line.UpAreaKm2 + line.X.back();
    return sum + r.AreaKm2 + r.CatchCells;
  }
};

TEST_F(RunOnWorkerTest, TheMapReadsThePreviousResultWhileANewRunWorks) {
  const RunSettings s = BigValley();
  // The previous result: the small catchment of floor row 20.
  RunSettings first = s;
  const LatLon p = Wgs(kX0 + 300.5 * kCell, kY0 - 20.5 * kCell);
  first.OutletLat = p.lat;
  first.OutletLon = p.lon;
  Run(first);
  const DelineationResult& previous = res_;
  ASSERT_EQ(previous.CatchCells, 21 * 600);
  const double expected = Read(previous);

  RunFeedback fb;
  std::atomic<int> progress{0};
  fb.on_progress = [&](std::int32_t percent) { progress = percent; };
  std::atomic<bool> done{false};
  DelineationResult next;
  std::exception_ptr failure;
  std::thread worker([&] {
    try {
      next = RunDelineation(gDem, gDemZ, s, fb);
    } catch (...) {
      failure = std::current_exception();
    }
    done = true;
  });
  int reads = 0;
  bool all_equal = true;
  while (!done) {
    all_equal = all_equal && Read(previous) == expected;
    ++reads;
  }
  worker.join();
  ASSERT_FALSE(failure);
  EXPECT_TRUE(all_equal);
  EXPECT_GT(reads, 0);
  EXPECT_EQ(progress, 100);
  // The completed run is swapped in; the previous result was never touched.
  EXPECT_EQ(previous.CatchCells, 21 * 600);
  res_ = std::move(next);
  EXPECT_EQ(res_.CatchCells, 551 * 600);
  EXPECT_EQ(res_.MaskRowMax, 550);
}

TEST_F(RunOnWorkerTest, CancelFromAnotherThread) {
  const RunSettings s = BigValley();
  Run(s);
  const DelineationResult previous = res_;

  // The main thread cancels once the worker has reached the conditioning.
  RunFeedback fb;
  std::atomic<int> progress{0};
  std::atomic<int> checks_after_cancel{0};
  fb.on_progress = [&](std::int32_t percent) { progress = percent; };
  fb.on_cancel_check = [&] {
    if (fb.cancel) ++checks_after_cancel;
  };
  std::pair<int, std::string> error;
  std::thread worker([&] { error = ErrorOf([&] { res_ = RunDelineation(gDem, gDemZ, s, fb); }); });
  while (progress < 22) std::this_thread::yield();
  fb.cancel = true;
  worker.join();
  EXPECT_EQ(error, std::make_pair(kErrCancelled, std::string("Processing cancelled by user.")));
  EXPECT_EQ(checks_after_cancel, 1);  // the first check after the flag ends the run
  EXPECT_LT(progress, 100);
  EXPECT_EQ(res_.CatchCells, previous.CatchCells);
  EXPECT_EQ(res_.Mask, previous.Mask);
  EXPECT_EQ(Read(res_), Read(previous));
}

// A run that fails, early or after the routing, leaves the result held before it whole, and
// the next good run replaces it.
TEST_F(RunOnWorkerTest, AFailingRunLeavesTheEarlierResult) {
  const RunSettings s = BigValley();
  Run(s);
  const DelineationResult previous = res_;
  struct Case {
    const char* name;
    void (*change)(RunSettings&);
    int number;
  };
  const Case cases[] = {
      {"outlet outside the DEM", [](RunSettings& r) { r.OutletLon += 1; }, kErrDemProblem},
      {"no stream within the snapping distance (after the routing)",
       [](RunSettings& r) {
         r.SnapDistM = 30;
         r.StreamThresholdKm2 = 1000;
       },
       kErrNoStream},
      {"grid too small", [](RunSettings& r) { r.WindowKm = 0.1; }, kErrDemProblem},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    RunSettings bad = s;
    tc.change(bad);
    RunFeedback fb;
    int number = 0;
    std::thread worker(
        [&] { number = ErrorOf([&] { res_ = RunDelineation(gDem, gDemZ, bad, fb); }).first; });
    worker.join();
    EXPECT_EQ(number, tc.number);
    EXPECT_EQ(res_.CatchCells, previous.CatchCells);
    EXPECT_EQ(res_.Mask, previous.Mask);
    EXPECT_EQ(Read(res_), Read(previous));
  }
}

}  // namespace
}  // namespace pontivo::catchment
