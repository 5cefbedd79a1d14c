#include "catchment/core/run.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "catchment/core/boundary.h"
#include "catchment/core/condition.h"
#include "catchment/core/dem.h"
#include "catchment/core/detail/raster_memory.h"
#include "catchment/core/errors.h"
#include "catchment/core/feedback.h"
#include "catchment/core/flow.h"
#include "catchment/core/grid.h"
#include "catchment/core/proj.h"
#include "catchment/core/snap.h"
#include "catchment/core/util.h"

namespace pontivo::catchment {
namespace {

using Clock = std::chrono::steady_clock;

// Uninitialised storage of 4 bytes per cell that holds one raster of a 4-byte type at a time
// (float elevations, then int32 counts). As<T>() begins the lifetime of a new, uninitialised
// T array in it; the caller writes every element before reading it.
class WordStore {
 public:
  explicit WordStore(std::size_t n) : n_(n), raw_(detail::NewRaster<std::byte>(n * 4).release()) {}
  ~WordStore() { Release(); }
  WordStore(const WordStore&) = delete;
  WordStore& operator=(const WordStore&) = delete;

  template <typename T>
  std::span<T> As() {
    static_assert(sizeof(T) == 4 && std::is_trivially_default_constructible_v<T>);
    return std::span<T>(::new (raw_) T[n_], n_);
  }

  void Release() {
    detail::RasterDelete()(raw_);
    raw_ = nullptr;
    n_ = 0;
  }

