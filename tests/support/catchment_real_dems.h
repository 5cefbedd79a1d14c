#pragma once
// Real DEM tiles of the shared folder, each with an outlet picked on its main stream (the cell of
// largest accumulation away from the border, found with an earlier run of the routing) and the
// settings of a run from there. Header-only; the test links pontivo::catchment_core and gets
// PONTIVO_SHARED_DIR from pontivo_add_test.

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>

#include "catchment/core/records.h"

namespace pontivo::test {

struct RealDemOutlet {
  const char* file;  // in the shared folder's dem/
  const char* name;  // names the test case
  catchment::RunSettings settings;
};

// Shown in the test names instead of the record's bytes.
inline void PrintTo(const RealDemOutlet& dem, std::ostream* os) { *os << dem.file; }

// The whole DEM at its own resolution, the outlet snapped to the cell of largest accumulation.
inline catchment::RunSettings OutletSettings(double lat, double lon, double snap_m,
                                             double threshold_km2, std::int32_t gap,
                                             std::int32_t smooth) {
  catchment::RunSettings s;
  s.OutletLat = lat;
  s.OutletLon = lon;
  s.SnapDistM = snap_m;
  s.SnapByAccumulation = true;
  s.StreamThresholdKm2 = threshold_km2;
  s.GapFillCells = gap;
  s.WindowKm = 0;
  s.TargetResM = 0;
  s.SmoothStrength = smooth;
  return s;
}

// A 2 m lidar terrain model in NAD83 / UTM zone 18N (treated as WGS 84): a drainage line near
// the north edge; small gaps filled, boundary smoothed at strength 3.
inline const RealDemOutlet kOpengeosDtm{"opengeos_dtm.tif", "OpengeosDtm",
                                        OutletSettings(38.8127228, -77.0531864, 10, 0.01, 10, 3)};

// The Rhine basin at 30 arc-seconds, resampled to UTM zone 32 at about 607 m: the outlet on the
// Rhine near the Dutch-German border. The river drains about 160,000 km2 there.
inline const RealDemOutlet kRhine{"pyflwdir_rhine_elv0.tif", "Rhine",
                                  OutletSettings(51.8242715, 6.2642055, 2000, 100, 0, 2)};

inline std::string SharedDemPath(const RealDemOutlet& dem) {
  return (std::filesystem::path(PONTIVO_SHARED_DIR) / "dem" / dem.file).string();
}

}  // namespace pontivo::test
