// The PDF report and the HTML map page as outside tools read them: qpdf --check, pdfinfo,
// pdftotext and pdfimages for the report; headless Chromium, offline with every request sent to
// a closed loopback port, for the page. Each test skips, saying which, when its tool (or, for the
// page, the Leaflet files of scripts/fetch-leaflet) is missing.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "catchment/core/dem.h"
#include "catchment/core/files.h"
#include "catchment/core/records.h"
#include "catchment/core/run.h"
#include "catchment/core/util.h"
#include "catchment/exports/export_html.h"
#include "catchment/exports/export_pdf.h"
#include "export_bytes.h"
#include "export_fixtures.h"
#include "support/shell_command.h"
#include "support/temp_dir.h"

namespace pontivo::catchment {
namespace {

using pontivo::test::HaveProgram;
using pontivo::test::RunShell;
using pontivo::test::ShellOutput;
using pontivo::test::ShellQuote;

void ExpectHas(const std::string& text, const std::string& piece) {
  EXPECT_NE(text.find(piece), std::string::npos) << "missing: " << piece << "\nin:\n" << text;
}

// The value of "key:" in pdfinfo's output, blanks trimmed ("" when absent).
std::string InfoField(const std::string& output, const std::string& key) {
  const std::string text = "\n" + output;
  const std::size_t at = text.find("\n" + key + ":");
  if (at == std::string::npos) return "";
  std::size_t v = at + key.size() + 2;
  while (v < text.size() && text[v] == ' ') ++v;
  return text.substr(v, text.find('\n', v) - v);
}

// A hillshade-like picture: a diagonal ramp.
std::vector<std::uint32_t> Pixels() {
  std::vector<std::uint32_t> px(static_cast<std::size_t>(kReportPictureWidth) * kReportPictureHeight);
  for (std::int32_t y = 0; y < kReportPictureHeight; ++y) {
    for (std::int32_t x = 0; x < kReportPictureWidth; ++x) {
      const auto g = static_cast<std::uint32_t>(120 + (x + y) % 120);
      px[static_cast<std::size_t>(y) * kReportPictureWidth + x] = g << 16 | g << 8 | (g - 20);
    }
  }
  return px;
}

DemDescription UmlautDem() {
  DemDescription dem = test::MakeDem();
  dem.Path = "/data/H\xC3\xB6hen/dem_\xC3\xB6.tif";
  return dem;
}

TEST(PdfReportOracle, ToolsReadTheReport) {
  REQUIRE_TOOL(HaveProgram("qpdf"), "qpdf");
  REQUIRE_TOOL(HaveProgram("pdfinfo") && HaveProgram("pdftotext") && HaveProgram("pdfimages"),
               "poppler-utils");
  pontivo::test::TempDir dir;
  const std::string path = (dir / "catchment_report.pdf").string();
  DelineationResult r = test::MakeResult(test::Shape::kTwoPartsAndHole);
  r.Warnings = "Catchment touches the processing grid edge: it may be incomplete.\r\n";
  const auto px = Pixels();
  ExportPdf(path, r, UmlautDem(), MapPicture{kReportPictureWidth, kReportPictureHeight, px});

  const ShellOutput check = RunShell("qpdf --check " + ShellQuote(path));
  EXPECT_EQ(check.status, 0) << check.text;
  ExpectHas(check.text, "No syntax or stream encoding errors found");
  EXPECT_EQ(check.text.find("WARNING"), std::string::npos) << check.text;

  const ShellOutput info = RunShell("pdfinfo " + ShellQuote(path));
  EXPECT_EQ(info.status, 0) << info.text;
  EXPECT_EQ(InfoField(info.text, "Title"), "Catchment delineation report") << info.text;
  EXPECT_EQ(InfoField(info.text, "Producer"), "Rivolan");
  EXPECT_EQ(InfoField(info.text, "Page size"), "595 x 842 pts (A4)");
  EXPECT_EQ(InfoField(info.text, "PDF version"), "1.4");
  EXPECT_EQ(InfoField(info.text, "Pages"), "3");

  const ShellOutput text = RunShell("pdftotext -enc UTF-8 -layout " + ShellQuote(path) + " -");
  EXPECT_EQ(text.status, 0) << text.text;
  ExpectHas(text.text, "Catchment area: 0.0180 km\xC2\xB2 (1.80 ha)");
  ExpectHas(text.text, "/data/H\xC3\xB6hen/dem_\xC3\xB6.tif");
  ExpectHas(text.text, "WARNING: Catchment touches the processing grid edge");
  ExpectHas(text.text, "Limitations");

  const ShellOutput images = RunShell("pdfimages -list " + ShellQuote(path));
  EXPECT_EQ(images.status, 0) << images.text;
  // Header, rule, then exactly one image row: page 1, 1030 x 860, rgb, 3 components, 8 bits.
  std::vector<std::string> rows;
  std::size_t start = 0;
  while (start < images.text.size()) {
    const std::size_t lf = images.text.find('\n', start);
    rows.push_back(images.text.substr(start, lf - start));
    if (lf == std::string::npos) break;
    start = lf + 1;
  }
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  ASSERT_EQ(rows.size(), 3u) << images.text;
  char type[16] = {}, color[16] = {}, enc[16] = {}, interp[16] = {}, size[16] = {};
  int page = 0, num = 0, width = 0, height = 0, comp = 0, bpc = 0, object = 0, id = 0, ratio = 0;
  double x_ppi = 0, y_ppi = 0;
  ASSERT_EQ(std::sscanf(rows[2].c_str(), "%d %d %15s %d %d %15s %d %d %15s %15s %d %d %lf %lf %15s %d%%",
                        &page, &num, type, &width, &height, color, &comp, &bpc, enc, interp,
                        &object, &id, &x_ppi, &y_ppi, size, &ratio),
            16)
      << rows[2];
  // Stored through zlib (a stream of any other encoding would be named, "jpeg" for instance),
  // and smaller than its raw bytes.
  EXPECT_EQ(std::string(enc), "image");
  EXPECT_EQ(object, 7);
  EXPECT_LT(ratio, 100) << rows[2];
  const ShellOutput dict = RunShell("qpdf --show-object=7 " + ShellQuote(path));
  ExpectHas(dict.text, "/Filter /FlateDecode");
  EXPECT_EQ(page, 1);
  EXPECT_EQ(std::string(type), "image");
  EXPECT_EQ(width, 1030);
  EXPECT_EQ(height, 860);
  EXPECT_EQ(std::string(color), "rgb");
  EXPECT_EQ(comp, 3);
  EXPECT_EQ(bpc, 8);
}

// Headless Chromium's DOM of a page after five seconds of virtual time, offline: every request
// goes to a proxy on a closed loopback port.
std::string ChromiumDumpDom(const pontivo::test::TempDir& dir, const std::string& page) {
  return "timeout 90 chromium --headless --no-sandbox --disable-gpu --no-first-run "
         "--disable-background-networking --disable-component-update --disable-sync "
         "--proxy-server=127.0.0.1:9 --user-data-dir=" +
         ShellQuote((dir / "profile").string()) +
         " --window-size=900,700 --virtual-time-budget=5000 --dump-dom " +
         ShellQuote("file://" + page);
}

// The page in headless Chromium with Leaflet inline: no request can leave the machine, so the
// map must come up from the page alone.
TEST(HtmlMapOracle, ChromiumDrawsTheCatchmentOffline) {
  REQUIRE_TOOL(HaveProgram("chromium"), "chromium");
  const std::string assets = std::string(PONTIVO_RUNTIME_DIR) + "/assets/leaflet";
  if (!FileExists(assets + "/leaflet.css") || !FileExists(assets + "/leaflet.js")) {
    GTEST_SKIP() << "Leaflet is not in " << assets << " (scripts/fetch-leaflet, then build)";
  }
  pontivo::test::TempDir dir;
  const std::string page = (dir / "catchment_map.html").string();
  HtmlMapOptions o;
  o.LeafletDir = assets;
  DelineationResult r = test::MakeResult();
  r.TouchesEdge = true;
  ExportHtml(page, r, test::MakeDem(), o);
  // The inline Leaflet is the installed script byte for byte, and its stylesheet with its
  // pictures taken in.
  std::string html = test::ReadBytes(page);
  ExpectHas(html, "\n<script>" + test::ReadBytes(assets + "/leaflet.js") + "</script>");
  EXPECT_EQ(html.find("url(images/"), std::string::npos);
  ExpectHas(html, ".leaflet-control-layers-toggle {\r\n\tbackground-image: url(data:image/png;base64,");

  // The layer switcher's button shows its picture: a probe added to the page's end reports the
  // button's background and the size it decodes to.
  html.insert(html.rfind("</body>"),
              "<script>var t=document.querySelector('.leaflet-control-layers-toggle');"
              "var u=getComputedStyle(t).backgroundImage;var i=new Image();i.onload=function(){"
              "document.body.setAttribute('data-toggle',u.slice(0,27)+' '+i.naturalWidth+'x'+"
              "i.naturalHeight);};i.src=u.slice(5,-2);</script>");
  WriteUtf8File(page, html);
  const ShellOutput dom = RunShell(ChromiumDumpDom(dir, page));
  ASSERT_EQ(dom.status, 0) << dom.text;
  ExpectHas(dom.text, "data-toggle=\"url(&quot;data:image/png;base64, 26x26\"");
  ExpectHas(dom.text, "leaflet-container");
  // The catchment polygon as an SVG path in its outline and fill colours.
  ExpectHas(dom.text, "stroke=\"#0b5ed7\"");
  ExpectHas(dom.text, "fill=\"#1e90ff\"");
  // The outlets and the information box with the warning note ran.
  ExpectHas(dom.text, "fill=\"#e63946\"");
  ExpectHas(dom.text, "fill=\"#2a9d8f\"");
  ExpectHas(dom.text, "<b>Warning:</b> may be incomplete (DEM edge / NoData)");
  ExpectHas(dom.text, "Area only - not a discharge estimate.");
  ExpectHas(dom.text, "Other nearby streams");
}

// Without Leaflet beside the program and without a network, the page says so in one line.
TEST(HtmlMapOracle, ChromiumShowsTheNoteWithoutLeaflet) {
  REQUIRE_TOOL(HaveProgram("chromium"), "chromium");
  pontivo::test::TempDir dir;
  const std::string page = (dir / "catchment_map.html").string();
  HtmlMapOptions o;
  o.LeafletDir = (dir / "no-assets").string();
  ExportHtml(page, test::MakeResult(), test::MakeDem(), o);
  const ShellOutput dom = RunShell(ChromiumDumpDom(dir, page));
  ASSERT_EQ(dom.status, 0) << dom.text;
  ExpectHas(dom.text, "<div id=\"map\"><p style=\"margin:16px;font-size:15px\">" +
                          std::string(kLeafletMissingNote) + "</p></div>");
  EXPECT_EQ(dom.text.find("leaflet-container"), std::string::npos);
}

// The digests the CDN form names are those of the fetched package's files.
TEST(HtmlMapOracle, IntegrityOfTheCdnFilesIsThePackagesOwn) {
  const std::string assets = std::string(PONTIVO_RUNTIME_DIR) + "/assets/leaflet";
  if (!FileExists(assets + "/leaflet.css") || !FileExists(assets + "/leaflet.js")) {
    GTEST_SKIP() << "Leaflet is not in " << assets << " (scripts/fetch-leaflet, then build)";
  }
  REQUIRE_TOOL(HaveProgram("python3"), "python3");
  for (const auto& [file, integrity] : {std::pair{"leaflet.css", kLeafletCssIntegrity},
                                        std::pair{"leaflet.js", kLeafletJsIntegrity}}) {
    const ShellOutput digest = RunShell(
        "python3 -c 'import base64,hashlib,sys; print(\"sha256-\" + base64.b64encode("
        "hashlib.sha256(open(sys.argv[1], \"rb\").read()).digest()).decode())' " +
        ShellQuote(assets + "/" + file));
    EXPECT_EQ(digest.status, 0) << digest.text;
    EXPECT_EQ(digest.text, std::string(integrity) + "\n") << file;
  }
}

// The report and the page of a real catchment (2 m lidar tile of the shared folder, skipped when
// missing): the times are printed for a person to read, and the report goes through qpdf.
TEST(ReportRealDem, HtmlAndPdfTimed) {
  const std::string file = std::string(PONTIVO_SHARED_DIR) + "/dem/opengeos_dtm.tif";
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "missing " << file;
  ResetSharedState();
  ASSERT_TRUE(LoadDem(file, "Local file"));
  RunSettings s;
  s.OutletLat = 38.8127228;
  s.OutletLon = -77.0531864;
  s.SnapDistM = 10;
  s.SnapByAccumulation = true;
  s.StreamThresholdKm2 = 0.01;
  s.GapFillCells = 10;
  s.SmoothStrength = 3;
  RunFeedback feedback;
  const DelineationResult r = RunDelineation(gDem, gDemZ, s, feedback);
  const DemDescription dem = CurrentDemDescription();
  ResetSharedState();
  pontivo::test::TempDir dir;
  const auto px = Pixels();
  HtmlMapOptions o;
  o.LeafletDir = std::string(PONTIVO_RUNTIME_DIR) + "/assets/leaflet";
  std::size_t vertices = 0;
  for (const PolyRing& ring : r.Boundary) vertices += ring.X.size();
  std::cout << "---- area " << FmtNum(r.AreaKm2, 3) << " km2, " << vertices
            << " boundary vertices, " << r.Streams.size() << " stream lines\n";
  auto t0 = std::chrono::steady_clock::now();
  ExportHtml((dir / "m.html").string(), r, dem, o);
  auto t1 = std::chrono::steady_clock::now();
  ExportPdf((dir / "r.pdf").string(), r, dem, MapPicture{kReportPictureWidth, kReportPictureHeight, px});
  auto t2 = std::chrono::steady_clock::now();
  std::cout << "  HTML map page: " << FmtNum(std::chrono::duration<double, std::milli>(t1 - t0).count(), 2)
            << " ms\n  PDF report: " << FmtNum(std::chrono::duration<double, std::milli>(t2 - t1).count(), 2)
            << " ms\n";
  if (HaveProgram("qpdf")) {
    const ShellOutput check = RunShell("qpdf --check " + ShellQuote((dir / "r.pdf").string()));
    EXPECT_EQ(check.status, 0) << check.text;
  }
}

}  // namespace
}  // namespace pontivo::catchment
