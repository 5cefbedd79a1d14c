// GeoTIFF reader. See geotiff_reader.h for what is read; the notes here are about how.
//
// Layout read (TIFF 6.0): an 8-byte header ("II" little-endian or "MM" big-endian, version 42,
// offset of the first image file directory), then at that offset a 16-bit entry count and
// entries of 12 bytes: tag, field type, value count, and the values themselves when they fit in
// 4 bytes, else their file offset. Only the first directory is read.
//
// Image data is read block by block (a block is a strip or a tile): one block's compressed bytes
// and one block buffer exist at a time besides the raster. The buffer only ever holds what the
// current block decoded to; cells beyond that stay NoData, never the previous block's values.
//
// Block placement (strips: one block across, RowsPerStrip rows; tiles: TileWidth x TileLength):
//
//      col 0        TileWidth     2*TileWidth   NCols
//   row 0 +------------+------------+--------+----+
//         |  block 0   |  block 1   | block 2|////|   //// = part of an edge tile beyond the
//         +------------+------------+--------+----+          image: decoded, then skipped
//         |  block 3   |  block 4   | block 5|////|
//   NRows +------------+------------+--------+----+
//         |////////////|////////////|////////|////|

#include "catchment/core/geotiff_reader.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <new>
#include <optional>
#include <span>
#include <string_view>
#include <system_error>

#include "catchment/core/detail/raster_memory.h"
#include "catchment/core/errors.h"
#include "catchment/core/feedback.h"
#include "catchment/core/files.h"
#include "catchment/core/inflate.h"
#include "catchment/core/lzw.h"
#include "catchment/core/proj.h"
#include "catchment/core/util.h"

namespace pontivo::catchment {
namespace detail {

double TiffTextNumber(std::string_view text) {
  std::string s;
  std::size_t i = 0;
  auto skip_blanks = [&] {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  };
  auto take_digits = [&] {
    std::size_t n = 0;
    for (skip_blanks(); i < text.size() && text[i] >= '0' && text[i] <= '9'; skip_blanks()) {
      s.push_back(text[i++]);
      ++n;
    }
    return n;
  };
  skip_blanks();
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  std::size_t digits = take_digits();
  if (i < text.size() && text[i] == '.') {
    s.push_back(text[i++]);
    digits += take_digits();
  }
  if (digits == 0) return 0.0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    // The exponent counts only when digits follow it ("5e" reads as 5).
    const std::size_t mark = s.size();
    const std::size_t at = i;
    s.push_back('e');
    ++i;
    skip_blanks();
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) s.push_back(text[i++]);
    if (take_digits() == 0) {
      s.resize(mark);
      i = at;
    }
  }
  double value = 0;
  const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  (void)ptr;
  if (ec == std::errc::result_out_of_range) {
    // from_chars leaves the value alone; tell overflow from underflow by the exponent's sign.
    const auto e = s.find('e');
    const bool tiny = e != std::string::npos && e + 1 < s.size() && s[e + 1] == '-';
    value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
  }
  return negative ? -value : value;
}

}  // namespace detail

namespace {

using Bytes = std::vector<std::uint8_t>;

[[noreturn]] void Refuse(const std::string& reason) { RaiseError(kErrDemProblem, reason); }

std::string Int(std::int64_t n) { return std::to_string(n); }

// TIFF tags and GeoKeys read.
enum Tag : std::uint32_t {
  kImageWidth = 256,
  kImageLength = 257,
  kBitsPerSample = 258,
  kCompression = 259,
  kStripOffsets = 273,
  kSamplesPerPixel = 277,
  kRowsPerStrip = 278,
  kStripByteCounts = 279,
  kPlanarConfiguration = 284,
  kPredictor = 317,
  kTileWidth = 322,
  kTileLength = 323,
  kTileOffsets = 324,
  kTileByteCounts = 325,
  kSampleFormat = 339,
  kModelPixelScale = 33550,
  kModelTiepoint = 33922,
  kModelTransformation = 34264,
  kGeoKeyDirectory = 34735,
  kGdalNoData = 42113,
};
constexpr int kGTModelTypeGeoKey = 1024;
constexpr int kGTRasterTypeGeoKey = 1025;
constexpr int kGeographicTypeGeoKey = 2048;
constexpr int kProjectedCSTypeGeoKey = 3072;
constexpr int kUserDefined = 32767;
constexpr int kRasterPixelIsPoint = 2;
constexpr int kModelTypeGeographic = 2;

constexpr int kCompressionNone = 1;
constexpr int kCompressionLzw = 5;
constexpr int kCompressionDeflate = 8;
constexpr int kCompressionAdobeDeflate = 32946;

// Bytes per value of the TIFF 6.0 field types 1..12; 0 for an unknown type.
int TiffTypeSize(int type) {
  switch (type) {
    case 1:
    case 2:
    case 6:
    case 7:
      return 1;  // BYTE ASCII SBYTE UNDEFINED
    case 3:
    case 8:
      return 2;  // SHORT SSHORT
    case 4:
    case 9:
    case 11:
      return 4;  // LONG SLONG FLOAT
    case 5:
    case 10:
    case 12:
      return 8;  // RATIONAL SRATIONAL DOUBLE
    default:
      return 0;
  }
}

// Byte-order aware access to bytes read from the file.
struct Endian {
  bool big = false;

