#include "catchment/core/run.h"

#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "catchment/core/boundary.h"
#include "catchment/core/condition.h"
#include "catchment/core/dem.h"
#include "catchment/core/errors.h"
#include "catchment/core/feedback.h"
#include "catchment/core/flow.h"
#include "catchment/core/grid.h"
#include "catchment/core/proj.h"
#include "catchment/core/snap.h"
#include "catchment/core/util.h"

namespace pontivo::catchment {
namespace {

void CheckSettings(const RunSettings& s) {
  // Written as "not within" so that a NaN fails too.
  if (!(s.OutletLat >= -84 && s.OutletLat <= 84)) {
    RaiseError(kErrInvalidInput, "Latitude must be between -84 and 84 degrees (UTM limit).");
  }
  if (!(s.OutletLon >= -180 && s.OutletLon <= 180)) {
    RaiseError(kErrInvalidInput, "Longitude must be between -180 and 180 degrees.");
  }
  if (!gDemLoaded) RaiseError(kErrDemProblem, "No DEM loaded.");
  if (!(s.SnapDistM >= 0)) RaiseError(kErrInvalidInput, "Snapping distance must be >= 0 m.");
  if (!(s.StreamThresholdKm2 > 0)) {
    RaiseError(kErrInvalidInput, "Stream threshold must be > 0 km2.");
  }
}

// Statistics of the catchment cells (gMask inside its box): edge and NoData contact, elevation
// range and mean of the gap-filled grid, and the sum of 1 / k^2 over the cells, where k is the
// UTM point scale factor at the cell centre's easting (the ellipsoid correction of the area).
double CatchmentStatistics() {
  const std::int32_t nr = gGrid.NRows;
  const std::int32_t nc = gGrid.NCols;
  const double c = gGrid.CellX;
  gTouchesEdge = false;
  gTouchesNoData = false;
  gElevMin = 1e30;
  gElevMax = -1e30;
  double sum = 0;
  std::int64_t count = 0;
  double scaleSum = 0;

  // The scale factor depends on the easting only, so it is worked out once per column.
  std::vector<double> inverseK2(static_cast<std::size_t>(MaxL(gMaskColMax - gMaskColMin + 1, 0)));
  for (std::int32_t k = gMaskColMin; k <= gMaskColMax; ++k) {
    const double scale = UtmScaleFactor(gGrid.XMin + (k + 0.5) * c);
    inverseK2[static_cast<std::size_t>(k - gMaskColMin)] = 1 / (scale * scale);
  }

  for (std::int32_t r = gMaskRowMin; r <= gMaskRowMax; ++r) {
    for (std::int32_t k = gMaskColMin; k <= gMaskColMax; ++k) {
      const auto i = static_cast<std::size_t>(CellIndex(gGrid, r, k));
      if (gMask[i] != 1) continue;
      if (r == 0 || r == nr - 1 || k == 0 || k == nc - 1) gTouchesEdge = true;
      if (!gTouchesNoData) {
        for (int j = 0; j < 8; ++j) {
          const std::int32_t rr = r + gDRow[j], kk = k + gDCol[j];
          if (!InRaster(gGrid, rr, kk)) continue;
          if (!IsValidZ(gGridZ[static_cast<std::size_t>(CellIndex(gGrid, rr, kk))])) {
            gTouchesNoData = true;
            break;
          }
        }
      }
      const float z = gGridZ[i];
      if (IsValidZ(z)) {
        if (z < gElevMin) gElevMin = z;
        if (z > gElevMax) gElevMax = z;
        sum += z;
        ++count;
      }
      scaleSum += inverseK2[static_cast<std::size_t>(k - gMaskColMin)];
    }
    if (r % 200 == 0) CheckCancel();
  }
  gElevMean = count > 0 ? sum / static_cast<double>(count) : 0;
  return scaleSum;
}

}  // namespace

void RunDelineation(const RunSettings& s) {
  const auto start = std::chrono::steady_clock::now();
  gHaveResult = false;
  gRings.clear();
  gBoundary.clear();
  gStreams.clear();
  gNearStreams.clear();
  ShowProgress(2);

  CheckSettings(s);
  const double lat = s.OutletLat;
  const double lon = s.OutletLon;
  AddLog("Outlet entered: lat " + FmtNum(lat, 6) + ", lon " + FmtNum(lon, 6) + " (WGS84)");
  const float z = OutletElevation(lat, lon);
  AddLog("Outlet is inside the DEM (elevation ~ " + FmtNum(z, 1) + " m)");

  BuildProcessingGrid(lat, lon, s.WindowKm, s.TargetResM);
  const std::int32_t nr = gGrid.NRows;
  const std::int32_t nc = gGrid.NCols;
  const double c = gGrid.CellX;
  const double cellKm2 = c * c / 1000000;

  ShowProgress(18);
  FillNoDataGaps(s.GapFillCells);

  gCondZ = gGridZ;
  ShowProgress(22);
  AddLog("Conditioning DEM: Priority-Flood + epsilon (fills depressions, drains flats) ...");
  ConditionDem();
  AddLog("Computing D8 flow directions ...");
  ComputeD8();
  AddLog("Computing flow accumulation ...");
  ComputeAccumulation();

  // The threshold stays a real number: a stream cell needs an accumulation of at least t.
  ShowProgress(60);
  double t = s.StreamThresholdKm2 / cellKm2;
  if (t < 1) t = 1;
  AddLog("Stream threshold: " + FmtNum(s.StreamThresholdKm2, 3) + " km2 = " + FmtNum(t, 0) +
         " cells");

  double e = 0, n = 0;
  LatLonToUtm(lat, lon, gGrid.UtmZone, gGrid.UtmSouth, e, n);
  bool onStream = false;
  const std::int32_t outlet = SnapOutlet(e, n, s.SnapDistM, t, s.SnapByAccumulation, onStream);
  const std::int32_t outletRow = outlet / nc;
  const std::int32_t outletCol = outlet % nc;

  gRun = s;
  gResEpsg = gGrid.Epsg;
  gResCellM = c;
  gResZone = gGrid.UtmZone;
  gResSouth = gGrid.UtmSouth;
  gOutletE = e;
  gOutletN = n;
  gSnapE = gGrid.XMin + (outletCol + 0.5) * c;
  gSnapN = gGrid.YMax - (outletRow + 0.5) * c;
  UtmToLatLon(gSnapE, gSnapN, gResZone, gResSouth, gSnapLat, gSnapLon);
  gSnapMovedM = Hypot(gSnapE - e, gSnapN - n);
  gSnapAreaKm2 = cellKm2 * gFlowAcc[static_cast<std::size_t>(outlet)];
  AddLog("Snapped outlet: lat " + FmtNum(gSnapLat, 6) + ", lon " + FmtNum(gSnapLon, 6) +
         " (moved " + FmtNum(gSnapMovedM, 1) + " m, contributing area " + FmtNum(gSnapAreaKm2, 3) +
         " km2)");
  if (!onStream) AddLog("WARNING: outlet is not on an extracted stream (snapping disabled).");

  ShowProgress(64);
  AddLog("Delineating upstream catchment ...");
  const std::int32_t cells = DelineateCatchment(outlet);
  gCatchCells = cells;

  const double scaleSum = CatchmentStatistics();
  gAreaKm2 = cellKm2 * cells;
  gAreaEllKm2 = cellKm2 * scaleSum;

  ShowProgress(70);
  AddLog("Converting catchment raster to polygon ...");
  TraceBoundary();
  BuildBoundary(s.SmoothStrength);

  ShowProgress(80);
  AddLog("Extracting drainage network ...");
  {
    // Region raster: 1 = catchment, 2 = the square around the outlet outside the catchment.
    std::vector<std::uint8_t> region(static_cast<std::size_t>(CellCount(gGrid)), 0);
    for (std::int32_t r = gMaskRowMin; r <= gMaskRowMax; ++r) {
      for (std::int32_t k = gMaskColMin; k <= gMaskColMax; ++k) {
        const auto i = static_cast<std::size_t>(CellIndex(gGrid, r, k));
        if (gMask[i] == 1) region[i] = 1;
      }
    }
    ExtractStreams(region, 1, t, gMaskRowMin, gMaskRowMax, gMaskColMin, gMaskColMax, gStreams);

    // Half-width of the square: five times the larger of the snapping distance and the cell
    // size, at least 1500 m, in cells rounded half to even; bounded in doubles before the
    // conversion so that a huge snapping distance cannot overflow.
    const double reach = std::nearbyint(MaxD(5 * MaxD(s.SnapDistM, c), 1500) / c);
    const auto r0 = static_cast<std::int32_t>(MaxD(0, outletRow - reach));
    const auto r1 = static_cast<std::int32_t>(MinD(nr - 1, outletRow + reach));
    const auto k0 = static_cast<std::int32_t>(MaxD(0, outletCol - reach));
    const auto k1 = static_cast<std::int32_t>(MinD(nc - 1, outletCol + reach));
    for (std::int32_t r = r0; r <= r1; ++r) {
      for (std::int32_t k = k0; k <= k1; ++k) {
        const auto i = static_cast<std::size_t>(CellIndex(gGrid, r, k));
        if (region[i] == 0) region[i] = 2;
      }
    }
    ExtractStreams(region, 2, t, r0, r1, k0, k1, gNearStreams);
  }
  ShowProgress(92);

  std::string w;
  if (gTouchesEdge) {
    w += "The catchment reaches the edge of the DEM/processing window. It is probably "
         "INCOMPLETE - use a larger DEM (or a larger processing window) and recalculate.\r\n";
  }
  if (gTouchesNoData) {
    w += "The catchment borders NoData cells. Part of the upstream area may be missing "
         "(voids or DEM gaps). Check the DEM and consider a gap-free source.\r\n";
  }
  if (s.SnapDistM > 0 && gSnapMovedM > s.SnapDistM / 2) {
    w += "The outlet was moved " + FmtNum(gSnapMovedM, 0) +
         " m. Verify on the map that the snapped point is on the intended stream - nearby "
         "streams can drain different catchments.\r\n";
  }
  if (cells < 50) {
    w += "The catchment contains only " + std::to_string(cells) +
         " DEM cells; the result is highly uncertain at this resolution.\r\n";
  }
  gWarnings = w;
  if (!w.empty()) {
    std::string entry = "WARNING: ";
    const std::string body = w.substr(0, w.size() - 2);
    for (std::size_t p = 0; p < body.size(); ++p) {
      entry += body[p];
      if (body[p] == '\n' && p > 0 && body[p - 1] == '\r') entry += "WARNING: ";
    }
    AddLog(entry);
  }

  gCondZ = std::vector<float>();
  gFlowDir = std::vector<std::uint8_t>();
  gFlowAcc = std::vector<std::int32_t>();
  gRunTime = NowStamp();
  const auto end = std::chrono::steady_clock::now();
  gHaveResult = true;
  const double elapsed =
      static_cast<double>(
          std::chrono::duration_cast<std::chrono::milliseconds>(end - start).count()) /
      1000;

  AddLog("Catchment area: " + FmtNum(gAreaKm2, 4) + " km2 (" + FmtNum(gAreaKm2 * 100, 2) +
         " ha), " + std::to_string(cells) + " cells; ellipsoid-corrected " +
         FmtNum(gAreaEllKm2, 4) + " km2");
  AddLog("Elevation in catchment: min " + FmtNum(gElevMin, 1) + ", max " + FmtNum(gElevMax, 1) +
         ", mean " + FmtNum(gElevMean, 1) + " m");
  AddLog("Done in " + FmtNum(elapsed, 1) + " s");
  ShowProgress(100);
}

}  // namespace pontivo::catchment
