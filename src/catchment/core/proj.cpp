/*
 * Converts between WGS 84 latitude and longitude and UTM metres with series expansions, and turns
 * an EPSG code or WKT text into the CRS fields of a GridHeader. The WKT path reduces the text to
 * an EPSG code, and the code path then fills in kind, zone and hemisphere. LatLonToDem reads those
 * fields to choose between copying degrees and projecting, so the header has to be filled
 * successfully first. Angles are degrees at the public functions and radians inside the series.
 */
#include "catchment/core/proj.h"

#include <cmath>
#include <stdexcept>

#include "catchment/core/util.h"

namespace pontivo::catchment {

namespace {

constexpr double kA = 6378137.0;                    // WGS 84 semi-major axis, m
constexpr double kE2 = 0.006694379990140359;        // WGS 84 first eccentricity squared
constexpr double kK0 = 0.9996;                      // UTM scale on the central meridian
constexpr double kFalseEasting = 500000.0;          // m
constexpr double kFalseNorthingSouth = 10000000.0;  // m
constexpr double kTwoRSquared = 8.1179282e13;       // 2 R^2 of the scale-factor approximation, m^2

double DegToRad(double deg) { return deg * Pi() / 180; }
double RadToDeg(double rad) { return rad * 180 / Pi(); }

// Zone 1 is centred on -177 degrees and each zone is 6 degrees wide, so zone 33 gives 6 * 33 - 183
// = 15 degrees. The zone is not range-checked here.
double CentralMeridianRad(std::int32_t zone) {
  return DegToRad(static_cast<double>(6 * zone - 183));
}

std::string ToUpperAscii(std::string s) {
  for (char& ch : s)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return s;
}

// The leading number of a text (optional blanks, sign, digits, fraction, exponent), rounded to
// the nearest integer with ties to even; 0 when there is none or when it does not fit 32 bits.
std::int32_t LeadingInteger(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  std::size_t j = i;
  if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
  bool digits = false;
  while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j, digits = true;
  if (j < s.size() && s[j] == '.') {
    ++j;
    while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j, digits = true;
  }
  // A lone sign or decimal point has no digits and gives 0.
  if (!digits) return 0;
  // The exponent is taken only when a digit follows it, so "12E" is parsed as 12 and ParseNum
  // never sees a dangling E.
  if (j < s.size() && (s[j] == 'E' || s[j] == 'e')) {
    std::size_t k = j + 1;
    if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
    if (k < s.size() && s[k] >= '0' && s[k] <= '9') {
      while (k < s.size() && s[k] >= '0' && s[k] <= '9') ++k;
      j = k;
    }
  }
  bool ok = false;
  const double v = ParseNum(s.substr(i, j - i), ok);
  if (!ok) return 0;
  const double r = std::nearbyint(v);
  // The negated test also rejects NaN. It has to come before the cast, because converting an
  // out-of-range double to an integer is undefined.
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) return 0;
  return static_cast<std::int32_t>(r);
}

}  // namespace

double WgsE2() { return kE2; }

// Plain 6-degree bands counted from -180: longitude 15 gives floor(195 / 6) + 1 = 33. Results
// outside 1..60 are clamped, not wrapped, so 180 computes as 61 and becomes 60. NaN fails the
// first comparison and yields zone 1.
std::int32_t UtmZoneOf(double lon) {
  const double z = std::floor((lon + 180) / 6) + 1;
  if (!(z >= 1)) return 1;
  if (z > 60) return 60;
  return static_cast<std::int32_t>(z);
}

std::int32_t UtmEpsg(std::int32_t zone, bool south) { return (south ? 32700 : 32600) + zone; }

