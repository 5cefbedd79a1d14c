// Depression conditioning of the processing grid: Priority-Flood with an epsilon gradient.
//
// Method (after Barnes, Lehman and Mulla, "Priority-Flood: An optimal depression-filling and
// watershed-labeling algorithm", 2014, with the epsilon variant): a priority flood from the
// seeds, the valid cells on the grid border or next to NoData, inwards. Every cell reached from
// a cell p ends strictly above p: either it already lay above one epsilon step over p, or it is
// raised to exactly that step (NextUp). Depressions are thus filled to their spill level and
// flats, filled ones included, receive a tiny slope towards their spill point.
//
// Units: metres, 32-bit floats, in the tool's raster layout (row-major from the north-west
// cell). An elevation is valid exactly when it is greater than -9000.
//
// Postconditions: every valid cell that is not a seed has a strictly lower valid neighbour;
// seeds keep their elevation; no cell is lowered; NoData cells keep their value.
//
// Equal elevations: the order in which cells of equal elevation leave the priority queue decides
// how a flat drains. The queue is therefore a binary heap with fixed sift rules (FloodHeap), the
// seeds enter it row by row from the north-west cell, raised cells go through a first-in
// first-out pit queue before any heap entry, and neighbours are visited in the D8 table order
// (N, NE, E, SE, S, SW, W, NW). The result is reproducible bit for bit for the same input.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pontivo::catchment {

// The elevation one epsilon step above z (metres, 32-bit float):
//   e = max(|z|, 1) * 1.2e-7 in 64-bit floats; r = z + e rounded to a 32-bit float; while r is
//   not above z, e is doubled and r computed again.
// Postcondition: the result is strictly above z: one or two float steps for |z| >= 1, z + 1.2e-7
// rounded to a float for |z| < 1. A value that is not finite (never a valid elevation except
// +infinity, which has nothing above it) is returned unchanged.
float NextUp(float z);

// Conditions the elevations z of an nrows x ncols grid in place.
// Preconditions: nrows, ncols >= 0, nrows * ncols <= 2^31 - 1, z.size() == nrows * ncols
// (std::invalid_argument otherwise).
// Reports progress 22 to 42 through ShowProgress and calls CheckCancel every 65536 cells taken.
// Throws CatchmentError 1003 "Too few valid DEM cells in the processing grid." when fewer than
// 100 cells are valid (z is then unchanged), and 1001 when cancelled (z is then partly
// conditioned and must not be used). Working memory: 1 byte per cell, plus the flood front (heap
// and pit queue), which grows as needed.
void ConditionGrid(std::int32_t nrows, std::int32_t ncols, std::span<float> z);

// The same with the caller's flag store: flags holds nrows * ncols zero bytes
// (std::invalid_argument otherwise) and is scratch afterwards. Lets a caller reuse the memory.
void ConditionGrid(std::int32_t nrows, std::int32_t ncols, std::span<float> z,
                   std::span<std::uint8_t> flags);

// Conditions the run's copy gCondZ in place over the rows and columns of gGrid.
void ConditionDem();

namespace detail {

// The conditioning's priority queue: a binary min-heap of (elevation, cell) entries at
// positions 1 to Count(), kept in two parallel arrays. Its storage starts small and doubles when
// full, so it only ever holds about as many entries as the flood front has (not one per cell of
// the grid).
//   HeapPush: the new entry rises while it is strictly below its parent, so an entry equal to
//             its parent stays below it.
//   HeapPop:  the last entry is taken out and sinks from the root: the right child is taken
//             only when strictly lower than the left one, and the entry moves down only while
//             it is strictly above that child.
// Entries of equal elevation therefore come out in the order these rules give, not in the order
// they went in; the conditioning depends on exactly this order. Only the conditioning uses it.
class FloodHeap {
 public:
  // capacity: the number of entries the storage holds at first (at least 1).
  explicit FloodHeap(std::int64_t capacity)
      : capacity_(capacity < 1 ? 1 : capacity),
        z_(NewArray<float>(capacity_)),
        cell_(NewArray<std::int32_t>(capacity_)) {}

  bool Empty() const { return count_ == 0; }
  std::int64_t Count() const { return count_; }

  // The lowest entry, the one HeapPop removes next. Only on a non-empty heap.
  float TopZ() const { return z_[1]; }
  std::int32_t TopCell() const { return cell_[1]; }

  void HeapPush(float z, std::int32_t cell) {
    if (count_ == capacity_) Grow();
    float* const hz = z_.get();
    std::int32_t* const hc = cell_.get();
    std::int64_t i = ++count_;
    while (i > 1) {
      const std::int64_t p = i >> 1;
      if (!(z < hz[p])) break;
      hz[i] = hz[p];
      hc[i] = hc[p];
      i = p;
    }
    hz[i] = z;
    hc[i] = cell;
  }

