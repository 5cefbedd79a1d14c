// Records, raster layout, NoData rule, D8 tables and shared state of the catchment tool.
//
// The loaded DEM lives in the namespace-level variables declared at the end of this header, with
// the processing state of the single-step forms of the analysis; they start zero, false or
// empty and belong to the window's thread. A delineation run (run.h) reads the DEM it is given
// and returns its result as a value, so it may run on a worker thread while the window keeps
// the previous result; it touches none of these variables.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace pontivo::catchment {

// ---------------------------------------------------------------------------------------------
// Raster layout
//
// Every grid raster (DEM, processing grid, conditioned grid, flow directions, accumulation,
// masks) is a 0-based vector of NCols x NRows elements in row-major order from the north-west
// cell; cell (r, c) has index r * NCols + c. Row 0 is the northernmost, column 0 the westernmost.
//
//   (XMin, YMax)
//        +--------+--------+---  x grows east
//        | (0,0)  | (0,1)  |
//        +--------+--------+---
//        | (1,0)  | (1,1)  |      cell centre of (r, c):
//        +--------+--------+---     x = XMin + (c + 0.5) * CellX
//        |                          y = YMax - (r + 0.5) * CellY
//   y grows north, rows run south
//
// A point on the west or north edge of a cell belongs to that cell; a point on the east edge of
// the last column (or the south edge of the last row) lies outside the raster.
// ---------------------------------------------------------------------------------------------

// Elevations are 32-bit floats in metres. A missing value is stored as kNoData; a value counts as
// valid exactly when it is greater than kNoDataLimit, so anything at or below -9000 is NoData.
inline constexpr float kNoData = -99999.0f;
inline constexpr float kNoDataLimit = -9000.0f;

inline constexpr bool IsValidZ(float z) { return z > kNoDataLimit; }
inline constexpr bool IsValidZ(double z) { return z > static_cast<double>(kNoDataLimit); }

// CrsKind values of GridHeader.
inline constexpr std::int32_t kCrsUnknown = 0;     // unknown or unsupported
inline constexpr std::int32_t kCrsGeographic = 1;  // geographic, treated as WGS 84
inline constexpr std::int32_t kCrsUtm = 2;         // UTM in metres

// Geometry and coordinate reference system of a raster. A record is valid once its producer has
// filled it; a value-initialised one (GridHeader{}) is all zero and empty.
struct GridHeader {
  std::int32_t NCols = 0;  // number of columns
  std::int32_t NRows = 0;  // number of rows
  double XMin = 0;         // x of the west edge of column 0 (degrees of longitude or metres)
  double YMax = 0;         // y of the north edge of row 0 (degrees of latitude or metres)
  double CellX = 0;        // cell width, positive
  double CellY = 0;        // cell height, positive
  std::int32_t CrsKind = kCrsUnknown;  // kCrsUnknown, kCrsGeographic or kCrsUtm
  std::int32_t UtmZone = 0;            // 1..60 when CrsKind is kCrsUtm
  bool UtmSouth = false;               // southern hemisphere (false northing 10000000 m)
  std::int32_t Epsg = 0;  // EPSG code as declared or chosen (also unsupported ones); 0 = none
  std::string CrsName;    // readable name of the CRS
};

// Number of cells of a header, as a 64-bit count (a corrupt header can overflow 32 bits).
inline std::int64_t CellCount(const GridHeader& h) {
  return static_cast<std::int64_t>(h.NCols) * static_cast<std::int64_t>(h.NRows);
}

// Index of cell (r, c); the caller keeps r and c inside the raster.
inline std::int64_t CellIndex(const GridHeader& h, std::int32_t r, std::int32_t c) {
  return static_cast<std::int64_t>(r) * h.NCols + c;
}

// Row and column of an index: r = i div NCols, c = i mod NCols.
inline std::int32_t RowOf(const GridHeader& h, std::int64_t i) {
  return static_cast<std::int32_t>(i / h.NCols);
}
inline std::int32_t ColOf(const GridHeader& h, std::int64_t i) {
  return static_cast<std::int32_t>(i % h.NCols);
}

