// Shapefile sets, dBASE tables and the watershed GeoTIFF, checked byte by byte against the
// layouts of the ESRI Shapefile description, dBASE III and the GeoTIFF writer.
#include "catchment/exports/export_shapefile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "catchment/core/geotiff_reader.h"
#include "catchment/core/proj.h"
#include "catchment/core/util.h"
#include "catchment/exports/export_geo.h"
#include "catchment/exports/export_summary.h"
#include "export_bytes.h"
#include "export_fixtures.h"
#include "support/temp_dir.h"

namespace pontivo::catchment {
namespace {

using test::BE32;
using test::Byte;
using test::LE16;
using test::LE32;
using test::LEDouble;
using test::ReadBytes;

// ---- Byte buffer ------------------------------------------------------------------------------

TEST(ByteBuffer, WritesEachFieldInItsByteOrder) {
  ByteBuffer b;
  // 9994 is 0x270A, written high byte first as 00 00 27 0A; 1000 is 0x3E8, written low byte first
  // as E8 03 00 00.
  b.PutInt32BE(9994);
  b.PutInt32LE(1000);
  b.PutInt16LE(70000);  // low 16 bits: 0x1170
  // Only the low eight bits are kept, so 0x1FF is written as FF.
  b.PutByte(0x1FF);
  b.PutDouble(1.5);  // 0x3FF8000000000000
  // The second argument is the exact width in bytes: shorter text is filled up with blanks, longer
  // text is cut.
  b.PutText("ab", 4);
  b.PutText("abcdef", 3);
  // The width counts converted bytes, not UTF-8 bytes: eight bytes of input become three
  // characters of Windows-1252, the last a question mark, and nothing is cut.
  b.PutText("\xC3\xBC\xE2\x82\xAC\xE6\x97\xA5", 3);  // u-umlaut, euro sign, a CJK character
  // The length is given because the literal holds zero bytes, at which a plain conversion would
  // stop: 4 + 4 + 2 + 1 + 8 + 4 + 3 + 3 = 29.
  const std::string want(
      "\x00\x00\x27\x0A"
      "\xE8\x03\x00\x00"
      "\x70\x11"
      "\xFF"
      "\x00\x00\x00\x00\x00\x00\xF8\x3F"
      "ab  "
      "abc"
      "\xFC\x80?",
      29);
  EXPECT_EQ(b.bytes(), want);
  // Patching overwrites bytes 4 to 7 in place and leaves the size alone, which suits a length
  // field that is known only once the rest is written.
  b.PatchInt32BE(4, 0x01020304);
  EXPECT_EQ(b.bytes().substr(0, 8), std::string("\x00\x00\x27\x0A\x01\x02\x03\x04", 8));
  EXPECT_EQ(b.size(), 29u);
  // Four bytes from offset 26 would reach offset 29, one past the last byte at 28; the last offset
  // that fits is 25.
  EXPECT_THROW(b.PatchInt32BE(26, 1), std::out_of_range);
}

// Growth happens only when the bytes no longer fit: 65536 fill the first block exactly, and one
// more doubles it. The next 300000 bring the size to 365537, which 262144 cannot hold, so a single
// call doubles twice to 524288. Reset gives the grown block up as well as the content.
TEST(ByteBuffer, CapacityStartsAt64KiBAndDoubles) {
  ByteBuffer b;
  EXPECT_EQ(b.capacity(), 65536u);
  b.PutBytes(std::string(65536, 'x'));
  EXPECT_EQ(b.capacity(), 65536u);
  b.PutByte(1);
  EXPECT_EQ(b.capacity(), 131072u);
  b.PutBytes(std::string(300000, 'y'));
  EXPECT_EQ(b.capacity(), 524288u);
  EXPECT_EQ(b.size(), 365537u);
  // The byte written just after the first growth is still at its place after the second one, so
  // growing keeps the content.
  EXPECT_EQ(b.bytes()[65536], '\x01');
  b.Reset();
  EXPECT_EQ(b.capacity(), 65536u);
  EXPECT_EQ(b.size(), 0u);
}

// A valid character outside the code page costs one question mark whatever its UTF-8 length, while
// malformed input costs one for each bad byte: the two bytes of the overlong form give two. After
// a broken lead byte decoding goes on with the next byte, so the bracket survives. That expected
// text is split in two literals because a question mark pair before a bracket is a trigraph.
TEST(Windows1252, WhatItHoldsAndWhatBecomesAQuestionMark) {
  const struct {
    std::string utf8, want;
  } cases[] = {
      {"plain ASCII", "plain ASCII"},
      {"h\xC3\xB6he \xC3\xBC", "h\xF6he \xFC"},
      {"\xE2\x82\xAC \xE2\x80\x93 \xC5\x93 \xC5\xB8", "\x80 \x96 \x9C \x9F"},
      {"\xC2\xA0\xC3\xBF", "\xA0\xFF"},
      {"\xC2\x81", "?"},                       // U+0081: not a Windows-1252 character
      {"\xE6\x97\xA5\xF0\x9F\x98\x80", "??"},  // CJK and an emoji
      {"\xC3", "?"},                           // cut sequence
      {"\xFF\xC3(",
       "?"
       "?("},              // invalid byte, then a lead byte without its tail
      {"\xC0\xAF", "??"},  // overlong form of "/"
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(ToWindows1252(c.utf8), c.want);
  }
}

// ---- dBASE tables -----------------------------------------------------------------------------

TEST(Dbf, CatchmentTableLayout) {
  // Values are separated by tabs and stand in the order of the table's fields; this record fills
  // all eleven.
  const std::string record =
      "0.018000\t1.8000\t0.018014\t101.25\t187.50\t140.04\t45.1220001\t15.0020001\t42.25\t0\t"
      "Catchment area only; no discharge estimated";
  ByteBuffer buf;
  BuildDbf(buf, kCatchmentDbfSpec, std::span(&record, 1), DbfDate{2026, 12, 14});
  const std::string b(buf.bytes());
  // The header is 32 bytes, 11 descriptors of 32 and one terminator, 385 in all. A record is a
  // flag byte and the field widths: 1 + 3 * 18 + 3 * 12 + 2 * 14 + 10 + 2 + 60 = 191. One end mark
  // follows.
  ASSERT_EQ(b.size(), 385u + 191u + 1u);
  EXPECT_EQ(Byte(b, 0), 3u);
  // The year is stored as years since 1900, so 2026 gives 126.
  EXPECT_EQ(Byte(b, 1), 126u);
  EXPECT_EQ(Byte(b, 2), 12u);
  EXPECT_EQ(Byte(b, 3), 14u);
  EXPECT_EQ(LE32(b, 4), 1);
  EXPECT_EQ(LE16(b, 8), 385);
  EXPECT_EQ(LE16(b, 10), 191);
  EXPECT_EQ(b.substr(12, 20), std::string(20, '\0'));

  const struct {
    const char* name;
    char type;
    int length, decimals;
  } fields[] = {{"AREA_KM2", 'N', 18, 6},  {"AREA_HA", 'N', 18, 4},  {"AREA_ELL", 'N', 18, 6},
                {"ELEV_MIN", 'N', 12, 2},  {"ELEV_MAX", 'N', 12, 2}, {"ELEV_MEAN", 'N', 12, 2},
                {"OUT_LAT", 'N', 14, 7},   {"OUT_LON", 'N', 14, 7},  {"SNAP_M", 'N', 10, 2},
                {"INCOMPLETE", 'N', 2, 0}, {"NOTE", 'C', 60, 0}};
  for (int i = 0; i < 11; ++i) {
    SCOPED_TRACE(fields[i].name);
    // Descriptors follow the 32-byte header back to back: the first starts at 32, the eleventh at
    // 352 and ends just before the terminator at 384.
    const std::size_t at = 32 + 32 * static_cast<std::size_t>(i);
    std::string name(fields[i].name);
    // A name takes 11 bytes filled up with zeros; INCOMPLETE, with ten characters, leaves room for
    // just the one closing zero.
    name.resize(11, '\0');
    EXPECT_EQ(b.substr(at, 11), name);
    EXPECT_EQ(b[at + 11], fields[i].type);
    EXPECT_EQ(b.substr(at + 12, 4), std::string(4, '\0'));
    EXPECT_EQ(static_cast<int>(Byte(b, at + 16)), fields[i].length);
    EXPECT_EQ(static_cast<int>(Byte(b, at + 17)), fields[i].decimals);
    EXPECT_EQ(b.substr(at + 18, 14), std::string(14, '\0'));
  }
  EXPECT_EQ(Byte(b, 384), 13u);
  const std::string rec = b.substr(385, 191);
  // A blank in the flag byte marks a record that is not deleted; the first field therefore starts
  // at offset 1, and each later one at the sum of the widths before it.
  EXPECT_EQ(rec.substr(0, 1), " ");
  EXPECT_EQ(rec.substr(1, 18), "          0.018000");
  EXPECT_EQ(rec.substr(19, 18), "            1.8000");
  EXPECT_EQ(rec.substr(91, 14), "    45.1220001");
  EXPECT_EQ(rec.substr(129, 2), " 0");
  EXPECT_EQ(rec.substr(131, 60),
            "Catchment area only; no discharge estimated" + std::string(17, ' '));
  // 0x1A, the end-of-file mark of dBASE, stands once after the last record.
  EXPECT_EQ(Byte(b, 385 + 191), 26u);
}

TEST(Dbf, ValuesAlignedCutAndPadded) {
  const std::vector<std::string> records = {
      "entered\t-35.0123456\t15.0021000",
      "a type longer than ten\t123456789012345678\t1.5",
      "h\xC3\xB6he",  // missing values are blank
      "",
  };
  ByteBuffer buf;
  BuildDbf(buf, kOutletsDbfSpec, records, DbfDate{1999, 1, 31});
  const std::string b(buf.bytes());
  // Three fields give a header of 32 + 3 * 32 + 1 = 129 bytes and records of 1 + 10 + 14 + 14 =
  // 39.
  ASSERT_EQ(b.size(), 129u + 4 * 39u + 1u);
  EXPECT_EQ(Byte(b, 1), 99u);
  EXPECT_EQ(LE32(b, 4), 4);
  EXPECT_EQ(LE16(b, 8), 129);
  EXPECT_EQ(LE16(b, 10), 39);
  // Text is left-aligned and numbers right-aligned. A value too long for its field keeps its first
  // characters, so the 18-digit number loses its last four digits. Padding is counted after
  // conversion: the third name is four bytes in the table and gets six blanks.
  const std::string want[] = {
      " entered   "
      "   -35.0123456"
      "    15.0021000",
      " a type lon"
      "12345678901234"
      "           1.5",
      " h\xF6he      "
      "              "
      "              ",
      "           "
      "              "
      "              ",
  };
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(b.substr(129 + 39 * static_cast<std::size_t>(i), 39), want[i]);
}

// Lengths and decimals in the specification may be fractions and are rounded: 4.6 becomes 5 and
// 0.4 becomes 0.
TEST(Dbf, FieldSpecLengthsAreRoundedAndBadSpecsRejected) {
  ByteBuffer buf;
  const std::string rec = "7";
  BuildDbf(buf, "LONG_FIELD_NAME,N,4.6,0.4", std::span(&rec, 1), DbfDate{2026, 1, 2});
  const std::string b(buf.bytes());
  EXPECT_EQ(b.substr(32, 11), std::string("LONG_FIELD\0", 11));  // first 10 characters
  EXPECT_EQ(Byte(b, 48), 5u);
  EXPECT_EQ(Byte(b, 49), 0u);
  // With a single field the header ends at 32 + 32 + 1 = 65, where the record's flag byte stands.
  EXPECT_EQ(b.substr(65, 6), "     7");  // flag byte, then 5 bytes right-aligned
  // In turn: no field at all, a missing part, a length that is no number, an empty type, a zero
  // length, and a trailing bar that leaves an empty field behind it.
  for (const char* bad : {"", "A,N,10", "A,N,x,0", "A,,10,0", "A,N,0,0", "A,N,10,0|"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(BuildDbf(buf, bad, {}, DbfDate{}), std::invalid_argument);
  }
}

// ---- Shapefile sets ---------------------------------------------------------------------------

struct Header {
  std::int32_t file_words, shape_type;
  // The same order as the box in the file, bytes 36 to 67. ReadHeader fills the struct by
  // position, so the members must not be reordered.
  double xmin, ymin, xmax, ymax;
};

// Checks the fixed parts of a main or index file header and returns the variable ones.
Header ReadHeader(const std::string& b) {
  // Expectations are used here because a fatal assertion needs a function that returns void; after
  // a failure the reading goes on.
  EXPECT_GE(b.size(), 100u);
  EXPECT_EQ(BE32(b, 0), 9994);
  // Five unused integers fill bytes 4 to 23 and must be zero.
  for (int k = 0; k < 5; ++k) EXPECT_EQ(BE32(b, 4 + 4 * static_cast<std::size_t>(k)), 0);
  EXPECT_EQ(LE32(b, 28), 1000);
  // Bytes 68 to 99 hold the Z and M ranges, which stay zero for the plain two-dimensional shapes
  // written here.
  for (int k = 0; k < 4; ++k) EXPECT_EQ(LEDouble(b, 68 + 8 * static_cast<std::size_t>(k)), 0.0);
  // The length counts 16-bit words and includes the header itself: a file of 236 bytes states 118.
  EXPECT_EQ(static_cast<std::size_t>(BE32(b, 24)) * 2, b.size()) << "file length in words";
  // Both byte orders meet in one header: the file length is big-endian, the shape type and the box
  // are little-endian.
  return {BE32(b, 24),     LE32(b, 32),     LEDouble(b, 36),
          LEDouble(b, 44), LEDouble(b, 52), LEDouble(b, 60)};
}

// Twice the signed area of a part of a polygon record (positive: counter-clockwise).
double SignedArea2(const std::string& b, std::size_t first_point, std::int32_t n) {
  double s = 0;
  // Shoelace sum over the n - 1 edges of a closed ring, whose last point repeats the first. From p
  // on lie x and y of one point, then at 16 and 24 those of the next. A rectangle of 150 m by 120
  // m run clockwise gives -36000.
  for (std::int32_t i = 0; i + 1 < n; ++i) {
    const std::size_t p = first_point + 16 * static_cast<std::size_t>(i);
    s += LEDouble(b, p) * LEDouble(b, p + 24) - LEDouble(b, p + 16) * LEDouble(b, p + 8);
  }
  return s;
}

// Gives each test a folder of its own and one base name in it, so the names found there can be
// compared as a whole.
class ShapefileExport : public ::testing::Test {
 protected:
  std::string Base() const { return (dir_ / "area").string(); }
  std::string File(const std::string& suffix) const { return Base() + suffix; }
  // A directory is listed in no fixed order; the sorted set makes the result comparable with a
  // written list.
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_.path())) {
      names.insert(e.path().filename().string());
    }
    return names;
  }
  pontivo::test::TempDir dir_;
};

