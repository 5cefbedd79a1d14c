#pragma once
// The steps of the Calculate run and the helpers they share (private to the hydraulic design).

#include <string>
#include <string_view>
#include <vector>

#include "app/num_helper.h"
#include "hydraulics/calculate_run.h"
#include "hydraulics/section_cut.h"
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

namespace pontivo::hydraulics::detail {

// The number helper of the start-up (app::Num); VbError 91 when it has not been created.
using app::Num;

// The leading-number value of a text, as a working (single-precision) value.
float ValSng(std::string_view text);

// Puts the focus into the field the engineer is told to correct, when it can take it: a field
// on a page that is not showing, or in a window not shown, cannot here.
void FocusField(formkit::Control& field);

// ---- Compartment tables (MSFG of the design window and of the OFL sheet): column 0 "SNo",
// 1 "Chn.", 2 "GRL", 3 "DtHFL", 4 "AvgDt", 5 "DifGL", 6 "Len.", 7 "Area", 8 "Wt.Pr".

// The ground points of the data rows, as the leading-number values of their cells.
std::vector<GroundPoint> PointsOf(const formkit::FlexGrid& g);

// Inserts a marked row (FrmData::inSrw) at each water edge, in front of the point past which
// the ground crosses the level: "Chn." the edge chainage with the picture "#0.00", "GRL"
// `level_text`. `edges` are those of the grid's points before the insertions.
void InsertWaterEdges(design_input::FrmData& f, formkit::FlexGrid& g,
                      const std::vector<WaterEdge>& edges, const std::string& level_text);

// Writes the columns "DtHFL" to "Wt.Pr" of the grid cut at `level` and returns the table.
StripTable WriteStripTable(formkit::FlexGrid& g, double level);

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