 private:
  std::size_t n_;
  std::byte* raw_;
};

double SecondsSince(Clock::time_point t0) {
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

void CheckSettings(const RunSettings& s, bool dem_loaded) {
  // Written as "not within" so that a NaN fails too.
  if (!(s.OutletLat >= -84 && s.OutletLat <= 84)) {
    RaiseError(kErrInvalidInput, "Latitude must be between -84 and 84 degrees (UTM limit).");
  }
  if (!(s.OutletLon >= -180 && s.OutletLon <= 180)) {
    RaiseError(kErrInvalidInput, "Longitude must be between -180 and 180 degrees.");
  }
  if (!dem_loaded) RaiseError(kErrDemProblem, "No DEM loaded.");
  if (!(s.SnapDistM >= 0)) RaiseError(kErrInvalidInput, "Snapping distance must be >= 0 m.");
  if (!(s.StreamThresholdKm2 > 0)) {
    RaiseError(kErrInvalidInput, "Stream threshold must be > 0 km2.");
  }
}

// Statistics of the catchment cells (the mask inside its box): edge and NoData contact,
// elevation range and mean of the gap-filled grid, and the sum of 1 / k^2 over the cells, where
// k is the UTM point scale factor at the cell centre's easting (the ellipsoid correction of the
// area). Writes the statistics fields of res and returns the sum.
double CatchmentStatistics(DelineationResult& res) {
  const GridHeader& grid = res.Grid;
  const std::vector<float>& grid_z = res.GridZ;
  const std::vector<std::uint8_t>& mask = res.Mask;
  const std::int32_t nr = grid.NRows;
  const std::int32_t nc = grid.NCols;
  const double c = grid.CellX;
  res.TouchesEdge = false;
  res.TouchesNoData = false;
  double elev_min = 1e30;
  double elev_max = -1e30;
  double sum = 0;
  std::int64_t count = 0;
  double scaleSum = 0;

  // The scale factor depends on the easting only, so it is worked out once per column.
  std::vector<double> inverseK2(
      static_cast<std::size_t>(MaxL(res.MaskColMax - res.MaskColMin + 1, 0)));
  for (std::int32_t k = res.MaskColMin; k <= res.MaskColMax; ++k) {
    const double scale = UtmScaleFactor(grid.XMin + (k + 0.5) * c);
    inverseK2[static_cast<std::size_t>(k - res.MaskColMin)] = 1 / (scale * scale);
  }

  for (std::int32_t r = res.MaskRowMin; r <= res.MaskRowMax; ++r) {
    for (std::int32_t k = res.MaskColMin; k <= res.MaskColMax; ++k) {
      const auto i = static_cast<std::size_t>(CellIndex(grid, r, k));
      if (mask[i] != 1) continue;
      if (r == 0 || r == nr - 1 || k == 0 || k == nc - 1) res.TouchesEdge = true;
      if (!res.TouchesNoData) {
        for (int j = 0; j < 8; ++j) {
          const std::int32_t rr = r + gDRow[j], kk = k + gDCol[j];
          if (!InRaster(grid, rr, kk)) continue;
          if (!IsValidZ(grid_z[static_cast<std::size_t>(CellIndex(grid, rr, kk))])) {
            res.TouchesNoData = true;
            break;
          }
        }
      }
      const float z = grid_z[i];
      if (IsValidZ(z)) {
        if (z < elev_min) elev_min = z;
        if (z > elev_max) elev_max = z;
        sum += z;
        ++count;
      }
      scaleSum += inverseK2[static_cast<std::size_t>(k - res.MaskColMin)];
    }
    if (r % 200 == 0) CheckCancel();
  }
  res.ElevMin = elev_min;
  res.ElevMax = elev_max;
  res.ElevMean = count > 0 ? sum / static_cast<double>(count) : 0;
  return scaleSum;
}

DelineationResult Run(const GridHeader& dem, std::span<const float> dem_z, const RunSettings& s) {
  const auto start = Clock::now();
  DelineationResult res;
  RunTimings& tm = res.timings;
  ShowProgress(2);

  CheckSettings(s, !dem_z.empty() && dem_z.size() == static_cast<std::size_t>(CellCount(dem)));
  const double lat = s.OutletLat;
  const double lon = s.OutletLon;
  auto t0 = Clock::now();
  AddLog("Outlet entered: lat " + FmtNum(lat, 6) + ", lon " + FmtNum(lon, 6) + " (WGS84)");
  const float z = OutletElevation(dem, dem_z, lat, lon);
  AddLog("Outlet is inside the DEM (elevation ~ " + FmtNum(z, 1) + " m)");

  BuildProcessingGrid(dem, dem_z, lat, lon, s.WindowKm, s.TargetResM, res.Grid, res.GridZ);
  const GridHeader& grid = res.Grid;
  const std::int32_t nr = grid.NRows;
  const std::int32_t nc = grid.NCols;
  const double c = grid.CellX;
  const double cellKm2 = c * c / 1000000;
  tm.grid_s = SecondsSince(t0);

  ShowProgress(18);
  t0 = Clock::now();
  FillNoDataGaps(grid, res.GridZ, s.GapFillCells);
  tm.gap_fill_s = SecondsSince(t0);

  // The working rasters of the routing live in two stores that each serve twice, so that no
  // more memory is taken (and first touched) than the steps need at one time:
  //   4 bytes per cell: the conditioned elevations, then the accumulation;
  //   1 byte per cell:  the conditioning's flags, then the D8 codes.
  // The result's mask serves as the accumulation's in-degree store before the mask is made.
  // The conditioned elevations are read only by D8: snapping asks only whether a cell is valid,
  // which conditioning never changes (NoData stays NoData, valid cells only rise), so it reads
  // the gap-filled grid.
  const auto cells_n = static_cast<std::size_t>(CellCount(grid));
  t0 = Clock::now();
  WordStore words(cells_n);
  const std::span<float> cond_z = words.As<float>();
  std::copy(res.GridZ.begin(), res.GridZ.end(), cond_z.begin());
  auto byte_store = detail::NewRaster<std::uint8_t>(cells_n);
  std::fill_n(byte_store.get(), cells_n, std::uint8_t{0});  // as the flags start
  const std::span<std::uint8_t> bytes(byte_store.get(), cells_n);
  ShowProgress(22);
  AddLog("Conditioning DEM: Priority-Flood + epsilon (fills depressions, drains flats) ...");
  ConditionGrid(nr, nc, cond_z, bytes);
  tm.condition_s = SecondsSince(t0);

  t0 = Clock::now();
  AddLog("Computing D8 flow directions ...");
  const std::span<std::uint8_t> dir = bytes;  // every code is written
  ComputeD8Grid(nr, nc, cond_z, dir);
  tm.directions_s = SecondsSince(t0);

  t0 = Clock::now();
  AddLog("Computing flow accumulation ...");
  const std::span<std::int32_t> acc = words.As<std::int32_t>();  // every count is written
  detail::ReserveRaster(res.Mask, cells_n);
  res.Mask.assign(cells_n, 0);
  ComputeAccumulationGrid(nr, nc, dir, acc, res.Mask);
  tm.accumulation_s = SecondsSince(t0);

  // The threshold stays a real number: a stream cell needs an accumulation of at least t.
  ShowProgress(60);
  t0 = Clock::now();
  double t = s.StreamThresholdKm2 / cellKm2;
  if (t < 1) t = 1;
  AddLog("Stream threshold: " + FmtNum(s.StreamThresholdKm2, 3) + " km2 = " + FmtNum(t, 0) +
         " cells");

  double e = 0, n = 0;
  LatLonToUtm(lat, lon, grid.UtmZone, grid.UtmSouth, e, n);
  bool onStream = false;
  const std::int32_t outlet =
      SnapOutlet(grid, res.GridZ, acc, e, n, s.SnapDistM, t, s.SnapByAccumulation, onStream);
  const std::int32_t outletRow = outlet / nc;
  const std::int32_t outletCol = outlet % nc;

  res.Run = s;
  res.ResEpsg = grid.Epsg;
  res.ResCellM = c;
  res.ResZone = grid.UtmZone;
  res.ResSouth = grid.UtmSouth;
  res.OutletE = e;
  res.OutletN = n;
  res.SnapE = grid.XMin + (outletCol + 0.5) * c;
  res.SnapN = grid.YMax - (outletRow + 0.5) * c;
  UtmToLatLon(res.SnapE, res.SnapN, res.ResZone, res.ResSouth, res.SnapLat, res.SnapLon);
  res.SnapMovedM = Hypot(res.SnapE - e, res.SnapN - n);
  res.SnapAreaKm2 = cellKm2 * acc[static_cast<std::size_t>(outlet)];
  AddLog("Snapped outlet: lat " + FmtNum(res.SnapLat, 6) + ", lon " + FmtNum(res.SnapLon, 6) +
         " (moved " + FmtNum(res.SnapMovedM, 1) + " m, contributing area " +
         FmtNum(res.SnapAreaKm2, 3) + " km2)");
  if (!onStream) AddLog("WARNING: outlet is not on an extracted stream (snapping disabled).");
  tm.snap_s = SecondsSince(t0);

  ShowProgress(64);
  t0 = Clock::now();
  AddLog("Delineating upstream catchment ...");
  MaskBox box;
  // The outlet's accumulation is the number of cells that drain through it: the catchment.
  const std::int32_t cells =
      DelineateCatchment(grid, dir, outlet, res.Mask, box, acc[static_cast<std::size_t>(outlet)]);
  res.MaskRowMin = box.RowMin;
  res.MaskRowMax = box.RowMax;
  res.MaskColMin = box.ColMin;
  res.MaskColMax = box.ColMax;
  res.CatchCells = cells;
  tm.mask_s = SecondsSince(t0);

  t0 = Clock::now();
  const double scaleSum = CatchmentStatistics(res);
  res.AreaKm2 = cellKm2 * cells;
  res.AreaEllKm2 = cellKm2 * scaleSum;
  tm.statistics_s = SecondsSince(t0);

  ShowProgress(70);
  t0 = Clock::now();
  AddLog("Converting catchment raster to polygon ...");
  TraceBoundary(grid, res.Mask, box, res.Rings);
  res.Run.SmoothStrength = BuildBoundary(grid, res.Rings, res.SnapE, res.SnapN, s.SmoothStrength,
                                         res.Boundary, res.PolyAreaKm2, res.PerimeterKm);
  tm.boundary_s = SecondsSince(t0);

  ShowProgress(80);
  t0 = Clock::now();
  AddLog("Extracting drainage network ...");
  {
    // The region raster is the mask itself: 1 = catchment; then 2 = the square around the
    // outlet outside the catchment, put back to 0 afterwards.
    std::vector<std::uint8_t>& region = res.Mask;
    ExtractStreams(grid, dir, acc, region, 1, t, box.RowMin, box.RowMax, box.ColMin, box.ColMax,
                   res.Streams);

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
        const auto i = static_cast<std::size_t>(CellIndex(grid, r, k));
        if (region[i] == 0) region[i] = 2;
      }
    }
    ExtractStreams(grid, dir, acc, region, 2, t, r0, r1, k0, k1, res.NearStreams);
    for (std::int32_t r = r0; r <= r1; ++r) {
      for (std::int32_t k = k0; k <= k1; ++k) {
        const auto i = static_cast<std::size_t>(CellIndex(grid, r, k));
        if (region[i] == 2) region[i] = 0;
      }
    }
  }
  tm.streams_s = SecondsSince(t0);
  ShowProgress(92);

