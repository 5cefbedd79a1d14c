// Every export of one result into one folder under one base name, in a fixed order.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "catchment/core/run.h"
#include "catchment/exports/export_common.h"
#include "catchment/exports/export_html.h"
#include "catchment/exports/export_pdf.h"

namespace pontivo::catchment {

// Writes, with prefix = folder + "/" + base (joined as they are): prefix.geojson, prefix.kml,
// the Shapefile sets prefix_catchment/_streams/_outlets, prefix_watershed.tif (with its .prj),
// prefix_summary.csv, prefix_map.html and prefix_report.pdf, in this order. After each step
// `log` receives "Exported " and what was written. The first failure stops the sequence: the
// files of the earlier steps stay, the failed step logs nothing and its exception reaches the
// caller. The report's map picture is rendered by the caller for FitReportView(r).
void ExportAll(const std::string& folder, const std::string& base, const DelineationResult& r,
               const DemDescription& dem, const HtmlMapOptions& html, const MapPicture& picture,
               const std::function<void(std::string_view)>& log);

}  // namespace pontivo::catchment