TEST_F(ShapefileExport, OneRingCatchmentByteByByte) {
  const DelineationResult r = test::MakeResult();
  // The .shp ending is taken off before the suffixes are added, so the files are
  // area_catchment.shp and so on.
  ExportShapefiles(Base() + ".shp", r);
  const std::string shp = ReadBytes(File("_catchment.shp"));
  // 100 bytes of file header, 8 of record header and 128 of content: type 4, box 32, two counts 8,
  // one part start 4, five points 80. The content length of 64 words below is the same 128 bytes.
  ASSERT_EQ(shp.size(), 236u);
  const Header h = ReadHeader(shp);
  EXPECT_EQ(h.file_words, 118);
  EXPECT_EQ(h.shape_type, 5);
  EXPECT_EQ(h.xmin, 500090.0);
  EXPECT_EQ(h.ymin, 4999820.0);
  EXPECT_EQ(h.xmax, 500240.0);
  EXPECT_EQ(h.ymax, 4999940.0);
  EXPECT_EQ(BE32(shp, 100), 1);   // record number
  EXPECT_EQ(BE32(shp, 104), 64);  // content length in words
  EXPECT_EQ(LE32(shp, 108), 5);
  for (int k = 0; k < 4; ++k) {
    // The only record covers the whole file, so its box must equal the box in the header.
    EXPECT_EQ(LEDouble(shp, 112 + 8 * static_cast<std::size_t>(k)), (&h.xmin)[k]);
  }
  EXPECT_EQ(LE32(shp, 144), 1);  // parts
  EXPECT_EQ(LE32(shp, 148), 5);  // points
  EXPECT_EQ(LE32(shp, 152), 0);  // start of part 1
  // The stored ring reversed: the first point written is the last stored vertex.
  const PolyRing& ring = r.Boundary[0];
  for (int i = 0; i < 5; ++i) {
    const std::size_t at = 156 + 16 * static_cast<std::size_t>(i);
    EXPECT_EQ(LEDouble(shp, at), ring.X[static_cast<std::size_t>(4 - i)]);
    EXPECT_EQ(LEDouble(shp, at + 8), ring.Y[static_cast<std::size_t>(4 - i)]);
  }
  EXPECT_LT(SignedArea2(shp, 156, 5), 0) << "the outer ring runs clockwise";

  const std::string shx = ReadBytes(File("_catchment.shx"));
  // The index has the same 100-byte header and then 8 bytes for each record: its offset and its
  // content length, both in words. The record starts at byte 100, hence 50.
  ASSERT_EQ(shx.size(), 108u);
  const Header hx = ReadHeader(shx);
  EXPECT_EQ(hx.file_words, 54);
  EXPECT_EQ(hx.shape_type, 5);
  EXPECT_EQ(shx.substr(36, 32), shp.substr(36, 32));
  EXPECT_EQ(BE32(shx, 100), 50);
  EXPECT_EQ(BE32(shx, 104), 64);

  EXPECT_EQ(ReadBytes(File("_catchment.prj")), PrjText(32633));
  const std::string dbf = ReadBytes(File("_catchment.dbf"));
  ASSERT_EQ(dbf.size(), 577u);
  // The table's header ends at 385 and the flag byte takes one more, so the first field starts at
  // 386.
  EXPECT_EQ(dbf.substr(386, 18), "          0.018000");
}