  std::uint32_t U16(const std::uint8_t* p) const {
    return big ? (std::uint32_t{p[0]} << 8 | p[1]) : (std::uint32_t{p[1]} << 8 | p[0]);
  }
  std::uint32_t U32(const std::uint8_t* p) const {
    return big ? (std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 |
                  p[3])
               : (std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 |
                  p[0]);
  }
  std::uint64_t U64(const std::uint8_t* p) const {
    const std::uint64_t a = U32(p);
    const std::uint64_t b = U32(p + 4);
    return big ? (a << 32 | b) : (b << 32 | a);
  }
  float F32(const std::uint8_t* p) const {
    const std::uint32_t bits = U32(p);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
  }
  double F64(const std::uint8_t* p) const {
    const std::uint64_t bits = U64(p);
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
  }
};

// The open TIFF file. Every read is checked against the file's length.
class TiffFile {
 public:
  explicit TiffFile(const std::string& path) : in_(path, std::ios::binary) {
    if (!in_) {
      throw std::system_error(errno ? errno : ENOENT, std::generic_category(),
                              "Cannot open \"" + path + "\"");
    }
    in_.seekg(0, std::ios::end);
    const std::streamoff end = in_.tellg();
    size_ = end > 0 ? static_cast<std::uint64_t>(end) : 0;
  }

  std::uint64_t size() const { return size_; }

  bool Contains(std::uint64_t offset, std::uint64_t n) const {
    return offset <= size_ && n <= size_ - offset;
  }

  // Reads n bytes at offset into out; `what` names the structure for the message when the
  // range lies outside the file.
  void ReadAt(std::uint64_t offset, std::uint64_t n, Bytes& out, const std::string& what) {
    if (!Contains(offset, n)) Refuse(what + " lies outside the file.");
    out.resize(static_cast<std::size_t>(n));
    if (n == 0) return;
    in_.clear();
    in_.seekg(static_cast<std::streamoff>(offset));
    in_.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(n));
    if (!in_ || static_cast<std::uint64_t>(in_.gcount()) != n) {
      Refuse("Read error in " + what + ".");
    }
  }

 private:
  std::ifstream in_;
  std::uint64_t size_ = 0;
};

// One directory entry as read from the file.
struct Entry {
  std::uint32_t tag = 0;
  int type = 0;
  std::uint32_t count = 0;
  const std::uint8_t* inline_bytes = nullptr;  // the 4 value bytes of the entry
};

class DirectoryReader {
 public:
  DirectoryReader(TiffFile& file, const Endian& endian) : file_(file), e_(endian) {}

  // The entry's values as doubles. Empty for a count of 0 or an unknown type.
  std::vector<double> Values(const Entry& entry) {
    const int size = TiffTypeSize(entry.type);
    if (size == 0 || entry.count == 0) return {};
    const std::uint8_t* p = Locate(entry, std::uint64_t{entry.count} * size);
    std::vector<double> v(entry.count);
    for (std::uint32_t i = 0; i < entry.count; ++i, p += size) {
      switch (entry.type) {
        case 1:
        case 2:
        case 7:
          v[i] = *p;
          break;
        case 6:
          v[i] = static_cast<std::int8_t>(*p);
          break;
        case 3:
          v[i] = e_.U16(p);
          break;
        case 8:
          v[i] = static_cast<std::int16_t>(e_.U16(p));
          break;
        case 4:
          v[i] = e_.U32(p);
          break;
        case 9:
          v[i] = static_cast<std::int32_t>(e_.U32(p));
          break;
        case 11:
          v[i] = e_.F32(p);
          break;
        case 12:
          v[i] = e_.F64(p);
          break;
        case 5: {
          const double den = e_.U32(p + 4);
          v[i] = den == 0 ? 0.0 : e_.U32(p) / den;
          break;
        }
        case 10: {
          const double den = static_cast<std::int32_t>(e_.U32(p + 4));
          v[i] = den == 0 ? 0.0 : static_cast<std::int32_t>(e_.U32(p)) / den;
          break;
        }
      }
    }
    return v;
  }

