/*
 * Renders a delineation result as GeoJSON and KML text in memory and hands the finished text to
 * WriteUtf8File. Ring and line vertices stay in UTM metres until Coords converts them, while the
 * two outlets are already in degrees and are printed directly. Both formats take the pairing of
 * holes with outer rings from AssignHoles, so they describe the same polygons. The builders for
 * geometry, properties and streams return JSON without line breaks, which lets other text embed
 * them.
 */
#include "catchment/exports/export_geo.h"

#include "catchment/core/boundary.h"
#include "catchment/core/files.h"
#include "catchment/core/proj.h"
#include "catchment/core/util.h"

namespace pontivo::catchment {
namespace {

// One loop serves both formats; only brackets and separators differ. UtmToLatLon fills latitude
// first, but both formats want longitude first. An empty list gives "[]" for GeoJSON and an empty
// string for KML.
std::string Coords(const std::vector<double>& x, const std::vector<double>& y, std::int32_t zone,
                   bool south, bool kml) {
  std::string out;
  // An estimate that avoids regrowth: "[-123.1234567,45.1234567]," takes 26 characters.
  out.reserve(x.size() * 28 + 2);
  if (!kml) out += '[';
  for (std::size_t i = 0; i < x.size(); ++i) {
    double lat = 0, lon = 0;
    UtmToLatLon(x[i], y[i], zone, south, lat, lon);
    if (i > 0) out += kml ? ' ' : ',';
    if (kml) {
      out += FmtNum(lon, 7) + "," + FmtNum(lat, 7) + ",0";
    } else {
      out += "[" + FmtNum(lon, 7) + "," + FmtNum(lat, 7) + "]";
    }
  }
  if (!kml) out += ']';
  return out;
}

// At the DEM's edge or at NoData, part of the contributing area may be missing, so either flag is
// enough.
bool Incomplete(const DelineationResult& r) { return r.TouchesEdge || r.TouchesNoData; }

// Goes into the JSON without JsonEscape, so it must not contain quotes, backslashes or control
// characters.
constexpr const char* kNote = "Catchment area only; no discharge estimated";

}  // namespace

// A hole is placed by its first vertex alone, which relies on boundary rings not crossing each
// other. With an outer ring at 0, a hole at 1 and a second outer ring at 2 that surrounds the
// hole, the result is 0, 2, 2.
std::vector<std::int32_t> AssignHoles(std::span<const PolyRing> boundary) {
  // The vector has one entry even for an empty boundary, so callers must loop over the boundary's
  // size and not over this one's.
  std::vector<std::int32_t> owner(boundary.empty() ? 1 : boundary.size(), 0);
  for (std::size_t i = 0; i < boundary.size(); ++i) {
    owner[i] = static_cast<std::int32_t>(i);
    const PolyRing& hole = boundary[i];
    if (!hole.IsHole) continue;
    // Stays -1 for a hole without vertices or without a surrounding ring. No ring index equals -1,
    // so the writers' owner comparison leaves such a hole out.
    owner[i] = -1;
    if (hole.X.empty()) continue;
    for (std::size_t j = 0; j < boundary.size(); ++j) {
      if (boundary[j].IsHole) continue;
      // The span of length one tests this outer ring alone, so the other rings cannot influence
      // the answer.
      if (PointInRings(std::span(&boundary[j], 1), hole.X[0], hole.Y[0])) {
        owner[i] = static_cast<std::int32_t>(j);
        break;
      }
    }
  }
  return owner;
}

std::string RingCoords(const PolyRing& ring, std::int32_t zone, bool south, bool kml) {
  return Coords(ring.X, ring.Y, zone, south, kml);
}

std::string LineCoords(const StreamLine& line, std::int32_t zone, bool south, bool kml) {
  return Coords(line.X, line.Y, zone, south, kml);
}

std::string CatchmentGeometryJson(const DelineationResult& r) {
  const std::vector<std::int32_t> owner = AssignHoles(r.Boundary);
  std::vector<std::string> polygons;
  for (std::size_t i = 0; i < r.Boundary.size(); ++i) {
    if (r.Boundary[i].IsHole) continue;
    // The first ring of a GeoJSON polygon is its outer ring and the following ones are its holes,
    // so this order carries meaning.
    std::string poly = "[" + RingCoords(r.Boundary[i], r.ResZone, r.ResSouth, false);
    for (std::size_t h = 0; h < r.Boundary.size(); ++h) {
      if (r.Boundary[h].IsHole && owner[h] == static_cast<std::int32_t>(i)) {
        poly += "," + RingCoords(r.Boundary[h], r.ResZone, r.ResSouth, false);
      }
    }
    poly += "]";
    polygons.push_back(std::move(poly));
  }
  // An empty boundary also takes the MultiPolygon path and gives an empty coordinates array.
  if (polygons.size() == 1) return "{\"type\":\"Polygon\",\"coordinates\":" + polygons[0] + "}";
  std::string out = "{\"type\":\"MultiPolygon\",\"coordinates\":[";
  for (std::size_t k = 0; k < polygons.size(); ++k) {
    if (k > 0) out += ',';
    out += polygons[k];
  }
  out += "]}";
  return out;
}

// The DEM source is the one free text among the values and the only one that is escaped. The
// incomplete mark is written as the number 1 or 0, not as a JSON boolean.
std::string CatchmentPropertiesJson(const DelineationResult& r, const DemDescription& dem) {
  std::string out = "{";
  out += "\"area_km2\":" + FmtNum(r.AreaKm2, 6);
  // One km2 is 100 ha, so 4 decimals here carry the same precision as 6 decimals of km2: 1.234567
  // km2 is 123.4567 ha.
  out += ",\"area_ha\":" + FmtNum(r.AreaKm2 * 100, 4);
  out += ",\"area_ell_km2\":" + FmtNum(r.AreaEllKm2, 6);
  out += ",\"poly_area_km2\":" + FmtNum(r.PolyAreaKm2, 6);
  out += ",\"elev_min\":" + FmtNum(r.ElevMin, 2);
  out += ",\"elev_max\":" + FmtNum(r.ElevMax, 2);
  out += ",\"elev_mean\":" + FmtNum(r.ElevMean, 2);
  out += ",\"out_lat\":" + FmtNum(r.SnapLat, 7);
  out += ",\"out_lon\":" + FmtNum(r.SnapLon, 7);
  out += ",\"in_lat\":" + FmtNum(r.Run.OutletLat, 7);
  out += ",\"in_lon\":" + FmtNum(r.Run.OutletLon, 7);
  out += ",\"snap_m\":" + FmtNum(r.SnapMovedM, 2);
  out += ",\"proc_crs\":\"EPSG:" + std::to_string(r.ResEpsg) + "\"";
  out += ",\"cell_m\":" + FmtNum(r.ResCellM, 3);
  out += ",\"thr_km2\":" + FmtNum(r.Run.StreamThresholdKm2, 4);
  out += std::string(",\"incomplete\":") + (Incomplete(r) ? "1" : "0");
  out += ",\"dem_source\":\"" + JsonEscape(dem.Source) + "\"";
  out += std::string(",\"note\":\"") + kNote + "\"";
  out += "}";
  return out;
}

std::string StreamsGeoJson(std::span<const StreamLine> lines, std::int32_t zone, bool south) {
  std::string out = "{\"type\":\"FeatureCollection\",\"features\":[";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += ',';
    out +=
        "{\"type\":\"Feature\",\"properties\":{\"contrib_km2\":" + FmtNum(lines[i].UpAreaKm2, 4) +
        "},\"geometry\":{\"type\":\"LineString\",\"coordinates\":" +
        LineCoords(lines[i], zone, south, false) + "}}";
  }
  out += "]}";
  return out;
}