TEST_F(ShapefileExport, TwoOuterRingsAndAHoleAreOneRecordOfThreeParts) {
  const DelineationResult r = test::MakeResult(test::Shape::kTwoPartsAndHole);
  ExportShapefiles(Base() + ".shp", r);
  const std::string shp = ReadBytes(File("_catchment.shp"));
  // In words: 44 fixed bytes, three part starts and fifteen points make 296 bytes, or 148 words.
  const std::int32_t content = (44 + 4 * 3 + 16 * 15) / 2;
  ASSERT_EQ(shp.size(), 100u + 8u + 2u * static_cast<std::size_t>(content));
  const Header h = ReadHeader(shp);
  EXPECT_EQ(h.xmin, 500000.0);
  EXPECT_EQ(h.ymin, 4999700.0);
  EXPECT_EQ(h.xmax, 500450.0);
  EXPECT_EQ(h.ymax, 5000000.0);
  EXPECT_EQ(BE32(shp, 104), content);
  EXPECT_EQ(LE32(shp, 144), 3);
  EXPECT_EQ(LE32(shp, 148), 15);
  // Part starts are indices of points, not byte offsets: five points in each ring give 0, 5 and
  // 10.
  EXPECT_EQ(LE32(shp, 152), 0);
  EXPECT_EQ(LE32(shp, 156), 5);
  EXPECT_EQ(LE32(shp, 160), 10);
  // Content starts at 108; the fixed 44 bytes and three part starts of 4 bytes put the first point
  // at 164. Each ring then takes 5 * 16 = 80 bytes.
  const std::size_t points = 164;
  // A polygon record has no field that marks a hole; readers tell it from an outer ring by its
  // direction, so the signs matter.
  EXPECT_LT(SignedArea2(shp, points, 5), 0);        // A, outer: clockwise
  EXPECT_LT(SignedArea2(shp, points + 80, 5), 0);   // B, outer: clockwise
  EXPECT_GT(SignedArea2(shp, points + 160, 5), 0);  // hole: counter-clockwise
  EXPECT_EQ(LEDouble(shp, points + 160), r.Boundary[2].X[4]);
  const std::string shx = ReadBytes(File("_catchment.shx"));
  EXPECT_EQ(BE32(shx, 100), 50);
  EXPECT_EQ(BE32(shx, 104), content);
}

