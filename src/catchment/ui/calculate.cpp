// Calculate Catchment and Cancel: the inputs are checked and saved on the window thread, the
// delineation runs on one worker thread, and its log lines, progress and completion are posted
// back to the window thread in the order the worker wrote them.
//
// The worker reads only its own copies (the settings record, the DEM header) and the DEM's
// elevations, which stay unchanged while the window is busy (every command that loads a DEM is
// disabled and guarded). It writes only its result, which the window sees once the completion
// runs, after the worker has ended.

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <string>
#include <utility>

#include "catchment/core/dem.h"
#include "catchment/core/errors.h"
#include "catchment/core/records.h"
#include "catchment/core/run.h"
#include "catchment/core/util.h"
#include "catchment/ui/catchment_settings.h"
#include "catchment/ui/frm_main_catchment.h"
#include "catchment/ui/map_view.h"
#include "design_input/catchment_discharge.h"
#include "platform/formkit/host.h"
#include "platform/formkit/prompts.h"
#include "platform/vb/error.h"

namespace pontivo::catchment::ui {

namespace fk = formkit;

namespace {

constexpr const char* kCalcContext = "Calculation";
constexpr const char* kNotCompleted = "Calculation did not complete - see the log.";

}  // namespace

bool FrmMainCatchment::CheckOutlet(double lat, double lon) {
  outlet_check_msg_.clear();
  if (!gDemLoaded) return false;
  try {
    (void)OutletElevation(gDem, gDemZ, lat, lon);
    return true;
  } catch (const CatchmentError& e) {
    if (e.number() == kErrDemProblem) {
      outlet_check_msg_ = e.what();
      LogMsg("WARNING: " + outlet_check_msg_);
      return false;
    }
    outlet_check_msg_ = "Internal error while checking the outlet (" +
                        std::to_string(e.number()) + "): " + e.what();
  } catch (const std::bad_alloc&) {
    outlet_check_msg_ = "Internal error while checking the outlet (7): Out of memory";
  } catch (const std::exception& e) {
    outlet_check_msg_ = std::string("Internal error while checking the outlet (0): ") + e.what();
  }
  LogMsg("ERROR: " + outlet_check_msg_);
  return false;
}

void FrmMainCatchment::CancelClick() {
  gCancel = true;
  if (run_feedback_) run_feedback_->cancel = true;
  LogMsg("Cancel requested - stopping ...");
}

void FrmMainCatchment::Calculate() {
  if (DeferDuringRedraw([this] { Calculate(); })) return;
  if (gBusy || worker_.joinable()) return;
  try {
    double lat = 0;
    double lon = 0;
    if (!ReadOutlet(lat, lon, false)) return;
    if (!gDemLoaded) {
      fk::MsgBox("Select a DEM (Browse...) or download one first.", fk::MsgButtons::kOk,
                 fk::MsgIcon::kExclamation, "No DEM");
      return;
    }
    if (!CheckOutlet(lat, lon)) {
      fk::MsgBox(outlet_check_msg_, fk::MsgButtons::kOk, fk::MsgIcon::kExclamation,
                 "Outlet check");
      return;
    }
    double values[kRunNumberBoxes.size()] = {};
    for (std::size_t i = 0; i < kRunNumberBoxes.size(); ++i) {
      const NumberBox& b = kRunNumberBoxes[i];
      bool ok = false;
      ReadNumber(b.box, b.label, b.min, b.max, ok, values[i]);
      if (!ok) return;
    }
    RunSettings s;
    s.OutletLat = lat;
    s.OutletLon = lon;
    s.SnapDistM = values[0];
    s.SnapByAccumulation = Cbo("cboSnapMethod").ListIndex() == 1;
    s.StreamThresholdKm2 = values[1];
    s.GapFillCells = static_cast<std::int32_t>(std::nearbyint(values[2]));
    s.WindowKm = values[3];
    s.TargetResM = values[4];
    s.SmoothStrength = std::max(0, Cbo("cboSmooth").ListIndex());
    SaveSettings();

    gOutletSet = true;
    gOutletLat = lat;
    gOutletLon = lon;
    SetResult(nullptr);
    Txt("txtResults").SetText("Processing...");
    LogMsg(std::string(60, '='));
    SetBusy(true);

    // The worker reads its own copies of the settings and the DEM header and the DEM's
    // elevations, which stay as they are while the window is busy.
    auto slot = std::make_shared<std::shared_ptr<DelineationResult>>();
    StartWorker(
        [slot, dem = gDem, s](RunFeedback& feedback) {
          *slot = std::make_shared<DelineationResult>(RunDelineation(dem, gDemZ, s, feedback));
        },
        [this, slot](std::exception_ptr error) { FinishRun(std::move(*slot), error); });
  } catch (...) {
    SetResult(nullptr);
    SetBusy(false);
    ReportFailure(std::current_exception(), kCalcContext);
    Txt("txtResults").SetText(kNotCompleted);
    RedrawMap();
  }
}

void FrmMainCatchment::FinishRun(std::shared_ptr<DelineationResult> result,
                                 std::exception_ptr error) {
  try {
    if (error) std::rethrow_exception(error);
    // A drag begun on the map before the result came ends here: its release must neither move
    // the catchment's view nor pick an outlet that throws the result away.
    EndDrag();
    SetResult(result);
    SetBusy(false);
    gViewZone = result->Grid.UtmZone;
    gViewSouth = result->Grid.UtmSouth;
    ZoomToCatchment(result.get(), MapWidthPx(), MapHeightPx());
    RedrawMap();
    Txt("txtResults").SetText(ResultText());
    if (result->TouchesEdge || result->TouchesNoData) {
      fk::MsgBox(result->Warnings + "\r\n" +
                     "Load or download a larger DEM that contains the entire upstream area and " +
                     "recalculate.",
                 fk::MsgButtons::kOk, fk::MsgIcon::kExclamation, "Catchment may be incomplete");
    }
  } catch (...) {
    SetResult(nullptr);
    SetBusy(false);
    ReportFailure(std::current_exception(), kCalcContext);
    Txt("txtResults").SetText(kNotCompleted);
    RedrawMap();
  }
}

std::string FrmMainCatchment::ResultText() {
  const DelineationResult& r = *result_;
  const std::string crlf = "\r\n";
  std::string t = "CATCHMENT AREA: " + FmtThousands(r.AreaKm2, 4) + " km2  (" +
                  FmtThousands(r.AreaKm2 * 100, 2) + " ha)" + crlf;
  design_input::HandOverCatchmentArea(r.AreaKm2 * 100);
  t += "  (draining cells x cell area in UTM " + std::to_string(r.ResZone) +
       (r.ResSouth ? "S" : "N") + "; ellipsoid-corrected " + FmtThousands(r.AreaEllKm2, 4) +
       " km2; boundary polygon " + FmtThousands(r.PolyAreaKm2, 4) + " km2)" + crlf;
  t += "  Catchment delineation only - NO discharge estimated." + crlf + crlf;
  if (!r.Warnings.empty()) t += "WARNINGS:" + crlf + r.Warnings + crlf;
  t += "Entered outlet:  " + FmtNum(r.Run.OutletLat, 6) + ", " + FmtNum(r.Run.OutletLon, 6) + crlf;
  t += "Snapped outlet:  " + FmtNum(r.SnapLat, 6) + ", " + FmtNum(r.SnapLon, 6) + crlf;
  t += "Distance moved:  " + FmtNum(r.SnapMovedM, 1) + " m  (contributing area at outlet " +
       FmtThousands(r.SnapAreaKm2, 3) + " km2)" + crlf;
  t += "Elevation:       min " + FmtNum(r.ElevMin, 1) + " / max " + FmtNum(r.ElevMax, 1) +
       " / mean " + FmtNum(r.ElevMean, 1) + " m" + crlf;
  t += "Perimeter:       " + FmtThousands(r.PerimeterKm, 2) + " km" + crlf;
  t += "Stream segments: " + std::to_string(r.Streams.size()) + " (threshold " +
       FmtNum(r.Run.StreamThresholdKm2, 3) + " km2)" + crlf;
  t += "DEM:             " + gDemSource + ", native ~" + FmtNum(gDemResM, 1) + " m (" +
       gDem.CrsName + ")" + crlf;
  t += "Processing:      EPSG:" + std::to_string(r.ResEpsg) + ", " + FmtNum(r.ResCellM, 2) +
       " m cells, " + FmtThousands(r.CatchCells, 0) + " cells in catchment" + crlf + crlf;
  t += "Review the snapped outlet (green) against the entered outlet (red): nearby streams can "
       "drain different catchments. If it is on the wrong stream, adjust the coordinates, "
       "snapping distance or method and recalculate.";
  return t;
}

}  // namespace pontivo::catchment::ui
