#include "catchment/core/condition.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "catchment/core/detail/raster_memory.h"
#include "catchment/core/errors.h"
#include "catchment/core/feedback.h"
#include "catchment/core/records.h"

namespace pontivo::catchment {

namespace {

// Fewer valid cells than this cannot make a catchment.
constexpr std::int64_t kMinValidCells = 100;

// Progress and cancel checks every this many cells taken.
constexpr std::int64_t kCellsPerCheck = 65536;

// Per-cell flags of the flood.
//   kClosed: the cell has been reached, or it is NoData. NoData never changes and valid cells
//            only ever rise, so one test covers "not closed and valid".
//   kEdge:   the cell lies in the first or last row or column, so its neighbour loop has to test
//            the grid bounds; every other cell has all eight neighbours inside the grid.
constexpr std::uint8_t kClosed = 1;
constexpr std::uint8_t kEdge = 2;

std::int32_t ProgressPercent(std::int64_t taken, std::int64_t valid) {
  // Nearest integer with halves to even: the default rounding mode.
  return static_cast<std::int32_t>(
      std::nearbyint(static_cast<double>(taken) / static_cast<double>(valid) * 20.0 + 22.0));
}

}  // namespace

float NextUp(float z) {
  const double zd = z;
  double e = std::max(std::fabs(zd), 1.0) * 1.2e-7;
  float r = static_cast<float>(zd + e);
  while (!(r > z)) {
    // Nothing lies above +infinity, and NaN compares with nothing; without this the doubling
    // would never end. A finite z always ends: at worst e grows until z + e is infinite.
    if (!std::isfinite(z)) return z;
    e *= 2.0;
    r = static_cast<float>(zd + e);
  }
  return r;
}

void ConditionGrid(std::int32_t nrows, std::int32_t ncols, std::span<float> z) {
  // Sizes that do not match get no flag store; the call below refuses them.
  const bool sizes_match =
      nrows >= 0 && ncols >= 0 &&
      z.size() == static_cast<std::size_t>(nrows) * static_cast<std::size_t>(ncols);
  const std::size_t n = sizes_match ? z.size() : 0;
  const auto flag_store = detail::NewRaster<std::uint8_t>(n);
  std::fill_n(flag_store.get(), n, std::uint8_t{0});
  ConditionGrid(nrows, ncols, z, std::span<std::uint8_t>(flag_store.get(), n));
}

void ConditionGrid(std::int32_t nrows, std::int32_t ncols, std::span<float> z,
                   std::span<std::uint8_t> flags) {
  if (nrows < 0 || ncols < 0 ||
      static_cast<std::int64_t>(nrows) * ncols > std::numeric_limits<std::int32_t>::max() ||
      z.size() != static_cast<std::size_t>(nrows) * static_cast<std::size_t>(ncols) ||
      flags.size() != z.size()) {
    throw std::invalid_argument("ConditionGrid: the elevations do not match the grid size");
  }
  const std::int64_t nr = nrows;
  const std::int64_t nc = ncols;
  const std::int64_t n = nr * nc;
  float* const zp = z.data();

  // Working data: the flags, one byte per cell; the heap and the pit queue hold only the flood
  // front and grow as it does. Every valid cell is closed once and then enters the heap or the
  // pit queue once.
  detail::FloodHeap heap(std::min<std::int64_t>(n, 1 << 16));
  std::vector<std::int32_t> pit;
  pit.reserve(4096);
  std::uint8_t* const fl = flags.data();

  // Seeding, row by row from the north-west cell; the push order fixes the heap's layout and
  // with it which of several equal seeds comes out first.
  // Most rows of a DEM hold no NoData at all: an inner row whose neighbour rows have none either
  // has seeds only in its first and last column, and its inner cells need no neighbour test.
  std::vector<std::uint8_t> row_gap(static_cast<std::size_t>(nr), 0);
  for (std::int64_t r = 0; r < nr; ++r) {
    bool gap = false;
    for (std::int64_t c = 0; c < nc; ++c) gap |= !IsValidZ(zp[r * nc + c]);
    row_gap[static_cast<std::size_t>(r)] = gap;
  }
  std::int64_t valid = 0;
  for (std::int64_t r = 0; r < nr; ++r) {
    const bool edge_row = r == 0 || r == nr - 1;
    if (!edge_row && nc >= 2 && !row_gap[static_cast<std::size_t>(r - 1)] &&
        !row_gap[static_cast<std::size_t>(r)] && !row_gap[static_cast<std::size_t>(r + 1)]) {
      valid += nc;
      for (const std::int64_t i : {r * nc, r * nc + nc - 1}) {
        fl[i] = kEdge | kClosed;
        heap.HeapPush(zp[i], static_cast<std::int32_t>(i));
      }
      continue;
    }
    for (std::int64_t c = 0; c < nc; ++c) {
      const std::int64_t i = r * nc + c;
      const float v = zp[i];
      if (!IsValidZ(v)) {
        fl[i] = kClosed;
        continue;
      }
      ++valid;
      bool seed = edge_row || c == 0 || c == nc - 1;
      if (seed) {
        fl[i] = kEdge;
      } else {
        for (int k = 0; k < 8; ++k) {
          if (!IsValidZ(zp[i + gDRow[k] * nc + gDCol[k]])) {
            seed = true;
            break;
          }
        }
      }
      if (seed) {
        fl[i] |= kClosed;
        heap.HeapPush(v, static_cast<std::int32_t>(i));
      }
    }
  }
  if (valid < kMinValidCells) {
    RaiseError(kErrDemProblem, "Too few valid DEM cells in the processing grid.");
  }

  std::int64_t offset[8];
  for (int k = 0; k < 8; ++k) offset[k] = gDRow[k] * nc + gDCol[k];

  std::int64_t pit_read = 0;
  std::int64_t pit_write = 0;
  std::int64_t taken = 0;
  for (;;) {
    std::int64_t cell;
    float cell_z;
    if (pit_read < pit_write) {
      cell = pit[static_cast<std::size_t>(pit_read++)];
      cell_z = zp[cell];
    } else if (!heap.Empty()) {
      // The pit queue has run empty: it starts again at its beginning, so it never holds more
      // than one filled depression's front. The order of the cells is unchanged.
      pit.clear();
      pit_read = pit_write = 0;
      // A cell in the heap has never been raised, so its elevation is the one it was pushed
      // with; reading it from the heap saves a read elsewhere in the grid.
      cell_z = heap.TopZ();
      cell = heap.HeapPop();
      if (!heap.Empty()) {
        // The next cell from the heap usually lies in another part of the grid. Asking for its
        // surroundings now lets memory fetch them while this cell, and any flat it starts, is
        // processed.
        const std::int64_t next = heap.TopCell();
        const std::int64_t west = next > 0 ? next - 1 : next;
        const std::int64_t north = next >= nc + 1 ? next - nc - 1 : west;
        const std::int64_t south = next + nc + 1 < n ? next + nc - 1 : west;
        __builtin_prefetch(zp + north);
        __builtin_prefetch(zp + west);
        __builtin_prefetch(zp + south);
        __builtin_prefetch(fl + north);
        __builtin_prefetch(fl + west);
        __builtin_prefetch(fl + south);
      }
    } else {
      break;
    }
    // The step above the cell, worked out when the first neighbour is reached: on average a
    // cell reaches only one, and many reach none.
    float g = 0;
    bool have_g = false;

    // A neighbour reached for the first time is closed: if it lies above the step it waits in
    // the heap for its turn, otherwise it is raised to the step and joins the pit queue, which
    // spreads a filled depression or flat breadth-first from where it spills.
    auto reach = [&](std::int64_t nb) {
      if (!have_g) {
        g = NextUp(cell_z);
        have_g = true;
      }
      fl[nb] |= kClosed;
      const float zn = zp[nb];
      if (zn > g) {
        heap.HeapPush(zn, static_cast<std::int32_t>(nb));
      } else {
        zp[nb] = g;
        pit.push_back(static_cast<std::int32_t>(nb));
        ++pit_write;
      }
    };
    if (!(fl[cell] & kEdge)) {
      // Which neighbours are still open is read first, one bit per table index, and the open
      // ones are then reached in table order. Closing a neighbour changes no other neighbour's
      // flag, so this reaches the same cells in the same order as testing them one by one, with
      // fewer hard-to-predict branches: most cells find only one or two neighbours open.
      const std::uint8_t* const above = fl + cell - nc;
      const std::uint8_t* const here = fl + cell;
      const std::uint8_t* const below = fl + cell + nc;
      const unsigned closed = (above[0] & kClosed) | (above[1] & kClosed) << 1 |
                              (here[1] & kClosed) << 2 | (below[1] & kClosed) << 3 |
                              (below[0] & kClosed) << 4 | (below[-1] & kClosed) << 5 |
                              (here[-1] & kClosed) << 6 | (above[-1] & kClosed) << 7;
      for (unsigned open = ~closed & 0xFFu; open != 0; open &= open - 1) {
        reach(cell + offset[std::countr_zero(open)]);
      }
    } else {
      const std::int64_t r = cell / nc;
      const std::int64_t c = cell % nc;
      for (int k = 0; k < 8; ++k) {
        const std::int64_t rr = r + gDRow[k];
        const std::int64_t cc = c + gDCol[k];
        if (rr < 0 || rr >= nr || cc < 0 || cc >= nc) continue;
        const std::int64_t nb = rr * nc + cc;
        if (!(fl[nb] & kClosed)) reach(nb);
      }
    }

    ++taken;
    if (taken % kCellsPerCheck == 0) {
      ShowProgress(ProgressPercent(taken, valid));
      CheckCancel();
    }
  }
}

void ConditionDem() { ConditionGrid(gGrid.NRows, gGrid.NCols, gCondZ); }

}  // namespace pontivo::catchment
