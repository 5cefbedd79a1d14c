/*
 * Maps a point to its raster cell, and defines the shared variables that hold the loaded DEM and
 * the single-step results, with one function that resets them all.
 */
#include "catchment/core/records.h"

#include <cmath>

namespace pontivo::catchment {

bool CellOfPoint(const GridHeader& h, double x, double y, std::int32_t& r, std::int32_t& c) {
  r = -1;
  c = -1;
  // Floor, not truncation: a point half a cell west of XMin gives -0.5, which floors to -1 and is
  // rejected, while a cast would give column 0.
  const double fc = std::floor((x - h.XMin) / h.CellX);
  const double fr = std::floor((h.YMax - y) / h.CellY);
  // Compare as doubles before converting: a far-away point must not overflow the integers, and
  // a NaN fails every comparison.
  if (!(fc >= 0 && fc < h.NCols && fr >= 0 && fr < h.NRows)) return false;
  c = static_cast<std::int32_t>(fc);
  r = static_cast<std::int32_t>(fr);
  return true;
}

void InitGlobals() {}

GridHeader gDem;
std::vector<float> gDemZ;
bool gDemLoaded = false;
std::string gDemPath;
std::string gDemSource;
double gDemNoDataFrac = 0;
double gDemZMin = 0, gDemZMax = 0;
double gDemResM = 0;
double gDemLonMin = 0, gDemLatMin = 0, gDemLonMax = 0, gDemLatMax = 0;

GridHeader gGrid;
std::vector<float> gGridZ;
std::vector<float> gCondZ;
std::vector<std::uint8_t> gFlowDir;
std::vector<std::int32_t> gFlowAcc;
std::vector<std::uint8_t> gMask;
std::int32_t gMaskRowMin = 0, gMaskRowMax = 0, gMaskColMin = 0, gMaskColMax = 0;
std::vector<PolyRing> gRings;
std::vector<PolyRing> gBoundary;
std::vector<StreamLine> gStreams;
std::vector<StreamLine> gNearStreams;

RunSettings gRun;
double gSnapE = 0, gSnapN = 0;
double gPolyAreaKm2 = 0;
double gPerimeterKm = 0;

bool gBusy = false;
bool gCancel = false;

void ResetSharedState() {
  gDem = GridHeader{};
  gDemZ = {};
  gDemLoaded = false;
  gDemPath.clear();
  gDemSource.clear();
  gDemNoDataFrac = gDemZMin = gDemZMax = gDemResM = 0;
  gDemLonMin = gDemLatMin = gDemLonMax = gDemLatMax = 0;

  gGrid = GridHeader{};
  gGridZ = {};
  gCondZ = {};
  gFlowDir = {};
  gFlowAcc = {};
  gMask = {};
  // An inclusive box of 0..0 names cell (0, 0), unlike the inverted default of MaskBox, so
  // emptiness shows in gMask's size, not here.
  gMaskRowMin = gMaskRowMax = gMaskColMin = gMaskColMax = 0;
  gRings = {};
  gBoundary = {};
  gStreams = {};
  gNearStreams = {};

  // The default stream threshold is 0, which a run rejects, so settings must be filled in again
  // first.
  gRun = RunSettings{};
  gSnapE = gSnapN = 0;
  gPolyAreaKm2 = gPerimeterKm = 0;

  gBusy = false;
  // Plain bools without synchronisation: reset only on the owning thread, with no operation under
  // way.
  gCancel = false;
}

}  // namespace pontivo::catchment
