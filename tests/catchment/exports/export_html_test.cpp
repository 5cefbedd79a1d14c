// The HTML map page (its 29 lines, the embedded data, the Leaflet source and the basemaps) and
// the export of every format into one folder.
#include "catchment/exports/export_html.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "catchment/core/util.h"
#include "catchment/exports/export_all.h"
#include "catchment/exports/export_geo.h"
#include "export_bytes.h"
#include "export_fixtures.h"
#include "support/temp_dir.h"

namespace pontivo::catchment {
namespace {

using test::MakeDem;
using test::MakeResult;
using test::Shape;

// Cuts at line feeds only, so a stray carriage return would stay in a line and break the
// comparison. A closing line feed adds no empty line.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t lf = text.find('\n', start);
    if (lf == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, lf - start));
    start = lf + 1;
  }
  return lines;
}

// Names a folder that does not exist, so the page falls back to the CDN links. That keeps the page
// at 29 lines, since an inlined stylesheet or script may bring line breaks of its own.
HtmlMapOptions NoAssets() {
  HtmlMapOptions o;
  o.LeafletDir = "/nonexistent/assets/leaflet";
  return o;
}

// Checks the page by line position. Most of the script's lines depend on variables set by earlier
// ones, so the order is part of what is tested: data first, then the map, the basemaps, the layers
// and last the view.
TEST(HtmlMap, TwentyNineLinesInCdnForm) {
  const DelineationResult r = MakeResult();
  const std::string page = BuildHtmlMap(r, MakeDem(), NoAssets());
  ASSERT_EQ(page.back(), '\n');
  const std::vector<std::string> l = SplitLines(page);
  // Must stop on a mismatch, because every check below indexes into the list.
  ASSERT_EQ(l.size(), 29u);
  EXPECT_EQ(l[0], "<!DOCTYPE html>");
  EXPECT_EQ(l[1], "<html lang=\"en\"><head><meta charset=\"utf-8\">");
  EXPECT_EQ(l[3], "<title>Catchment 0.018 km2</title>");
  // The CDN's files are checked against the digests of the pinned package.
  EXPECT_EQ(l[4], "<link rel=\"stylesheet\" href=\"https://unpkg.com/leaflet@1.9.4/dist/leaflet.css\" "
                  "integrity=\"sha256-p4NxAoJBhIIN+hmNHrzRCf9tD/miZyoHS5obTRR9BMY=\" crossorigin=\"\">");
  // Then one line in place of the map when Leaflet did not come.
  EXPECT_EQ(l[7], "<script src=\"https://unpkg.com/leaflet@1.9.4/dist/leaflet.js\" "
                  "integrity=\"sha256-20nQCchB9co0qIjJZRGuk2/Z9VM+kNiyxNV1lvTlZBo=\" crossorigin=\"\">"
                  "</script><script>if(!window.L){document.getElementById('map').innerHTML='<p "
                  "style=\"margin:16px;font-size:15px\">The map could not be shown: the Leaflet map "
                  "library did not load (no internet connection and no local copy).</p>';}"
                  "</script>");
  EXPECT_EQ(l[8], "<script>");
  // The embedded feature is built from the same two functions as the GeoJSON file, so the page and
  // the file cannot show different values.
  EXPECT_EQ(l[9], "var CATCH={\"type\":\"Feature\",\"properties\":" + CatchmentPropertiesJson(r, MakeDem()) +
                      ",\"geometry\":" + CatchmentGeometryJson(r) + "};");
  EXPECT_EQ(l[10], "var STREAMS=" + StreamsGeoJson(r.Streams, 33, false) + ";");
  // The collection is empty here but must be declared, because the layer on a later line reads it.
  EXPECT_EQ(l[11], "var NEARBY={\"type\":\"FeatureCollection\",\"features\":[]};");
  // Leaflet takes latitude first, the reverse of the GeoJSON order used in the data lines above.
  EXPECT_EQ(l[12], "var ENT=[45.1522169,15.0018446], SNP=[" + FmtNum(r.SnapLat, 7) + "," +
                       FmtNum(r.SnapLon, 7) + "];");
  EXPECT_EQ(l[13], "var MOVED=42.3, AREA=0.0180;");  // 42.25 rounds half away from zero
  EXPECT_EQ(l[14], "var map=L.map('map');");
  EXPECT_EQ(l[16], "bases['OpenStreetMap'].addTo(map);");
  EXPECT_EQ(l[23], "L.control.scale({metric:true,imperial:false}).addTo(map);");
  // The view is fitted to the catchment and the outlets together, since a marker may lie outside
  // the boundary.
  EXPECT_EQ(l[27], "var b=cl.getBounds();b.extend(ol.getBounds());map.fitBounds(b,{padding:[25,25]});");
  EXPECT_EQ(l[28], "</script></body></html>");
  // Layers go on the map in the order catchment, nearby, drainage network, outlets.
  EXPECT_EQ(l[17].rfind("var cl=L.geoJSON(CATCH,", 0), 0u);
  EXPECT_EQ(l[18].rfind("var nl=L.geoJSON(NEARBY,", 0), 0u);
  EXPECT_EQ(l[19].rfind("var sl=L.geoJSON(STREAMS,", 0), 0u);
  EXPECT_EQ(l[21].rfind("var ol=L.featureGroup(", 0), 0u);
  EXPECT_NE(l[22].find("{'Catchment':cl,'Drainage network':sl,'Other nearby streams':nl,'Outlets':ol}"),
            std::string::npos);
  // Without a warning, the distance is followed directly by the closing remark; the warning of an
  // incomplete catchment would stand between them.
  EXPECT_NE(l[25].find("<br><b>Snapped</b> '+MOVED+' m<br><span style=\"color:#666\">Area only"),
            std::string::npos);
  EXPECT_EQ(page.find("Warning:"), std::string::npos);
}