  // The entry's bytes as text, up to the first zero byte or the count (taken as a byte count,
  // whatever the type).
  std::string Text(const Entry& entry) {
    if (entry.count == 0) return {};
    const int size = std::max(TiffTypeSize(entry.type), 1);
    const std::uint64_t stored = std::uint64_t{entry.count} * size;
    const std::uint8_t* p = Locate(entry, stored);
    std::size_t n = 0;
    while (n < entry.count && p[n] != 0) ++n;
    return std::string(reinterpret_cast<const char*>(p), n);
  }

 private:
  // Where the values of an entry are: inside the entry when they fit in 4 bytes, else at the
  // offset it holds, which must lie inside the file.
  const std::uint8_t* Locate(const Entry& entry, std::uint64_t bytes) {
    if (bytes <= 4) return entry.inline_bytes;
    const std::uint32_t offset = e_.U32(entry.inline_bytes);
    file_.ReadAt(offset, bytes, scratch_, "The value list of TIFF tag " + Int(entry.tag));
    return scratch_.data();
  }

  TiffFile& file_;
  const Endian& e_;
  Bytes scratch_;
};

// A single-valued setting: the first value, rounded (ties to even) to a 32-bit integer.
std::int32_t FirstInt(const std::vector<double>& v, std::uint32_t tag) {
  const double x = v.empty() ? 0.0 : std::nearbyint(v.front());
  if (!(x >= std::numeric_limits<std::int32_t>::min() &&
        x <= std::numeric_limits<std::int32_t>::max())) {
    Refuse("TIFF tag " + Int(tag) + " has a value out of range.");
  }
  return static_cast<std::int32_t>(x);
}

// Undoes TIFF predictor 2 (horizontal differencing, TIFF 6.0 section 14) in place on the first
// `n` bytes of a block: each sample was stored as its difference to the same sample of the pixel
// before it in the row. 8-bit samples: every sample of every pixel is restored. 16-bit samples:
// only the first sample of each pixel (the only one read) is restored, in the file's byte order.
void UndoHorizontalPredictor(std::span<std::uint8_t> buf, std::int64_t width, std::int64_t height,
                             int bytes_per_sample, std::int64_t spp, const Endian& e) {
  const std::int64_t row_bytes = width * spp * bytes_per_sample;
  const auto n = static_cast<std::int64_t>(buf.size());
  if (bytes_per_sample == 1) {
    for (std::int64_t r = 0; r < height && r * row_bytes < n; ++r) {
      std::uint8_t* row = buf.data() + r * row_bytes;
      const std::int64_t end = std::min(row_bytes, n - r * row_bytes);
      for (std::int64_t k = spp; k < end; ++k)
        row[k] = static_cast<std::uint8_t>(row[k] + row[k - spp]);
    }
  } else if (bytes_per_sample == 2) {
    const std::int64_t step = spp * 2;
    for (std::int64_t r = 0; r < height && r * row_bytes < n; ++r) {
      std::uint8_t* row = buf.data() + r * row_bytes;
      const std::int64_t end = std::min(row_bytes, n - r * row_bytes);
      for (std::int64_t k = step; k + 2 <= end; k += step) {
        const std::uint32_t v = (e.U16(row + k) + e.U16(row + k - step)) & 0xFFFFu;
        if (e.big) {
          row[k] = static_cast<std::uint8_t>(v >> 8);
          row[k + 1] = static_cast<std::uint8_t>(v);
        } else {
          row[k] = static_cast<std::uint8_t>(v);
          row[k + 1] = static_cast<std::uint8_t>(v >> 8);
        }
      }
    }
  } else {
    Refuse("Horizontal predictor with " + Int(bytes_per_sample * 8) +
           "-bit samples is not supported.");
  }
}