  // Removes the lowest entry and returns its cell. Only on a non-empty heap.
  //
  // The last entry L sinks from the root as the rules say, but in two passes that give the same
  // arrangement with fewer unpredictable branches: first the hole left at the root goes all the
  // way down the path of lower children (right child only when strictly lower), each child moving
  // up one level; then L climbs back from the bottom of that path while it is not above the
  // entry over it (L <= parent), which moves those entries back down. The entries along a path
  // never decrease downwards, so L climbs back exactly to the first position of the path where
  // the one-pass rule ("move down while strictly above the lower child") would have stopped:
  // entries equal to L stay above it in both forms.
  //
  // The way down is the slow part: each level's choice waits for the previous one. Where three
  // whole levels lie below the hole, the choices among them are made together: the elevations of
  // the 2 + 4 + 8 entries below are compared pairwise (right strictly below left) all at once,
  // and the path is read from those comparisons. It is the same path, one level after another,
  // only with the comparisons worked out ahead.
  std::int32_t HeapPop() {
    float* const hz = z_.get();
    std::int32_t* const hc = cell_.get();
    const std::int32_t result = hc[1];
    const float last_z = hz[count_];
    const std::int32_t last_cell = hc[count_];
    const std::int64_t count = --count_;
    std::int64_t i = 1;
    while (8 * i + 7 <= count) {
      // Bit k of each mask: the right entry of pair k of that level is strictly below the left.
      const unsigned below2 = RightLower(hz + 2 * i, 1);
      const unsigned below4 = RightLower(hz + 4 * i, 2);
      const unsigned below8 = RightLower(hz + 8 * i, 4);
      const std::int64_t p2 = below2;  // offsets within each level of the subtree
      const std::int64_t p4 = 2 * p2 + ((below4 >> p2) & 1);
      const std::int64_t p8 = 2 * p4 + ((below8 >> p4) & 1);
      const std::int64_t c2 = 2 * i + p2;
      const std::int64_t c4 = 4 * i + p4;
      const std::int64_t c8 = 8 * i + p8;
      hz[i] = hz[c2];
      hc[i] = hc[c2];
      hz[c2] = hz[c4];
      hc[c2] = hc[c4];
      hz[c4] = hz[c8];
      hc[c4] = hc[c8];
      i = c8;
    }
    std::int64_t c = 2 * i;
    while (c <= count) {
      // Which child is lower is a coin toss, so this is written without a branch. When c is the
      // last position, hz[c + 1] is the entry just taken out, still inside the array, and the
      // test c < count discards it.
      c += static_cast<std::int64_t>((c < count) & (hz[c + 1] < hz[c]));
      hz[i] = hz[c];
      hc[i] = hc[c];
      i = c;
      c = 2 * i;
    }
    while (i > 1) {
      const std::int64_t p = i >> 1;
      if (!(last_z <= hz[p])) break;
      hz[i] = hz[p];
      hc[i] = hc[p];
      i = p;
    }
    hz[i] = last_z;
    hc[i] = last_cell;
    return result;
  }

 private:
  // Bits 0 to pairs - 1 (pairs is 1, 2 or 4): bit k is set when z[2k + 1] < z[2k].
  static unsigned RightLower(const float* z, int pairs) {
#if defined(__SSE2__)
    if (pairs == 4) {
      const __m128 a = _mm_loadu_ps(z);
      const __m128 b = _mm_loadu_ps(z + 4);
      const __m128 left = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
      const __m128 right = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
      return static_cast<unsigned>(_mm_movemask_ps(_mm_cmplt_ps(right, left)));
    }
    if (pairs == 2) {
      const __m128 a = _mm_loadu_ps(z);
      const __m128 left = _mm_shuffle_ps(a, a, _MM_SHUFFLE(2, 0, 2, 0));
      const __m128 right = _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 1, 3, 1));
      return static_cast<unsigned>(_mm_movemask_ps(_mm_cmplt_ps(right, left))) & 3u;
    }
#endif
    unsigned bits = 0;
    for (int k = 0; k < pairs; ++k) bits |= static_cast<unsigned>(z[2 * k + 1] < z[2 * k]) << k;
    return bits;
  }

  // Storage for positions 0 to capacity, on a cache-line boundary so that the entries below a
  // position share as few lines as they can.
  static constexpr std::align_val_t kAlign{64};
  struct AlignedDelete {
    void operator()(void* p) const { ::operator delete(p, kAlign); }
  };
  template <typename T>
  using Array = std::unique_ptr<T[], AlignedDelete>;
  template <typename T>
  static Array<T> NewArray(std::int64_t capacity) {
    const auto n = static_cast<std::size_t>(capacity) + 1;
    return Array<T>(::new (::operator new(n * sizeof(T), kAlign)) T[n]);
  }

  // Doubles the storage, keeping the entries where they are.
  void Grow() {
    const std::int64_t capacity = 2 * capacity_;
    Array<float> z = NewArray<float>(capacity);
    Array<std::int32_t> cell = NewArray<std::int32_t>(capacity);
    std::copy(z_.get(), z_.get() + count_ + 1, z.get());
    std::copy(cell_.get(), cell_.get() + count_ + 1, cell.get());
    z_ = std::move(z);
    cell_ = std::move(cell);
    capacity_ = capacity;
  }

  std::int64_t capacity_;  // positions 1..capacity_ exist
  Array<float> z_;
  Array<std::int32_t> cell_;
  std::int64_t count_ = 0;
};

}  // namespace detail
}  // namespace pontivo::catchment
