/*
 * Chooses the web map tiles that cover the current view, fetches those not yet on disk and draws
 * them in UTM screen coordinates. DrawTiles gets a tile range from VisibleTiles, which turns the
 * picture's border into a geographic box and leaves the choice of zoom to ChooseTiles. For each
 * tile GetBasemapTile then returns a cache path, calling Download on a miss, or an empty string,
 * which leaves that tile undrawn. The back-off time and the logged mark are shared by both
 * basemaps and last from one drawing to the next until ResetTileErrors clears them.
 */
#include "catchment/ui/basemap_tiles.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "catchment/core/proj.h"
#include "catchment/core/util.h"
#include "catchment/ui/map_view.h"
#include "platform/formkit/host.h"

namespace pontivo::catchment::ui {

namespace fs = std::filesystem;

namespace {

constexpr double kZoom0MetresPerPixel = 156543.03392;  // equatorial ground resolution, zoom 0
constexpr std::int64_t kMaxTiles = 64;
constexpr std::int64_t kRetryAfterMs = 30000;
constexpr std::uintmax_t kMaxTileBytes = 10u * 1024u * 1024u;
constexpr std::uintmax_t kMinPngBytes = 60;

// A steady clock, so that a change of the system time neither stretches nor cuts short the wait
// after a failure.
std::int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Rounds down for negative values too, where a plain cast would go towards zero: -0.5 gives -1.
std::int32_t Floor(double x) { return static_cast<std::int32_t>(std::floor(x)); }

// The search goes on behind the inserted text, so a replacement that contains the marker cannot
// loop. The marker must not be empty.
void ReplaceAll(std::string& s, const std::string& what, const std::string& with) {
  for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size())) {
    s.replace(at, what.size(), with);
  }
}

// Rows count southwards, so the northern edge gives the first row and the southern edge the last.
// The clamp matters at the rim of the world: longitude 180 at zoom 1 gives column 2, while the
// last one is 1.
TileRange RangeAt(std::int32_t z, double west, double east, double south, double north) {
  const std::int32_t n = std::int32_t{1} << z;
  TileRange r;
  r.z = z;
  r.x0 = std::max(0, Floor(LonToTileX(west, z)));
  r.x1 = std::min(n - 1, Floor(LonToTileX(east, z)));
  r.y0 = std::max(0, Floor(LatToTileY(north, z)));
  r.y1 = std::min(n - 1, Floor(LatToTileY(south, z)));
  return r;
}

// Pixel position of the north-west corner of tile (x, y) at zoom z, in twips.
formkit::PointF TileCornerToScreen(std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t w,
                                   std::int32_t h) {
  const double n = static_cast<double>(std::int64_t{1} << z);
  const double lon = x / n * 360.0 - 180.0;
  // Undoes the Mercator projection: t runs from pi at the top row edge to -pi at the bottom, and
  // the latitude is atan(sinh(t)). For y = n / 2, t is 0 and the latitude 0. x and y may equal n,
  // which gives the far edge of the last tile.
  const double t = Pi() * (1.0 - 2.0 * y / n);
  const double lat = std::atan((std::exp(t) - std::exp(-t)) / 2.0) * 180.0 / Pi();
  double e = 0, north = 0, px = 0, py = 0;
  LatLonToUtm(lat, lon, gViewZone, gViewSouth, e, north);
  WorldToScreen(e, north, w, h, px, py);
  // Rounding to whole pixels happens before the change to twips, so neighbouring tiles meet at the
  // same pixel. The clamp keeps corners far outside the picture within a range that can be drawn.
  px = std::nearbyint(std::clamp(px, -100000.0, 100000.0));
  py = std::nearbyint(std::clamp(py, -100000.0, 100000.0));
  return {px * formkit::kTwipsPerPixel, py * formkit::kTwipsPerPixel};
}

}  // namespace

std::int32_t TileMaxZoom(std::int32_t basemap) { return basemap == kBasemapOtm ? 17 : 19; }

std::string TileAttribution(std::int32_t basemap) {
  if (basemap == kBasemapOtm) {
    return "Map data \u00A9 OpenStreetMap contributors, SRTM | Map style \u00A9 OpenTopoMap "
           "(CC-BY-SA)";
  }
  return "\u00A9 OpenStreetMap contributors";
}

std::string TileCacheFolder(std::int32_t basemap) {
  return basemap == kBasemapOtm ? "otm" : "osm";
}

std::string TileTemplate(const std::string& address) {
  std::string url = address;
  if (url.empty() || url.find("{z}") != std::string::npos) return url;
  while (!url.empty() && url.back() == '/') url.pop_back();
  return url + "/{z}/{x}/{y}.png";
}