// Undoes TIFF predictor 3 (floating point, Adobe TIFF Technical Note 3) in place, one sample
// per pixel: per row, the bytes were differenced one after the other, after the samples had been
// split into byte planes, most significant bytes of all samples first. Afterwards every sample is
// least significant byte first, whatever the file's byte order. Only whole rows can be restored;
// returns the number of bytes that hold restored samples.
std::size_t UndoFloatPredictor(std::span<std::uint8_t> buf, std::int64_t width, std::int64_t height,
                               int bytes_per_sample, Bytes& row_tmp) {
  const std::int64_t row_bytes = width * bytes_per_sample;
  const std::int64_t rows =
      std::min<std::int64_t>(height, static_cast<std::int64_t>(buf.size()) / row_bytes);
  if (rows <= 0) return 0;
  row_tmp.resize(static_cast<std::size_t>(row_bytes));
  for (std::int64_t r = 0; r < rows; ++r) {
    std::uint8_t* row = buf.data() + r * row_bytes;
    row_tmp[0] = row[0];
    for (std::int64_t k = 1; k < row_bytes; ++k) {
      row_tmp[k] = static_cast<std::uint8_t>(row_tmp[k - 1] + row[k]);
    }
    for (std::int64_t c = 0; c < width; ++c) {
      for (int k = 0; k < bytes_per_sample; ++k) {
        row[c * bytes_per_sample + (bytes_per_sample - 1 - k)] = row_tmp[k * width + c];
      }
    }
  }
  return static_cast<std::size_t>(rows * row_bytes);
}

// One elevation from a sample: NaN and infinities, and values below -1000 or above 9000, give
// kNoData. 8-byte samples are IEEE doubles whatever the sample format says.
float DecodeSample(const std::uint8_t* p, int bytes_per_sample, int sample_format,
                   const Endian& e) {
  double v = 0;
  switch (bytes_per_sample) {
    case 1:
      v = sample_format == 2 ? static_cast<double>(static_cast<std::int8_t>(*p)) : *p;
      break;
    case 2:
      v = sample_format == 2 ? static_cast<double>(static_cast<std::int16_t>(e.U16(p))) : e.U16(p);
      break;
    case 4:
      if (sample_format == 3) {
        const float f = e.F32(p);
        if (!std::isfinite(f)) return kNoData;
        v = f;
      } else if (sample_format == 2) {
        v = static_cast<std::int32_t>(e.U32(p));
      } else {
        v = e.U32(p);
      }
      break;
    default: {
      const double d = e.F64(p);
      if (!std::isfinite(d)) return kNoData;
      v = d;
    }
  }
  if (v < -1000.0 || v > 9000.0) return kNoData;
  return static_cast<float>(v);
}

// Decodes the first `count` pixels of a row (pixel_bytes apart) into out, as DecodeSample does
// each, then applies the no-data value. The common layout of elevation models (one 32-bit float
// sample per pixel) takes a loop of its own without the per-sample dispatch.
void DecodeRow(const std::uint8_t* in, std::int64_t count, std::int64_t pixel_bytes, int bps,
               int sample_format, const Endian& e, const std::optional<double>& nodata,
               float* out) {
  if (bps == 4 && sample_format == 3 && pixel_bytes == 4) {
    for (std::int64_t c = 0; c < count; ++c) {
      float f = e.F32(in + 4 * c);
      // NaN fails both comparisons, an infinity the range: both become NoData.
      if (!(f >= -1000.0f && f <= 9000.0f)) f = kNoData;
      out[c] = f;
    }
  } else {
    for (std::int64_t c = 0; c < count; ++c) {
      out[c] = DecodeSample(in + c * pixel_bytes, bps, sample_format, e);
    }
  }
  if (nodata) {
    const double nd = *nodata;
    for (std::int64_t c = 0; c < count; ++c) {
      if (std::abs(static_cast<double>(out[c]) - nd) < 0.0001) out[c] = kNoData;
    }
  }
}

// Settings taken from the directory, with the defaults of an absent tag.
struct Directory {
  std::int32_t width = 0, height = 0;
  std::int32_t bits = 8;
  std::int32_t compression = kCompressionNone;
  std::int32_t spp = 1;
  std::int32_t rows_per_strip = 0;  // 0: the whole image is one strip
  std::int32_t planar = 1;
  std::int32_t predictor = 1;
  bool tiled = false;
  std::int32_t tile_width = 0, tile_length = 0;
  std::int32_t sample_format = 1;
  std::vector<double> offsets, byte_counts;
  std::vector<double> pixel_scale, tiepoint, transform, geokeys;
  std::optional<double> nodata;
};

