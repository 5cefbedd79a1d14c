#pragma once
// The room texts and dimension figures take on a drawing, as the writer draws them: a drawing
// carries no font metrics, so a character is taken as kCharWidth of the text height along its
// line. One home for these estimates: the drawing code that keeps figures apart, the writer and
// the sheet layout measure with them. Here too are the line breaks of a text that has to keep to
// a width: every paragraph text and table cell the program writes is broken here, so that a CAD
// program that does not wrap paragraph texts shows the same lines as one that does, and every
// layout that measures a text counts the lines written.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "cad/document.h"
#include "cad/entities.h"

namespace pontivo::cad {

// The length of a character along its line, in text heights.
inline constexpr double kCharWidth = 0.9;
// The lines of a paragraph text lie this many text heights apart.
inline constexpr double kLineSpacing = 1.667;

// The length of one line of text of the given height: kCharWidth x height per character.
double LineLength(std::string_view line, double height);

// The text height, at most `height`, at which the line keeps to `width` (LineLength): `height`
// where it fits, else the height that makes it exactly as long as the width. A line that does
// not break (one word) stays on one line at that height.
double HeightToFit(std::string_view line, double height, double width);

// The text as the lines it is written in: broken at its line ends ("\n"), and each line broken
// at blanks so that none is longer than width (LineLength). The blanks at a break are dropped;
// a word longer than the width is broken inside, at the most characters that fit (at least
// one). A width or height not above 0 breaks at the line ends only.
std::vector<std::string> WrapAtWords(std::string_view text, double height, double width);

// The same lines joined by "\n".
std::string WrappedText(std::string_view text, double height, double width);

// Four corners, counter-clockwise.
using Quad = std::array<std::array<double, 2>, 4>;

// A rectangle `length` long along `rotation` (radians) and `height` across it, from (x, y)
// along its foot, lowered by `drop` across its line.
Quad TurnedRectangle(double x, double y, double length, double height, double rotation,
                     double drop);

// A one-line text standing on its insertion point: kCharWidth x height x width factor per
// character along the rotation (radians), the height across it.
Quad TextQuad(double x, double y, double height, double width_factor, double rotation,
              std::size_t characters);

// The insides of two convex quads meet (quads that only touch do not).
bool QuadsOverlap(const Quad& a, const Quad& b);
// The segment passes through the inside of the quad.
bool SegmentCrossesQuad(double x1, double y1, double x2, double y2, const Quad& q);
// The quad moved outwards by d on every side, along its own edges.
Quad GrownQuad(const Quad& q, double d);

// Where the dimension line of a dimension from p1 to p2 through text_point runs: p1 and p2 moved
// across to it, parallel to them through the text point. p1 and p2 must differ.
std::array<Point, 2> DimensionLineEnds(Point p1, Point p2, Point text_point);

// The measured figure of an aligned dimension as the writer draws it in the dimension's block:
// the text (the measurement in the dimension style's unit and decimals), the middle of its foot
// (it stands one text gap off the dimension line, on the side it reads from), its height and
// the angle it reads along (radians, from the left or from below).
struct DimensionFigure {
  std::string text;
  Point foot;
  double height = 0;
  double angle = 0;
};
// The figure of a dimension drawn with the given style through the text point.
DimensionFigure FigureOf(const DimStyle& style, Point p1, Point p2, Point text_point);
// The figure of a dimension of the drawing, with its own style (the default settings when the
// drawing has no style of that name).
DimensionFigure FigureOf(const Drawing& drawing, const DimAligned& dim);
// The room the figure takes.
Quad FigureQuad(const DimensionFigure& figure);

// The text of a measurement as a dimension style shows it.
std::string MeasurementText(double value, const DimStyle& style);

}  // namespace pontivo::cad
