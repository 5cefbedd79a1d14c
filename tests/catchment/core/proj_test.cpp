/*
 * Checks the UTM projection in both directions, the translation between EPSG codes, a grid
 * header's CRS fields and ".prj" texts, and the conversion of a point into a header's own
 * coordinates. The projection is tested first, against exact cases, stored reference numbers and
 * its own inverse. The CRS tables then start from a header with marker values, so that they show
 * which fields a call wrote as well as what it returned. The last tests run the PROJ command-line
 * tools through a shell and are skipped where those tools are not installed.
 */
#include "catchment/core/proj.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "catchment/core/util.h"
#include "near.h"

namespace pontivo::catchment {
namespace {

// The expected zones follow floor((lon + 180) / 6) + 1, held to 1..60: 5.999999 gives 30 + 1 = 31,
// 6 gives 32, and 180 would give 61 but stays at 60. Longitudes outside the range are clamped, not
// wrapped: -200 goes to zone 1, although the same meridian written as 160 lies in zone 57. NaN
// must also yield a valid zone, here 1.
TEST(UtmZone, ZoneOfLongitude) {
  const struct {
    double lon;
    int zone;
  } cases[] = {{-180, 1}, {-179.999, 1},  {179.999, 60}, {180, 60},
               {6.0, 32}, {5.999999, 31}, {-0.0001, 30}, {0, 31},
               {9, 32},   {-200, 1},      {400, 60},     {std::nan(""), 1}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.lon);
    EXPECT_EQ(UtmZoneOf(k.lon), k.zone);
  }
}

// The code is 32600 + zone in the north and 32700 + zone in the south, so zone 33 gives 32633 and
// 32733.
TEST(UtmZone, EpsgOfZone) {
  EXPECT_EQ(UtmEpsg(33, true), 32733);
  EXPECT_EQ(UtmEpsg(33, false), 32633);
  EXPECT_EQ(UtmEpsg(1, false), 32601);
  EXPECT_EQ(UtmEpsg(60, true), 32760);
  // Compared without a tolerance, so deriving the constant by another formula that rounds
  // differently in the last digits fails here.
  EXPECT_EQ(WgsE2(), 0.006694379990140359);
}

// With no longitude difference from the meridian the easting offset must vanish completely, which
// is why these are exact comparisons. A tiny residue from subtracting the central meridian would
// already fail them.
TEST(Utm, CentralMeridianAndEquatorAreExact) {
  double e = 0, n = 0;
  LatLonToUtm(0, 9, 32, false, e, n);
  EXPECT_EQ(e, 500000.0);
  EXPECT_EQ(n, 0.0);
  for (double lat : {-80.0, -33.3, 12.5, 47.0, 84.0}) {
    SCOPED_TRACE(lat);
    LatLonToUtm(lat, 9, 32, lat < 0, e, n);
    EXPECT_EQ(e, 500000.0);
  }
  // One degree either side of the meridian at 9 E fixes the sign of the offset: west is below
  // 500000, east is above it.
  LatLonToUtm(45, 8, 32, false, e, n);
  EXPECT_LT(e, 500000.0);
  LatLonToUtm(45, 10, 32, false, e, n);
  EXPECT_GT(e, 500000.0);
}

// In the south, 10000000 is added to a northing that is negative. 0.0001 degrees is about 11 m, so
// the first point must land just below the false northing and well within 20 m of it.
TEST(Utm, SouthernHemisphere) {
  double e = 0, n = 0;
  LatLonToUtm(-0.0001, 15, 33, true, e, n);
  EXPECT_LT(n, 10000000.0);
  EXPECT_GT(n, 10000000.0 - 20);
  // The same point with and without the southern flag differs by the false northing only.
  double e2 = 0, n2 = 0;
  LatLonToUtm(-33.8688, 151.2093, 56, true, e, n);
  LatLonToUtm(-33.8688, 151.2093, 56, false, e2, n2);
  EXPECT_EQ(e, e2);
  // The difference is about 6250948.3 - (-3749051.7). The small tolerance only absorbs the
  // rounding of values of that size.
  EXPECT_CLOSE(10000000.0, n - n2, 1e-8);
  // Inverse of a northing in the south comes back south of the equator.
  double lat = 0, lon = 0;
  // The inverse needs the same zone and hemisphere flag as the forward call, because the easting
  // and northing alone carry neither.
  UtmToLatLon(e, n, 56, true, lat, lon);
  EXPECT_CLOSE(-33.8688, lat, 1e-8);
  EXPECT_CLOSE(151.2093, lon, 1e-8);
}

// Reference values from PROJ (cs2cs, +proj=utm +datum=WGS84), so this check runs even where
// PROJ is not installed. The series agrees with it to better than 1 mm inside a zone.
TEST(Utm, AgreesWithReferenceValues) {
  // The zone is given explicitly and not derived from the longitude. This matters for 12 E, which
  // is the eastern edge of zone 32 here, while UtmZoneOf puts 12 in zone 33.
  const struct {
    double lat, lon;
    int zone;
    bool south;
    double e, n;
  } cases[] = {
      {45.3, 9.5, 32, false, 539201.455913, 5016399.059515},
      {45.0, 12.0, 32, false, 736446.026101, 4987329.504699},
      {-33.8688, 151.2093, 56, true, 334368.633648, 6250948.345385},
      {-0.0001, 15.0, 33, true, 500000.000000, 9999988.946995},
      {-60.0, -177.5, 1, true, 472111.336056, 3348483.424380},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << k.lat << ", " << k.lon);
    double e = 0, n = 0;
    LatLonToUtm(k.lat, k.lon, k.zone, k.south, e, n);
    EXPECT_CLOSE(k.e, e, 1e-3);
    EXPECT_CLOSE(k.n, n, 1e-3);
  }
}

