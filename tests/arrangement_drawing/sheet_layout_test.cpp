// The room things take on the sheet: text boxes from their insertion point, height, width
// factor and rotation; the views as clusters; free space beside them; a label moved clear of the
// lines through it.
#include "arrangement_drawing/sheet_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "draw_fixture.h"
#include "platform/vb/text.h"

namespace pontivo::arrangement_drawing::test {
namespace {

constexpr double kQuarter = 1.5707963267948966;

TEST(SheetLayout, TextBoxesStandOnTheirPointAlongTheirRotation) {
  // "HFL=101.500": 11 characters of 0.2, 0.9 of the height each.
  const Box flat = BoxOf(TextQuad(10, 100, 0.2, 1, 0, vb::Len("HFL=101.500")));
  EXPECT_NEAR(flat.min_x, 10, 1e-12);
  EXPECT_NEAR(flat.max_x, 10 + 11 * 0.18, 1e-12);
  EXPECT_NEAR(flat.min_y, 100, 1e-12);
  EXPECT_NEAR(flat.max_y, 100.2, 1e-12);
  // Turned a quarter and narrowed to 0.81: it reads upwards, left of its point.
  const Box up = BoxOf(TextQuad(0, 0, 0.2, 0.81, kQuarter, 5));
  EXPECT_NEAR(up.min_x, -0.2, 1e-12);
  EXPECT_NEAR(up.max_x, 0, 1e-12);
  EXPECT_NEAR(up.max_y, 5 * 0.18 * 0.81, 1e-12);
  EXPECT_EQ(vb::Len("Ω é"), 3u);
  // A paragraph hangs from its point in the lines it is written in at its width: 11 of the 20
  // characters on the first line, 9 on the second.
  const Box para = BoxOf(ParagraphQuad(0, 0, 0.2, 2, 0, "0123456789ABCDEFGHIJ"));
  EXPECT_NEAR(para.max_x, 11 * 0.18, 1e-12);
  EXPECT_NEAR(para.max_y, 0, 1e-12);
  EXPECT_NEAR(para.min_y, -2 * 0.2 * 1.667, 1e-9);
  // Lines it already has are counted as they are.
  EXPECT_NEAR(BoxOf(ParagraphQuad(0, 0, 0.2, 2, 0, "01\n23\n45")).min_y, -3 * 0.2 * 1.667, 1e-9);
}

TEST(SheetLayout, OverlapsOfTurnedBoxesAndLines) {
  const Quad a = TextQuad(0, 0, 1, 1, 0, 5);              // 0 .. 4.5 x 0 .. 1
  const Quad touching = TextQuad(4.5, 0, 1, 1, 0, 2);     // shares the edge x = 4.5
  const Quad turned = TextQuad(5, -1, 1, 1, kQuarter / 2, 3);  // 45 degrees, clear of a
  const Quad crossing = TextQuad(2, -2, 1, 1, kQuarter, 5);     // upright across a
  EXPECT_FALSE(QuadsOverlap(a, touching));
  EXPECT_FALSE(QuadsOverlap(a, turned));
  EXPECT_TRUE(QuadsOverlap(a, crossing));
  EXPECT_TRUE(QuadsOverlap(crossing, a));
  EXPECT_TRUE(SegmentCrossesQuad(2, -5, 2, 5, a));     // through it
  EXPECT_FALSE(SegmentCrossesQuad(-1, 0, 6, 0, a));    // along its foot
  EXPECT_FALSE(SegmentCrossesQuad(5, -5, 5, 5, a));    // beside it
  EXPECT_FALSE(SegmentCrossesQuad(-2, 2, 0, -0.5, a)); // past its corner
}

TEST(SheetLayout, FreeSpotKeepsItsGapAndLimitsAndGrowsTheSheetLeast) {
  // Two views side by side with room between them and under the right one.
  const std::vector<Box> taken = {BoxFrom(0, 0, 40, 20), BoxFrom(60, 10, 80, 20)};
  Box content;
  for (const Box& b : taken) content.Take(b);
  // A 10 x 5 block fits under the right view without widening the sheet.
  auto at = FreeSpot(taken, content, 10, 5, 2, 80, 0, "a block");
  const Box spot = BoxFrom(at[0], at[1], at[0] + 10, at[1] + 5);
  for (const Box& b : taken) EXPECT_FALSE(b.Grown(2 - 1e-6).Overlaps(spot));
  EXPECT_GE(spot.min_y, 0);
  EXPECT_LE(spot.max_x, 80);
  EXPECT_GE(spot.min_x, 40);
  // Too wide for any gap, held right of 80 and above 0: it goes on top.
  at = FreeSpot(taken, content, 90, 5, 2, 80, 0, "a block");
  EXPECT_NEAR(at[1], 22, 1e-9);
  EXPECT_LE(at[0] + 90, 80 + 1e-9);
}

TEST(SheetLayout, ALabelMovesAlongItsLineClearOfLinesTextsAndFigures) {
  // A pier's two faces at 14.5 and 15.5 cross the level 101.6 .. 101.8; a label 2 long set
  // at 15 on its line at 101.5 moves to the nearest side, 0.3 off the face, inside the section
  // 0 .. 30.
  Obstacles pier;
  pier.lines = {{14.5, 95, 14.5, 103}, {15.5, 95, 15.5, 103}};
  // Found, x, y, and whether a leader joins it to its line (its line 0.1 under y).
  auto spot = [](const Obstacles& o, double x, double y, double last, double rise = 0,
                 double first = 0) {
    const LabelSpot at = ClearSpot(o, x, y, 2, 0.2, first, last, 0.3, rise, y - 0.1, "a label");
    return std::vector<double>{at.clear ? 1.0 : 0.0, at.x, at.y, at.leader ? 1.0 : 0.0};
  };
  auto near = [](const std::vector<double>& got, const std::vector<double>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-5) << i;
  };
  near(spot(pier, 15, 101.6, 30), {1, 15.8, 101.6, 0});
  // Clear where it is: it stays.
  near(spot(pier, 20, 101.6, 30), {1, 20, 101.6, 0});
  // Below the level band the faces do not count.
  near(spot(pier, 15, 104, 30), {1, 15, 104, 0});
  // No room right of the pier within the section: the left side.
  near(spot(pier, 15, 101.6, 16.5), {1, 14.5 - 0.3 - 2, 101.6, 0});
  // A label or a dimension figure on its line counts as a line does.
  Obstacles label;
  label.texts = {TextQuad(14, 101.65, 0.2, 1, 0, 8)};  // 14 .. 15.44
  near(spot(label, 15, 101.6, 30), {1, 15.44 + 0.3, 101.6, 0});
  // No room along the line at all: above it with a leader, when it may rise, else just past
  // its nearer end; where the ends are taken too, above what is in the way, with a leader.
  Obstacles wall;
  wall.lines = {{0, 101.3, 30, 101.3}};
  near(spot(wall, 5, 101.2, 30, 1.2), {1, 5, 101.2 + 0.26, 1});
  near(spot(wall, 5, 101.2, 30), {1, -0.3 - 2, 101.2, 0});
  wall.lines = {{-10, 101.3, 40, 101.3}};
  near(spot(wall, 5, 101.2, 30), {1, 5, 101.2 + 0.26, 1});
  // Lines close above it all the way up (a short section's deck and footings): it hangs under
  // its line instead, the nearest place down that is clear.
  Obstacles deck;
  for (double level = 101.3; level < 102.8; level += 0.15) deck.lines.push_back({0, level, 30, level});
  deck.lines.push_back({0, 101.05, 30, 101.05});
  near(spot(deck, 5, 101.2, 30, 1.2), {1, 5, 101.2 - 2 * 0.26, 1});
  // A short section whose whole length is taken at every level: just past the nearer end.
  Obstacles narrow;
  for (double at = 0.5; at < 10; at += 0.5) narrow.lines.push_back({at, 95, at, 108});
  near(spot(narrow, 2, 101.2, 10, 1.2), {1, -0.3 - 2, 101.2, 0});
}

TEST(SheetLayout, ALabelStaysByItsLineAndFindsRoomWhereverItsLineIsTaken) {
  Obstacles none;
  // The section's middle lies far beyond a line that covers only the river (a long section):
  // the label comes back to stand on its line.
  LabelSpot at = ClearSpot(none, 190, 101.1, 2, 0.2, 10, 40, 0.3, 1.2, 101, "a label");
  EXPECT_NEAR(at.x, 38, 1e-9);
  EXPECT_FALSE(at.leader);
  // A line shorter than the label (the level just over a bank): the label stands over it.
  at = ClearSpot(none, 16, 101.1, 2, 0.2, 0, 0.43, 0.3, 1.2, 101, "a label");
  EXPECT_LE(at.x, 0);
  EXPECT_GE(at.x + 2, 0.43);
  // The structure takes its line and everything 4 m above and below it, the banks its ends:
  // the label goes over the structure and a leader joins it to its line, past the texts.
  Obstacles structure;
  for (double level = 97; level <= 105; level += 0.2) {
    structure.lines.push_back({-20, level, 60, level});
  }
  structure.texts = {TextQuad(0, 105.5, 0.2, 1, 0, 100)};  // 0 .. 18 over the top line
  const double top_line = structure.lines.back().y1;
  at = ClearSpot(structure, 15, 101.1, 2, 0.2, 10, 40, 0.3, 1.2, 101, "a label");
  EXPECT_TRUE(at.clear);
  EXPECT_GT(at.y, top_line);
  ASSERT_TRUE(at.leader);
  const LineSegment& l = *at.leader;
  EXPECT_NEAR(l.y1, 101, 1e-9);
  EXPECT_NEAR(l.y2, at.y - 0.03, 1e-9);
  EXPECT_GE(l.x1, 10);
  EXPECT_LE(l.x1, 40);
  EXPECT_GE(l.x1, at.x);
  EXPECT_LE(l.x1, at.x + 2);
  for (const Quad& t : structure.texts) {
    EXPECT_FALSE(SegmentCrossesQuad(l.x1, l.y1, l.x2, l.y2, t));
  }
  const Quad placed = TextQuad(at.x, at.y, 0.2, 1, 0, 11);
  for (const LineSegment& s : structure.lines) {
    EXPECT_FALSE(SegmentCrossesQuad(s.x1, s.y1, s.x2, s.y2, placed));
  }
  // A label without a line of its own (the road top) gets no leader wherever it goes.
  at = ClearSpot(structure, 15, 101.1, 2, 0.2, 10, 40, 0.3, 1.2, std::nullopt, "a label");
  EXPECT_GT(at.y, top_line);
  EXPECT_FALSE(at.leader);
}

TEST(SheetLayout, AViewMovesRightPastWhatItWouldLandOn) {
  // The side view's two pieces and the elevation's ground line reaching under it.
  const std::vector<Box> side = {BoxFrom(50, 95, 60, 105), BoxFrom(52, 80, 58, 90)};
  const std::vector<Box> elevation = {BoxFrom(0, 98, 70, 104), BoxFrom(0, 70, 40, 75)};
  EXPECT_NEAR(RightShiftClear(side, elevation, 2), 70 + 2 - 50, 1e-9);
  // Clear where it is: it stays.
  EXPECT_EQ(RightShiftClear(side, {BoxFrom(0, 95, 47, 105)}, 2), 0);
  // A piece that lands on something further right after the first move moves on past it.
  EXPECT_NEAR(RightShiftClear(side, {BoxFrom(0, 98, 70, 104), BoxFrom(73, 82, 80, 84)}, 2),
              80 + 2 - 52, 1e-9);
}

using SheetLayoutDrawingTest = DrawTest;

TEST_F(SheetLayoutDrawingTest, ViewsAreTheClustersOfWhatIsDrawn) {
  cad::Block& space = InMemoryDrawing();
  const std::vector<double> a{0, 0, 10, 0, 10, 5};
  const std::vector<double> b{11, 5, 20, 5};   // 1 from a: the same view
  const std::vector<double> c{40, 0, 50, 10};  // far off: a view of its own
  space.AddLightWeightPolyline(a);
  space.AddLightWeightPolyline(b);
  space.AddLightWeightPolyline(c);
  space.AddText("TITLE", {40, -2, 0}, 0.6);  // 1.4 under the last: its view too
  const auto views = Clusters(space, 0, doc_.get(), 2);
  ASSERT_EQ(views.size(), 2u);
  EXPECT_NEAR(views[0].min_x, 0, 1e-9);
  EXPECT_NEAR(views[0].max_x, 20, 1e-9);
  EXPECT_NEAR(views[1].min_y, -2, 1e-9);
  EXPECT_NEAR(views[1].max_x, 50, 1e-9);
  EXPECT_EQ(Clusters(space, 4, doc_.get(), 2).size(), 0u);
}

// A standard left abutment as the elevation draws it (section outline, back line, back batter),
// on an open foundation and on a raft (its back line then ends at the back face's foot), and a
// pier's stem: a leader from a battered face stands clear of its member only on the side away
// from it, whatever it crosses there, and never across the member's own outline.
TEST_F(SheetLayoutDrawingTest, ALeaderFromAFaceKeepsOutOfItsMember) {
  // Stations 1 to 8 and levels 1 to 6 of the abutment.
  const double X[] = {0, 10, 10.5, 10.7, 10.9, 11.5, 11.7, 12.0, 12.6};
  for (const double foot : {99.0, 98.6}) {
    SCOPED_TRACE(foot == 99.0 ? "open foundation" : "raft");
    const double Y[] = {0, 98, 98.6, foot, 100.2, 100.5, 100.8};
    cad::Block& space = InMemoryDrawing();
    space.AddLightWeightPolyline(std::vector<double>{X[5], Y[4], X[5], Y[5], X[4], Y[5], X[4],
                                                     Y[6], X[3], Y[6], X[3], Y[4], X[5], Y[4],
                                                     X[6], Y[3], X[7], Y[2]});
    space.AddLightWeightPolyline(std::vector<double>{X[3], Y[6], X[2], Y[6], X[2], Y[2]});
    space.AddLightWeightPolyline(std::vector<double>{X[3], Y[4], X[2], Y[3]});
    // The pier's stem: its top block and the left face the note is written on.
    space.AddLightWeightPolyline(
        std::vector<double>{20, 99, 20, 100.5, 21, 100.5, 21, 99, 20, 99});
    space.AddLightWeightPolyline(std::vector<double>{21, 99, 21.2, 96});
    space.AddLightWeightPolyline(std::vector<double>{20, 99, 19.8, 96});
    const auto outlines = DrawnOutlines(space, 0);
    const LineSegment back{X[3], Y[4], X[2], Y[3]};
    const LineSegment front{X[5], Y[4], X[6], Y[3]};
    const LineSegment stem{20, 99, 19.8, 96};
    EXPECT_EQ(MemberSide(back), 1);
    EXPECT_EQ(MemberSide(front), -1);
    EXPECT_EQ(MemberSide(stem), 1);
    EXPECT_EQ(MemberSide({5, 0, 5, 1}), 0);
    const double y = (Y[3] + Y[4]) / 2;
    // The point of each face at level y.
    const auto at = [&](const LineSegment& f, double level) {
      return f.x1 + (f.x2 - f.x1) * (level - f.y1) / (f.y2 - f.y1);
    };
    const struct {
      const char* what;
      LineSegment face, leader;
      bool into;
    } cases[] = {
        {"back face, behind it over the back line", back, {at(back, y), y, 9.0, y}, false},
        {"back face, inside the body", back, {at(back, y), y, 11.0, y}, true},
        {"back face, across the front face", back, {at(back, y), y, 12.5, y}, true},
        {"front face, on the river side", front, {at(front, y), y, 13.0, y + 0.35}, false},
        {"front face, down across the splay", front, {at(front, 99.1), 99.1, 11.9, 98.5}, true},
        {"front face, back across the body", front, {at(front, y), y, 10.0, y}, true},
        {"pier stem, on the river side", stem, {at(stem, 97.5), 97.5, 18.5, 97.5}, false},
        {"pier stem, into the stem", stem, {at(stem, 97.5), 97.5, 20.5, 97.5}, true},
    };
    for (const auto& c : cases) {
      EXPECT_EQ(LeaderIntoMember(c.leader, c.face, MemberOutline(outlines, c.face)), c.into)
          << c.what;
    }
  }
}

}  // namespace
}  // namespace pontivo::arrangement_drawing::test