// Forward transverse Mercator series. The zone is the caller's choice and is not derived from lon,
// so points across a zone border can share one grid. The longitude difference is not wrapped: for
// zone 1, a point just west of the date line must be given as -181, not 179.
void LatLonToUtm(double lat, double lon, std::int32_t zone, bool south, double& easting,
                 double& northing) {
  const double e2 = kE2;
  const double e4 = e2 * e2;
  const double e6 = e4 * e2;
  const double ep2 = e2 / (1 - e2);

  const double phi = DegToRad(lat);
  const double lam = DegToRad(lon);
  const double lam0 = CentralMeridianRad(zone);

  const double sin_phi = std::sin(phi);
  const double cos_phi = std::cos(phi);
  const double tan_phi = std::tan(phi);
  // Radius of curvature in the prime vertical at this latitude.
  const double n = kA / std::sqrt(1 - e2 * sin_phi * sin_phi);
  const double t = tan_phi * tan_phi;
  const double c = ep2 * cos_phi * cos_phi;
  // The variable of both series: the longitude difference in radians, shrunk by the cosine of the
  // latitude. It is 0 on the central meridian, where easting is therefore exactly 500000.
  const double a = (lam - lam0) * cos_phi;

  // Length of the meridian arc from the equator to phi, which is the unscaled northing on the
  // central meridian.
  const double m = kA * ((1 - e2 / 4 - 3 * e4 / 64 - 5 * e6 / 256) * phi -
                         (3 * e2 / 8 + 3 * e4 / 32 + 45 * e6 / 1024) * std::sin(2 * phi) +
                         (15 * e4 / 256 + 45 * e6 / 1024) * std::sin(4 * phi) -
                         (35 * e6 / 3072) * std::sin(6 * phi));

  const double a2 = a * a;
  const double a3 = a2 * a;
  const double a4 = a3 * a;
  const double a5 = a4 * a;
  const double a6 = a5 * a;

  easting =
      kK0 * n * (a + (1 - t + c) * a3 / 6 + (5 - 18 * t + t * t + 72 * c - 58 * ep2) * a5 / 120) +
      kFalseEasting;
  northing = kK0 * (m + n * tan_phi *
                            (a2 / 2 + (5 - t + 9 * c + 4 * c * c) * a4 / 24 +
                             (61 - 58 * t + t * t + 600 * c - 330 * ep2) * a6 / 720));
  // The offset keeps southern northings positive: latitude -1 on the central meridian comes out
  // near 9.89 million instead of about -110 thousand.
  if (south) northing += kFalseNorthingSouth;
}

// Inverse series. Zone and south must be those used for the forward conversion, since the
// coordinates alone do not reveal them. The longitude is not normalised to -180..180.
void UtmToLatLon(double easting, double northing, std::int32_t zone, bool south, double& lat,
                 double& lon) {
  const double e2 = kE2;
  const double e4 = e2 * e2;
  const double e6 = e4 * e2;
  const double ep2 = e2 / (1 - e2);

  const double x = easting - kFalseEasting;
  const double y = south ? northing - kFalseNorthingSouth : northing;

  const double mu = (y / kK0) / (kA * (1 - e2 / 4 - 3 * e4 / 64 - 5 * e6 / 256));
  const double s = std::sqrt(1 - e2);
  const double e1 = (1 - s) / (1 + s);
  const double e1_2 = e1 * e1;
  const double e1_3 = e1_2 * e1;
  const double e1_4 = e1_3 * e1;

  // Footpoint latitude: the latitude on the central meridian whose arc length equals y / kK0. The
  // corrections below start from it and vanish when x is 0.
  const double phi1 = mu + (3 * e1 / 2 - 27 * e1_3 / 32) * std::sin(2 * mu) +
                      (21 * e1_2 / 16 - 55 * e1_4 / 32) * std::sin(4 * mu) +
                      (151 * e1_3 / 96) * std::sin(6 * mu) + (1097 * e1_4 / 512) * std::sin(8 * mu);

  const double sin1 = std::sin(phi1);
  const double cos1 = std::cos(phi1);
  const double tan1 = std::tan(phi1);
  const double w = 1 - e2 * sin1 * sin1;
  const double n1 = kA / std::sqrt(w);
  const double t1 = tan1 * tan1;
  const double c1 = ep2 * cos1 * cos1;
  // Radius of curvature along the meridian at the footpoint latitude.
  const double r1 = kA * (1 - e2) / (w * std::sqrt(w));
  const double d = x / (n1 * kK0);

  const double d2 = d * d;
  const double d3 = d2 * d;
  const double d4 = d3 * d;
  const double d5 = d4 * d;
  const double d6 = d5 * d;

  const double phi =
      phi1 - (n1 * tan1 / r1) *
                 (d2 / 2 - (5 + 3 * t1 + 10 * c1 - 4 * c1 * c1 - 9 * ep2) * d4 / 24 +
                  (61 + 90 * t1 + 298 * c1 + 45 * t1 * t1 - 252 * ep2 - 3 * c1 * c1) * d6 / 720);
  // The division by cos1 means this step does not work at the poles.
  const double lam = CentralMeridianRad(zone) +
                     (d - (1 + 2 * t1 + c1) * d3 / 6 +
                      (5 - 2 * c1 + 28 * t1 - 3 * c1 * c1 + 8 * ep2 + 24 * t1 * t1) * d5 / 120) /
                         cos1;

  lat = RadToDeg(phi);
  lon = RadToDeg(lam);
}