Directory ReadDirectory(TiffFile& file, const Endian& e) {
  Bytes head;
  file.ReadAt(4, 4, head, "The TIFF header");
  const std::uint64_t ifd = e.U32(head.data());
  Bytes count_bytes;
  file.ReadAt(ifd, 2, count_bytes, "The TIFF image directory");
  const std::uint32_t count = e.U16(count_bytes.data());
  Bytes entries;
  file.ReadAt(ifd + 2, std::uint64_t{count} * 12, entries, "The TIFF image directory");

  Directory d;
  DirectoryReader reader(file, e);
  for (std::uint32_t k = 0; k < count; ++k) {
    const std::uint8_t* p = entries.data() + std::size_t{k} * 12;
    Entry entry{e.U16(p), static_cast<int>(e.U16(p + 2)), e.U32(p + 4), p + 8};
    switch (entry.tag) {
      case kImageWidth:
        d.width = FirstInt(reader.Values(entry), entry.tag);
        break;
      case kImageLength:
        d.height = FirstInt(reader.Values(entry), entry.tag);
        break;
      case kBitsPerSample:
        d.bits = FirstInt(reader.Values(entry), entry.tag);
        break;
      case kCompression:
        d.compression = FirstInt(reader.Values(entry), entry.tag);
        break;
      case kSamplesPerPixel:
        d.spp = FirstInt(reader.Values(entry), entry.tag);
        break;
      case kRowsPerStrip:
        d.rows_per_strip = FirstInt(reader.Values(entry), entry.tag);
        break;
      case kPlanarConfiguration:
        d.planar = FirstInt(reader.Values(entry), entry.tag);
        break;
      case kPredictor:
        d.predictor = FirstInt(reader.Values(entry), entry.tag);
        break;
      case kTileWidth:
        d.tiled = true;
        d.tile_width = FirstInt(reader.Values(entry), entry.tag);
        break;
      case kTileLength:
        d.tile_length = FirstInt(reader.Values(entry), entry.tag);
        break;
      case kSampleFormat:
        d.sample_format = FirstInt(reader.Values(entry), entry.tag);
        break;
      case kStripOffsets:
      case kTileOffsets:
        d.offsets = reader.Values(entry);
        break;
      case kStripByteCounts:
      case kTileByteCounts:
        d.byte_counts = reader.Values(entry);
        break;
      case kModelPixelScale:
        d.pixel_scale = reader.Values(entry);
        break;
      case kModelTiepoint:
        d.tiepoint = reader.Values(entry);
        break;
      case kModelTransformation:
        d.transform = reader.Values(entry);
        break;
      case kGeoKeyDirectory:
        d.geokeys = reader.Values(entry);
        break;
      case kGdalNoData: {
        std::string text = reader.Text(entry);
        const auto first = text.find_first_not_of(' ');
        const auto last = text.find_last_not_of(' ');
        text = first == std::string::npos ? "" : text.substr(first, last - first + 1);
        std::string lower = text;
        for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        if (text.empty() || lower == "nan") {
          d.nodata.reset();
        } else {
          d.nodata = detail::TiffTextNumber(text);
        }
        break;
      }
      default:
        break;
    }
  }
  return d;
}

// Reads the world file beside the image into the header's geometry.
void GeorefFromWorldFile(const std::string& path, GridHeader& h) {
  std::string world = ChangeExt(path, ".tfw");
  if (!FileExists(world)) world = ChangeExt(path, ".tifw");
  if (!FileExists(world)) {
    Refuse("The TIFF has no georeferencing (no GeoTIFF tags and no .tfw world file).");
  }
  std::string text = ReadFileText(world);
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t lf = text.find('\n', start);
    const std::size_t end = lf == std::string::npos ? text.size() : lf;
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  // A final line end does not open a seventh line (nor turn five lines into six).
  if (lines.size() < 6) Refuse("Invalid world file: " + world);
  const double a = detail::TiffTextNumber(lines[0]);
  const double d = detail::TiffTextNumber(lines[1]);
  const double b = detail::TiffTextNumber(lines[2]);
  const double e = detail::TiffTextNumber(lines[3]);
  const double c = detail::TiffTextNumber(lines[4]);
  const double f = detail::TiffTextNumber(lines[5]);
  if (std::abs(d) > 1e-10 || std::abs(b) > 1e-10) {
    Refuse("Rotated world files are not supported.");
  }
  // The world file names the centre of the upper-left cell.
  h.CellX = a;
  h.CellY = -e;
  h.XMin = c - h.CellX / 2;
  h.YMax = f + h.CellY / 2;
}

