// Exports of results from real DEM tiles of the shared folder (skipped when a tile is missing):
// every writer is timed and the time printed for a person to read (no timing is asserted), and
// the files go through the outside readers where they are installed.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>

#include "catchment/core/dem.h"
#include "catchment/core/records.h"
#include "catchment/core/run.h"
#include "catchment/core/util.h"
#include "catchment/exports/export_geo.h"
#include "catchment/exports/export_shapefile.h"
#include "catchment/exports/export_summary.h"
#include "support/catchment_real_dems.h"
#include "support/shell_command.h"
#include "support/temp_dir.h"

namespace pontivo::catchment {
namespace {

using pontivo::test::HaveProgram;
using pontivo::test::RunShell;
using pontivo::test::ShellOutput;
using pontivo::test::ShellQuote;

// Delineates a catchment on a real DEM tile and sends that one result through five exporters into
// a temporary folder, then lets outside programs read the files back. LoadDem fills the global
// grid that RunDelineation takes, so the state is reset before loading and again in teardown. Each
// reader block runs only if its program is there; without any, the test still requires that
// loading succeeds. The suite is instantiated at the end with two tiles, each with its own outlet
// settings.
class RealDemExport : public ::testing::TestWithParam<pontivo::test::RealDemOutlet> {
 protected:
  void TearDown() override { ResetSharedState(); }
};

TEST_P(RealDemExport, EveryFormatTimedAndReadBack) {
  const pontivo::test::RealDemOutlet& tc = GetParam();
  const std::string file = pontivo::test::SharedDemPath(tc);
  // The skip leaves the body before anything is loaded, so a missing tile costs no time and is not
  // counted as a failure.
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "missing " << file;
  ResetSharedState();
  ASSERT_TRUE(LoadDem(file, "Local file"));
  RunFeedback feedback;
  const DelineationResult r = RunDelineation(gDem, gDemZ, tc.settings, feedback);
  // Describes the DEM that is loaded at this moment, so it has to come after LoadDem and before
  // any reset; the GeoJSON and CSV writers take it as an argument.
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
  // Runs one writer, prints its time and adds it to the total through the captured reference. The
  // steady clock cannot jump when the system time is set; 0.0125 s is shown as 12.5 ms.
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

  if (HaveProgram("ogrinfo")) {
    // -al takes in every layer and -so prints summaries only, so the output carries the feature
    // count without the geometry. The catchment is one feature however many rings it has.
    ShellOutput out = RunShell("ogrinfo -al -so " + ShellQuote(base + "_catchment.shp"));
    ASSERT_EQ(out.status, 0) << out.text;
    EXPECT_NE(out.text.find("Feature Count: 1"), std::string::npos) << out.text;
    out = RunShell("ogrinfo -al -so " + ShellQuote(base + "_streams.shp"));
    ASSERT_EQ(out.status, 0) << out.text;
    EXPECT_NE(out.text.find("Feature Count: " + std::to_string(r.Streams.size())),
              std::string::npos);
    for (const std::string& path : {base + ".kml", base + ".geojson"}) {
      out = RunShell("ogrinfo -al -so " + ShellQuote(path));
      ASSERT_EQ(out.status, 0) << out.text;
    }
  }
  // The import is the probe: status 0 means that this interpreter exists and has the GDAL
  // bindings. The oracle script is run by the same interpreter path, so the answer holds for it.
  if (RunShell("/usr/bin/python3 -c 'from osgeo import ogr'").status == 0) {
    // GEOS on the smoothed boundary as written, in both the Shapefile and the GeoJSON.
    const std::string oracle = std::string(PONTIVO_EXPORTS_TEST_DIR) + "/oracle.py";
    for (const std::string& path : {base + "_catchment.shp", base + ".geojson"}) {
      const ShellOutput out =
          RunShell("/usr/bin/python3 " + oracle + " ogrvalid " + ShellQuote(path));
      ASSERT_EQ(out.status, 0) << out.text;
      EXPECT_NE(out.text.find("POLYGON valid True"), std::string::npos) << path << ": " << out.text;
    }
  }
  if (HaveProgram("xmllint")) {
    // With --noout xmllint parses the KML and prints only its complaints; the status tells whether
    // the XML is well formed, not whether it follows the KML schema.
    const ShellOutput out = RunShell("xmllint --noout " + ShellQuote(base + ".kml"));
    EXPECT_EQ(out.status, 0) << out.text;
  }
}

INSTANTIATE_TEST_SUITE_P(SharedDems, RealDemExport,
                         ::testing::Values(pontivo::test::kOpengeosDtm, pontivo::test::kRhine),
                         [](const ::testing::TestParamInfo<pontivo::test::RealDemOutlet>& info) {
                           // Becomes the last part of the test's name, so it must be unique within
                           // the suite and hold only letters, digits and underscores.
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace pontivo::catchment
