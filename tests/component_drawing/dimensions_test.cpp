// The dimension helpers: which calls draw, the three shared points and the colour.

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "cad/text_room.h"
#include "component_drawing/dimensions.h"
#include "drawing_test_support.h"
#include "drawn_figures.h"

namespace pontivo::component_drawing::test {
namespace {

using P3 = std::array<double, 3>;

struct DimCase {
  const char* what;
  bool pts;  // DrawDimPts, else DrawDim
  int horz;
  double a, b, c, d;  // DrawDim: A, B, C; DrawDimPts: X1, Y1, X2, Y2
  float off;
  bool drawn;
  P3 p1, p2, text;  // the shared points afterwards
};

using DimensionTest = DrawingTest;

TEST_F(DimensionTest, DrawsOrSkipsAndSetsTheSharedPoints) {
  const P3 before{9, 9, 0};
  const std::vector<DimCase> cases = {
      {"all zero", false, 1, 0, 0, 0, 0, 0.5f, false, before, before, before},
      {"horizontal, equal ends", false, 1, 3, 3, 7, 0, 0.5f, false, {3, 7, 0}, {3, 7, 0},
       {3, 7.5, 0}},
      {"vertical from 2 to 5 at x 0", false, 0, 0, 2, 5, 0, 0.3f, true, {0, 2, 0}, {0, 5, 0},
       {0.3, 3.5, 0}},
      {"vertical, equal ends", false, 0, 4, 6, 6, 0, 0.3f, false, {4, 6, 0}, {4, 6, 0},
       {4.3, 6, 0}},
      {"horizontal 10 to 14 at 100", false, 1, 10, 14, 100, 0, -0.3f, true, {10, 100, 0},
       {14, 100, 0}, {12, 100 + static_cast<double>(-0.3f), 0}},
      {"points, first three zero", true, 1, 0, 0, 0, 3, 1, false, before, before, before},
      // Points that coincide measure nothing: no dimension and no message box.
      {"points, equal", true, 1, 2, 2, 2, 2, 1, false, {2, 2, 0}, {2, 2, 0}, {2, 3, 0}},
      {"points, a rounding apart", true, 0, 0.1 + 0.2, 4, 0.3, 4, 1, false, {0.1 + 0.2, 4, 0},
       {0.3, 4, 0}, {1.3, 4, 0}},
      {"horizontal, ends a rounding apart", false, 1, 0.1 + 0.2, 0.3, 7, 0, 0.5f, false,
       {0.1 + 0.2, 7, 0}, {0.3, 7, 0}, {0.3, 7.5, 0}},
      {"points, vertical offset in x", true, 0, 1, 1, 3, 5, 0.5f, true, {1, 1, 0}, {3, 5, 0},
       {2.5, 3, 0}},
  };
  ConnectNew();
  Ctx().gDimColor = 5;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    design_input::gDimP1 = design_input::gDimP2 = design_input::gDimTxtPt = before;
    const int count = gCadSpace->Count();
    if (c.pts) {
      DrawDimPts(c.horz, c.a, c.b, c.c, c.d, c.off);
    } else {
      DrawDim(c.horz, c.a, c.b, c.c, c.off);
    }
    EXPECT_EQ(gCadSpace->Count(), count + (c.drawn ? 1 : 0));
    EXPECT_EQ(desk_.prompts().Pending(), 0u);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(design_input::gDimP1[k], c.p1[k], 1e-6);
      EXPECT_NEAR(design_input::gDimP2[k], c.p2[k], 1e-6);
      EXPECT_NEAR(design_input::gDimTxtPt[k], c.text[k], 1e-6);
    }
    if (c.drawn) {
      const auto& dim = static_cast<const cad::DimAligned&>(gCadSpace->Item(count));
      EXPECT_EQ(dim.Color(), 5);
      EXPECT_NEAR(dim.TextPosition().x, c.text[0], 1e-6);
      EXPECT_NEAR(dim.TextPosition().y, c.text[1], 1e-6);
    }
  }
}