std::string TileUrl(const std::string& address, std::int32_t z, std::int32_t x, std::int32_t y) {
  std::string url = TileTemplate(address);
  // The sum is taken in 64 bits so that it cannot overflow. Tile (5, 3) gives 8 % 3 = 2, the
  // letter c; a given tile thus keeps the same server.
  const char letter = static_cast<char>('a' + (std::int64_t{x} + y) % 3);
  ReplaceAll(url, "{s}", std::string(1, letter));
  ReplaceAll(url, "{z}", std::to_string(z));
  ReplaceAll(url, "{x}", std::to_string(x));
  ReplaceAll(url, "{y}", std::to_string(y));
  return url;
}

double LonToTileX(double lon, std::int32_t z) {
  return (lon + 180.0) / 360.0 * static_cast<double>(std::int64_t{1} << z);
}

// Latitude 0 gives log(1) = 0 and so half the rows, the middle of the map. The value grows without
// bound towards the poles, so the latitude must stay clear of 90 degrees; ChooseTiles limits it to
// 85.
double LatToTileY(double lat, std::int32_t z) {
  const double phi = lat * Pi() / 180.0;
  return (1.0 - std::log(std::tan(phi) + 1.0 / std::cos(phi)) / Pi()) / 2.0 *
         static_cast<double>(std::int64_t{1} << z);
}

// A missing or unreadable file counts as no PNG rather than as an error. Only the size and the
// first four bytes are looked at, so a damaged image can still pass; DrawTiles asks the host about
// that.
bool IsPngFile(const std::string& path) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  if (ec || size < kMinPngBytes) return false;
  std::ifstream in(path, std::ios::binary);
  unsigned char head[4] = {};
  if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
  return head[0] == 0x89 && head[1] == 'P' && head[2] == 'N' && head[3] == 'G';
}

TileRange ChooseTiles(double west, double east, double south, double north, double scale,
                      std::int32_t basemap) {
  north = std::min(north, 85.0);
  south = std::max(south, -85.0);
  west = std::max(west, -180.0);
  east = std::min(east, 180.0);
  const double phi_m = Pi() * (north + south) / 2.0 / 180.0;
  // Each zoom step halves the metres per pixel, hence the base-2 logarithm; adding 0.5 before the
  // floor rounds to the nearest zoom. At the equator with 10 m per pixel it is 13.93 + 0.5, so
  // zoom 14; at 60 degrees the cosine halves the resolution and zoom 13 results.
  const double zf = std::log(std::cos(phi_m) * kZoom0MetresPerPixel / scale) / std::log(2.0) + 0.5;
  // A scale of 0 makes zf infinite, which falls back to zoom 1. The clamp comes before the cast
  // because converting a double outside the integer's range is undefined.
  std::int32_t z = std::isfinite(zf) ? static_cast<std::int32_t>(
                                           std::clamp(std::floor(zf), -1000.0, 1000.0))
                                     : 1;
  z = std::max(1, std::min(z, TileMaxZoom(basemap)));
  TileRange r = RangeAt(z, west, east, south, north);
  // One zoom less halves both sides: 16 x 12 = 192 tiles become at most 9 x 7 = 63. Zoom 1 has no
  // more than four tiles, so the loop can end there.
  while (r.Count() > kMaxTiles && z >= 2) {
    --z;
    r = RangeAt(z, west, east, south, north);
  }
  return r;
}

TileRange VisibleTiles(std::int32_t w, std::int32_t h, std::int32_t basemap) {
  // Starts inside out, so that the first point sets all four bounds.
  double west = 1000, east = -1000, south = 1000, north = -1000;
  for (std::int32_t d = 0; d <= 3; ++d) {
    const double f = d / 4.0;
    // One point per edge, going round the picture: d = 0 gives the four corners, and d = 1 in 800
    // x 600 gives (200, 0), (800, 150), (600, 600) and (0, 450). Straight edges in UTM are curved
    // in degrees, so the corners alone could miss part of the box.
    const double border[4][2] = {
        {w * f, 0}, {static_cast<double>(w), h * f}, {w - w * f, static_cast<double>(h)},
        {0, h - h * f}};
    for (const auto& p : border) {
      double e = 0, n = 0, lat = 0, lon = 0;
      ScreenToWorld(p[0], p[1], w, h, e, n);
      UtmToLatLon(e, n, gViewZone, gViewSouth, lat, lon);
      west = std::min(west, lon);
      east = std::max(east, lon);
      south = std::min(south, lat);
      north = std::max(north, lat);
    }
  }
  return ChooseTiles(west, east, south, north, gViewScale, basemap);
}

std::string TileCacheRoot(const std::string& home) { return home + "/.rivolan/tiles"; }

BasemapTiles::BasemapTiles(HttpClient& http, TileSettings settings, Log log, Clock clock)
    : http_(http), settings_(std::move(settings)), log_(std::move(log)),
      clock_(clock ? std::move(clock) : Clock(SteadyMs)) {}

std::string BasemapTiles::CachePath(std::int32_t basemap, std::int32_t z, std::int32_t x,
                                    std::int32_t y) const {
  return settings_.cache_root + "/" + TileCacheFolder(basemap) + "/" + std::to_string(z) + "/" +
         std::to_string(x) + "/" + std::to_string(y) + ".png";
}