std::string GeoJsonText(const DelineationResult& r, const DemDescription& dem) {
  std::string out;
  out += "{\"type\":\"FeatureCollection\",\n";
  // CRS84 is WGS 84 with longitude first, which matches the written positions; EPSG:4326 formally
  // puts latitude first.
  out +=
      "\"crs\":{\"type\":\"name\",\"properties\":{\"name\":\"urn:ogc:def:crs:OGC:1.3:CRS84\"}},\n";
  out += "\"crs_note\":\"Coordinates are WGS84 longitude/latitude (EPSG:4326), per RFC 7946.\",\n";
  out += "\"features\":[\n";
  out += "{\"type\":\"Feature\",\"properties\":" + CatchmentPropertiesJson(r, dem) + ",\n";
  out += "\"geometry\":" + CatchmentGeometryJson(r) + "}\n";
  out += "]}\n";
  return out;
}

std::string KmlText(const DelineationResult& r) {
  const std::int32_t zone = r.ResZone;
  const bool south = r.ResSouth;
  std::string out;
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n";
  out += "<Document>\n";
  out += "<name>Catchment " + FmtNum(r.AreaKm2, 3) + " km2</name>\n";
  out += "<description>Generated by " + std::string(kToolName) + " " + std::string(kToolVersion) +
         ". Coordinates: WGS84 (EPSG:4326), as required by KML.</description>\n";
  // KML colours read alpha, blue, green, red: ffd75e0b is the opaque #0b5ed7 of the HTML map, and
  // 40ff901e is #1e90ff at about a quarter opacity. The stream colour ffb67700 is #0077b6 in the
  // same way.
  out +=
      "<Style id=\"catch\"><LineStyle><color>ffd75e0b</color><width>2.5</width></LineStyle>"
      "<PolyStyle><color>40ff901e</color></PolyStyle></Style>\n";
  out +=
      "<Style id=\"stream\"><LineStyle><color>ffb67700</color><width>2</width></LineStyle>"
      "</Style>\n";

  // Built once because each part repeats it; the area is that of the whole catchment, not of the
  // single part.
  const std::string description =
      XmlEscape("Area " + FmtNum(r.AreaKm2, 4) + " km2 (" + FmtNum(r.AreaKm2 * 100, 2) +
                " ha). Catchment delineation only - no discharge estimated.");
  const std::vector<std::int32_t> owner = AssignHoles(r.Boundary);
  // Counts outer rings only, so holes leave no gaps in the part numbers. The first placemark has
  // no suffix and the second reads "part 2".
  std::int32_t k = 0;
  for (std::size_t i = 0; i < r.Boundary.size(); ++i) {
    if (r.Boundary[i].IsHole) continue;
    ++k;
    out += "<Placemark><name>Catchment boundary";
    if (k >= 2) out += " part " + std::to_string(k);
    out += "</name><styleUrl>#catch</styleUrl><description>" + description +
           "</description><Polygon><tessellate>1</tessellate>"
           "<outerBoundaryIs><LinearRing><coordinates>" +
           RingCoords(r.Boundary[i], zone, south, true) +
           "</coordinates></LinearRing></outerBoundaryIs>";
    for (std::size_t h = 0; h < r.Boundary.size(); ++h) {
      if (r.Boundary[h].IsHole && owner[h] == static_cast<std::int32_t>(i)) {
        out += "<innerBoundaryIs><LinearRing><coordinates>" +
               RingCoords(r.Boundary[h], zone, south, true) +
               "</coordinates></LinearRing></innerBoundaryIs>";
      }
    }
    out += "</Polygon></Placemark>\n";
  }
  for (const StreamLine& line : r.Streams) {
    out += "<Placemark><name>Stream (" + FmtNum(line.UpAreaKm2, 3) +
           " km2)</name><styleUrl>#stream</styleUrl><LineString><tessellate>1</tessellate>"
           "<coordinates>" +
           LineCoords(line, zone, south, true) + "</coordinates></LineString></Placemark>\n";
  }
  out += "<Placemark><name>Entered outlet</name><Point><coordinates>" + FmtNum(r.Run.OutletLon, 7) +
         "," + FmtNum(r.Run.OutletLat, 7) + ",0</coordinates></Point></Placemark>\n";
  out += "<Placemark><name>Snapped outlet</name><Point><coordinates>" + FmtNum(r.SnapLon, 7) + "," +
         FmtNum(r.SnapLat, 7) + ",0</coordinates></Point></Placemark>\n";
  out += "</Document>\n";
  out += "</kml>\n";
  return out;
}

// The whole text is built before WriteUtf8File is called, so an exception while formatting leaves
// an existing file untouched. The same holds for the KML.
void ExportGeoJson(const std::string& path, const DelineationResult& r, const DemDescription& dem) {
  WriteUtf8File(path, GeoJsonText(r, dem));
}

void ExportKml(const std::string& path, const DelineationResult& r) {
  WriteUtf8File(path, KmlText(r));
}

}  // namespace pontivo::catchment
