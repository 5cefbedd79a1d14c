// The run summary (38 labelled rows shared by the CSV export and the PDF report) and the summary
// CSV file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "catchment/core/run.h"
#include "catchment/exports/export_common.h"

namespace pontivo::catchment {

// One row of the summary; every value is already formatted text ("." decimals, no grouping).
struct SummaryRow {
  std::string Section;    // "IN" the outlet as entered, "RES" results, "DEM" elevation model and
                          // processing grid, "SET" methods and settings of the run
  std::string Parameter;  // label
  std::string Value;      // formatted value
};

// The 38 summary rows of a result, in their fixed order. Only the values of rows 10, 13, 20, 21,
// 26, 28, 35, 37 and 38 depend on the data beyond the numbers themselves (zone letter, smoothing,
// YES/no flags, DEM kind, snapping method, "full DEM", "native").
std::vector<SummaryRow> BuildSummaryRows(const DelineationResult& r, const DemDescription& dem);

// One CSV field: quoted (double quotes doubled inside) when the text holds a double quote, a
// comma, a carriage return or a line feed; otherwise the text unchanged. Semicolons and leading
// or trailing blanks do not cause quoting.
std::string CsvField(std::string_view text);

// The summary CSV text: CR LF after every line, "Parameter,Value", "Software,Rivolan 1.0.0",
// "Run timestamp (local),<run time>", one "<parameter>,<value>" line per summary row (the
// section code is not written) and one "Warning,<text>" line per non-empty warning.
std::string SummaryCsvText(const DelineationResult& r, const DemDescription& dem);

// Writes SummaryCsvText as UTF-8 without byte-order mark, replacing the file.
void ExportCsv(const std::string& path, const DelineationResult& r, const DemDescription& dem);

}  // namespace pontivo::catchment