TEST(HtmlMap, WarningNoteExactlyWhenIncomplete) {
  // Includes the start of the closing remark, so the test also fixes where the warning stands.
  const std::string note =
      "<br><span style=\"color:#c1121f\"><b>Warning:</b> may be incomplete (DEM edge / "
      "NoData)</span><br><span style=\"color:#666\">";
  // Counts through all four combinations: bit 0 is the DEM edge and bit 1 is NoData, so 2 sets
  // NoData alone. One warning covers both, and the line count stays at 29 in every case.
  for (int flags = 0; flags < 4; ++flags) {
    DelineationResult r = MakeResult();
    r.TouchesEdge = (flags & 1) != 0;
    r.TouchesNoData = (flags & 2) != 0;
    const std::vector<std::string> l = SplitLines(BuildHtmlMap(r, MakeDem(), NoAssets()));
    ASSERT_EQ(l.size(), 29u);
    EXPECT_EQ(l[25].find(note) != std::string::npos, flags != 0) << flags;
  }
}

TEST(HtmlMap, BasemapsFollowTheTemplates) {
  const DelineationResult r = MakeResult();
  // The field first is the name of the basemap that the page shows on opening: OpenStreetMap if it
  // has a template, else OpenTopoMap, else the empty one.
  struct Case {
    std::string osm, topo, first;
    bool has_osm, has_topo;
  } cases[] = {
      {"https://t.example/{z}/{x}/{y}.png", "", "OpenStreetMap", true, false},
      {"", "https://{s}.topo.example/{z}/{x}/{y}.png", "OpenTopoMap", false, true},
      {"", "", "No basemap (offline)", false, false},
  };
  for (const Case& c : cases) {
    HtmlMapOptions o = NoAssets();
    o.OsmTemplate = c.osm;
    o.TopoTemplate = c.topo;
    const std::vector<std::string> l = SplitLines(BuildHtmlMap(r, MakeDem(), o));
    ASSERT_EQ(l.size(), 29u);
    EXPECT_EQ(l[16], "bases['" + c.first + "'].addTo(map);");
    // For an empty template the text searched for is a tile layer with an empty address, and that
    // must not be on the page: a basemap without a template is left out, not added blank.
    EXPECT_EQ(l[15].find("'OpenStreetMap':L.tileLayer(\"" + c.osm + "\",{maxZoom:19,") !=
                  std::string::npos,
              c.has_osm);
    EXPECT_EQ(l[15].find("'OpenTopoMap':L.tileLayer(\"" + c.topo + "\",{subdomains:'abc',maxZoom:17,") !=
                  std::string::npos,
              c.has_topo);
    // The empty basemap is offered in every case, so the list is never without an entry.
    EXPECT_NE(l[15].find("'No basemap (offline)':L.layerGroup()};"), std::string::npos);
  }
  // A template cannot break out of its string.
  HtmlMapOptions o = NoAssets();
  o.OsmTemplate = "https://x/\"</script><b>{z}";
  const std::string page = BuildHtmlMap(r, MakeDem(), o);
  EXPECT_NE(page.find("L.tileLayer(\"https://x/\\\"\\u003c/script>\\u003cb>{z}\""), std::string::npos);
}

