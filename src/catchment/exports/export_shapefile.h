// ESRI Shapefile sets (catchment polygon, stream lines, outlets: .shp, .shx, .dbf, .prj) and the
// watershed mask GeoTIFF of a catchment result, in the UTM metres of the processing grid.
//
// Main and index files follow the ESRI Shapefile Technical Description (1998): a 100-byte header
// whose file code, unused words and file length are big-endian and everything else
// little-endian; records with a big-endian header (number from 1, content length in 16-bit
// words) and little-endian contents; polygon rings clockwise for outer rings and
// counter-clockwise for holes, which is the stored order reversed. Attribute tables are dBASE III
// (version byte 3, no memo). Projection files are one line of ESRI WKT (PrjText) without a line
// end, single-byte.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catchment/core/run.h"

namespace pontivo::catchment {

// Shape types of the main file header and records.
inline constexpr std::int32_t kShpPoint = 1;
inline constexpr std::int32_t kShpPolyLine = 3;
inline constexpr std::int32_t kShpPolygon = 5;

// The field specs of the three attribute tables: "NAME,type,length,decimals" entries joined by
// "|".
inline constexpr std::string_view kCatchmentDbfSpec =
    "AREA_KM2,N,18,6|AREA_HA,N,18,4|AREA_ELL,N,18,6|ELEV_MIN,N,12,2|"
    "ELEV_MAX,N,12,2|ELEV_MEAN,N,12,2|OUT_LAT,N,14,7|OUT_LON,N,14,7|SNAP_M,N,10,2|"
    "INCOMPLETE,N,2,0|NOTE,C,60,0";
inline constexpr std::string_view kStreamsDbfSpec = "ID,N,8,0|CONTRIBKM2,N,16,4";
inline constexpr std::string_view kOutletsDbfSpec = "TYPE,C,10,0|LAT,N,14,7|LON,N,14,7";

// A byte buffer assembled in memory and written to a file in one piece. Its capacity starts at
// 64 KiB and only doubles, so a file of n bytes costs about log2(n / 64 KiB) reallocations.
class ByteBuffer {
 public:
  ByteBuffer() { Reset(); }

  // Capacity 65536 bytes, length 0.
  void Reset();
  // Doubles the capacity until count more bytes fit behind the used ones.
  void Reserve(std::size_t count);

  void PutInt32BE(std::int32_t v);  // most significant byte first
  void PutInt32LE(std::int32_t v);  // least significant byte first
  void PutInt16LE(std::int32_t v);  // the low 16 bits, least significant byte first
  void PutDouble(double v);         // IEEE 754 double, least significant byte first
  void PutByte(std::int32_t v);     // the low 8 bits
  // Exactly width bytes: the UTF-8 text as Windows-1252 ("?" for a character it cannot hold and
  // for each byte of a malformed sequence), cut after width bytes or padded with blanks.
  void PutText(std::string_view text, std::int32_t width);
  // Appends the bytes as they are.
  void PutBytes(std::string_view bytes);
  // Overwrites 4 bytes at the offset, most significant first; the length is unchanged.
  void PatchInt32BE(std::size_t offset, std::int32_t v);

  std::size_t size() const { return len_; }
  std::size_t capacity() const { return buf_.size(); }
  std::string_view bytes() const { return std::string_view(buf_.data(), len_); }

  // Replaces the file with the used bytes (temporary file and rename).
  void Save(const std::string& path) const;

 private:
  std::string buf_;  // capacity, of which the first len_ bytes are used
  std::size_t len_ = 0;
};

// Appends the 100-byte main/index file header with file length 0 (patch it at offset 24 with
// the length in 16-bit words once the file is complete).
void WriteShpHeader(ByteBuffer& buf, std::int32_t shape_type, double xmin, double ymin, double xmax,
                    double ymax);

// A calendar date as the dBASE header stores it.
struct DbfDate {
  std::int32_t Year = 1900;  // e.g. 2026
  std::int32_t Month = 1;    // 1..12
  std::int32_t Day = 1;      // 1..31
};

// Today's local date.
DbfDate TodayLocal();

// Builds a dBASE III table in the buffer (after a reset). spec: the field spec text;
// records: one text per record with the values separated by TAB in field order (missing values
// are empty). Type "N" values are right-aligned, every other type left-aligned, each cut to its
// field length. Throws std::invalid_argument for a malformed field spec.
void BuildDbf(ByteBuffer& buf, std::string_view spec, std::span<const std::string> records,
              const DbfDate& date);

// Writes the three Shapefile sets beside the path without its extension: <base>_catchment,
// <base>_streams and <base>_outlets, each .shp, .shx, .dbf and .prj. A result without stream
// lines writes no stream set and deletes the four <base>_streams files of an earlier export, so
// the folder never mixes two runs. Each file is replaced whole or not at all; a failure stops
// at that file (the files before it stay written) and throws std::system_error naming it.
// Throws std::invalid_argument for a result without boundary rings.
void ExportShapefiles(const std::string& path, const DelineationResult& r);

// Writes the catchment mask, cropped to its box grown by one cell and clipped to the grid, as an
// 8-bit GeoTIFF (1 in the catchment, 0 outside and declared NoData) and its projection file
// (the path with ".prj"). Throws std::invalid_argument for a result without catchment cells.
void ExportWatershedTif(const std::string& path, const DelineationResult& r);


}  // namespace pontivo::catchment
