// The HTML map page of a catchment result: one self-contained page of 29 lines, each ending with
// LF, that shows the catchment, the drainage network, the other nearby streams and both outlets
// on a Leaflet 1.9.4 map with a layer switcher, a metric scale, a north arrow, an information box
// and a legend.
//
// Leaflet is taken inline from the program's assets/leaflet folder when it holds both
// leaflet.css and leaflet.js (their bytes copied unchanged, but for the stylesheet's pictures,
// which come from the folder's images/ as data addresses); otherwise the page loads it from a
// public CDN for npm packages, checked against its digests. When Leaflet does not load, the
// page says so in one line instead of staying blank. The result is embedded as script variables
// whose JSON strings go through JsonEscape, so no data can close the script element.
#pragma once

#include <string>
#include <string_view>

#include "catchment/core/run.h"
#include "catchment/exports/export_common.h"

namespace pontivo::catchment {

// Where the Leaflet files come from when they are not installed, with the digests the browser
// checks them against (subresource integrity; the files of the pinned npm package).
inline constexpr std::string_view kLeafletCdnCss = "https://unpkg.com/leaflet@1.9.4/dist/leaflet.css";
inline constexpr std::string_view kLeafletCdnJs = "https://unpkg.com/leaflet@1.9.4/dist/leaflet.js";
inline constexpr std::string_view kLeafletCssIntegrity =
    "sha256-p4NxAoJBhIIN+hmNHrzRCf9tD/miZyoHS5obTRR9BMY=";
inline constexpr std::string_view kLeafletJsIntegrity =
    "sha256-20nQCchB9co0qIjJZRGuk2/Z9VM+kNiyxNV1lvTlZBo=";

// The pictures Leaflet's stylesheet refers to, in the images/ folder beside it.
inline constexpr const char* kLeafletImages[] = {"layers.png", "layers-2x.png", "marker-icon.png"};

// The line the page shows in place of the map when Leaflet did not load.
inline constexpr std::string_view kLeafletMissingNote =
    "The map could not be shown: the Leaflet map library did not load (no internet connection "
    "and no local copy).";

// Default tile templates of the two online basemaps.
inline constexpr std::string_view kOsmTileTemplate = "https://tile.openstreetmap.org/{z}/{x}/{y}.png";
inline constexpr std::string_view kTopoTileTemplate =
    "https://{s}.tile.opentopomap.org/{z}/{x}/{y}.png";

// What the page takes from outside the result: the Leaflet folder and the map's tile templates
// (plain settings values). An empty template leaves its basemap out; without any the page opens
// on 'No basemap (offline)'.
struct HtmlMapOptions {
  std::string LeafletDir;  // the program's assets/leaflet folder; empty: always the CDN form
  std::string OsmTemplate = std::string(kOsmTileTemplate);
  std::string TopoTemplate = std::string(kTopoTileTemplate);
};

// The page as one UTF-8 text.
std::string BuildHtmlMap(const DelineationResult& r, const DemDescription& dem,
                         const HtmlMapOptions& options);

// Writes BuildHtmlMap to path as UTF-8 without byte-order mark, replacing the file. Throws
// std::system_error naming the file when it cannot be written.
void ExportHtml(const std::string& path, const DelineationResult& r, const DemDescription& dem,
                const HtmlMapOptions& options);

}  // namespace pontivo::catchment
