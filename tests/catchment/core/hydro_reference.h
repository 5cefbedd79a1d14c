// Plain transcriptions of the conditioning, D8 and accumulation rules, for the tests only.
//
// They follow the written rules step by step, with no shortcut of the library's own (no flag
// tricks, no branch-free code, no row-wise D8, the queue order of the accumulation as the rules
// state it), so the library's fast forms can be checked against them bit for bit. Also a fake
// window that records progress and can cancel, and a deterministic rough-terrain maker.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "catchment/core/feedback.h"
#include "catchment/core/records.h"

namespace pontivo::catchment::test {

// Elevation one epsilon step above z, as the rule reads.
inline float RefNextUp(float z) {
  const double m =
      std::fabs(static_cast<double>(z)) > 1.0 ? std::fabs(static_cast<double>(z)) : 1.0;
  double e = m * 1.2e-7;
  float r = static_cast<float>(static_cast<double>(z) + e);
  while (!(r > z)) {
    e *= 2;
    r = static_cast<float>(static_cast<double>(z) + e);
  }
  return r;
}

// Priority-Flood + epsilon, as the rule reads: heap in two parallel 1-based arrays, seeding row
// by row, the pit queue before the heap, neighbours in table order with bounds tests. Returns
// false (z unchanged) when fewer than 100 cells are valid.
// The conditioning's heap as the rules read: two parallel 1-based arrays, an entry rises while
// strictly below its parent, the last entry sinks from the root one level at a time (right child
// only when strictly lower) while strictly above the lower child.
class RefFloodHeap {
 public:
  explicit RefFloodHeap(int capacity)
      : hz_(static_cast<std::size_t>(capacity) + 1), hc_(static_cast<std::size_t>(capacity) + 1) {}
  int Count() const { return count_; }
  void Push(float v, int cell) {
    ++count_;
    int i = count_;
    while (i > 1) {
      const int p = i / 2;
      if (v < hz_[p]) {
        hz_[i] = hz_[p];
        hc_[i] = hc_[p];
        i = p;
      } else {
        break;
      }
    }
    hz_[i] = v;
    hc_[i] = cell;
  }
  int Pop() {
    const int result = hc_[1];
    const float lz = hz_[count_];
    const int lc = hc_[count_];
    --count_;
    int i = 1;
    while (2 * i <= count_) {
      int c = 2 * i;
      if (c < count_ && hz_[c + 1] < hz_[c]) c = c + 1;
      if (lz > hz_[c]) {
        hz_[i] = hz_[c];
        hc_[i] = hc_[c];
        i = c;
      } else {
        break;
      }
    }
    hz_[i] = lz;
    hc_[i] = lc;
    return result;
  }