  std::string w;
  if (res.TouchesEdge) {
    w += "The catchment reaches the edge of the DEM/processing window. It is probably "
         "INCOMPLETE - use a larger DEM (or a larger processing window) and recalculate.\r\n";
  }
  if (res.TouchesNoData) {
    w += "The catchment borders NoData cells. Part of the upstream area may be missing "
         "(voids or DEM gaps). Check the DEM and consider a gap-free source.\r\n";
  }
  if (s.SnapDistM > 0 && res.SnapMovedM > s.SnapDistM / 2) {
    w += "The outlet was moved " + FmtNum(res.SnapMovedM, 0) +
         " m. Verify on the map that the snapped point is on the intended stream - nearby "
         "streams can drain different catchments.\r\n";
  }
  if (cells < 50) {
    w += "The catchment contains only " + std::to_string(cells) +
         " DEM cells; the result is highly uncertain at this resolution.\r\n";
  }
  res.Warnings = w;
  if (!w.empty()) {
    std::string entry = "WARNING: ";
    const std::string body = w.substr(0, w.size() - 2);
    for (std::size_t p = 0; p < body.size(); ++p) {
      entry += body[p];
      if (body[p] == '\n' && p > 0 && body[p - 1] == '\r') entry += "WARNING: ";
    }
    AddLog(entry);
  }

