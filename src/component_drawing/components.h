#pragma once
// The component drawings of the general arrangement: one pier in the sectional elevation (Pir)
// and in the foundation plan (PierPlan), the box-cell culvert in elevation (BxCl) and in plan
// (BxClPln), and one pair of new-standard return walls in plan (retwallplan).
//
// Each draws into the model space of the CAD link (gCadSpace) and passes points through the
// drawing context; sizes and options are read from the main design window's captions and texts
// as the Calculate run left them. Pir and PierPlan trap their errors: the first one ends the
// routine with a plain message box showing its description, and what was drawn stays. BxCl,
// BxClPln and retwallplan pass their errors on to the caller.

#include <cstdint>

namespace pontivo::design_input {
class FrmData;
}

namespace pontivo::component_drawing {

// One pier in elevation from the vertices the Draw run put in PirX(1..7) and PirY(1..6): the
// block under the deck (a new-standard pier: its cap), the stem, the footing of an open
// foundation with the extra steps of MSFGPFoot, the batter note "1:N" and the slab joint.
void Pir(design_input::FrmData& f);

// One pier in the foundation plan, centred on (px, py): the footing (open foundation only,
// dashed), the shaft with semicircular cutwaters and the cap over the deck width (dashed), each
// with two dimensions. The pier axis lies along the skew. Sets SkewRad from txtSkew. The sizes
// are those the elevation draws pier `pier` (from 1) with: the footing lblPFLen x lblPFWid; a
// New-type pier's shaft and cap from lblPvl; a standard pier's shaft as wide as its foot
// (PierFootWidth), the footing projecting equally all round, the top block lblPTW wide.
void PierPlan(design_input::FrmData& f, float& px, float& py, int pier = 1);

// The levels of pier `pier` (from 1) in the elevation: its founding level (its row of the
// foundation table MSFG3, else lblPRL(4)), the top of its footing (an open foundation: founding
// level + lblPFDep; a raft: lblPRL(4)) and its top lblPRL(9).
struct PierLevels {
  double found = 0, footing_top = 0, top = 0;
};
PierLevels PierLevelsOf(design_input::FrmData& f, int pier);

// How far each face of pier `pier`'s shaft leans out at its foot: 0 for a New-type pier (an
// upright stem) and for a batter of 0; for a standard one the height from the footing top to
// the pier top (single precision) over the batter lblPBatter.
double PierLean(design_input::FrmData& f, int pier);

// The width of pier `pier`'s shaft at its foot, as the elevation and the plan draw it: lblPTW
// widened by its lean on both faces.
double PierFootWidth(design_input::FrmData& f, int pier);

// The box-cell culvert in sectional elevation, centred on gMidX; leaves gMidX after the last
// cell, AbtLX(2), AbtRX(2) at the outer faces and AbtLY(6), AbtRY(6) at the road top level.
void BxCl(design_input::FrmData& f);

// The box-cell culvert in plan, its upstream face at gDatum - 10; draws the return walls of
// both ends through retwallplan.
void BxClPln(design_input::FrmData& f);

// The upstream and downstream return walls of one end in plan. qus 1: the left end (walls run
// towards -x); any other value: the right end. insptx: with bx 0 the abutment's reference line
// (the start line is found from AbtLX(2) and AbtLX(4)), otherwise the start line itself;
// inspty: the upstream deck edge; sang: skew in radians (copied into SkewRad).
void retwallplan(design_input::FrmData& f, std::int16_t& qus, double& insptx, double& inspty,
                 float& sang, std::int16_t& bx);

}  // namespace pontivo::component_drawing