// The points span zone 33 from edge to edge, 3 degrees either side of its meridian at 15 E. The
// latitudes just above and below zero exercise the switch of the hemisphere flag, which must be
// the same on the way out and back.
TEST(Utm, RoundTrip) {
  for (double lat : {-83.9, -60.0, -30.0, -5.0, -0.001, 0.001, 5.0, 30.0, 45.0, 60.0, 83.9}) {
    for (double off : {-3.0, -1.0, -0.3, 0.0, 0.4, 1.0, 2.0, 3.0}) {
      const int zone = 33;
      const double lon = 15 + off;
      SCOPED_TRACE(testing::Message() << lat << ", " << lon);
      double e = 0, n = 0, lat2 = 0, lon2 = 0;
      LatLonToUtm(lat, lon, zone, lat < 0, e, n);
      UtmToLatLon(e, n, zone, lat < 0, lat2, lon2);
      // Near the central meridian within 1e-8 degrees; out to the zone edges within 2e-8
      // (about 2 mm), the difference between the forward and inverse series.
      const double tol = std::fabs(off) <= 1 ? 1e-8 : 2e-8;
      EXPECT_CLOSE(lat, lat2, tol);
      EXPECT_CLOSE(lon, lon2, tol);
    }
  }
}

TEST(Utm, ZoneBoundaryIsSymmetric) {
  // Longitude 6 E is 3 degrees east of zone 31's meridian and 3 degrees west of zone 32's.
  double e31 = 0, n31 = 0, e32 = 0, n32 = 0;
  LatLonToUtm(50, 6, 31, false, e31, n31);
  LatLonToUtm(50, 6, 32, false, e32, n32);
  // The two offsets have opposite signs, so the second difference is reversed: the distance east
  // of one meridian must equal the distance west of the next.
  EXPECT_CLOSE(e31 - 500000, 500000 - e32, 1e-6);
  EXPECT_CLOSE(n31, n32, 1e-6);
  EXPECT_EQ(UtmZoneOf(6), 32);
  // A point may be projected into a neighbouring zone (one zone serves a whole window).
  double lat = 0, lon = 0;
  UtmToLatLon(e31, n31, 31, false, lat, lon);
  EXPECT_CLOSE(6.0, lon, 2e-8);
  // The inverse does not wrap longitudes: zone 1 west of its meridian goes below -180.
  double e = 0, n = 0;
  // Zone 1 has its meridian at -177, so -181 is 4 degrees west of it. The result must be -181 and
  // not the equivalent 179, so callers that need longitudes within -180..180 have to wrap them
  // themselves.
  LatLonToUtm(10, -181, 1, false, e, n);
  UtmToLatLon(e, n, 1, false, lat, lon);
  EXPECT_CLOSE(-181.0, lon, 2e-8);
}

TEST(Utm, ScaleFactor) {
  EXPECT_EQ(UtmScaleFactor(500000), 0.9996);
  for (double d : {1000.0, 50000.0, 180000.0, 320000.0}) {
    SCOPED_TRACE(d);
    // Exact equality holds only if the factor depends on the offset through an even expression
    // such as its square.
    EXPECT_EQ(UtmScaleFactor(500000 + d), UtmScaleFactor(500000 - d));
    EXPECT_GT(UtmScaleFactor(500000 + d), 0.9996);
  }
  // About 180 km from the meridian the factor passes 1 (the secant lines of UTM).
  EXPECT_LT(UtmScaleFactor(500000 + 179000), 1.0);
  EXPECT_GT(UtmScaleFactor(500000 + 182000), 1.0);
  // The offset is first divided by 0.9996 to undo the scaling on the meridian. For 180000 this
  // gives x of about 180072 and a factor of about 0.9999993, just below 1, in line with the bounds
  // at 179 and 182 km.
  const double x = 180000 / 0.9996;
  EXPECT_CLOSE(0.9996 * (1 + x * x / 8.1179282e13), UtmScaleFactor(680000), 1e-15);
}

