#pragma once
// The room things take on the sheet: boxes of the entities drawn (texts as turned rectangles
// from their insertion point, height, width factor and rotation), the views as clusters of those
// boxes, and free space beside the views for the blocks placed at the end of the run (stream
// longitudinal section, material table, general notes), so that nothing lands on anything else.
//
// A character of a text takes cad::kCharWidth of the text height along its line (the estimate
// the table writer also makes); a paragraph text takes the lines cad::WrapAtWords breaks it into
// at its width, cad::kLineSpacing heights apart.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "cad/text_room.h"

namespace pontivo::cad {
class Block;
class DimAligned;
class Document;
class Entity;
}  // namespace pontivo::cad

namespace pontivo::arrangement_drawing {

struct Box {
  double min_x = 0, min_y = 0, max_x = 0, max_y = 0;
  bool empty = true;

  void Take(double x, double y);
  void Take(const Box& b);
  double Width() const { return max_x - min_x; }
  double Height() const { return max_y - min_y; }
  // The box moved outwards by d on every side.
  Box Grown(double d) const;
  // The insides meet (boxes that only touch do not).
  bool Overlaps(const Box& b) const;
};

Box BoxFrom(double x0, double y0, double x1, double y1);

// Texts as turned rectangles: one home in the drawing model (cad/text_room.h).
using cad::Quad;
using cad::QuadsOverlap;
using cad::SegmentCrossesQuad;
using cad::TextQuad;

// A paragraph text hanging from its insertion point (its upper left corner), in the lines it is
// written in at that width (cad::WrapAtWords).
Quad ParagraphQuad(double x, double y, double height, double width, double rotation,
                   std::string_view text);
Box BoxOf(const Quad& q);

// A straight piece of a drawn line.
struct LineSegment {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
// The dimension line of an aligned dimension and its two extension lines (none when its points
// coincide).
std::vector<LineSegment> DimensionLines(const cad::DimAligned& d);
// The measured figure of the dimension as the drawing writes it (cad::FigureOf), doc giving
// the dimension style (the plain style without one).
Quad FigureQuad(const cad::DimAligned& d, const cad::Document* doc);

// The box an entity covers (empty for one that covers nothing known). doc finds the blocks of
// block references.
Box EntityBox(const cad::Entity& e, cad::Document* doc);

// The box round everything drawn from entity `from` on (empty when nothing is).
Box BoxOfDrawn(const cad::Block& space, int from, cad::Document* doc);

// The segments of the polylines (their chords), lines and dimensions (dimension and extension
// lines) drawn from entity `from` on.
std::vector<LineSegment> DrawnSegments(const cad::Block& space, int from);

// The straight pieces of each polyline and line drawn from entity `from` on, one list per
// entity (dimensions, texts and blocks give none).
std::vector<std::vector<LineSegment>> DrawnOutlines(const cad::Block& space, int from);

// A member's outline as drawn, as far as it meets one of its battered faces: the pieces of every
// outline of `outlines` that has a piece ending at the face's upper end, where the outline
// turns over the member (the face's own outline among them). A line that only reaches the
// face's foot (the back line behind an abutment on a raft) bounds something else.
std::vector<LineSegment> MemberOutline(const std::vector<std::vector<LineSegment>>& outlines,
                                       const LineSegment& face);

// The side of a battered face on which its member lies: +1 towards greater x, -1 towards smaller
// x, 0 for an upright or level face. A batter leans back over the member it bounds, so the
// member lies on the side of the face's upper end.
int MemberSide(const LineSegment& face);

// Whether two segments cross or touch.
bool SegmentsMeet(const LineSegment& a, const LineSegment& b);

// Whether a leader drawn from a point of a member's face (x1, y1) to its label (x2, y2) runs
// into the member or across the member's outline (MemberOutline; the face itself aside): a label of a face stands on the side away from its member.
bool LeaderIntoMember(const LineSegment& leader, const LineSegment& face,
                      const std::vector<LineSegment>& outline);

// The views drawn from entity `from` on (up to entity `to`, excluded, when it is not negative):
// the entity boxes joined while less than gap apart.
std::vector<Box> Clusters(const cad::Block& space, int from, cad::Document* doc,
                          double gap, int to = -1);

// Moves the entities of the index ranges (end excluded) by (dx, dy).
void MoveDrawn(cad::Block& space, const std::vector<std::pair<int, int>>& ranges, double dx,
               double dy);

// How far right (0 or more) the boxes of `moving`, moved as one, must go so that none of them
// comes within gap of a box of `fixed` (component_drawing::MoveUntilClear); negative, and the
// give-up recorded, when no such move was found within the tries allowed.
double RightShiftClear(const std::vector<Box>& moving, const std::vector<Box>& fixed, double gap);

// What a label keeps clear of: lines (dimension and extension lines among them) and the boxes of
// texts and dimension figures.
struct Obstacles {
  std::vector<LineSegment> lines;
  std::vector<Quad> texts;
};
// The lines, texts and dimension figures drawn from entity `from` on; doc gives the dimension
// style.
Obstacles DrawnObstacles(const cad::Block& space, int from, cad::Document* doc);

// Where a one-line label of the given length and height goes, clear of every obstacle and
// keeping `clearance` along its line and a tenth of it across, by its line, which runs from x =
// first to last (`line_level`: the level of the line drawn; none for a label that only states a
// level): at (x, y), moved to stand within its line (over the whole of a line shorter than the
// label), when clear there; else the nearest clear place along its line, level by level up to
// max_rise above y, then down to max_rise below it; else just past one of its ends at those
// levels; else further above or below by turns, as far as anything is drawn. A label standing
// off its own level is joined to its line by a leader (a straight line from the line to the
// label's edge) that crosses no text. The places are tried through
// component_drawing::FirstClearPlace, which records `what` when none is clear; the label then
// stands over everything drawn (clear is false).
struct LabelSpot {
  double x = 0, y = 0;
  bool clear = false;
  std::optional<LineSegment> leader;
};
LabelSpot ClearSpot(const Obstacles& obstacles, double x, double y, double length, double height,
                    double first, double last, double clearance, double max_rise,
                    std::optional<double> line_level, std::string_view what);

// Where a block of w x h (`what`) goes: a lower left corner at which it keeps gap from every box
// of taken, stays left of right_limit and above bottom_limit, and widens the box round content
// least (then the lowest, then the rightmost place). Where there is no such place
// (component_drawing::FirstClearPlace records it) it goes above the content, where nothing is.
std::array<double, 2> FreeSpot(const std::vector<Box>& taken, const Box& content, double w,
                               double h, double gap, double right_limit, double bottom_limit,
                               std::string_view what);

}  // namespace pontivo::arrangement_drawing
