/*
 * Writes a delineation result as GIS files: shapefile sets for the catchment polygon, the streams
 * and the two outlets, and the catchment mask as a cropped GeoTIFF. Each .shp is composed in a
 * ByteBuffer behind a header whose length field is patched just before saving; the same buffer is
 * then reset and reused for the matching .shx index. Attribute rows travel as tab-separated text
 * into BuildDbf, which lays them out by a field specification. Shapes, index entries and table
 * rows belong together only by their order, so all three must be written in the same sequence.
 */
#include "catchment/exports/export_shapefile.h"

#include "catchment/exports/export_common.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "catchment/core/files.h"
#include "catchment/core/geotiff_writer.h"
#include "catchment/core/proj.h"
#include "catchment/core/util.h"

namespace pontivo::catchment {

// ---- Byte buffer ------------------------------------------------------------------------------

void ByteBuffer::Reset() {
  // buf_ is kept longer than its content and len_ counts the bytes in use. Its size must not
  // become zero, because Reserve grows it by doubling.
  buf_.assign(65536, '\0');
  len_ = 0;
}

// Makes room for count more bytes: with 65530 used and 16 wanted, 65546 exceeds 65536 and the size
// becomes 131072. Doubling keeps the number of copies small when a file grows value by value.
void ByteBuffer::Reserve(std::size_t count) {
  std::size_t cap = buf_.size();
  while (len_ + count > cap) cap *= 2;
  if (cap != buf_.size()) buf_.resize(cap);
}

void ByteBuffer::PutByte(std::int32_t v) {
  Reserve(1);
  buf_[len_++] = static_cast<char>(v & 0xFF);
}

// Shapefiles mix byte orders: file code, lengths, offsets and record numbers are big-endian, the
// rest little-endian. 9994 (0x270A) is stored as 00 00 27 0A. Shifting the unsigned value makes
// the result independent of the machine's own order.
void ByteBuffer::PutInt32BE(std::int32_t v) {
  Reserve(4);
  const auto u = static_cast<std::uint32_t>(v);
  for (int shift = 24; shift >= 0; shift -= 8)
    buf_[len_++] = static_cast<char>((u >> shift) & 0xFF);
}

// Low byte first: 1000 (0x3E8) is stored as E8 03 00 00.
void ByteBuffer::PutInt32LE(std::int32_t v) {
  Reserve(4);
  const auto u = static_cast<std::uint32_t>(v);
  for (int shift = 0; shift <= 24; shift += 8)
    buf_[len_++] = static_cast<char>((u >> shift) & 0xFF);
}

// Keeps the low 16 bits only; 97 is stored as 61 00.
void ByteBuffer::PutInt16LE(std::int32_t v) {
  Reserve(2);
  const auto u = static_cast<std::uint32_t>(v);
  buf_[len_++] = static_cast<char>(u & 0xFF);
  buf_[len_++] = static_cast<char>((u >> 8) & 0xFF);
}

void ByteBuffer::PutDouble(double v) {
  Reserve(8);
  std::uint64_t bits = 0;
  // Takes the bit pattern of the double unchanged; the shifts then write it low byte first on any
  // machine, so 1.0 ends in F0 3F.
  std::memcpy(&bits, &v, 8);
  for (int shift = 0; shift <= 56; shift += 8) {
    buf_[len_++] = static_cast<char>((bits >> shift) & 0xFF);
  }
}

void ByteBuffer::PutBytes(std::string_view bytes) {
  // Reserve may move the storage, so bytes must not point into this buffer.
  Reserve(bytes.size());
  std::memcpy(buf_.data() + len_, bytes.data(), bytes.size());
  len_ += bytes.size();
}

void ByteBuffer::PutText(std::string_view text, std::int32_t width) {
  if (width <= 0) return;
  std::string bytes = ToWindows1252(text);
  // One resize both cuts a long text and pads a short one with blanks. It follows the conversion,
  // so width counts Windows-1252 bytes, not UTF-8 bytes.
  bytes.resize(static_cast<std::size_t>(width), ' ');
  PutBytes(bytes);
}

void ByteBuffer::PatchInt32BE(std::size_t offset, std::int32_t v) {
  // Only bytes already written can be patched, and len_ does not change.
  if (offset + 4 > len_) throw std::out_of_range("ByteBuffer: patch beyond the used bytes");
  const auto u = static_cast<std::uint32_t>(v);
  for (int k = 0; k < 4; ++k) buf_[offset + k] = static_cast<char>((u >> (24 - 8 * k)) & 0xFF);
}

void ByteBuffer::Save(const std::string& path) const { WriteBinaryFile(path, bytes()); }


// ---- Main and index files ---------------------------------------------------------------------

void WriteShpHeader(ByteBuffer& buf, std::int32_t shape_type, double xmin, double ymin, double xmax,
                    double ymax) {
  // The header takes 100 bytes, which is 50 of the 16-bit words the format counts in; the first
  // record therefore starts at word 50. The .shx file begins with the same header.
  buf.PutInt32BE(9994);                           // file code
  for (int k = 0; k < 5; ++k) buf.PutInt32BE(0);  // unused
  buf.PutInt32BE(0);                              // file length, patched when complete
  buf.PutInt32LE(1000);                           // version
  buf.PutInt32LE(shape_type);
  buf.PutDouble(xmin);
  buf.PutDouble(ymin);
  buf.PutDouble(xmax);
  buf.PutDouble(ymax);
  for (int k = 0; k < 4; ++k) buf.PutDouble(0);  // Z and M ranges
}

namespace {

// Byte position of the length field: the file code (4) and five unused integers (20) come before
// it.
constexpr std::size_t kFileLengthOffset = 24;

// Fails for a file that the 32-bit word counts of the format cannot describe.
std::int32_t Words(std::size_t bytes) {
  // Lengths and offsets are signed 32-bit counts of 16-bit words. The sizes passed in are
  // multiples of 4, so halving loses nothing.
  if (bytes / 2 > 0x7FFFFFFFu) throw std::length_error("Shapefile export: the file exceeds 4 GiB");
  return static_cast<std::int32_t>(bytes / 2);
}

// Call it when the last record is in: the length covers the whole file with its header, so 236
// bytes are entered as 118.
void PatchLengthAndSave(ByteBuffer& buf, const std::string& path) {
  buf.PatchInt32BE(kFileLengthOffset, Words(buf.size()));
  buf.Save(path);
}

// Starts inside out so that the first point sets all sides, and Add can be called once per ring or
// line to gather a common box. y needs at least as many values as x.
struct Box {
  double xmin = 1e30, ymin = 1e30, xmax = -1e30, ymax = -1e30;
  void Add(const std::vector<double>& x, const std::vector<double>& y) {
    for (std::size_t i = 0; i < x.size(); ++i) {
      xmin = MinD(xmin, x[i]);
      xmax = MaxD(xmax, x[i]);
      ymin = MinD(ymin, y[i]);
      ymax = MaxD(ymax, y[i]);
    }
  }
};

void PutBox(ByteBuffer& buf, const Box& b) {
  buf.PutDouble(b.xmin);
  buf.PutDouble(b.ymin);
  buf.PutDouble(b.xmax);
  buf.PutDouble(b.ymax);
}

// The tab is what BuildDbf splits at, so no value may contain one. The flag, rather than a test
// for empty text, keeps the separator after an empty first value.
std::string Join(std::initializer_list<std::string> values) {
  std::string out;
  bool first = true;
  for (const std::string& v : values) {
    if (!first) out += '\t';
    out += v;
    first = false;
  }
  return out;
}

void WriteDbf(const std::string& path, std::string_view spec,
              std::span<const std::string> records) {
  ByteBuffer buf;
  BuildDbf(buf, spec, records, TodayLocal());
  buf.Save(path);
}

// Deletes a file of an earlier export; a file that is not there is fine.
void RemoveStale(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove(path, ec);
  if (ec && ec != std::errc::no_such_file_or_directory) {
    throw std::system_error(ec, "Cannot delete file \"" + path + "\"");
  }
}

// Writes the whole catchment as a single polygon record with every ring, outer or hole, as one of
// its parts.
void WriteCatchmentSet(const std::string& base, const DelineationResult& r,
                       const std::string& prj) {
  const std::vector<PolyRing>& rings = r.Boundary;
  Box box;
  std::size_t points = 0;
  for (const PolyRing& ring : rings) {
    box.Add(ring.X, ring.Y);
    points += ring.X.size();
  }
  const std::size_t parts = rings.size();
  // 44 bytes hold the type (4), the box (32) and the two counts (8); each part adds a 4-byte start
  // index and each point 16 bytes. One ring of 5 vertices gives 44 + 4 + 80 = 128 bytes, or 64
  // words. The 8-byte record header is not counted.
  const std::int32_t content_words = Words(44 + 4 * parts + 16 * points);

  ByteBuffer buf;
  WriteShpHeader(buf, kShpPolygon, box.xmin, box.ymin, box.xmax, box.ymax);
  buf.PutInt32BE(1);
  buf.PutInt32BE(content_words);
  buf.PutInt32LE(kShpPolygon);
  PutBox(buf, box);
  buf.PutInt32LE(static_cast<std::int32_t>(parts));
  buf.PutInt32LE(static_cast<std::int32_t>(points));
  // Each part is given by the index of its first point in the common point list: rings of 5 and 4
  // vertices start at 0 and 5. Reversing within each ring below leaves these indices valid.
  std::size_t start = 0;
  for (const PolyRing& ring : rings) {
    buf.PutInt32LE(static_cast<std::int32_t>(start));
    start += ring.X.size();
  }
  // Stored rings run counter-clockwise (outer) and clockwise (holes); the format wants the
  // opposite, so every ring is written from its last vertex to its first.
  for (const PolyRing& ring : rings) {
    // k is unsigned, so it is tested before it is decreased; the loop runs from the last index
    // down to 0 and skips an empty ring.
    for (std::size_t k = ring.X.size(); k-- > 0;) {
      buf.PutDouble(ring.X[k]);
      buf.PutDouble(ring.Y[k]);
    }
  }
  PatchLengthAndSave(buf, base + "_catchment.shp");

  // The one index entry repeats where the record starts (word 50, right behind the header) and its
  // content length.
  buf.Reset();
  WriteShpHeader(buf, kShpPolygon, box.xmin, box.ymin, box.xmax, box.ymax);
  buf.PutInt32BE(50);
  buf.PutInt32BE(content_words);
  PatchLengthAndSave(buf, base + "_catchment.shx");

  // Values are matched to the fields of kCatchmentDbfSpec by position, so the two must be changed
  // together.
  const std::string record =
      Join({FmtNum(r.AreaKm2, 6), FmtNum(r.AreaKm2 * 100, 4), FmtNum(r.AreaEllKm2, 6),
            FmtNum(r.ElevMin, 2), FmtNum(r.ElevMax, 2), FmtNum(r.ElevMean, 2), FmtNum(r.SnapLat, 7),
            FmtNum(r.SnapLon, 7), FmtNum(r.SnapMovedM, 2),
            (r.TouchesEdge || r.TouchesNoData) ? "1" : "0",
            "Catchment area only; no discharge estimated"});
  WriteDbf(base + "_catchment.dbf", kCatchmentDbfSpec, std::span(&record, 1));
  WriteTextFile(base + "_catchment.prj", prj);
}

void WriteStreamSet(const std::string& base, const DelineationResult& r, const std::string& prj) {
  const std::vector<StreamLine>& lines = r.Streams;
  Box box;
  for (const StreamLine& line : lines) box.Add(line.X, line.Y);

  ByteBuffer buf;
  WriteShpHeader(buf, kShpPolyLine, box.xmin, box.ymin, box.xmax, box.ymax);
  std::vector<std::int32_t> offsets, lengths;
  offsets.reserve(lines.size());
  lengths.reserve(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const StreamLine& line = lines[i];
    // Taken before the record header is written, as the index points at that header. With 3 points
    // in the first line the content is 48 + 48 = 96 bytes or 48 words, and the second record
    // starts at 50 + 4 + 48 = 102.
    offsets.push_back(Words(buf.size()));
    lengths.push_back(Words(48 + 16 * line.X.size()));
    buf.PutInt32BE(static_cast<std::int32_t>(i + 1));
    buf.PutInt32BE(lengths.back());
    buf.PutInt32LE(kShpPolyLine);
    Box own;
    own.Add(line.X, line.Y);
    PutBox(buf, own);
    // Each stream is a polyline of one part that starts at point 0. The point count must equal the
    // size of X, which the record length and the loop below go by.
    buf.PutInt32LE(1);
    buf.PutInt32LE(line.NumPoints());
    buf.PutInt32LE(0);
    for (std::size_t k = 0; k < line.X.size(); ++k) {
      buf.PutDouble(line.X[k]);
      buf.PutDouble(line.Y[k]);
    }
  }
  PatchLengthAndSave(buf, base + "_streams.shp");

  buf.Reset();
  WriteShpHeader(buf, kShpPolyLine, box.xmin, box.ymin, box.xmax, box.ymax);
  // The offsets and lengths were kept in lists because the reset has cleared the records they
  // describe.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    buf.PutInt32BE(offsets[i]);
    buf.PutInt32BE(lengths[i]);
  }
  PatchLengthAndSave(buf, base + "_streams.shx");

