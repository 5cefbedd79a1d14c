// The run summary rows and the summary CSV text.
#include "catchment/exports/export_summary.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "export_fixtures.h"
#include "support/temp_dir.h"

namespace pontivo::catchment {
namespace {

// Checks the run summary in three stages: the rows built from a result and a DEM description, the
// CSV text made from them, and the file written to disk. A single literal table holds the expected
// rows for the fixture; the variation test patches copies of it, and the CSV tests expect its rows
// after three leading lines. The last test fills the shared DEM globals and checks the description
// taken from them, so it has to reset that state around its own use.
struct Row {
  const char* section;
  const char* parameter;
  std::string value;
};

// The fixture with snapped coordinates given as literals, so every value below is spelled out.
DelineationResult SummaryResult() {
  // The eighth decimal is there to be rounded away: at seven decimals 45.12200014 goes down to
  // 45.1220001 and 15.00200006 goes up to 15.0020001, so cutting the digits off instead would fail
  // the longitude row.
  DelineationResult r = test::MakeResult();
  r.SnapLat = 45.12200014;
  r.SnapLon = 15.00200006;
  return r;
}

// Has to equal the path that test::MakeDem() sets, since row 23 is compared with it. The comma,
// quotes, line feed and two-byte UTF-8 letters show that a row carries the raw value; quoting
// happens only when the CSV text is made.
const std::string kDemPath = "/data/dem, \"v2\"\nfinal/h\xC3\xB6he \xC3\xBC.tif";

// Order matters: row n of the summary is element n - 1 here, and the variations address rows by
// that number. The areas agree with each other: 20 cells of 30 m x 30 m are 18000 m2, which is
// 0.0180 km2 or 1.80 ha. Each call returns a new vector, so a caller may overwrite values in its
// copy.
std::vector<Row> ExpectedRows() {
  return {
      {"IN", "Entered outlet latitude (WGS84)", "45.1522169"},
      {"IN", "Entered outlet longitude (WGS84)", "15.0018446"},
      {"RES", "Snapped outlet latitude (WGS84)", "45.1220001"},
      {"RES", "Snapped outlet longitude (WGS84)", "15.0020001"},
      {"RES", "Snapped outlet easting, northing", "500165.00, 4999835.00 (EPSG:32633)"},
      {"RES", "Distance moved by snapping (m)", "42.3"},
      {"RES", "Contributing area at snapped cell (km2)", "0.0180"},
      {"RES", "Catchment area (km2)", "0.0180"},
      {"RES", "Catchment area (ha)", "1.80"},
      {"RES", "Area method", "Draining DEM cells x cell area in WGS 84 / UTM zone 33N"},
      {"RES", "Ellipsoid (scale-factor corrected) area (km2)", "0.0180"},
      {"RES", "Boundary polygon area (km2)", "0.0180"},
      {"RES", "Boundary", "smoothed (Gaussian, strength 3)"},
      {"RES", "Catchment perimeter (km)", "0.540"},
      {"RES", "Number of DEM cells in catchment", "20"},
      {"RES", "Minimum elevation (m)", "101.3"},
      {"RES", "Maximum elevation (m)", "187.5"},
      {"RES", "Mean elevation (m)", "140.0"},
      {"RES", "Stream segments in catchment", "2"},
      {"RES", "Possibly incomplete (touches DEM edge)", "no"},
      {"RES", "Borders NoData cells", "no"},
      {"RES", "Discharge", "NOT ESTIMATED - catchment delineation only"},
      {"DEM", "DEM file", kDemPath},
      {"DEM", "DEM source", "Local file"},
      {"DEM", "DEM native CRS", "WGS 84 (EPSG:4326)"},
      {"DEM", "DEM native resolution", "1.000 x 1.000 arc-seconds (~21.9 m)"},
      {"DEM", "DEM coverage (WGS84 W, S, E, N)", "14.90000, 45.00000, 15.10000, 45.20000"},
      {"DEM", "Processing CRS", "EPSG:32633 (WGS 84 / UTM zone 33N)"},
      {"DEM", "Processing cell size (m)", "30.00"},
      {"DEM", "Processing grid (rows x cols)", "10 x 12"},
      {"SET", "Conditioning",
       "Priority-Flood + epsilon (depression filling with drainage of flats)"},
      {"SET", "Flow routing", "D8 (steepest descent)"},
      {"SET", "Stream threshold (km2)", "0.003"},
      {"SET", "Snapping distance (m)", "150"},
      {"SET", "Snapping method", "highest accumulation within distance"},
      {"SET", "NoData gap filling (max cells)", "10"},
      {"SET", "Processing window half-width (km)", "full DEM"},
      {"SET", "Target resolution (m)", "native"},
  };
}

TEST(SummaryRows, AllThirtyEightRowsOfAResult) {
  const std::vector<SummaryRow> rows = BuildSummaryRows(SummaryResult(), test::MakeDem());
  const std::vector<Row> want = ExpectedRows();
  // Both sizes are asserted before the loop, because it indexes the two vectors with one counter
  // and would read past the end of a shorter one.
  ASSERT_EQ(rows.size(), 38u);
  ASSERT_EQ(want.size(), 38u);
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE("row " + std::to_string(i + 1));
    EXPECT_EQ(rows[i].Section, want[i].section);
    EXPECT_EQ(rows[i].Parameter, want[i].parameter);
    EXPECT_EQ(rows[i].Value, want[i].value);
  }
}

// The rows whose text depends on the data, one change at a time; every other row must stay as
// in the table above.
struct Variation {
  const char* name;
  // Edits the fixture copies in place. Rows that the edit affects must be listed in the member
  // below, since unlisted ones are still compared with the unchanged table.
  std::function<void(DelineationResult&, DemDescription&)> change;
  std::vector<std::pair<int, std::string>> rows;  // 1-based row number, value
};

TEST(SummaryRows, DataDependentRows) {
  const std::vector<Variation> cases = {
      {"southern result",
       [](DelineationResult& r, DemDescription&) {
         // The hemisphere flag and the EPSG code are set together because the rows show both: the
         // zone letter turns to S and the code to 32733. Easting and northing are not recomputed,
         // so row 5 changes only in its code.
         r.ResSouth = true;
         r.ResEpsg = 32733;
       },
       {{10, "Draining DEM cells x cell area in WGS 84 / UTM zone 33S"},
        {28, "EPSG:32733 (WGS 84 / UTM zone 33S)"},
        {5, "500165.00, 4999835.00 (EPSG:32733)"}}},
      {"no smoothing",
       [](DelineationResult& r, DemDescription&) { r.Run.SmoothStrength = 0; },
       {{13, "raw DEM cell edges (not smoothed)"}}},
      {"touches the DEM edge",
       [](DelineationResult& r, DemDescription&) { r.TouchesEdge = true; },
       {{20, "YES"}}},
      {"borders NoData",
       [](DelineationResult& r, DemDescription&) { r.TouchesNoData = true; },
       {{21, "YES"}}},
      {"UTM DEM of 30 m",
       [](DelineationResult&, DemDescription& d) {
         // With a UTM grid the cell size is already in metres, so the row has neither arc-seconds
         // nor an approximate metre figure. 30.004 shows the rounding to two decimals.
         d.Header.CrsKind = kCrsUtm;
         d.Header.CellX = 30;
         d.Header.CellY = 30.004;
       },
       {{26, "30.00 x 30.00 m"}}},
      {"geographic DEM of 3 arc-seconds",
       [](DelineationResult&, DemDescription& d) {
         // Both expressions are the same angle: 3/3600 degree and 1/1200 degree times 3600 give
         // 3.000 arc-seconds. The metre figure in brackets comes from ResM, not from the cell
         // size.
         d.Header.CellX = 3.0 / 3600;
         d.Header.CellY = 1.0 / 1200;
         d.ResM = 65.55;
       },
       {{26, "3.000 x 3.000 arc-seconds (~65.6 m)"}}},
      {"nearest stream cell",
       [](DelineationResult& r, DemDescription&) { r.Run.SnapByAccumulation = false; },
       {{35, "nearest stream cell"}}},
      {"window and target resolution",
       [](DelineationResult& r, DemDescription&) {
         // The double nearest to 12.35 lies slightly below it, so formatting its exact binary
         // value to one decimal would give 12.3. The expected 12.4 requires rounding it as the
         // decimal tie it was written as; 65.55 in the case above does the same.
         r.Run.WindowKm = 12.35;
         r.Run.TargetResM = 25;
       },
       {{37, "12.4"}, {38, "25.0"}}},
      {"no streams, negative elevations",
       [](DelineationResult& r, DemDescription&) {
         r.Streams.clear();
         // A small negative value keeps its sign when it rounds to zero, hence "-0.0" and not
         // "0.0".
         r.ElevMin = -0.04;
         r.ElevMean = -2.5;
       },
       {{19, "0"}, {16, "-0.0"}, {18, "-2.5"}}},
      {"hectares from square kilometres",
       [](DelineationResult& r, DemDescription&) { r.AreaKm2 = 1234.56789; },
       {{8, "1234.5679"}, {9, "123456.79"}}},
  };
  for (const Variation& v : cases) {
    SCOPED_TRACE(v.name);
    // Fresh copies for each case keep one change from leaking into the next.
    DelineationResult r = SummaryResult();
    DemDescription d = test::MakeDem();
    v.change(r, d);
    const std::vector<SummaryRow> rows = BuildSummaryRows(r, d);
    ASSERT_EQ(rows.size(), 38u);
    std::vector<Row> want = ExpectedRows();
    // Turns the 1-based row number into an index; a number outside 1 to 38 would write outside the
    // vector.
    for (const auto& [n, value] : v.rows) want[static_cast<std::size_t>(n - 1)].value = value;
    for (std::size_t i = 0; i < want.size(); ++i) {
      EXPECT_EQ(rows[i].Value, want[i].value) << "row " << i + 1;
    }
  }
}

// A comma, quote, CR or LF puts the field in quotes and doubles the quotes inside it, so a lone
// quote becomes four characters: two for itself and two around it. Semicolons, blanks, tabs and
// UTF-8 bytes leave the field as it is.
TEST(CsvField, QuotesWhatWouldBreakTheRecord) {
  const struct {
    std::string text, want;
  } cases[] = {
      {"plain", "plain"},
      {"", ""},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"\"", "\"\"\"\""},
      {"line\nbreak", "\"line\nbreak\""},
      {"carriage\rreturn", "\"carriage\rreturn\""},
      {"crlf\r\n", "\"crlf\r\n\""},
      {"semi;colon", "semi;colon"},
      {"  blanks  ", "  blanks  "},
      {"tab\there", "tab\there"},
      {"h\xC3\xB6he", "h\xC3\xB6he"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(CsvField(c.text), c.want);
  }
}

// Splits at the CR LF pair only, so a lone CR or LF stays inside its line where a test can find
// it. "a\r\n\r\nb\r\n" gives "a", "" and "b": empty lines in between are kept, but the final pair
// adds no empty last element.
std::vector<std::string> SplitCrLf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t end = text.find("\r\n", pos);
    // Text after the last pair still counts as a line, so a missing terminator doesn't hide it.
    if (end == std::string::npos) {
      lines.push_back(text.substr(pos));
      break;
    }
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 2;
  }
  return lines;
}