// One expected outcome of a CRS call: ok is its return value, the other members are the header
// fields afterwards. In the tables below kind is 1 for geographic, 2 for UTM and 0 where no
// supported system was set.
struct CrsExpect {
  bool ok;
  int epsg;
  int kind;
  int zone;
  bool south;
  std::string name;
};

// Compares the header fields only; x.ok is left to the caller, which holds the return value. The
// checks are non-fatal, so one run reports all fields that differ.
void ExpectHeader(const GridHeader& h, const CrsExpect& x) {
  EXPECT_EQ(h.Epsg, x.epsg);
  EXPECT_EQ(h.CrsKind, x.kind);
  EXPECT_EQ(h.UtmZone, x.zone);
  EXPECT_EQ(h.UtmSouth, x.south);
  EXPECT_EQ(h.CrsName, x.name);
}

// A header whose CRS fields show whether a call touched them.
GridHeader Sentinel() {
  GridHeader h;
  // CrsKind starts at 0, which is also what a refused code leaves, so Epsg 1234 and the name
  // "before" are what tell an untouched header from a refused one. Zone 7 south likewise shows up
  // wherever the zone fields are not written.
  h.Epsg = 1234;
  h.CrsKind = 0;
  h.UtmZone = 7;
  h.UtmSouth = true;
  h.CrsName = "before";
  return h;
}

// A refused code still changes the header: it stores the code, sets the kind to 0 and writes a
// "not supported" name. Zone 7 and south in the geographic and refused rows are the marker values
// left alone. UTM rows take the zone from the last digits, for example 28355 - 28300 = 55, and the
// MGA ones are always south. The rows on either side of a range pin its limits.
TEST(EpsgTable, SetCrsFromEpsg) {
  const std::string geo = " geographic (treated as WGS 84, < 2 m difference)";
  const struct {
    int code;
    CrsExpect x;
  } cases[] = {
      {4326, {true, 4326, 1, 7, true, "WGS 84 (geographic)"}},
      {4148, {true, 4148, 1, 7, true, "EPSG:4148" + geo}},
      {4167, {true, 4167, 1, 7, true, "EPSG:4167" + geo}},
      {4258, {true, 4258, 1, 7, true, "EPSG:4258" + geo}},
      {4269, {true, 4269, 1, 7, true, "EPSG:4269" + geo}},
      {4283, {true, 4283, 1, 7, true, "EPSG:4283" + geo}},
      {4617, {true, 4617, 1, 7, true, "EPSG:4617" + geo}},
      {4674, {true, 4674, 1, 7, true, "EPSG:4674" + geo}},
      {25828, {true, 25828, 2, 28, false, "ETRS89 / UTM zone 28N (treated as WGS 84)"}},
      {25838, {true, 25838, 2, 38, false, "ETRS89 / UTM zone 38N (treated as WGS 84)"}},
      {26901, {true, 26901, 2, 1, false, "NAD83 / UTM zone 1N (treated as WGS 84)"}},
      {26923, {true, 26923, 2, 23, false, "NAD83 / UTM zone 23N (treated as WGS 84)"}},
      {28348, {true, 28348, 2, 48, true, "GDA94 / MGA zone 48 (treated as WGS 84 UTM)"}},
      {28355, {true, 28355, 2, 55, true, "GDA94 / MGA zone 55 (treated as WGS 84 UTM)"}},
      {28358, {true, 28358, 2, 58, true, "GDA94 / MGA zone 58 (treated as WGS 84 UTM)"}},
      {32601, {true, 32601, 2, 1, false, "WGS 84 / UTM zone 1N"}},
      {32605, {true, 32605, 2, 5, false, "WGS 84 / UTM zone 5N"}},
      {32660, {true, 32660, 2, 60, false, "WGS 84 / UTM zone 60N"}},
      {32701, {true, 32701, 2, 1, true, "WGS 84 / UTM zone 1S"}},
      {32760, {true, 32760, 2, 60, true, "WGS 84 / UTM zone 60S"}},
      // Just outside every range, and codes of other systems.
      {25827, {false, 25827, 0, 7, true, "EPSG:25827 (not supported)"}},
      {25839, {false, 25839, 0, 7, true, "EPSG:25839 (not supported)"}},
      {26900, {false, 26900, 0, 7, true, "EPSG:26900 (not supported)"}},
      {26924, {false, 26924, 0, 7, true, "EPSG:26924 (not supported)"}},
      {28347, {false, 28347, 0, 7, true, "EPSG:28347 (not supported)"}},
      {28359, {false, 28359, 0, 7, true, "EPSG:28359 (not supported)"}},
      {32600, {false, 32600, 0, 7, true, "EPSG:32600 (not supported)"}},
      {32661, {false, 32661, 0, 7, true, "EPSG:32661 (not supported)"}},
      {32700, {false, 32700, 0, 7, true, "EPSG:32700 (not supported)"}},
      {32761, {false, 32761, 0, 7, true, "EPSG:32761 (not supported)"}},
      {3857, {false, 3857, 0, 7, true, "EPSG:3857 (not supported)"}},
      {27700, {false, 27700, 0, 7, true, "EPSG:27700 (not supported)"}},
      {0, {false, 0, 0, 7, true, "EPSG:0 (not supported)"}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.code);
    // A fresh header for each case, so that fields left by one code cannot make the next case
    // pass.
    GridHeader h = Sentinel();
    EXPECT_EQ(SetCrsFromEpsg(h, k.code), k.x.ok);
    ExpectHeader(h, k.x);
  }
}