  byte_store.reset();
  words.Release();
  res.RunTime = NowStamp();
  const auto end = Clock::now();
  tm.total_s = std::chrono::duration<double>(end - start).count();
  const double elapsed =
      static_cast<double>(
          std::chrono::duration_cast<std::chrono::milliseconds>(end - start).count()) /
      1000;

  AddLog("Catchment area: " + FmtNum(res.AreaKm2, 4) + " km2 (" + FmtNum(res.AreaKm2 * 100, 2) +
         " ha), " + std::to_string(cells) + " cells; ellipsoid-corrected " +
         FmtNum(res.AreaEllKm2, 4) + " km2");
  AddLog("Elevation in catchment: min " + FmtNum(res.ElevMin, 1) + ", max " +
         FmtNum(res.ElevMax, 1) + ", mean " + FmtNum(res.ElevMean, 1) + " m");
  AddLog("Done in " + FmtNum(elapsed, 1) + " s");
  ShowProgress(100);
  return res;
}

}  // namespace

DelineationResult RunDelineation(const GridHeader& dem, std::span<const float> dem_z,
                                 const RunSettings& s, RunFeedback& feedback) {
  const ScopedRunFeedback scope(&feedback);
  return Run(dem, dem_z, s);
}

}  // namespace pontivo::catchment