void BasemapTiles::ResetTileErrors() {
  retry_at_.reset();
  err_logged_ = false;
}

// The body goes to a ".part" file beside the target and is renamed only after the checks, so an
// interrupted or wrong answer never appears under the cache path. On failure `reason` holds a text
// for the log.
bool BasemapTiles::Download(const std::string& url, const std::string& path,
                            std::string& reason) {
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  if (ec) {
    reason = "cannot create the folder of " + path + " (" + ec.message() + ")";
    return false;
  }
  const std::string part = path + ".part";
  const HttpResult got = http_.Get(url, part);
  bool ok = false;
  if (got.status != HttpStatus::kOk) {
    reason = got.reason.empty() ? "HTTP " + std::to_string(got.http_code) : got.reason;
  } else {
    // Size and signature are tested one by one to give each failure its own reason, although
    // IsPngFile alone would also turn down a short file.
    const auto size = fs::file_size(part, ec);
    if (ec) {
      reason = "no response body";
    } else if (size > kMaxTileBytes) {
      reason = "response too large (" + std::to_string(size) + " bytes)";
    } else if (size < kMinPngBytes) {
      reason = "response too short (" + std::to_string(size) + " bytes)";
    } else if (!IsPngFile(part)) {
      reason = "the server did not return a PNG image";
    } else {
      fs::rename(part, path, ec);
      if (ec) {
        reason = "cannot write cache file " + path + " (" + ec.message() + ")";
      } else {
        ok = true;
      }
    }
  }
  // Clears up after a failure; after a successful rename nothing is left to remove. The result in
  // ec is ignored on purpose, since ok is already settled.
  fs::remove(part, ec);
  // Keeps the reason on one line of the log.
  for (char& c : reason) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return ok;
}

std::string BasemapTiles::GetBasemapTile(std::int32_t basemap, std::int32_t z, std::int32_t x,
                                         std::int32_t y) {
  const std::string path = CachePath(basemap, z, x, y);
  // The cache comes before the back-off test, so tiles already on disk are still drawn while
  // downloads are paused.
  if (IsPngFile(path)) return path;
  const std::string& address =
      basemap == kBasemapOtm ? settings_.otm_address : settings_.osm_address;
  if (address.empty()) return "";
  // A failure at 1000 ms sets 31000: a call at 30999 is refused and one at 31000 tries again.
  if (retry_at_ && clock_() < *retry_at_) return "";

  const std::string url = TileUrl(address, z, x, y);
  std::string reason;
  if (Download(url, path, reason)) {
    retry_at_.reset();
    return path;
  }
  // The clock is read anew after the download, so the wait counts from the failure and not from
  // the start of a request that may have taken long.
  retry_at_ = clock_() + kRetryAfterMs;
  if (err_logged_) return "";
  if (log_) {
    log_("Basemap tile download failed for " + url);
    log_("  Reason: " + (reason.empty() ? std::string("unknown (no error text returned)") : reason));
    log_("  Cache file: " + path);
    log_("  Showing the DEM hillshade instead (processing does not need the basemap). "
         "Check internet/proxy access to the tile server, then choose the basemap again.");
  }
  // Set even without a log function. A later success ends the back-off but leaves this mark, so
  // further failures stay silent until ResetTileErrors.
  err_logged_ = true;
  return "";
}

bool BasemapTiles::DrawTiles(formkit::Canvas& canvas, std::int32_t w, std::int32_t h,
                             std::int32_t basemap, const std::function<void()>& do_events) {
  // Written as !(x > 0) so that NaN is refused together with zero and negative scales; the second
  // test refuses infinity.
  if (!(gViewScale > 0) || !std::isfinite(gViewScale)) return false;
  const TileRange r = VisibleTiles(w, h, basemap);
  std::int32_t position = 0;
  std::int32_t drawn = 0;
  for (std::int32_t y = r.y0; y <= r.y1; ++y) {
    for (std::int32_t x = r.x0; x <= r.x1; ++x) {
      // Counts tiles that could not be drawn as well, so do_events keeps running at the same pace
      // while downloads fail.
      ++position;
      const std::string path = GetBasemapTile(basemap, r.z, x, y);
      if (!path.empty() && formkit::CurrentHost().CanDrawImage(path)) {
        // The north-west, north-east and south-west corners fix the parallelogram; the neighbours'
        // x + 1 and y + 1 corners make adjoining tiles share their edges.
        canvas.DrawImage(path, TileCornerToScreen(x, y, r.z, w, h),
                         TileCornerToScreen(x + 1, y, r.z, w, h),
                         TileCornerToScreen(x, y + 1, r.z, w, h));
        ++drawn;
      }
      if (position % 4 == 0 && do_events) do_events();
    }
  }
  return drawn > 0;
}

}  // namespace pontivo::catchment::ui