// The zone and hemisphere of the earlier 32733 survive the change to 4326. Code that reads UtmZone
// or UtmSouth must therefore check CrsKind first.
TEST(EpsgTable, GeographicKeepsThePreviousZoneFields) {
  GridHeader h;
  ASSERT_TRUE(SetCrsFromEpsg(h, 32733));
  ASSERT_TRUE(SetCrsFromEpsg(h, 4326));
  EXPECT_EQ(h.CrsKind, kCrsGeographic);
  EXPECT_EQ(h.UtmZone, 33);
  EXPECT_TRUE(h.UtmSouth);
}

// Real ".prj" texts as GDAL (WKT 1 with authorities), ESRI (WKT 1 without) and PROJ (WKT 2) write
// them, plus a few damaged ones.
const char* const kGdal32632 =
    R"(PROJCS["WGS 84 / UTM zone 32N",GEOGCS["WGS 84",DATUM["WGS_1984",SPHEROID["WGS 84",6378137,)"
    R"(298.257223563,AUTHORITY["EPSG","7030"]],AUTHORITY["EPSG","6326"]],PRIMEM["Greenwich",0,)"
    R"(AUTHORITY["EPSG","8901"]],UNIT["degree",0.0174532925199433,AUTHORITY["EPSG","9122"]],)"
    R"(AUTHORITY["EPSG","4326"]],PROJECTION["Transverse_Mercator"],)"
    R"(PARAMETER["latitude_of_origin",0],PARAMETER["central_meridian",9],)"
    R"(PARAMETER["scale_factor",0.9996],PARAMETER["false_easting",500000],)"
    R"(PARAMETER["false_northing",0],UNIT["metre",1,AUTHORITY["EPSG","9001"]],)"
    R"(AXIS["Easting",EAST],AXIS["Northing",NORTH],AUTHORITY["EPSG","32632"]])";

// Spread over indented lines, with the codes of the spheroid (7019), datum (6258) and geographic
// base (4258) ahead of the one that counts, 25832. Taking the first authority found would give the
// wrong system.
const char* const kGdal25832 =
    "PROJCS[\"ETRS89 / UTM zone 32N\",\n    GEOGCS[\"ETRS89\",\n        DATUM[\"European_"
    "Terrestrial_Reference_System_1989\",\n            SPHEROID[\"GRS 1980\",6378137,"
    "298.257222101,\n                AUTHORITY[\"EPSG\",\"7019\"]],\n            AUTHORITY["
    "\"EPSG\",\"6258\"]],\n        PRIMEM[\"Greenwich\",0],\n        UNIT[\"degree\","
    "0.0174532925199433],\n        AUTHORITY[\"EPSG\",\"4258\"]],\n    PROJECTION["
    "\"Transverse_Mercator\"],\n    PARAMETER[\"central_meridian\",9],\n    UNIT[\"metre\",1],"
    "\n    AUTHORITY[\"EPSG\",\"25832\"]]\n";

const char* const kGdal4326 =
    R"(GEOGCS["WGS 84",DATUM["WGS_1984",SPHEROID["WGS 84",6378137,298.257223563,)"
    R"(AUTHORITY["EPSG","7030"]],AUTHORITY["EPSG","6326"]],PRIMEM["Greenwich",0,)"
    R"(AUTHORITY["EPSG","8901"]],UNIT["degree",0.0174532925199433,AUTHORITY["EPSG","9122"]],)"
    R"(AXIS["Latitude",NORTH],AXIS["Longitude",EAST],AUTHORITY["EPSG","4326"]])";

