// The exported files as outside tools read them. Oracles: Python's csv and json modules for the
// CSV and GeoJSON; GDAL/OGR (ogrinfo) for the GeoJSON, KML and Shapefile sets, with GEOS for
// polygon validity and PROJ for taking the written longitudes and latitudes back to UTM;
// xmllint for the KML's well-formedness; gdalinfo for the watershed GeoTIFF. Each test skips,
// saying which, when its tool is not installed (scripts/install-deps installs them).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "catchment/exports/export_geo.h"
#include "catchment/exports/export_shapefile.h"
#include "catchment/exports/export_summary.h"
#include "export_fixtures.h"
#include "support/shell_command.h"
#include "support/temp_dir.h"

namespace pontivo::catchment {
namespace {

// The tests run this script with a mode word (csv, geojson, kmlstyles, ogrvalid or raster) and
// then the exported file's path. They compare its printed text literally, so a change in its
// wording has to be made here as well.
const std::string kOracle = std::string(PONTIVO_EXPORTS_TEST_DIR) + "/oracle.py";

using pontivo::test::HaveProgram;
using pontivo::test::RunShell;
using pontivo::test::ShellOutput;
using pontivo::test::ShellQuote;

// Imports the bindings with the same interpreter path that runs the oracle script. A failed import
// gives a non-zero exit status, which turns into a skip at the caller instead of a failure.
bool HaveGdalPython() {
  return RunShell("/usr/bin/python3 -c 'from osgeo import ogr, osr, gdal'").status == 0;
}

// Splits on the newline alone: a closing newline adds no empty last entry, and a carriage return
// would stay at the end of its line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// The line of the output that starts with the prefix ("" when none).
std::string LineStarting(const std::string& text, const std::string& prefix) {
  for (const std::string& line : Lines(text)) {
    // Searching backwards from position 0 can match only at the very start, so this is a
    // starts-with test.
    if (line.rfind(prefix, 0) == 0) return line;
  }
  return "";
}

void ExpectHas(const std::string& text, const std::string& piece) {
  // Non-fatal, so one run reports every missing piece. The whole tool output goes into the message
  // because the pieces alone don't show what the tool printed instead.
  EXPECT_NE(text.find(piece), std::string::npos) << "missing: " << piece << "\nin:\n" << text;
}

// ---- CSV --------------------------------------------------------------------------------------

TEST(CsvOracle, PythonCsvReadsEveryFieldBack) {
  REQUIRE_TOOL(HaveProgram("/usr/bin/python3"), "python3");
  pontivo::test::TempDir dir;
  const std::string path = (dir / "catchment_summary.csv").string();
  DelineationResult r = test::MakeResult();
  // The blank line between the two warnings must not become a record of its own: exactly two
  // Warning records are wanted below, without their line ends.
  r.Warnings = "Catchment touches the DEM edge, area may be incomplete.\r\n\r\nSecond \"one\".\r\n";
  DemDescription dem = test::MakeDem();
  // Comma, double quotes, a line break and UTF-8 letters in one field: the first three force the
  // writer to quote it, and the quotes inside must be doubled for Python to return the same text.
  dem.Path = "/data/dem, \"v2\"\r\nfinal/h\xC3\xB6he \xC3\xBC.tif";  // CR LF inside the name
  ExportCsv(path, r, dem);

  const ShellOutput out = RunShell("/usr/bin/python3 " + kOracle + " csv " + ShellQuote(path));
  ASSERT_EQ(out.status, 0) << out.text;
  ASSERT_EQ(out.text.rfind("bom no\n", 0), 0u) << out.text;
  std::vector<std::vector<std::string>> records;
  // Skips "bom no" and its newline, seven characters in all, which the assertion above has just
  // confirmed.
  std::size_t pos = 7;
  while (pos < out.text.size()) {
    // Each record ends with byte 0x1E and its fields are split by 0x1F. Neither byte occurs in the
    // test data, so commas, quotes and line breaks inside a field need no escaping on the way
    // back.
    const std::size_t end = out.text.find('\x1e', pos);
    ASSERT_NE(end, std::string::npos);
    std::vector<std::string> fields;
    std::size_t p = pos;
    while (true) {
      const std::size_t q = out.text.find('\x1f', p);
      // A separator beyond the record's end belongs to a later record, so what remains up to the
      // end is this record's last field. The final record has no later separator, hence the npos
      // half of the test.
      if (q == std::string::npos || q > end) {
        fields.push_back(out.text.substr(p, end - p));
        break;
      }
      fields.push_back(out.text.substr(p, q - p));
      p = q + 1;
    }
    records.push_back(fields);
    pos = end + 1;
  }

  std::vector<std::vector<std::string>> want = {{"Parameter", "Value"},
                                                {"Software", "Rivolan 1.0.0"},
                                                {"Run timestamp (local)", "2026-12-14 09:05:03"}};
  // The expected rows come from the same function that builds the summary, so this test covers the
  // order and quoting of the records, not whether the summary values are right.
  for (const SummaryRow& row : BuildSummaryRows(r, dem)) want.push_back({row.Parameter, row.Value});
  want.push_back({"Warning", "Catchment touches the DEM edge, area may be incomplete."});
  want.push_back({"Warning", "Second \"one\"."});
  // Fatal on a mismatch, because the indexing below relies on both lists being equally long.
  ASSERT_EQ(records.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(records[i], want[i]) << "record " << i;
  // Index 25 counts the three fixed records in front, so this is row 22, from zero, of
  // BuildSummaryRows. Adding or removing a row before it moves the index.
  EXPECT_EQ(records[25][1], dem.Path);  // the DEM file, line break and all
}

// ---- GeoJSON ----------------------------------------------------------------------------------

struct GeoCase {
  const char* name;
  test::Shape shape;
  bool south;
  const char* type;
  std::vector<std::vector<int>> polygons;  // boundary ring indices: outer ring, then its holes
};

TEST(GeoJsonOracle, JsonGeosAndProjReadTheCatchment) {
  REQUIRE_TOOL(HaveGdalPython(), "python3-gdal");
  // The boundary is a flat list of rings. In the second case ring 2 is the hole of ring 0 and ring
  // 1 stands alone, so the exporter has to group them as {0, 2} and {1} instead of keeping list
  // order.
  const GeoCase cases[] = {
      {"one ring, north", test::Shape::kOneRing, false, "Polygon", {{0}}},
      {"two parts and a hole, south",
       test::Shape::kTwoPartsAndHole,
       true,
       "MultiPolygon",
       {{0, 2}, {1}}},
  };
  for (const GeoCase& c : cases) {
    SCOPED_TRACE(c.name);
    pontivo::test::TempDir dir;
    const std::string path = (dir / "catchment.geojson").string();
    const DelineationResult r = test::MakeResult(c.shape, c.south);
    DemDescription dem = test::MakeDem();
    // Holds a quote, a backslash, a CR LF pair, a tab and angle brackets. The property expected
    // below keeps the quote, backslash and brackets, while CR LF becomes one newline and the tab a
    // space.
    dem.Source = "Copernicus \"GLO-30\"\\tiles\r\nnext\tline <b>";
    ExportGeoJson(path, r, dem);
    // The result's own EPSG code goes along so that the script can project the written degrees
    // back into the zone the boundary is in.
    const ShellOutput out = RunShell("/usr/bin/python3 " + kOracle + " geojson " +
                                     ShellQuote(path) + " " + std::to_string(r.ResEpsg));
    ASSERT_EQ(out.status, 0) << out.text;
    // The line count and the zero carriage returns are for the whole file, so the CR LF in the DEM
    // source must not reach it raw.
    ExpectHas(out.text, "lines 7 cr 0\n");
    ExpectHas(out.text, "top FeatureCollection 1\n");
    ExpectHas(out.text, std::string("type ") + c.type + "\n");
    ExpectHas(out.text, "valid True\n");
    for (std::size_t p = 0; p < c.polygons.size(); ++p) {
      for (std::size_t k = 0; k < c.polygons[p].size(); ++k) {
        const PolyRing& ring = r.Boundary[static_cast<std::size_t>(c.polygons[p][k])];
        const std::string id = std::to_string(p) + " " + std::to_string(k);
        // RFC 7946: exterior rings counter-clockwise, holes clockwise.
        ExpectHas(out.text, "ring " + id + (k == 0 ? " outer ccw 5 closed" : " hole cw 5 closed"));
        // PROJ takes every written position back to within a centimetre of the UTM vertex
        // (7 decimals of a degree are about 1 cm).
        std::istringstream utm(LineStarting(out.text, "utm " + id + " ").substr(id.size() + 5));
        std::string xy;
        for (std::size_t v = 0; v < ring.X.size(); ++v) {
          // Vertices are compared by position, so a ring that is written reversed or from another
          // starting corner fails here even if its shape is right.
          ASSERT_TRUE(utm >> xy) << "vertex " << v;
          const double x = std::strtod(xy.c_str(), nullptr);
          // Each token is "x,y". The conversion of x stops at the comma by itself; y starts one
          // character after it.
          const double y = std::strtod(xy.c_str() + xy.find(',') + 1, nullptr);
          EXPECT_NEAR(x, ring.X[v], 0.01) << "vertex " << v;
          EXPECT_NEAR(y, ring.Y[v], 0.01) << "vertex " << v;
        }
        // With all vertices read, one more extraction has to fail; otherwise the file holds
        // positions the boundary doesn't have.
        EXPECT_FALSE(utm >> xy) << "extra vertex";
      }
    }
    ExpectHas(out.text, "prop area_km2=0.018\nprop area_ha=1.8\n");
    ExpectHas(out.text, "prop proc_crs=\"EPSG:" + std::to_string(r.ResEpsg) + "\"\n");
    ExpectHas(out.text, "prop incomplete=0\n");
    ExpectHas(out.text, "prop dem_source=\"Copernicus \\\"GLO-30\\\"\\\\tiles\\nnext line <b>\"\n");
    ExpectHas(out.text, "prop note=\"Catchment area only; no discharge estimated\"\n");
  }
}

TEST(GeoJsonOracle, OgrinfoReadsTheFeature) {
  REQUIRE_TOOL(HaveProgram("ogrinfo"), "ogrinfo (gdal-bin)");
  pontivo::test::TempDir dir;
  const std::string path = (dir / "catchment.geojson").string();
  ExportGeoJson(path, test::MakeResult(test::Shape::kTwoPartsAndHole), test::MakeDem());
  const ShellOutput out = RunShell("ogrinfo -al " + ShellQuote(path));
  ASSERT_EQ(out.status, 0) << out.text;
  ExpectHas(out.text, "Geometry: Multi Polygon");
  ExpectHas(out.text, "Feature Count: 1");
  // GeoJSON positions are WGS 84 longitude and latitude, so the reader reports 4326 and not the
  // UTM code of the result.
  ExpectHas(out.text, "ID[\"EPSG\",4326]");
  ExpectHas(out.text, "area_km2 (Real) = 0.018");
  ExpectHas(out.text, "dem_source (String) = Local file");
  // Longitude comes first. The boundary starts near easting 500000, which is the central meridian
  // of zone 33, 15 degrees east.
  ExpectHas(out.text, "MULTIPOLYGON (((15.0 45.1");
}

// ---- KML --------------------------------------------------------------------------------------

TEST(KmlOracle, WellFormedAndReadByOgr) {
  REQUIRE_TOOL(HaveProgram("xmllint"), "xmllint (libxml2-utils)");
  REQUIRE_TOOL(HaveProgram("ogrinfo"), "ogrinfo (gdal-bin)");
  pontivo::test::TempDir dir;
  const std::string path = (dir / "catchment.kml").string();
  DelineationResult r = test::MakeResult(test::Shape::kTwoPartsAndHole);
  ExportKml(path, r);
  const ShellOutput lint = RunShell("xmllint --noout " + ShellQuote(path));
  EXPECT_EQ(lint.status, 0) << lint.text;
  EXPECT_EQ(lint.text, "");

  const ShellOutput out = RunShell("ogrinfo -al " + ShellQuote(path));
  ASSERT_EQ(out.status, 0) << out.text;
  ExpectHas(out.text, "Layer name: Catchment 0.018 km2");
  // Two boundary parts, two streams and two outlets make six placemarks.
  ExpectHas(out.text, "Feature Count: 6");
  const std::vector<std::string> names = {"Catchment boundary", "Catchment boundary part 2",
                                          "Stream (0.003 km2)", "Stream (0.018 km2)",
                                          "Entered outlet",     "Snapped outlet"};
  std::size_t at = 0;
  for (const std::string& name : names) {  // in this order
    // Each search starts at the previous hit, which enforces the order. The newline in the pattern
    // keeps "Catchment boundary" from matching "Catchment boundary part 2". Once a name is
    // missing, the position is npos and all later names fail too.
    at = out.text.find("Name (String) = " + name + "\n", at);
    EXPECT_NE(at, std::string::npos) << name;
  }
  ExpectHas(out.text,
            "description (String) = Area 0.0180 km2 (1.80 ha). Catchment delineation only - no "
            "discharge estimated.");
  // The first placemark carries its hole as an inner ring, the second none.
  const std::size_t first = out.text.find("  POLYGON Z ((15");
  // Fatal, since the slices below are cut at these positions.
  ASSERT_NE(first, std::string::npos) << out.text;
  const std::size_t second = out.text.find("  POLYGON Z ((15", first + 1);
  ASSERT_NE(second, std::string::npos) << out.text;
  // A zero altitude, a closing bracket and a new opening one before longitude 15 mark the start of
  // another ring inside the same polygon.
  EXPECT_NE(out.text.substr(first, second - first).find(" 0),(15"), std::string::npos);
  EXPECT_EQ(out.text.substr(second, out.text.find('\n', second) - second).find("),("),
            std::string::npos);
  ExpectHas(out.text, "  LINESTRING Z (15");
  // The outlet's longitude, latitude and altitude, with seven decimals in the degrees. The
  // Shapefile test expects the same two numbers as LON and LAT.
  ExpectHas(out.text, "  POINT Z (15.0018446 45.1522169 0)");
  ExpectHas(out.text, "  Style = @catch\n");
  ExpectHas(out.text, "  Style = @stream\n");

  // The shared styles as a KML reader decodes their alpha-blue-green-red colours.
  REQUIRE_TOOL(HaveGdalPython(), "python3-gdal");
  const ShellOutput styles =
      RunShell("/usr/bin/python3 " + kOracle + " kmlstyles " + ShellQuote(path));
  // OGR prints colours as red, green, blue, alpha. The fill's alpha of 40 hex is 64 of 255, about
  // a quarter opaque; both lines are fully opaque.
  EXPECT_EQ(styles.text,
            "catch PEN(c:#0B5ED7FF,w:2.500000px);BRUSH(fc:#1E90FF40)\n"
            "stream PEN(c:#0077B6FF,w:2.000000px)\n");
}

// ---- Shapefile sets ---------------------------------------------------------------------------

TEST(ShapefileOracle, OgrinfoReadsEverySet) {
  REQUIRE_TOOL(HaveProgram("ogrinfo"), "ogrinfo (gdal-bin)");
  pontivo::test::TempDir dir;
  const std::string base = (dir / "catchment").string();
  DelineationResult r = test::MakeResult(test::Shape::kTwoPartsAndHole);
  // Sets the INCOMPLETE field to 1 in the catchment table; the GeoJSON test, which leaves the flag
  // alone, expects 0.
  r.TouchesNoData = true;
  // The name is given with its extension here and without it in the validity test below. Either
  // way the sets are found at the base name plus _catchment, _streams and _outlets.
  ExportShapefiles(base + ".shp", r);

  // The area fields repeat the result's stored numbers and are not measured from the rings: the
  // rings listed here cover 300 x 300 - 120 x 120 + 120 x 120 = 90,000 m2, or 0.09 km2, while the
  // table says 0.018. Outer rings run clockwise and the hole counter-clockwise, the reverse of the
  // GeoJSON.
  const struct {
    const char* suffix;
    std::vector<std::string> pieces;
  } sets[] = {
      {"_catchment",
       {"Geometry: Polygon",
        "Feature Count: 1",
        "Extent: (500000.000000, 4999700.000000) - (500450.000000, 5000000.000000)",
        "AREA_KM2: Real (18.6)",
        "AREA_HA: Real (18.4)",
        "AREA_ELL: Real (18.6)",
        "ELEV_MIN: Real (12.2)",
        "ELEV_MEAN: Real (12.2)",
        "OUT_LAT: Real (14.7)",
        "SNAP_M: Real (10.2)",
        "INCOMPLETE: Integer (2.0)",
        "NOTE: String (60.0)",
        "AREA_KM2 (Real) = 0.018000",
        "AREA_HA (Real) = 1.8000",
        "AREA_ELL (Real) = 0.018014",
        "ELEV_MIN (Real) = 101.25",
        "ELEV_MAX (Real) = 187.50",
        "ELEV_MEAN (Real) = 140.04",
        "SNAP_M (Real) = 42.25",
        "INCOMPLETE (Integer) = 1",
        "NOTE (String) = Catchment area only; no discharge estimated",
        "MULTIPOLYGON (((500000 4999700,500000 5000000,500300 5000000,500300 4999700,500000 "
        "4999700),(500090 4999790,500210 4999790,500210 4999910,500090 4999910,500090 "
        "4999790)),((500330 4999880,500330 5000000,500450 5000000,500450 4999880,500330 "
        "4999880)))"}},
      {"_streams",
       {"Geometry: Line String", "Feature Count: 2",
        "Extent: (500105.000000, 4999835.000000) - (500225.000000, 4999925.000000)",
        "ID: Integer (8.0)", "CONTRIBKM2: Real (16.4)", "ID (Integer) = 1",
        "CONTRIBKM2 (Real) = 0.0027", "ID (Integer) = 2", "CONTRIBKM2 (Real) = 0.0181",
        "LINESTRING (500105 4999925,500135 4999895,500165 4999865)",
        "LINESTRING (500225 4999925,500195 4999895,500165 4999865,500165 4999835)"}},
      {"_outlets",
       {"Geometry: Point", "Feature Count: 2", "TYPE: String (10.0)", "LAT: Real (14.7)",
        "LON: Real (14.7)", "TYPE (String) = entered", "LAT (Real) = 45.1522169",
        "LON (Real) = 15.0018446", "TYPE (String) = snapped", "POINT (500165 4999835)"}},
  };
  for (const auto& set : sets) {
    SCOPED_TRACE(set.suffix);
    const ShellOutput out = RunShell("ogrinfo -al " + ShellQuote(base + set.suffix + ".shp"));
    ASSERT_EQ(out.status, 0) << out.text;
    // The .prj read as WGS 84 / UTM zone 33N.
    ExpectHas(out.text, "PROJCRS[\"WGS 84 / UTM zone 33N\"");
    // The second closing bracket ends the whole PROJCRS, so the code matched is that of the
    // projected system and not of a part nested in it.
    ExpectHas(out.text, "ID[\"EPSG\",32633]]");
    for (const std::string& piece : set.pieces) ExpectHas(out.text, piece);
    // GDAL can print a complaint and still exit with 0, so the text is searched as well.
    EXPECT_EQ(out.text.find("Warning"), std::string::npos) << out.text;
    EXPECT_EQ(out.text.find("ERROR"), std::string::npos) << out.text;
  }
}

TEST(ShapefileOracle, GeosFindsThePolygonValid) {
  REQUIRE_TOOL(HaveGdalPython(), "python3-gdal");
  pontivo::test::TempDir dir;
  const std::string base = (dir / "c").string();
  for (const auto shape : {test::Shape::kOneRing, test::Shape::kTwoPartsAndHole}) {
    // Both passes write to the same base name, so the second also has to replace the first set
    // completely. The true flag picks the southern hemisphere, hence zone 33S below.
    ExportShapefiles(base, test::MakeResult(shape, true));
    const ShellOutput out = RunShell("/usr/bin/python3 " + kOracle + " ogrvalid " +
                                     ShellQuote(base + "_catchment.shp"));
    ASSERT_EQ(out.status, 0) << out.text;
    // Compared whole, which also rules out a second feature. The two-part shape has three rings
    // but counts two parts, because the hole belongs to the first.
    EXPECT_EQ(out.text, shape == test::Shape::kOneRing
                            ? "feature 0 POLYGON valid True parts 1\n"
                            : "feature 0 MULTIPOLYGON valid True parts 2\n");
    const ShellOutput prj = RunShell("ogrinfo -so -al " + ShellQuote(base + "_catchment.shp"));
    ExpectHas(prj.text, "PROJCRS[\"WGS 84 / UTM zone 33S\"");
    ExpectHas(prj.text, "ID[\"EPSG\",32733]]");
  }
}

// ---- Watershed GeoTIFF ------------------------------------------------------------------------

TEST(WatershedOracle, GdalinfoReadsTheMask) {
  REQUIRE_TOOL(HaveProgram("gdalinfo"), "gdalinfo (gdal-bin)");
  REQUIRE_TOOL(HaveGdalPython(), "python3-gdal");
  const struct {
    bool south;
    // In GDAL's order: left edge, pixel width, rotation, top edge, rotation, and a negative pixel
    // height because rows run south. The 7 x 6 grid spans eastings 500060 to 500270, one 30 m cell
    // beyond the boundary's 500090 and 500240.
    const char* geotransform;
    const char* epsg;
  } cases[] = {
      {false, "geotransform 500060.000000 30.000000 0.000000 4999970.000000 0.000000 -30.000000",
       "epsg 32633"},
      {true, "geotransform 500060.000000 30.000000 0.000000 5999970.000000 0.000000 -30.000000",
       "epsg 32733"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.epsg);
    pontivo::test::TempDir dir;
    const std::string path = (dir / "catchment_watershed.tif").string();
    ExportWatershedTif(path, test::MakeResult(test::Shape::kOneRing, c.south));
    const ShellOutput out = RunShell("/usr/bin/python3 " + kOracle + " raster " + ShellQuote(path));
    ASSERT_EQ(out.status, 0) << out.text;
    // The counts add up to the grid, 22 + 20 = 42 = 7 x 6. The 20 catchment cells of 900 m2 make
    // 18,000 m2, the 0.018 km2 of the other exports; the cells outside carry the nodata value.
    EXPECT_EQ(out.text, std::string("size 7 6\n") + c.geotransform + "\ntype Byte\nnodata 0.0\n" +
                            c.epsg + "\nvalues 0:22 1:20\n");
    // The raster holds its own reference system, so the .prj file next to it is read separately.
    const ShellOutput prj =
        RunShell("gdalsrsinfo -o epsg " + ShellQuote((dir / "catchment_watershed.prj").string()));
    ExpectHas(prj.text, std::string("EPSG:") + (c.south ? "32733" : "32633"));
  }
}

}  // namespace
}  // namespace pontivo::catchment
