// D8 flow directions and flow accumulation over the processing grid.
//
// Direction codes, one byte per cell, numbered from north clockwise (0 = drains nowhere):
//
//      8 1 2        NW  N  NE
//      7 . 3         W  .  E
//      6 5 4        SW  S  SE
//
// D8 rule (O'Callaghan and Mark, 1984): a valid cell (elevation above -9000) drains to the valid
// neighbour of steepest descent, drop = (c - z) / step computed in 64-bit floats, where the step
// is 1 for N, E, S, W and sqrt(2) for the diagonals (square cells, lengths in cells). Only
// strictly lower neighbours count and a drop must be strictly greater than the best so far, so
// equal drops go to the first direction in the order N, NE, E, SE, S, SW, W, NW. A valid cell
// with no strictly lower valid neighbour gets 0; on a conditioned grid that happens only on the
// grid border and next to NoData, where water leaves the grid.
//
// Accumulation: for every cell, the number of cells whose flow passes through it, the cell itself
// included; NoData cells count 1 and drain nowhere. The sum over all cells with code 0 is the
// number of cells of the grid.
#pragma once

#include <cstdint>
#include <span>

namespace pontivo::catchment {

// Writes the D8 code of every cell of the elevations z (nrows x ncols, raster layout) into dir.
// Preconditions: nrows, ncols >= 0, z.size() == dir.size() == nrows * ncols
// (std::invalid_argument otherwise).
// Reports progress 42 + (row * 8) div nrows and calls CheckCancel after every row whose index is
// a multiple of 100; throws CatchmentError 1001 when cancelled (dir is then incomplete).
void ComputeD8Grid(std::int32_t nrows, std::int32_t ncols, std::span<const float> z,
                   std::span<std::uint8_t> dir);

// Writes the flow accumulation of the codes dir (nrows x ncols) into acc.
// Preconditions: nrows, ncols >= 0, dir.size() == acc.size() == nrows * ncols
// (std::invalid_argument otherwise); every non-zero code points to a cell inside the grid and
// the codes form no cycle, as for every grid of codes written by ComputeD8Grid over conditioned
// elevations (each step goes to a strictly lower cell).
// Reports progress 50 to 60 and calls CheckCancel every 262144 cells; throws CatchmentError 1001
// when cancelled (acc is then incomplete). Working memory: 1 byte per cell, allocated once.
void ComputeAccumulationGrid(std::int32_t nrows, std::int32_t ncols,
                             std::span<const std::uint8_t> dir, std::span<std::int32_t> acc);

// The same with the caller's in-degree store: indegree holds nrows * ncols zero bytes
// (std::invalid_argument otherwise) and is scratch afterwards. Lets a caller reuse the memory.
void ComputeAccumulationGrid(std::int32_t nrows, std::int32_t ncols,
                             std::span<const std::uint8_t> dir, std::span<std::int32_t> acc,
                             std::span<std::uint8_t> indegree);

// The run's forms over the rows and columns of gGrid: ComputeD8 allocates gFlowDir and fills it
// from gCondZ; ComputeAccumulation allocates gFlowAcc and fills it from gFlowDir.
void ComputeD8();
void ComputeAccumulation();

// The index of the cell that cell i drains to by its gFlowDir code, or -1 when the code is 0.
// No bounds test: every code written by ComputeD8 points to a cell inside the grid.
std::int32_t DownstreamCell(std::int32_t i);
// The same over the codes dir of a grid of ncols columns.
std::int32_t DownstreamCell(std::span<const std::uint8_t> dir, std::int32_t ncols, std::int32_t i);

}  // namespace pontivo::catchment
