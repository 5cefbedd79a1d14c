// GeoJSON (RFC 7946) and KML 2.2 exports of a catchment result, and the GeoJSON fragments the
// HTML map page embeds.
//
// Results are held in UTM metres of the processing zone; every vertex written here goes through
// UtmToLatLon in the result's zone and hemisphere and is written as longitude, latitude with
// 7 decimals (GeoJSON position "[lon,lat]", KML tuple "lon,lat,0"). Rings keep their stored
// order: outer rings counter-clockwise and holes clockwise, as RFC 7946 asks.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "catchment/core/run.h"
#include "catchment/exports/export_common.h"

namespace pontivo::catchment {

// One entry per boundary ring: an outer ring's own index; for a hole, the index of the first
// outer ring (in boundary order) that holds the hole's first vertex, or -1 when none does. An
// empty boundary gives one entry, 0.
std::vector<std::int32_t> AssignHoles(std::span<const PolyRing> boundary);

// All vertices of a ring or stream line in stored order (a ring's closing repeat included),
// converted to WGS 84. GeoJSON form "[[lon,lat],[lon,lat],...]"; KML form "lon,lat,0 lon,lat,0".
std::string RingCoords(const PolyRing& ring, std::int32_t zone, bool south, bool kml);
std::string LineCoords(const StreamLine& line, std::int32_t zone, bool south, bool kml);

// The catchment geometry: a Polygon for exactly one outer ring, a MultiPolygon otherwise; each
// polygon holds its outer ring and then the holes assigned to it, in boundary order. Holes that
// no outer ring holds are left out. No blanks or line breaks.
std::string CatchmentGeometryJson(const DelineationResult& r);

// The properties object of the catchment feature on one line: area_km2, area_ha, area_ell_km2,
// poly_area_km2, elev_min, elev_max, elev_mean, out_lat, out_lon, in_lat, in_lon, snap_m,
// proc_crs, cell_m, thr_km2, incomplete, dem_source, note.
std::string CatchmentPropertiesJson(const DelineationResult& r, const DemDescription& dem);

// A feature collection of LineString features with the property contrib_km2 (4 decimals), in
// list order; an empty list gives {"type":"FeatureCollection","features":[]}.
std::string StreamsGeoJson(std::span<const StreamLine> lines, std::int32_t zone, bool south);

// The GeoJSON file text: seven lines, each ending with LF, holding the catchment feature only.
std::string GeoJsonText(const DelineationResult& r, const DemDescription& dem);

// The KML 2.2 file text: one line per element group, each ending with LF: the document name and
// description, the styles "catch" and "stream", one placemark per outer ring (with its holes),
// one per stream line, and the entered and snapped outlets.
std::string KmlText(const DelineationResult& r);

// Write the texts as UTF-8 without byte-order mark, replacing the file.
void ExportGeoJson(const std::string& path, const DelineationResult& r, const DemDescription& dem);
void ExportKml(const std::string& path, const DelineationResult& r);

}  // namespace pontivo::catchment