// Depends on easting alone, using a mean earth radius in place of the latitude. It is 0.9996 at
// easting 500000 and rises equally on both sides, reaching about 1 at 180 km from the central
// meridian.
double UtmScaleFactor(double easting) {
  const double x = (easting - kFalseEasting) / kK0;
  return kK0 * (1 + x * x / kTwoRSquared);
}

// Epsg, CrsKind and CrsName are set even for an unsupported code, which returns false. UtmZone and
// UtmSouth are written only for UTM codes, so a reused header keeps its old values there; read
// them only when CrsKind is kCrsUtm.
bool SetCrsFromEpsg(GridHeader& header, std::int32_t epsg) {
  header.Epsg = epsg;
  const std::string code = std::to_string(epsg);
  auto utm = [&](std::int32_t zone, bool south, std::string name) {
    header.CrsKind = kCrsUtm;
    header.UtmZone = zone;
    header.UtmSouth = south;
    header.CrsName = std::move(name);
    return true;
  };
  if (epsg == 4326) {
    header.CrsKind = kCrsGeographic;
    header.CrsName = "WGS 84 (geographic)";
    return true;
  }
  switch (epsg) {
    case 4148:  // Hartebeesthoek94
    case 4167:  // NZGD2000
    case 4258:  // ETRS89
    case 4269:  // NAD83
    case 4283:  // GDA94
    case 4617:  // NAD83(CSRS)
    case 4674:  // SIRGAS 2000
      header.CrsKind = kCrsGeographic;
      header.CrsName = "EPSG:" + code + " geographic (treated as WGS 84, < 2 m difference)";
      return true;
    default:
      break;
  }
  // The zone is the offset within the code block: 25833 gives zone 33.
  if (epsg >= 25828 && epsg <= 25838) {
    const std::int32_t z = epsg - 25800;
    return utm(z, false, "ETRS89 / UTM zone " + std::to_string(z) + "N (treated as WGS 84)");
  }
  if (epsg >= 26901 && epsg <= 26923) {
    const std::int32_t z = epsg - 26900;
    return utm(z, false, "NAD83 / UTM zone " + std::to_string(z) + "N (treated as WGS 84)");
  }
  // MGA zones are southern UTM zones, hence the true: 28355 becomes zone 55 south.
  if (epsg >= 28348 && epsg <= 28358) {
    const std::int32_t z = epsg - 28300;
    return utm(z, true, "GDA94 / MGA zone " + std::to_string(z) + " (treated as WGS 84 UTM)");
  }
  if (epsg >= 32601 && epsg <= 32660) {
    const std::int32_t z = epsg - 32600;
    return utm(z, false, "WGS 84 / UTM zone " + std::to_string(z) + "N");
  }
  if (epsg >= 32701 && epsg <= 32760) {
    const std::int32_t z = epsg - 32700;
    return utm(z, true, "WGS 84 / UTM zone " + std::to_string(z) + "S");
  }
  header.CrsKind = kCrsUnknown;
  header.CrsName = "EPSG:" + code + " (not supported)";
  return false;
}

