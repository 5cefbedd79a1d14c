#include "catchment/core/boundary.h"

#include <cmath>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "catchment/core/detail/raster_memory.h"
#include "catchment/core/feedback.h"
#include "catchment/core/proj.h"
#include "catchment/core/util.h"

namespace pontivo::catchment {

double RingArea(const PolyRing& ring) {
  const std::int32_t n = ring.NumPoints();
  double sum = 0;
  for (std::int32_t i = 0; i + 1 < n; ++i) {
    sum += ring.X[i] * ring.Y[i + 1] - ring.X[i + 1] * ring.Y[i];
  }
  return sum / 2;
}

double RingLength(const PolyRing& ring) {
  const std::int32_t n = ring.NumPoints();
  double sum = 0;
  for (std::int32_t i = 0; i + 1 < n; ++i) {
    sum += Hypot(ring.X[i + 1] - ring.X[i], ring.Y[i + 1] - ring.Y[i]);
  }
  return sum;
}

void ReverseRing(PolyRing& ring) {
  const std::int32_t n = ring.NumPoints();
  for (std::int32_t i = 0; i < n - 1 - i; ++i) {
    std::swap(ring.X[i], ring.X[n - 1 - i]);
    std::swap(ring.Y[i], ring.Y[n - 1 - i]);
  }
}

void CopyRing(const PolyRing& src, PolyRing& dst) {
  dst.X = src.X;
  dst.Y = src.Y;
  dst.IsHole = src.IsHole;
}

bool MaskAt(std::int32_t row, std::int32_t col, std::int32_t boxCols, std::int32_t boxRows) {
  return MaskAt(gGrid, gMask, MaskBox{gMaskRowMin, gMaskRowMax, gMaskColMin, gMaskColMax}, row, col,
                boxCols, boxRows);
}

bool MaskAt(const GridHeader& grid, std::span<const std::uint8_t> mask, const MaskBox& box,
            std::int32_t row, std::int32_t col, std::int32_t boxCols, std::int32_t boxRows) {
  if (row < 0 || row >= boxRows || col < 0 || col >= boxCols) return false;
  const std::int64_t i = CellIndex(grid, row + box.RowMin, col + box.ColMin);
  return mask[static_cast<std::size_t>(i)] == 1;
}

namespace {

// The two out-slots of every lattice vertex: its outgoing boundary edges in the order they were
// added. A vertex has two only where two mask cells touch at that corner alone. An edge leads to
// one of the four lattice neighbours, so each slot is a direction code in four bits of one byte
// per vertex (low: first slot, high: second; 0 = empty): 1 east, 2 south, 3 west, 4 north.
class OutSlots {
 public:
  OutSlots(std::int32_t vertices, std::int32_t w) : step_{0, 1, w, -1, -w} {
    detail::ReserveRaster(codes_, static_cast<std::size_t>(vertices));
    codes_.assign(static_cast<std::size_t>(vertices), 0);
  }

  // The target of the first or second edge of v, -1 when the slot is empty.
  std::int32_t First(std::int32_t v) const { return Target(v, Code(v) & 0xF); }
  std::int32_t Second(std::int32_t v) const { return Target(v, Code(v) >> 4); }
  void ClearFirst(std::int32_t v) { codes_[static_cast<std::size_t>(v)] &= 0xF0; }
  void ClearSecond(std::int32_t v) { codes_[static_cast<std::size_t>(v)] &= 0x0F; }

  // Adds the edge from -> to (a lattice neighbour) to the first empty slot of from.
  void Add(std::int32_t from, std::int32_t to) {
    const int d = to - from;
    const std::uint8_t code = d == step_[1] ? 1 : d == step_[2] ? 2 : d == step_[3] ? 3 : 4;
    std::uint8_t& c = codes_[static_cast<std::size_t>(from)];
    c = (c & 0xF) == 0 ? static_cast<std::uint8_t>(c | code)
                       : static_cast<std::uint8_t>(c | code << 4);
  }

 private:
  std::uint8_t Code(std::int32_t v) const { return codes_[static_cast<std::size_t>(v)]; }
  std::int32_t Target(std::int32_t v, int code) const { return code == 0 ? -1 : v + step_[code]; }