TEST(HtmlMap, DataStaysDataInsideTheScript) {
  DelineationResult r = MakeResult(Shape::kOneRing, true);  // southern: negative latitudes
  DemDescription dem = MakeDem();
  // The source text reaches the page through the feature's properties, inside a script element. A
  // browser ends a script at the first closing tag, even within a string, so quoting alone would
  // not be enough.
  dem.Source = "evil </script><script>alert(1)</script>";
  // Browsers match tag names without regard to case, hence the capitals.
  dem.Path = "/x/</SCRIPT>.tif";
  const std::string page = BuildHtmlMap(r, dem, NoAssets());
  const std::vector<std::string> l = SplitLines(page);
  ASSERT_EQ(l.size(), 29u);
  // Only the page's own script elements close.
  std::size_t closes = 0;
  // Moving on by one character after each match is enough, because the tag cannot overlap itself.
  for (std::size_t at = 0; (at = page.find("</script>", at)) != std::string::npos; ++at) ++closes;
  EXPECT_EQ(closes, 3u);  // Leaflet's, the note's, the page's
  EXPECT_EQ(page.find("</SCRIPT>"), std::string::npos);
  EXPECT_EQ(l[12].rfind("var ENT=[-36.1459803,15.0016118], SNP=[-", 0), 0u);
}

TEST(HtmlMap, InlineLeafletOnlyWithBothFiles) {
  pontivo::test::TempDir dir;
  // Both texts hold bytes outside ASCII, which shows that the files go into the page byte for
  // byte.
  const std::string css = "/* \xC3\xA9 */.leaflet-pane{z-index:400}\n.x{}";
  const std::string js = "/* \xE2\x80\x94 */window.L={};\n";
  {
    // The stream is a temporary, so the file is closed and complete at the end of the statement,
    // before the page is built.
    std::ofstream(dir / "leaflet.css", std::ios::binary) << css;
  }
  HtmlMapOptions o;
  o.LeafletDir = dir.path().string();
  const DelineationResult r = MakeResult();
  // With the stylesheet alone the page still uses the CDN for the script; the two are never mixed.
  EXPECT_NE(BuildHtmlMap(r, MakeDem(), o).find("<script src=\"https://unpkg.com/"), std::string::npos);
  {
    std::ofstream(dir / "leaflet.js", std::ios::binary) << js;
  }
  const std::string path = (dir / "map.html").string();
  // Goes through the file this time, so that the bytes on disk are checked and not just the
  // returned text.
  ExportHtml(path, r, MakeDem(), o);
  const std::string page = test::ReadBytes(path);
  EXPECT_NE(page.find("\n<style>" + css + "</style>\n"), std::string::npos);
  EXPECT_NE(page.find("\n<script>" + js + "</script><script>if(!window.L)"), std::string::npos);
  // One leftover link would make the page depend on the network in spite of the local copy.
  EXPECT_EQ(page.find("unpkg"), std::string::npos);
  EXPECT_EQ(page.rfind("<!DOCTYPE html>\n", 0), 0u);  // no byte-order mark
}

TEST(HtmlMap, StylesheetPicturesGoInline) {
  pontivo::test::TempDir dir;
  // The three pictures of Leaflet's stylesheet; their bytes (1, 2 and 3 of them) show base64's
  // padding. A reference to a picture that is not there stays as it is.
  const std::string css =
      ".a{background-image:url(images/layers.png)}.b{background-image:url(images/layers-2x.png)}"
      ".c{background-image:url(images/marker-icon.png)}.d{background:url(images/other.png)}";
  std::filesystem::create_directories(dir / "images");
  {
    std::ofstream(dir / "leaflet.css", std::ios::binary) << css;
    std::ofstream(dir / "leaflet.js", std::ios::binary) << "window.L={};";
    std::ofstream(dir / "images" / "layers.png", std::ios::binary) << "M";
    std::ofstream(dir / "images" / "layers-2x.png", std::ios::binary) << "Ma";
    // Base64 turns three bytes into four characters, so "Man" gives TWFu and the single byte left
    // over gives /w==. The byte 0xFF also brings in the slash and would expose an encoder that
    // works on signed characters.
    std::ofstream(dir / "images" / "marker-icon.png", std::ios::binary) << "Man\xFF";
  }
  HtmlMapOptions o;
  o.LeafletDir = dir.path().string();
  const std::string page = BuildHtmlMap(MakeResult(), MakeDem(), o);
  EXPECT_NE(page.find("\n<style>.a{background-image:url(data:image/png;base64,TQ==)}"
                      ".b{background-image:url(data:image/png;base64,TWE=)}"
                      ".c{background-image:url(data:image/png;base64,TWFu/w==)}"
                      ".d{background:url(images/other.png)}</style>\n"),
            std::string::npos)
      << page.substr(0, 400);
  // Without the pictures the stylesheet goes in unchanged.
  std::filesystem::remove_all(dir / "images");
  // The folder is read again on each build, so the removed pictures are noticed. A missing picture
  // does not send the page back to the CDN.
  EXPECT_NE(BuildHtmlMap(MakeResult(), MakeDem(), o).find("\n<style>" + css + "</style>\n"),
            std::string::npos);
}

