// Browse... and the opening of a DEM file.

#include <cmath>
#include <string>

#include "catchment/core/dem.h"
#include "catchment/core/errors.h"
#include "catchment/core/files.h"
#include "catchment/core/records.h"
#include "catchment/ui/catchment_settings.h"
#include "catchment/ui/frm_main_catchment.h"
#include "catchment/ui/map_view.h"
#include "catchment/ui/shell_helpers.h"
#include "platform/formkit/prompts.h"
#include "platform/vb/error.h"
#include "platform/vb/number.h"

namespace pontivo::catchment::ui {

namespace fk = formkit;

namespace {

constexpr const char* kDemFilter =
    "DEM (*.tif;*.tiff;*.asc)|*.tif;*.tiff;*.asc|GeoTIFF (*.tif;*.tiff)|*.tif;*.tiff|"
    "ESRI ASCII grid (*.asc)|*.asc|All files (*.*)|*.*";

constexpr const char* kEpsgPrompt =
    "The coordinate reference system of this DEM could not be identified.\r\n\r\n"
    "Enter its EPSG code:\r\n"
    "  4326  = WGS 84 latitude/longitude\r\n"
    "  326zz = WGS 84 / UTM zone zz North (e.g. 32643)\r\n"
    "  327zz = WGS 84 / UTM zone zz South";

}  // namespace

void FrmMainCatchment::Browse() {
  if (gBusy) return;
  std::string path;
  try {
    const std::string last_dir = GetToolSetting(kKeyLastDir, "");
    path = OpenFileDialog("Select DEM", kDemFilter, last_dir);
    if (path.empty()) return;
    SaveToolSetting(kKeyLastDir, ParentFolder(path));
  } catch (const vb::VbError& e) {
    fk::MsgBox(e.description());
    return;
  } catch (const std::exception& e) {
    fk::MsgBox(e.what());
    return;
  }
  OpenDem(path, "Local file");
}

void FrmMainCatchment::OpenDem(const std::string& path, const std::string& source) {
  if (gBusy) return;
  try {
    SetBusy(true);
    SetProgress(5);
    SetResult(nullptr);
    if (!LoadDem(path, source)) {
      const std::string answer = fk::InputBox(kEpsgPrompt, "DEM coordinate system", "4326");
      const double code = std::nearbyint(vb::Val(answer));
      if (!(code > 0) || code > 2147483647.0) {
        throw CatchmentError(kErrDemProblem,
                             "No coordinate reference system given - DEM not loaded.");
      }
      CheckDem(static_cast<std::int32_t>(code));
    }
    Txt("txtDem").SetText(path);
    const std::string summary = DemSummaryText();
    Lbl("lblDemInfo").SetCaption(summary);
    LogMsg("DEM loaded:\r\n" + summary);
    InitMapZone();
    ZoomToDem(MapWidthPx(), MapHeightPx());
    Txt("txtResults").SetText("No catchment calculated yet.");
    SetProgress(100);
    SetBusy(false);
    double lat = 0;
    double lon = 0;
    if (ReadOutlet(lat, lon, true)) {
      gOutletSet = true;
      gOutletLat = lat;
      gOutletLon = lon;
      CheckOutlet(lat, lon);
    }
    RedrawMap();
  } catch (...) {
    SetBusy(false);
    ReportFailure(std::current_exception(), "Loading DEM");
    if (!gDemLoaded) {
      gMapReady = false;
      Lbl("lblDemInfo").SetCaption("No DEM loaded.");
      Txt("txtDem").SetText("");
      RedrawMap();
    }
  }
}

}  // namespace pontivo::catchment::ui
