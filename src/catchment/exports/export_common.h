// What every catchment export shares: the tool's name and version as the files print them, and
// the description of the DEM a result was computed from.
//
// The exports take the result of a run as a value (DelineationResult, run.h) together with the
// DemDescription of the DEM it was computed from; they read no shared state. Every file is
// written through a temporary file in the same folder and a rename, so a failing write keeps the
// earlier file whole and leaves nothing half-written. Failures to write travel as
// std::system_error naming the file; the calling command reports them.
#pragma once

#include <string>
#include <string_view>

#include "catchment/core/records.h"

namespace pontivo::catchment {

// Name and version of the catchment tool, as the CSV, the KML and the reports print them.
inline constexpr std::string_view kToolName = "Rivolan";
inline constexpr std::string_view kToolVersion = "1.0.0";

// The DEM behind a result, as the summary and the GeoJSON properties report it.
struct DemDescription {
  GridHeader Header;   // the DEM's header (CRS kind, name, cell sizes)
  std::string Path;    // file the DEM was read from
  std::string Source;  // "Local file" or a dataset name
  double ResM = 0;     // resolution in metres
  double LonMin = 0, LatMin = 0, LonMax = 0, LatMax = 0;  // coverage box, WGS 84 degrees
};

// The description of the currently loaded DEM (gDem, gDemPath, gDemSource, gDemResM and the
// coverage box). The window takes it when a run starts and keeps it with the run's result, so a
// DEM opened later cannot change what an export of that result says.
DemDescription CurrentDemDescription();

// The text as Windows-1252 bytes (the PDF report, dBASE fields); a character outside that code
// page becomes "?", an invalid UTF-8 byte too.
std::string ToWindows1252(std::string_view utf8);

}  // namespace pontivo::catchment
