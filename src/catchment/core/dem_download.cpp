#include "catchment/core/dem_download.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "catchment/core/errors.h"
#include "catchment/core/feedback.h"
#include "catchment/core/files.h"
#include "catchment/core/geotiff_reader.h"
#include "catchment/core/geotiff_writer.h"
#include "catchment/core/proj.h"
#include "catchment/core/util.h"

namespace pontivo::catchment {

namespace {

// An error body of the storage service is small; anything longer is not read as text.
constexpr std::uintmax_t kMaxErrorBodyBytes = 19999;

// Tile rows and columns end 1e-9 degree short of the area's north and east edges, so an edge on
// a whole degree does not pull in the next row or column of tiles.
constexpr double kEdgeEpsDeg = 1e-9;

std::string IntText(std::int64_t v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v));
  return buf;
}

[[noreturn]] void RaiseDownload(const std::string& message) { RaiseError(kErrDownload, message); }

void RemoveFileQuietly(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove(path, ec);
}

// Text of a small file that a failed or refused download left behind, "" when there is none or
// it is too long to be an error body.
std::string SmallBodyText(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return {};
  if (static_cast<std::uintmax_t>(st.st_size) > kMaxErrorBodyBytes) return {};
  try {
    return ReadFileText(path);
  } catch (const std::system_error&) {
    return {};
  }
}

// Reads a tile of the cache; false (with the reason logged) when it cannot be read. The
// cancel error passes through.
bool ReadCachedTile(const std::string& path, GridHeader& h, std::vector<float>& z) {
  try {
    h = GridHeader{};
    ReadGeoTiff(path, h, z);
    return true;
  } catch (const CatchmentError& e) {
    if (e.IsCancel()) throw;
    AddLog("  " + FileNameOf(path) + ": cannot be read (" + e.description() + ")");
  } catch (const std::system_error& e) {
    AddLog("  " + FileNameOf(path) + ": cannot be read (" + e.what() + ")");
  }
  z.clear();
  return false;
}

bool Contains(std::string_view text, std::string_view what) {
  return text.find(what) != std::string_view::npos;
}

// Copies one tile into the mosaic: every mosaic cell whose centre lies in the tile's degree
// square [lat, lat + 1) x [lon, lon + 1) takes the tile cell nearest to that centre.
void PasteTile(const DemTile& tile, const GridHeader& th, const std::vector<float>& tz,
               const GridHeader& mh, std::vector<float>& mz) {
  if (th.NCols <= 0 || th.NRows <= 0 || !(th.CellX > 0) || !(th.CellY > 0)) return;
  std::vector<std::int32_t> tile_col(static_cast<std::size_t>(mh.NCols), -1);
  for (std::int32_t c = 0; c < mh.NCols; ++c) {
    const double xc = CellCentreX(mh, c);
    if (xc >= tile.lon && xc < tile.lon + 1.0) {
      tile_col[static_cast<std::size_t>(c)] =
          detail::PickTileCell((xc - th.XMin) / th.CellX, th.NCols);
    }
  }
  for (std::int32_t r = 0; r < mh.NRows; ++r) {
    const double yc = CellCentreY(mh, r);
    if (!(yc >= tile.lat && yc < tile.lat + 1.0)) continue;
    const std::int32_t tr = detail::PickTileCell((th.YMax - yc) / th.CellY, th.NRows);
    if (tr < 0) continue;
    const float* src = tz.data() + CellIndex(th, tr, 0);
    float* dst = mz.data() + CellIndex(mh, r, 0);
    for (std::int32_t c = 0; c < mh.NCols; ++c) {
      const std::int32_t tc = tile_col[static_cast<std::size_t>(c)];
      if (tc >= 0) dst[c] = src[tc];
    }
  }
}

}  // namespace

// ---- Dataset facts ------------------------------------------------------------------------------