// ---- Every format into one folder ---------------------------------------------------------------

std::vector<std::uint32_t> Pixels() {
  // The width is widened before the multiplication, so the product is computed as std::size_t. A
  // grey has equal channels, so their order in a pixel does not matter.
  return std::vector<std::uint32_t>(static_cast<std::size_t>(kReportPictureWidth) *
                                        kReportPictureHeight,
                                    0x808080u);
}

// A directory iterator promises no order, so the names are sorted before they can be compared.
std::vector<std::string> Listing(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Exports twice into the same folder, with streams and then without. The listing is compared in
// full, so an extra file fails the test just as a missing one does.
TEST(ExportAll, EveryFileAndLogLineInOrder) {
  pontivo::test::TempDir dir;
  const std::string folder = dir.path().string();
  {
    // An older export under the same name; the run must replace it and not stop at it.
    std::ofstream(dir / "catchment.kml") << "old";
  }
  const auto px = Pixels();
  // The order matters: the second round expects no stream files, although the first has just
  // written them, so the export must remove what an earlier run left behind.
  for (bool streams : {true, false}) {
    std::vector<std::string> log;
    ExportAll(folder, "catchment", MakeResult(Shape::kOneRing, false, streams), MakeDem(),
              NoAssets(), MapPicture{kReportPictureWidth, kReportPictureHeight, px},
              [&](std::string_view line) { log.emplace_back(line); });
    const std::string p = folder + "/catchment";
    // The log is the same in both rounds; the shapefile line names the streams even when there are
    // none to write.
    EXPECT_EQ(log, (std::vector<std::string>{
                       "Exported " + p + ".geojson", "Exported " + p + ".kml",
                       "Exported " + p + "_catchment/_streams/_outlets .shp/.shx/.dbf/.prj",
                       "Exported " + p + "_watershed.tif", "Exported " + p + "_summary.csv",
                       "Exported " + p + "_map.html", "Exported " + p + "_report.pdf"}));
    std::vector<std::string> want = {
        "catchment.geojson", "catchment.kml",
        "catchment_catchment.dbf", "catchment_catchment.prj", "catchment_catchment.shp",
        "catchment_catchment.shx", "catchment_map.html", "catchment_outlets.dbf",
        "catchment_outlets.prj", "catchment_outlets.shp", "catchment_outlets.shx",
        "catchment_report.pdf"};
    if (streams) {
      for (const char* ext : {".dbf", ".prj", ".shp", ".shx"}) {
        want.push_back(std::string("catchment_streams") + ext);
      }
    }
    for (const char* n : {"catchment_summary.csv", "catchment_watershed.prj",
                          "catchment_watershed.tif"}) {
      want.push_back(n);
    }
    // The stream files were appended after the others, so the list has to be sorted to match
    // Listing.
    std::sort(want.begin(), want.end());
    EXPECT_EQ(Listing(dir.path()), want) << "streams " << streams;
    EXPECT_NE(test::ReadBytes(folder + "/catchment.kml"), "old");
  }
}

TEST(ExportAll, StopsAtTheFirstFailure) {
  pontivo::test::TempDir dir;
  const std::string folder = dir.path().string();
  // The watershed GeoTIFF cannot be written where a folder of its name stands.
  std::filesystem::create_directory(dir / "catchment_watershed.tif");
  const auto px = Pixels();
  std::vector<std::string> log;
  EXPECT_ANY_THROW(ExportAll(folder, "catchment", MakeResult(), MakeDem(), NoAssets(),
                             MapPicture{kReportPictureWidth, kReportPictureHeight, px},
                             [&](std::string_view line) { log.emplace_back(line); }));
  // A line is logged only once its files are written. GeoJSON, KML and the shapefiles come before
  // the GeoTIFF, which makes three lines and none for the step that failed.
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[2], "Exported " + folder + "/catchment_catchment/_streams/_outlets .shp/.shx/.dbf/.prj");
  // These three formats come after the GeoTIFF, so none of them may have been started.
  for (const char* absent : {"catchment_summary.csv", "catchment_map.html", "catchment_report.pdf"}) {
    EXPECT_FALSE(std::filesystem::exists(dir / absent)) << absent;
  }
  // Files finished before the failure stay in the folder; the export does not roll them back.
  for (const char* present : {"catchment.geojson", "catchment.kml", "catchment_catchment.shp"}) {
    EXPECT_TRUE(std::filesystem::exists(dir / present)) << present;
  }
}

}  // namespace
}  // namespace pontivo::catchment
