#pragma once
// The sizing phases of the Calculate run (private to the hydraulic design): piers, abutments
// and return walls by the standard type plans, and the new-standard slab, pier, abutment, raft
// and return-wall sizes from the design tables; with the plain rules they use. Lengths and
// levels in metres, velocities in m/s.

#include <cstdint>
#include <optional>
#include <string>

#include "hydraulics/calculate_run.h"

namespace pontivo::design_input {
class FrmData;
}

namespace pontivo::hydraulics {

// Velocity class of the standard pier table for the velocity at the road top level: soft
// strata ("S") "3" below 3.75 m/s and "4.5" from 3.75; other strata the velocity rounded to a
// whole number (a tie to the even one) and held to 2..6.
std::string PierVelocityClass(const std::string& strata_code, float vrtl);

// Height class of a pier of height h: to the nearest half metre for 8 spans or more, else to
// the whole metre (ties to the even neighbour).
std::string PierHeightClass(float h, float spans);

// Back and front batter numbers (n of 1:n) of the standard abutment for an open foundation
// (else a raft), the strata list index (0 "Hard", 1 "Soft", 2 "Soil"; -1 none), the span s as a
// whole number and the abutment height h.
struct AbutmentBatters {
  int back;
  int front;
};
AbutmentBatters AbutmentBattersFor(bool open, int strata_index, int s, float h);

// A height rounded up to a whole number (h itself when whole) as the new-standard tables key
// it: rounded to the nearest (a tie to the even neighbour), plus 1 when that lies below h.
// VbError 6 when the class does not fit a 16-bit integer.
std::int16_t HeightClassUp(float h);

// The values of the new-standard sizing that its three steps share. The design window keeps
// them after the run; each run sets them afresh before use.
struct NewStandardValues {
  bool high_level = true;     // optSubmurge(0) "High-Level"
  float overall_width = 0;    // lblOW, width key of NPier and NPccPier
  float clear_width = 0;      // lblBW, width key of NSlab
  std::int16_t span = 0;      // txtSpanDist rounded (half to even), then held to 6..12
  std::int16_t velocity = 0;  // lblAvgVl rounded, then held to 3..6 (high level) or >= 3
  float soffit = 0;           // lblSoffit, the level heights are measured from
};

// The values of the last run.
NewStandardValues& NewStandard();

namespace detail {

// Strata and lane codes, velocity class and, for more than one span, pier levels, height and
// the pier section from the design table Pier (app::gDesignDb).
void PierSizing(design_input::FrmData& f, RunContext& run);

// The closing rewrite of the pier levels at the actual section (lblPRL(8), lblPRL(9)), done on
// every run after the return-wall levels.
void ShiftPierLevels(design_input::FrmData& f, const RunContext& run);

// Abutment levels, height and class, top width, batters, foundation depth and length, and the
// return-wall levels; then the closing rewrite of the pier and abutment levels at the actual
// section (ShiftPierLevels first).
void AbutmentSizing(design_input::FrmData& f, RunContext& run);

// The new-standard slab thickness (NSlab, by bridge type, clear width lblBW and the span
// txtSpanDist rounded) as the text the slab labels take, in metres; nothing when the table has
// no such slab.
std::optional<std::string> NewStandardSlabThickness(design_input::FrmData& f, bool high_level);

// New-standard slab thickness from NSlab (every run), the road levels recomputed with it, and
// the velocity and span limits of a high-level bridge.
void NewStandardSlab(design_input::FrmData& f);

// New-standard pier section per pier row of MSFG3 from NPier or NPccPier into lblPvl.
void NewStandardPiers(design_input::FrmData& f);

// New-standard abutments (NAbutment, left then right), the raft lookup (NRaft) and the return
// wall (NRetWall), then, with chkNew ticked, the copies of the new-standard sizes into the
// standard display labels.
void NewStandardAbutments(design_input::FrmData& f);

}  // namespace detail
}  // namespace pontivo::hydraulics