TEST(SummaryCsv, LinesOfAResultWithoutWarnings) {
  DemDescription dem = test::MakeDem();
  dem.Path = "/data/dem, v2/h\xC3\xB6he.tif";  // no line break: one CSV record per line
  const std::string text = SummaryCsvText(SummaryResult(), dem);
  // Guards the next line: with fewer than two characters the unsigned subtraction would wrap and
  // substr would throw.
  ASSERT_GE(text.size(), 2u);
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  const std::vector<std::string> lines = SplitCrLf(text);
  // One header line, the software and timestamp lines, and 38 rows make 41. Row n is therefore at
  // lines[n + 2]: row 5 at 7, row 23 at 25, row 38 at 40.
  ASSERT_EQ(lines.size(), 41u);
  EXPECT_EQ(lines[0], "Parameter,Value");
  EXPECT_EQ(lines[1], "Software,Rivolan 1.0.0");
  EXPECT_EQ(lines[2], "Run timestamp (local),2026-12-14 09:05:03");
  EXPECT_EQ(lines[3], "Entered outlet latitude (WGS84),45.1522169");
  // Parameter names go through the same quoting as values; here each holds a comma, so each gets
  // its own quotes.
  EXPECT_EQ(lines[7],
            "\"Snapped outlet easting, northing\",\"500165.00, 4999835.00 (EPSG:32633)\"");
  EXPECT_EQ(lines[25], "DEM file,\"/data/dem, v2/h\xC3\xB6he.tif\"");
  EXPECT_EQ(lines[29],
            "\"DEM coverage (WGS84 W, S, E, N)\",\"14.90000, 45.00000, 15.10000, 45.20000\"");
  EXPECT_EQ(lines[40], "Target resolution (m),native");
  // Only CR LF ends a line.
  for (const std::string& line : lines) {
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
  }
}

