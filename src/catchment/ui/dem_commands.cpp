// The DEM and outlet commands: Browse..., the opening of a DEM file, Download DEM around outlet
// and Show on map. Reading and downloading run on the window's worker thread; the EPSG prompt,
// the checks of the DEM and everything the window shows happen on the window thread once the
// worker has ended.

#include <cmath>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "catchment/core/dem.h"
#include "catchment/core/dem_download.h"
#include "catchment/core/errors.h"
#include "catchment/core/files.h"
#include "catchment/core/proj.h"
#include "catchment/core/records.h"
#include "catchment/core/util.h"
#include "catchment/net/curl_http_client.h"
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

constexpr const char* kDownloadContext = "Download";

// Show on map zooms in to at least this many metres per pixel.
constexpr double kShowOutletScale = 30;

// A DEM that could not be opened: reported, and when no DEM is left loaded (the normal case)
// the DEM fields and the map go back to having none.
void OpenDemFailed(FrmMainCatchment& f, std::exception_ptr error) {
  f.SetBusy(false);
  f.ReportFailure(error, "Loading DEM");
  if (!gDemLoaded) {
    gMapReady = false;
    f.Lbl("lblDemInfo").SetCaption("No DEM loaded.");
    f.Txt("txtDem").SetText("");
    f.RedrawMap();
  }
}

}  // namespace

void FrmMainCatchment::Browse() {
  if (DeferDuringRedraw([this] { Browse(); })) return;
  if (gBusy) return;
  std::string path;
  try {
    // The folder of the last DEM chosen while it exists, else the user's Documents or home.
    path = OpenFileDialog("Select DEM", kDemFilter, DialogStartDir({kKeyLastDir}));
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
  if (DeferDuringRedraw([this, path, source] { OpenDem(path, source); })) return;
  if (gBusy || Running()) return;
  try {
    SetBusy(true);
    SetProgress(5);
    SetResult(nullptr);
    // The window reads no DEM while the file is read: the map has none to show, and the old
    // one is given up now, so that two never have to fit in memory together. A render of the
    // map that still reads it ends first; a drag of the old map ends too.
    StopMapRenders();
    EndDrag();
    gDemLoaded = false;
    gMapReady = false;
    gDem = GridHeader{};
    std::vector<float>().swap(gDemZ);
    struct Read {
      GridHeader header;
      std::vector<float> values;
    };
    auto read = std::make_shared<Read>();
    StartWorker([path, read](RunFeedback&) { ReadDemFile(path, read->header, read->values); },
                [this, path, source, read](std::exception_ptr error) {
                  FinishOpenDem(path, source, std::move(read->header), std::move(read->values),
                                error);
                });
  } catch (...) {
    OpenDemFailed(*this, std::current_exception());
  }
}

void FrmMainCatchment::FinishOpenDem(const std::string& path, const std::string& source,
                                     GridHeader header, std::vector<float> values,
                                     std::exception_ptr error) {
  try {
    if (error) std::rethrow_exception(error);
    if (!InstallDem(std::move(header), std::move(values), path, source)) {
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
    OpenDemFailed(*this, std::current_exception());
  }
}

void FrmMainCatchment::Download() {
  if (DeferDuringRedraw([this] { Download(); })) return;
  if (gBusy || Running()) return;
  try {
    double lat = 0;
    double lon = 0;
    if (!ReadOutlet(lat, lon, false)) return;
    const bool glo90 = Cbo("cboSource").ListIndex() == 1;
    bool ok = false;
    double half = 0;
    ReadNumber("txtHalf", kHalfWidthLabel, kHalfWidthMin,
               glo90 ? kHalfWidthMaxGlo90 : kHalfWidthMaxGlo30, ok, half);
    if (!ok) return;
    // An area the download refuses (across the 180 degree meridian, too many tiles) is
    // refused before asking where to save it.
    PlanDemDownload(lat, lon, half, glo90);
    const std::string default_path = DefaultDownloadPath(UserProfileDir(), lat, lon, half, glo90);
    MakeDirs(ParentFolder(default_path));
    const std::string path =
        SaveFileDialog("Save downloaded DEM as", "GeoTIFF (*.tif)|*.tif", default_path, "tif");
    if (path.empty()) return;
    SetBusy(true);
    LogMsg(
        "The DEM must contain the WHOLE upstream catchment - large rivers need much larger "
        "areas.");
    const DemDownloadSettings settings = DemDownloadSettingsOf(UserProfileDir());
    auto http = std::make_shared<net::CurlHttpClient>(DemHttpOptions());
    StartWorker(
        [lat, lon, half, path, glo90, settings, http](RunFeedback&) {
          DownloadDem(lat, lon, half, path, glo90, *http, settings);
        },
        [this, path, glo90](std::exception_ptr error) {
          FinishDownload(path, DatasetDisplayName(glo90) + " (AWS Open Data)", error);
        });
  } catch (...) {
    SetBusy(false);
    ReportFailure(std::current_exception(), kDownloadContext);
  }
}

void FrmMainCatchment::FinishDownload(const std::string& path, const std::string& source,
                                      std::exception_ptr error) {
  SetBusy(false);
  if (error) {
    ReportFailure(error, kDownloadContext);
    return;
  }
  OpenDem(path, source);
}

void FrmMainCatchment::ShowOnMap() {
  if (DeferDuringRedraw([this] { ShowOnMap(); })) return;
  if (gBusy) return;
  try {
    double lat = 0;
    double lon = 0;
    if (!ReadOutlet(lat, lon, false)) return;
    gOutletSet = true;
    gOutletLat = lat;
    gOutletLon = lon;
    if (!gMapReady) {
      LogMsg("Outlet set: " + FmtNum(lat, 6) + ", " + FmtNum(lon, 6) +
             " (load a DEM to see it on the map)");
      return;
    }
    LatLonToUtm(lat, lon, gViewZone, gViewSouth, gViewX, gViewY);
    if (gViewScale > kShowOutletScale) gViewScale = kShowOutletScale;
    if (HaveResult()) {
      SetResult(nullptr);
      Txt("txtResults").SetText("Outlet changed - press 'Calculate Catchment'.");
      SetBusy(false);
    }
    RedrawMap();
    CheckOutlet(lat, lon);
  } catch (const vb::VbError& e) {
    fk::MsgBox(e.description());
  } catch (const std::exception& e) {
    fk::MsgBox(e.what());
  }
}

}  // namespace pontivo::catchment::ui
