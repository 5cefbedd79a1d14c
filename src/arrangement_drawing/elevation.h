#pragma once
// The sectional elevation of the Draw run: water levels and the labels above the section, the
// box-cell branch, and the slab bridge (piers, abutments, batter labels, dimensions, railing,
// foundations and deck lines). Every step draws into the model space of the drawing context
// (cad_link.h) under the run's error mode: a statement that fails is skipped.
//
// Coordinates: x the chainage, y the reduced level, metres, z 0.

#include <optional>
#include <string>
#include <vector>

#include "component_drawing/drawing_context.h"

namespace pontivo::design_input {
class FrmData;
}

namespace pontivo::arrangement_drawing {

// A ground point of the working section: chainage and level (leading-number values).
struct GroundPoint {
  double chainage = 0;
  double level = 0;
};

// Ends of the high-flood line: from the first to the last ground point whose level equals the
// HFL exactly; an end not found (a zero) falls back to the section's first or last chainage at
// the HFL. `points` must not be empty.
struct LineEnds {
  double x0 = 0, y0 = 0, x2 = 0, y2 = 0;
};
LineEnds HflLineEnds(const std::vector<GroundPoint>& points, double hfl);

// The chainage of the water-level labels: the middle of the section rounded to a whole number,
// halves to even.
double LabelChainage(double first_chainage, double last_chainage);

// A label of the elevation that waits for the structure to be drawn: its text, the point where
// the Parts put it, the stretch of x its line runs along and the level of that line (none for
// the road-top and name-of-work labels, which have no line drawn).
struct LevelLabel {
  std::string text;
  double x = 0, y = 0;
  double first = 0, last = 0;
  std::optional<double> line_level;
};
// Room kept between a level label and the lines, texts and figures beside it.
inline constexpr double kLabelClearance = 0.3;
// How far above its place a level label may go when its line has no clear room for it.
inline constexpr double kLabelRise = 1.2;

// The bearing offset of the abutments: 0.45 below a span of 6 (8 for the New type), else 0.6.
float BearingOffset(double span, bool new_type);

// Centres of the n - 1 piers of n spans of `span` about `mid` (empty when n is not above 1).
std::vector<double> PierCentres(double spans, double span, double mid);

// Whether the bridge has a pier to draw: two spans or more (txtNos(1)). A bridge of one span
// draws no pier in any view.
bool HasPiers(design_input::FrmData& f);

// Sizes the design window's drawing arrays (AbtLX ... PirY, RetLPts, RetRPts) so that every
// index the views use exists; values already there are kept.
void SizeGeometry(design_input::FrmData& f);

// The ground points of the working section MSFG1(4) (design_input::SectionPoints).
std::vector<GroundPoint> WorkingSection(design_input::FrmData& f);

// Water levels and the upper extent; returns their labels and the road-top and name-of-work
// labels, for DrawLevelLabels once the structure is drawn.
std::vector<LevelLabel> DrawWaterLevels(design_input::FrmData& f);
// The labels, each by its line (ClearSpot): at its point where that is on its line and clear of
// everything drawn from entity drawn_from on (a pier, a cell wall, a railing post, a return
// wall, a dimension line or figure, a label before it), else at the nearest clear place along
// its line, above or under it, with a leader to the line where it stands off it.
void DrawLevelLabels(const std::vector<LevelLabel>& labels, int drawn_from);
// The box-cell culvert in elevation and its railing.
void DrawBoxCellElevation(design_input::FrmData& f);
// A batter label of a face: its text, turned by `rotation`, for the face drawn from (x1, y1) to
// (x2, y2) (the abutments' here, the piers' notes wait in the drawing context).
using FaceLabel = component_drawing::FaceNote;
// The slab bridge in sectional elevation: piers, abutments, dimensions, railing, foundations
// and deck lines; returns the abutments' batter labels, for DrawFaceLabels once everything
// round them is drawn.
std::vector<FaceLabel> DrawSlabElevation(design_input::FrmData& f);

// Pieces of the slab-bridge elevation, in the order DrawSlabElevation calls them.
void DrawPiers(design_input::FrmData& f);
void DrawAbutmentOutlines(design_input::FrmData& f);
// The labels of the abutment faces drawn with a slope, from the abutment vertices as the
// outlines were just drawn: the back batter "1:" lblABB, the front batter "1:" lblAFB (standard)
// or lblAbt(2) (New), turned by the arc tangent of the batter, and on an open foundation the
// "1:1" splay.
std::vector<FaceLabel> BatterLabels(design_input::FrmData& f);
// Each label on its face, just off it on the side away from the member, turned along it: from
// the middle of the face where it fits, else the nearest place along the face where it is clear
// of every line, text and figure drawn from entity drawn_from on and of the labels before it;
// else level beside the face on a short leader, on the side away from the member the face
// leans back over (MemberSide), the leader crossing none of the member's outline as drawn
// (MemberOutline, LeaderIntoMember). A face shorter than its label carries none; a label with
// no clear place is left out and the give-up recorded (component_drawing::FirstClearPlace).
void DrawFaceLabels(const std::vector<FaceLabel>& labels, int drawn_from);
// Both at once, keeping clear of what the run drew (Ctx().gRunFrom on).
void DrawBatterLabels(design_input::FrmData& f);
void DrawAbutmentDimensions(design_input::FrmData& f);
void DrawBackLines(design_input::FrmData& f);
void DrawDeckRailing(design_input::FrmData& f);
void DrawBackBatterLines(design_input::FrmData& f);
void DrawFoundationsAndDeck(design_input::FrmData& f);

}  // namespace pontivo::arrangement_drawing
