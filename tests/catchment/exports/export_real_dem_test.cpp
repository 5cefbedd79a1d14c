// Exports of results from real DEM tiles of the shared folder (skipped when a tile is missing):
// every writer is timed and the time printed for a person to read (no timing is asserted), and
// the files go through the outside readers where they are installed.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <iostream>
#include <ostream>
#include <string>

#include "catchment/core/dem.h"
#include "catchment/core/records.h"
#include "catchment/core/run.h"
#include "catchment/core/util.h"
#include "catchment/exports/export_geo.h"
#include "catchment/exports/export_shapefile.h"
#include "catchment/exports/export_summary.h"
#include "support/temp_dir.h"

namespace pontivo::catchment {
namespace {

int Status(const std::string& command, std::string* text = nullptr) {
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return -1;
  char buf[4096];
  std::size_t n = 0;
  std::string out;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  const int rc = ::pclose(pipe);
  if (text) *text = out;
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

struct RealCase {
  const char* file;
  RunSettings settings;
};

// Shown in the test names instead of the record's bytes.
void PrintTo(const RealCase& c, std::ostream* os) { *os << c.file; }

RunSettings Settings(double lat, double lon, double snap, double threshold, std::int32_t gap,
                     std::int32_t smooth) {
  RunSettings s;
  s.OutletLat = lat;
  s.OutletLon = lon;
  s.SnapDistM = snap;
  s.SnapByAccumulation = true;
  s.StreamThresholdKm2 = threshold;
  s.GapFillCells = gap;
  s.SmoothStrength = smooth;
  return s;
}

class RealDemExport : public ::testing::TestWithParam<RealCase> {
 protected:
  void TearDown() override { ResetSharedState(); }
};

TEST_P(RealDemExport, EveryFormatTimedAndReadBack) {
  const RealCase& tc = GetParam();
  const std::string file = std::string(PONTIVO_SHARED_DIR) + "/dem/" + tc.file;
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "missing " << file;
  ResetSharedState();
  ASSERT_TRUE(LoadDem(file, "Local file"));
  RunFeedback feedback;
  const DelineationResult r = RunDelineation(gDem, gDemZ, tc.settings, feedback);
  const DemDescription dem = CurrentDemDescription();

  pontivo::test::TempDir dir;
  const std::string base = (dir / "catchment").string();
  std::size_t vertices = 0;
  for (const PolyRing& ring : r.Boundary) vertices += ring.X.size();
  std::size_t stream_vertices = 0;
  for (const StreamLine& line : r.Streams) stream_vertices += line.X.size();
  std::cout << "---- " << tc.file << ": area " << FmtNum(r.AreaKm2, 3) << " km2, " << r.CatchCells
            << " cells, grid " << r.Grid.NRows << " x " << r.Grid.NCols << ", " << r.Boundary.size()
            << " boundary rings (" << vertices << " vertices), " << r.Streams.size()
            << " stream lines (" << stream_vertices << " vertices)\n";
  double total = 0;
  auto timed = [&total](const char* name, const std::function<void()>& write) {
    const auto t0 = std::chrono::steady_clock::now();
    write();
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    total += s;
    std::cout << "  " << name << ": " << FmtNum(s * 1000, 2) << " ms\n";
  };
  timed("GeoJSON", [&] { ExportGeoJson(base + ".geojson", r, dem); });
  timed("KML", [&] { ExportKml(base + ".kml", r); });
  timed("Shapefile sets", [&] { ExportShapefiles(base, r); });
  timed("watershed GeoTIFF", [&] { ExportWatershedTif(base + "_watershed.tif", r); });
  timed("summary CSV", [&] { ExportCsv(base + "_summary.csv", r, dem); });
  std::cout << "  all: " << FmtNum(total * 1000, 2) << " ms\n";

  std::string out;
  if (Status("command -v ogrinfo") == 0) {
    ASSERT_EQ(Status("ogrinfo -al -so '" + base + "_catchment.shp'", &out), 0) << out;
    EXPECT_NE(out.find("Feature Count: 1"), std::string::npos) << out;
    ASSERT_EQ(Status("ogrinfo -al -so '" + base + "_streams.shp'", &out), 0) << out;
    EXPECT_NE(out.find("Feature Count: " + std::to_string(r.Streams.size())), std::string::npos);
    ASSERT_EQ(Status("ogrinfo -al -so '" + base + ".kml'", &out), 0) << out;
    ASSERT_EQ(Status("ogrinfo -al -so '" + base + ".geojson'", &out), 0) << out;
  }
  if (Status("/usr/bin/python3 -c 'from osgeo import ogr'") == 0) {
    // GEOS on the smoothed boundary as written, in both the Shapefile and the GeoJSON.
    const std::string oracle = std::string(PONTIVO_EXPORTS_TEST_DIR) + "/oracle.py";
    for (const std::string& path : {base + "_catchment.shp", base + ".geojson"}) {
      ASSERT_EQ(Status("/usr/bin/python3 " + oracle + " ogrvalid '" + path + "'", &out), 0) << out;
      EXPECT_NE(out.find("POLYGON valid True"), std::string::npos) << path << ": " << out;
    }
  }
  if (Status("command -v xmllint") == 0) {
    EXPECT_EQ(Status("xmllint --noout '" + base + ".kml'", &out), 0) << out;
  }
}

INSTANTIATE_TEST_SUITE_P(
    SharedDems, RealDemExport,
    ::testing::Values(
        // 2 m lidar, a small catchment near the north edge, smoothed at strength 3.
        RealCase{"opengeos_dtm.tif", Settings(38.8127228, -77.0531864, 10, 0.01, 10, 3)},
        // The Rhine at 30 arc-seconds: a catchment of about 160,000 km2.
        RealCase{"pyflwdir_rhine_elv0.tif", Settings(51.8242715, 6.2642055, 2000, 100, 0, 2)}),
    [](const ::testing::TestParamInfo<RealCase>& info) {
      return info.index == 0 ? std::string("OpengeosDtm") : std::string("Rhine");
    });

}  // namespace
}  // namespace pontivo::catchment
