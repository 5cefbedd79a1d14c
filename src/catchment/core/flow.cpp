#include "catchment/core/flow.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "catchment/core/detail/raster_memory.h"
#include "catchment/core/feedback.h"
#include "catchment/core/records.h"

namespace pontivo::catchment {

namespace {

constexpr std::int64_t kD8RowsPerCheck = 100;
constexpr std::int64_t kAccCellsPerCheck = 262144;

void CheckSize(std::int32_t nrows, std::int32_t ncols, std::size_t size, const char* what) {
  if (nrows < 0 || ncols < 0 ||
      size != static_cast<std::size_t>(nrows) * static_cast<std::size_t>(ncols)) {
    throw std::invalid_argument(std::string(what) + ": the array does not match the grid size");
  }
}

// The D8 code of the valid cell (r, c) with elevation cz, by the rule as it reads: the first
// strictly greater drop wins. For the cells of the first and last rows and columns, whose
// neighbours have to be tested against the grid bounds.
std::uint8_t D8CodeAtEdge(const float* zp, std::int64_t nr, std::int64_t nc, std::int64_t r,
                          std::int64_t c, float cz) {
  std::uint8_t best = 0;
  double best_drop = 0.0;
  for (int k = 0; k < 8; ++k) {
    const std::int64_t rr = r + gDRow[k];
    const std::int64_t cc = c + gDCol[k];
    if (rr < 0 || rr >= nr || cc < 0 || cc >= nc) continue;
    const float zn = zp[rr * nc + cc];
    if (!IsValidZ(zn) || !(zn < cz)) continue;
    const double drop = (static_cast<double>(cz) - static_cast<double>(zn)) / gDDist[k];
    if (drop > best_drop) {
      best = static_cast<std::uint8_t>(k + 1);
      best_drop = drop;
    }
  }
  return best;
}

// On x86-64 the row loops are also compiled for AVX2, chosen at run time where the processor has
// it: twice as many cells per vector instruction. The operations are the same IEEE subtractions,
// divisions and comparisons (no fused multiply-add is involved), so the codes are identical.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define PONTIVO_D8_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define PONTIVO_D8_CLONES
#endif

// The codes of the cells 1 to nc - 2 of an inner row r, whose eight neighbours all lie inside the
// grid. Same rule, taken direction by direction over the whole row instead of cell by cell: each
// pass is a loop over the columns without branches, which the compiler turns into vector code.
// The directions still come in table order and a drop must still be strictly greater than the
// best so far, so every cell gets the same code as from D8CodeAtEdge. best_drop and best are
// scratch rows of nc entries.
PONTIVO_D8_CLONES
void D8InnerRow(const float* zp, std::int64_t nc, std::int64_t r, double* best_drop,
                std::int32_t* best, std::uint8_t* dir_row) {
  const float* const centre = zp + r * nc;
  for (std::int64_t c = 1; c < nc - 1; ++c) {
    best_drop[c] = 0.0;
    best[c] = 0;
  }
  for (int k = 0; k < 8; ++k) {
    const float* const nb = zp + (r + gDRow[k]) * nc + gDCol[k];
    const std::int32_t code = k + 1;
    if (k & 1) {
      for (std::int64_t c = 1; c < nc - 1; ++c) {
        const float cz = centre[c];
        const float zn = nb[c];
        const double drop = (static_cast<double>(cz) - static_cast<double>(zn)) / kSqrt2;
        const bool take = IsValidZ(zn) & (zn < cz) & (drop > best_drop[c]);
        best_drop[c] = take ? drop : best_drop[c];
        best[c] = take ? code : best[c];
      }
    } else {
      // A straight step divides by exactly 1, which changes nothing.
      for (std::int64_t c = 1; c < nc - 1; ++c) {
        const float cz = centre[c];
        const float zn = nb[c];
        const double drop = static_cast<double>(cz) - static_cast<double>(zn);
        const bool take = IsValidZ(zn) & (zn < cz) & (drop > best_drop[c]);
        best_drop[c] = take ? drop : best_drop[c];
        best[c] = take ? code : best[c];
      }
    }
  }
  for (std::int64_t c = 1; c < nc - 1; ++c) {
    dir_row[c] = IsValidZ(centre[c]) ? static_cast<std::uint8_t>(best[c]) : 0;
  }
}

}  // namespace

void ComputeD8Grid(std::int32_t nrows, std::int32_t ncols, std::span<const float> z,
                   std::span<std::uint8_t> dir) {
  CheckSize(nrows, ncols, z.size(), "ComputeD8Grid");
  CheckSize(nrows, ncols, dir.size(), "ComputeD8Grid");
  const std::int64_t nr = nrows;
  const std::int64_t nc = ncols;
  const float* const zp = z.data();
  std::uint8_t* const dp = dir.data();
  auto drop_row = std::make_unique_for_overwrite<double[]>(static_cast<std::size_t>(nc));
  auto code_row = std::make_unique_for_overwrite<std::int32_t[]>(static_cast<std::size_t>(nc));

  for (std::int64_t r = 0; r < nr; ++r) {
    const std::int64_t row = r * nc;
    auto edge_cell = [&](std::int64_t c) {
      const float cz = zp[row + c];
      dp[row + c] = IsValidZ(cz) ? D8CodeAtEdge(zp, nr, nc, r, c, cz) : 0;
    };
    if (r == 0 || r == nr - 1 || nc < 3) {
      for (std::int64_t c = 0; c < nc; ++c) edge_cell(c);
    } else {
      edge_cell(0);
      D8InnerRow(zp, nc, r, drop_row.get(), code_row.get(), dp + row);
      edge_cell(nc - 1);
    }
    if (r % kD8RowsPerCheck == 0) {
      ShowProgress(static_cast<std::int32_t>(42 + (r * 8) / nr));
      CheckCancel();
    }
  }
}

void ComputeAccumulationGrid(std::int32_t nrows, std::int32_t ncols,
                             std::span<const std::uint8_t> dir, std::span<std::int32_t> acc) {
  CheckSize(nrows, ncols, dir.size(), "ComputeAccumulationGrid");
  const auto indegree = detail::NewRaster<std::uint8_t>(dir.size());
  std::fill_n(indegree.get(), dir.size(), std::uint8_t{0});
  ComputeAccumulationGrid(nrows, ncols, dir, acc,
                          std::span<std::uint8_t>(indegree.get(), dir.size()));
}

void ComputeAccumulationGrid(std::int32_t nrows, std::int32_t ncols,
                             std::span<const std::uint8_t> dir, std::span<std::int32_t> acc,
                             std::span<std::uint8_t> indegree) {
  CheckSize(nrows, ncols, dir.size(), "ComputeAccumulationGrid");
  CheckSize(nrows, ncols, acc.size(), "ComputeAccumulationGrid");
  CheckSize(nrows, ncols, indegree.size(), "ComputeAccumulationGrid");
  const std::int64_t nc = ncols;
  const std::int64_t n = static_cast<std::int64_t>(nrows) * nc;
  const std::uint8_t* const dp = dir.data();
  std::int32_t* const ap = acc.data();

  // step[code]: the index difference to the cell a code drains to (DownstreamCell without the
  // division and remainder).
  std::int64_t step[9] = {0};
  for (int k = 0; k < 8; ++k) step[k + 1] = gDRow[k] * nc + gDCol[k];

  // In-degrees fit in a byte: at most eight neighbours drain into a cell.
  std::uint8_t* const deg = indegree.data();
  for (std::int64_t i = 0; i < n; ++i) {
    const std::uint8_t code = dp[i];
    if (code != 0) ++deg[i + step[code]];
    ap[i] = 1;
  }

  // A topological order of the flow graph: the cells without inflow in index order, each
  // followed by the cells downstream of it whose last inflow it brings. A cell is thus read only
  // after every cell that drains into it, and each cell exactly once; sums of whole numbers do
  // not depend on which such order is taken. Walking down the flow path keeps the accesses in
  // neighbouring rows, where a queue of all sources first would sweep the whole grid once for
  // every step of the longest path.
  //
  // Each step of a walk waits for the one before it, so two walks go side by side, one step of
  // each in turn, and the processor works on both at once. A cell is claimed (marked read) the
  // moment it becomes ready, by the scan for sources or by the walk that brings its last inflow,
  // so the other walk can never take it as well.
  constexpr std::uint8_t kRead = 0xFF;  // never a real in-degree
  std::int64_t read = 0;
  std::int64_t scan = 0;
  // The next cell without inflow at or after scan (in-degree 0), claimed; -1 when none is left.
  // Sources lie scattered among cells with inflow; the library's byte search skips the others
  // many at a time instead of testing them one by one.
  auto next_source = [&]() -> std::int64_t {
    const void* const zero = std::memchr(deg + scan, 0, static_cast<std::size_t>(n - scan));
    if (zero == nullptr) {
      scan = n;
      return -1;
    }
    scan = static_cast<const std::uint8_t*>(zero) - deg;
    deg[scan] = kRead;
    return scan++;
  };
  // Reads cell i and returns the cell downstream of it when i brought its last inflow, else -1.
  auto take = [&](std::int64_t i) -> std::int64_t {
    std::int64_t next = -1;
    const std::uint8_t code = dp[i];
    if (code != 0) {
      const std::int64_t d = i + step[code];
      ap[d] += ap[i];
      if (--deg[d] == 0) {
        deg[d] = kRead;
        next = d;
      }
    }
    ++read;
    if (read % kAccCellsPerCheck == 0) {
      // Nearest integer with halves to even: the default rounding mode.
      ShowProgress(static_cast<std::int32_t>(
          std::nearbyint(static_cast<double>(read) / static_cast<double>(n) * 10.0 + 50.0)));
      CheckCancel();
    }
    return next;
  };
  std::int64_t a = next_source();
  std::int64_t b = next_source();
  while (a >= 0 || b >= 0) {
    if (a >= 0) {
      a = take(a);
      if (a < 0) a = next_source();
    }
    if (b >= 0) {
      b = take(b);
      if (b < 0) b = next_source();
    }
  }
}

void ComputeD8() {
  gFlowDir.assign(static_cast<std::size_t>(CellCount(gGrid)), 0);
  ComputeD8Grid(gGrid.NRows, gGrid.NCols, gCondZ, gFlowDir);
}

void ComputeAccumulation() {
  gFlowAcc.assign(static_cast<std::size_t>(CellCount(gGrid)), 1);
  ComputeAccumulationGrid(gGrid.NRows, gGrid.NCols, gFlowDir, gFlowAcc);
}

std::int32_t DownstreamCell(std::int32_t i) { return DownstreamCell(gFlowDir, gGrid.NCols, i); }

std::int32_t DownstreamCell(std::span<const std::uint8_t> dir, std::int32_t ncols, std::int32_t i) {
  const std::uint8_t code = dir[static_cast<std::size_t>(i)];
  if (code == 0) return -1;
  return (i / ncols + gDRow[code - 1]) * ncols + (i % ncols) + gDCol[code - 1];
}

}  // namespace pontivo::catchment