std::string DatasetDisplayName(bool glo90) {
  return glo90 ? "Copernicus DEM GLO-90" : "Copernicus DEM GLO-30";
}

std::string DatasetShortName(bool glo90) { return glo90 ? "GLO-90" : "GLO-30"; }

double MaxHalfWidthKm(bool glo90) { return glo90 ? 150.0 : 60.0; }

double LatSpacingDeg(bool glo90) { return glo90 ? 3.0 / 3600.0 : 1.0 / 3600.0; }

std::string CopernicusTileName(std::int32_t lat, std::int32_t lon,
                               std::string_view resolution_code) {
  const long long alat = lat < 0 ? -static_cast<long long>(lat) : lat;
  const long long alon = lon < 0 ? -static_cast<long long>(lon) : lon;
  char buf[64];
  std::snprintf(buf, sizeof buf, "_%c%02lld_00_%c%03lld_00_DEM", lat < 0 ? 'S' : 'N', alat,
                lon < 0 ? 'W' : 'E', alon);
  return "Copernicus_DSM_COG_" + std::string(resolution_code) + buf;
}

std::string TileUrl(std::int32_t lat, std::int32_t lon, bool glo90,
                    const DemDownloadSettings& settings) {
  const std::string name = CopernicusTileName(lat, lon, glo90 ? "30" : "10");
  return (glo90 ? settings.glo90_base_url : settings.glo30_base_url) + name + "/" + name + ".tif";
}

double LonSpacingFactor(double lat) {
  const double a = std::fabs(lat);
  if (a < 50) return 1;
  if (a < 60) return 1.5;
  if (a < 70) return 2;
  if (a < 80) return 3;
  if (a < 85) return 5;
  return 10;
}

// ---- Cache
// ---------------------------------------------------------------------------------------

std::string UserHomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  struct passwd pw {};
  struct passwd* found = nullptr;
  std::vector<char> buf(16384);
  if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found &&
      found->pw_dir) {
    return found->pw_dir;
  }
  return {};
}

std::string DemCacheFolder(const std::string& home_folder) {
  std::string base = home_folder;
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  if (base == "/") base.clear();
  return base + "/.rivolan/dem_cache";
}

bool IsTiffFile(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  if (st.st_size < 16) return false;
  std::ifstream in(path, std::ios::binary);
  unsigned char b[4] = {};
  if (!in.read(reinterpret_cast<char*>(b), 4)) return false;
  return (b[0] == 'I' && b[1] == 'I' && b[2] == 42) || (b[0] == 'M' && b[1] == 'M' && b[3] == 42);
}

