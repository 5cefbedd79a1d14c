// GeoTIFF reader. Oracles: GDAL for every file GDAL can write (fixtures made by
// data/make_fixtures.sh, with GDAL's values in <name>.expected) and for the real DEM tiles of the
// shared folder (read by GDAL at test time); hand-built files (tiff_builder.h) for the damaged
// structures and edge values that GDAL will not write, checked against the reader's stated rules.

#include "catchment/core/geotiff_reader.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "catchment/core/errors.h"
#include "catchment/core/feedback.h"
#include "catchment/core/records.h"
#include "gdal_oracle.h"
#include "tiff_builder.h"

namespace pontivo::catchment {
namespace {

using test::Bytes;
using test::FixtureDir;
using test::TempDir;
using test::TiffBuilder;

// Collects log lines; can ask for cancellation at the n-th cancel check.
class RecordingFeedback : public Feedback {
 public:
  // The text is copied into a string, because a string_view may point to a buffer that is gone by
  // the time a test looks at the lines.
  void LogMsg(std::string_view text) override { lines.emplace_back(text); }
  void SetProgress(std::int32_t) override {}
  // Counts the reader's cancel checks. With cancel_at = 2 the first call leaves gCancel alone and
  // the second sets it; nothing in this class clears it again.
  void ProcessEvents() override {
    if (++checks == cancel_at) gCancel = true;
  }
  std::vector<std::string> lines;
  int checks = 0;
  // The counter goes up before the comparison and so starts at 1, which means -1 matches no check
  // and the read runs to its end.
  int cancel_at = -1;
};

// Base of the reader tests. Read() leaves its outcome in header, raster and number, and the log
// gathers what the reader reports, so a test checks these members after the call.
class ReaderTest : public ::testing::Test {
 protected:
  // Runs before and after the test, because gCancel, which RecordingFeedback may set, lives
  // outside this object and would otherwise carry over into the next test.
  void SetUp() override { ResetSharedState(); }
  void TearDown() override { ResetSharedState(); }

  // Reads a file; returns the error description ("" on success).
  std::string Read(const std::string& path) {
    // Both outputs are emptied first, since many tests call Read() in a loop: a value left from
    // the previous file could otherwise pass for a result of this one.
    header = GridHeader{};
    raster.clear();
    try {
      ReadGeoTiff(path, header, raster);
      // A successful read leaves number as it was, so number tells something only after a
      // non-empty description. Exceptions other than CatchmentError pass through to the test.
      return "";
    } catch (const CatchmentError& e) {
      number = e.number();
      return e.description();
    }
  }