TEST_F(ShapefileExport, StreamLinesAndTheirIndex) {
  const DelineationResult r = test::MakeResult();
  ExportShapefiles(Base(), r);  // no extension: the base as it is
  const std::string shp = ReadBytes(File("_streams.shp"));
  // Line 1: 3 vertices, (48 + 48) / 2 = 48 words; line 2: 4 vertices, 56 words.
  ASSERT_EQ(shp.size(), 100u + 8 + 96 + 8 + 112);
  const Header h = ReadHeader(shp);
  EXPECT_EQ(h.shape_type, 3);
  EXPECT_EQ(h.xmin, 500105.0);
  EXPECT_EQ(h.ymin, 4999835.0);
  EXPECT_EQ(h.xmax, 500225.0);
  EXPECT_EQ(h.ymax, 4999925.0);
  // The second record starts after the first one's 8-byte header and 96 bytes of content: 100 + 8
  // + 96 = 204.
  const struct {
    std::size_t at;
    std::int32_t number, words, points;
    double xmin, ymin, xmax, ymax;
  } recs[] = {{100, 1, 48, 3, 500105, 4999865, 500165, 4999925},
              {204, 2, 56, 4, 500165, 4999835, 500225, 4999925}};
  for (const auto& rec : recs) {
    SCOPED_TRACE(rec.number);
    EXPECT_EQ(BE32(shp, rec.at), rec.number);
    EXPECT_EQ(BE32(shp, rec.at + 4), rec.words);
    EXPECT_EQ(LE32(shp, rec.at + 8), 3);
    EXPECT_EQ(LEDouble(shp, rec.at + 12), rec.xmin);
    EXPECT_EQ(LEDouble(shp, rec.at + 20), rec.ymin);
    EXPECT_EQ(LEDouble(shp, rec.at + 28), rec.xmax);
    EXPECT_EQ(LEDouble(shp, rec.at + 36), rec.ymax);
    EXPECT_EQ(LE32(shp, rec.at + 44), 1);
    EXPECT_EQ(LE32(shp, rec.at + 48), rec.points);
    EXPECT_EQ(LE32(shp, rec.at + 52), 0);
    // Record numbers count from 1, the stored lines from 0.
    const StreamLine& line = r.Streams[static_cast<std::size_t>(rec.number - 1)];
    EXPECT_EQ(LEDouble(shp, rec.at + 56), line.X[0]);  // stored order, upstream first
    EXPECT_EQ(LEDouble(shp, rec.at + 64), line.Y[0]);
  }
  const std::string shx = ReadBytes(File("_streams.shx"));
  ASSERT_EQ(shx.size(), 116u);
  EXPECT_EQ(ReadHeader(shx).file_words, 58);
  EXPECT_EQ(BE32(shx, 100), 50);
  EXPECT_EQ(BE32(shx, 104), 48);
  // Byte 204 of the main file, given in words.
  EXPECT_EQ(BE32(shx, 108), 102);
  EXPECT_EQ(BE32(shx, 112), 56);
  const std::string dbf = ReadBytes(File("_streams.dbf"));
  // Two fields make a header of 32 + 2 * 32 + 1 = 97 bytes; a record is the flag byte and 24 bytes
  // of numbers.
  ASSERT_EQ(dbf.size(), 97u + 2 * 25 + 1);
  EXPECT_EQ(dbf.substr(97, 25), "        1          0.0027");
  EXPECT_EQ(dbf.substr(122, 25), "        2          0.0181");
  EXPECT_EQ(ReadBytes(File("_streams.prj")), PrjText(32633));
}