std::string DownloadTile(const std::string& url, const std::string& cache_folder, HttpClient& http,
                         std::int64_t max_bytes) {
  const std::string name = url.substr(url.rfind('/') + 1);
  const std::string local = cache_folder + "/" + name;
  if (IsTiffFile(local)) {
    AddLog("  " + name + ": using cached copy");
    return local;
  }
  AddLog("  " + name + ": downloading ...");
  ProcessWindowEvents();

  // The body goes to a ".part" file beside the tile and takes the tile's name only once it is
  // complete, so a transfer that breaks off (or a crash mid-way) never leaves a cut-off tile that
  // a later request would take from the cache.
  const std::string part = local + ".part";
  RemoveFileQuietly(local);
  RemoveFileQuietly(part);

  // The user's Cancel is checked while the bytes come in, not only between tiles. The cancel
  // error cannot travel through the network library, so it waits here until Get returns.
  // The network library asks many times a second while data flows; the window is asked at
  // most every tenth of a second, which is soon enough for a Cancel and keeps the transfer fast.
  std::exception_ptr stopped_by;
  std::chrono::steady_clock::time_point next_check{};
  HttpLimits limits;
  limits.max_body_bytes = max_bytes;
  limits.stop_requested = [&stopped_by, &next_check] {
    const auto now = std::chrono::steady_clock::now();
    if (now < next_check) return false;
    next_check = now + std::chrono::milliseconds(100);
    try {
      CheckCancel();
      return false;
    } catch (...) {
      stopped_by = std::current_exception();
      return true;
    }
  };
  const HttpResult result = http.Get(url, part, limits);
  if (stopped_by) {
    RemoveFileQuietly(part);
    std::rethrow_exception(stopped_by);
  }

  std::string unreadable;  // why a complete answer is not a tile
  if (result.status == HttpStatus::kOk && IsTiffFile(part)) {
    // Kept only when the reader takes it whole: a TIFF header followed by garbage, a directory
    // or block outside the file, damaged compressed data all stay out of the cache.
    try {
      GridHeader h;
      std::vector<float> z;
      ReadGeoTiff(part, h, z);
    } catch (const CatchmentError& e) {
      if (e.IsCancel()) {
        RemoveFileQuietly(part);
        throw;
      }
      unreadable = e.description();
    } catch (const std::exception& e) {
      unreadable = e.what();
    }
    if (unreadable.empty()) {
      std::error_code ec;
      std::filesystem::rename(part, local, ec);
      if (!ec) return local;
      RemoveFileQuietly(part);
      RaiseDownload("Download failed for " + url + " (cannot store the tile in " + cache_folder +
                    ": " + ec.message() +
                    "). Check that the folder can be written, or download the DEM manually and "
                    "load it as a local GeoTIFF.");
    }
  }

  // Whatever arrived is not a tile: keep its text when it may be the storage service's error
  // body, then remove it.
  const std::string body = unreadable.empty() ? SmallBodyText(part) : std::string();
  RemoveFileQuietly(part);

  if (result.status == HttpStatus::kNotFound || Contains(body, "NoSuchKey")) {
    AddLog("  " + name + ": not available (ocean or non-public tile) - treated as NoData");
    return {};
  }
  if (result.http_code == 403 || Contains(body, "AccessDenied")) {
    RaiseDownload("Access denied (HTTP 403) for " + url + ". A firewall or proxy may be blocking " +
                  detail::UrlHost(url) +
                  ". Download the DEM manually and load it as a local GeoTIFF.");
  }
  std::string reason = result.status == HttpStatus::kOk
                           ? std::string("the server did not return a GeoTIFF file")
                           : result.reason;
  if (!unreadable.empty()) reason += ": " + unreadable;
  if (reason.empty()) reason = "no reason given";
  RaiseDownload("Download failed for " + url + " (" + reason +
                "). Check the internet connection and proxy settings, or download the DEM "
                "manually and load it as a local GeoTIFF.");
}

// ---- The request
// ---------------------------------------------------------------------------------

DemDownloadArea PlanDemDownload(double center_lat, double center_lon, double half_width_km,
                                bool glo90) {
  const double max_half = MaxHalfWidthKm(glo90);
  if (!(half_width_km >= 1 && half_width_km <= max_half)) {
    RaiseDownload("Download half-width must be between 1 and " + FmtNum(max_half, 0) + " km for " +
                  DatasetShortName(glo90) + ".");
  }
  if (!std::isfinite(center_lat) || !std::isfinite(center_lon)) {
    RaiseDownload("The download centre is not a valid latitude and longitude.");
  }

  DemDownloadArea area;
  const double d_lat = half_width_km / 110.574;
  const double d_lon = half_width_km / (111.32 * MaxD(std::cos(center_lat * Pi() / 180), 0.01));
  area.west = center_lon - d_lon;
  area.east = center_lon + d_lon;
  area.south = center_lat - d_lat;
  area.north = center_lat + d_lat;
  if (area.west < -180 || area.east > 180) {
    RaiseDownload("Areas crossing the 180 degree meridian are not supported.");
  }
  if (area.south < -89.9) area.south = -89.9;
  if (area.north > 89.9) area.north = 89.9;

  const auto lat0 = static_cast<std::int32_t>(std::floor(area.south));
  const auto lat1 = static_cast<std::int32_t>(std::floor(area.north - kEdgeEpsDeg));
  const auto lon0 = static_cast<std::int32_t>(std::floor(area.west));
  const auto lon1 = static_cast<std::int32_t>(std::floor(area.east - kEdgeEpsDeg));
  for (std::int32_t lat = lat0; lat <= lat1; ++lat) {
    for (std::int32_t lon = lon0; lon <= lon1; ++lon) {
      if (static_cast<std::int32_t>(area.tiles.size()) == kMaxDownloadTiles) {
        RaiseDownload("The requested area needs more than 16 tiles; reduce the size.");
      }
      area.tiles.push_back({lat, lon});
    }
  }
  return area;
}

