#pragma once
// The run of items Save writes into Data.vpd, in its order: 0001 to 0108 without 0058 and 0061
// (never used) and 0101 and 0102 (the new project's). A Data.vpd that misses an item of the run
// before a later one is damaged, and one whose items end anywhere but where a layout of Save
// ended them (kWholeRunEnds) was cut short, so a test that stores only a few items fills the
// rest of the run.

#include <algorithm>
#include <vector>

#include "design_input/project_files.h"

namespace pontivo::design_input::test {

inline std::vector<int> SaveRun() {
  std::vector<int> run;
  for (int n = 1; n <= 108; ++n) {
    if (n != 58 && n != 61 && n != 101 && n != 102) run.push_back(n);
  }
  return run;
}

// The given items, in the run's order, with every other item of the run up to 0071 (where a
// whole file of the lane standard's layout ends), or up to the run's last item when a later one
// than 0071 is given, added with a value the window takes as it stands: "0" for a list, check
// box or option (the first entry, clear, the first option), a single row of empty cells for an
// area grid, empty for a text; the lane standard (0071) is the window's, the new one, and the
// scour sheet's "Nala is confined" (0108) the window's, ticked.
inline std::vector<VpdItem> WithTheWholeRun(const std::vector<VpdItem>& given) {
  int last = 71;
  for (const VpdItem& item : given) last = std::max(last, item.number);
  if (last > 71) last = SaveRun().back();
  std::vector<VpdItem> items;
  for (int n : SaveRun()) {
    if (n > last) break;
    const auto it = std::find_if(given.begin(), given.end(),
                                 [n](const VpdItem& item) { return item.number == n; });
    if (it != given.end()) {
      items.push_back(*it);
      continue;
    }
    constexpr int kNumbered[] = {3,  7,  8,  10, 12, 14, 16, 20, 23, 27, 34, 42, 53, 56, 66, 70,
                                 71, 72, 73, 74, 79, 80, 81, 83, 84, 85, 86, 88, 89, 91, 92};
    const bool numbered =
        std::find(std::begin(kNumbered), std::end(kNumbered), n) != std::end(kNumbered);
    const bool area_grid = n >= 93 && n <= 96;
    const bool window_default_ticked = n == 71 || n == 108;
    items.push_back({n, window_default_ticked ? "1" : numbered ? "0" : area_grid ? "1,,," : ""});
  }
  return items;
}

}  // namespace pontivo::design_input::test