// Also a Transverse Mercator, but neither its code nor its name leads to a UTM zone. The
// projection method alone must not be enough to accept a text.
const char* const kGdal27700 =
    R"(PROJCS["OSGB36 / British National Grid",GEOGCS["OSGB36",DATUM["Ordnance_Survey_of_)"
    R"(Great_Britain_1936",SPHEROID["Airy 1830",6377563.396,299.3249646,AUTHORITY["EPSG",)"
    R"("7001"]],AUTHORITY["EPSG","6277"]],PRIMEM["Greenwich",0],UNIT["degree",)"
    R"(0.0174532925199433],AUTHORITY["EPSG","4277"]],PROJECTION["Transverse_Mercator"],)"
    R"(PARAMETER["latitude_of_origin",49],PARAMETER["central_meridian",-2],)"
    R"(PARAMETER["scale_factor",0.9996012717],PARAMETER["false_easting",400000],)"
    R"(PARAMETER["false_northing",-100000],UNIT["metre",1],AUTHORITY["EPSG","27700"]])";

// Its code 26717 is not in the supported table, but the name contains "UTM zone 17N", so
// recognition goes on from the code to the name and ends at 32617.
const char* const kGdal26717 =
    R"(PROJCS["NAD27 / UTM zone 17N",GEOGCS["NAD27",DATUM["North_American_Datum_1927",)"
    R"(SPHEROID["Clarke 1866",6378206.4,294.978698213898]],PRIMEM["Greenwich",0],)"
    R"(UNIT["degree",0.0174532925199433],AUTHORITY["EPSG","4267"]],)"
    R"(PROJECTION["Transverse_Mercator"],PARAMETER["central_meridian",-81],UNIT["metre",1],)"
    R"(AUTHORITY["EPSG","26717"]])";

const char* const kEsriGcs =
    R"(GEOGCS["GCS_WGS_1984",DATUM["D_WGS_1984",SPHEROID["WGS_1984",6378137.0,)"
    R"(298.257223563]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]])";

// Only the two names vary. The central meridian stays 9 and the false northing 0 even when the
// name says zone 33S, yet the table expects 32733: the zone and hemisphere come from the name, and
// the projection parameters are not consulted.
std::string EsriUtm(const std::string& name, const std::string& gcs_name) {
  return R"(PROJCS[")" + name + R"(",GEOGCS[")" + gcs_name +
         R"(",DATUM["D_X",SPHEROID["GRS_1980",6378137.0,298.257222101]],PRIMEM["Greenwich",0.0],)"
         R"(UNIT["Degree",0.0174532925199433]],PROJECTION["Transverse_Mercator"],)"
         R"(PARAMETER["False_Easting",500000.0],PARAMETER["False_Northing",0.0],)"
         R"(PARAMETER["Central_Meridian",9.0],PARAMETER["Scale_Factor",0.9996],)"
         R"(PARAMETER["Latitude_Of_Origin",0.0],UNIT["Meter",1.0]])";
}

// WKT 2 carries its codes in ID, not AUTHORITY, so neither the inner 4326 nor the final 32733 is
// used and the zone has to come from the name.
const char* const kWkt2Utm33S =
    "PROJCRS[\"WGS 84 / UTM zone 33S\",\n  BASEGEOGCRS[\"WGS 84\",\n    DATUM[\"World Geodetic "
    "System 1984\",\n      ELLIPSOID[\"WGS 84\",6378137,298.257223563]],\n    ID[\"EPSG\",4326]],"
    "\n  CONVERSION[\"UTM zone 33S\",\n    METHOD[\"Transverse Mercator\",ID[\"EPSG\",9807]]],\n"
    "  CS[Cartesian,2],\n    AXIS[\"(E)\",east],\n    AXIS[\"(N)\",north],\n  ID[\"EPSG\",32733]]";

const char* const kWkt2Geog =
    "GEOGCRS[\"WGS 84\",ENSEMBLE[\"World Geodetic System 1984 ensemble\",MEMBER[\"World Geodetic "
    "System 1984 (G2139)\"],ELLIPSOID[\"WGS 84\",6378137,298.257223563]],CS[ellipsoidal,2],"
    "ID[\"EPSG\",4326]]";