TEST(SummaryCsv, PathWithQuoteAndLineBreakStaysOneField) {
  const std::string text = SummaryCsvText(SummaryResult(), test::MakeDem());
  EXPECT_NE(text.find("\r\nDEM file,\"/data/dem, \"\"v2\"\"\nfinal/h\xC3\xB6he \xC3\xBC.tif\"\r\n"),
            std::string::npos);
}

// Warnings arrive as one string with CR LF between them and follow the 41 fixed lines. In the
// third case the string splits into three pieces, the blank one is dropped, and the total is 43.
TEST(SummaryCsv, OneLinePerNonEmptyWarning) {
  const struct {
    const char* name;
    std::string warnings;
    std::vector<std::string> lines;
  } cases[] = {
      {"none", "", {}},
      {"one, ending with CR LF", "Touches the edge.\r\n", {"Warning,Touches the edge."}},
      {"two with an empty one between",
       "First, with comma.\r\n\r\nSecond \"quoted\".\r\n",
       {"Warning,\"First, with comma.\"", "Warning,\"Second \"\"quoted\"\".\""}},
      {"no final CR LF", "Last", {"Warning,Last"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DelineationResult r = SummaryResult();
    r.Warnings = c.warnings;
    DemDescription dem = test::MakeDem();
    dem.Path = "dem.tif";
    const std::vector<std::string> lines = SplitCrLf(SummaryCsvText(r, dem));
    ASSERT_EQ(lines.size(), 41 + c.lines.size());
    for (std::size_t k = 0; k < c.lines.size(); ++k) EXPECT_EQ(lines[41 + k], c.lines[k]);
  }
}

TEST(SummaryCsv, FileIsTheTextAsUtf8WithoutBom) {
  pontivo::test::TempDir dir;
  const std::string path = (dir / "catchment_summary.csv").string();
  {
    // The inner block closes this stream before the export opens the same path, so the old text is
    // really on disk and has to be replaced rather than appended to.
    std::ofstream old(path);
    old << "an earlier, longer file that must go away entirely\n";
  }
  ExportCsv(path, SummaryResult(), test::MakeDem());
  // Binary mode keeps the CR LF pairs as written; a text-mode read on Windows would turn them into
  // LF and the comparison would fail.
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_EQ(ss.str(), SummaryCsvText(SummaryResult(), test::MakeDem()));
  EXPECT_EQ(ss.str().substr(0, 9), "Parameter");  // no byte-order mark
}

}  // namespace
}  // namespace pontivo::catchment

