#pragma once
// The dimension helpers every view uses: one aligned dimension in the model space of the link
// (cad_link.h), in the colour gDimColor of the drawing context, through the shared points
// design_input::gDimP1, gDimP2 and gDimTxtPt (their z is left as it is, 0).
//
// Two points that coincide (closer than 1e-9) give no dimension and no message. Any other
// failure is shown in a message box with its description and ends the call.
//
// What a caller gets: the dimension measures the two points it is given, but its figure stands
// at the text point given only where that is clear. It keeps clear of the figures and texts
// the current run has drawn on the current layer (from Ctx().gRunFrom on), and its dimension
// line of theirs; where the text point puts it on one of them, the dimension line moves
// outwards (away from the measured points, on the side of the offset) a figure's room at a time
// (clear_place.h), so the caller cannot count on the offset it gave. gDimTxtPt holds the text
// point the dimension was drawn with. With no clear place within 48 such steps it stands at
// the text point given and the give-up is recorded (Ctx().gGivenUp). A dimension between the
// same two points on the same side as one this run drew is that dimension again: it is not
// drawn twice.

#include <string_view>

namespace pontivo::component_drawing {

// Horz not 0: from x = A to x = B on the line y = C, text point ((A + B) / 2, C + Off); drawn
// only when A differs from B. Horz 0: from y = B to y = C on the line x = A, text point
// (A + Off, (B + C) / 2); drawn only when B differs from C. A, B and C all 0: nothing at all
// (the points are not written either).
void DrawDim(int Horz, double A, double B, double C, float Off);

// From (X1, Y1) to (X2, Y2); the text point is the middle moved by Off in y (Horz not 0) or in
// x (Horz 0). X1, Y1 and X2 all 0: nothing.
void DrawDimPts(int Horz, double X1, double Y1, double X2, double Y2, float Off);

// Where a one-line note of `height`, turned by `rotation` (radians), goes on its own line
// through (x, y): there when its room is clear of the dimension figures and the texts the
// current run has drawn on the current layer, else the nearest place along that line, half a
// height at a time and at most `reach` either way, that is (true). False, with (x, y) left as
// they are and the give-up recorded (Ctx().gGivenUp), when none is.
bool NoteClearOfFigures(std::string_view note, double height, double rotation, double reach,
                        double& x, double& y);

}  // namespace pontivo::component_drawing
