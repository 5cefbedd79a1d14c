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
  auto at = FreeSpot(taken, content, 10, 5, 2, 80, 0);
  const Box spot = BoxFrom(at[0], at[1], at[0] + 10, at[1] + 5);
  for (const Box& b : taken) EXPECT_FALSE(b.Grown(2 - 1e-6).Overlaps(spot));
  EXPECT_GE(spot.min_y, 0);
  EXPECT_LE(spot.max_x, 80);
  EXPECT_GE(spot.min_x, 40);
  // Too wide for any gap, held right of 80 and above 0: it goes on top.
  at = FreeSpot(taken, content, 90, 5, 2, 80, 0);
  EXPECT_NEAR(at[1], 22, 1e-9);
  EXPECT_LE(at[0] + 90, 80 + 1e-9);
}

TEST(SheetLayout, ALabelMovesAlongItsLineClearOfTheLinesThroughIt) {
  // A pier's two faces at 14.5 and 15.5 cross the level 101.6 .. 101.8; a label 2 long set
  // at 15 moves to the nearest side, 0.3 off the face, inside the section 0 .. 30.
  const std::vector<LineSegment> pier = {{14.5, 95, 14.5, 103}, {15.5, 95, 15.5, 103}};
  const double x = ClearX(pier, 15, 101.6, 2, 0.2, 0, 30, 0.3);
  EXPECT_NEAR(x, 15.8, 1e-5);
  // Clear where it is: it stays.
  EXPECT_EQ(ClearX(pier, 20, 101.6, 2, 0.2, 0, 30, 0.3), 20);
  // Below the level band the faces do not count.
  EXPECT_EQ(ClearX(pier, 15, 104, 2, 0.2, 0, 30, 0.3), 15);
  // No room right of the pier within the section: the left side.
  EXPECT_NEAR(ClearX(pier, 15, 101.6, 2, 0.2, 0, 16.5, 0.3), 14.5 - 0.3 - 2, 1e-5);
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

}  // namespace
}  // namespace pontivo::arrangement_drawing::test