  std::vector<std::uint8_t> codes_;
  std::int32_t step_[5];
};

}  // namespace

void TraceBoundary() {
  TraceBoundary(gGrid, gMask, MaskBox{gMaskRowMin, gMaskRowMax, gMaskColMin, gMaskColMax}, gRings);
}

void TraceBoundary(const GridHeader& grid, std::span<const std::uint8_t> mask, const MaskBox& box,
                   std::vector<PolyRing>& rings) {
  rings.clear();
  const std::int32_t rows = box.RowMax - box.RowMin + 1;
  const std::int32_t cols = box.ColMax - box.ColMin + 1;
  auto in_mask = [&](std::int32_t row, std::int32_t col, std::int32_t boxCols,
                     std::int32_t boxRows) {
    return catchment::MaskAt(grid, mask, box, row, col, boxCols, boxRows);
  };
  if (rows <= 0 || cols <= 0) return;  // empty mask: its box is inverted

  const std::int32_t w = cols + 1;
  const std::int32_t nv = (rows + 1) * w;
  OutSlots slots(nv, w);

  // Directed edges along every side of a mask cell that faces a cell outside the mask; each
  // region is enclosed clockwise on a north-up map, each hole counter-clockwise.
  for (std::int32_t j = 0; j < rows; ++j) {
    for (std::int32_t i = 0; i < cols; ++i) {
      if (!in_mask(j, i, cols, rows)) continue;
      const std::int32_t v = j * w + i;
      if (!in_mask(j - 1, i, cols, rows)) slots.Add(v, v + 1);          // top, east
      if (!in_mask(j, i + 1, cols, rows)) slots.Add(v + 1, v + w + 1);  // right, south
      if (!in_mask(j + 1, i, cols, rows)) slots.Add(v + w + 1, v + w);  // bottom, west
      if (!in_mask(j, i - 1, cols, rows)) slots.Add(v + w, v);          // left, north
    }
  }

  const double cell = grid.CellX;
  std::vector<std::int32_t> path;
  path.reserve(4096);
  for (std::int32_t k = 0; k < nv; ++k) {
    if (k % 200000 == 0) CheckCancel();
    while (slots.First(k) >= 0 || slots.Second(k) >= 0) {
      std::int32_t cur;
      if (slots.First(k) >= 0) {
        cur = slots.First(k);
        slots.ClearFirst(k);
      } else {
        cur = slots.Second(k);
        slots.ClearSecond(k);
      }
      path.clear();
      path.push_back(k);
      std::int32_t prev = k;
      while (cur != k) {
        path.push_back(cur);
        const bool has1 = slots.First(cur) >= 0;
        const bool has2 = slots.Second(cur) >= 0;
        if (!has1 && !has2) break;  // cannot happen on closed cell edges
        bool takeFirst = has1;
        if (has1 && has2) {
          // Two cells touch only at this corner: turn left (on a north-up map) so that the
          // diagonal neighbours are joined into one ring.
          const std::int32_t dr = cur / w - prev / w;
          const std::int32_t dc = cur % w - prev % w;
          const std::int32_t t = slots.First(cur);
          takeFirst = t / w == cur / w - dc && t % w == cur % w + dr;
        }
        std::int32_t next;
        if (takeFirst) {
          next = slots.First(cur);
          slots.ClearFirst(cur);
        } else {
          next = slots.Second(cur);
          slots.ClearSecond(cur);
        }
        prev = cur;
        cur = next;
      }

      // Keep only the corners: vertices where the step direction changes (the path is cyclic).
      PolyRing ring;
      const std::size_t m = path.size();
      for (std::size_t p = 0; p < m; ++p) {
        const std::int32_t a = path[(p + m - 1) % m];
        const std::int32_t b = path[p];
        const std::int32_t c = path[(p + 1) % m];
        const std::int32_t inR = b / w - a / w, inC = b % w - a % w;
        const std::int32_t outR = c / w - b / w, outC = c % w - b % w;
        if (inR == outR && inC == outC) continue;
        ring.X.push_back(grid.XMin + (b % w + box.ColMin) * cell);
        ring.Y.push_back(grid.YMax - (b / w + box.RowMin) * cell);
      }
      if (ring.X.size() > 2) {
        ring.X.push_back(ring.X.front());
        ring.Y.push_back(ring.Y.front());
        ring.IsHole = false;
        rings.push_back(std::move(ring));
      }
    }
  }

  // Orientation: the largest ring (the first of equals) is an outer ring; rings turning the
  // other way are holes. Outer rings end counter-clockwise, holes clockwise.
  if (rings.empty()) return;
  std::vector<double> areas(rings.size());
  std::size_t largest = 0;
  for (std::size_t i = 0; i < rings.size(); ++i) {
    areas[i] = RingArea(rings[i]);
    if (std::fabs(areas[i]) > std::fabs(areas[largest])) largest = i;
  }
  const double s = areas[largest] >= 0 ? 1.0 : -1.0;
  for (std::size_t i = 0; i < rings.size(); ++i) {
    PolyRing& ring = rings[i];
    ring.IsHole = areas[i] * s < 0;
    if (!ring.IsHole && areas[i] < 0) ReverseRing(ring);
    if (ring.IsHole && areas[i] > 0) ReverseRing(ring);
  }
}

void SmoothRing(const PolyRing& src, PolyRing& dst, double cell, std::int32_t strength) {
  const std::int32_t n = src.NumPoints();

  // 1. Resample at half a cell; each segment's end point starts the next segment.
  const double step = cell / 2;
  std::vector<double> sx, sy;
  sx.reserve(4 * static_cast<std::size_t>(n) + 16);
  sy.reserve(4 * static_cast<std::size_t>(n) + 16);
  for (std::int32_t m = 0; m + 1 < n; ++m) {
    const double dx = src.X[m + 1] - src.X[m];
    const double dy = src.Y[m + 1] - src.Y[m];
    double countD = CeilD(Hypot(dx, dy) / step);
    if (!(countD >= 1)) countD = 1;
    const std::int64_t count = static_cast<std::int64_t>(countD);
    for (std::int64_t t = 0; t < count; ++t) {
      sx.push_back(src.X[m] + dx * static_cast<double>(t) / static_cast<double>(count));
      sy.push_back(src.Y[m] + dy * static_cast<double>(t) / static_cast<double>(count));
    }
  }
  const std::int64_t samples = static_cast<std::int64_t>(sx.size());

  // 2.-3. Gaussian width in samples and the half-width of the kernel.
  double sigma = (cell * strength * 0.6) / (cell / 2);
  if (sigma < 0.5) sigma = 0.5;
  const std::int64_t halfSamples = (samples - 1) / 2;
  const std::int64_t kk =
      static_cast<std::int64_t>(std::floor(MinD(3 * sigma, static_cast<double>(halfSamples))));
  if (kk <= 0) {
    CopyRing(src, dst);
    return;
  }

  // 4. Weights.
  std::vector<double> weights(static_cast<std::size_t>(2 * kk + 1));
  double sumW = 0;
  for (std::int64_t k = -kk; k <= kk; ++k) {
    const double q = static_cast<double>(k) / sigma;
    weights[static_cast<std::size_t>(k + kk)] = std::exp(-0.5 * q * q);
    sumW += weights[static_cast<std::size_t>(k + kk)];
  }

  // 5.-6. Circular convolution; the ring's start is not a special point.
  PolyRing smooth;
  smooth.IsHole = src.IsHole;
  smooth.X.resize(static_cast<std::size_t>(samples) + 1);
  smooth.Y.resize(static_cast<std::size_t>(samples) + 1);
  for (std::int64_t j = 0; j < samples; ++j) {
    double ax = 0, ay = 0;
    for (std::int64_t k = -kk; k <= kk; ++k) {
      const std::int64_t idx = ((j + k) % samples + samples) % samples;
      const double wk = weights[static_cast<std::size_t>(k + kk)];
      ax += wk * sx[static_cast<std::size_t>(idx)];
      ay += wk * sy[static_cast<std::size_t>(idx)];
    }
    smooth.X[static_cast<std::size_t>(j)] = ax / sumW;
    smooth.Y[static_cast<std::size_t>(j)] = ay / sumW;
  }
  smooth.X.back() = smooth.X.front();
  smooth.Y.back() = smooth.Y.front();

  // 7. Drop the vertices the smoothing left on nearly straight stretches.
  SimplifyRing(smooth, dst, 0.05 * cell);
}

void SimplifyRing(const PolyRing& src, PolyRing& dst, double tolerance) {
  const std::int32_t n = src.NumPoints();
  if (n <= 2) {
    CopyRing(src, dst);
    return;
  }
  std::vector<std::uint8_t> keep(static_cast<std::size_t>(n), 0);
  keep[0] = 1;
  keep[static_cast<std::size_t>(n - 1)] = 1;
  std::vector<std::pair<std::int32_t, std::int32_t>> stack;
  stack.reserve(static_cast<std::size_t>(n) + 1);
  stack.emplace_back(0, n - 1);
  while (!stack.empty()) {
    const auto [a, b] = stack.back();
    if (b <= a + 1) {
      stack.pop_back();
      continue;
    }
    const double xa = src.X[a], ya = src.Y[a];
    const double dx = src.X[b] - xa, dy = src.Y[b] - ya;
    const double len2 = dx * dx + dy * dy;
    double best = -1;
    std::int32_t g = a;
    for (std::int32_t j = a + 1; j < b; ++j) {
      double d;
      if (len2 == 0) {
        d = Hypot(src.X[j] - xa, src.Y[j] - ya);
      } else {
        double t = ((src.X[j] - xa) * dx + (src.Y[j] - ya) * dy) / len2;
        if (t < 0) t = 0;
        if (t > 1) t = 1;
        d = Hypot(src.X[j] - (xa + t * dx), src.Y[j] - (ya + t * dy));
      }
      if (d > best) {
        best = d;
        g = j;
      }
    }
    if (best > tolerance) {
      keep[static_cast<std::size_t>(g)] = 1;
      stack.back() = {a, g};
      stack.emplace_back(g, b);  // the (g, b) half comes first
    } else {
      stack.pop_back();
    }
  }
  PolyRing out;
  out.IsHole = src.IsHole;
  for (std::int32_t i = 0; i < n; ++i) {
    if (!keep[static_cast<std::size_t>(i)]) continue;
    out.X.push_back(src.X[i]);
    out.Y.push_back(src.Y[i]);
  }
  dst = std::move(out);
}

bool PointInRings(std::span<const PolyRing> rings, double x, double y) {
  bool inside = false;
  for (const PolyRing& ring : rings) {
    const std::int32_t n = ring.NumPoints();
    for (std::int32_t g = 0; g + 1 < n; ++g) {
      const double yg = ring.Y[g], yh = ring.Y[g + 1];
      if ((yg > y) == (yh > y)) continue;
      const double xCross = ring.X[g] + (ring.X[g + 1] - ring.X[g]) * (y - yg) / (yh - yg);
      if (x < xCross) inside = !inside;
    }
  }
  return inside;
}

void BuildBoundary(std::int32_t strength) {
  gRun.SmoothStrength =
      BuildBoundary(gGrid, gRings, gSnapE, gSnapN, strength, gBoundary, gPolyAreaKm2, gPerimeterKm);
}

std::int32_t BuildBoundary(const GridHeader& grid, std::span<const PolyRing> rings, double snapE,
                           double snapN, std::int32_t strength, std::vector<PolyRing>& boundary,
                           double& polyAreaKm2, double& perimeterKm) {
  if (strength < 0) strength = 0;
  const double cell = grid.CellX;
  const double minHoleArea = 4 * cell * cell;
  for (;;) {
    boundary.clear();
    boundary.reserve(rings.size());
    for (const PolyRing& ring : rings) {
      const bool take = std::fabs(RingArea(ring)) >= minHoleArea || !ring.IsHole || strength < 1;
      if (!take) continue;
      PolyRing out;
      if (strength >= 1) {
        SmoothRing(ring, out, cell, strength);
      } else {
        CopyRing(ring, out);
      }
      boundary.push_back(std::move(out));
    }
    if (PointInRings(boundary, snapE, snapN)) break;
    // The raw rings are the last resort: they are kept even when the outlet is not inside them,
    // so the loop always ends.
    if (strength <= 0) break;
    AddLog("Smoothing strength " + std::to_string(strength) +
           " moved the boundary past the outlet; trying " + std::to_string(strength - 1) + ".");
    --strength;
  }

  double area = 0, length = 0;
  for (const PolyRing& ring : boundary) {
    area += RingArea(ring);
    length += RingLength(ring);
  }
  polyAreaKm2 = std::fabs(area) / 1e6;
  perimeterKm = length / UtmScaleFactor(snapE) / 1000;
  if (strength >= 1) {
    AddLog("Boundary smoothed (strength " + std::to_string(strength) + "): polygon area " +
           FmtNum(polyAreaKm2, 4) + " km2");
  }
  return strength;
}

}  // namespace pontivo::catchment
