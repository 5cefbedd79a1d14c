/*
 * Turns a delineation result and the description of its elevation model into labelled text rows,
 * and those rows into a CSV file. ExportCsv asks SummaryCsvText for the whole text, which walks
 * the rows of BuildSummaryRows and passes labels and values through CsvField before joining them
 * with a comma. Numbers are formatted while the rows are built, so the later steps handle text
 * alone. No state is kept between calls.
 */
#include "catchment/exports/export_summary.h"

#include "catchment/core/files.h"
#include "catchment/core/util.h"

namespace pontivo::catchment {

// The conditions in here pick the wording of a value and never drop a row, so a catchment without
// streams still gets its segment row, with "0". The push order is the order of the rows in the
// result.
std::vector<SummaryRow> BuildSummaryRows(const DelineationResult& r, const DemDescription& dem) {
  std::vector<SummaryRow> rows;
  rows.reserve(38);
  auto add = [&rows](const char* section, const char* param, std::string value) {
    rows.push_back({section, param, std::move(value)});
  };
  // Zone 33 with ResSouth false gives "33N"; the area method and processing CRS rows share this
  // text.
  const std::string zone = std::to_string(r.ResZone) + (r.ResSouth ? "S" : "N");
  const RunSettings& run = r.Run;

  add("IN", "Entered outlet latitude (WGS84)", FmtNum(run.OutletLat, 7));
  add("IN", "Entered outlet longitude (WGS84)", FmtNum(run.OutletLon, 7));
  add("RES", "Snapped outlet latitude (WGS84)", FmtNum(r.SnapLat, 7));
  add("RES", "Snapped outlet longitude (WGS84)", FmtNum(r.SnapLon, 7));
  add("RES", "Snapped outlet easting, northing",
      FmtNum(r.SnapE, 2) + ", " + FmtNum(r.SnapN, 2) + " (EPSG:" + std::to_string(r.ResEpsg) + ")");
  add("RES", "Distance moved by snapping (m)", FmtNum(r.SnapMovedM, 1));
  add("RES", "Contributing area at snapped cell (km2)", FmtNum(r.SnapAreaKm2, 4));
  add("RES", "Catchment area (km2)", FmtNum(r.AreaKm2, 4));
  // One km2 is 100 ha. The unrounded area is scaled, so 12.3456 km2 appears as 1234.56 ha, with
  // the same digits.
  add("RES", "Catchment area (ha)", FmtNum(r.AreaKm2 * 100, 2));
  add("RES", "Area method", "Draining DEM cells x cell area in WGS 84 / UTM zone " + zone);
  add("RES", "Ellipsoid (scale-factor corrected) area (km2)", FmtNum(r.AreaEllKm2, 4));
  add("RES", "Boundary polygon area (km2)", FmtNum(r.PolyAreaKm2, 4));
  add("RES", "Boundary",
      run.SmoothStrength > 0
          ? "smoothed (Gaussian, strength " + std::to_string(run.SmoothStrength) + ")"
          : std::string("raw DEM cell edges (not smoothed)"));
  add("RES", "Catchment perimeter (km)", FmtNum(r.PerimeterKm, 3));
  add("RES", "Number of DEM cells in catchment", std::to_string(r.CatchCells));
  add("RES", "Minimum elevation (m)", FmtNum(r.ElevMin, 1));
  add("RES", "Maximum elevation (m)", FmtNum(r.ElevMax, 1));
  add("RES", "Mean elevation (m)", FmtNum(r.ElevMean, 1));
  add("RES", "Stream segments in catchment", std::to_string(r.Streams.size()));
  add("RES", "Possibly incomplete (touches DEM edge)", r.TouchesEdge ? "YES" : "no");
  add("RES", "Borders NoData cells", r.TouchesNoData ? "YES" : "no");
  add("RES", "Discharge", "NOT ESTIMATED - catchment delineation only");
  add("DEM", "DEM file", dem.Path);
  add("DEM", "DEM source", dem.Source);
  add("DEM", "DEM native CRS", dem.Header.CrsName);
  // Geographic cell sizes are in degrees, hence the factor 3600: a cell of 1/3600 degree prints as
  // 1.000 arc-seconds, followed by its approximate size in metres.
  add("DEM", "DEM native resolution",
      dem.Header.CrsKind == kCrsGeographic
          ? FmtNum(dem.Header.CellX * 3600, 3) + " x " + FmtNum(dem.Header.CellY * 3600, 3) +
                " arc-seconds (~" + FmtNum(dem.ResM, 1) + " m)"
          : FmtNum(dem.Header.CellX, 2) + " x " + FmtNum(dem.Header.CellY, 2) + " m");
  add("DEM", "DEM coverage (WGS84 W, S, E, N)",
      FmtNum(dem.LonMin, 5) + ", " + FmtNum(dem.LatMin, 5) + ", " + FmtNum(dem.LonMax, 5) + ", " +
          FmtNum(dem.LatMax, 5));
  add("DEM", "Processing CRS",
      "EPSG:" + std::to_string(r.ResEpsg) + " (WGS 84 / UTM zone " + zone + ")");
  add("DEM", "Processing cell size (m)", FmtNum(r.ResCellM, 2));
  add("DEM", "Processing grid (rows x cols)",
      std::to_string(r.Grid.NRows) + " x " + std::to_string(r.Grid.NCols));
  add("SET", "Conditioning",
      "Priority-Flood + epsilon (depression filling with drainage of flats)");
  add("SET", "Flow routing", "D8 (steepest descent)");
  add("SET", "Stream threshold (km2)", FmtNum(run.StreamThresholdKm2, 3));
  add("SET", "Snapping distance (m)", FmtNum(run.SnapDistM, 0));
  add("SET", "Snapping method",
      run.SnapByAccumulation ? "highest accumulation within distance" : "nearest stream cell");
  add("SET", "NoData gap filling (max cells)", std::to_string(run.GapFillCells));
  add("SET", "Processing window half-width (km)",
      run.WindowKm > 0 ? FmtNum(run.WindowKm, 1) : std::string("full DEM"));
  add("SET", "Target resolution (m)",
      run.TargetResM > 0 ? FmtNum(run.TargetResM, 1) : std::string("native"));
  return rows;
}

std::string CsvField(std::string_view text) {
  // A line break inside an unquoted field would end the record early: file names on this
  // platform may hold one, and the DEM path is one of the values.
  if (text.find_first_of("\",\r\n") == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size() + 2);
  out.push_back('"');
  for (char ch : text) {
    // The extra quote lets a reader tell a quote in the text from the closing one: a"b becomes
    // "a""b".
    if (ch == '"') out.push_back('"');
    out.push_back(ch);
  }
  out.push_back('"');
  return out;
}

std::string SummaryCsvText(const DelineationResult& r, const DemDescription& dem) {
  constexpr std::string_view kEol = "\r\n";
  std::string out;
  out += "Parameter,Value";
  out += kEol;
  out += "Software," + CsvField(std::string(kToolName) + " " + std::string(kToolVersion));
  out += kEol;
  out += "Run timestamp (local)," + CsvField(r.RunTime);
  out += kEol;
  for (const SummaryRow& row : BuildSummaryRows(r, dem)) {
    // Labels need quoting too: "DEM coverage (WGS84 W, S, E, N)" holds commas and would otherwise
    // spread over several columns.
    out += CsvField(row.Parameter) + "," + CsvField(row.Value);
    out += kEol;
  }
  // Warnings are CR LF separated; empty pieces (a trailing CR LF, two in a row) give no line.
  std::string_view rest = r.Warnings;
  // The view shrinks from the front, one piece per round. A line feed without a carriage return
  // does not separate warnings; it stays in the piece and makes CsvField quote it.
  while (!rest.empty()) {
    const std::size_t end = rest.find(kEol);
    const std::string_view piece = rest.substr(0, end);
    if (!piece.empty()) {
      out += "Warning," + CsvField(piece);
      out += kEol;
    }
    // Without this exit npos + 2 would wrap around to 1, and the last warning would come again
    // without its first character.
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + kEol.size());
  }
  return out;
}

// The text is complete before the file is touched, so an exception while formatting leaves an
// earlier file as it was.
void ExportCsv(const std::string& path, const DelineationResult& r, const DemDescription& dem) {
  WriteUtf8File(path, SummaryCsvText(r, dem));
}

}  // namespace pontivo::catchment
