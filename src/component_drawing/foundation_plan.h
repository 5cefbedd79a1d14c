#pragma once
// The foundation plan of the general arrangement drawing, hung under the sectional elevation.

namespace pontivo::design_input {
class FrmData;
}

namespace pontivo::component_drawing {

// Draws the foundation plan of a slab bridge into the model space of the CAD link: the
// abutments (reference line, line through section vertex 5, body outline), the open footings or
// the raft aprons with their cut-off walls, the return walls of both abutments (solid, box or
// new-standard after chkNew and optReturn), the piers (PierPlan) and the title "FOUNDATION
// PLAN". For a box-cell culvert it hands over to BxClPln and draws nothing itself.
//
// x runs along the road as in the elevation; on entry gInsPt(0) holds the x of the left
// abutment's section vertex 4 (AbtLX(4)). y runs across the road, upstream up: the upstream
// deck edge lies at gDatum - 10, written into gInsPt(1) first. Every line across the road runs
// along the skew of txtSkew (stored in SkewRad, single precision).
//
// A failing statement is skipped and the plan goes on; the helpers it calls keep their own
// messages. Leaves gInsPt at the title point and gPt2(1) at the title's level.
void Pln(design_input::FrmData& f);

}  // namespace pontivo::component_drawing