// The rows pin an order of preference. A supported authority code decides; failing that, a UTM
// zone of 1 to 60 in the name gives the WGS 84 code; failing that, a geographic text becomes 4326.
// An unsupported code stays recorded in the header only when no later step replaces it, as for
// 27700 but not for 26717.
TEST(WktRecognition, Table) {
  const std::string utm32 = "WGS 84 / UTM zone 32N";
  const struct {
    const char* name;
    std::string wkt;
    CrsExpect x;
  } cases[] = {
      {"GDAL WGS 84 / UTM 32N by its authority", kGdal32632, {true, 32632, 2, 32, false, utm32}},
      {"GDAL ETRS89 / UTM 32N keeps its code",
       kGdal25832,
       {true, 25832, 2, 32, false, "ETRS89 / UTM zone 32N (treated as WGS 84)"}},
      {"GDAL geographic WGS 84", kGdal4326, {true, 4326, 1, 7, true, "WGS 84 (geographic)"}},
      {"ESRI WGS 84 UTM 33S without authority",
       EsriUtm("WGS_1984_UTM_Zone_33S", "GCS_WGS_1984"),
       {true, 32733, 2, 33, true, "WGS 84 / UTM zone 33S"}},
      {"ESRI ETRS89 UTM 32N ends as WGS 84",
       EsriUtm("ETRS_1989_UTM_Zone_32N", "GCS_ETRS_1989"),
       {true, 32632, 2, 32, false, utm32}},
      {"ESRI NAD83 UTM 32N ends as WGS 84",
       EsriUtm("NAD_1983_UTM_Zone_32N", "GCS_North_American_1983"),
       {true, 32632, 2, 32, false, utm32}},
      {"ESRI geographic", kEsriGcs, {true, 4326, 1, 7, true, "WGS 84 (geographic)"}},
      {"geographic on another datum",
       R"(GEOGCS["GCS_North_American_1983",DATUM["D_North_American_1983"]])",
       {true, 4326, 1, 7, true, "WGS 84 (geographic)"}},
      {"national grid with an unsupported authority",
       kGdal27700,
       {false, 27700, 0, 7, true, "EPSG:27700 (not supported)"}},
      {"unsupported authority, UTM by name",
       kGdal26717,
       {true, 32617, 2, 17, false, "WGS 84 / UTM zone 17N"}},
      {"zone 61",
       EsriUtm("WGS_1984_UTM_Zone_61N", "GCS_WGS_1984"),
       {false, 1234, 0, 7, true, "before"}},
      {"zone 0",
       EsriUtm("WGS_1984_UTM_Zone_0N", "GCS_WGS_1984"),
       {false, 1234, 0, 7, true, "before"}},
      {"UTM zone without digits",
       EsriUtm("WGS_1984_UTM_Zone_N", "GCS_WGS_1984"),
       {false, 1234, 0, 7, true, "before"}},
      {"an explicit N wins over South in a datum name",
       EsriUtm("SAD_1969_UTM_Zone_18N", "GCS_South_American_1969"),
       {true, 32618, 2, 18, false, "WGS 84 / UTM zone 18N"}},
      {"south spelled out after the zone",
       EsriUtm("WGS_1984_UTM_Zone_33_South", "GCS_WGS_1984"),
       {true, 32733, 2, 33, true, "WGS 84 / UTM zone 33S"}},
      {"lower case",
       R"(projcs["wgs 84 / utm zone 5s",geogcs["wgs 84"]])",
       {true, 32705, 2, 5, true, "WGS 84 / UTM zone 5S"}},
      {"WKT 2 projected: ID not read, name is",
       kWkt2Utm33S,
       {true, 32733, 2, 33, true, "WGS 84 / UTM zone 33S"}},
      {"WKT 2 geographic", kWkt2Geog, {true, 4326, 1, 7, true, "WGS 84 (geographic)"}},
      {"empty authority value is skipped",
       R"(GEOGCS["x",AUTHORITY["EPSG",""]])",
       {true, 4326, 1, 7, true, "WGS 84 (geographic)"}},
      {"authority value with trailing text",
       R"(PROJCS["x",AUTHORITY["EPSG","32632abc"]])",
       {true, 32632, 2, 32, false, utm32}},
      {"authority not a number, projected without UTM",
       R"(PROJCS["x",AUTHORITY["EPSG","abc"]])",
       {false, 0, 0, 7, true, "EPSG:0 (not supported)"}},
      {"unterminated authority",
       R"(PROJCS["x",AUTHORITY["EPSG","32632)",
       {false, 1234, 0, 7, true, "before"}},
      {"projected without UTM or authority",
       R"(PROJCS["Gauss_Kruger",PROJECTION["Transverse_Mercator"]])",
       {false, 1234, 0, 7, true, "before"}},
      {"local system", R"(LOCAL_CS["arbitrary"])", {false, 1234, 0, 7, true, "before"}},
      {"empty text", "", {false, 1234, 0, 7, true, "before"}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    // Rows expecting 1234 and "before" require a text without a usable code or zone to leave the
    // CRS fields as they were, unlike an unsupported code, which is written into the header.
    GridHeader h = Sentinel();
    EXPECT_EQ(CrsFromWkt(h, k.wkt), k.x.ok);
    ExpectHeader(h, k.x);
  }
}