GridHeader MosaicHeader(const DemDownloadArea& area, double center_lat, bool glo90) {
  GridHeader h;
  h.CellY = LatSpacingDeg(glo90);
  h.CellX = h.CellY * LonSpacingFactor(center_lat);
  h.XMin = std::floor(area.west / h.CellX) * h.CellX;
  h.YMax = CeilD(area.north / h.CellY) * h.CellY;
  h.NCols = static_cast<std::int32_t>(CeilD((area.east - h.XMin) / h.CellX));
  h.NRows = static_cast<std::int32_t>(CeilD((h.YMax - area.south) / h.CellY));
  SetCrsFromEpsg(h, 4326);
  return h;
}

void DownloadDem(double center_lat, double center_lon, double half_width_km,
                 const std::string& out_path, bool use_glo90, HttpClient& http,
                 const DemDownloadSettings& settings) {
  const DemDownloadArea area = PlanDemDownload(center_lat, center_lon, half_width_km, use_glo90);
  const std::int32_t n = static_cast<std::int32_t>(area.tiles.size());

  const std::string home = settings.home_folder.empty() ? UserHomeFolder() : settings.home_folder;
  if (home.empty()) {
    RaiseDownload("Cannot find the home folder for the DEM tile cache (HOME is not set).");
  }
  const std::string cache = DemCacheFolder(home);
  MakeDirs(cache);
  AddLog("Downloading " + DatasetDisplayName(use_glo90) + " for W" + FmtNum(area.west, 4) + " S" +
         FmtNum(area.south, 4) + " E" + FmtNum(area.east, 4) + " N" + FmtNum(area.north, 4) + " (" +
         IntText(n) + " tile(s))");

  std::vector<std::string> paths(static_cast<std::size_t>(n));
  std::int32_t obtained = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    const DemTile& t = area.tiles[static_cast<std::size_t>(i)];
    paths[static_cast<std::size_t>(i)] = DownloadTile(TileUrl(t.lat, t.lon, use_glo90, settings),
                                                      cache, http, settings.max_tile_bytes);
    if (!paths[static_cast<std::size_t>(i)].empty()) ++obtained;
    ShowProgress(5 + (i + 1) * 60 / n);
    CheckCancel();
  }
  if (obtained == 0) {
    RaiseDownload(
        "No DEM tiles are available for this area (ocean, or tiles not public). "
        "Try GLO-90, or supply your own GeoTIFF.");
  }

  const GridHeader mh = MosaicHeader(area, center_lat, use_glo90);
  if (CellCount(mh) > kMaxMosaicCells) RaiseDownload("Mosaic too large; reduce the half-width.");
  std::vector<float> mz(static_cast<std::size_t>(CellCount(mh)), kNoData);
  AddLog("Mosaicking " + IntText(obtained) + " tile(s) into " + IntText(mh.NCols) + " x " +
         IntText(mh.NRows) + " cells ...");

  for (std::int32_t k = 0; k < n; ++k) {
    const std::string& path = paths[static_cast<std::size_t>(k)];
    if (path.empty()) continue;
    AddLog("  reading " + FileNameOf(path) + " ...");
    const DemTile& t = area.tiles[static_cast<std::size_t>(k)];
    GridHeader th;
    std::vector<float> tz;
    if (!ReadCachedTile(path, th, tz)) {
      // A cached copy that passed the TIFF check but does not read (damaged on disc, or kept by
      // an older version from a bad answer) is thrown away and fetched once more, so that one
      // bad answer cannot spoil the area for good.
      RemoveFileQuietly(path);
      const std::string again = DownloadTile(TileUrl(t.lat, t.lon, use_glo90, settings), cache,
                                             http, settings.max_tile_bytes);
      if (!again.empty() && !ReadCachedTile(again, th, tz)) {
        RemoveFileQuietly(again);
        RaiseDownload("The DEM tile " + FileNameOf(path) +
                      " cannot be read, also after downloading it again. Try again later, or "
                      "download the DEM manually and load it as a local GeoTIFF.");
      }
    }
    PasteTile(t, th, tz, mh, mz);
    tz = {};
    ShowProgress(65 + (k + 1) * 30 / n);
    CheckCancel();
  }

  MakeDirs(ParentFolder(out_path));
  WriteFloatGeoTiff(out_path, mh, mz);
  const std::string notice = kCopernicusAttribution;
  WriteTextFile(ChangeExt(out_path, ".txt"),
                "Source: " + DatasetDisplayName(use_glo90) + " (AWS Registry of Open Data, " +
                    settings.registry_page_url + ")\r\n" + "Attribution: " + notice + "\r\n" +
                    "Downloaded: " + NowStamp() + "\r\n");
  AddLog("DEM saved: " + out_path);
  AddLog("Attribution: " + notice);
  ShowProgress(100);
}

