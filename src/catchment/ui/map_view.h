#pragma once
// The map view of the catchment window: its state, the fitting of the view, the coordinate
// chains between screen pixels, the view zone, the DEM's CRS and the processing grid's zone, and
// the raster background (hillshade, elevation colours or a plain fill, with an optional blue
// tint over the catchment). Pure functions over the state below and the loaded DEM; no drawing
// surface, no Qt.
//
// The map has no projection of its own: it is drawn in one UTM zone, the view zone, set from
// the DEM when one is loaded and switched to the processing grid's zone after a run.
//
// Frames:
//   screen  pixels of picMap, w x h, origin top-left, y downwards; pixel (c, r) is centred at
//           (c + 0.5, r + 0.5)
//   view    metres in the view zone (gViewZone, gViewSouth)
//   DEM     the loaded DEM's CRS (gDem): degrees for a geographic DEM, metres of its own zone
//           for a UTM one
//   grid    metres in the processing grid's zone: everything a run returns
//
// "Rounded" means to the nearest integer, ties to even.

#include <atomic>
#include <cstdint>
#include <vector>

#include "catchment/core/records.h"
#include "catchment/core/run.h"

namespace pontivo::catchment::ui {

// ---- Map state (zero at program start; outlives the window) -----------------------------------
//
// Each thread has its own: the window's is the one shown; a thread that draws the map for the
// window starts from a copy of it (MapState), so that the window may move on meanwhile. The
// library is linked into its programs, so each access is a plain offset from the thread pointer
// (the local-exec model), with no table to read.
#define MAP_STATE_TLS __attribute__((tls_model("local-exec"))) thread_local

extern MAP_STATE_TLS std::int32_t gViewZone;  // UTM zone the map is drawn in, 1..60
extern MAP_STATE_TLS bool gViewSouth;         // southern hemisphere of the view zone
extern MAP_STATE_TLS double gViewX, gViewY;   // view point at the picture's centre, metres
extern MAP_STATE_TLS double gViewScale;       // metres per pixel; 0 until first fitted
extern MAP_STATE_TLS bool gMapReady;          // a DEM is there to show, the view zone is set
extern MAP_STATE_TLS std::int32_t gBasemap;   // index of cboBase: 0 OSM, 1 OpenTopoMap,
                                              // 2 hillshade, 3 elevation colours, 4 plain
extern MAP_STATE_TLS bool gOutletSet;  // an entered outlet is drawn as a marker while no result
extern MAP_STATE_TLS double gOutletLat, gOutletLon;  // that outlet, WGS 84 degrees
extern MAP_STATE_TLS bool gDrawing;                  // a redraw is under way
extern MAP_STATE_TLS bool gTilesShown;               // the last redraw drew a basemap tile
// Background raster of the last redraw, 0x00RRGGBB.
extern MAP_STATE_TLS std::vector<std::int32_t> gMapPixels;

// Puts the map state back to its program-start values (tests).
void ResetMapState();

// What a drawing of the map reads of the map state: the view, the background and the outlet.
struct MapState {
  std::int32_t zone = 0;
  bool south = false;
  double x = 0, y = 0, scale = 0;
  bool ready = false;
  std::int32_t basemap = 0;
  bool outlet_set = false;
  double outlet_lat = 0, outlet_lon = 0;
};
// The calling thread's map state, and setting it.
MapState CurrentMapState();
void ApplyMapState(const MapState& state);

// Background modes of RenderBackground.
inline constexpr std::int32_t kRenderHillshade = 0;
inline constexpr std::int32_t kRenderElevation = 1;
inline constexpr std::int32_t kRenderPlain = 2;

// ---- View -------------------------------------------------------------------------------------

// The view zone from the loaded DEM (its own zone when it is UTM, else the zone and hemisphere of
// the centre of its coverage box), and gMapReady.
void InitMapZone();

// Centres the view on the box and sets the scale so that it fits with a 5 % margin on each side
// of the tighter dimension; an empty box gives 30 m per pixel. A picture below 10 pixels in
// either direction leaves the view as it is.
void FitView(double min_x, double max_x, double min_y, double max_y, std::int32_t w,
             std::int32_t h);

// The DEM's coverage edges (21 points on each) projected into the view zone: their box.
void DemExtentView(double& min_x, double& max_x, double& min_y, double& max_y);

// Fits the view to the DEM.
void ZoomToDem(std::int32_t w, std::int32_t h);

// Fits the view to the catchment's boundary and the entered outlet (grid frame, which is the
// view frame after a run); nothing without a result.
void ZoomToCatchment(const DelineationResult* result, std::int32_t w, std::int32_t h);

// ---- Coordinate chains ------------------------------------------------------------------------

void ScreenToWorld(double px, double py, std::int32_t w, std::int32_t h, double& e, double& n);
void WorldToScreen(double e, double n, std::int32_t w, std::int32_t h, double& px, double& py);
// A view point in the loaded DEM's CRS.
void ViewToDem(double e, double n, double& x, double& y);
// A point of the grid frame (the zone of `grid`) in the view zone.
void GridToView(const GridHeader& grid, double e, double n, double& ve, double& vn);

// ---- Colours and the background raster --------------------------------------------------------

// 0x00RRGGBB, each channel clamped to 0..255 first.
std::int32_t Rgb32(std::int32_t r, std::int32_t g, std::int32_t b);

// The elevation ramp at relative height t (clamped to 0..1): green (70, 140, 80) through yellow
// (220, 210, 60) and brown (160, 120, 70) to near-white (250, 250, 250).
void ElevColour(double t, std::int32_t& r, std::int32_t& g, std::int32_t& b);

// Half the central difference of `samples` (w x h, row-major) at (col, row) in the direction
// (d_col, d_row): a neighbour outside the picture or not above -9000 counts as `centre`.
double HalfDiff(const std::vector<float>& samples, std::int32_t w, std::int32_t h,
                std::int32_t col, std::int32_t row, std::int32_t d_col, std::int32_t d_row,
                double centre);

// Fills `pixels` (resized to w x h, row 0 at the top) with the background of the view centred at
// (cx, cy) at `scale` metres per pixel, in the view zone: the hillshade, elevation colours with
// hillshade, or the plain fill of the DEM's valid cells, (244, 244, 240) elsewhere. With `tint`
// and a result, pixels over the catchment are blended 25 % towards (30, 144, 255). The DEM is
// sampled in its nearest cell; its CRS is computed exactly for every 8th column and the last
// one of each row and interpolated in between. A scale that is not a positive finite number
// gives the plain background colour everywhere. A render that is no longer wanted sets `stop`:
// it is read at every row, and once set the raster is left unfinished.
void RenderBackground(std::vector<std::int32_t>& pixels, std::int32_t w, std::int32_t h,
                      double cx, double cy, double scale, std::int32_t mode, bool tint,
                      const DelineationResult* result, const std::atomic<bool>* stop = nullptr);

}  // namespace pontivo::catchment::ui
