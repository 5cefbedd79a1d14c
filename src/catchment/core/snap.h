// The steps of a run that work on the routed processing grid: snapping the entered outlet onto a
// stream cell, collecting the catchment of the outlet cell into gMask, and turning the stream
// cells of a region into polylines.
//
// A stream cell is a cell whose accumulation (gFlowAcc, in cells, each cell counting itself) is
// at least the threshold t in cells; t is a real number of at least 1 that the run derives from
// the stream threshold in km2, so a cell needs acc >= t, e.g. 556 cells for t = 555.6.
//
// All three read gGrid (square cells of CellX metres) and the D8 tables of records.h; snapping
// reads gCondZ and gFlowAcc, the mask gFlowDir, the stream lines gFlowDir and gFlowAcc.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "catchment/core/records.h"

namespace pontivo::catchment {

// Moves the entered outlet (e, n), metres of the grid's UTM zone, onto a stream cell and returns
// the index of the outlet cell.
//
// distM > 0: the candidates are the cells with a valid conditioned elevation and an accumulation
//   of at least t whose centre lies within distM metres of (e, n), searched in the square of
//   R = ceiling(distM / cell) cells around the cell that holds the point, row by row from the
//   north and each row from the west.
//   byAccumulation: the candidate of highest accumulation; of equal ones the first found.
//   otherwise (nearest stream cell): the nearest candidate; distances within 0.000001 m of the
//   best so far count as equal, and then the higher accumulation wins (the best distance keeps
//   its old value); of equal distance and accumulation the first found (northern, then western).
//   onStream is set true.
// distM = 0: the cell that holds the point, unmoved; onStream tells whether it is a stream cell.
//
// Throws CatchmentError 1003 "Outlet is outside the processing grid." when (e, n) lies outside
// the grid (a point on its east or south edge is outside), 1003 "The outlet cell is NoData." for
// a NoData cell without snapping, and 1004 "No stream cell (contributing area >= threshold)
// within <distM, 0 decimals> m of the outlet. Increase the snapping distance, lower the stream
// threshold, or check the coordinates." when no candidate lies within distM.
std::int32_t SnapOutlet(double e, double n, double distM, double t, bool byAccumulation,
                        bool& onStream);
// The same over a grid's elevations z and accumulations acc. Only whether an elevation is
// valid is read, which conditioning does not change, so the conditioned or the unconditioned
// elevations serve alike.
std::int32_t SnapOutlet(const GridHeader& grid, std::span<const float> z,
                        std::span<const std::int32_t> acc, double e, double n, double distM,
                        double t, bool byAccumulation, bool& onStream);

// Fills gMask (1 = drains to the outlet cell, the outlet included; 0 elsewhere) by a
// breadth-first walk upstream from the outlet, visiting neighbours in the D8 table order, and
// sets gMaskRowMin/Max and gMaskColMin/Max to the inclusive box of the mask's cells. Returns the
// number of catchment cells. Every catchment cell other than the outlet is valid, because only
// valid cells have a code.
// Precondition: 0 <= outlet < NRows x NCols of gGrid, gFlowDir filled.
// Checks for cancel every 262144 cells read (CatchmentError 1001).
std::int32_t DelineateCatchment(std::int32_t outlet);
// The same over a grid's codes dir, into mask and its box. expected_cells, when known (the
// outlet's accumulation), sizes the walk's queue at once; 0 lets it grow.
std::int32_t DelineateCatchment(const GridHeader& grid, std::span<const std::uint8_t> dir,
                                std::int32_t outlet, std::vector<std::uint8_t>& mask, MaskBox& box,
                                std::int64_t expected_cells = 0);

// Turns the stream cells of a region into polylines and replaces lines with them.
//
// region: one byte per cell of gGrid; the region is the cells whose byte equals value, all of
//   them inside the box rows r0..r1, columns k0..k1 (inclusive). A stream cell of the region is
//   a region cell with an accumulation of at least t.
// Each line runs from a channel head (a stream cell of the region into which no stream cell of
// the region drains) or from a confluence (one into which two or more drain) down to the next
// confluence, which it includes as its last vertex, or to the last stream cell of the region
// before the flow leaves the region. Paths of one cell give no line. Vertices are cell centres
// from upstream to downstream; UpAreaKm2 is the accumulation of the last vertex times the cell
// area. Lines come in the order of their starts: channel heads north to south, west to east,
// then confluences in the order they are first reached.
void ExtractStreams(std::span<const std::uint8_t> region, std::uint8_t value, double t,
                    std::int32_t r0, std::int32_t r1, std::int32_t k0, std::int32_t k1,
                    std::vector<StreamLine>& lines);
// The same over a grid's codes dir and accumulations acc.
void ExtractStreams(const GridHeader& grid, std::span<const std::uint8_t> dir,
                    std::span<const std::int32_t> acc, std::span<const std::uint8_t> region,
                    std::uint8_t value, double t, std::int32_t r0, std::int32_t r1, std::int32_t k0,
                    std::int32_t k1, std::vector<StreamLine>& lines);

}  // namespace pontivo::catchment