  // Must stay declared before scoped, which takes its address: members are built in this order and
  // destroyed in reverse, so the log outlives the object that points to it.
  RecordingFeedback log;
  ScopedFeedback scoped{&log};
  GridHeader header;
  std::vector<float> raster;
  int number = 0;
};

// Expected result for one fixture. As the table shows, crs_kind is 2 for UTM, 1 for geographic and
// 0 for a CRS that is absent or not supported; with 0 the EPSG code may still be set, as for 2056.
struct FixtureCase {
  const char* name;
  int crs_kind;
  int epsg;
  int zone;
  bool south;
  const char* crs_name;
  const char* log_line;  // expected log line, or nullptr for none
};

const char* const kUtm33 = "WGS 84 / UTM zone 33N";
const FixtureCase kFixtures[] = {
    {"f32_none_strips", 2, 32633, 33, false, kUtm33, nullptr},
    {"f32_none_tiles", 2, 32633, 33, false, kUtm33, nullptr},
    {"f32_lzw_strips", 2, 32633, 33, false, kUtm33, nullptr},
    {"f32_lzw_pred3_tiles", 2, 32633, 33, false, kUtm33, nullptr},
    {"f32_deflate_pred3_strips", 2, 32633, 33, false, kUtm33, nullptr},
    {"f32_deflate_pred3_tiles", 2, 32633, 33, false, kUtm33, nullptr},
    {"f32_lzw_strips_be", 2, 32633, 33, false, kUtm33, nullptr},
    {"f32_deflate_onestrip", 2, 32633, 33, false, kUtm33, nullptr},
    {"f64_deflate_pred3_strips", 2, 32633, 33, false, kUtm33, nullptr},
    {"f64_none_tiles_be", 2, 32633, 33, false, kUtm33, nullptr},
    {"i16_lzw_pred2_strips", 2, 32633, 33, false, kUtm33, nullptr},
    {"i16_lzw_pred2_strips_be", 2, 32633, 33, false, kUtm33, nullptr},
    {"i16_deflate_pred2_tiles", 2, 32633, 33, false, kUtm33, nullptr},
    {"i16x2_pred2_pixel", 2, 32633, 33, false, kUtm33,
     "Raster has 2 samples per pixel; the first one is used as elevation."},
    {"u16_none_strips_be", 2, 32633, 33, false, kUtm33, nullptr},
    {"i32_deflate_tiles", 2, 32633, 33, false, kUtm33, nullptr},
    {"u32_lzw_strips", 2, 32633, 33, false, kUtm33, nullptr},
    {"u8_deflate_pred2_tiles", 2, 32633, 33, false, kUtm33, nullptr},
    {"i8_none_strips", 2, 32633, 33, false, kUtm33, nullptr},
    {"rgb_lzw_pred2_pixel", 2, 32633, 33, false, kUtm33,
     "Raster has 3 samples per pixel; the first one is used as elevation."},
    {"rgb_deflate_band", 2, 32633, 33, false, kUtm33,
     "Raster has 3 samples per pixel; the first one is used as elevation."},
    {"f32_nodata0", 2, 32633, 33, false, kUtm33, nullptr},
    {"f32_geographic", 1, 4326, 0, false, "WGS 84 (geographic)", nullptr},
    {"f32_pixel_is_point", 2, 32633, 33, false, kUtm33, nullptr},
    {"f32_epsg2056", 0, 2056, 0, false, "EPSG:2056 (not supported)", nullptr},
    {"f32_epsg25832", 2, 25832, 32, false, "ETRS89 / UTM zone 32N (treated as WGS 84)", nullptr},
    // No GeoTIFF tags: geometry from the world file, CRS from the ESRI .prj beside it.
    {"f32_worldfile", 2, 32633, 33, false, kUtm33, "CRS taken from f32_worldfile.prj"},
    {"f32_tifw", 0, 0, 0, false, "", nullptr},
};

// Adds the table row to the state of ReaderTest, so that each fixture runs as a test of its own
// with a fresh log.
class FixtureTest : public ReaderTest, public ::testing::WithParamInterface<FixtureCase> {};

TEST_P(FixtureTest, ReadsWhatGdalReads) {
  const FixtureCase& c = GetParam();
  // The name leads to two files: the .tif that our reader opens and the .expected dump with GDAL's
  // view of the same raster.
  const std::string base = FixtureDir() + "/" + c.name;
  ASSERT_EQ(Read(base + ".tif"), "");
  const test::GdalRaster gdal = test::ReadGdalDump(base + ".expected");
  // The ASSERTs inside this helper end the helper, not this test, so the CRS fields below are
  // still checked after a size mismatch.
  test::ExpectSameAsGdal(gdal, header, raster);
  // An epsg of 0 in the dump gives nothing to compare with; the table's own code is checked below
  // in either case.
  if (gdal.epsg != 0) {
    EXPECT_EQ(header.Epsg, gdal.epsg);
  }
  EXPECT_EQ(header.CrsKind, c.crs_kind);
  EXPECT_EQ(header.Epsg, c.epsg);
  EXPECT_EQ(header.UtmZone, c.zone);
  EXPECT_EQ(header.UtmSouth, c.south);
  EXPECT_EQ(header.CrsName, c.crs_name);
  // The whole list is compared, so an extra log line fails the test just as a missing one does.
  if (c.log_line) {
    EXPECT_EQ(log.lines, std::vector<std::string>{c.log_line});
  } else {
    // The streamed message is evaluated only when the check fails, that is when there is a line,
    // so front() is not called on an empty list.
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
  }
}

// The fixture name becomes part of the test name. GoogleTest allows only letters, digits and
// underscores there and wants the names unique, which restricts how new fixtures can be called.
INSTANTIATE_TEST_SUITE_P(Gdal, FixtureTest, ::testing::ValuesIn(kFixtures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReaderTest, EqualImagesDecodeToTheSameRaster) {
  // Same source, different compression, predictor, layout and byte order.
  ASSERT_EQ(Read(FixtureDir() + "/f32_none_strips.tif"), "");
  // A copy is needed, because the next Read() overwrites raster.
  const std::vector<float> reference = raster;
  for (const char* name : {"f32_deflate_pred3_tiles", "f32_deflate_pred3_strips", "f32_lzw_strips",
                           "f32_lzw_pred3_tiles", "f32_lzw_strips_be", "f32_none_tiles"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(Read(FixtureDir() + "/" + name + ".tif"), "");
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing both rasters; the trace names
    // the file that differs.
    EXPECT_TRUE(raster == reference);
  }
  ASSERT_EQ(Read(FixtureDir() + "/i16_lzw_pred2_strips.tif"), "");
  const std::vector<float> little = raster;
  ASSERT_EQ(Read(FixtureDir() + "/i16_lzw_pred2_strips_be.tif"), "");
  EXPECT_TRUE(raster == little);
  // The Int16 minimum and 9001 are NoData by the range rule; -1000 and 9000 are valid.
  EXPECT_EQ(raster[0], kNoData);
  // The limits belong to the valid range: 9001 is dropped while 9000 and -1000 come through
  // unchanged.
  EXPECT_EQ(raster[1], kNoData);
  EXPECT_EQ(raster[2], -1000.0f);
  EXPECT_EQ(raster[3], 9000.0f);
  EXPECT_EQ(raster[4], kNoData);
}

TEST_F(ReaderTest, RefusedFilesGiveTheirReason) {
  const struct {
    const char* file;
    const char* reason;
  } cases[] = {
      {"refuse_bigtiff.tif",
       "BigTIFF files are not supported. Convert with: gdal_translate -co COMPRESS=DEFLATE "
       "in.tif out.tif (or Export in QGIS)."},
      {"refuse_packbits.tif",
       "TIFF compression type 32773 is not supported (use none, LZW or DEFLATE)."},
      {"refuse_f32_pred2.tif", "Horizontal predictor with 32-bit samples is not supported."},
      {"refuse_float16.tif", "Unsupported float sample size."},
      {"refuse_12bit.tif", "12-bit samples are not supported."},
      {"refuse_sheared.tif", "Rotated / sheared rasters are not supported."},
      {"refuse_no_georef.tif",
       "The TIFF has no georeferencing (no GeoTIFF tags and no .tfw world file)."},
      {"refuse_pred3_two_samples.tif",
       "Floating-point predictor with several samples is not supported."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // The message carries the bare file name, not the folder, so the expected text does not depend
    // on where the fixtures lie.
    EXPECT_EQ(Read(FixtureDir() + "/" + c.file),
              std::string("Cannot read GeoTIFF '") + c.file + "': " + c.reason);
    EXPECT_EQ(number, kErrDemProblem);
  }
}

// A file that cannot be opened is reported as std::system_error, not as a CatchmentError with the
// "Cannot read GeoTIFF" prefix. Read() does not catch that type, so the reader is called directly
// with local outputs.
TEST_F(ReaderTest, AFileThatCannotBeOpenedIsNotWrapped) {
  GridHeader h;
  std::vector<float> z;
  EXPECT_THROW(ReadGeoTiff(FixtureDir() + "/no_such_file.tif", h, z), std::system_error);
}

// ---- Hand-built files ---------------------------------------------------------------------

// A 3 x 2 Float32 image in one strip, georeferenced at (1000, 2000) with 10 m cells, UTM 33N.
TiffBuilder SmallFloat(const std::vector<float>& values = {1, 2, 3, 4, 5, 6}) {
  TiffBuilder b;
  // Tags 256 and 257 are the width and height, 258 the bits per sample and 339 the sample format
  // (3 = floating point). Key 3072 names the projected CRS. The values must number 3 x 2 = 6 to
  // fill the strip; builders below that leave out 258 and 339 hold one byte per cell.
  b.Tag(256, TiffBuilder::kLong, {3})
      .Tag(257, TiffBuilder::kLong, {2})
      .Tag(258, TiffBuilder::kShort, {32})
      .Tag(339, TiffBuilder::kShort, {3})
      .Georef(1000, 2000, 10)
      .GeoKeys({{1024, 1}, {3072, 32633}})
      .Block(test::FloatBytes(values))
      .Offsets();
  return b;
}

// Packs data as a zlib stream, the form TIFF compression 8 holds. compressBound gives the
// worst-case size, so the buffer cannot be too small; compress2 then changes n to the length
// really written and the rest is cut off. Empty input still gives a non-empty, complete stream.
Bytes Deflate(const Bytes& data) {
  uLongf n = compressBound(static_cast<uLong>(data.size()));
  Bytes out(n);
  EXPECT_EQ(compress2(out.data(), &n, data.data(), static_cast<uLong>(data.size()), 9), Z_OK);
  out.resize(n);
  return out;
}

TEST_F(ReaderTest, NoDataTextOfGdal) {
  const struct {
    const char* text;
    float cell;
    bool nodata;
  } cases[] =
      {
          {"  -9999  ", -9999, true},  // NoData by the range rule as well
          {" 12.5 ", 12.5f, true},    {"12.50004", 12.5f, true},  // within 0.0001
          {"12.5002", 12.5f, false},  {"1e1", 10, true},
          {"2.5abc", 2.5f, true},  // the leading number
          {"abc", 0, true},        // no number reads as 0
          {"nan", 0, false},          {"NaN", 0, false},
          {"NAN", 0, false},          {"", 0, false},
          {"   ", 0, false},
      };
  TempDir dir;
  // The first cell holds the number the text should be read as, or 0 where the text sets no NoData
  // value. For "12.50004" the distance to 12.5 is 0.00004, below 0.0001, so the cell becomes
  // NoData; for "12.5002" it is 0.0002 and the cell stays. "abc" reads as 0 and removes a 0 cell,
  // whereas "nan" and blank text leave it.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("GDAL_NODATA \"") + c.text + "\"");
    TiffBuilder b = SmallFloat({c.cell, 7, 8, 9, 10, 11});
    b.Text(42113, c.text);
    const std::string path = dir.File("nodata.tif");
    b.Write(path);
    ASSERT_EQ(Read(path), "");
    EXPECT_EQ(raster[0], c.nodata ? kNoData : c.cell);
    // The neighbour must survive, which shows that the NoData text removes matching cells and not
    // the whole row.
    EXPECT_EQ(raster[1], 7.0f);
  }
}

TEST_F(ReaderTest, SampleValuesOnTheNoDataRules) {
  const float inf = std::numeric_limits<float>::infinity();
  TempDir dir;
  const std::string path = dir.File("rules.tif");
  // Floats just above 9000 are about 0.00098 apart, so 9000.001f does not round back to 9000 and
  // is really outside the range; -1000.001f likewise stays below -1000.
  SmallFloat({9000.0f, 9000.001f, -1000.0f, -1000.001f, std::nanf(""), -inf}).Write(path);
  ASSERT_EQ(Read(path), "");
  EXPECT_EQ(raster, (std::vector<float>{9000.0f, kNoData, -1000.0f, kNoData, kNoData, kNoData}));
}

TEST_F(ReaderTest, Georeferencing) {
  TempDir dir;
  const std::string path = dir.File("g.tif");
  {
    SCOPED_TRACE("tiepoint at raster point (0.5, 0.5)");
    TiffBuilder b;
    b.Tag(256, TiffBuilder::kLong, {3}).Tag(257, TiffBuilder::kLong, {2});
    b.Tag(33550, TiffBuilder::kDouble, {10, 20, 0});
    // Raster point (0.5, 0.5) is tied to (1000, 2000), so the corner lies half a cell away: XMin =
    // 1000 - 0.5 * 10 = 995 and YMax = 2000 + 0.5 * 20 = 2010. Unequal cell sides would expose a
    // mix-up of the axes.
    b.Tag(33922, TiffBuilder::kDouble, {0.5, 0.5, 0, 1000, 2000, 0});
    b.Block(Bytes(6, 1)).Offsets();
    b.Write(path);
    ASSERT_EQ(Read(path), "");
    EXPECT_EQ(header.XMin, 995.0);
    EXPECT_EQ(header.YMax, 2010.0);
    EXPECT_EQ(header.CellX, 10.0);
    EXPECT_EQ(header.CellY, 20.0);
  }
  {
    SCOPED_TRACE("pixel is point with a tiepoint at (0, 0)");
    TiffBuilder b;
    b.Tag(256, TiffBuilder::kLong, {3}).Tag(257, TiffBuilder::kLong, {2});
    // Key 1025 = 2 means that the tiepoint marks the centre of the cell, not its corner. With 10 m
    // cells the corner moves by 5 m: 1000 - 5 = 995 and 2000 + 5 = 2005.
    b.Georef(1000, 2000, 10).GeoKeys({{1025, 2}});
    b.Block(Bytes(6, 1)).Offsets();
    b.Write(path);
    ASSERT_EQ(Read(path), "");
    EXPECT_EQ(header.XMin, 995.0);
    EXPECT_EQ(header.YMax, 2005.0);
  }
  {
    SCOPED_TRACE("model transformation");
    TiffBuilder b;
    b.Tag(256, TiffBuilder::kLong, {3}).Tag(257, TiffBuilder::kLong, {2});
    // The 4 x 4 matrix is stored row by row: x = 5 * column + 300 and y = -4 * row + 700. The cell
    // height is given as a positive number, so -4 becomes 4.
    b.Tag(34264, TiffBuilder::kDouble, {5, 0, 0, 300, 0, -4, 0, 700, 0, 0, 0, 0, 0, 0, 0, 1});
    b.GeoKeys({{1025, 2}});  // no half-cell shift for a transformation
    b.Block(Bytes(6, 1)).Offsets();
    b.Write(path);
    ASSERT_EQ(Read(path), "");
    // A half-cell shift applied here by mistake would show as 297.5 and 702.
    EXPECT_EQ(header.XMin, 300.0);
    EXPECT_EQ(header.YMax, 700.0);
    EXPECT_EQ(header.CellX, 5.0);
    EXPECT_EQ(header.CellY, 4.0);
  }
}

TEST_F(ReaderTest, WorldFiles) {
  TempDir dir;
  const std::string tif = dir.File("w.tif");
  const std::string tfw = dir.File("w.tfw");
  // A pixel scale without a tiepoint is not enough: the world file is used.
  TiffBuilder b;
  b.Tag(256, TiffBuilder::kLong, {3}).Tag(257, TiffBuilder::kLong, {2});
  b.Tag(33550, TiffBuilder::kDouble, {1, 1, 0});
  b.Block(Bytes(6, 1)).Offsets();
  b.Write(tif);
  const std::string prefix = "Cannot read GeoTIFF 'w.tif': ";
  const struct {
    const char* name;
    const char* text;
    const char* error;  // nullptr: read
  } cases[] = {
      {"six lines, CR LF", "10\r\n0\r\n0\r\n-20\r\n1005\r\n1990\r\n", nullptr},
      {"six lines, no final line end", "10\n0\n0\n-20\n1005\n1990", nullptr},
      {"five lines", "10\n0\n0\n-20\n1005", "Invalid world file: "},
      {"five lines and a line end", "10\n0\n0\n-20\n1005\n", "Invalid world file: "},
      {"rotated", "10\n0.5\n0\n-20\n1005\n1990\n", "Rotated world files are not supported."},
      {"zero cell height", "10\n0\n0\n0\n1005\n1990\n",
       "Invalid pixel size in the georeferencing."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The temporary stream truncates the previous case's text and is closed at the end of this
    // statement, so the file is complete before the read. Binary mode keeps CR LF exactly as
    // given.
    std::ofstream(tfw, std::ios::binary) << c.text;
    const std::string err = Read(tif);
    if (!c.error) {
      ASSERT_EQ(err, "");
      // A world file gives the centre of the top left cell, so half a cell is taken off: 1005 - 10
      // / 2 = 1000 and 1990 + 20 / 2 = 2000.
      EXPECT_EQ(header.XMin, 1000.0);
      EXPECT_EQ(header.YMax, 2000.0);
      EXPECT_EQ(header.CellX, 10.0);
      EXPECT_EQ(header.CellY, 20.0);
    } else if (std::string(c.error) == "Invalid world file: ") {
      // This message ends with the full path of the world file, which is known only at run time
      // and so cannot stand in the table.
      EXPECT_EQ(err, prefix + c.error + tfw);
    } else {
      EXPECT_EQ(err, prefix + c.error);
    }
  }
  // The same TIFF without its side file is refused, which shows that the geometry read above came
  // from the world file and not from the lone pixel scale.
  std::filesystem::remove(tfw);
  EXPECT_EQ(Read(tif),
            prefix + "The TIFF has no georeferencing (no GeoTIFF tags and no .tfw world file).");
}

TEST_F(ReaderTest, CrsFromGeoKeysAndPrj) {
  TempDir dir;
  const std::string tif = dir.File("c.tif");
  const std::string prj = dir.File("c.prj");
  // The .prj says zone 32 south while the supported key beside it says zone 33 north, so the
  // result tells which source was used.
  const std::string utm32s =
      "PROJCS[\"WGS_1984_UTM_Zone_32S\",GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\","
      "SPHEROID[\"WGS_1984\",6378137.0,298.257223563]]],PROJECTION[\"Transverse_Mercator\"]]";
  // A supported CRS in the keys wins and the .prj is not logged. An unsupported or user-defined
  // projection falls back to the .prj, whose code then replaces the one from the keys: 2056
  // becomes 32732. Without a .prj the unsupported code is kept with kind 0.
  const struct {
    const char* name;
    std::vector<std::pair<int, int>> keys;
    bool with_prj;
    int kind, epsg, zone;
    bool south;
    std::string crs_name;
    bool prj_log;
  } cases[] = {
      {"projected 32633", {{1024, 1}, {3072, 32633}}, true, 2, 32633, 33, false, kUtm33, false},
      {"projected 32733",
       {{3072, 32733}},
       false,
       2,
       32733,
       33,
       true,
       "WGS 84 / UTM zone 33S",
       false},
      {"only model type geographic",
       {{1024, 2}},
       false,
       1,
       4326,
       0,
       false,
       "WGS 84 (geographic)",
       false},
      {"geographic 4258",
       {{1024, 2}, {2048, 4258}},
       false,
       1,
       4258,
       0,
       false,
       "EPSG:4258 geographic (treated as WGS 84, < 2 m difference)",
       false},
      {"geographic user-defined",
       {{2048, 32767}},
       false,
       1,
       4326,
       0,
       false,
       "WGS 84 (geographic)",
       false},
      {"unsupported, no prj",
       {{3072, 2056}},
       false,
       0,
       2056,
       0,
       false,
       "EPSG:2056 (not supported)",
       false},
      {"unsupported, prj", {{3072, 2056}}, true, 2, 32732, 32, true, "WGS 84 / UTM zone 32S", true},
      {"user-defined projection, prj",
       {{1024, 1}, {3072, 32767}},
       true,
       2,
       32732,
       32,
       true,
       "WGS 84 / UTM zone 32S",
       true},
      {"no keys, no prj", {}, false, 0, 0, 0, false, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TiffBuilder b;
    b.Tag(256, TiffBuilder::kLong, {3}).Tag(257, TiffBuilder::kLong, {2}).Georef(0, 0, 1);
    if (!c.keys.empty()) b.GeoKeys(c.keys);
    b.Block(Bytes(6, 1)).Offsets();
    b.Write(tif);
    // The path is the same for each case, so a .prj left by the one before would be picked up by a
    // case that wants none.
    std::filesystem::remove(prj);
    if (c.with_prj) std::ofstream(prj) << utm32s;
    // The log lasts for the whole test, so lines of earlier cases must go before the count below.
    log.lines.clear();
    ASSERT_EQ(Read(tif), "");
    EXPECT_EQ(header.CrsKind, c.kind);
    EXPECT_EQ(header.Epsg, c.epsg);
    EXPECT_EQ(header.UtmZone, c.zone);
    EXPECT_EQ(header.UtmSouth, c.south);
    EXPECT_EQ(header.CrsName, c.crs_name);
    EXPECT_EQ(log.lines.size(), c.prj_log ? 1u : 0u);
    // EXPECT_EQ lets the test go on after a wrong count, so the list is checked again before its
    // first line is used.
    if (c.prj_log && !log.lines.empty()) {
      EXPECT_EQ(log.lines[0], "CRS taken from c.prj");
    }
  }
}

TEST_F(ReaderTest, BlocksThatSupplyNoOrTooFewCellsLeaveNoData) {
  TempDir dir;
  const std::string path = dir.File("b.tif");
  // 4 x 3 Float32, strips of one row: strip 0 full, strip 1 empty (byte count 0), strip 2 a
  // DEFLATE stream of only 2 of its 4 values. The missing cells must not show strip 0's values.
  const std::vector<float> row0 = {100, 101, 102, 103};
  TiffBuilder b;
  b.Tag(256, TiffBuilder::kLong, {4}).Tag(257, TiffBuilder::kLong, {3});
  b.Tag(258, TiffBuilder::kShort, {32}).Tag(339, TiffBuilder::kShort, {3});
  b.Tag(259, TiffBuilder::kShort, {8}).Tag(278, TiffBuilder::kLong, {1});
  b.Georef(0, 0, 1);
  b.Block(Deflate(test::FloatBytes(row0)));
  // The block holds real data and just its byte count is set to 0, so a reader that ignored the
  // count would show 100..103 in the second row.
  b.Block(Deflate(test::FloatBytes(row0))).ByteCount(1, 0);
  // This stream is complete but short: 8 of the 16 bytes of a row. That is accepted, unlike a
  // stream cut off in the middle, which DamagedStructuresAreRefused expects to fail.
  b.Block(Deflate(test::FloatBytes({200, 201})));
  b.Offsets();
  b.Write(path);
  ASSERT_EQ(Read(path), "");
  EXPECT_EQ(raster, (std::vector<float>{100, 101, 102, 103, kNoData, kNoData, kNoData, kNoData, 200,
                                        201, kNoData, kNoData}));
}

// Strips of several rows whose data ends early: a DEFLATE strip that decodes to nothing and an
// uncompressed strip whose byte count covers a row and a half. The rows the data does not reach
// stay NoData (and are never addressed: the sanitizer builds check that too).
TEST_F(ReaderTest, MultiRowStripsThatEndEarlyLeaveNoData) {
  TempDir dir;
  const std::vector<float> rows = {100, 101, 102, 103, 110, 111, 112, 113, 120, 121, 122, 123};
  for (const int compression : {8, 1}) {
    SCOPED_TRACE(compression);
    const std::string path = dir.File("m" + std::to_string(compression) + ".tif");
    TiffBuilder b;
    b.Tag(256, TiffBuilder::kLong, {4}).Tag(257, TiffBuilder::kLong, {3});
    b.Tag(258, TiffBuilder::kShort, {32}).Tag(339, TiffBuilder::kShort, {3});
    b.Tag(259, TiffBuilder::kShort, {static_cast<double>(compression)});
    // Three rows per strip put the whole image into one block, so the data ends inside a strip and
    // not at its border.
    b.Tag(278, TiffBuilder::kLong, {3});
    b.Georef(0, 0, 1);
    if (compression == 8) {
      // A valid stream with no output differs from a byte count of 0: the decoder runs and returns
      // nothing.
      b.Block(Deflate(test::Bytes()));
    } else {
      // The count covers 24 bytes, which is 6 floats: the row of 4 and half of the next. The other
      // values are still in the file right behind, so reading past the count would bring up 112
      // instead of NoData.
      b.Block(test::FloatBytes(rows)).ByteCount(0, 6 * 4);
    }
    b.Offsets();
    b.Write(path);
    ASSERT_EQ(Read(path), "");
    const float n = kNoData;
    if (compression == 8) {
      EXPECT_EQ(raster, std::vector<float>(12, n));
    } else {
      EXPECT_EQ(raster, (std::vector<float>{100, 101, 102, 103, 110, 111, n, n, n, n, n, n}));
    }
  }
}

TEST_F(ReaderTest, EdgeTilesAndShortLastStrip) {
  TempDir dir;
  const std::string path = dir.File("t.tif");
  // 3 x 3 bytes in 2 x 2 tiles: four tiles, the right and bottom ones reach beyond the image.
  TiffBuilder b;
  b.Tag(256, TiffBuilder::kLong, {3}).Tag(257, TiffBuilder::kLong, {3});
  b.Tag(322, TiffBuilder::kShort, {2}).Tag(323, TiffBuilder::kShort, {2});
  b.Georef(0, 0, 1);
  // Tiles run left to right, then down, and are stored at full size. The 99s are padding outside
  // the 3 x 3 image and must not reach the raster: the second tile supplies just column 2, with 13
  // and 23.
  b.Block({11, 12, 21, 22}).Block({13, 99, 23, 99}).Block({31, 32, 99, 99}).Block({33, 99, 99, 99});
  b.Offsets(/*tiles=*/true);
  b.Write(path);
  ASSERT_EQ(Read(path), "");
  EXPECT_EQ(raster, (std::vector<float>{11, 12, 13, 21, 22, 23, 31, 32, 33}));

  // Strips of two rows: the last strip holds one row.
  TiffBuilder s;
  s.Tag(256, TiffBuilder::kLong, {2}).Tag(257, TiffBuilder::kLong, {3});
  s.Tag(278, TiffBuilder::kLong, {2}).Georef(0, 0, 1);
  // Unlike a tile, the last strip is not padded: it has 2 bytes where a full strip has 4.
  s.Block({1, 2, 3, 4}).Block({5, 6}).Offsets();
  s.Write(path);
  ASSERT_EQ(Read(path), "");
  EXPECT_EQ(raster, (std::vector<float>{1, 2, 3, 4, 5, 6}));
}

// Predictor 3 (Adobe TIFF Technical Note 3): per row, the samples are split into byte planes,
// most significant bytes first, whatever the file's byte order, and then byte-differenced.
Bytes FloatPredictorRows(const std::vector<double>& values, int width, int bytes) {
  Bytes out;
  // Rows are encoded one by one, so the differencing starts afresh in each. The width must be
  // above 0 and divide the number of values, or the last row would read past the end.
  for (std::size_t row = 0; row * width < values.size(); ++row) {
    Bytes planes(static_cast<std::size_t>(width) * bytes);
    for (int c = 0; c < width; ++c) {
      std::uint64_t bits = 0;
      if (bytes == 4) {
        const float f = static_cast<float>(values[row * width + c]);
        std::uint32_t b32;
        std::memcpy(&b32, &f, 4);
        bits = b32;
      } else {
        std::memcpy(&bits, &values[row * width + c], 8);
      }
      for (int k = 0; k < bytes; ++k) {
        // Byte k of sample c goes to plane k, with k = 0 the most significant. With width 4, the
        // sample 1.5f (0x3FC00000) in column 0 puts 3F at index 0, C0 at 4 and zeros at 8 and 12.
        // Shifting the integer makes this independent of the machine's byte order.
        planes[static_cast<std::size_t>(k) * width + c] =
            static_cast<std::uint8_t>(bits >> (8 * (bytes - 1 - k)));
      }
    }
    // Goes from the end to the front so that planes[k - 1] still has its original value when it is
    // subtracted. It crosses the plane borders and wraps modulo 256; the first byte stays as it
    // is. For 1.5f and -2.25f the first bytes 3F, C0 become 3F, 81.
    for (std::size_t k = planes.size() - 1; k > 0; --k) {
      planes[k] = static_cast<std::uint8_t>(planes[k] - planes[k - 1]);
    }
    out.insert(out.end(), planes.begin(), planes.end());
  }
  return out;
}

TEST_F(ReaderTest, FloatingPointPredictorInBothByteOrders) {
  const std::vector<double> values = {1.5,          -2.25, 1000.125, 0,    8999.5,    -999.75,
                                      3.1415926535, 42,    1e-3,     77.7, 6000.0625, -0.5};
  TempDir dir;
  const std::string path = dir.File("p3.tif");
  for (const int bytes : {4, 8}) {
    for (const bool big : {false, true}) {
      SCOPED_TRACE(std::string(big ? "big" : "little") + "-endian, " + std::to_string(bytes * 8) +
                   "-bit");
      // The byte order changes the tags and header, while the predictor rows below are the same
      // bytes for both, so a reader that swapped the decoded samples again would fail the
      // big-endian cases.
      TiffBuilder b(big);
      b.Tag(256, TiffBuilder::kLong, {4}).Tag(257, TiffBuilder::kLong, {3});
      b.Tag(258, TiffBuilder::kShort, {bytes * 8.0}).Tag(339, TiffBuilder::kShort, {3});
      b.Tag(259, TiffBuilder::kShort, {8}).Tag(317, TiffBuilder::kShort, {3});
      b.Tag(278, TiffBuilder::kLong, {2}).Georef(0, 0, 1);
      // With two rows per strip the three rows split into strips of 8 and 4 values.
      b.Block(Deflate(FloatPredictorRows({values.begin(), values.begin() + 8}, 4, bytes)));
      b.Block(Deflate(FloatPredictorRows({values.begin() + 8, values.end()}, 4, bytes)));
      b.Offsets();
      b.Write(path);
      ASSERT_EQ(Read(path), "");
      for (std::size_t i = 0; i < values.size(); ++i) {
        // The raster holds 32-bit floats, so the expected value is narrowed as well; 3.1415926535
        // from a 64-bit file would not compare equal otherwise.
        EXPECT_EQ(raster[i], static_cast<float>(values[i])) << i;
      }
    }
  }
}

TEST_F(ReaderTest, CellLimit) {
  TempDir dir;
  const std::string path = dir.File("big.tif");
  // 10000 x 6000 is exactly 60,000,000 cells: read (one empty strip, so all NoData).
  TiffBuilder ok;
  ok.Tag(256, TiffBuilder::kLong, {10000}).Tag(257, TiffBuilder::kLong, {6000}).Georef(0, 0, 1);
  ok.Block({}).Offsets();
  ok.Write(path);
  ASSERT_EQ(Read(path), "");
  ASSERT_EQ(raster.size(), 60'000'000u);
  EXPECT_EQ(raster.back(), kNoData);
  raster = {};

  TiffBuilder big;
  // One cell over the limit, the smallest excess there is. The message rounds 60.000001 M to 60.0
  // M.
  big.Tag(256, TiffBuilder::kLong, {60'000'001}).Tag(257, TiffBuilder::kLong, {1});
  big.Georef(0, 0, 1).Block({}).Offsets();
  big.Write(path);
  EXPECT_EQ(Read(path),
            "Cannot read GeoTIFF 'big.tif': DEM has 60.0 M cells - too large (max 60 M "
            "cells). Clip it first.");
  // Read() emptied the raster before the call, so this shows that the refused file added no cells.
  EXPECT_TRUE(raster.empty());
}

TEST_F(ReaderTest, DamagedStructuresAreRefused) {
  TempDir dir;
  const std::string path = dir.File("d.tif");
  // A valid header and georeferencing but no image data. The cases start from this or from
  // with_block, so that the defect a case adds is what the reader meets first.
  auto small = [] {
    TiffBuilder b;
    b.Tag(256, TiffBuilder::kLong, {3}).Tag(257, TiffBuilder::kLong, {2}).Georef(0, 0, 1);
    return b;
  };
  auto with_block = [&] {
    TiffBuilder b = small();
    b.Block(Bytes(6, 1)).Offsets();
    return b;
  };
  const struct {
    const char* name;
    Bytes file;
    const char* reason;
  } cases[] = {
      {"too small", Bytes{'I', 'I', 42, 0, 8, 0, 0, 0}, "File is too small to be a TIFF."},
      {"no byte order", Bytes(20, 'X'), "Not a TIFF file."},
      {"version 41",
       [] {
         Bytes f = TiffBuilder().Tag(256, TiffBuilder::kLong, {1}).Build();
         // Bytes 2 and 3 hold the TIFF version number, which must be 42; the rest of the file is
         // left intact.
         f[2] = 41;
         return f;
       }(),
       "Not a TIFF file."},
      {"directory beyond the end",
       [] {
         // Twenty bytes get past the minimum size that the first case fails. The directory offset
         // is then 0xF0 = 240, beyond the end.
         Bytes f(20, 0);
         f[0] = f[1] = 'I';
         f[2] = 42;
         f[4] = 0xF0;
         return f;
       }(),
       "The TIFF image directory lies outside the file."},
      {"no width", TiffBuilder().Tag(257, TiffBuilder::kLong, {2}).Georef(0, 0, 1).Build(),
       "TIFF has no image size."},
      {"no offsets", small().Build(), "TIFF has no image data offsets."},
      {"zero tile width",
       [&] {
         TiffBuilder b = with_block();
         b.Tag(322, TiffBuilder::kShort, {0}).Tag(323, TiffBuilder::kShort, {16});
         return b.Build();
       }(),
       "TIFF has an invalid tile size."},
      {"missing byte counts",
       [&] {
         TiffBuilder b = small();
         // The offset is given but tag 279, the byte counts, is not.
         b.Tag(273, TiffBuilder::kLong, {8});
         return b.Build();
       }(),
       "TIFF has no byte count for image block 0."},
      {"block beyond the end",
       [&] {
         TiffBuilder b = small();
         b.Tag(273, TiffBuilder::kLong, {8}).Tag(279, TiffBuilder::kLong, {100000});
         return b.Build();
       }(),
       "TIFF image block 0 lies outside the file."},
      {"value list beyond the end",
       [&] {
         TiffBuilder b = with_block();
         // Three doubles take 24 bytes, and from 0x7FFFFFF0 they would end at 0x80000008, past the
         // signed 32-bit range. The bounds check must hold for such sums too.
         b.Raw(33550, TiffBuilder::kDouble, 3, 0x7FFFFFF0);
         return b.Build();
       }(),
       "The value list of TIFF tag 33550 lies outside the file."},
      {"width out of range",
       [&] {
         TiffBuilder b;
         // Stored as a double because 1e12 does not fit the 32-bit integer types usual for this
         // tag.
         b.Tag(256, TiffBuilder::kDouble, {1e12}).Tag(257, TiffBuilder::kLong, {2});
         return b.Build();
       }(),
       "TIFF tag 256 has a value out of range."},
      {"truncated DEFLATE block",
       [&] {
         TiffBuilder b = small();
         b.Tag(259, TiffBuilder::kShort, {8});
         Bytes packed = Deflate(Bytes(6, 7));
         // Half of the stream is cut off, so the decoder runs out of input before the end mark.
         packed.resize(packed.size() / 2);
         b.Block(packed).Offsets();
         return b.Build();
       }(),
       "Corrupt DEFLATE data (unexpected end of data)."},
      {"huge tile",
       [&] {
         TiffBuilder b = with_block();
         // 65536 x 65536 is 2^32, which would wrap to 0 in 32-bit arithmetic and slip past a size
         // check done there.
         b.Tag(322, TiffBuilder::kLong, {65536}).Tag(323, TiffBuilder::kLong, {65536});
         return b.Build();
       }(),
       "TIFF block size is too large."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The stream is a temporary, closed at the end of this statement, so the bytes are in the file
    // before it is read.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(c.file.data()),
               static_cast<std::streamsize>(c.file.size()));
    EXPECT_EQ(Read(path), std::string("Cannot read GeoTIFF 'd.tif': ") + c.reason);
    EXPECT_EQ(number, kErrDemProblem);
  }
}

TEST_F(ReaderTest, CancellationPassesThroughUnwrapped) {
  TempDir dir;
  const std::string path = dir.File("many.tif");
  TiffBuilder b;
  b.Tag(256, TiffBuilder::kLong, {2}).Tag(257, TiffBuilder::kLong, {40});
  // One row per strip gives 40 blocks. With a cancel check after each 16 blocks that makes two
  // checks, the last 8 blocks getting none.
  b.Tag(278, TiffBuilder::kLong, {1}).Georef(0, 0, 1);
  for (int i = 0; i < 40; ++i) b.Block({1, 2});
  b.Offsets();
  b.Write(path);
  ASSERT_EQ(Read(path), "");
  EXPECT_EQ(log.checks, 2);  // after blocks 15 and 31

  // The count from the first read must go back to 0, or cancel_at = 2 would already have been
  // passed and the read would not be cancelled.
  log.checks = 0;
  log.cancel_at = 2;
  // The text has no "Cannot read GeoTIFF" prefix and the number is not kErrDemProblem, so a caller
  // can tell cancelling from a bad file.
  EXPECT_EQ(Read(path), "Processing cancelled by user.");
  EXPECT_EQ(number, kErrCancelled);
}

TEST(TiffTextNumberTest, ReadsTheTiffTextNumber) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"12.5", 12.5},  {"  -3", -3},  {"1 2 3", 123},      {"\t4.5e2x", 450}, {"5e", 5},
      {"5e+", 5},      {"-.5", -0.5}, {"+7", 7},           {"abc", 0},        {"", 0},
      {"1e-3", 0.001}, {"2,5", 2},    {"1e999", HUGE_VAL},
  };
  // The rules behind the table: blanks are skipped even between digits ("1 2 3" is 123), an
  // exponent without digits is ignored ("5e+" is 5), a comma ends the number, and overflow gives
  // HUGE_VAL. The comparison is exact, so 1e-3 must give the same double as the literal 0.001.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(detail::TiffTextNumber(c.text), c.value);
  }
}

// ---- Real DEM tiles, compared with GDAL at test time ---------------------------------------

TEST_F(ReaderTest, RealTilesMatchGdal) {
  const std::string dem = std::string(PONTIVO_SHARED_DIR) + "/dem";
  // A machine without the shared folder or GDAL's Python module skips the test, but once the
  // folder exists, a tile missing from it counts as a failure.
  if (!std::filesystem::exists(dem)) GTEST_SKIP() << "no shared DEM folder " << dem;
  if (!test::HaveGdalPython()) GTEST_SKIP() << "python3-gdal is not installed";
  const struct {
    const char* file;
    int kind, epsg, zone;
    const char* crs_name;
  } cases[] = {
      {"pyflwdir_rhine_elv0.tif", 1, 4326, 0, "WGS 84 (geographic)"},
      {"opengeos_dtm.tif", 2, 26918, 18, "NAD83 / UTM zone 18N (treated as WGS 84)"},
      {"becmodel_dem_ok.tif", 0, 3005, 0, "EPSG:3005 (not supported)"},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = dem + "/" + c.file;
    if (!std::filesystem::exists(path)) {
      ADD_FAILURE() << "missing " << path;
      continue;
    }
    const std::string dump = dir.File("dump.txt");
    // The dump must include the cell values: for a header-only dump ExpectSameAsGdal returns after
    // the geometry and compares no cell.
    ASSERT_TRUE(test::RunGdalDump(path, dump, false));
    ASSERT_EQ(Read(path), "");
    const test::GdalRaster gdal = test::ReadGdalDump(dump);
    test::ExpectSameAsGdal(gdal, header, raster);
    // No guard against 0 as in the fixture test, because the three tiles have a known code.
    EXPECT_EQ(header.Epsg, gdal.epsg);
    EXPECT_EQ(header.CrsKind, c.kind);
    EXPECT_EQ(header.Epsg, c.epsg);
    EXPECT_EQ(header.UtmZone, c.zone);
    EXPECT_EQ(header.CrsName, c.crs_name);
    std::size_t valid = 0;
    for (float z : raster) valid += IsValidZ(z);
    // Two rasters of nothing but NoData would also match, so more than a quarter of the cells must
    // hold real heights for the comparison to mean something.
    EXPECT_GT(valid, raster.size() / 4);
  }
}

}  // namespace
}  // namespace pontivo::catchment