namespace pontivo::catchment {
namespace {

TEST(DemDescription, TakenFromTheLoadedDem) {
  // Other tests may have left values in the globals, so the test starts from the reset state.
  ResetSharedState();
  gDem.CrsKind = kCrsGeographic;
  gDem.CellX = 1.0 / 1200;
  gDem.CrsName = "WGS 84 (geographic)";
  gDemPath = "/maps/tile.tif";
  gDemSource = "Copernicus DEM GLO-90";
  gDemResM = 92.5;
  gDemLonMin = 1, gDemLatMin = 2, gDemLonMax = 3, gDemLatMax = 4;
  const DemDescription d = CurrentDemDescription();
  // Resetting before the checks proves that the description holds its own copies, and leaves no
  // test values behind for later tests.
  ResetSharedState();
  EXPECT_EQ(d.Header.CellX, 1.0 / 1200);
  EXPECT_EQ(d.Header.CrsName, "WGS 84 (geographic)");
  EXPECT_EQ(d.Path, "/maps/tile.tif");
  EXPECT_EQ(d.Source, "Copernicus DEM GLO-90");
  EXPECT_EQ(d.ResM, 92.5);
  // The four bounds are all different, so a total of 10 needs each of them, and the next line pins
  // which one is the northern edge.
  EXPECT_EQ(d.LonMin + d.LatMin + d.LonMax + d.LatMax, 10.0);
  EXPECT_EQ(d.LatMax, 4.0);
}

}  // namespace
}  // namespace pontivo::catchment
