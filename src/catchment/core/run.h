// One complete catchment analysis, from the entered outlet to the result values.
//
// The run takes everything it reads as arguments and returns the result as a value, so that the
// window can run it on a worker thread while the map keeps showing the previous result: the
// window holds the current DEM and result and swaps in a new result only when a run returns. A
// failed or cancelled run throws and returns nothing; whatever the caller held stays whole.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "catchment/core/feedback.h"
#include "catchment/core/records.h"

namespace pontivo::catchment {

// Wall-clock seconds of the stages of one run (steady clock).
struct RunTimings {
  double grid_s = 0;          // outlet elevation and processing grid
  double gap_fill_s = 0;      // NoData gap filling
  double condition_s = 0;     // depression conditioning
  double directions_s = 0;    // D8 flow directions
  double accumulation_s = 0;  // flow accumulation
  double snap_s = 0;          // outlet snapping
  double mask_s = 0;          // catchment mask
  double statistics_s = 0;    // catchment statistics
  double boundary_s = 0;      // boundary tracing and smoothing
  double streams_s = 0;       // stream lines inside and near the catchment
  double total_s = 0;         // the whole run
};

// The result of one completed run. The fields carry the names of the tool's result values.
struct DelineationResult {
  GridHeader Grid;                 // the UTM processing grid
  std::vector<float> GridZ;        // its gap-filled, unconditioned elevations
  std::vector<std::uint8_t> Mask;  // 1 = in the catchment, 0 = outside, one byte per grid cell
  std::int32_t MaskRowMin = 0, MaskRowMax = -1, MaskColMin = 0, MaskColMax = -1;  // its box
  std::vector<PolyRing> Rings;          // raw boundary rings along cell edges
  std::vector<PolyRing> Boundary;       // final catchment boundary
  std::vector<StreamLine> Streams;      // drainage network inside the catchment
  std::vector<StreamLine> NearStreams;  // stream lines outside it, near the outlet

  RunSettings Run;                  // settings of the run; SmoothStrength holds the strength used
  std::int32_t ResZone = 0;         // UTM zone of the result
  bool ResSouth = false;            // hemisphere of the result
  std::int32_t ResEpsg = 0;         // EPSG code of the processing grid
  double ResCellM = 0;              // processing cell size, m
  double OutletE = 0, OutletN = 0;  // entered outlet in the grid's UTM zone, m
  double SnapE = 0, SnapN = 0;      // centre of the snapped outlet cell, m
  double SnapLat = 0, SnapLon = 0;  // snapped outlet, WGS 84 degrees
  double SnapMovedM = 0;            // distance entered -> snapped, m
  double SnapAreaKm2 = 0;           // contributing area at the outlet cell, km2
  std::int32_t CatchCells = 0;      // cells in the catchment
  double AreaKm2 = 0;               // cells x cell area, km2 (handed to the design window)
  double AreaEllKm2 = 0;            // ellipsoid-corrected area, km2
  double PolyAreaKm2 = 0;           // area of the final boundary polygon, km2
  double PerimeterKm = 0;           // perimeter of the final boundary, km
  double ElevMin = 0, ElevMax = 0, ElevMean = 0;  // valid elevations in the catchment, m
  bool TouchesEdge = false;    // a catchment cell lies on the grid's outer rows/columns
  bool TouchesNoData = false;  // a catchment cell has a NoData neighbour
  std::string Warnings;        // warning texts, each ending with CR LF; empty when none
  std::string RunTime;         // local end time of the run, "yyyy-mm-dd hh:nn:ss"

  RunTimings timings;  // seconds per stage
};

// Delineates the catchment of the outlet in s over the DEM (dem, dem_z); dem_z empty means no
// DEM is loaded. Reads only its arguments, writes only its result and the feedback's callbacks,
// so it may run on any thread; the caller keeps dem_z unchanged until it returns. The log,
// progress and cancel checks of every stage go to feedback (installed for the calling thread for
// the duration of the call).
//
// Stages (progress in brackets): input checks [2]; outlet elevation on the DEM; processing grid
// [6-17]; gap filling [18]; Priority-Flood conditioning of a copy of the grid [22-42]; D8
// directions [42-49]; accumulation [50-60]; stream threshold t = StreamThresholdKm2 / cell area,
// at least 1 [60]; snapping; catchment mask [64]; statistics; boundary tracing and smoothing
// [70]; stream lines inside the catchment and near the outlet [80]; warnings [92]; [100].
// Each stage writes its log line through the feedback.
//
// Result: see DelineationResult; Area is cells x cell area on the UTM plane, AreaEllKm2 each
// cell's area divided by the square of the UTM point scale factor at its easting, the elevation
// statistics those of the gap-filled, unconditioned grid. The working rasters (conditioned
// elevations, directions, accumulation) are released before it returns. Memory beyond the DEM:
// the result's grid (4 bytes per cell) and mask (1), one 4-byte and one 1-byte working raster,
// the conditioning's flood front and, for a small catchment, the upstream walk's queue: about
// 10 to 12 bytes per cell at the peak.
//
// Throws, ending the run where it happens (nothing is returned):
// CatchmentError 1002 "Latitude must be between -84 and 84 degrees (UTM limit).", "Longitude
// must be between -180 and 180 degrees.", "Snapping distance must be >= 0 m.", "Stream
// threshold must be > 0 km2."; 1003 "No DEM loaded." and the DEM, grid, conditioning and
// snapping errors of the stages; 1004 from snapping; 1001 at any cancel check once
// feedback.cancel is set; std::bad_alloc when a raster does not fit in memory.
DelineationResult RunDelineation(const GridHeader& dem, std::span<const float> dem_z,
                                 const RunSettings& s, RunFeedback& feedback);

}  // namespace pontivo::catchment
