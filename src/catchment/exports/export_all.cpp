/*
 * Runs the seven exporters one after another on the same result, each building its path from one
 * shared prefix, and reports a step only once its exporter has returned. Nothing is caught here,
 * so an exception skips that step's report and every later step.
 */
#include "catchment/exports/export_all.h"

#include "catchment/exports/export_geo.h"
#include "catchment/exports/export_shapefile.h"
#include "catchment/exports/export_summary.h"

namespace pontivo::catchment {

void ExportAll(const std::string& folder, const std::string& base, const DelineationResult& r,
               const DemDescription& dem, const HtmlMapOptions& html, const MapPicture& picture,
               const std::function<void(std::string_view)>& log) {
  const std::string prefix = folder + "/" + base;
  auto done = [&](const std::string& what) {
    // Calling an empty std::function throws, so the test lets a caller pass no log.
    if (log) log("Exported " + what);
  };
  ExportGeoJson(prefix + ".geojson", r, dem);
  done(prefix + ".geojson");
  ExportKml(prefix + ".kml", r);
  done(prefix + ".kml");
  ExportShapefiles(prefix, r);
  done(prefix + "_catchment/_streams/_outlets .shp/.shx/.dbf/.prj");
  ExportWatershedTif(prefix + "_watershed.tif", r);
  done(prefix + "_watershed.tif");
  ExportCsv(prefix + "_summary.csv", r, dem);
  done(prefix + "_summary.csv");
  ExportHtml(prefix + "_map.html", r, dem, html);
  done(prefix + "_map.html");
  ExportPdf(prefix + "_report.pdf", r, dem, picture);
  done(prefix + "_report.pdf");
}

}  // namespace pontivo::catchment
