#pragma once
// What the catchment window's export commands share with their tests: the seven export kinds
// (button, key, file-name suffix, extension, Save-dialog filter), the fixed texts of the
// commands, the HTML page's options from the settings and the PDF report's map picture.
//
// The commands themselves are members of the window (export_commands.cpp): ExportOne(key) asks
// for a file with AskExportPath and runs the kind's writer; Export all writes every kind into a
// chosen folder; the web map writes the HTML page into the tool's private temporary folder and
// opens it with the desktop's program.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catchment/core/run.h"
#include "catchment/exports/export_html.h"
#include "catchment/exports/export_pdf.h"

namespace pontivo::catchment::ui {

enum class ExportFormat { kGeoJson, kKml, kShapefile, kWatershedTif, kCsv, kHtml, kPdf };

// One single-format export: the file proposed is <folder>/catchment<suffix>.<extension>.
struct ExportKind {
  ExportFormat format;
  const char* button;     // the button of frame "4. Export"
  const char* key;        // ExportOne's key
  const char* suffix;     // after "catchment" in the proposed name; "" for none
  const char* extension;  // without dot; also the Save dialog's default extension
  const char* filter;     // "Description|pattern"
};

// The seven kinds in the order of the buttons.
const std::array<ExportKind, 7>& ExportKinds();
// The kind of a key, or nullptr for a key not in the table.
const ExportKind* FindExportKind(std::string_view key);

// Titles and texts of the commands.
inline constexpr const char* kExportDialogTitle = "Export";
inline constexpr const char* kExportContext = "Export";
inline constexpr const char* kExportAllFolderTitle = "Export all results to folder";
inline constexpr const char* kExportAllDoneText =
    "Exported GeoJSON, KML, Shapefiles, watershed GeoTIFF, CSV, HTML map and PDF report to";
inline constexpr const char* kExportAllBaseName = "catchment";
inline constexpr const char* kWebMapContext = "Web map";
inline constexpr const char* kWebMapFileName = "catchment_web_map.html";
inline constexpr const char* kWebMapOpenedText =
    "Opened interactive map with OpenStreetMap/OpenTopoMap basemaps (internet needed for the "
    "basemap).";
inline constexpr const char* kNoTempFolderText =
    "The temporary folder for the web map cannot be used.";
// What the log names for a Shapefile export, after the chosen path without its extension.
inline constexpr const char* kShapefileLogSuffix = "_catchment/_streams/_outlets.shp";

// The HTML page's options: the Leaflet files from "assets/leaflet" in the program folder (none
// while the program folder is unknown), the two basemaps from the tile servers of the settings'
// "Network" section (a server set to "" leaves its basemap out).
HtmlMapOptions HtmlOptionsFromSettings();

// The report's map picture (kReportPictureWidth x kReportPictureHeight, 0x00RRGGBB, top row
// first): the hillshaded DEM around FitReportView(r) at its metres per pixel, from
// RenderMapRgb. Needs the DEM the result was computed from to be the loaded one.
std::vector<std::uint32_t> RenderReportPicture(const DelineationResult& r);

}  // namespace pontivo::catchment::ui
