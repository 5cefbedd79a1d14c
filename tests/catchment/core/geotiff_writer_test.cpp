// GeoTIFF writer: the fixed layout read byte by byte, the round trip through our reader, and
// GDAL (through data/gdal_dump.py) reading the files back as the independent oracle.

#include "catchment/core/geotiff_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "catchment/core/geotiff_reader.h"
#include "catchment/core/proj.h"
#include "catchment/core/records.h"
#include "gdal_oracle.h"

namespace pontivo::catchment {
namespace {

using test::TempDir;
using Bytes = std::vector<std::uint8_t>;

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty vector, which the
// size checks in the layout tests catch.
Bytes Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}
// Little-endian, matching the "II" mark the writer puts first. There is no bounds check, so the
// caller must know that both bytes exist.
std::uint32_t U16(const Bytes& b, std::size_t at) { return b[at] | b[at + 1] << 8; }
std::uint32_t U32(const Bytes& b, std::size_t at) { return U16(b, at) | U16(b, at + 2) << 16; }
double F64(const Bytes& b, std::size_t at) {
  // The high half is widened before the shift, because shifting a 32-bit value by 32 is undefined.
  const std::uint64_t bits = U32(b, at) | std::uint64_t{U32(b, at + 4)} << 32;
  double d;
  std::memcpy(&d, &bits, 8);
  return d;
}
float F32(const Bytes& b, std::size_t at) {
  const std::uint32_t bits = U32(b, at);
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}
// The value field of the directory entry with this tag (0 when absent).
std::uint32_t EntryValue(const Bytes& b, std::uint32_t tag, std::uint32_t* count = nullptr) {
  // The entry count is at offset 8 and the entries follow from 10, 12 bytes each: tag (2), type
  // (2), count (4), value (4). Fifteen entries end at 10 + 180 = 190, where the offset of the next
  // directory stands.
  for (std::uint32_t i = 0; i < U16(b, 8); ++i) {
    const std::size_t at = 10 + 12 * i;
    if (U16(b, at) == tag) {
      if (count) *count = U32(b, at + 4);
      // TIFF keeps a value of up to four bytes in this field and otherwise stores its file offset
      // here, so the result can be either a number or a position.
      return U32(b, at + 8);
    }
  }
  // A non-fatal failure: the test goes on with 0, and *count keeps its old value.
  ADD_FAILURE() << "no tag " << tag;
  return 0;
}

// Square 30 m cells with the west edge on the zone's central meridian (easting 500000). The Epsg
// set here differs from the WGS 84 code that the tests expect, so a writer that copied it would be
// caught.
GridHeader Utm(int zone, bool south, int cols, int rows) {
  GridHeader h;
  h.NCols = cols;
  h.NRows = rows;
  h.XMin = 500000;
  h.YMax = south ? 7000000 : 4100000;
  h.CellX = h.CellY = 30;
  h.CrsKind = kCrsUtm;
  h.UtmZone = zone;
  h.UtmSouth = south;
  h.Epsg = 25833;  // not used: a UTM file always declares WGS 84 / UTM
  return h;
}

// One arc-second cells. 1/3600 has no exact binary form, so comparing it after a round trip checks
// that the full double was kept.
GridHeader Geographic(int cols, int rows) {
  GridHeader h;
  h.NCols = cols;
  h.NRows = rows;
  h.XMin = 7.5;
  h.YMax = 47.25;
  h.CellX = h.CellY = 1.0 / 3600;
  h.CrsKind = kCrsGeographic;
  h.Epsg = 4326;
  return h;
}

TEST(GeoTiffWriterTest, EightBitMaskLayout) {
  TempDir dir;
  const std::string path = dir.File("mask.tif");
  const Bytes mask = {0, 1, 1, 0, 1, 0};
  WriteGeoTiff(path, Utm(33, true, 3, 2), mask, 1, 1, "0");
  const Bytes f = Slurp(path);
  // 8 header bytes, directory to 194, three pixel scale doubles to 218, six tie point doubles to
  // 266, twenty 16-bit keys to 306, five text bytes to 311, one byte of padding, then 6 pixels
  // from 312: 318.
  ASSERT_EQ(f.size(), 318u);
  EXPECT_EQ(f[0], 'I');
  EXPECT_EQ(f[1], 'I');
  EXPECT_EQ(U16(f, 2), 42u);
  EXPECT_EQ(U32(f, 4), 8u);
  EXPECT_EQ(U16(f, 8), 15u);
  // Zero ends the chain of directories: the file holds one image.
  EXPECT_EQ(U32(f, 190), 0u);
  EXPECT_EQ(EntryValue(f, 258), 8u);    // BitsPerSample
  EXPECT_EQ(EntryValue(f, 273), 312u);  // StripOffsets
  EXPECT_EQ(EntryValue(f, 279), 6u);    // StripByteCounts
  EXPECT_EQ(EntryValue(f, 339), 1u);    // SampleFormat
  std::uint32_t text_len = 0;
  EXPECT_EQ(EntryValue(f, 42113, &text_len), 306u);
  EXPECT_EQ(text_len, 5u);
  // Padding "0" with spaces to five bytes makes it too long for the entry's value field, so the
  // text stays at 306. The explicit length keeps the final NUL in the expected string.
  EXPECT_EQ(std::string(f.begin() + 306, f.begin() + 311), std::string("0   \0", 5));
  EXPECT_EQ(f[311], 0);  // the byte skipped to reach an even offset
  EXPECT_EQ(Bytes(f.begin() + 312, f.end()), mask);
  EXPECT_EQ(F64(f, 194), 30.0);
  // The tie point is six doubles, column, row, level, then x, y, z; x is thus 24 bytes in and y
  // 32.
  EXPECT_EQ(F64(f, 218 + 24), 500000.0);
  EXPECT_EQ(F64(f, 218 + 32), 7000000.0);
  // UTM zone 33 south: projected, ProjectedCSTypeGeoKey 32733, metres.
  const std::vector<std::uint32_t> keys = {1, 1, 0,    4, 1024, 0,     1,    1, 1025, 0,
                                           1, 1, 3072, 0, 1,    32733, 3076, 0, 1,    9001};
  // The first four numbers are the key directory's version, revision, minor revision and key
  // count; each later group of four is key, location, count, value. Location 0 means the value is
  // held right there.
  for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(U16(f, 266 + 2 * i), keys[i]) << i;
}

TEST(GeoTiffWriterTest, FloatGridLayoutAndNoData) {
  TempDir dir;
  const std::string path = dir.File("f.tif");
  WriteFloatGeoTiff(path, Geographic(4, 1),
                    std::vector<float>{-99999.0f, -8999.0f, -9000.0f, 12.5f});
  const Bytes f = Slurp(path);
  // The six text bytes end exactly at 312, already even, so no padding byte comes before the 4 x 4
  // bytes of pixels.
  ASSERT_EQ(f.size(), 312u + 16u);
  EXPECT_EQ(EntryValue(f, 258), 32u);
  EXPECT_EQ(EntryValue(f, 339), 3u);
  std::uint32_t text_len = 0;
  EntryValue(f, 42113, &text_len);
  EXPECT_EQ(text_len, 6u);
  EXPECT_EQ(std::string(f.begin() + 306, f.begin() + 312), std::string("-9999\0", 6));
  EXPECT_EQ(F32(f, 312), -9999.0f);
  EXPECT_EQ(F32(f, 316), -8999.0f);
  // -9000 itself becomes NoData while -8999 above is kept, so the limit belongs to the NoData
  // side.
  EXPECT_EQ(F32(f, 320), -9999.0f);
  EXPECT_EQ(F32(f, 324), 12.5f);
  // Model type 2 is geographic: the code 4326 goes under key 2048 and the unit, degrees (9102),
  // under 2054, in place of the projected keys 3072 and 3076.
  const std::vector<std::uint32_t> keys = {1, 1, 0,    4, 1024, 0,    1,    2, 1025, 0,
                                           1, 1, 2048, 0, 1,    4326, 2054, 0, 1,    9102};
  for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(U16(f, 266 + 2 * i), keys[i]) << i;
}

// Texts of five and six bytes both put the pixels at 312, so it takes a longer one to show that
// the strip offset follows the text.
TEST(GeoTiffWriterTest, LongNoDataTextMovesTheData) {
  TempDir dir;
  const std::string path = dir.File("n.tif");
  WriteGeoTiff(path, Utm(32, false, 1, 1), Bytes{7}, 1, 1, "-12345.5");  // 8 + 1 bytes
  const Bytes f = Slurp(path);
  EXPECT_EQ(EntryValue(f, 273), 316u);  // 306 + 9 rounded up to even
  ASSERT_EQ(f.size(), 317u);
  EXPECT_EQ(f[316], 7);
}

TEST(GeoTiffWriterTest, ReplacesAnExistingFile) {
  TempDir dir;
  const std::string path = dir.File("r.tif");
  // The temporary stream is closed at the end of this statement, before the writer opens the path.
  // The old content is longer than the new file, so any leftover tail would show in the size.
  std::ofstream(path, std::ios::binary) << std::string(5000, 'x');
  WriteGeoTiff(path, Utm(33, false, 3, 2), Bytes(6, 1), 1, 1, "0");
  EXPECT_EQ(std::filesystem::file_size(path), 318u);
}

TEST(GeoTiffWriterTest, RefusesBadInput) {
  TempDir dir;
  EXPECT_THROW(WriteGeoTiff(dir.File("a.tif"), Utm(33, false, 3, 2), Bytes(5, 1), 1, 1, "0"),
               std::invalid_argument);
  EXPECT_THROW(WriteGeoTiff(dir.File("b.tif"), Utm(33, false, 0, 2), Bytes(5, 1), 1, 1, "0"),
               std::invalid_argument);
  // A missing folder is not created; it is reported as a system error, unlike the bad arguments
  // above.
  EXPECT_THROW(WriteFloatGeoTiff(dir.File("no/such/folder/c.tif"), Utm(33, false, 1, 1),
                                 std::vector<float>{1}),
               std::system_error);
}

// A float grid with NoData, extremes and ordinary values.
std::vector<float> SampleGrid(int cols, int rows) {
  std::vector<float> z(static_cast<std::size_t>(cols) * rows);
  for (std::size_t i = 0; i < z.size(); ++i) z[i] = 100.0f + 0.37f * static_cast<float>(i);
  // The first four cells are overwritten, so the grid must have at least four.
  z[0] = kNoData;
  z[1] = -9000.0f;
  z[2] = -1000.0f;
  z[3] = 9000.0f;
  return z;
}

TEST(GeoTiffWriterTest, ReadsBackThroughOurReader) {
  TempDir dir;
  const std::string path = dir.File("rt.tif");
  for (const GridHeader& h : {Utm(33, true, 7, 5), Utm(5, false, 7, 5), Geographic(7, 5)}) {
    SCOPED_TRACE(h.CrsKind == kCrsGeographic ? "geographic"
                                             : "UTM zone " + std::to_string(h.UtmZone));
    const std::vector<float> z = SampleGrid(h.NCols, h.NRows);
    WriteFloatGeoTiff(path, h, z);
    GridHeader back;
    std::vector<float> zb;
    ReadGeoTiff(path, back, zb);
    EXPECT_EQ(back.NCols, h.NCols);
    EXPECT_EQ(back.NRows, h.NRows);
    EXPECT_EQ(back.XMin, h.XMin);
    EXPECT_EQ(back.YMax, h.YMax);
    EXPECT_EQ(back.CellX, h.CellX);
    EXPECT_EQ(back.CellY, h.CellY);
    EXPECT_EQ(back.CrsKind, h.CrsKind);
    EXPECT_EQ(back.UtmSouth, h.UtmSouth);
    // For UTM the code must come from zone and hemisphere, not from h.Epsg, which holds 25833.
    EXPECT_EQ(back.Epsg, h.CrsKind == kCrsGeographic ? 4326 : UtmEpsg(h.UtmZone, h.UtmSouth));
    std::vector<float> want = z;
    for (float& v : want) {
      // Cells that are not valid elevations are written as -9999 and come back as kNoData, so
      // their original values are not expected.
      if (!IsValidZ(v)) v = kNoData;
    }
    EXPECT_EQ(zb, want);
  }
}

TEST(GeoTiffWriterTest, GdalReadsTheFiles) {
  if (!test::HaveGdalPython()) GTEST_SKIP() << "python3-gdal is not installed";
  TempDir dir;
  {
    SCOPED_TRACE("float grid, UTM 33 south");
    const GridHeader h = Utm(33, true, 9, 4);
    const std::vector<float> z = SampleGrid(h.NCols, h.NRows);
    const std::string path = dir.File("float.tif");
    WriteFloatGeoTiff(path, h, z);
    // A failed ASSERT leaves the whole test, so the mask block below would not run either.
    ASSERT_TRUE(test::RunGdalDump(path, dir.File("float.txt"), false));
    const test::GdalRaster g = test::ReadGdalDump(dir.File("float.txt"));
    EXPECT_EQ(g.epsg, 32733);
    ASSERT_TRUE(g.nodata.has_value());
    EXPECT_EQ(*g.nodata, -9999.0);
    EXPECT_EQ(g.ncols, h.NCols);
    EXPECT_EQ(g.nrows, h.NRows);
    EXPECT_CLOSE(h.XMin, g.gt[0], 1e-9);
    EXPECT_CLOSE(h.YMax, g.gt[3], 1e-9);
    EXPECT_CLOSE(h.CellX, g.gt[1], 1e-12);
    // GDAL's geotransform holds x origin, cell width, a rotation term, y origin, another rotation
    // term and cell height; the height is negative because rows run south.
    EXPECT_CLOSE(-h.CellY, g.gt[5], 1e-12);
    ASSERT_EQ(g.values.size(), z.size());
    for (std::size_t i = 0; i < z.size(); ++i) {
      // 32-bit values, dumped with 9 significant digits: exact once back in a float.
      EXPECT_EQ(static_cast<float>(g.values[i]), IsValidZ(z[i]) ? z[i] : -9999.0f) << i;
    }
  }
  {
    SCOPED_TRACE("8-bit mask, geographic");
    const GridHeader h = Geographic(5, 3);
    const Bytes mask = {0, 1, 1, 0, 1, 1, 1, 1, 1, 0, 0, 0, 1, 0, 0};
    const std::string path = dir.File("mask.tif");
    WriteGeoTiff(path, h, mask, 1, 1, "0");
    ASSERT_TRUE(test::RunGdalDump(path, dir.File("mask.txt"), false));
    const test::GdalRaster g = test::ReadGdalDump(dir.File("mask.txt"));
    EXPECT_EQ(g.epsg, 4326);
    ASSERT_TRUE(g.nodata.has_value());
    // GDAL parses the space-padded text as plain 0.
    EXPECT_EQ(*g.nodata, 0.0);
    EXPECT_CLOSE(h.XMin, g.gt[0], 1e-12);
    EXPECT_CLOSE(h.YMax, g.gt[3], 1e-12);
    EXPECT_CLOSE(h.CellX, g.gt[1], 1e-15);
    EXPECT_CLOSE(-h.CellY, g.gt[5], 1e-15);
    EXPECT_EQ(g.values, std::vector<double>(mask.begin(), mask.end()));
  }
}

// The command-line tool as a second, Python-free reader: pixel values by column and row.
std::string LocationValue(const std::string& file, int col, int row) {
  // The quotes keep a path with spaces as one argument, and error output is dropped so that it
  // cannot mix with the value.
  const std::string cmd = "gdallocationinfo -valonly '" + file + "' " + std::to_string(col) + " " +
                          std::to_string(row) + " 2>/dev/null";
  std::string out;
  // If the command cannot be started the result stays empty and the caller's comparison fails.
  if (FILE* p = ::popen(cmd.c_str(), "r")) {
    char buf[128];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    ::pclose(p);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

TEST(GeoTiffWriterTest, GdalLocationInfoReadsPixels) {
  if (!test::HaveTool("gdallocationinfo")) GTEST_SKIP() << "gdal-bin is not installed";
  TempDir dir;
  const std::string path = dir.File("loc.tif");
  GridHeader h = Utm(33, false, 3, 2);
  // Row by row: column 2 of row 1 is index 1 * 3 + 2 = 5, the value 8999.5.
  WriteFloatGeoTiff(path, h, std::vector<float>{1.5f, -99999.0f, 3.25f, 4, 5, 8999.5f});
  EXPECT_EQ(LocationValue(path, 0, 0), "1.5");
  EXPECT_EQ(LocationValue(path, 1, 0), "-9999");
  EXPECT_EQ(LocationValue(path, 2, 0), "3.25");
  EXPECT_EQ(LocationValue(path, 2, 1), "8999.5");
  const std::string mask = dir.File("mask.tif");
  WriteGeoTiff(mask, h, Bytes{0, 1, 0, 1, 1, 0}, 1, 1, "0");
  EXPECT_EQ(LocationValue(mask, 1, 0), "1");
  EXPECT_EQ(LocationValue(mask, 2, 1), "0");
}

}  // namespace
}  // namespace pontivo::catchment
