#pragma once
// The sectional elevation of the Draw run: water levels and the labels above the section, the
// box-cell branch, and the slab bridge (piers, abutments, batter labels, dimensions, railing,
// foundations and deck lines). Every step draws into the model space of the drawing context
// (cad_link.h) under the run's error mode: a statement that fails is skipped.
//
// Coordinates: x the chainage, y the reduced level, metres, z 0.

#include <string>
#include <vector>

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
// the Parts put it, and the stretch of x its line runs along.
struct LevelLabel {
  std::string text;
  double x = 0, y = 0;
  double first = 0, last = 0;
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
// The labels, each at its point or, when something drawn from entity drawn_from on (a pier, a
// cell wall, a railing post, a return wall, a dimension line or figure, a label before it) is in
// its way there, at the nearest clear place along its line, or else a little above it. A label
// with no clear place stays at its point and is named in LastSheet().gave_up.
void DrawLevelLabels(const std::vector<LevelLabel>& labels, int drawn_from);
// The box-cell culvert in elevation and its railing.
void DrawBoxCellElevation(design_input::FrmData& f);
// The slab bridge in sectional elevation: piers, abutments, labels, dimensions, railing,
// foundations and deck lines.
void DrawSlabElevation(design_input::FrmData& f);

// Pieces of the slab-bridge elevation, in the order DrawSlabElevation calls them.
void DrawPiers(design_input::FrmData& f);
void DrawAbutmentOutlines(design_input::FrmData& f);
void DrawBatterLabels(design_input::FrmData& f);
void DrawAbutmentDimensions(design_input::FrmData& f);
void DrawBackLines(design_input::FrmData& f);
void DrawDeckRailing(design_input::FrmData& f);
void DrawBackBatterLines(design_input::FrmData& f);
void DrawFoundationsAndDeck(design_input::FrmData& f);

}  // namespace pontivo::arrangement_drawing