TEST(PrjTextTest, ExactTexts) {
  // The geographic text serves twice: it is the whole answer for 4326 and is nested unchanged
  // inside the projected one.
  const std::string gcs =
      R"(GEOGCS["GCS_WGS_1984",DATUM["D_WGS_1984",SPHEROID["WGS_1984",6378137.0,298.257223563]],)"
      R"(PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]])";
  EXPECT_EQ(PrjText(4326), gcs);
  EXPECT_EQ(PrjText(32733),
            R"(PROJCS["WGS_1984_UTM_Zone_33S",)" + gcs +
                R"(,PROJECTION["Transverse_Mercator"],PARAMETER["False_Easting",500000.0],)"
                R"(PARAMETER["False_Northing",10000000.0],PARAMETER["Central_Meridian",15.0],)"
                R"(PARAMETER["Scale_Factor",0.9996],PARAMETER["Latitude_Of_Origin",0.0],)"
                R"(UNIT["Meter",1.0]])");
  const struct {
    int code;
    const char* name;
    const char* fn;
    // Central meridians are 6 * zone - 183: zone 1 gives -177, zone 30 gives -3 and zone 33 gives
    // 15. They are compared as text, so the single decimal is part of what is checked.
    const char* cm;
  } cases[] = {
      {32701, "WGS_1984_UTM_Zone_1S", "10000000.0", "-177.0"},
      {32660, "WGS_1984_UTM_Zone_60N", "0.0", "177.0"},
      {32705, "WGS_1984_UTM_Zone_5S", "10000000.0", "-153.0"},
      {32632, "WGS_1984_UTM_Zone_32N", "0.0", "9.0"},
      {32630, "WGS_1984_UTM_Zone_30N", "0.0", "-3.0"},
      {32631, "WGS_1984_UTM_Zone_31N", "0.0", "3.0"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.code);
    const std::string t = PrjText(k.code);
    // rfind with start position 0 can only match at the beginning, which makes this a prefix test.
    EXPECT_EQ(t.rfind(std::string("PROJCS[\"") + k.name + "\",GEOGCS[", 0), 0u) << t;
    // The comma before the number and the bracket after it keep "0.0" from matching the tail of
    // "10000000.0".
    EXPECT_NE(t.find(std::string("[\"False_Northing\",") + k.fn + "]"), std::string::npos) << t;
    EXPECT_NE(t.find(std::string("[\"Central_Meridian\",") + k.cm + "]"), std::string::npos) << t;
    EXPECT_EQ(t.find('\n'), std::string::npos);
  }
}

// Covers 4326 and both hemispheres of all 60 zones, 121 codes. The texts contain no authority, so
// this round trip relies on the name that PrjText writes being one that CrsFromWkt can parse;
// change either side only together with the other.
TEST(PrjTextTest, EveryCodeIsReadBackAsItself) {
  std::vector<int> codes = {4326};
  for (int z = 1; z <= 60; ++z) {
    codes.push_back(32600 + z);
    codes.push_back(32700 + z);
  }
  for (int code : codes) {
    SCOPED_TRACE(code);
    GridHeader h;
    EXPECT_TRUE(CrsFromWkt(h, PrjText(code)));
    EXPECT_EQ(h.Epsg, code);
  }
}

// Writing is narrower than reading: 25832 is accepted by SetCrsFromEpsg but has no text here. The
// other values are zero, the codes just outside the two UTM ranges, and an unrelated system.
TEST(PrjTextTest, RefusesCodesItCannotDescribe) {
  for (int code : {0, 32600, 32661, 32700, 32761, 25832, 3857}) {
    SCOPED_TRACE(code);
    EXPECT_THROW(PrjText(code), std::invalid_argument);
  }
}

TEST(LatLonToDemTest, GeographicAndUtmHeaders) {
  GridHeader geo;
  ASSERT_TRUE(SetCrsFromEpsg(geo, 4326));
  double x = 0, y = 0;
  // Latitude goes in first, but x comes out as longitude and y as latitude. The signs and sizes
  // differ, so swapped outputs cannot pass.
  LatLonToDem(geo, -12.5, 130.25, x, y);
  EXPECT_EQ(x, 130.25);
  EXPECT_EQ(y, -12.5);

  GridHeader utm;
  ASSERT_TRUE(SetCrsFromEpsg(utm, 28352));  // MGA zone 52: southern UTM
  double e = 0, n = 0;
  // The zone (28352 - 28300 = 52) and the southern flag are spelled out here, so the exact
  // comparison below also shows that LatLonToDem takes both from the header.
  LatLonToUtm(-12.5, 130.25, 52, true, e, n);
  LatLonToDem(utm, -12.5, 130.25, x, y);
  EXPECT_EQ(x, e);
  EXPECT_EQ(y, n);
}

// ---- Checks against PROJ (cs2cs, projinfo from proj-bin) -------------------------------------