// Centre of cell (r, c) in the raster's CRS.
inline double CellCentreX(const GridHeader& h, std::int32_t c) {
  return h.XMin + (c + 0.5) * h.CellX;
}
inline double CellCentreY(const GridHeader& h, std::int32_t r) {
  return h.YMax - (r + 0.5) * h.CellY;
}

// True when row and column lie inside the raster.
inline bool InRaster(const GridHeader& h, std::int64_t r, std::int64_t c) {
  return r >= 0 && r < h.NRows && c >= 0 && c < h.NCols;
}

// The cell that holds the point (x, y): c = floor((x - XMin) / CellX),
// r = floor((YMax - y) / CellY). Returns true and writes r and c when the point lies in the
// raster; returns false (r and c then -1) when it lies outside or is not a number.
bool CellOfPoint(const GridHeader& h, double x, double y, std::int32_t& r, std::int32_t& c);

// ---------------------------------------------------------------------------------------------
// D8 flow directions
//
// A direction is one byte: 0 drains nowhere, 1..8 name the neighbour drained to. The tables are
// indexed 0..7 by code - 1, N first and then clockwise; neighbour loops run in this order and
// their tie-breaks depend on it.
//
//      8 NW   1 N   2 NE          index k = code - 1
//      7 W     *    3 E           the neighbour at index k drains into the centre exactly when
//      6 SW   5 S   4 SE          its own code is ((k + 4) mod 8) + 1
//
// Loops skip neighbours outside the raster by row and column bounds, never by wrapping.
// ---------------------------------------------------------------------------------------------

inline constexpr std::array<std::int32_t, 8> gDRow = {-1, -1, 0, 1, 1, 1, 0, -1};
inline constexpr std::array<std::int32_t, 8> gDCol = {0, 1, 1, 1, 0, -1, -1, -1};
// Step length in cells: 1 straight, sqrt(2) diagonal (the double nearest to sqrt(2)).
inline constexpr double kSqrt2 = 1.4142135623730951;
inline constexpr std::array<double, 8> gDDist = {1, kSqrt2, 1, kSqrt2, 1, kSqrt2, 1, kSqrt2};

// Code (1..8) that a neighbour at table index k (0..7) has when it drains into the centre cell.
inline constexpr std::uint8_t OppositeCode(int k) {
  return static_cast<std::uint8_t>(((k + 4) % 8) + 1);
}

// Powers of two 2^0..2^30 as 32-bit signed integers (2^31 does not fit).
inline constexpr std::array<std::int32_t, 31> gPow2 = [] {
  std::array<std::int32_t, 31> p{};
  p[0] = 1;
  for (int i = 1; i <= 30; ++i) p[i] = 2 * p[i - 1];
  return p;
}();

// The fixed tables above are compile-time constants, so there is nothing to fill at start-up;
// the window still calls this first thing when it loads, and it stays harmless to call again.
void InitGlobals();

// ---------------------------------------------------------------------------------------------
// Run settings and vector results
// ---------------------------------------------------------------------------------------------

// Inputs of one delineation run, filled by the window within the ranges it admits.
struct RunSettings {
  double OutletLat = 0;             // WGS 84 degrees, the run accepts -84..84
  double OutletLon = 0;             // WGS 84 degrees, the run accepts -180..180
  double SnapDistM = 0;             // snapping distance in m, 0 = no snapping, >= 0
  bool SnapByAccumulation = false;  // true: highest accumulation; false: nearest stream cell
  double StreamThresholdKm2 = 0;    // stream threshold as contributing area in km2, > 0
  std::int32_t GapFillCells = 0;    // NoData gap-filling size in cells, 0 = none
  double WindowKm = 0;              // half-width of the processing window in km, 0 = whole DEM
  double TargetResM = 0;            // processing cell size in m, 0 = native resolution
  std::int32_t SmoothStrength = 0;  // boundary smoothing strength 0 (off)..6
};

// The inclusive box of rows and columns that holds a catchment mask's cells; an empty mask has
// an inverted box (RowMax < RowMin).
struct MaskBox {
  std::int32_t RowMin = 0;
  std::int32_t RowMax = -1;
  std::int32_t ColMin = 0;
  std::int32_t ColMax = -1;
};