  std::vector<std::string> records;
  records.reserve(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The number equals the record number of the line in the .shp file.
    records.push_back(Join({std::to_string(i + 1), FmtNum(lines[i].UpAreaKm2, 4)}));
  }
  WriteDbf(base + "_streams.dbf", kStreamsDbfSpec, records);
  WriteTextFile(base + "_streams.prj", prj);
}

// The entered outlet is record 1 and the snapped one record 2, in the shapes and in the table
// alike.
void WriteOutletSet(const std::string& base, const DelineationResult& r, const std::string& prj) {
  const double xs[2] = {r.OutletE, r.SnapE};
  const double ys[2] = {r.OutletN, r.SnapN};
  const double xmin = MinD(xs[0], xs[1]), xmax = MaxD(xs[0], xs[1]);
  const double ymin = MinD(ys[0], ys[1]), ymax = MaxD(ys[0], ys[1]);

  ByteBuffer buf;
  WriteShpHeader(buf, kShpPoint, xmin, ymin, xmax, ymax);
  for (int i = 0; i < 2; ++i) {
    buf.PutInt32BE(i + 1);
    // Content of a point record: type (4) and two coordinates (16) make 20 bytes, or 10 words.
    buf.PutInt32BE(10);
    buf.PutInt32LE(kShpPoint);
    buf.PutDouble(xs[i]);
    buf.PutDouble(ys[i]);
  }
  PatchLengthAndSave(buf, base + "_outlets.shp");

  buf.Reset();
  WriteShpHeader(buf, kShpPoint, xmin, ymin, xmax, ymax);
  // Two entries of offset and length. The second record starts at 50 + 4 + 10 = 64, behind the
  // first one's header and content.
  buf.PutInt32BE(50);
  buf.PutInt32BE(10);
  buf.PutInt32BE(64);
  buf.PutInt32BE(10);
  PatchLengthAndSave(buf, base + "_outlets.shx");

  const std::string records[2] = {
      Join({"entered", FmtNum(r.Run.OutletLat, 7), FmtNum(r.Run.OutletLon, 7)}),
      Join({"snapped", FmtNum(r.SnapLat, 7), FmtNum(r.SnapLon, 7)})};
  WriteDbf(base + "_outlets.dbf", kOutletsDbfSpec, records);
  WriteTextFile(base + "_outlets.prj", prj);
}

}  // namespace

