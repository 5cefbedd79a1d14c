#pragma once
// The Calculate run of the main design window (the Click of cmdCal), and what the hydraulic
// design installs into that window at start-up.
//
// The run works through fixed steps on the design window's controls:
//   1. guards: the catchment area and the first compartment's roughness must be above 0;
//   2. section preparation (FrmData::B4Cal) for the entered HFL;
//   3. the catchment rule once, then the design discharge Q from lblForDischarge(3);
//   4. the HFL tally: the Manning discharge of each compartment at the HFL, the totals, the
//      average velocity, the wetted area and the linear waterway, the OFL step when chkOFL is
//      ticked, and the comparison with Q, which may move the HFL (with the engineer's leave)
//      and repeat the pass;
//   5. the phases after the tally in their fixed order and the closing steps, the last of which
//      enables cmdDraw.
// Each step reads back what the steps before it wrote into captions and cells, as the engineer
// sees them. A step that stops the run has told the engineer why; any run-time failure ends the
// run with its description in a message box. Nothing is rolled back: what was written stays.

#include <array>
#include <string>

namespace pontivo::design_input {
class FrmData;
}

namespace pontivo::hydraulics {

// The values that live for one run and that several of its steps share.
struct RunContext {
  // Q, m3/s: the caption of lblForDischarge(3), taken once per run.
  float design_discharge = 0;
  // Manning's n of the four compartments, read from txtCo(0..3) in each tally pass.
  std::array<float, 4> roughness{};
  // S of the hydraulic gradient 1 : S, read from txtGradent in each tally pass.
  float gradient = 0;
  // m: level of the actual cross-section minus that of the cross-section as defined; the later
  // phases add it to the HFL, the OFL and the levels they shift to the bridge site.
  float level_shift = 0;
  // m: the lowest ground level above 0 met by the OFL step (and by the later water-edge walk of
  // the working section); 20000 until one is met.
  float lowest_ground = 20000;
  // Totals of the last Manning pass: at the HFL, or at the OFL once the OFL step has run. The
  // phases after the tally read the total discharge.
  float total_area = 0;       // m2
  float total_discharge = 0;  // m3/s
  float velocity_sum = 0;     // m/s
  int last_compartment = 0;   // index of the last compartment in use
  // The spans, clearance and scour of this run (waterway and spans, scour depth phases).
  float waterway = 0;            // m: the linear waterway as lblWaterWay shows it
  float span_count = 0;          // number of spans n
  float span_length = 0;         // m: centre-to-centre span s
  float vertical_clearance = 0;  // m: VertClr, under the soffit
  float scour_depth = 0;         // m: normal scour depth below HFL
  std::string slab_type = "H";   // "H" high-level, "S" submersible (slab tables' key)
};

// The Click of cmdCal on the main design window.
void RunCalculation();

// Installs the hydraulic design into the main design window: the OFL sheet answers to the name
// "frmOFL" (its button cmdOFL shows it) and cmdCal runs RunCalculation. The start-up calls it
// once, before the design window is first shown.
void InstallHydraulics();

}  // namespace pontivo::hydraulics
