// GeoJSON and KML texts of hand-made results.
#include "catchment/exports/export_geo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "catchment/core/proj.h"
#include "catchment/core/util.h"
#include "export_fixtures.h"

namespace pontivo::catchment {
namespace {

using test::Rect;

// "[lon,lat]" of a UTM point of zone 33 as the exports write it.
std::string Pos(double e, double n, bool south = false) {
  // UtmToLatLon fills latitude first, while the text needs longitude first; the swap happens in
  // the return line.
  double lat = 0, lon = 0;
  UtmToLatLon(e, n, 33, south, lat, lon);
  return "[" + FmtNum(lon, 7) + "," + FmtNum(lat, 7) + "]";
}

// Writes the points as they stand. The fixture rings repeat their first point at the end, so the
// JSON ring is closed without extra work here.
std::string JsonRing(const PolyRing& ring) {
  std::string s = "[";
  for (std::size_t i = 0; i < ring.X.size(); ++i) s += (i ? "," : "") + Pos(ring.X[i], ring.Y[i]);
  return s + "]";
}

// A final line feed adds no empty entry, so "a\nb\n" gives two lines; this is what lets the tests
// compare exact line counts.
std::vector<std::string> SplitLf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(pos, end - pos));
    // Steps over the line feed. After a last line without one, this passes the end of the text and
    // stops the loop.
    pos = end + 1;
  }
  return lines;
}

