#pragma once
// The run of items Save writes into Data.vpd, in its order: 0001 to 0071 without 0058 and 0061
// (never used). A Data.vpd that misses an item of the run before a later one is damaged, and one
// whose items end before 0070 was cut short, so a test that stores only a few items fills the
// rest of the run.

#include <algorithm>
#include <vector>

#include "design_input/project_files.h"

namespace pontivo::design_input::test {

inline std::vector<int> SaveRun() {
  std::vector<int> run;
  for (int n = 1; n <= 71; ++n) {
    if (n != 58 && n != 61) run.push_back(n);
  }
  return run;
}

// The given items, in the run's order, with every other item of the run up to 0070 (where a
// whole file of the first layout ends; later items only when given) added with a value the window
// takes as it stands: "0" for a list, check box or option (the first entry, clear, the first
// option), empty for a text.
inline std::vector<VpdItem> WithTheWholeRun(const std::vector<VpdItem>& given) {
  int last = 70;
  for (const VpdItem& item : given) last = std::max(last, item.number);
  std::vector<VpdItem> items;
  for (int n : SaveRun()) {
    if (n > last) break;
    const auto it = std::find_if(given.begin(), given.end(),
                                 [n](const VpdItem& item) { return item.number == n; });
    if (it != given.end()) {
      items.push_back(*it);
      continue;
    }
    constexpr int kNumbered[] = {3, 7, 8, 10, 12, 14, 16, 20, 23, 27, 34, 42, 53, 56, 66, 70, 71};
    const bool numbered = std::find(std::begin(kNumbered), std::end(kNumbered), n) != std::end(kNumbered);
    items.push_back({n, numbered ? "0" : ""});
  }
  return items;
}

}  // namespace pontivo::design_input::test
