// Loading real DEM tiles and building processing grids on them.
//
// The expected headers, CRS codes, values and statistics were read once from the files with
// GDAL (gdalinfo, gdallocationinfo and GDAL's Python bindings, NoData rules of our readers
// applied) and are written here as numbers; the expected gap counts come from a separate
// breadth-first search over GDAL's reading of the raster.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "catchment/core/dem.h"
#include "catchment/core/grid.h"
#include "catchment/core/proj.h"
#include "catchment/core/util.h"
#include "dem_test_support.h"
#include "near.h"

namespace pontivo::catchment {
namespace {

using test::ErrorOf;

std::string DemDir() { return PONTIVO_SHARED_DIR "/dem"; }

class RealDemTest : public test::SharedStateTest {
 protected:
  void SetUp() override {
    SharedStateTest::SetUp();
    if (!std::filesystem::is_directory(DemDir())) GTEST_SKIP() << DemDir() << " is missing";
  }
  static std::string File(const std::string& name) {
    return (std::filesystem::path(DemDir()) / name).string();
  }

  // Every valid cell of the processing grid lies within the DEM's elevation range.
  static void ExpectGridWithinDemRange() {
    std::int64_t valid = 0;
    for (float v : gGridZ) {
      if (!IsValidZ(v)) continue;
      ++valid;
      ASSERT_GE(v, gDemZMin - 1e-3);
      ASSERT_LE(v, gDemZMax + 1e-3);
    }
    EXPECT_GT(valid, 0);
  }
};

// SRTM 3" tile of the Colorado Front Range as an ESRI ASCII grid without a ".prj".
// gdalinfo: Size 758 x 758, Origin (-105.816250000017, 40.466249999752), Pixel Size
// 0.000833333333; NODATA_value 0; Minimum 1547, Maximum 4320 and no NoData cell.
// gdallocationinfo -geoloc at -105.5 40.15 (the centre of pixel 379, line 379): 2754.
TEST_F(RealDemTest, AsciiGridWithoutCrsTakesTheUsersCode) {
  const std::string path = File("landlab_SRTMGL3_frontrange.asc");
  EXPECT_FALSE(LoadDem(path, "Local file"));
  EXPECT_FALSE(gDemLoaded);
  EXPECT_EQ(gDem.NCols, 758);
  EXPECT_EQ(gDem.NRows, 758);
  EXPECT_CLOSE(-105.816250000017, gDem.XMin, 1e-12);
  EXPECT_CLOSE(40.466249999752, gDem.YMax, 1e-12);
  EXPECT_EQ(gDem.CellX, 0.000833333333);
  EXPECT_EQ(gDem.CellY, 0.000833333333);
  EXPECT_EQ(gDem.CrsKind, kCrsUnknown);

  CheckDem(4326);
  EXPECT_TRUE(gDemLoaded);
  EXPECT_EQ(gDemZMin, 1547);
  EXPECT_EQ(gDemZMax, 4320);
  EXPECT_EQ(gDemNoDataFrac, 0);
  EXPECT_EQ(OutletElevation(40.15, -105.5), 2754.0f);
  const std::string summary = DemSummaryText();
  EXPECT_NE(
      summary.find("Size: 758 x 758 cells (0.57 M)\r\nResolution: 3.000\" x 3.000\" (~70.9 m)"),
      std::string::npos)
      << summary;

  // A 5 km window around the outlet, resampled into zone 13 north.
  log_.lines.clear();
  BuildProcessingGrid(40.15, -105.5, 5, 0);
  ASSERT_EQ(log_.lines.size(), 1u);
  // 3" x 111320 m x cos(40.15 deg) = 70.907 m.
  EXPECT_EQ(log_.lines[0].substr(0, 55), "Processing grid: WGS 84 / UTM zone 13N, 70.91 m cells, ");
  EXPECT_EQ(gGrid.Epsg, 32613);
  // 10 km / 70.91 m = 141.02 cells, and up to one more where the west and north edges snap
  // outwards onto multiples of the cell size.
  EXPECT_GE(gGrid.NCols, 142);
  EXPECT_LE(gGrid.NCols, 143);
  EXPECT_GE(gGrid.NRows, 142);
  EXPECT_LE(gGrid.NRows, 143);
  ExpectGridWithinDemRange();
  log_.lines.clear();
  FillNoDataGaps(10);  // the window lies inside the DEM: nothing to fill, nothing said
  EXPECT_TRUE(log_.lines.empty());
}

// Rhine basin at 30", Float32 GeoTIFF in EPSG:4326 with NoData -9999 outside the basin.
// gdalinfo: Size 997 x 682, Origin (3.566666666499714, 52.008333333307078), Pixel Size
// (0.008333333333326, -0.008333333333340). GDAL: 349847 valid cells of 679954, minimum 0,
// maximum 3532.10009765625. gdallocationinfo at pixel 472, line 240: 345.399993896484.
TEST_F(RealDemTest, GeographicGeoTiffIsResampledToUtm) {
  EXPECT_TRUE(LoadDem(File("pyflwdir_rhine_elv0.tif"), "Local file"));
  EXPECT_TRUE(gDemLoaded);
  EXPECT_EQ(gDem.NCols, 997);
  EXPECT_EQ(gDem.NRows, 682);
  EXPECT_CLOSE(3.566666666499714, gDem.XMin, 1e-12);
  EXPECT_CLOSE(52.008333333307078, gDem.YMax, 1e-12);
  EXPECT_CLOSE(0.008333333333326, gDem.CellX, 1e-15);
  EXPECT_CLOSE(0.008333333333340, gDem.CellY, 1e-15);
  EXPECT_EQ(gDem.CrsKind, kCrsGeographic);
  EXPECT_EQ(gDem.Epsg, 4326);
  EXPECT_EQ(gDemZMin, 0);
  EXPECT_EQ(gDemZMax, 3532.10009765625);
  EXPECT_CLOSE(1 - 349847.0 / 679954.0, gDemNoDataFrac, 1e-15);
  // The centre of pixel 472, line 240.
  EXPECT_EQ(OutletElevation(50.0041667, 7.5041667), 345.399993896484f);
  const std::string summary = DemSummaryText();
  EXPECT_NE(summary.find("\r\nWARNING: coarse DEM - small catchments will be poorly resolved."),
            std::string::npos);
  EXPECT_EQ(summary.find("more than half"), std::string::npos);  // 48.55 % NoData

  // The whole DEM in the outlet's zone 32 north.
  log_.lines.clear();
  BuildProcessingGrid(50.0041667, 7.5041667, 0, 0);
  ASSERT_EQ(log_.lines.size(), 1u);
  // 30" x 111320 m x cos(50.004 deg) = 596.241 m.
  EXPECT_EQ(log_.lines[0].substr(0, 56),
            "Processing grid: WGS 84 / UTM zone 32N, 596.24 m cells, ");
  ExpectGridWithinDemRange();
  // The outlet's grid cell is close to the DEM cell's value (the grid is resampled).
  double e = 0, n = 0;
  LatLonToUtm(50.0041667, 7.5041667, 32, false, e, n);
  std::int32_t r = 0, c = 0;
  ASSERT_TRUE(CellOfPoint(gGrid, e, n, r, c));
  EXPECT_CLOSE(345.4, gGridZ[static_cast<std::size_t>(CellIndex(gGrid, r, c))], 60);

  // Gap filling leaves everything on the grid's outer rows and columns as it was.
  const std::vector<float> before = gGridZ;
  log_.lines.clear();
  FillNoDataGaps(10);
  ASSERT_EQ(log_.lines.size(), 1u);
  EXPECT_EQ(log_.lines[0].rfind("Filled ", 0), 0u) << log_.lines[0];
  const std::int32_t cols = gGrid.NCols, rows = gGrid.NRows;
  for (std::int32_t rr = 0; rr < rows; ++rr) {
    for (std::int32_t cc = 0; cc < cols; cc += (rr == 0 || rr == rows - 1) ? 1 : cols - 1) {
      const auto i = static_cast<std::size_t>(rr) * cols + cc;
      ASSERT_EQ(gGridZ[i], before[i]) << rr << " " << cc;
    }
  }
}

// A 2 m DTM in NAD83 / UTM zone 18N (EPSG:26918), Float32 GeoTIFF, NoData -9999.
// gdalinfo: Size 283 x 259, Origin (321498, 4298018), Pixel Size 2. GDAL: 73021 valid cells of
// 73297, minimum 6.90641450881958, maximum 22.118206024169922. gdallocationinfo at pixel 102,
// line 133: 12.2585868835449; cs2cs EPSG:26918 EPSG:4326 of that pixel's centre (321703,
// 4297751): 38.810500879 -77.053491148. The NoData cells form 18 regions (4-connected): 17
// enclosed ones of 198 cells in all (12 of them, 64 cells, have at most 16 cells) and one of
// 78 cells on the raster's edge.
TEST_F(RealDemTest, UtmGeoTiffOfAnotherDatumIsCopied) {
  EXPECT_TRUE(LoadDem(File("opengeos_dtm.tif"), "Local file"));
  EXPECT_EQ(gDem.NCols, 283);
  EXPECT_EQ(gDem.NRows, 259);
  EXPECT_EQ(gDem.XMin, 321498);
  EXPECT_EQ(gDem.YMax, 4298018);
  EXPECT_EQ(gDem.CellX, 2);
  EXPECT_EQ(gDem.CellY, 2);
  EXPECT_EQ(gDem.CrsKind, kCrsUtm);
  EXPECT_EQ(gDem.UtmZone, 18);
  EXPECT_FALSE(gDem.UtmSouth);
  EXPECT_EQ(gDem.Epsg, 26918);
  EXPECT_EQ(gDem.CrsName, "NAD83 / UTM zone 18N (treated as WGS 84)");
  EXPECT_EQ(gDemZMin, 6.90641450881958);
  EXPECT_EQ(gDemZMax, 22.118206024169922);
  EXPECT_CLOSE(1 - 73021.0 / 73297.0, gDemNoDataFrac, 1e-15);
  EXPECT_EQ(OutletElevation(38.810500879, -77.053491148), 12.2585868835449f);
  const std::string summary = DemSummaryText();
  EXPECT_NE(summary.find("CRS: NAD83 / UTM zone 18N (treated as WGS 84)\r\n"
                         "Size: 283 x 259 cells (0.07 M)\r\nResolution: 2.00 x 2.00 m\r\n"),
            std::string::npos)
      << summary;
  EXPECT_NE(summary.find("Elevation: 6.9 to 22.1 m;  NoData: 0.38 %"), std::string::npos)
      << summary;

  log_.lines.clear();
  BuildProcessingGrid(38.810500879, -77.053491148, 0, 0);
  EXPECT_EQ(log_.lines, (std::vector<std::string>{"Processing grid: WGS 84 / UTM zone 18N, 2.00 "
                                                  "m cells, 283 x 259 (0.07 M cells)"}));
  EXPECT_EQ(gGrid.Epsg, 32618);
  EXPECT_EQ(gGrid.XMin, gDem.XMin);
  EXPECT_EQ(gGrid.YMax, gDem.YMax);
  EXPECT_EQ(gGridZ, gDemZ);

  const std::vector<float> copied = gGridZ;
  const struct {
    std::int32_t n;
    const char* log;
    std::int64_t left;
  } fills[] = {{10, "Filled 198 NoData cells in 17 small gap(s).", 78},
               {2, "Filled 64 NoData cells in 12 small gap(s).", 212}};
  for (const auto& k : fills) {
    SCOPED_TRACE(k.n);
    gGridZ = copied;
    log_.lines.clear();
    FillNoDataGaps(k.n);
    EXPECT_EQ(log_.lines, (std::vector<std::string>{k.log}));
    std::int64_t left = 0;
    for (std::size_t i = 0; i < gGridZ.size(); ++i) {
      if (!IsValidZ(gGridZ[i])) {
        ++left;
      } else if (!IsValidZ(copied[i])) {
        // A filled value is a weighted mean of its neighbours' values.
        EXPECT_GE(gGridZ[i], gDemZMin);
        EXPECT_LE(gGridZ[i], gDemZMax);
      }
    }
    EXPECT_EQ(left, k.left);
  }
}

// 50 m DEM in NAD83 / BC Albers (EPSG:3005), Int16 GeoTIFF. gdalinfo: Size 430 x 516, Origin
// (1443887.5, 491087.5), Pixel Size 50.
TEST_F(RealDemTest, UnsupportedProjectionIsRefused) {
  EXPECT_FALSE(LoadDem(File("becmodel_dem_ok.tif"), "Local file"));
  EXPECT_FALSE(gDemLoaded);
  EXPECT_EQ(gDem.NCols, 430);
  EXPECT_EQ(gDem.NRows, 516);
  EXPECT_EQ(gDem.XMin, 1443887.5);
  EXPECT_EQ(gDem.YMax, 491087.5);
  EXPECT_EQ(gDem.CellX, 50);
  EXPECT_EQ(gDem.Epsg, 3005);
  EXPECT_EQ(gDem.CrsName, "EPSG:3005 (not supported)");
  auto err = ErrorOf([] { CheckDem(0); });
  EXPECT_EQ(err.second, "The DEM coordinate reference system is unknown or not supported.");
  err = ErrorOf([] { CheckDem(3005); });
  EXPECT_EQ(err.second.substr(0, 31), "EPSG:3005 is not supported. Sup");
  EXPECT_FALSE(gDemLoaded);
}

}  // namespace
}  // namespace pontivo::catchment
