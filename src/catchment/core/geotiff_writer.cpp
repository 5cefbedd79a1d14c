#include "catchment/core/geotiff_writer.h"

#include <cstring>
#include <stdexcept>
#include <string>

#include "catchment/core/files.h"
#include "catchment/core/proj.h"

namespace pontivo::catchment {
namespace {

constexpr std::uint32_t kPixelScaleOffset = 194;
constexpr std::uint32_t kTiepointOffset = 218;
constexpr std::uint32_t kGeoKeysOffset = 266;
constexpr std::uint32_t kNoDataOffset = 306;

// TIFF field types.
constexpr std::uint16_t kAscii = 2;
constexpr std::uint16_t kShort = 3;
constexpr std::uint16_t kLong = 4;
constexpr std::uint16_t kDouble = 12;

// Little-endian fields into a byte buffer that already has room for them.
void PutU16(std::string& b, std::size_t at, std::uint32_t v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
void PutU32(std::string& b, std::size_t at, std::uint32_t v) {
  PutU16(b, at, v & 0xFFFF);
  PutU16(b, at + 2, v >> 16);
}
void PutF64(std::string& b, std::size_t at, double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, 8);
  PutU32(b, at, static_cast<std::uint32_t>(bits));
  PutU32(b, at + 4, static_cast<std::uint32_t>(bits >> 32));
}
// One 12-byte directory entry; a SHORT with count 1 sits in the first two bytes of the value
// field, which is what a little-endian 32-bit write of it gives.
void PutIfdEntry(std::string& b, std::size_t& at, std::uint16_t tag, std::uint16_t type,
                 std::uint32_t count, std::uint32_t value) {
  PutU16(b, at, tag);
  PutU16(b, at + 2, type);
  PutU32(b, at + 4, count);
  PutU32(b, at + 8, value);
  at += 12;
}

// Everything before the pixel data: header, directory, georeferencing and no-data text, padded
// to the even data offset.
std::string FileHead(const GridHeader& h, std::uint64_t data_bytes, std::int32_t bytes_per_sample,
                     std::int32_t sample_format, std::string_view nodata_text) {
  if (h.NCols < 1 || h.NRows < 1) {
    throw std::invalid_argument("GeoTIFF writer: the grid has no cells");
  }
  if (data_bytes > 0xFFFFFFFFu) {
    throw std::invalid_argument("GeoTIFF writer: the image is too large for one TIFF strip");
  }
  std::string nodata(nodata_text);
  if (nodata.size() < 4) nodata.resize(4, ' ');
  const auto text_len = static_cast<std::uint32_t>(nodata.size() + 1);  // with its zero byte
  const std::uint32_t data_offset = (kNoDataOffset + text_len + 1) / 2 * 2;

  std::string b(data_offset, '\0');
  b[0] = 'I';
  b[1] = 'I';
  PutU16(b, 2, 42);
  PutU32(b, 4, 8);
  PutU16(b, 8, 15);
  std::size_t at = 10;
  const auto bits = static_cast<std::uint32_t>(8 * bytes_per_sample);
  PutIfdEntry(b, at, 256, kLong, 1, static_cast<std::uint32_t>(h.NCols));  // ImageWidth
  PutIfdEntry(b, at, 257, kLong, 1, static_cast<std::uint32_t>(h.NRows));  // ImageLength
  PutIfdEntry(b, at, 258, kShort, 1, bits);                                // BitsPerSample
  PutIfdEntry(b, at, 259, kShort, 1, 1);                                   // Compression: none
  PutIfdEntry(b, at, 262, kShort, 1, 1);           // PhotometricInterpretation: black is zero
  PutIfdEntry(b, at, 273, kLong, 1, data_offset);  // StripOffsets
  PutIfdEntry(b, at, 277, kShort, 1, 1);           // SamplesPerPixel
  PutIfdEntry(b, at, 278, kLong, 1, static_cast<std::uint32_t>(h.NRows));     // RowsPerStrip
  PutIfdEntry(b, at, 279, kLong, 1, static_cast<std::uint32_t>(data_bytes));  // StripByteCounts
  PutIfdEntry(b, at, 284, kShort, 1, 1);  // PlanarConfiguration: interleaved
  PutIfdEntry(b, at, 339, kShort, 1, static_cast<std::uint32_t>(sample_format));
  PutIfdEntry(b, at, 33550, kDouble, 3, kPixelScaleOffset);    // ModelPixelScaleTag
  PutIfdEntry(b, at, 33922, kDouble, 6, kTiepointOffset);      // ModelTiepointTag
  PutIfdEntry(b, at, 34735, kShort, 20, kGeoKeysOffset);       // GeoKeyDirectoryTag
  PutIfdEntry(b, at, 42113, kAscii, text_len, kNoDataOffset);  // GDAL_NODATA
  PutU32(b, at, 0);                                            // no next directory

  PutF64(b, kPixelScaleOffset, h.CellX);
  PutF64(b, kPixelScaleOffset + 8, h.CellY);
  PutF64(b, kPixelScaleOffset + 16, 0);
  const double tiepoint[6] = {0, 0, 0, h.XMin, h.YMax, 0};
  for (int i = 0; i < 6; ++i) PutF64(b, kTiepointOffset + 8 * i, tiepoint[i]);

  // GeoKey directory: a header (version 1.1.0, four keys), then each key as (key id,
  // location 0 = value in the directory, count 1, value).
  const bool geographic = h.CrsKind == kCrsGeographic;
  const std::uint32_t model = geographic ? 2 : 1;          // geographic or projected
  const std::uint32_t crs_key = geographic ? 2048 : 3072;  // GeographicType / ProjectedCSType
  const std::uint32_t crs =
      geographic ? 4326 : static_cast<std::uint32_t>(UtmEpsg(h.UtmZone, h.UtmSouth));
  const std::uint32_t unit_key = geographic ? 2054 : 3076;  // GeogAngularUnits / ProjLinearUnits
  const std::uint32_t unit = geographic ? 9102 : 9001;      // degree or metre
  // clang-format off
  const std::uint32_t keys[5][4] = {
      {1, 1, 0, 4},
      {1024, 0, 1, model},  // GTModelTypeGeoKey
      {1025, 0, 1, 1},      // GTRasterTypeGeoKey: pixel is area
      {crs_key, 0, 1, crs},
      {unit_key, 0, 1, unit},
  };
  // clang-format on
  for (int i = 0; i < 20; ++i) PutU16(b, kGeoKeysOffset + 2 * i, keys[i / 4][i % 4]);

  std::memcpy(b.data() + kNoDataOffset, nodata.data(), nodata.size());
  return b;
}

}  // namespace

void WriteGeoTiff(const std::string& path, const GridHeader& header,
                  std::span<const std::uint8_t> data, std::int32_t bytesPerSample,
                  std::int32_t sampleFormat, std::string_view noDataText) {
  const std::uint64_t n = static_cast<std::uint64_t>(header.NCols > 0 ? header.NCols : 0) *
                          static_cast<std::uint64_t>(header.NRows > 0 ? header.NRows : 0) *
                          static_cast<std::uint64_t>(bytesPerSample > 0 ? bytesPerSample : 0);
  std::string file = FileHead(header, n, bytesPerSample, sampleFormat, noDataText);
  if (data.size() < n) {
    throw std::invalid_argument("GeoTIFF writer: fewer data bytes than the grid has samples");
  }
  file.append(reinterpret_cast<const char*>(data.data()), static_cast<std::size_t>(n));
  detail::WriteFileAtomically(path, file);
}

void WriteFloatGeoTiff(const std::string& path, const GridHeader& header,
                       std::span<const float> values) {
  const std::uint64_t cells = static_cast<std::uint64_t>(header.NCols > 0 ? header.NCols : 0) *
                              static_cast<std::uint64_t>(header.NRows > 0 ? header.NRows : 0);
  // The file is assembled in one buffer, floats copied straight after the head, so that a large
  // mosaic exists only twice in memory (the grid and the file).
  std::string file = FileHead(header, cells * 4, 4, 3, "-9999");
  if (values.size() < cells) {
    throw std::invalid_argument("GeoTIFF writer: fewer values than the grid has cells");
  }
  const std::size_t head = file.size();
  file.resize(head + static_cast<std::size_t>(cells) * 4);
  for (std::size_t i = 0; i < cells; ++i) {
    const float v = IsValidZ(values[i]) ? values[i] : -9999.0f;
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    PutU32(file, head + 4 * i, bits);
  }
  detail::WriteFileAtomically(path, file);
}

}  // namespace pontivo::catchment
