// The export commands of the catchment window: the seven single-format exports, Export all to
// folder and the web map. They run on the window thread, read the result of the last run and
// change nothing in it. The writers replace each file through a temporary file and a rename, so
// a failing export leaves no half-written file; the failure is reported through ReportError.

#include "catchment/ui/export_commands.h"

#include <stdexcept>
#include <string>

#include "app/startup.h"
#include "catchment/core/files.h"
#include "catchment/exports/export_all.h"
#include "catchment/exports/export_geo.h"
#include "catchment/exports/export_shapefile.h"
#include "catchment/exports/export_summary.h"
#include "catchment/ui/basemap_tiles.h"
#include "catchment/ui/catchment_settings.h"
#include "catchment/ui/frm_main_catchment.h"
#include "catchment/ui/map_draw.h"
#include "catchment/ui/shell_helpers.h"
#include "platform/formkit/host.h"
#include "platform/formkit/prompts.h"

namespace pontivo::catchment::ui {

namespace fk = formkit;

const std::array<ExportKind, 7>& ExportKinds() {
  static const std::array<ExportKind, 7> kinds = {{
      {ExportFormat::kGeoJson, "cmdExpGeoJson", "geojson", "", "geojson",
       "GeoJSON (*.geojson)|*.geojson"},
      {ExportFormat::kKml, "cmdExpKml", "kml", "", "kml", "KML (*.kml)|*.kml"},
      {ExportFormat::kShapefile, "cmdExpShp", "shp", "", "shp", "Shapefile (*.shp)|*.shp"},
      {ExportFormat::kWatershedTif, "cmdExpTif", "tif", "_watershed", "tif",
       "GeoTIFF (*.tif)|*.tif"},
      {ExportFormat::kCsv, "cmdExpCsv", "csv", "_summary", "csv", "CSV (*.csv)|*.csv"},
      {ExportFormat::kHtml, "cmdExpHtml", "html", "_map", "html", "HTML map (*.html)|*.html"},
      {ExportFormat::kPdf, "cmdExpPdf", "pdf", "_report", "pdf", "PDF report (*.pdf)|*.pdf"},
  }};
  return kinds;
}

const ExportKind* FindExportKind(std::string_view key) {
  for (const ExportKind& k : ExportKinds()) {
    if (key == k.key) return &k;
  }
  return nullptr;
}

HtmlMapOptions HtmlOptionsFromSettings() {
  HtmlMapOptions options;
  const std::filesystem::path& program_dir = app::ProgramDir();
  if (!program_dir.empty()) options.LeafletDir = (program_dir / "assets" / "leaflet").string();
  options.OsmTemplate = TileTemplate(TileAddressOf(NetworkAddress::kTilesOpenStreetMap));
  options.TopoTemplate = TileTemplate(TileAddressOf(NetworkAddress::kTilesOpenTopoMap));
  return options;
}

std::vector<std::uint32_t> RenderReportPicture(const DelineationResult& r) {
  const ReportView view = FitReportView(r);
  const std::vector<std::uint8_t> rgb = RenderMapRgb(kReportPictureWidth, kReportPictureHeight,
                                                     view.Cx, view.Cy, view.MetresPerPixel(), r);
  std::vector<std::uint32_t> pixels(rgb.size() / 3);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    pixels[i] = (std::uint32_t{rgb[3 * i]} << 16) | (std::uint32_t{rgb[3 * i + 1]} << 8) |
                std::uint32_t{rgb[3 * i + 2]};
  }
  return pixels;
}

namespace {

MapPicture PictureOf(const std::vector<std::uint32_t>& pixels) {
  return {kReportPictureWidth, kReportPictureHeight, pixels};
}

}  // namespace

void FrmMainCatchment::BuildExportCommands() {
  for (const ExportKind& k : ExportKinds()) {
    const std::string key = k.key;
    OnClick(k.button, [this, key] { ExportOne(key); });
  }
  OnClick("cmdExpAll", [this] { ExportAllClick(); });
  OnClick("cmdWebMap", [this] { WebMapClick(); });
  OnClick("mnuLimits", [this] { LimitsClick(); });
  OnClick("mnuAbout", [this] { AboutClick(); });
}