TEST_F(ShapefileExport, OutletsInUtmWithTheirDegreesInTheTable) {
  DelineationResult r = test::MakeResult(test::Shape::kOneRing, true);
  // Only the degrees of the snapped point are changed, SnapE and SnapN stay as they were. The
  // table must therefore take its values from the degrees and the geometry from the UTM
  // coordinates. The longitude needs all seven decimals to differ from 15.
  r.SnapLat = -36.146;
  r.SnapLon = 15.0000004;
  const DbfDate before = TodayLocal();
  ExportShapefiles(Base() + ".shp", r);
  const DbfDate after = TodayLocal();
  const std::string shp = ReadBytes(File("_outlets.shp"));
  // Two point records of 28 bytes after the header: 8 of record header, 4 of type and 16 of
  // coordinates. The last 20 bytes are the 10 words stated in each record.
  ASSERT_EQ(shp.size(), 156u);
  const Header h = ReadHeader(shp);
  EXPECT_EQ(h.file_words, 78);
  EXPECT_EQ(h.shape_type, 1);
  // Either point may lie further east or north, so the box is compared with the smaller and larger
  // of the two.
  EXPECT_EQ(h.xmin, MinD(r.OutletE, r.SnapE));
  EXPECT_EQ(h.xmax, MaxD(r.OutletE, r.SnapE));
  EXPECT_EQ(h.ymin, MinD(r.OutletN, r.SnapN));
  EXPECT_EQ(h.ymax, MaxD(r.OutletN, r.SnapN));
  EXPECT_EQ(BE32(shp, 100), 1);
  EXPECT_EQ(BE32(shp, 104), 10);
  EXPECT_EQ(LE32(shp, 108), 1);
  EXPECT_EQ(LEDouble(shp, 112), r.OutletE);
  EXPECT_EQ(LEDouble(shp, 120), r.OutletN);
  EXPECT_EQ(BE32(shp, 128), 2);
  EXPECT_EQ(BE32(shp, 132), 10);
  EXPECT_EQ(LE32(shp, 136), 1);
  EXPECT_EQ(LEDouble(shp, 140), r.SnapE);
  EXPECT_EQ(LEDouble(shp, 148), r.SnapN);
  const std::string shx = ReadBytes(File("_outlets.shx"));
  ASSERT_EQ(shx.size(), 116u);
  EXPECT_EQ(ReadHeader(shx).file_words, 58);
  EXPECT_EQ(BE32(shx, 100), 50);
  EXPECT_EQ(BE32(shx, 104), 10);
  EXPECT_EQ(BE32(shx, 108), 64);
  EXPECT_EQ(BE32(shx, 112), 10);
  const std::string dbf = ReadBytes(File("_outlets.dbf"));
  ASSERT_EQ(dbf.size(), 129u + 2 * 39 + 1);
  EXPECT_EQ(dbf.substr(129, 39), " entered      -36.1459803    15.0016118");
  EXPECT_EQ(dbf.substr(168, 39), " snapped      -36.1460000    15.0000004");
  // The date of writing, local time (read twice around the export in case midnight passed).
  auto is = [&dbf](const DbfDate& d) {
    return Byte(dbf, 1) == static_cast<std::uint32_t>(d.Year - 1900) &&
           Byte(dbf, 2) == static_cast<std::uint32_t>(d.Month) &&
           Byte(dbf, 3) == static_cast<std::uint32_t>(d.Day);
  };
  EXPECT_TRUE(is(before) || is(after))
      << Byte(dbf, 1) << "-" << Byte(dbf, 2) << "-" << Byte(dbf, 3);
  // EPSG 32733 is UTM zone 33 south, where the results in the north use 32633.
  EXPECT_EQ(ReadBytes(File("_outlets.prj")), PrjText(32733));
  EXPECT_EQ(ReadBytes(File("_outlets.prj")).find_first_of("\r\n"), std::string::npos);
}

