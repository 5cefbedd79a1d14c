#pragma once
// Stations and levels of the two abutments of the sectional elevation, computed from the design
// window before the Draw run draws them. Nothing is drawn here.
//
// Both methods write, into the window's drawing arrays (index 0 unused):
//   AbtLX(1..8), AbtRX(1..8)  stations of the left and right abutment, from the river side
//                             inwards: 8 front edge of the footing, 7 foot of the front face,
//                             6 front face where the batter ends, 5 front face at the top (the
//                             bearing line, BrgOff inside the span end line), 4 and 3 the top
//                             towards the back, 2 back face at the bottom, 1 back edge of the
//                             footing. The right abutment mirrors the left.
//   AbtLY(1..7), AbtRY(1..7)  levels: 1 foundation, 2 footing top, 3 step top, 4 abutment top,
//                             5 soffit, 6 slab top, 7 road surface.
// and TotLen (length between the two abutment lines, metres, not rounded), CompHt and the
// bridge centre gMidX of the drawing context.
//
// The caller sets BrgOff first. Neither method traps errors: a span text or a foundation level
// that is not a number ends it with VbError 13, and what was written before stays.

namespace pontivo::design_input {
class FrmData;
}

namespace pontivo::component_drawing {

// Standard type plan: batters 1:lblAFB (front) and 1:lblABB (back), top width lblATW, footing
// projection 0.3 (0.6 on soil) and depth lblAFDep. The batters of a slab bridge run over each
// abutment's own body height H = level 4 - level 2 (CompHt keeps the left one); a box culvert
// takes the box height and its two slab thicknesses for both.
void vlVlv(design_input::FrmData& f);

// "New" type plan: the new-standard abutment section lblAbt (h1, h2, n, d, x1, x2), drawn at
// each abutment's own height with the front face at 1:n. An open footing is the row's whatever
// that height (heel x2, toe h1 / n + h2 + x1 out from station 5), so a shorter abutment has a
// longer toe projection; on a raft the toe lies x1 beyond the foot of the body.
void vlVlvNew(design_input::FrmData& f);

}  // namespace pontivo::component_drawing
