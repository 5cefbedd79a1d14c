// Download of Copernicus DEM GLO-30 / GLO-90 tiles around a point and their mosaic into one
// geographic 32-bit float GeoTIFF with a text file of source, attribution and download time.
//
// The datasets are published as 1 x 1 degree GeoTIFF tiles named after their south-west corner.
// Tiles are kept in a cache folder under the user's home (".rivolan/dem_cache") and reused from
// there; a tile the server does not have (open ocean, unpublished) leaves its square NoData.
// The network goes through an HttpClient (http_client.h), so this file needs no network library.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catchment/core/http_client.h"
#include "catchment/core/records.h"

namespace pontivo::catchment {

// The largest tile of the datasets is a GLO-30 tile at the equator: 3600 x 3600 cells of 4 bytes,
// about 52 MB even uncompressed. Five times that is allowed for an answer before it is taken for
// something that is not a tile (a server or proxy sending without end).
inline constexpr std::int64_t kDefaultMaxTileBytes = std::int64_t{256} * 1024 * 1024;

// Where the tiles come from and where they are cached. The defaults are the public buckets of the
// two datasets and the dataset's page in the AWS Registry of Open Data; every address can be
// replaced (tests point them at a loopback server).
struct DemDownloadSettings {
  // Base addresses of the two datasets, each ending in "/"; a tile lives at
  // <base><tile name>/<tile name>.tif.
  std::string glo30_base_url = "https://copernicus-dem-30m.s3.amazonaws.com/";
  std::string glo90_base_url = "https://copernicus-dem-90m.s3.amazonaws.com/";
  // Quoted as the source in the text file written beside the mosaic.
  std::string registry_page_url = "https://registry.opendata.aws/copernicus-dem/";
  // Folder under which ".rivolan/dem_cache" lives; empty = the user's home folder.
  std::string home_folder;
  // The largest answer taken for one tile, in bytes; a longer one is abandoned and removed.
  std::int64_t max_tile_bytes = kDefaultMaxTileBytes;
};

// The notice every copy of the data has to carry.
inline constexpr const char* kCopernicusAttribution =
    "Copernicus DEM (c) DLR e.V. 2010-2014 and (c) Airbus Defence and Space GmbH 2014-2018, "
    "provided under COPERNICUS by the European Union and ESA";

// Limits of one request.
inline constexpr std::int32_t kMaxDownloadTiles = 16;
inline constexpr std::int64_t kMaxMosaicCells = 40'000'000;

// A 1 x 1 degree tile, named by the whole-degree latitude and longitude of its south-west corner.
struct DemTile {
  std::int32_t lat = 0;
  std::int32_t lon = 0;
  friend bool operator==(const DemTile&, const DemTile&) = default;
};

// The area of one request in WGS 84 degrees and the tiles that cover it, south row first and
// west to east within a row.
struct DemDownloadArea {
  double west = 0, south = 0, east = 0, north = 0;
  std::vector<DemTile> tiles;
};

// ---- Dataset facts ------------------------------------------------------------------------------

// "Copernicus DEM GLO-30" / "Copernicus DEM GLO-90": the source text of a downloaded DEM.
std::string DatasetDisplayName(bool glo90);
// "GLO-30" / "GLO-90", as the refusal messages name the dataset.
std::string DatasetShortName(bool glo90);
// Largest half-width of a request in km: 60 (GLO-30) or 150 (GLO-90).
double MaxHalfWidthKm(bool glo90);
// Latitude spacing of the dataset in degrees: 1/3600 (GLO-30) or 3/3600 (GLO-90).
double LatSpacingDeg(bool glo90);

// "Copernicus_DSM_COG_" + code + "_" + N|S + |lat| (2 digits) + "_00_" + E|W + |lon| (3 digits)
// + "_00_DEM"; e.g. (47, 8, "10") gives Copernicus_DSM_COG_10_N47_00_E008_00_DEM. The code is
// "10" for GLO-30 and "30" for GLO-90.
std::string CopernicusTileName(std::int32_t lat, std::int32_t lon,
                               std::string_view resolution_code);

// <dataset base address><tile name>/<tile name>.tif
std::string TileUrl(std::int32_t lat, std::int32_t lon, bool glo90,
                    const DemDownloadSettings& settings = {});

// Longitude spacing of the datasets relative to the latitude spacing, by |latitude| in degrees:
// below 50 -> 1, below 60 -> 1.5, below 70 -> 2, below 80 -> 3, below 85 -> 5, else 10.
double LonSpacingFactor(double lat);

// ---- Cache
// ---------------------------------------------------------------------------------------

// The user's home folder: $HOME, or the password database's entry when HOME is unset. "" when
// neither gives one.
std::string UserHomeFolder();
// <home>/.rivolan/dem_cache
std::string DemCacheFolder(const std::string& home_folder);

// True when the file exists, has at least 16 bytes and starts with "II", 42, any or "MM", any,
// 42. Only those four bytes are read.
bool IsTiffFile(const std::string& path);

// Fetches one tile into the cache folder, or takes the cached copy.
//
// The local file is <cache folder>/<the URL's text after its last "/">. A cached file that passes
// IsTiffFile is used without any network access (DownloadDem fetches it again when it then
// cannot be read). Otherwise the tile is downloaded into "<local file>.part", which is renamed to
// the local file only once it is complete and reads as a GeoTIFF (ReadGeoTiff: its image
// directory and every block inside the file, its data decoding), so the cache never holds a
// cut-off or foreign file under a tile's name. An answer longer than max_bytes is abandoned;
// the user's Cancel (CheckCancel) is honoured while the transfer runs.
//
// Returns the local path, or "" when the server has no such tile (HTTP 404 or an error body
// naming NoSuchKey): that is open ocean or a tile the dataset does not publish, and is logged.
// Throws CatchmentError 1001 when cancelled, 1005 for every other outcome: access denied (HTTP
// 403 or an error body naming AccessDenied), a failed connection, a time-out, any other HTTP
// error, a transfer cut short, an answer over the limit, a response that is not a readable
// GeoTIFF. The partial file is removed first.
std::string DownloadTile(const std::string& url, const std::string& cache_folder, HttpClient& http,
                         std::int64_t max_bytes = kDefaultMaxTileBytes);

// ---- The request
// ---------------------------------------------------------------------------------

// The square of the request around the point and its tiles.
//   dLat = half_width_km / 110.574, dLon = half_width_km / (111.32 max(cos(lat), 0.01)) degrees;
//   south and north are then held inside -89.9..89.9.
// Throws CatchmentError 1005 when the half-width lies outside 1..MaxHalfWidthKm, when the area
// crosses the 180 degree meridian, or when it needs more than 16 tiles.
DemDownloadArea PlanDemDownload(double center_lat, double center_lon, double half_width_km,
                                bool glo90);

// The mosaic's lattice (geographic, EPSG 4326): cells of LatSpacingDeg in latitude and
// LatSpacingDeg x LonSpacingFactor(center_lat) in longitude, edges on whole multiples of the
// spacing counted from 0 degrees, the west and north edges at or just outside the area:
//   XMin = floor(west / CellX) CellX, YMax = ceil(north / CellY) CellY,
//   NCols = ceil((east - XMin) / CellX), NRows = ceil((YMax - south) / CellY).
GridHeader MosaicHeader(const DemDownloadArea& area, double center_lat, bool glo90);

// Downloads the tiles around a point, mosaics them and writes out_path (32-bit float GeoTIFF,
// NoData -9999) with "<out_path without extension>.txt" beside it (source, attribution, time).
//
// Logs the request, every tile, the mosaic size, the saved path and the attribution; shows
// progress 5..65 over the tiles, 65..95 over the mosaic and 100 at the end, and checks for
// cancellation during every transfer and after every tile of both loops. A cached tile that
// cannot be read is removed and fetched once more; when that copy cannot be read either, the
// request fails naming the tile. Each mosaic cell takes the tile cell nearest to its
// centre from the one tile whose degree square holds that centre (detail::PickTileCell); cells
// of missing tiles stay NoData.
//
// Throws CatchmentError 1005 for the refusals of PlanDemDownload, a mosaic above 40 M cells, an
// area where no tile exists, every failure of DownloadTile and a tile that cannot be read even
// when fetched again; 1001 when cancelled (nothing is written then; tiles already cached stay);
// std::system_error when the output cannot be written.
void DownloadDem(double center_lat, double center_lon, double half_width_km,
                 const std::string& out_path, bool use_glo90, HttpClient& http,
                 const DemDownloadSettings& settings = {});

namespace detail {
// The cell, 0..n-1, of a tile axis that holds a position given in cells from the tile's first
// edge (west edge for columns, north edge for rows), or -1 when there is none. See the comment
// in dem_download.cpp for the tie-break and the one-cell clamp.
std::int32_t PickTileCell(double position_in_cells, std::int32_t n);
// The host of a URL: "https://a.b.com:443/x" gives "a.b.com".
std::string UrlHost(std::string_view url);
}  // namespace detail

}  // namespace pontivo::catchment