TEST_F(ShapefileExport, WithoutStreamsTheStaleStreamSetGoes) {
  ExportShapefiles(Base() + ".shp", test::MakeResult());
  std::ofstream(File("_streams.txt")) << "not ours";
  std::ofstream(File("_streams.cpg")) << "not ours either";
  // Three sets of four files (.shp, .shx, .dbf, .prj) and the two foreign ones.
  EXPECT_EQ(Names().size(), 14u);

  // Only the four stream files that the exporter itself writes may be deleted; other files with
  // the same base name stay, even a .cpg, which readers count as part of a Shapefile set.
  ExportShapefiles(Base() + ".shp", test::MakeResult(test::Shape::kOneRing, false, false));
  const std::set<std::string> want = {
      "area_catchment.dbf", "area_catchment.prj", "area_catchment.shp", "area_catchment.shx",
      "area_outlets.dbf",   "area_outlets.prj",   "area_outlets.shp",   "area_outlets.shx",
      "area_streams.cpg",   "area_streams.txt"};
  EXPECT_EQ(Names(), want);

  // Again without streams: nothing to delete, no failure.
  ExportShapefiles(Base() + ".shp", test::MakeResult(test::Shape::kOneRing, false, false));
  EXPECT_EQ(Names(), want);
}

TEST_F(ShapefileExport, ExistingFilesAreReplaced) {
  ExportShapefiles(Base() + ".shp", test::MakeResult(test::Shape::kTwoPartsAndHole));
  // The second result is smaller, 236 bytes after 404, so a file overwritten without being cut
  // would show in its size.
  ExportShapefiles(Base() + ".shp", test::MakeResult());
  EXPECT_EQ(ReadBytes(File("_catchment.shp")).size(), 236u);
}

