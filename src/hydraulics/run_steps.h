#pragma once
// The steps of the Calculate run and the helpers they share (private to the hydraulic design).

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "app/num_helper.h"
#include "design_input/compartment_grid.h"
#include "design_input/section_cut.h"
#include "hydraulics/calculate_run.h"
#include "platform/formkit/control.h"
#include "platform/formkit/grid.h"

namespace pontivo::design_input {
class FrmData;
}

namespace pontivo::formkit {
class Form;
}

namespace pontivo::db {
class Recordset;
}

namespace pontivo::hydraulics {
// The plain section cut and the compartment-table helpers live with the design window's section
// preparation, which shares them with the run.
using design_input::BuildStripTable;
using design_input::GroundPoint;
using design_input::LowestGround;
using design_input::StripRow;
using design_input::StripTable;
using design_input::WaterEdge;
using design_input::WaterEdges;
}  // namespace pontivo::hydraulics

namespace pontivo::hydraulics::detail {

using design_input::FocusField;
using design_input::InsertWaterEdges;
using design_input::PointsOf;
using design_input::ValSng;
using design_input::WriteStripTable;

// The number helper of the start-up (app::Num); VbError 91 when it has not been created.
using app::Num;

// Empties result labels of the design window, as the window is built: a phase starts from
// them, so a lookup that finds nothing leaves nothing of an earlier run on the window.
void ClearLabels(design_input::FrmData& f, std::string_view name,
                 std::initializer_list<int> indices);

// Writes a caption on the scour and afflux sheet, when the sheet has that label.
void WriteScoreSheet(std::string_view label, int index, std::string caption);

// The section preparation (FrmData::B4Cal) for the HFL now in txtHFL: whether the section is
// ready. When it is not, the preparation has told the engineer why.
bool SectionReady(design_input::FrmData& f);

// One tally loop of the run: passes until the difference is accepted, the engineer declines or
// recalculation is not allowed. Returns false when the run is to end.
bool TallyHfl(design_input::FrmData& f, RunContext& run);

// The OFL step of one tally pass. Returns false when the run is to end.
bool OflStep(design_input::FrmData& f, RunContext& run);

// Manning's formula over the four compartment tables MSFG(0..3) of `sheet`, writing the
// compartments' labels there and the totals into `run`. Grids whose row count is 2 are not in
// use; with `hide_unused` they are left hidden.
void ManningOfCompartments(formkit::Form& sheet, RunContext& run, bool hide_unused);

// ---- Phases after the tally (waterway and spans to founding levels, obstruction table).

// Refuses a fixed number of spans below 1 (chkFix(0) ticked) before the run changes anything;
// tells the engineer and returns false then.
bool FixedSpansAccepted(design_input::FrmData& f);

// Spans, span, the support rows of MSFG3 and MSFGPier, and the vertical clearance.
void WaterwaySpans(design_input::FrmData& f, RunContext& run);

// One slab-table lookup: the thickness texts (mm) of a found row. `lane_known` is false for a
// lane list index that has no columns in SlabThk.
struct SlabLookup {
  bool found = false;
  bool lane_known = false;
  std::string centre;
  std::string edge;
};
SlabLookup LookUpSlab(db::Recordset& table, bool new_standard, std::string_view slab_type,
                      float clear_width, float span, int lane);
// A span pulled into the tabulated range 3 m to 12 m.
float ClampSpan(float span);

// lblSlbThkC and lblSlbThkE from NSlab or SlabThk, with the span clamp and retry.
void SlabThickness(design_input::FrmData& f, RunContext& run);

// lblScore to lblPScRl, lblHFL, lblOFL and lblSoffit.
void ScourLevels(design_input::FrmData& f, RunContext& run);

// Road top levels lblRTLc to lblHRTL (and txtRTL, txtBoxRTL for a high-level bridge).
void RoadLevel(design_input::FrmData& f);

// Scour levels, proposed founding levels and verdicts of MSFG3; the copy into MSFGPier.
void FoundingLevels(design_input::FrmData& f);

// The working section's water edges, the lowest-ground check, the total-area copies and the
// obstruction table MSFGL. Returns false when the run is to end.
bool ObstructionTable(design_input::FrmData& f, RunContext& run);

}  // namespace pontivo::hydraulics::detail