// Fills the geometry of the header; returns true when it came from the ModelTransformationTag.
bool Georeference(const std::string& path, const Directory& d, GridHeader& h) {
  bool from_transform = false;
  if (d.transform.size() >= 16) {
    const auto& m = d.transform;
    if (std::abs(m[1]) > 1e-10 || std::abs(m[4]) > 1e-10) {
      Refuse("Rotated / sheared rasters are not supported.");
    }
    h.CellX = m[0];
    h.CellY = -m[5];
    h.XMin = m[3];
    h.YMax = m[7];
    from_transform = true;
  } else if (d.pixel_scale.size() >= 2 && d.tiepoint.size() >= 6) {
    // Tiepoint (I, J, K) -> (X, Y, Z): raster point (I, J) lies at (X, Y).
    h.CellX = d.pixel_scale[0];
    h.CellY = d.pixel_scale[1];
    h.XMin = d.tiepoint[3] - d.tiepoint[0] * h.CellX;
    h.YMax = d.tiepoint[4] + d.tiepoint[1] * h.CellY;
  } else {
    GeorefFromWorldFile(path, h);
  }
  if (!(h.CellX > 0) || !(h.CellY > 0) || !std::isfinite(h.CellX) || !std::isfinite(h.CellY)) {
    Refuse("Invalid pixel size in the georeferencing.");
  }
  if (!std::isfinite(h.XMin) || !std::isfinite(h.YMax)) {
    Refuse("Invalid origin in the georeferencing.");
  }
  return from_transform;
}

struct GeoKeys {
  std::int32_t model_type = 0;
  std::int32_t raster_type = 1;  // pixel is area
  std::int32_t geographic = 0;
  std::int32_t projected = 0;
};

// GeoKey directory: a header of four values (version, revision, minor revision, key count), then
// four values per key (KeyID, TIFFTagLocation, Count, value). Only keys stored in the directory
// itself (location 0) are read.
GeoKeys ReadGeoKeys(const std::vector<double>& v) {
  GeoKeys keys;
  if (v.size() < 4) return keys;
  const double n = v[3];
  for (std::size_t k = 1; k <= n && 4 * k + 3 < v.size(); ++k) {
    const double id = v[4 * k];
    if (v[4 * k + 1] != 0) continue;
    const std::int32_t value = FirstInt({v[4 * k + 3]}, kGeoKeyDirectory);
    if (id == kGTModelTypeGeoKey) keys.model_type = value;
    if (id == kGTRasterTypeGeoKey) keys.raster_type = value;
    if (id == kGeographicTypeGeoKey) keys.geographic = value;
    if (id == kProjectedCSTypeGeoKey) keys.projected = value;
  }
  return keys;
}

void SetCrs(const std::string& path, const GeoKeys& keys, GridHeader& h) {
  h.CrsKind = kCrsUnknown;
  const bool projected = keys.projected >= 1 && keys.projected != kUserDefined;
  if (projected) {
    if (!SetCrsFromEpsg(h, keys.projected)) h.CrsKind = kCrsUnknown;
  } else if (keys.model_type == kModelTypeGeographic ||
             (keys.geographic > 0 && keys.projected == 0)) {
    const std::int32_t code =
        keys.geographic == 0 || keys.geographic == kUserDefined ? 4326 : keys.geographic;
    if (!SetCrsFromEpsg(h, code)) h.CrsKind = kCrsUnknown;
  }
  if (h.CrsKind == kCrsUnknown) {
    const std::string prj = ChangeExt(path, ".prj");
    if (FileExists(prj) && CrsFromWkt(h, ReadFileText(prj))) {
      AddLog("CRS taken from " + FileNameOf(prj));
    }
  }
  if (h.CrsKind == kCrsUnknown && projected) {
    h.CrsName = "EPSG:" + Int(keys.projected) + " (not supported)";
  }
}

