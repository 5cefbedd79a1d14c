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
#include <span>
#include <utility>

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
// positions 1 to Count(). Its storage starts small and doubles when full, so it only ever holds
// about as many entries as the flood front has (not one per cell of the grid).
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
        entries_(std::make_unique_for_overwrite<Entry[]>(static_cast<std::size_t>(capacity_) + 1)) {
  }

  bool Empty() const { return count_ == 0; }
  std::int64_t Count() const { return count_; }

  // The lowest entry, the one HeapPop removes next. Only on a non-empty heap.
  float TopZ() const { return entries_[1].z; }
  std::int32_t TopCell() const { return entries_[1].cell; }

  void HeapPush(float z, std::int32_t cell) {
    if (count_ == capacity_) Grow();
    Entry* const e = entries_.get();
    std::int64_t i = ++count_;
    while (i > 1) {
      const std::int64_t p = i >> 1;
      if (!(z < e[p].z)) break;
      e[i] = e[p];
      i = p;
    }
    e[i] = Entry{z, cell};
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
  std::int32_t HeapPop() {
    Entry* const e = entries_.get();
    const std::int32_t result = e[1].cell;
    const Entry last = e[count_];
    const std::int64_t count = --count_;
    std::int64_t i = 1;
    std::int64_t c = 2;
    while (c <= count) {
      // The next level's entries are needed after this comparison; the deep levels of a large
      // heap are not in the cache, so they are asked for now.
      if (2 * c <= count) __builtin_prefetch(&e[2 * c]);
      // Which child is lower is a coin toss, so this is written without a branch. When c is the
      // last position, e[c + 1] is the entry just taken out, still inside the array, and the
      // test c < count discards it.
      c += static_cast<std::int64_t>((c < count) & (e[c + 1].z < e[c].z));
      e[i] = e[c];
      i = c;
      c = 2 * i;
    }
    while (i > 1) {
      const std::int64_t p = i >> 1;
      if (!(last.z <= e[p].z)) break;
      e[i] = e[p];
      i = p;
    }
    e[i] = last;
    return result;
  }

 private:
  // Elevation and cell side by side (the two parallel arrays of the method, interleaved): a
  // sift step reads and moves both, so one cache line serves it.
  struct Entry {
    float z;
    std::int32_t cell;
  };
  // Doubles the storage, keeping the entries where they are.
  void Grow() {
    const std::int64_t capacity = 2 * capacity_;
    auto entries = std::make_unique_for_overwrite<Entry[]>(static_cast<std::size_t>(capacity) + 1);
    std::copy(entries_.get(), entries_.get() + count_ + 1, entries.get());
    entries_ = std::move(entries);
    capacity_ = capacity;
  }

  std::int64_t capacity_;  // positions 1..capacity_ exist
  std::unique_ptr<Entry[]> entries_;
  std::int64_t count_ = 0;
};

}  // namespace detail
}  // namespace pontivo::catchment