TEST(ShapefileExportInput, ResultWithoutBoundaryIsRefused) {
  pontivo::test::TempDir dir;
  DelineationResult r = test::MakeResult();
  r.Boundary.clear();
  EXPECT_THROW(ExportShapefiles((dir / "x.shp").string(), r), std::invalid_argument);
  // The refusal must come before the first file is opened, so that no partial set is left.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// ---- Watershed GeoTIFF ------------------------------------------------------------------------

TEST(WatershedTif, MaskCroppedToItsBoxGrownByOneCell) {
  pontivo::test::TempDir dir;
  const std::string path = (dir / "c_watershed.tif").string();
  const DelineationResult r = test::MakeResult();
  ExportWatershedTif(path, r);
  // Mask rows 2..5, columns 3..7: the crop is rows 1..6, columns 2..8 (7 x 6 cells).
  const std::string b = ReadBytes(path);
  // 312 bytes come before the pixels, which take one byte each: 7 * 6 = 42.
  ASSERT_EQ(b.size(), 312u + 42u);
  // Directory entries of 12 bytes from offset 10, value field at +8.
  EXPECT_EQ(LE32(b, 10 + 8), 7);                          // ImageWidth
  EXPECT_EQ(LE32(b, 22 + 8), 6);                          // ImageLength
  EXPECT_EQ(LE16(b, 34 + 8), 8);                          // BitsPerSample
  EXPECT_EQ(LE32(b, 10 + 8 * 12 + 8), 42);                // StripByteCounts
  EXPECT_EQ(b.substr(306, 5), std::string("0   \0", 5));  // GDAL_NODATA
  GridHeader h;
  std::vector<float> z;
  ReadGeoTiff(path, h, z);
  EXPECT_EQ(h.NCols, 7);
  EXPECT_EQ(h.NRows, 6);
  // The crop starts at column 2 and row 1 of 30 m cells, so the corner moves from 500000 to 500060
  // east and from 5000000 to 4999970 north.
  EXPECT_EQ(h.XMin, 500060.0);
  EXPECT_EQ(h.YMax, 4999970.0);
  EXPECT_EQ(h.CellX, 30.0);
  EXPECT_EQ(h.Epsg, 32633);
  // Inside: 1; the ring of cells around it is NoData (0 declared as NoData).
  int ones = 0;
  for (std::int32_t row = 0; row < 6; ++row) {
    for (std::int32_t col = 0; col < 7; ++col) {
      const float v = z[static_cast<std::size_t>(row * 7 + col)];
      // Mask rows 2 to 5 less the crop's first row 1, columns 3 to 7 less its first column 2; 4 *
      // 5 cells give the 20 ones counted below.
      const bool inside = row >= 1 && row <= 4 && col >= 1 && col <= 5;
      EXPECT_EQ(v, inside ? 1.0f : kNoData) << row << "," << col;
      ones += v == 1.0f;
    }
  }
  EXPECT_EQ(ones, 20);
  // The stored pixels are plain 0 and 1; kNoData above appears only when the reader replaces the
  // declared value.
  for (std::size_t i = 312; i < b.size(); ++i) EXPECT_LE(Byte(b, i), 1u);
  EXPECT_EQ(ReadBytes((dir / "c_watershed.prj").string()), PrjText(32633));
}

TEST(WatershedTif, CropNeverLeavesTheGrid) {
  pontivo::test::TempDir dir;
  const std::string path = (dir / "w.tif").string();
  DelineationResult r = test::MakeResult(test::Shape::kOneRing, true);
  // Catchment in the north-west corner and along the east edge: rows 0..9, columns 0..11.
  r.Mask.assign(120, 0);
  r.Mask[0] = 1;
  r.Mask[119] = 1;
  r.MaskRowMin = 0;
  r.MaskRowMax = 9;
  r.MaskColMin = 0;
  r.MaskColMax = 11;
  ExportWatershedTif(path, r);
  GridHeader h;
  std::vector<float> z;
  ReadGeoTiff(path, h, z);
  // The mask's box already spans the grid. Grown by a cell it would be 14 by 12 and start at row
  // and column -1; it is held to the grid, so the size and the corner stay as they are.
  EXPECT_EQ(h.NCols, 12);
  EXPECT_EQ(h.NRows, 10);
  EXPECT_EQ(h.XMin, 500000.0);
  EXPECT_EQ(h.YMax, 6000000.0);
  EXPECT_EQ(h.Epsg, 32733);
  EXPECT_EQ(z.front(), 1.0f);
  EXPECT_EQ(z.back(), 1.0f);
  EXPECT_EQ(z[1], kNoData);

  // A last row before the first one stands for an empty box, which is refused rather than written
  // as an empty picture.
  r.MaskRowMax = -1;  // no catchment cells
  EXPECT_THROW(ExportWatershedTif((dir / "empty.tif").string(), r), std::invalid_argument);
}

// ---- Failing writes ---------------------------------------------------------------------------

// Everything the exports write for one result under one base name.
void ExportEverything(const std::string& base, const DelineationResult& r) {
  const DemDescription dem = test::MakeDem();
  ExportGeoJson(base + ".geojson", r, dem);
  ExportKml(base + ".kml", r);
  ExportShapefiles(base, r);
  ExportWatershedTif(base + "_watershed.tif", r);
  ExportCsv(base + "_summary.csv", r, dem);
}

std::map<std::string, std::string> Snapshot(const std::filesystem::path& dir) {
  // Name and full content of each file, so comparing two snapshots finds an added, a missing and a
  // changed file alike.
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    files[e.path().filename().string()] = ReadBytes(e.path().string());
  }
  return files;
}

