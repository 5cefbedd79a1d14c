#pragma once
// The lane lists of the design window's cboBridgeLane, one per standard, with the clear and
// overall deck widths of each lane for a high-level and a submersible bridge. Names and widths
// are texts character for character as the window shows them (the old standard's names keep
// their spelling: the design table SlabThk and the project files use them).

#include <array>

namespace pontivo::design_input {

struct LaneWidths {
  const char* clear_high;
  const char* overall_high;
  const char* clear_submersible;
  const char* overall_submersible;
};

struct OldLane {
  const char* name;
  LaneWidths widths;
};

// The old standard's lane list, in list order.
inline constexpr std::array<OldLane, 5> kOldLanes{{
    {"Singal", {"4.25", "5.00", "4.25", "4.70"}},
    {"Intermidate", {"6.00", "6.75", "6.00", "6.45"}},
    {"Double", {"7.50", "8.25", "7.50", "7.95"}},
    {"12m.", {"11.25", "12.0", "11.25", "12.0"}},
    {"Other", {"5.5", "5.95", "5.5", "5.95"}},
}};

struct NewLane {
  double clear_width;  // m; the list shows it as vb::CStr gives it ("7.5", "10", "11")
  LaneWidths widths;
};

// The new standard's lane list: clear widths 7.5, 10 and 11 m.
inline constexpr std::array<NewLane, 3> kNewLanes{{
    {7.5, {"7.50", "8.50", "7.50", "7.95"}},
    {10, {"10.00", "11.00", "10.00", "10.45"}},
    {11, {"11.00", "12.00", "11.00", "11.45"}},
}};

}  // namespace pontivo::design_input
