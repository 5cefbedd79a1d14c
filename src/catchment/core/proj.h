// Coordinate reference systems of the catchment tool: WGS 84 geographic and WGS 84 / UTM.
//
// Every other datum the tool accepts (ETRS89, NAD83, GDA94, ...) is treated as WGS 84 without a
// datum shift. All arithmetic is hand-written in doubles; angles go through the tool's Pi().
//
// Ellipsoid: a = 6378137 m, e^2 = 0.006694379990140359 (stored, not derived from 1/f),
// e'^2 = e^2 / (1 - e^2). UTM: k0 = 0.9996, false easting 500000 m, false northing 0 m in the
// north and 10000000 m in the south, central meridian of zone z = 6z - 183 degrees. Zones and the
// southern flag are always passed explicitly, so a point can be projected into a zone that is not
// its own (one zone serves a whole processing window).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "catchment/core/records.h"

namespace pontivo::catchment {

// First eccentricity squared of WGS 84.
double WgsE2();

// UTM zone of a longitude: floor((lon + 180) / 6) + 1 clamped to 1..60, no special zones. A
// longitude on a zone boundary belongs to the zone to its east; NaN gives 1.
std::int32_t UtmZoneOf(double lon);

// EPSG code of WGS 84 / UTM: 32600 + zone in the north, 32700 + zone in the south.
std::int32_t UtmEpsg(std::int32_t zone, bool south);

// Forward transverse Mercator, Snyder's series (USGS Professional Paper 1395, eqs. 8-9 to 8-15):
// meridian arc to e^6, terms to A^6. Degrees in, metres out. Inputs are not validated.
void LatLonToUtm(double lat, double lon, std::int32_t zone, bool south, double& easting,
                 double& northing);

// Inverse transverse Mercator by the footpoint latitude, Snyder's series (eqs. 8-17 to 8-25),
// exactly those terms. Metres in, degrees out; the longitude is not wrapped into -180..180.
void UtmToLatLon(double easting, double northing, std::int32_t zone, bool south, double& lat,
                 double& lon);

// Approximate point scale factor k0 * (1 + x^2 / (2 R^2)) with x = (easting - 500000) / k0 and
// 2 R^2 = 8.1179282e13 m^2 (spherical; latitude is not used).
double UtmScaleFactor(double easting);

// Fills the CRS fields of the header from an EPSG code. Epsg is always set to the code; the
// supported codes set CrsKind, zone, hemisphere and CrsName and return true:
//   4326 and the geographic 4148 4167 4258 4269 4283 4617 4674 (zone fields unchanged),
//   25828-25838 ETRS89 / UTM, 26901-26923 NAD83 / UTM, 28348-28358 GDA94 / MGA (southern),
//   32601-32660 and 32701-32760 WGS 84 / UTM.
// Any other code: CrsKind 0, zone fields unchanged, CrsName "EPSG:<code> (not supported)", false.
bool SetCrsFromEpsg(GridHeader& header, std::int32_t epsg);

// Recognises a supported CRS in a WKT 1 or WKT 2 text (a ".prj" file). In order: the last
// AUTHORITY["EPSG","n"] element; else a geographic text (GEOGCS/GEOGCRS without PROJCS/PROJCRS)
// as 4326; else "UTM zone <n>" with "S" after the digits or "SOUTH" anywhere for the southern
// hemisphere (an explicit "N" after the digits is north), as WGS 84 / UTM. Returns true when a
// supported CRS was set; when no rule reached SetCrsFromEpsg the header is left as it was.
bool CrsFromWkt(GridHeader& header, std::string_view wkt);

// One line of ESRI WKT 1 for a ".prj" file (no line end): the GCS_WGS_1984 text for 4326, or
// WGS_1984_UTM_Zone_<zone><N|S> for 32601-32660 and 32701-32760. Throws std::invalid_argument
// for any other code, which would otherwise give a meaningless projection file.
std::string PrjText(std::int32_t epsg);

// A WGS 84 point in the CRS of a raster: longitude and latitude unchanged for a geographic
// header, else UTM in the header's zone and hemisphere. Only for headers with a known CRS.
void LatLonToDem(const GridHeader& header, double lat, double lon, double& x, double& y);

}  // namespace pontivo::catchment