bool HaveTool(const char* name) {
  // The shell's "command -v" succeeds only if the tool can be found; its output is thrown away
  // because only the exit status matters.
  const std::string cmd = std::string("command -v ") + name + " >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

// Returns the command's standard output. A pipe that cannot be opened gives an empty string and
// the exit status is not reported, so callers notice a failed tool only by checking what came
// back.
std::string RunCapture(const std::string& cmd) {
  std::string out;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  std::size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  ::pclose(p);
  return out;
}

// Runs cs2cs over "x y" lines written to a temporary file and returns its "x y" answers.
std::vector<std::pair<double, double>> Cs2cs(const std::string& args,
                                             const std::vector<std::pair<double, double>>& in) {
  // The process id in the name keeps test processes running at the same time from overwriting each
  // other's input.
  const std::string path =
      (std::filesystem::temp_directory_path() / ("pontivo-cs2cs-" + std::to_string(::getpid())))
          .string();
  {
    // The stream lives in its own block so that it is flushed and closed before cs2cs opens the
    // file.
    std::ofstream f(path);
    // 17 significant digits reproduce a double exactly, so PROJ works on the same coordinates as
    // the code under test.
    f.precision(17);
    for (const auto& [a, b] : in) f << a << ' ' << b << '\n';
  }
  const std::string out = RunCapture("cs2cs -f %.6f " + args + " < " + path);
  std::remove(path.c_str());
  std::vector<std::pair<double, double>> res;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream ls(line);
    double a = 0, b = 0;
    // Further columns, such as a height, are ignored, and a line that does not start with two
    // numbers is dropped. The result can then be shorter than the input and out of step with it,
    // so compare the sizes before pairing them by index.
    if (ls >> a >> b) res.emplace_back(a, b);
  }
  return res;
}

TEST(ProjOracle, Cs2csAgreesToAMillimetreInsideAZone) {
  if (!HaveTool("cs2cs")) GTEST_SKIP() << "cs2cs (proj-bin) is not installed";
  for (int zone : {1, 18, 32, 33, 56, 60}) {
    for (bool south : {false, true}) {
      SCOPED_TRACE(testing::Message() << "zone " << zone << (south ? "S" : "N"));
      // With offsets of at most 2.99 degrees the points stay inside their zone, and those of zones
      // 1 and 60 stop at -179.99 and 179.99, short of the date line.
      const double cm = 6.0 * zone - 183;
      std::vector<std::pair<double, double>> lonlat;
      for (double lat : {0.5, 10.0, 45.0, 70.0, 84.0})
        for (double off : {-2.99, -1.5, 0.0, 0.7, 2.99})
          lonlat.emplace_back(cm + off, south ? -lat : lat);
      const std::string utm =
          "+proj=utm +zone=" + std::to_string(zone) + (south ? " +south" : "") + " +datum=WGS84";
      const auto proj = Cs2cs("+proj=longlat +datum=WGS84 +to " + utm, lonlat);
      // Fatal on purpose: the loop indexes proj by the position in lonlat.
      ASSERT_EQ(proj.size(), lonlat.size());
      for (std::size_t i = 0; i < lonlat.size(); ++i) {
        // The pairs hold longitude first, the order cs2cs is given, while LatLonToUtm takes
        // latitude first.
        const auto [lon, lat] = lonlat[i];
        SCOPED_TRACE(testing::Message() << lat << ", " << lon);
        double e = 0, n = 0;
        LatLonToUtm(lat, lon, zone, south, e, n);
        EXPECT_CLOSE(proj[i].first, e, 1e-3);
        EXPECT_CLOSE(proj[i].second, n, 1e-3);
        // The inverse of PROJ's coordinates lands within a millimetre of the point.
        double lat2 = 0, lon2 = 0;
        UtmToLatLon(proj[i].first, proj[i].second, zone, south, lat2, lon2);
        // Turns degree errors into approximate metres so that one tolerance fits both axes. A
        // degree of longitude shrinks with the cosine of the latitude: at 84 degrees it is about
        // 11.6 km instead of 111.3 km.
        const double m_per_deg = 111320.0;
        EXPECT_CLOSE(0.0, (lat2 - lat) * m_per_deg, 1e-3);
        EXPECT_CLOSE(0.0, (lon2 - lon) * m_per_deg * std::cos(lat * Pi() / 180), 1e-3);
      }
    }
  }
}

TEST(ProjOracle, PrjTextIsPROJsEsriWkt) {
  if (!HaveTool("projinfo")) GTEST_SKIP() << "projinfo (proj-bin) is not installed";
  for (int code : {4326, 32601, 32632, 32660, 32701, 32705, 32733, 32760}) {
    SCOPED_TRACE(code);
    // The tool ends its output with a line break that PrjText does not write, so trailing breaks
    // are removed before the exact comparison.
    std::string out = RunCapture("projinfo -q -o WKT1_ESRI EPSG:" + std::to_string(code));
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    EXPECT_EQ(PrjText(code), out);
  }
}

}  // namespace
}  // namespace pontivo::catchment