// One closed ring of the catchment boundary in metres of the processing grid's UTM zone. The last
// vertex repeats the first; outer rings run counter-clockwise, holes clockwise.
struct PolyRing {
  std::vector<double> X;  // eastings
  std::vector<double> Y;  // northings, same length as X
  bool IsHole = false;

  // Number of vertices, the closing vertex included.
  std::int32_t NumPoints() const { return static_cast<std::int32_t>(X.size()); }
};

// One polyline of the drainage network in metres of the processing grid's UTM zone; vertices are
// cell centres from upstream to downstream, at least two.
struct StreamLine {
  std::vector<double> X;  // eastings
  std::vector<double> Y;  // northings, same length as X
  double UpAreaKm2 = 0;   // contributing area at the last vertex, km2

  std::int32_t NumPoints() const { return static_cast<std::int32_t>(X.size()); }
};

// ---------------------------------------------------------------------------------------------
// Shared state. The comment after each group names who writes it; everything else only reads.
// Lists (rings, boundary, streams) carry their count as their size: clearing a list is setting
// its count to 0.
// ---------------------------------------------------------------------------------------------

// DEM state, written by the DEM loader (and its readers).
extern GridHeader gDem;            // header of the loaded DEM (the user's EPSG may override CRS)
extern std::vector<float> gDemZ;   // elevations, raster layout and NoData rule above
extern bool gDemLoaded;            // a DEM is loaded and has passed its checks
extern std::string gDemPath;       // file the DEM was read from
extern std::string gDemSource;     // "Local file" or a dataset name
extern double gDemNoDataFrac;      // fraction of NoData samples
extern double gDemZMin, gDemZMax;  // elevation range
extern double gDemResM;            // resolution in metres
extern double gDemLonMin, gDemLatMin, gDemLonMax, gDemLatMax;  // coverage box, WGS 84 degrees

// Processing state of the shared-state forms of the steps (BuildProcessingGrid(lat, ...),
// ConditionDem, ComputeD8, ...), which tests and tools use one step at a time. A delineation run
// keeps its working rasters to itself and returns its result as a value (run.h).
extern GridHeader gGrid;                    // header of the UTM processing grid
extern std::vector<float> gGridZ;           // processing-grid elevations, gap-filled
extern std::vector<float> gCondZ;           // conditioned elevations (lives only during a run)
extern std::vector<std::uint8_t> gFlowDir;  // D8 code per cell (only during a run)
extern std::vector<std::int32_t> gFlowAcc;  // accumulation in cells, each counting itself
extern std::vector<std::uint8_t> gMask;     // 1 = in the catchment, 0 = outside
extern std::int32_t gMaskRowMin, gMaskRowMax, gMaskColMin, gMaskColMax;  // inclusive box
extern std::vector<PolyRing> gRings;          // raw boundary rings along cell edges
extern std::vector<PolyRing> gBoundary;       // final catchment boundary
extern std::vector<StreamLine> gStreams;      // drainage network inside the catchment
extern std::vector<StreamLine> gNearStreams;  // stream lines outside it, near the outlet

// Boundary inputs and outputs of the shared-state form of BuildBoundary. A delineation run does
// not write them: it returns its result as a value (DelineationResult, run.h).
extern RunSettings gRun;       // settings of the last run (SmoothStrength: strength used)
extern double gSnapE, gSnapN;  // centre of the snapped outlet cell, m
extern double gPolyAreaKm2;    // area of the final boundary polygon, km2
extern double gPerimeterKm;    // perimeter of the final boundary, km

// Flags of the window's long operations on its own thread. A run on a worker thread has its own
// atomic cancel flag (RunFeedback, feedback.h).
extern bool gBusy;    // a long operation is under way (window's SetBusy)
extern bool gCancel;  // the user asked the running operation to stop (read by CheckCancel)

// Puts every shared variable back to its program-start value (zero, false, empty). Tests use it
// to start from a clean state; the program itself never needs it.
void ResetSharedState();

}  // namespace pontivo::catchment
