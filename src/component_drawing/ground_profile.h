#pragma once
// The ground profile at the foot of the sectional elevation: the ground line of the
// cross-section (its four sub-section grids) with the level table under it, and the ground line
// of the working section. It fixes the datum gDatum the rest of the drawing is placed from.
//
// Cross-section (grids MSFG1(0) to MSFG1(3); a grid counts when it holds two ground points or
// more): every ground point is a vertex of one green polyline. Labels are written for the
// grids in order up to the first that does not count: the chainage (without sign, "#0.00") at
// the datum and the level ("#0.000") 1.2 above it, a quarter turn, width factor 0.81, each at
// least 0.21 right of the one before. Under the labels: three table lines (0.2 below, 1 and 2.2
// above the datum), the row titles "Chn." and "RLs." and a point at every whole metre on each
// line (PDMODE 2, PDSIZE 0.09). When no label is written, no table, titles or ticks are drawn.
// The datum of the cross-section is the lowest non-zero level less 10, rounded down.
//
// Working section (MSFG1(4)): one polyline in the layer's colour, when it has two points or
// more. Afterwards gDatum is its lowest non-zero level less 10, rounded down (4990 when there
// is none), gTxtHt 0.2, and gPt2[0] the smaller of the first chainages of the two sections.
//
// Expects the Draw run's set-up: gDatum 5000, gPtCount and gPtIdx 0, gTxtHt 0.2. The first
// failure ends it and is shown in a message box; what was drawn stays.

namespace pontivo::design_input {
class FrmData;
}

namespace pontivo::component_drawing {

// The most tick columns the level table gets; a longer table is drawn without ticks.
inline constexpr double kMaxTickColumns = 100000;
inline constexpr const char* kMsgTooManyTicks =
    "The level table is longer than 100000 m: its tick marks are not drawn.";

void DrawLSec(design_input::FrmData& f);

}  // namespace pontivo::component_drawing