namespace detail {

// Which tile cell a mosaic cell takes, along one axis.
//
// The position is counted in tile cells from the tile's first edge, so cell i spans [i, i + 1).
// The published tiles sit half a cell off the whole degree (their cell centres lie on whole
// multiples of the spacing) while the mosaic's cells have their edges there, so a mosaic centre
// falls exactly on the border between two tile cells, where rounding noise would pick either
// side at random:
//
//      tile cells   |  k-1  |   k   |  k+1  |        tie: the lower index (west / north) wins
//      mosaic cells     |   j   |  j+1  |            for positions within 1e-6 cell of a border
//
// For the same reason the tile's last column and row reach only half a cell past the degree
// square's east and south edges, and the mosaic's last centre inside the square lies on the
// tile's outer edge. A pick just outside the tile (at most one cell) is therefore clamped to the
// first or last cell, so tiles meet at their seams without a line of NoData between them.
// Anything further out has no cell (-1).
std::int32_t PickTileCell(double position_in_cells, std::int32_t n) {
  constexpr double kTie = 1e-6;
  if (!std::isfinite(position_in_cells) || n <= 0) return -1;
  if (position_in_cells < -1.0 || position_in_cells > n + 1.0) return -1;
  auto i = static_cast<std::int32_t>(std::ceil(position_in_cells - kTie)) - 1;
  if (i == -1) i = 0;
  if (i == n) i = n - 1;
  return i >= 0 && i < n ? i : -1;
}

std::string UrlHost(std::string_view url) {
  const auto scheme = url.find("://");
  std::string_view rest = scheme == std::string_view::npos ? url : url.substr(scheme + 3);
  rest = rest.substr(0, rest.find_first_of("/?#"));
  if (const auto at = rest.rfind('@'); at != std::string_view::npos) rest = rest.substr(at + 1);
  if (!rest.empty() && rest.front() == '[') {  // IPv6 literal
    const auto close = rest.find(']');
    return std::string(rest.substr(0, close == std::string_view::npos ? rest.size() : close + 1));
  }
  return std::string(rest.substr(0, rest.find(':')));
}

}  // namespace detail

}  // namespace pontivo::catchment
