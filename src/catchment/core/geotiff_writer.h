// GeoTIFF writer: one minimal single-strip, uncompressed, little-endian baseline TIFF 6.0 file
// with GeoTIFF georeferencing (pixel scale, one tiepoint at the north-west corner, four GeoKeys)
// and the GDAL no-data tag. Used for the downloaded DEM mosaic (32-bit float) and the watershed
// mask export (8-bit unsigned); the GeoTIFF reader reads these files back.
//
// Fixed layout (offsets in bytes):
//     0  "II", 42, offset 8 of the only directory
//     8  15 directory entries (ImageWidth .. GDAL_NODATA), then 0 (no next directory)
//   194  ModelPixelScale  CellX, CellY, 0                 (3 doubles)
//   218  ModelTiepoint    0, 0, 0, XMin, YMax, 0          (6 doubles: pixel corner (0, 0) at the
//                                                          north-west corner of the grid)
//   266  GeoKey directory (20 shorts)
//   306  no-data text padded with blanks to at least 4 characters, then a zero byte
//     D  the pixel data, D = the end of the no-data text rounded up to an even offset
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "catchment/core/records.h"

namespace pontivo::catchment {

// Writes a GeoTIFF of header.NCols x header.NRows samples.
//
// header:          NCols, NRows, XMin (west edge), YMax (north edge), CellX, CellY (positive),
//                  CrsKind, UtmZone and UtmSouth are used. A geographic header (CrsKind 1) is
//                  declared as EPSG 4326 in degrees; any other as WGS 84 / UTM of UtmZone and
//                  UtmSouth (326zz or 327zz) in metres, whatever Epsg says.
// data:            the samples row-major from the north-west corner, bytesPerSample bytes each,
//                  little-endian; at least NCols x NRows x bytesPerSample bytes (only those are
//                  written).
// bytesPerSample:  1 or 4 as used (BitsPerSample is 8 x bytesPerSample).
// sampleFormat:    TIFF SampleFormat: 1 unsigned integer, 3 IEEE float.
// noDataText:      the GDAL_NODATA text, e.g. "0" or "-9999".
//
// An existing file at the path is replaced; the new file appears complete or not at all.
// Throws std::system_error naming the file when it cannot be written, std::invalid_argument
// for a grid without cells, too little data, or a strip of 4 GiB or more.
void WriteGeoTiff(const std::string& path, const GridHeader& header,
                  std::span<const std::uint8_t> data, std::int32_t bytesPerSample,
                  std::int32_t sampleFormat, std::string_view noDataText);

// Writes a 32-bit float grid (NCols x NRows values, row-major from the north-west). Values that
// are NoData by the tool's rule (not above -9000) are written as -9999, the file's no-data value;
// every other value unchanged.
void WriteFloatGeoTiff(const std::string& path, const GridHeader& header,
                       std::span<const float> values);

}  // namespace pontivo::catchment