// Lowers the file size limit of the process for a scope, so writes fail with EFBIG even for the
// superuser (whom a read-only folder does not stop).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    // Must come before the limit is lowered: by default SIGXFSZ ends the process, and only when it
    // is ignored does the write return EFBIG.
    previous_handler_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit lim = saved_;
    // Only the soft limit is lowered. The hard one keeps its saved value, because a process
    // without privileges could not raise it again afterwards.
    lim.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &lim);
  }
  // Undoes the steps in reverse, limit first, so the default signal action is never back while the
  // low limit holds. It also runs when a writer throws.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    ::signal(SIGXFSZ, previous_handler_);
  }

 private:
  rlimit saved_{};
  void (*previous_handler_)(int) = nullptr;
};

TEST(FailingWrite, EarlierFilesStayWholeAndNoTemporaryFileIsLeft) {
  pontivo::test::TempDir dir;
  const std::string base = (dir / "catchment").string();
  ExportEverything(base, test::MakeResult());
  const auto before = Snapshot(dir.path());
  // One GeoJSON, one KML, twelve Shapefile parts, the GeoTIFF with its .prj and the CSV.
  ASSERT_EQ(before.size(), 17u);

  // A larger result: each writer runs into the limit part-way through its file.
  const DelineationResult big = test::MakeResult(test::Shape::kTwoPartsAndHole);
  const struct {
    const char* name;
    std::function<void()> write;
  } writers[] = {
      {"GeoJSON", [&] { ExportGeoJson(base + ".geojson", big, test::MakeDem()); }},
      {"KML", [&] { ExportKml(base + ".kml", big); }},
      {"Shapefile", [&] { ExportShapefiles(base, big); }},
      {"GeoTIFF", [&] { ExportWatershedTif(base + "_watershed.tif", big); }},
      {"CSV", [&] { ExportCsv(base + "_summary.csv", big, test::MakeDem()); }},
  };
  for (const auto& w : writers) {
    SCOPED_TRACE(w.name);
    // Created anew in each pass, so the limit is lifted before the next writer and before the
    // final snapshot. 200 bytes is less than even the catchment .shp of this result, 404 bytes, or
    // the 312 bytes ahead of the GeoTIFF's pixels.
    FileSizeLimit limit(200);
    // Caught by hand because the message is checked too: it must name a path in the folder, so a
    // user can tell which file failed.
    try {
      w.write();
      ADD_FAILURE() << "no error";
    } catch (const std::system_error& e) {
      EXPECT_NE(std::string(e.what()).find(dir.path().string()), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(Snapshot(dir.path()), before);  // same names (no temporary file), same bytes
}

TEST(FailingWrite, ReadOnlyFolder) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser may write into read-only folders";
  pontivo::test::TempDir dir;
  const std::string base = (dir / "catchment").string();
  ExportEverything(base, test::MakeResult());
  const auto before = Snapshot(dir.path());
  // Without write permission on the folder no entry can be created, renamed or deleted, though
  // existing files could still be opened for writing. The errors below thus also show that files
  // are replaced through new entries, not rewritten in place.
  std::filesystem::permissions(
      dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  const DelineationResult big = test::MakeResult(test::Shape::kTwoPartsAndHole);
  EXPECT_THROW(ExportKml(base + ".kml", big), std::system_error);
  EXPECT_THROW(ExportShapefiles(base, big), std::system_error);
  EXPECT_THROW(ExportShapefiles(base, test::MakeResult(test::Shape::kOneRing, false, false)),
               std::system_error);  // the stale stream files cannot be deleted either
  EXPECT_THROW(ExportCsv(base + "_summary.csv", big, test::MakeDem()), std::system_error);
  // Given back before the folder goes out of scope, since removing its entries needs write
  // permission.
  std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
  EXPECT_EQ(Snapshot(dir.path()), before);
}

}  // namespace
}  // namespace pontivo::catchment
