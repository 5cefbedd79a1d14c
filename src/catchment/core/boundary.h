// The catchment boundary polygon: ring arithmetic, the raster-to-polygon tracer, Gaussian ring
// smoothing, Douglas-Peucker simplification, the even-odd point-in-polygon test and the
// assembly of the final boundary.
//
// All coordinates are metres of the processing grid's UTM zone (gGrid). Every ring produced here
// is closed (its last vertex repeats the first, so k corners give k + 1 points); outer rings run
// counter-clockwise (positive signed area with x east and y north) and holes clockwise.
//
// The tracer walks the cell edges of the mask on the lattice of cell corners of the mask's box:
//
//     lattice vertex v = row * (C + 1) + column, row 0 on the north edge of the box
//
//        v ---top---> v+1          every side of a mask cell whose neighbour is not in the
//        ^            |            mask becomes one directed edge, so a region is enclosed
//      left   cell  right          clockwise on a north-up map and a hole counter-clockwise;
//        |            v            the orientation pass then turns outer rings
//      v+C+1 <-bottom- v+C+2       counter-clockwise and holes clockwise.
//
// Where two mask cells touch only at a corner, that corner has two outgoing edges and the walk
// takes the left turn: the outer boundary follows 8-connected regions and holes are 4-connected.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "catchment/core/records.h"

namespace pontivo::catchment {

// Signed shoelace area of a closed ring in m2 (x east, y north): positive for counter-clockwise.
// The closing segment is already in the vertex list.
double RingArea(const PolyRing& ring);

// Length of a closed ring in m: the sum of its segments.
double RingLength(const PolyRing& ring);

// Reverses the vertex order in place (a closed ring stays closed).
void ReverseRing(PolyRing& ring);

// dst becomes a copy of src (vertices and hole flag).
void CopyRing(const PolyRing& src, PolyRing& dst);

// True when the cell (row, col), relative to the mask's box of boxRows x boxCols cells, lies in
// the box and its gMask value is 1. Cells outside the box count as outside the mask.
bool MaskAt(std::int32_t row, std::int32_t col, std::int32_t boxCols, std::int32_t boxRows);
// The same over the mask (one byte per cell of grid) with its box.
bool MaskAt(const GridHeader& grid, std::span<const std::uint8_t> mask, const MaskBox& box,
            std::int32_t row, std::int32_t col, std::int32_t boxCols, std::int32_t boxRows);

// Traces the cell edges of gMask (within gMaskRowMin..gMaskRowMax, gMaskColMin..gMaskColMax)
// into closed rings of corner points and replaces gRings with them. Rings come in the order in
// which their first lattice vertex is found (row-major from the north-west). The ring of largest
// absolute area (the first of equals) decides which rings are outer: those of its orientation
// are outer rings, the others holes. An empty mask (inverted box) gives no rings.
// Checks for cancel every 200000 lattice vertices (CatchmentError 1001).
void TraceBoundary();
// The same over the mask (one byte per cell of grid) with its box, into rings.
void TraceBoundary(const GridHeader& grid, std::span<const std::uint8_t> mask, const MaskBox& box,
                   std::vector<PolyRing>& rings);

// Gaussian smoothing of a closed ring followed by simplification.
//   1. The ring is resampled at a step of cell / 2 along its segments (N samples).
//   2. The samples are convolved circularly with a Gaussian of width 0.6 * strength * cell
//      (sigma = 1.2 * strength samples, at least 0.5), truncated at
//      K = floor(min(3 sigma, (N - 1) div 2)) samples on each side.
//   3. The smoothed ring (N samples plus the closing vertex) is simplified with a tolerance
//      of 0.05 * cell.
// When K <= 0 (a tiny ring) dst is a plain copy of src and nothing is simplified.
// cell: the grid cell size in m (> 0); strength: 1..6. dst keeps src's hole flag.
void SmoothRing(const PolyRing& src, PolyRing& dst, double cell, std::int32_t strength);

// Douglas-Peucker simplification (Douglas & Peucker 1973) of the vertex list taken as an open
// polyline from vertex 0 to vertex n - 1, both always kept. Distances are to the segment (the
// projection is clamped to its ends); for a zero-length segment, such as the first one of a
// closed ring, the distance to its start is used. A vertex is kept when its distance is strictly
// greater than the tolerance (m); the first of equally distant vertices wins. A closed ring stays
// closed. dst keeps src's hole flag.
void SimplifyRing(const PolyRing& src, PolyRing& dst, double tolerance);

// Even-odd test of the point (x, y) against all rings: a ray towards +x flips the inside flag at
// every segment that crosses the horizontal through y (one end above y, the other not) with
// x < x_cross. Horizontal segments never count, and holes need no special handling. A point on a
// western vertical edge counts as inside, one on an eastern edge as outside.
// Pass one ring as std::span(&ring, 1).
bool PointInRings(std::span<const PolyRing> rings, double x, double y);

// Builds the final catchment boundary gBoundary from gRings and the snapped outlet
// (gSnapE, gSnapN), trying the given smoothing strength first and then lower ones until the
// outlet lies inside the boundary:
//   - at strength >= 1 every outer ring and every hole of at least 4 cells is smoothed
//     (SmoothRing) and smaller holes are dropped; at strength 0 every raw ring is copied;
//   - when the outlet falls outside at strength s > 0, logs "Smoothing strength <s> moved the
//     boundary past the outlet; trying <s - 1>." and tries again;
//   - at strength 0 the raw rings are final even when the outlet falls outside them (which only
//     an empty or inconsistent mask can cause).
// Then sets gPolyAreaKm2 = |sum of signed ring areas| / 1e6 (net area on the UTM plane) and
// gPerimeterKm = sum of ring lengths / UtmScaleFactor(gSnapE) / 1000, writes the strength used
// into gRun.SmoothStrength and, when it is at least 1, logs "Boundary smoothed (strength <s>):
// polygon area <area, 4 decimals> km2".
// strength: 0 (off) to 6; a negative strength is taken as 0.
void BuildBoundary(std::int32_t strength);
// The same from rings and the snapped outlet (snapE, snapN) into boundary, polyAreaKm2 and
// perimeterKm; returns the strength used instead of writing it into gRun.
std::int32_t BuildBoundary(const GridHeader& grid, std::span<const PolyRing> rings, double snapE,
                           double snapN, std::int32_t strength, std::vector<PolyRing>& boundary,
                           double& polyAreaKm2, double& perimeterKm);

}  // namespace pontivo::catchment
