// One complete catchment analysis, from the entered outlet to the result values.
#pragma once

#include "catchment/core/records.h"

namespace pontivo::catchment {

// Delineates the catchment of the outlet in s over the loaded DEM.
//
// Stages (progress in brackets): input checks [2]; outlet elevation on the DEM; processing grid
// [6-17]; gap filling [18]; Priority-Flood conditioning of a copy of the grid [22-42]; D8
// directions [42-49]; accumulation [50-60]; stream threshold t = StreamThresholdKm2 / cell area,
// at least 1 [60]; snapping; catchment mask [64]; statistics; boundary tracing and smoothing
// [70]; stream lines inside the catchment and near the outlet [80]; warnings [92]; [100].
// Each stage writes its log line through AddLog.
//
// Results (records.h): gGrid, gGridZ, gMask and its box, gRings, gBoundary, gStreams,
// gNearStreams, gRun (a copy of s; SmoothStrength then holds the strength used), gResZone,
// gResSouth, gResEpsg, gResCellM, gOutletE/N, gSnapE/N (centre of the outlet cell),
// gSnapLat/Lon, gSnapMovedM, gSnapAreaKm2, gCatchCells, gAreaKm2 (cells x cell area on the UTM
// plane), gAreaEllKm2 (each cell's area divided by the square of the UTM point scale factor at
// its easting), gPolyAreaKm2, gPerimeterKm, gElevMin/Max/Mean (gap-filled, unconditioned
// elevations), gTouchesEdge, gTouchesNoData, gWarnings, gRunTime; gHaveResult becomes true only
// when the run completes. gCondZ, gFlowDir and gFlowAcc are released at the end.
//
// Throws, ending the run where it happens (gHaveResult stays false, nothing is rolled back):
// CatchmentError 1002 "Latitude must be between -84 and 84 degrees (UTM limit).", "Longitude
// must be between -180 and 180 degrees.", "Snapping distance must be >= 0 m.", "Stream
// threshold must be > 0 km2."; 1003 "No DEM loaded." and the DEM, grid, conditioning and
// snapping errors of the stages; 1004 from snapping; 1001 at any cancel check;
// std::bad_alloc when a raster does not fit in memory.
void RunDelineation(const RunSettings& s);

}  // namespace pontivo::catchment