void ReadImage(const std::string& path, TiffFile& file, GridHeader& header,
               std::vector<float>& raster) {
  if (file.size() < 16) Refuse("File is too small to be a TIFF.");
  Bytes head;
  file.ReadAt(0, 8, head, "The TIFF header");
  Endian e;
  if (head[0] == 'I' && head[1] == 'I') {
    e.big = false;
  } else if (head[0] == 'M' && head[1] == 'M') {
    e.big = true;
  } else {
    Refuse("Not a TIFF file.");
  }
  const std::uint32_t version = e.U16(head.data() + 2);
  if (version == 43) {
    Refuse(std::string("BigTIFF files are not supported. Convert with: ") +
           "gdal_translate -co COMPRESS=DEFLATE in.tif out.tif (or Export in QGIS).");
  }
  if (version != 42) Refuse("Not a TIFF file.");

  Directory d = ReadDirectory(file, e);

  if (d.width < 1 || d.height < 1) Refuse("TIFF has no image size.");
  const std::int64_t cells = std::int64_t{d.width} * d.height;
  if (cells > kMaxDemCells) {
    Refuse("DEM has " + FmtThousands(static_cast<double>(cells) / 1000000.0, 1) +
           " M cells - too large (max 60 M cells). Clip it first.");
  }
  if (d.compression != kCompressionNone && d.compression != kCompressionLzw &&
      d.compression != kCompressionDeflate && d.compression != kCompressionAdobeDeflate) {
    Refuse("TIFF compression type " + Int(d.compression) +
           " is not supported (use none, LZW or DEFLATE).");
  }
  if (d.bits != 8 && d.bits != 16 && d.bits != 32 && d.bits != 64) {
    Refuse(Int(d.bits) + "-bit samples are not supported.");
  }
  if (d.sample_format == 3 && d.bits < 32) Refuse("Unsupported float sample size.");
  if (d.spp > 1) {
    AddLog("Raster has " + Int(d.spp) + " samples per pixel; the first one is used as elevation.");
  }
  const int bps = d.bits / 8;
  header.NCols = d.width;
  header.NRows = d.height;

  const bool from_transform = Georeference(path, d, header);
  const GeoKeys keys = ReadGeoKeys(d.geokeys);
  if (keys.raster_type == kRasterPixelIsPoint && !from_transform) {
    // The georeferenced point is the centre of the cell, not its north-west corner.
    header.XMin -= header.CellX / 2;
    header.YMax += header.CellY / 2;
  }
  SetCrs(path, keys, header);

  // Block geometry.
  if (d.offsets.empty()) Refuse("TIFF has no image data offsets.");
  std::int64_t block_w, block_h, across;
  if (d.tiled) {
    if (d.tile_width < 1 || d.tile_length < 1) Refuse("TIFF has an invalid tile size.");
    block_w = d.tile_width;
    block_h = d.tile_length;
    across = (std::int64_t{d.width} + block_w - 1) / block_w;
  } else {
    block_w = d.width;
    block_h = d.rows_per_strip < 1 || d.rows_per_strip > d.height ? d.height : d.rows_per_strip;
    across = 1;
  }
  std::int64_t spp = std::max(d.spp, 0);
  std::int64_t blocks = static_cast<std::int64_t>(d.offsets.size());
  if (d.planar == 2) {
    // One sample plane after another: only the first plane's blocks, which come first, are read.
    blocks = spp > 0 ? blocks / spp : 0;
    spp = 1;
  }
  const std::int64_t block_bytes = block_h * block_w * spp * bps;
  if (block_bytes > std::numeric_limits<std::int32_t>::max()) {
    Refuse("TIFF block size is too large.");
  }
  // Blocks that start below the last row add nothing to the image and are not read.
  const std::int64_t down = (std::int64_t{d.height} + block_h - 1) / block_h;
  blocks = std::min(blocks, across * down);
  if (static_cast<std::int64_t>(d.byte_counts.size()) < blocks) {
    Refuse("TIFF has no byte count for image block " +
           Int(static_cast<std::int64_t>(d.byte_counts.size())) + ".");
  }

  detail::ReserveRaster(raster, static_cast<std::size_t>(cells));
  raster.assign(static_cast<std::size_t>(cells), kNoData);
  Bytes input;
  Bytes buffer;
  Bytes row_tmp;
  const std::int64_t pixel_bytes = spp * bps;
  for (std::int64_t j = 0; j < blocks; ++j) {
    const double offset = d.offsets[static_cast<std::size_t>(j)];
    const double count = d.byte_counts[static_cast<std::size_t>(j)];
    if (count > 0) {
      const std::string what = "TIFF image block " + Int(j);
      if (!(offset >= 0) ||
          !file.Contains(static_cast<std::uint64_t>(offset), static_cast<std::uint64_t>(count))) {
        Refuse(what + " lies outside the file.");
      }
      const auto off = static_cast<std::uint64_t>(offset);
      const auto len = static_cast<std::uint64_t>(count);
      const std::int64_t row0 = d.tiled ? (j / across) * block_h : j * block_h;
      const std::int64_t col0 = d.tiled ? (j % across) * block_w : 0;
      const std::int64_t rows = std::min(block_h, d.height - row0);
      const std::int64_t cols = std::min(block_w, d.width - col0);
      const std::int64_t row_stride = block_w * pixel_bytes;
      // The cells of a block row whose sample lies within the first `bytes` bytes of the block.
      auto cells_in = [&](std::int64_t r, std::int64_t bytes) {
        const std::int64_t room = bytes - r * row_stride - bps;
        return room < 0 ? std::int64_t{0} : std::min(cols, room / pixel_bytes + 1);
      };
      if (d.compression == kCompressionNone && d.predictor != 2 && d.predictor != 3) {
        // Uncompressed samples are read a group of rows at a time and decoded straight into the
        // raster, so a large strip never needs a buffer of its own size.
        const auto produced = static_cast<std::int64_t>(
            std::min<std::uint64_t>(len, static_cast<std::uint64_t>(block_bytes)));
        const std::int64_t group =
            std::max<std::int64_t>(1, (1 << 20) / std::max<std::int64_t>(1, row_stride));
        for (std::int64_t g = 0; g < rows; g += group) {
          const std::int64_t start = g * row_stride;
          if (start >= produced) break;
          const std::int64_t bytes =
              std::min(std::min(group, rows - g) * row_stride, produced - start);
          file.ReadAt(off + static_cast<std::uint64_t>(start), static_cast<std::uint64_t>(bytes),
                      buffer, what);
          for (std::int64_t r = g; r < std::min(g + group, rows); ++r) {
            const std::int64_t n = cells_in(r, produced);
            if (n <= 0) break;  // and every later row: the data ends before them
            DecodeRow(buffer.data() + (r - g) * row_stride, n, pixel_bytes, bps, d.sample_format, e,
                      d.nodata, raster.data() + (row0 + r) * d.width + col0);
          }
        }
        if (j % 16 == 15) CheckCancel();
        continue;
      }
      std::size_t produced = 0;
      Endian sample_order = e;
      if (d.compression == kCompressionNone) {
        file.ReadAt(off, std::min<std::uint64_t>(len, static_cast<std::uint64_t>(block_bytes)),
                    buffer, what);
        produced = buffer.size();
      } else {
        file.ReadAt(off, len, input, what);
        if (d.compression == kCompressionLzw) {
          produced = LzwDecode(input, buffer, static_cast<std::size_t>(block_bytes));
        } else {
          produced = InflateData(input, true, buffer, static_cast<std::size_t>(block_bytes));
        }
      }
      const std::span<std::uint8_t> data(buffer.data(), produced);
      if (d.predictor == 2) {
        UndoHorizontalPredictor(data, block_w, block_h, bps, spp, e);
      } else if (d.predictor == 3) {
        if (spp != 1) Refuse("Floating-point predictor with several samples is not supported.");
        produced = UndoFloatPredictor(data, block_w, block_h, bps, row_tmp);
        sample_order.big = false;
      }

      // Cells the block's data does not reach stay NoData.
      for (std::int64_t r = 0; r < rows; ++r) {
        const std::int64_t n = cells_in(r, static_cast<std::int64_t>(produced));
        if (n <= 0) break;  // and every later row: the data ends before them
        DecodeRow(buffer.data() + r * row_stride, n, pixel_bytes, bps, d.sample_format,
                  sample_order, d.nodata, raster.data() + (row0 + r) * d.width + col0);
      }
    }
    if (j % 16 == 15) CheckCancel();
  }
}

}  // namespace