 private:
  std::vector<float> hz_;
  std::vector<int> hc_;
  int count_ = 0;
};

inline bool RefCondition(int nr, int nc, std::vector<float>& z) {
  const int n = nr * nc;
  RefFloodHeap heap(n);
  auto push = [&](float v, int cell) { heap.Push(v, cell); };
  auto pop = [&]() { return heap.Pop(); };
  std::vector<char> closed(static_cast<std::size_t>(n), 0);
  int valid = 0;
  for (int r = 0; r < nr; ++r) {
    for (int c = 0; c < nc; ++c) {
      const int i = r * nc + c;
      if (!(z[i] > -9000.0f)) continue;
      ++valid;
      bool seed = r == 0 || r == nr - 1 || c == 0 || c == nc - 1;
      for (int k = 0; k < 8 && !seed; ++k) {
        if (!(z[(r + gDRow[k]) * nc + c + gDCol[k]] > -9000.0f)) seed = true;
      }
      if (seed) {
        closed[i] = 1;
        push(z[i], i);
      }
    }
  }
  if (valid < 100) return false;
  std::deque<int> pit;
  while (!pit.empty() || heap.Count() > 0) {
    int cell;
    if (!pit.empty()) {
      cell = pit.front();
      pit.pop_front();
    } else {
      cell = pop();
    }
    const float g = RefNextUp(z[cell]);
    const int r = cell / nc;
    const int c = cell % nc;
    for (int k = 0; k < 8; ++k) {
      const int rr = r + gDRow[k];
      const int cc = c + gDCol[k];
      if (rr < 0 || rr >= nr || cc < 0 || cc >= nc) continue;
      const int nb = rr * nc + cc;
      if (closed[nb] || !(z[nb] > -9000.0f)) continue;
      closed[nb] = 1;
      if (z[nb] > g) {
        push(z[nb], nb);
      } else {
        z[nb] = g;
        pit.push_back(nb);
      }
    }
  }
  return true;
}

// D8 codes, as the rule reads.
inline std::vector<std::uint8_t> RefD8(int nr, int nc, const std::vector<float>& z) {
  std::vector<std::uint8_t> dir(static_cast<std::size_t>(nr) * nc, 0);
  for (int r = 0; r < nr; ++r) {
    for (int c = 0; c < nc; ++c) {
      const float cz = z[r * nc + c];
      if (!(cz > -9000.0f)) continue;
      int best = 0;
      double best_drop = 0;
      for (int k = 0; k < 8; ++k) {
        const int rr = r + gDRow[k];
        const int cc = c + gDCol[k];
        if (rr < 0 || rr >= nr || cc < 0 || cc >= nc) continue;
        const float zn = z[rr * nc + cc];
        if (!(zn > -9000.0f) || !(zn < cz)) continue;
        const double drop = (static_cast<double>(cz) - static_cast<double>(zn)) /
                            (k % 2 == 0 ? 1.0 : std::sqrt(2.0));
        if (drop > best_drop) {
          best = k + 1;
          best_drop = drop;
        }
      }
      dir[r * nc + c] = static_cast<std::uint8_t>(best);
    }
  }
  return dir;
}

// Accumulation with the in-degree queue, as the rule reads.
inline std::vector<std::int32_t> RefAccumulation(int nr, int nc,
                                                 const std::vector<std::uint8_t>& dir) {
  const int n = nr * nc;
  auto down = [&](int i) {
    const int code = dir[i];
    if (code == 0) return -1;
    return (i / nc + gDRow[code - 1]) * nc + (i % nc) + gDCol[code - 1];
  };
  std::vector<int> indeg(static_cast<std::size_t>(n), 0);
  std::vector<std::int32_t> acc(static_cast<std::size_t>(n), 1);
  for (int i = 0; i < n; ++i) {
    if (dir[i] != 0) ++indeg[down(i)];
  }
  std::vector<int> queue;
  for (int i = 0; i < n; ++i) {
    if (indeg[i] == 0) queue.push_back(i);
  }
  for (std::size_t q = 0; q < queue.size(); ++q) {
    const int i = queue[q];
    if (dir[i] == 0) continue;
    const int d = down(i);
    acc[d] += acc[i];
    if (--indeg[d] == 0) queue.push_back(d);
  }
  return acc;
}

// Rough terrain with flats: whole metres rising from every border towards the middle, with
// noise, so that equal elevations and closed depressions are everywhere, also along the border;
// holes_per_mille of the cells are NoData (both -99999 and exactly -9000, the highest NoData
// value). With epsilon_steps the noise is 0 to 3 epsilon steps (NextUp) instead of metres, so
// that a neighbour often lies exactly one step above a cell.
inline std::vector<float> RoughTerrain(int nr, int nc, unsigned seed, int holes_per_mille,
                                       bool epsilon_steps = false) {
  std::mt19937 rng(seed);
  std::vector<float> z(static_cast<std::size_t>(nr) * nc);
  for (int r = 0; r < nr; ++r) {
    for (int c = 0; c < nc; ++c) {
      const unsigned u = rng();
      const int inward = std::min(std::min(r, nr - 1 - r), std::min(c, nc - 1 - c));
      float v;
      if (epsilon_steps) {
        v = 100.0f + static_cast<float>(inward / 6);
        for (unsigned k = 0; k < u % 4; ++k) v = RefNextUp(v);
      } else {
        v = static_cast<float>(inward / 4 + static_cast<int>(u % 4));
      }
      if (static_cast<int>((u >> 8) % 1000) < holes_per_mille) {
        v = (u & 0x10000) ? kNoData : -9000.0f;
      }
      z[static_cast<std::size_t>(r) * nc + c] = v;
    }
  }
  return z;
}

// A window stand-in: records every progress value and cancel check, and can ask to cancel at a
// given cancel check (1 = the first).
class RecordingWindow : public Feedback {
 public:
  explicit RecordingWindow(int cancel_at_check = 0) : cancel_at_check_(cancel_at_check) {}
  void LogMsg(std::string_view text) override { log.emplace_back(text); }
  void SetProgress(std::int32_t percent) override { progress.push_back(percent); }
  void ProcessEvents() override {
    ++checks;
    if (checks == cancel_at_check_) gCancel = true;
  }

  std::vector<std::string> log;
  std::vector<std::int32_t> progress;
  int checks = 0;

 private:
  int cancel_at_check_;
};

}  // namespace pontivo::catchment::test