// ---- dBASE tables -----------------------------------------------------------------------------

DbfDate TodayLocal() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  // tm counts years from 1900 and months from 0.
  return DbfDate{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

// Parses the specification, entries "name,type,length,decimals" joined by '|', then writes the
// header, one descriptor per field and the fixed-width records. Whatever buf held before is
// discarded, but only after the whole specification has been accepted.
void BuildDbf(ByteBuffer& buf, std::string_view spec, std::span<const std::string> records,
              const DbfDate& date) {
  struct Field {
    std::string name;
    char type = 'C';
    std::int32_t length = 0;
    std::int32_t decimals = 0;
  };
  std::vector<Field> fields;
  std::size_t pos = 0;
  // With <= an empty specification or a trailing '|' still yields one empty entry, which is
  // refused below instead of being passed over.
  while (pos <= spec.size()) {
    std::size_t end = spec.find('|', pos);
    if (end == std::string_view::npos) end = spec.size();
    const std::string_view entry = spec.substr(pos, end - pos);
    std::vector<std::string_view> parts;
    std::size_t p = 0;
    while (p <= entry.size()) {
      std::size_t q = entry.find(',', p);
      if (q == std::string_view::npos) q = entry.size();
      parts.push_back(entry.substr(p, q - p));
      p = q + 1;
    }
    // ok_len also serves as the verdict on the entry: it stays false for a wrong number of parts
    // and is put back to false when a number is unreadable or out of range.
    bool ok_len = false, ok_dec = false;
    Field f;
    if (parts.size() == 4 && !parts[1].empty()) {
      f.name = std::string(parts[0]);
      f.type = parts[1][0];
      const double len = ParseNum(parts[2], ok_len);
      const double dec = ParseNum(parts[3], ok_dec);
      // Both numbers are stored in a single byte each.
      if (ok_len && ok_dec && len >= 1 && len <= 254 && dec >= 0 && dec <= 254) {
        f.length = static_cast<std::int32_t>(std::nearbyint(len));
        f.decimals = static_cast<std::int32_t>(std::nearbyint(dec));
      } else {
        ok_len = false;
      }
    }
    if (!ok_len) {
      throw std::invalid_argument("dBASE table: bad field entry \"" + std::string(entry) + "\"");
    }
    fields.push_back(std::move(f));
    pos = end + 1;
  }

  // The extra byte is the deletion mark before each record. Fields of 10 and 12 give records of 23
  // bytes and a header of 32 + 2 x 32 + 1 = 97, the last byte being the terminator.
  std::int32_t record_length = 1;
  for (const Field& f : fields) record_length += f.length;
  const auto header_length = static_cast<std::int32_t>(32 + 32 * fields.size() + 1);

  buf.Reset();
  // 3 marks a dBASE III table without a memo file. The date follows as year since 1900, month and
  // day.
  buf.PutByte(3);
  buf.PutByte(date.Year - 1900);
  buf.PutByte(date.Month);
  buf.PutByte(date.Day);
  buf.PutInt32LE(static_cast<std::int32_t>(records.size()));
  buf.PutInt16LE(header_length);
  buf.PutInt16LE(record_length);
  // Fills the first header block to 32 bytes (1 + 3 + 4 + 2 + 2 + 20).
  for (int k = 0; k < 20; ++k) buf.PutByte(0);
  for (const Field& f : fields) {
    // The name field has 11 bytes; cutting at 10 leaves room for at least one closing zero.
    const std::string name = ToWindows1252(f.name).substr(0, 10);
    buf.PutBytes(name);
    for (std::size_t k = name.size(); k < 11; ++k) buf.PutByte(0);
    buf.PutByte(static_cast<unsigned char>(f.type));
    for (int k = 0; k < 4; ++k) buf.PutByte(0);
    buf.PutByte(f.length);
    buf.PutByte(f.decimals);
    for (int k = 0; k < 14; ++k) buf.PutByte(0);
  }
  buf.PutByte(13);

  for (const std::string& record : records) {
    buf.PutByte(' ');  // not deleted
    std::size_t p = 0;
    for (const Field& f : fields) {
      std::string_view value;
      // p passes the end once the last value has been read, so missing values become blank fields.
      // Values beyond the last field are ignored.
      if (p <= record.size()) {
        std::size_t q = record.find('\t', p);
        if (q == std::string::npos) q = record.size();
        value = std::string_view(record).substr(p, q - p);
        p = q + 1;
      }
      std::string bytes = ToWindows1252(value);
      const auto width = static_cast<std::size_t>(f.length);
      // Cut before padding, as width - bytes.size() is unsigned and would wrap around for a longer
      // value.
      if (bytes.size() > width) bytes.resize(width);
      // Numbers are set to the right: "12.5" in a field of 8 gets four blanks in front. Other
      // types are filled up behind by the next line.
      if (f.type == 'N') bytes.insert(0, width - bytes.size(), ' ');
      bytes.resize(width, ' ');
      buf.PutBytes(bytes);
    }
  }
  // End-of-file mark of the dBASE format.
  buf.PutByte(26);
}

// ---- The exports ------------------------------------------------------------------------------

void ExportShapefiles(const std::string& path, const DelineationResult& r) {
  // Checked first, so that a result without a boundary leaves the files of an earlier export
  // alone.
  if (r.Boundary.empty()) {
    throw std::invalid_argument("Shapefile export: the result has no catchment boundary");
  }
  const std::string prj = PrjText(r.ResEpsg);
  // The sets share this stem: "out/run.shp" leads to "out/run_catchment.shp",
  // "out/run_streams.shp" and so on.
  const std::string base = ChangeExt(path, "");
  WriteCatchmentSet(base, r, prj);
  if (!r.Streams.empty()) {
    WriteStreamSet(base, r, prj);
  } else {
    // Without streams no set is written; one left from an earlier export under the same name would
    // pass for part of this result.
    for (const char* ext : {".shp", ".shx", ".dbf", ".prj"}) RemoveStale(base + "_streams" + ext);
  }
  WriteOutletSet(base, r, prj);
}

void ExportWatershedTif(const std::string& path, const DelineationResult& r) {
  const GridHeader& g = r.Grid;
  // The row and column limits are inclusive, so a maximum below its minimum means an empty mask.
  // The mask must cover the full grid, since it is read by full-grid index below.
  if (r.MaskRowMax < r.MaskRowMin || r.MaskColMax < r.MaskColMin ||
      r.Mask.size() != static_cast<std::size_t>(CellCount(g))) {
    throw std::invalid_argument("Watershed export: the result has no catchment mask");
  }
  // Adds a border of one cell around the catchment where the grid has room: mask rows 10 to 20
  // become 9 to 21, but a mask that begins in row 0 stays there.
  const std::int32_t row0 = MaxL(0, r.MaskRowMin - 1);
  const std::int32_t row1 = MinL(g.NRows - 1, r.MaskRowMax + 1);
  const std::int32_t col0 = MaxL(0, r.MaskColMin - 1);
  const std::int32_t col1 = MinL(g.NCols - 1, r.MaskColMax + 1);

  GridHeader h = g;
  h.NCols = col1 - col0 + 1;
  h.NRows = row1 - row0 + 1;
  // Moves the corner to the cropped window. Rows count downwards from YMax, so row0 = 9 with 30 m
  // cells lowers YMax by 270 m.
  h.XMin = g.XMin + col0 * g.CellX;
  h.YMax = g.YMax - row0 * g.CellY;

  std::vector<std::uint8_t> data;
  data.reserve(static_cast<std::size_t>(CellCount(h)));
  for (std::int32_t row = row0; row <= row1; ++row) {
    for (std::int32_t col = col0; col <= col1; ++col) {
      // The index is taken in the full grid g, not the cropped h. Any non-zero mask value is
      // written as 1.
      data.push_back(r.Mask[static_cast<std::size_t>(CellIndex(g, row, col))] != 0 ? 1 : 0);
    }
  }
  WriteGeoTiff(path, h, data, 1, 1, "0");
  WriteTextFile(ChangeExt(path, ".prj"), PrjText(r.ResEpsg));
}

}  // namespace pontivo::catchment