std::string FrmMainCatchment::AskExportPath(std::string_view filter, std::string_view suffix,
                                            std::string_view extension) {
  // A folder that exists: a proposal in a folder that has gone (or was never made) would fail
  // at the writing once the user accepts it.
  const std::string start = ExportStartDir();
  const std::string name = "catchment" + std::string(suffix) + "." + std::string(extension);
  const std::string proposed = start.empty() ? name : start + "/" + name;
  const std::string path = SaveFileDialog(kExportDialogTitle, filter, proposed, extension);
  if (path.empty()) return {};
  SaveToolSetting(kKeyExportDir, ParentFolder(path));
  return path;
}

void FrmMainCatchment::ExportOne(std::string_view key) {
  if (!HaveResult()) return;
  const ExportKind* kind = FindExportKind(key);
  if (kind == nullptr) return;
  // The result stays the one this export started with, whatever the dialog's events do.
  const std::shared_ptr<const DelineationResult> result = result_;
  const DemDescription dem = result_dem_;
  try {
    const std::string path = AskExportPath(kind->filter, kind->suffix, kind->extension);
    if (path.empty()) return;
    fk::SetWaitCursor(true);
    std::string logged = path;
    switch (kind->format) {
      case ExportFormat::kGeoJson:
        ExportGeoJson(path, *result, dem);
        break;
      case ExportFormat::kKml:
        ExportKml(path, *result);
        break;
      case ExportFormat::kShapefile:
        ExportShapefiles(path, *result);
        logged = ChangeExt(path, "") + kShapefileLogSuffix;
        break;
      case ExportFormat::kWatershedTif:
        ExportWatershedTif(path, *result);
        break;
      case ExportFormat::kCsv:
        ExportCsv(path, *result, dem);
        break;
      case ExportFormat::kHtml:
        ExportHtml(path, *result, dem, HtmlOptionsFromSettings());
        break;
      case ExportFormat::kPdf: {
        const std::vector<std::uint32_t> pixels = RenderReportPicture(*result);
        ExportPdf(path, *result, dem, PictureOf(pixels));
        break;
      }
    }
    fk::SetWaitCursor(false);
    LogMsg("Exported " + logged);
  } catch (...) {
    fk::SetWaitCursor(false);
    ReportFailure(std::current_exception(), kExportContext);
  }
}

void FrmMainCatchment::ExportAllClick() {
  if (!HaveResult()) return;
  const std::shared_ptr<const DelineationResult> result = result_;
  const DemDescription dem = result_dem_;
  try {
    // The folder of the last Export all while it exists, else that of the last single export,
    // else the user's Documents or home; the folder chosen is remembered for the next time
    // (the single exports keep their own).
    const std::string folder =
        BrowseFolder(kExportAllFolderTitle, DialogStartDir({kKeyExportAllDir, kKeyExportDir}));
    if (folder.empty()) return;
    try {
      SaveToolSetting(kKeyExportAllDir, folder);
    } catch (const std::exception&) {
      // Settings that cannot be written cost only where the picker starts next time.
    }
    fk::SetWaitCursor(true);
    const std::vector<std::uint32_t> pixels = RenderReportPicture(*result);
    ExportAll(folder, kExportAllBaseName, *result, dem, HtmlOptionsFromSettings(),
              PictureOf(pixels), [this](std::string_view line) { LogMsg(line); });
    fk::SetWaitCursor(false);
    fk::MsgBox(std::string(kExportAllDoneText) + "\r\n" + folder, fk::MsgButtons::kOk,
               fk::MsgIcon::kInformation, kExportDialogTitle);
  } catch (...) {
    fk::SetWaitCursor(false);
    ReportFailure(std::current_exception(), kExportContext);
  }
}

void FrmMainCatchment::WebMapClick() {
  if (!HaveResult()) return;
  try {
    // The tool's own folder of the temporary area: a folder another user planted there (or a
    // link in its place) is refused rather than written into.
    const std::string folder = TempFolder();
    if (folder.empty()) throw std::runtime_error(kNoTempFolderText);
    const std::string path = folder + "/" + kWebMapFileName;
    ExportHtml(path, *result_, result_dem_, HtmlOptionsFromSettings());
    ShellOpen(path);
    LogMsg(kWebMapOpenedText);
  } catch (...) {
    ReportFailure(std::current_exception(), kWebMapContext);
  }
}

}  // namespace pontivo::catchment::ui
