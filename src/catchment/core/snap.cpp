#include "catchment/core/snap.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>
#include <utility>

#include "catchment/core/detail/raster_memory.h"
#include "catchment/core/errors.h"
#include "catchment/core/feedback.h"
#include "catchment/core/flow.h"
#include "catchment/core/util.h"

namespace pontivo::catchment {

std::int32_t SnapOutlet(double e, double n, double distM, double t, bool byAccumulation,
                        bool& onStream) {
  return SnapOutlet(gGrid, gCondZ, gFlowAcc, e, n, distM, t, byAccumulation, onStream);
}

std::int32_t SnapOutlet(const GridHeader& grid, std::span<const float> z,
                        std::span<const std::int32_t> flow_acc, double e, double n, double distM,
                        double t, bool byAccumulation, bool& onStream) {
  const double c = grid.CellX;
  const std::int32_t nr = grid.NRows;
  const std::int32_t nc = grid.NCols;
  std::int32_t row = -1, col = -1;
  if (!CellOfPoint(grid, e, n, row, col)) {
    RaiseError(kErrDemProblem, "Outlet is outside the processing grid.");
  }

  if (distM > 0) {
    // The search square, bounded in doubles first so that a huge distance cannot overflow.
    const double reach = CeilD(distM / c);
    const auto rowFrom = static_cast<std::int32_t>(MaxD(0, row - reach));
    const auto rowTo = static_cast<std::int32_t>(MinD(nr - 1, row + reach));
    const auto colFrom = static_cast<std::int32_t>(MaxD(0, col - reach));
    const auto colTo = static_cast<std::int32_t>(MinD(nc - 1, col + reach));

    std::int32_t best = -1;
    double bestDist = 1e30;
    std::int64_t bestAcc = -1;
    for (std::int32_t r = rowFrom; r <= rowTo; ++r) {
      for (std::int32_t k = colFrom; k <= colTo; ++k) {
        const auto i = static_cast<std::size_t>(CellIndex(grid, r, k));
        const std::int32_t acc = flow_acc[i];
        if (!IsValidZ(z[i]) || !(acc >= t)) continue;
        const double d = Hypot(grid.XMin + (k + 0.5) * c - e, grid.YMax - (r + 0.5) * c - n);
        if (d > distM) continue;
        if (byAccumulation) {
          if (acc > bestAcc) {
            best = static_cast<std::int32_t>(i);
            bestAcc = acc;
            bestDist = d;
          }
        } else if (d < bestDist - 0.000001) {
          best = static_cast<std::int32_t>(i);
          bestDist = d;
          bestAcc = acc;
        } else if (std::fabs(d - bestDist) <= 0.000001 && acc > bestAcc) {
          // As near as the best within a micrometre: the bigger stream wins, and the best
          // distance stays where it was so that ties are always judged against the same value.
          best = static_cast<std::int32_t>(i);
          bestAcc = acc;
        }
      }
    }
    if (best < 0) {
      RaiseError(kErrNoStream,
                 "No stream cell (contributing area >= threshold) within " + FmtNum(distM, 0) +
                     " m of the outlet. Increase the snapping distance, lower the stream "
                     "threshold, or check the coordinates.");
    }
    onStream = true;
    return best;
  }

  const auto i = static_cast<std::size_t>(CellIndex(grid, row, col));
  if (!IsValidZ(z[i])) RaiseError(kErrDemProblem, "The outlet cell is NoData.");
  onStream = flow_acc[i] >= t;
  return static_cast<std::int32_t>(i);
}

std::int32_t DelineateCatchment(std::int32_t outlet) {
  MaskBox box;
  const std::int32_t cells = DelineateCatchment(gGrid, gFlowDir, outlet, gMask, box);
  gMaskRowMin = box.RowMin;
  gMaskRowMax = box.RowMax;
  gMaskColMin = box.ColMin;
  gMaskColMax = box.ColMax;
  return cells;
}

namespace {

// A catchment that covers more than 1 / kPathWalkShare of the grid is found by following every
// cell's flow path instead of walking upstream from the outlet.
constexpr std::size_t kPathWalkShare = 4;

// The catchment as the set of cells whose D8 path reaches the outlet: every cell's path is
// followed down to the first cell already known to be inside (1) or outside (2) the catchment,
// or to a cell that drains nowhere (outside unless it is the outlet), and the cells passed on
// the way are marked alike. Each cell is marked once; no queue (the list of the path being
// followed holds one path at a time). A last pass clears the outside marks and takes the count
// and the box. The same set, count and box as the walk upstream.
std::int32_t DelineateByPaths(const GridHeader& grid, std::span<const std::uint8_t> dir,
                              std::int32_t outlet, std::vector<std::uint8_t>& mask, MaskBox& box) {
  const std::int64_t nr = grid.NRows;
  const std::int64_t nc = grid.NCols;
  const std::int64_t n = nr * nc;
  std::int64_t step[9] = {0};
  for (int k = 0; k < 8; ++k) step[k + 1] = gDRow[k] * nc + gDCol[k];
  const std::uint8_t* const d = dir.data();
  std::uint8_t* const m = mask.data();
  m[outlet] = 1;
  // The cells of the path being followed, so that marking them needs no second walk down it
  // (each step of a walk waits for the one before; marking from the list does not).
  std::vector<std::int32_t> path;
  path.reserve(4096);
  for (std::int64_t start = 0; start < n; ++start) {
    // Most cells are marked by the time the scan reaches them; the library's byte search skips
    // them many at a time.
    const void* const unmarked = std::memchr(m + start, 0, static_cast<std::size_t>(n - start));
    if (unmarked == nullptr) break;
    start = static_cast<const std::uint8_t*>(unmarked) - m;
    path.clear();
    std::int64_t i = start;
    for (;;) {
      path.push_back(static_cast<std::int32_t>(i));
      if (d[i] == 0) break;
      i += step[d[i]];
      if (m[i] != 0) break;
    }
    const std::uint8_t label = m[i] != 0 ? m[i] : 2;
    for (const std::int32_t j : path) m[j] = label;
    if (start % 262144 == 0) CheckCancel();
  }
  std::int64_t count = 0;
  box.RowMin = static_cast<std::int32_t>(nr);
  box.RowMax = -1;
  box.ColMin = static_cast<std::int32_t>(nc);
  box.ColMax = -1;
  for (std::int64_t r = 0; r < nr; ++r) {
    std::uint8_t* const row = m + r * nc;
    std::int64_t first = -1, last = -1, in_row = 0;
    for (std::int64_t c = 0; c < nc; ++c) {
      const std::uint8_t v = row[c] == 1;
      row[c] = v;
      in_row += v;
    }
    if (in_row == 0) continue;
    for (std::int64_t c = 0; c < nc; ++c) {
      if (row[c]) {
        first = c;
        break;
      }
    }
    for (std::int64_t c = nc - 1; c >= 0; --c) {
      if (row[c]) {
        last = c;
        break;
      }
    }
    count += in_row;
    box.RowMin = MinL(box.RowMin, static_cast<std::int32_t>(r));
    box.RowMax = static_cast<std::int32_t>(r);
    box.ColMin = MinL(box.ColMin, static_cast<std::int32_t>(first));
    box.ColMax = MaxL(box.ColMax, static_cast<std::int32_t>(last));
  }
  return static_cast<std::int32_t>(count);
}

}  // namespace

std::int32_t DelineateCatchment(const GridHeader& grid, std::span<const std::uint8_t> dir,
                                std::int32_t outlet, std::vector<std::uint8_t>& mask, MaskBox& box,
                                std::int64_t expected_cells) {
  const std::int32_t nr = grid.NRows;
  const std::int32_t nc = grid.NCols;
  const std::size_t cells = static_cast<std::size_t>(CellCount(grid));
  detail::ReserveRaster(mask, cells);
  mask.assign(cells, 0);
  if (expected_cells > 0 && static_cast<std::size_t>(expected_cells) * kPathWalkShare >= cells) {
    return DelineateByPaths(grid, dir, outlet, mask, box);
  }
  // The walk's queue holds every catchment cell once; it grows with the catchment instead of
  // being sized for the whole grid.
  std::vector<std::int32_t> queue;
  detail::ReserveRaster(
      queue, std::min<std::size_t>(
                 cells, expected_cells > 0 ? static_cast<std::size_t>(expected_cells) : 65536));
  queue.push_back(outlet);
  mask[static_cast<std::size_t>(outlet)] = 1;
  box.RowMin = nr;
  box.RowMax = -1;
  box.ColMin = nc;
  box.ColMax = -1;

  std::int32_t offset[8];
  for (int j = 0; j < 8; ++j) offset[j] = gDRow[j] * nc + gDCol[j];
  for (std::size_t read = 0; read < queue.size();) {
    const std::int32_t cell = queue[read++];
    const std::int32_t r = cell / nc;
    const std::int32_t k = cell % nc;
    box.RowMin = MinL(box.RowMin, r);
    box.RowMax = MaxL(box.RowMax, r);
    box.ColMin = MinL(box.ColMin, k);
    box.ColMax = MaxL(box.ColMax, k);
    if (r > 0 && r < nr - 1 && k > 0 && k < nc - 1) {
      // All eight neighbours lie inside the grid.
      for (int j = 0; j < 8; ++j) {
        const std::int32_t nb = cell + offset[j];
        if (mask[static_cast<std::size_t>(nb)] != 0) continue;
        if (dir[static_cast<std::size_t>(nb)] != OppositeCode(j)) continue;
        mask[static_cast<std::size_t>(nb)] = 1;
        queue.push_back(nb);
      }
      if (read % 262144 == 0) CheckCancel();
      continue;
    }
    for (int j = 0; j < 8; ++j) {
      const std::int32_t rr = r + gDRow[j];
      const std::int32_t kk = k + gDCol[j];
      if (!InRaster(grid, rr, kk)) continue;
      const std::int32_t nb = rr * nc + kk;
      if (mask[static_cast<std::size_t>(nb)] != 0) continue;
      if (dir[static_cast<std::size_t>(nb)] != OppositeCode(j)) continue;
      mask[static_cast<std::size_t>(nb)] = 1;
      queue.push_back(nb);
    }
    if (read % 262144 == 0) CheckCancel();
  }
  return static_cast<std::int32_t>(queue.size());
}

void ExtractStreams(std::span<const std::uint8_t> region, std::uint8_t value, double t,
                    std::int32_t r0, std::int32_t r1, std::int32_t k0, std::int32_t k1,
                    std::vector<StreamLine>& lines) {
  ExtractStreams(gGrid, gFlowDir, gFlowAcc, region, value, t, r0, r1, k0, k1, lines);
}

void ExtractStreams(const GridHeader& grid, std::span<const std::uint8_t> dir,
                    std::span<const std::int32_t> acc, std::span<const std::uint8_t> region,
                    std::uint8_t value, double t, std::int32_t r0, std::int32_t r1, std::int32_t k0,
                    std::int32_t k1, std::vector<StreamLine>& lines) {
  const double c = grid.CellX;
  const double cellKm2 = c * c / 1000000;
  const std::int32_t nc = grid.NCols;
  lines = std::vector<StreamLine>();
  lines.reserve(16);
  if (r1 < r0 || k1 < k0) return;

  // Working data over the box only: upstream counts and started flags.
  const std::int32_t boxCols = k1 - k0 + 1;
  const std::size_t boxCells = static_cast<std::size_t>(r1 - r0 + 1) * boxCols;
  std::vector<std::uint8_t> upstream;
  std::vector<std::uint8_t> started;
  for (std::vector<std::uint8_t>* v : {&upstream, &started}) {
    detail::ReserveRaster(*v, boxCells);
    v->assign(boxCells, 0);
  }
  auto boxIndex = [&](std::int32_t i) {
    return static_cast<std::size_t>(i / nc - r0) * boxCols + (i % nc - k0);
  };
  auto isStream = [&](std::int32_t i) {
    const std::int32_t r = i / nc, k = i % nc;
    if (r < r0 || r > r1 || k < k0 || k > k1) return false;
    const auto u = static_cast<std::size_t>(i);
    return region[u] == value && acc[u] >= t;
  };

  // isStream and boxIndex for a cell given by its row and column, as the two passes over the
  // box have them (no division per cell).
  auto isStreamAt = [&](std::int32_t r, std::int32_t k) {
    if (r < r0 || r > r1 || k < k0 || k > k1) return false;
    const auto u = static_cast<std::size_t>(r) * static_cast<std::size_t>(nc) + k;
    return region[u] == value && acc[u] >= t;
  };
  auto boxIndexAt = [&](std::int32_t r, std::int32_t k) {
    return static_cast<std::size_t>(r - r0) * boxCols + (k - k0);
  };

  // Upstream counts of the region's stream cells.
  for (std::int32_t r = r0; r <= r1; ++r) {
    for (std::int32_t k = k0; k <= k1; ++k) {
      if (!isStreamAt(r, k)) continue;
      const std::uint8_t code = dir[static_cast<std::size_t>(r) * nc + k];
      if (code == 0) continue;
      const std::int32_t dr = r + gDRow[code - 1];
      const std::int32_t dk = k + gDCol[code - 1];
      if (isStreamAt(dr, dk)) ++upstream[boxIndexAt(dr, dk)];
    }
  }

  // Channel heads, north to south and west to east.
  std::vector<std::int32_t> starts;
  starts.reserve(1024);
  for (std::int32_t r = r0; r <= r1; ++r) {
    for (std::int32_t k = k0; k <= k1; ++k) {
      if (isStreamAt(r, k) && upstream[boxIndexAt(r, k)] == 0) {
        starts.push_back(r * nc + k);
        started[boxIndexAt(r, k)] = 1;
      }
    }
  }

  // Lines, from each start down to the next confluence or out of the region. Confluences are
  // appended to the list of starts when first reached, so the loop reads them too.
  std::vector<std::int32_t> path;
  for (std::size_t s = 0; s < starts.size(); ++s) {
    path.clear();
    path.push_back(starts[s]);
    for (;;) {
      const std::int32_t d = DownstreamCell(dir, nc, path.back());
      if (d < 0 || !isStream(d)) break;
      path.push_back(d);
      const std::size_t bd = boxIndex(d);
      if (upstream[bd] < 2) continue;
      if (!started[bd]) {
        started[bd] = 1;
        starts.push_back(d);
      }
      break;
    }
    if (path.size() < 2) continue;
    StreamLine line;
    line.X.reserve(path.size());
    line.Y.reserve(path.size());
    for (std::int32_t i : path) {
      line.X.push_back(grid.XMin + (i % nc + 0.5) * c);
      line.Y.push_back(grid.YMax - (i / nc + 0.5) * c);
    }
    line.UpAreaKm2 = cellKm2 * acc[static_cast<std::size_t>(path.back())];
    lines.push_back(std::move(line));
  }
}

}  // namespace pontivo::catchment