// Dimensions of one member drawn where their figures or lines would fall on one another: each
// moves outwards (on the side its offset puts it) a figure's room at a time, 0.15 high plus a
// gap of 0.05 on either side, until its figure is clear of every figure and text and its line
// of every other dimension line; the same dimension twice is drawn once.
TEST_F(DimensionTest, KeepsFiguresAndLinesApart) {
  struct Drawn {
    double x, y;  // where the text point of each dimension drawn ends up
  };
  struct Case {
    const char* what;
    std::function<void()> draw;
    std::vector<Drawn> want;  // the dimensions in drawing order
  };
  constexpr double kStep = 0.25;
  const Case cases[] = {
      {"three widths from one edge on one line",
       [] {
         DrawDim(1, 0, 1.1, 10, -0.3f);
         DrawDim(1, 0, 1.4, 10, -0.3f);
         DrawDim(1, 0, 1.85, 10, -0.3f);
       },
       {{0.55, 10 - 0.3}, {0.7, 10 - 0.3 - kStep}, {0.925, 10 - 0.3 - 2 * kStep}}},
      {"a chain with a link of 10 beside one of 300",
       [] {
         DrawDim(0, 5, 10.3, 10.29, -0.3f);
         DrawDim(0, 5, 10.29, 9.99, -0.3f);
       },
       {{5 - 0.3, 10.295}, {5 - 0.3 - kStep, 10.14}}},
      {"widths on two lines 0.01 apart",
       [] {
         DrawDim(1, 2, 2.9, 10.01, -0.3f);
         DrawDim(1, 2, 3.1, 10.0, -0.3f);
       },
       {{2.45, 10.01 - 0.3}, {2.55, 10 - 0.3 - kStep}}},
      {"the same dimension twice",
       [] {
         DrawDim(1, 0, 1.1, 10, -0.3f);
         DrawDim(1, 1.1, 0, 10, -0.3f);
       },
       {{0.55, 10 - 0.3}}},
      {"the same points on the other side",
       [] {
         DrawDim(1, 0, 1.1, 10, -0.3f);
         DrawDim(1, 0, 1.1, 10, 0.3f);
       },
       {{0.55, 10 - 0.3}, {0.55, 10 + 0.3}}},
      {"a figure over a text",
       [] {
         gCadSpace->AddText("HFL=101.500", cad::Point{0, 9.6, 0}, 0.2);
         DrawDim(1, 0, 3, 10, -0.3f);
       },
       {{1.5, 10 - 0.3 - 2 * kStep}}},
      {"figures apart stay where they are",
       [] {
         DrawDim(1, 0, 3, 10, -0.3f);
         DrawDim(1, 0, 3, 10, 0.3f);
         DrawDim(0, -1, 8, 12, -0.3f);
       },
       {{1.5, 9.7}, {1.5, 10.3}, {-1.3, 10}}},
      {"an earlier run's layer is not this drawing",
       [] {
         DrawDim(1, 0, 1.1, 10, -0.3f);
         gCadDoc->ActiveLayer(gCadDoc->Layers().Add("Engineer"));
         DrawDim(1, 0, 1.4, 10, -0.3f);
       },
       {{0.55, 9.7}, {0.7, 9.7}}},
      {"a skewed shaft and cap side by side",
       [] {
         DrawDimPts(0, 10, 0, 11, 3, -0.3f);
         DrawDimPts(0, 10, 0, 11, 3, -0.3f);
         DrawDimPts(0, 10.1, 0, 11.1, 3, -0.3f);
       },
       // The third, 0.095 beside the first, moves along the normal of the measured line,
       // (-3, 1) / sqrt(10), until its figure is clear: two steps.
       {{10.5 - 0.3, 1.5},
        {10.6 - 0.3 - 2 * kStep * 3 / std::sqrt(10.0), 1.5 + 2 * kStep / std::sqrt(10.0)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ConnectNew();
    c.draw();
    std::vector<const cad::DimAligned*> dims;
    for (int i = 0; i < gCadSpace->Count(); ++i) {
      const cad::Entity& e = gCadSpace->Item(i);
      if (e.Kind() == cad::EntityKind::kDimAligned) {
        dims.push_back(static_cast<const cad::DimAligned*>(&e));
      }
    }
    ASSERT_EQ(dims.size(), c.want.size());
    for (std::size_t i = 0; i < dims.size(); ++i) {
      EXPECT_NEAR(dims[i]->TextPosition().x, c.want[i].x, 1e-6) << i;
      EXPECT_NEAR(dims[i]->TextPosition().y, c.want[i].y, 1e-6) << i;
    }
    // The shared text point is where the last one was drawn.
    EXPECT_NEAR(design_input::gDimTxtPt[0], dims.back()->TextPosition().x, 1e-9);
    EXPECT_NEAR(design_input::gDimTxtPt[1], dims.back()->TextPosition().y, 1e-9);
    const std::string layer = gCadDoc->Content().CurrentLayer();
    for (const std::string& clash : pontivo::test::RoomsOverlapping(
             pontivo::test::DrawnRooms(gCadDoc->Content(), *gCadSpace, layer))) {
      ADD_FAILURE() << clash;
    }
    ResetCadLink();
  }
}

TEST_F(DimensionTest, KeepsClearOfThisRunOnlyAndGoesFurtherOutWhereItMust) {
  constexpr double kStep = 0.25;
  auto figure_y = [] {
    const cad::Entity& e = gCadSpace->Item(gCadSpace->Count() - 1);
    return static_cast<const cad::DimAligned&>(e).TextPosition().y;
  };
  // What an earlier run drew on the same layer (a drawing read back with its layers on) is not
  // in the way of this run.
  ConnectNew();
  Ctx().gGivenUp.clear();
  DrawDim(1, 0, 1.1, 10, -0.3f);
  Ctx().gRunFrom = gCadSpace->Count();
  DrawDim(1, 0, 1.4, 10, -0.3f);
  EXPECT_NEAR(figure_y(), 10 - 0.3, 1e-6);
  ResetCadLink();
  Ctx().gRunFrom = 0;
  // Texts under the line for 4 m: past its usual reach of 12 steps, still clear, nothing
  // recorded.
  ConnectNew();
  for (double y = 9.8; y > 9.8 - 4; y -= 0.2) gCadSpace->AddText("HFL=101.500", {0, y, 0}, 0.2);
  DrawDim(1, 0, 1.4, 10, -0.3f);
  EXPECT_LT(figure_y(), 9.8 - 4);
  EXPECT_GT(figure_y(), 9.8 - 4 - 2 * kStep - 0.2);
  EXPECT_TRUE(Ctx().gGivenUp.empty());
  ResetCadLink();
  // For 14 m: no clear place within 48 steps; it stands where it was put and that is recorded.
  ConnectNew();
  for (double y = 9.8; y > 9.8 - 14; y -= 0.2) gCadSpace->AddText("HFL=101.500", {0, y, 0}, 0.2);
  DrawDim(1, 0, 1.4, 10, -0.3f);
  EXPECT_NEAR(figure_y(), 10 - 0.3, 1e-6);
  ASSERT_EQ(Ctx().gGivenUp.size(), 1u);
  EXPECT_NE(Ctx().gGivenUp[0].find("the dimension \"1400\""), std::string::npos)
      << Ctx().gGivenUp[0];
  ResetCadLink();
  Ctx().gGivenUp.clear();
}

TEST_F(DimensionTest, TakesTheDimensionColourWhateverTheLayer) {
  ConnectNew();
  gCadDoc->ActiveLayer().Color(1);
  Ctx().gDimColor = 2.5f;  // rounds to the even neighbour
  DrawDim(1, 0, 4, 10, 0.2f);
  EXPECT_EQ(gCadSpace->Item(0).Color(), 2);
}

TEST_F(DimensionTest, AFailureIsShownAndEndsTheCall) {
  ConnectNew();
  Ctx().gDimColor = 300;  // no such colour
  desk_.prompts().ExpectMsgBox("Invalid property value (Color: colour number -1)");
  DrawDim(1, 0, 4, 10, 0.2f);
  // Without a drawing there is nothing to add to.
  gCadSpace = nullptr;
  desk_.prompts().ExpectMsgBox("Object variable or With block variable not set");
  DrawDimPts(1, 0, 1, 4, 1, 0.2f);
  // Coinciding points are skipped before the drawing is needed.
  DrawDimPts(1, 1, 1, 1, 1, 0.2f);
  DrawDim(0, 3, 5, 5, 0.2f);
}

}  // namespace
}  // namespace pontivo::component_drawing::test
