#pragma once
// Online basemaps under the catchment map: Web-Mercator PNG tiles (zoom z, column x from 180° W
// eastwards, row y from the northern edge southwards) drawn onto the map's UTM view, each tile
// mapped onto the parallelogram of three of its corners. Tiles come from a disk cache under the
// user's home folder, else from the tile server through an HttpClient; after a failed download
// no other is tried for 30 seconds and the failure is explained in the log once per choice of
// background.
//
//   BasemapTiles tiles(http, {osm_template, otm_template, CacheRootOf(UserProfileDir())}, log);
//   bool drawn = tiles.DrawTiles(canvas, w, h, gBasemap, [] { formkit::DoEvents(); });

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "catchment/core/http_client.h"
#include "platform/formkit/canvas.h"

namespace pontivo::catchment::ui {

// The two online basemaps (indices of cboBase); every other index is served as OpenStreetMap.
inline constexpr std::int32_t kBasemapOsm = 0;
inline constexpr std::int32_t kBasemapOtm = 1;

// 17 for OpenTopoMap, else 19.
std::int32_t TileMaxZoom(std::int32_t basemap);
// The attribution shown in the map's footer (UTF-8).
std::string TileAttribution(std::int32_t basemap);
// "osm" or "otm".
std::string TileCacheFolder(std::int32_t basemap);

// A server address as a tile template: an address holding {z} unchanged, a base address with
// "/{z}/{x}/{y}.png" appended (trailing "/" dropped first); "" stays "".
std::string TileTemplate(const std::string& address);

// The URL of a tile from a server address: a template with {z}, {x}, {y} and optionally {s}
// (the server letter a, b or c by (x + y) mod 3), or a base address to which "/z/x/y.png" is
// appended.
std::string TileUrl(const std::string& address, std::int32_t z, std::int32_t x, std::int32_t y);

// Fractional tile column and row of a longitude and a latitude (degrees) at zoom z.
double LonToTileX(double lon, std::int32_t z);
double LatToTileY(double lat, std::int32_t z);

// The file exists, has at least 60 bytes and starts with 0x89 "PNG".
bool IsPngFile(const std::string& path);

// The tiles that cover a geographic box at `scale` metres per pixel: the zoom whose ground
// resolution at the box's middle latitude is nearest, limited to 1..TileMaxZoom, lowered while
// the range holds more than 64 tiles and the zoom is at least 2. The box is clamped to
// 85° S..85° N, 180° W..180° E first.
struct TileRange {
  std::int32_t z = 1;
  std::int32_t x0 = 0, x1 = -1, y0 = 0, y1 = -1;
  std::int64_t Count() const {
    return std::int64_t{x1 - x0 + 1} * std::int64_t{y1 - y0 + 1};
  }
};
TileRange ChooseTiles(double west, double east, double south, double north, double scale,
                      std::int32_t basemap);

// The tiles that cover the current map view (map_view.h) of w x h pixels: the box of 16 points
// on the picture's border, four per edge, in WGS 84.
TileRange VisibleTiles(std::int32_t w, std::int32_t h, std::int32_t basemap);

struct TileSettings {
  // Server address of OpenStreetMap and of OpenTopoMap; an empty one means no basemap: no
  // request is ever made and no tile drawn.
  std::string osm_address;
  std::string otm_address;
  // Folder that holds the cache folders "osm" and "otm" ($HOME/.rivolan/tiles).
  std::string cache_root;
};

// $HOME/.rivolan/tiles for a home folder.
std::string TileCacheRoot(const std::string& home);

class BasemapTiles {
 public:
  using Clock = std::function<std::int64_t()>;  // milliseconds, never going back
  using Log = std::function<void(const std::string&)>;

  // `http` must outlive the tiles. `clock` defaults to the steady clock.
  BasemapTiles(HttpClient& http, TileSettings settings, Log log, Clock clock = {});

  void SetSettings(TileSettings settings) { settings_ = std::move(settings); }
  const TileSettings& Settings() const { return settings_; }

  // The cache path of a tile.
  std::string CachePath(std::int32_t basemap, std::int32_t z, std::int32_t x,
                        std::int32_t y) const;
  // The path of a valid cached tile, downloading it when needed, or "" when none is available.
  std::string GetBasemapTile(std::int32_t basemap, std::int32_t z, std::int32_t x,
                             std::int32_t y);
  // Ends the back-off and lets the next failure be explained again (a new background choice).
  void ResetTileErrors();

  // Draws the tiles that cover the map view (w x h pixels) onto the canvas; true when at least
  // one was drawn (the host decoded it). `do_events` runs after every 4th tile position.
  bool DrawTiles(formkit::Canvas& canvas, std::int32_t w, std::int32_t h, std::int32_t basemap,
                 const std::function<void()>& do_events);

 private:
  bool Download(const std::string& url, const std::string& path, std::string& reason);

  HttpClient& http_;
  TileSettings settings_;
  Log log_;
  Clock clock_;
  std::optional<std::int64_t> retry_at_;  // no download before this time
  bool err_logged_ = false;
};

}  // namespace pontivo::catchment::ui