// Tries three sources in order of reliability. When it returns false, the header is untouched
// unless an EPSG code was found but not supported; it then holds that code with kCrsUnknown.
bool CrsFromWkt(GridHeader& header, std::string_view wkt) {
  std::string t(wkt);
  // Lets names written with underscores, such as WGS_1984_UTM_Zone_33N, match the "UTM ZONE "
  // search below.
  for (char& ch : t)
    if (ch == '_') ch = ' ';
  t = ToUpperAscii(std::move(t));

  // 1. The last EPSG authority; in nested WKT 1 that is the outermost CRS's.
  static constexpr std::string_view kMarker = "AUTHORITY[\"EPSG\",\"";
  const auto at = t.rfind(kMarker);
  if (at != std::string::npos) {
    const auto start = at + kMarker.size();
    const auto quote = t.find('"', start);
    if (quote != std::string::npos && quote > start) {
      // An unsupported code does not end the search; the later steps may still recognise the text
      // and overwrite the header.
      if (SetCrsFromEpsg(header, LeadingInteger(std::string_view(t).substr(start, quote - start))))
        return true;
    }
  }

  // 2. A geographic text, whatever its datum, is taken as WGS 84.
  const bool projected =
      t.find("PROJCRS") != std::string::npos || t.find("PROJCS") != std::string::npos;
  // Tested before the geographic keywords because a projected WKT text nests a geographic CRS
  // inside it.
  if (!projected) {
    if (t.find("GEOGCRS") != std::string::npos || t.find("GEOGCS") != std::string::npos)
      return SetCrsFromEpsg(header, 4326);
    return false;
  }

  // 3. A projected text naming a UTM zone.
  static constexpr std::string_view kUtm = "UTM ZONE ";
  const auto u = t.find(kUtm);
  if (u == std::string::npos) return false;
  std::size_t p = u + kUtm.size();
  std::int64_t zone = 0;
  std::size_t ndigits = 0;
  while (p < t.size() && t[p] >= '0' && t[p] <= '9') {
    // Digits past the cap are still consumed, so that p ends on the character after the whole
    // number, where the hemisphere letter is expected.
    if (zone < 1000) zone = zone * 10 + (t[p] - '0');  // anything this large is out of range
    ++p;
    ++ndigits;
  }
  if (ndigits == 0) return false;
  // "S" right after the digits means south and "N" north. Only without either letter does the
  // word SOUTH elsewhere decide ("UTM zone 33, South"); a datum such as South American 1969
  // must not move a zone that is explicitly northern into the southern hemisphere.
  const char hemi = p < t.size() ? t[p] : '\0';
  const bool south = hemi == 'S' || (hemi != 'N' && t.find("SOUTH") != std::string::npos);
  if (zone < 1 || zone > 60) return false;
  return SetCrsFromEpsg(header, UtmEpsg(static_cast<std::int32_t>(zone), south));
}

// Accepts fewer codes than SetCrsFromEpsg: 25833 throws here although it is treated as zone 33
// north there. UtmEpsg supplies the matching WGS 84 code, 32633.
std::string PrjText(std::int32_t epsg) {
  static constexpr const char* kGeog =
      "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,"
      "298.257223563]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";
  if (epsg == 4326) return kGeog;
  const bool south = epsg > 32700;
  if (!((epsg >= 32601 && epsg <= 32660) || (epsg >= 32701 && epsg <= 32760)))
    throw std::invalid_argument("No projection file text for EPSG:" + std::to_string(epsg) +
                                " (only 4326 and WGS 84 / UTM codes).");
  const std::int32_t zone = south ? epsg - 32700 : epsg - 32600;
  std::string s =
      "PROJCS[\"WGS_1984_UTM_Zone_" + std::to_string(zone) + (south ? "S" : "N") + "\"," + kGeog;
  s += ",PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"False_Easting\",500000.0],"
       "PARAMETER[\"False_Northing\",";
  s += south ? "10000000.0" : "0.0";
  s += "],PARAMETER[\"Central_Meridian\",";
  s += FmtNum(static_cast<double>(6 * zone - 183), 1);
  s += "],PARAMETER[\"Scale_Factor\",0.9996],PARAMETER[\"Latitude_Of_Origin\",0.0],"
       "UNIT[\"Meter\",1.0]]";
  return s;
}

// The axis order swaps: x receives longitude and y latitude. Every kind other than geographic is
// projected with the header's zone, so a header marked kCrsUnknown must not be passed.
void LatLonToDem(const GridHeader& header, double lat, double lon, double& x, double& y) {
  if (header.CrsKind == kCrsGeographic) {
    x = lon;
    y = lat;
    return;
  }
  LatLonToUtm(lat, lon, header.UtmZone, header.UtmSouth, x, y);
}

}  // namespace pontivo::catchment