// The result has one entry per ring: an outer ring gets its own index, a hole gets the index of
// the ring around it, or -1 if there is none. In {b's hole, a, b} the answer is {2, 1, 2}. An
// empty boundary still yields one entry, 0. When several rings hold a hole, the position in the
// list decides and not the size.
TEST(AssignHoles, HolesGoToTheFirstOuterRingThatHoldsThem) {
  const PolyRing a = Rect(0, 0, 100, 100, false);
  const PolyRing b = Rect(200, 0, 300, 100, false);
  const PolyRing big = Rect(-50, -50, 350, 150, false);  // holds a and b
  const PolyRing in_a = Rect(10, 10, 20, 20, true);
  const PolyRing in_b = Rect(210, 10, 220, 20, true);
  const PolyRing nowhere = Rect(500, 500, 510, 510, true);
  // Gives each case its own ring list, so that the same hole can be tried before, between and
  // after the outer rings.
  const struct {
    const char* name;
    std::vector<PolyRing> rings;
    std::vector<std::int32_t> want;
  } cases[] = {
      {"empty boundary", {}, {0}},
      {"one outer ring", {a}, {0}},
      {"hole after its ring", {a, in_a}, {0, 0}},
      {"hole of the second ring", {a, b, in_b}, {0, 1, 1}},
      {"hole of the first ring listed last", {a, b, in_a}, {0, 1, 0}},
      {"hole before any ring", {in_b, a, b}, {2, 1, 2}},
      {"hole that no ring holds", {a, nowhere}, {0, -1}},
      {"two rings hold it: the first wins", {big, a, in_a}, {0, 1, 0}},
      {"two rings hold it, order swapped", {a, big, in_a}, {0, 1, 0}},
      {"holes of both rings", {a, in_b, b, in_a, nowhere}, {0, 2, 2, 0, -1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AssignHoles(c.rings), c.want);
  }
}

// Covers both output forms of one ring: bracketed pairs for GeoJSON, and for KML bare tuples with
// a height, separated by spaces.
TEST(Coordinates, LongitudeFirstWithSevenDecimals) {
  const PolyRing ring = Rect(500000, 5000000 - 90, 500090, 5000000, false);
  // The last two arguments select the southern hemisphere and the KML form.
  const std::string json = RingCoords(ring, 33, false, false);
  EXPECT_EQ(json, JsonRing(ring));
  // On the central meridian of zone 33 the longitude is exactly 15 degrees.
  EXPECT_EQ(json.substr(0, 12), "[[15.0000000");
  const std::string kml = RingCoords(ring, 33, false, true);
  EXPECT_EQ(kml.substr(0, 11), "15.0000000,");
  // A rectangle has four corners plus the repeated first one, and a separator stands only between
  // tuples, so four spaces mean that none trails.
  EXPECT_EQ(std::count(kml.begin(), kml.end(), ' '), 4);  // five tuples
  // KML tuples carry a third number, the height, which is 0.
  EXPECT_EQ(kml.substr(kml.size() - 2), ",0");
  EXPECT_EQ(kml.find('['), std::string::npos);

  // The south: negative latitudes, still longitude first.
  const std::string south =
      RingCoords(Rect(500000, 6000000 - 90, 500090, 6000000, false), 33, true, true);
  EXPECT_EQ(south.substr(0, 12), "15.0000000,-");
}

TEST(CatchmentGeometry, OneOuterRingIsAPolygon) {
  const DelineationResult r = test::MakeResult();
  const std::string g = CatchmentGeometryJson(r);
  EXPECT_EQ(g, "{\"type\":\"Polygon\",\"coordinates\":[" + JsonRing(r.Boundary[0]) + "]}");
  // The geometry is embedded in single lines of the GeoJSON file and of the map page, so it must
  // not contain a line break.
  EXPECT_EQ(g.find_first_of(" \n"), std::string::npos);
}

// The hole is third in the boundary but must be written directly after ring A, inside A's part.
// Writing the rings in list order would place it in B.
TEST(CatchmentGeometry, TwoOuterRingsAndAHoleAreAMultiPolygon) {
  const DelineationResult r = test::MakeResult(test::Shape::kTwoPartsAndHole);
  // Boundary: A, B, hole inside A.
  EXPECT_EQ(CatchmentGeometryJson(r), "{\"type\":\"MultiPolygon\",\"coordinates\":[[" +
                                          JsonRing(r.Boundary[0]) + "," + JsonRing(r.Boundary[2]) +
                                          "],[" + JsonRing(r.Boundary[1]) + "]]}");
}

TEST(CatchmentGeometry, HoleThatNoRingHoldsIsLeftOut) {
  DelineationResult r = test::MakeResult();
  // This hole lies about 100 km west and 1000 km south of the outer ring, so AssignHoles has no
  // owner for it. The geometry also has to remain a Polygon, because only outer rings count as
  // parts.
  r.Boundary.push_back(Rect(400000, 4000000, 400030, 4000030, true));
  EXPECT_EQ(CatchmentGeometryJson(r),
            "{\"type\":\"Polygon\",\"coordinates\":[" + JsonRing(r.Boundary[0]) + "]}");
}

TEST(CatchmentProperties, MembersInOrderWithEscapedSource) {
  DelineationResult r = test::MakeResult();
  // Fixed values replace the projected ones so that the expected text can be a literal. Both have
  // an eighth decimal that rounding to seven must drop: 45.12200014 becomes 45.1220001.
  r.SnapLat = 45.12200014;
  r.SnapLon = 15.00200006;
  DemDescription dem = test::MakeDem();
  // Puts every kind of escape into one value: quotes, a backslash, CR LF, a tab and a less-than
  // sign.
  dem.Source = "Copernicus \"GLO-30\"\\tiles\r\nnext\tline <b>";
  // The text is compared as a whole, so the order of members and the decimals of each are fixed
  // too. Hectares are the square kilometres times 100: 0.018 gives 1.8000.
  EXPECT_EQ(CatchmentPropertiesJson(r, dem),
            "{\"area_km2\":0.018000,\"area_ha\":1.8000,\"area_ell_km2\":0.018014,"
            "\"poly_area_km2\":0.017950,\"elev_min\":101.25,\"elev_max\":187.50,"
            "\"elev_mean\":140.04,\"out_lat\":45.1220001,\"out_lon\":15.0020001,"
            "\"in_lat\":45.1522169,\"in_lon\":15.0018446,\"snap_m\":42.25,"
            "\"proc_crs\":\"EPSG:32633\",\"cell_m\":30.000,\"thr_km2\":0.0025,"
            "\"incomplete\":0,"
            "\"dem_source\":\"Copernicus \\\"GLO-30\\\"\\\\tiles\\nnext line \\u003cb>\","
            "\"note\":\"Catchment area only; no discharge estimated\"}");
  // Sets one flag at a time through a member pointer; either alone must mark the result as
  // incomplete.
  for (auto touch : {&DelineationResult::TouchesEdge, &DelineationResult::TouchesNoData}) {
    DelineationResult t = r;
    t.*touch = true;
    EXPECT_NE(CatchmentPropertiesJson(t, dem).find("\"incomplete\":1,"), std::string::npos);
  }
}

TEST(StreamsGeoJson, FeatureCollectionOfLines) {
  const DelineationResult r = test::MakeResult();
  // Without streams the collection is still a valid object with an empty list, which the map page
  // can load as it is.
  EXPECT_EQ(StreamsGeoJson({}, 33, false), "{\"type\":\"FeatureCollection\",\"features\":[]}");
  const StreamLine& a = r.Streams[0];
  std::string coords = "[";
  for (std::size_t i = 0; i < a.X.size(); ++i) coords += (i ? "," : "") + Pos(a.X[i], a.Y[i]);
  coords += "]";
  // Passing only the first stream keeps the expected text free of separators; the second call
  // below checks those.
  EXPECT_EQ(StreamsGeoJson(std::span(r.Streams).first(1), 33, false),
            "{\"type\":\"FeatureCollection\",\"features\":[{\"type\":\"Feature\",\"properties\":"
            "{\"contrib_km2\":0.0027},\"geometry\":{\"type\":\"LineString\",\"coordinates\":" +
                coords + "}}]}");
  const std::string both = StreamsGeoJson(r.Streams, 33, false);
  // The second stream drains 0.01805 km2, a tie at four decimals that rounds away from zero to
  // 0.0181.
  EXPECT_NE(both.find("}},{\"type\":\"Feature\",\"properties\":{\"contrib_km2\":0.0181}"),
            std::string::npos);
}

TEST(GeoJsonFile, SevenLinesEndingWithLf) {
  const DelineationResult r = test::MakeResult();
  const DemDescription dem = test::MakeDem();
  const std::string text = GeoJsonText(r, dem);
  // The expected text reuses the two builders tested above, so this check covers just the frame
  // around them and where its lines break.
  EXPECT_EQ(text,
            "{\"type\":\"FeatureCollection\",\n"
            "\"crs\":{\"type\":\"name\",\"properties\":{\"name\":"
            "\"urn:ogc:def:crs:OGC:1.3:CRS84\"}},\n"
            "\"crs_note\":\"Coordinates are WGS84 longitude/latitude (EPSG:4326), per RFC "
            "7946.\",\n"
            "\"features\":[\n"
            "{\"type\":\"Feature\",\"properties\":" +
                CatchmentPropertiesJson(r, dem) +
                ",\n"
                "\"geometry\":" +
                CatchmentGeometryJson(r) +
                "}\n"
                "]}\n");
  EXPECT_EQ(SplitLf(text).size(), 7u);
  EXPECT_EQ(text.find('\r'), std::string::npos);
}

TEST(KmlFile, StylesPlacemarksAndOutlets) {
  // This shape is needed to get both a second boundary placemark and an inner ring.
  DelineationResult r = test::MakeResult(test::Shape::kTwoPartsAndHole);
  r.SnapLat = 45.12200014;
  r.SnapLon = 15.00200006;
  const std::string text = KmlText(r);
  EXPECT_EQ(text.find('\r'), std::string::npos);
  ASSERT_EQ(text.back(), '\n');
  const std::vector<std::string> lines = SplitLf(text);
  // Gives a boundary ring by its index in the KML form: 0 is A, 1 is B and 2 the hole.
  auto kml = [&r](int ring) { return RingCoords(r.Boundary[ring], 33, false, true); };
  const std::string desc =
      "<description>Area 0.0180 km2 (1.80 ha). Catchment delineation only - no discharge "
      "estimated.</description>";
  // Each outer ring becomes a placemark of its own, numbered from the second on, and all of them
  // share one description with the area of the whole catchment, not of the part. Ring 2 goes
  // inside the first placemark as its inner boundary. Stream names round to three decimals, so
  // 0.0027 reads 0.003. KML colours are written alpha, blue, green, red.
  const std::vector<std::string> want = {
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
      "<kml xmlns=\"http://www.opengis.net/kml/2.2\">",
      "<Document>",
      "<name>Catchment 0.018 km2</name>",
      "<description>Generated by Rivolan 1.0.0. Coordinates: WGS84 (EPSG:4326), as required by "
      "KML.</description>",
      "<Style id=\"catch\"><LineStyle><color>ffd75e0b</color><width>2.5</width></LineStyle>"
      "<PolyStyle><color>40ff901e</color></PolyStyle></Style>",
      "<Style id=\"stream\"><LineStyle><color>ffb67700</color><width>2</width></LineStyle>"
      "</Style>",
      "<Placemark><name>Catchment boundary</name><styleUrl>#catch</styleUrl>" + desc +
          "<Polygon><tessellate>1</tessellate><outerBoundaryIs><LinearRing><coordinates>" + kml(0) +
          "</coordinates></LinearRing></outerBoundaryIs><innerBoundaryIs><LinearRing>"
          "<coordinates>" +
          kml(2) + "</coordinates></LinearRing></innerBoundaryIs></Polygon></Placemark>",
      "<Placemark><name>Catchment boundary part 2</name><styleUrl>#catch</styleUrl>" + desc +
          "<Polygon><tessellate>1</tessellate><outerBoundaryIs><LinearRing><coordinates>" + kml(1) +
          "</coordinates></LinearRing></outerBoundaryIs></Polygon></Placemark>",
      "<Placemark><name>Stream (0.003 km2)</name><styleUrl>#stream</styleUrl><LineString>"
      "<tessellate>1</tessellate><coordinates>" +
          LineCoords(r.Streams[0], 33, false, true) + "</coordinates></LineString></Placemark>",
      "<Placemark><name>Stream (0.018 km2)</name><styleUrl>#stream</styleUrl><LineString>"
      "<tessellate>1</tessellate><coordinates>" +
          LineCoords(r.Streams[1], 33, false, true) + "</coordinates></LineString></Placemark>",
      "<Placemark><name>Entered outlet</name><Point><coordinates>15.0018446,45.1522169,0"
      "</coordinates></Point></Placemark>",
      "<Placemark><name>Snapped outlet</name><Point><coordinates>15.0020001,45.1220001,0"
      "</coordinates></Point></Placemark>",
      "</Document>",
      "</kml>",
  };
  // Stops here if the counts differ, since the loop indexes both lists.
  ASSERT_EQ(lines.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(lines[i], want[i]) << "line " << i + 1;
}

TEST(KmlFile, NoStreamsNoStreamPlacemarks) {
  const std::string text = KmlText(test::MakeResult(test::Shape::kOneRing, true, false));
  EXPECT_EQ(text.find("<name>Stream"), std::string::npos);
  EXPECT_NE(text.find("<Style id=\"stream\">"), std::string::npos);  // the style stays
  // Five opening lines, two styles, one boundary, two outlets and two closing tags make 12; a
  // stream would add one line each.
  EXPECT_EQ(SplitLf(text).size(), 12u);
  // The entered outlet is written from the stored latitude and longitude without a trip through
  // UTM, so its digits match the fixture exactly.
  EXPECT_NE(text.find("<coordinates>15.0016118,-36.1459803,0</coordinates>"), std::string::npos);
}

}  // namespace
}  // namespace pontivo::catchment