std::string ReadFileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw std::system_error(errno ? errno : ENOENT, std::generic_category(),
                            "Cannot open \"" + path + "\"");
  }
  std::string text;
  char ch;
  while (in.get(ch)) {
    const auto b = static_cast<unsigned char>(ch);
    if (b < 0x80) {
      text.push_back(ch);
    } else {
      text.push_back(static_cast<char>(0xC0 | (b >> 6)));
      text.push_back(static_cast<char>(0x80 | (b & 0x3F)));
    }
  }
  if (in.bad()) {
    throw std::system_error(errno ? errno : EIO, std::generic_category(),
                            "Cannot read \"" + path + "\"");
  }
  return text;
}

void ReadGeoTiff(const std::string& path, GridHeader& header, std::vector<float>& raster) {
  TiffFile file(path);  // an unopenable file fails here, unwrapped
  try {
    ReadImage(path, file, header, raster);
  } catch (const CatchmentError& err) {
    if (err.IsCancel()) throw;
    RaiseError(kErrDemProblem,
               "Cannot read GeoTIFF '" + FileNameOf(path) + "': " + err.description());
  } catch (const std::bad_alloc&) {
    RaiseError(kErrDemProblem, "Cannot read GeoTIFF '" + FileNameOf(path) + "': Out of memory");
  } catch (const std::exception& err) {
    RaiseError(kErrDemProblem, "Cannot read GeoTIFF '" + FileNameOf(path) + "': " + err.what());
  }
}

}  // namespace pontivo::catchment
