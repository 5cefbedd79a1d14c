// GeoTIFF reader for DEMs: a self-contained reader of the part of TIFF 6.0 and GeoTIFF 1.0 that
// elevation models use, no imaging or GIS library.
//
// Read: classic TIFF (32-bit offsets) in either byte order, the first image only, strips or
// tiles, no compression, LZW or DEFLATE (our own decoders), the horizontal and floating-point
// predictors, 8-, 16-, 32- and 64-bit samples (unsigned, signed, IEEE float). With several
// samples per pixel the first one is the elevation. Georeferencing comes from
// ModelTransformationTag, ModelPixelScaleTag + ModelTiepointTag, or a world file beside the image
// (".tfw", then ".tifw"); the CRS from the GeoKeys or, failing them, a ".prj" file beside it.
//
// The file is untrusted: every directory entry, value list, image block and tile size is checked
// against the file before it is used, decoders never produce more than a block, and cells that
// the file does not supply stay NoData.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catchment/core/records.h"

namespace pontivo::catchment {

// The largest DEM the tool reads: NRows x NCols cells (240 MB of 32-bit floats).
inline constexpr std::int64_t kMaxDemCells = 60'000'000;

// Reads a GeoTIFF DEM.
//
// header: the caller hands over a value-initialised GridHeader; receives NCols, NRows, XMin (west
//         edge), YMax (north edge), CellX, CellY and the CRS fields (CrsKind 0 with CrsName
//         "EPSG:<code> (not supported)" when the file declares a CRS the tool does not support,
//         CrsKind 0 and an empty name when it declares none; an unknown CRS is not an error).
// raster: NCols x NRows elevations, row-major from the north-west cell. Every value outside
//         -1000..9000, every NaN or infinity, every value within 0.0001 of the file's GDAL_NODATA
//         value and every cell no image block supplies is kNoData (-99999).
//
// Writes the log line "Raster has <n> samples per pixel; the first one is used as elevation."
// for multi-sample images and "CRS taken from <name>.prj" when the CRS comes from the ".prj".
// Calls CheckCancel after every 16th image block.
//
// Throws:
// - std::system_error when the file cannot be opened (not wrapped: callers pass existing files);
// - CatchmentError 1001 unchanged when the user cancels;
// - CatchmentError 1003 "Cannot read GeoTIFF '<file name>': <reason>" for everything else: a
//   refusal of the file (not a TIFF, BigTIFF, unsupported compression, sample size or predictor,
//   too many cells, no georeferencing, rotated georeferencing, damaged structure), damaged
//   compressed data, or too little memory.
// After a failure header and raster hold partial results and must not be used.
void ReadGeoTiff(const std::string& path, GridHeader& header, std::vector<float>& raster);

// The whole file as text, one character per byte (ISO 8859-1, returned as UTF-8). An empty file
// gives "". Throws std::system_error naming the file when it cannot be read.
std::string ReadFileText(const std::string& path);

namespace detail {
// The leading number of a text, as the reader takes GDAL_NODATA and world-file values: blanks
// and tabs anywhere are ignored, "." is the decimal point, an exponent ("e"/"E", optionally
// signed) is optional, reading stops at the first character that cannot continue the number,
// and no number at all gives 0. Values beyond the range of a double give an infinity.
double TiffTextNumber(std::string_view text);
}  // namespace detail

}  // namespace pontivo::catchment
