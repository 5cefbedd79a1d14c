// The processing grid of a catchment run and the filling of small NoData gaps in it.
//
// Every run turns the loaded DEM, whatever its CRS, into gGrid / gGridZ: square cells in one
// WGS 84 / UTM zone, covering the DEM or a window around the outlet. All hydrological steps work
// on this grid only. Small enclosed NoData gaps of it are then filled so that a few missing cells
// do not cut the drainage network; large gaps and gaps that reach the grid edge stay NoData.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "catchment/core/records.h"

namespace pontivo::catchment {

// The largest processing grid (cells), and the smallest number of columns and of rows.
inline constexpr double kMaxGridCells = 16'000'000.0;
inline constexpr std::int32_t kMinGridSide = 10;
// The finest processing cell size in metres.
inline constexpr double kMinGridResM = 0.5;

// Builds gGrid and gGridZ from the loaded DEM (gDem, gDemZ).
//
// lat, lon:   the entered outlet, WGS 84 degrees. A UTM DEM keeps its own zone and hemisphere;
//             otherwise the zone is that of the outlet longitude, southern for a latitude below 0.
// windowKm:   half-width in km of the square around the outlet the grid is cut to; 0 or less
//             keeps the whole DEM.
// targetResM: cell size in metres; 0 or less takes the DEM's own (for a geographic DEM the
//             smaller axis at the outlet latitude, to 0.01 m). Never finer than 0.5 m.
//
// A UTM DEM whose cells already have the chosen size is copied cell for cell on its own
// lattice; any other DEM is sampled bilinearly (SampleDem) at every grid cell centre, a
// geographic one through an exact inverse projection of every 16th column centre (and the last)
// with linear interpolation of latitude and longitude in between.
//
// Logs "Processing grid: WGS 84 / UTM zone <zz><N|S>, <res> m cells, <cols> x <rows>
// (<millions> M cells)" before the size checks; reports progress 6 to 17 and checks for cancel
// every 100 rows while copying and every 50 rows while resampling.
// Throws CatchmentError 1003 when no DEM is loaded, the window misses the DEM, the grid would
// exceed 16,000,000 cells or has fewer than 10 columns or rows (gGrid and gGridZ are then left
// as they were), and 1001 when cancelled while filling (gGrid is then the new header with a
// partly filled gGridZ).
void BuildProcessingGrid(double lat, double lon, double windowKm, double targetResM);

// The same from the DEM (dem, dem_z) into (grid, grid_z), without the shared state. Throws
// 1003 "No DEM loaded." when dem_z does not hold the DEM's cells. On a size error grid and
// grid_z are left as they were; the old grid_z is released before the new one is allocated.
void BuildProcessingGrid(const GridHeader& dem, std::span<const float> dem_z, double lat,
                         double lon, double windowKm, double targetResM, GridHeader& grid,
                         std::vector<float>& grid_z);

// Fills the enclosed NoData regions of gGridZ that have at most (2n)^2 cells.
//
// Regions are 4-connected (cells touching only at a corner are separate regions). A region is
// filled only when none of its cells lies in the first or last row or column of the grid and
// at least one valid cell borders it; each of its cells then gets the inverse-distance-squared
// mean (distances in cells) of the bordering valid cells, every step-th of them with
// step = max(1, border entries div 200). Values filled in this pass never serve as border values.
//
// n: gap-filling size in cells; 0 or less does nothing. Does nothing either, and logs nothing,
// when the grid has no NoData cell. Otherwise logs "Filled <cells> NoData cells in <regions>
// small gap(s)." or "NoData regions present but none small enough to fill; kept as NoData.".
// Checks for cancel every 500,000 cells (CatchmentError 1001).
void FillNoDataGaps(std::int32_t n);
// The same on the elevations grid_z of the grid.
void FillNoDataGaps(const GridHeader& grid, std::span<float> grid_z, std::int32_t n);

// Grows a box by one point; each bound on its own, strict comparisons.
void ExtendBounds(double x, double y, double& minX, double& maxX, double& minY, double& maxY);

}  // namespace pontivo::catchment
