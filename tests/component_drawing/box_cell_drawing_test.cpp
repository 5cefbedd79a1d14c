// The box-cell culvert in elevation and plan, and the return walls in plan.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "component_drawing/components.h"
#include "component_test_support.h"
#include "design_input/design_globals.h"

namespace pontivo::component_drawing::test {
namespace {

constexpr double kPi = 3.14159265358979;

// Box fills the design globals and the form fields the drawing reads. It leaves gMidX alone: each
// test sets it just before drawing, because the drawing moves it.
class BoxCellTest : public ComponentTest {
 protected:
  // Cells of span S with walls T3 outside and T4 between, slabs 0.3 (top) and 0.35 (bottom),
  // hunches 0.15 x 0.15, clear height 2; road top 100, cut-off walls 0.4 thick and 2.0 deep,
  // aprons 3 upstream and 5 downstream, deck 8.25 wide.
  FrmData& Box(int cells, float span) {
    FrmData& f = OpenConnected();
    design_input::gBoxSpan = span;
    design_input::gBoxT1 = 0.3f;
    design_input::gBoxT2 = 0.35f;
    design_input::gBoxT3 = 0.3f;
    design_input::gBoxT4 = 0.25f;
    design_input::gBoxHunch = 0.15f;
    design_input::gBoxHunch2 = 0.15f;
    design_input::gBoxHgt = 2;
    f.Txt("txtBoxCellNo").SetText(std::to_string(cells));
    f.Txt("txtBoxRTL").SetText("100");
    f.Txt("txtCutWallThk").SetText("0.4");
    f.Txt("txtCutoffDep").SetText("2.0");
    f.Txt("txtApnU").SetText("3");
    f.Txt("txtApnD").SetText("5");
    f.Lbl("lblOW").SetCaption("8.25");
    f.Txt("txtRW", 0).SetText("5");
    return f;
  }
};

// With the centre at 50, the half width is 1 (half the span) + 0.3 (outer wall) = 1.3, which puts
// the box edges at 48.7 and 51.3.
TEST_F(BoxCellTest, SectionOfOneCell) {
  FrmData& f = Box(1, 2);
  Ctx().gMidX = 50;
  BxCl(f);
  EXPECT_EQ(f.Tab("SSTab1").Tab(), FrmData::kPageBox);
  EXPECT_NEAR(Ctx().gMidX, 52.25, 1e-9);  // 52 + T4
  EXPECT_NEAR(Ctx().gBoxRTL, 100, 1e-9);
  EXPECT_NEAR(f.AbtLX[2], 48.7, 1e-9);
  EXPECT_NEAR(f.AbtRX[2], 51.3, 1e-9);
  EXPECT_NEAR(f.AbtLY[6], 100, 1e-9);
  EXPECT_NEAR(f.AbtRY[6], 100, 1e-9);
  const Plines p = Polylines();
  // Drawing order: the outer box, the left cut-off wall and its bed, the right wall and its bed,
  // then one outline for each cell.
  ASSERT_EQ(p.size(), 6u);
  // Underside 100 - 2 - 0.3 - 0.35 = 97.35; cut-off walls 2.0 below it, beds 0.15 deeper.
  ExpectXY(*p[0], {48.7, 100, 48.7, 97.35, 51.3, 97.35, 51.3, 100});
  // The wall stands outside the box edge, 48.7 - 0.4 = 48.3, and rises to the top of the bottom
  // slab, 97.35 + 0.35 = 97.7. Its bed reaches 0.1 past it on both sides.
  ExpectXY(*p[1], {48.3, 97.7, 48.3, 95.35, 48.7, 95.35, 48.7, 97.7});
  ExpectXY(*p[2], {48.2, 95.35, 48.2, 95.2, 48.8, 95.2, 48.8, 95.35});
  ExpectXY(*p[3], {51.7, 97.7, 51.7, 95.35, 51.3, 95.35, 51.3, 97.7});
  ExpectXY(*p[4], {51.8, 95.35, 51.8, 95.2, 51.2, 95.2, 51.2, 95.35});
  // Eight vertices, since each corner is cut by a 0.15 hunch. They run down the left side and up
  // the right, so vertices 1 and 6 are the upper ends of the two wall faces; the three-cell test
  // relies on that order.
  ExpectXY(*p[5], {49.15, 99.7, 49, 99.55, 49, 97.85, 49.15, 97.7, 50.85, 97.7, 51, 97.85, 51,
                   99.55, 50.85, 99.7});
  for (const auto* l : p) EXPECT_TRUE(l->Closed());
  const Dims d = Dimensions();
  ASSERT_EQ(d.size(), 10u);
  // These follow from the outlines above: 2.6 = 51.3 - 48.7, 2.65 = 100 - 97.35, 2.35 = 97.7 -
  // 95.35, and 1.7 is the clear 2 less two hunches.
  const double measured[] = {2.6, 2.65, 0.4, 2.35, 0.6, 0.15, 1.7, 1.7, 2, 2};
  for (int i = 0; i < 10; ++i) EXPECT_NEAR(d[i]->Measurement(), measured[i], 1e-9) << i;
  SaveAndRender("box_cell_section_one");
}

// Three cells are 3 x 3 + 2 x 0.25 + 2 x 0.3 = 10.1 wide, so the edges lie 5.05 either side of the
// centre line. Cell centres are 3 + 0.25 = 3.25 apart.
TEST_F(BoxCellTest, CellsOfAThreeCellBox) {
  const struct {
    int n;
    double x0, x3, mid_after;
    std::vector<double> centres;
  } cases[] = {
      // No cell: the outer box is one cell wide, centred (S + T4) / 2 right of the centre line.
      {0, 1.625 - 1.8, 1.625 + 1.8, 1.625, {}},
      {3, -5.05, 5.05, 6.5, {-3.25, 0, 3.25}},
  };
  FrmData& f = Box(3, 3);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    // Each case draws into a new drawing, so the outline count below belongs to that case alone.
    ResetCadLink();
    ConnectNew();
    // Replaces the count given to Box; the spans and thicknesses stay.
    f.Txt("txtBoxCellNo").SetText(std::to_string(c.n));
    Ctx().gMidX = 0;
    BxCl(f);
    EXPECT_NEAR(f.AbtLX[2], c.x0, 1e-9);
    EXPECT_NEAR(f.AbtRX[2], c.x3, 1e-9);
    // The section leaves gMidX one cell spacing beyond the last cell centre: 3.25 + 3.25 = 6.5.
    // With no cell it stays at the first centre, 0 + 3.25 / 2 = 1.625.
    EXPECT_NEAR(Ctx().gMidX, c.mid_after, 1e-9);
    const Plines p = Polylines();
    ASSERT_EQ(p.size(), 5 + c.centres.size());
    for (std::size_t k = 0; k < c.centres.size(); ++k) {
      const auto& cell = *p[5 + k];
      EXPECT_NEAR((Vtx(cell, 1).x + Vtx(cell, 6).x) / 2, c.centres[k], 1e-9);
      EXPECT_NEAR(Vtx(cell, 6).x - Vtx(cell, 1).x, 3, 1e-9);
    }
  }
  // Saved after the loop, so the picture is that of the last case; keep the three-cell case last.
  SaveAndRender("box_cell_section_three");
}

// The deck width is measured square to the road edge and the aprons along the skew, so a skew
// shifts the lower deck edge sideways but keeps its level, while the apron ends change in both x
// and y.
TEST_F(BoxCellTest, PlanAtSkewZeroAndThirty) {
  FrmData& f = Box(2, 3);
  for (const double deg : {0.0, 30.0}) {
    SCOPED_TRACE(deg);
    ResetCadLink();
    ConnectNew();
    Ctx().gDatum = 5000;
    Ctx().gMidX = 20;
    f.Txt("txtSkew").SetText(deg == 0 ? "0" : "30");
    f.SkewRad = static_cast<float>(deg * kPi / 180);
    BxClPln(f);
    // Taken back from the float the form holds, so the expected corners use the same rounded angle
    // as the drawing.
    const double skew = f.SkewRad;
    const double e = 8.25 * std::tan(skew);
    const double sn = std::sin(skew), cs = std::cos(skew);
    // Two cells of 3 with a wall of 0.25: c1 = 20 - 1.625, x0 = 16.575, x3 = 23.425.
    const double x0 = 16.575, x3 = 23.425, yt = 4990;
    // Unlike the section, the plan leaves gMidX at the first cell centre: 20 - 3.25 / 2 = 18.375.
    EXPECT_NEAR(Ctx().gMidX, 18.375, 1e-9);
    // In plan this global takes the y of the upper deck edge, 10 below the datum (5000 - 10),
    // where the section leaves the road top level.
    EXPECT_NEAR(Ctx().gBoxRTL, yt, 1e-9);
    EXPECT_NEAR(f.AbtLX[2], x0, 1e-9);
    EXPECT_NEAR(f.AbtRX[2], x3, 1e-9);
    EXPECT_NEAR(f.AbtLY[6], yt, 1e-9);
    // The insertion point is left at the upper right corner of the deck.
    EXPECT_NEAR(Ctx().gInsPt[0], x3, 1e-9);
    EXPECT_NEAR(Ctx().gInsPt[1], yt, 1e-9);
    const Plines p = Polylines();
    ASSERT_GE(p.size(), 5u);
    ExpectXY(*p[0], {x0, yt, x0 - e, yt - 8.25, x3 - e, yt - 8.25, x3, yt});
    ExpectXY(*p[1], {x0, yt, x0 + 3 * sn, yt + 3 * cs, x3 + 3 * sn, yt + 3 * cs, x3, yt});
    ExpectXY(*p[2], {x0 - e, yt - 8.25, x0 - e - 5 * sn, yt - 8.25 - 5 * cs, x3 - e - 5 * sn,
                     yt - 8.25 - 5 * cs, x3 - e, yt - 8.25});
    // The first opening starts inside the outer wall, 16.575 + 0.3 = 16.875, and the second after
    // the middle wall, 19.875 + 0.25 = 20.125.
    ExpectXY(*p[3], {16.875, yt, 16.875 - e, yt - 8.25, 19.875 - e, yt - 8.25, 19.875, yt});
    ExpectXY(*p[4], {20.125, yt, 20.125 - e, yt - 8.25, 23.125 - e, yt - 8.25, 23.125, yt});
    if (deg == 30) {
      EXPECT_NEAR(e, 4.763, 1e-3);
      SaveAndRender("box_cell_plan_skew30");
    }
  }
}

// The walls are drawn from y = 0, the upper deck edge, so with a deck 8 wide the lower edge is at
// -8 and levels can be read as offsets. The second wall mirrors the first about -4.
class ReturnWallPlanTest : public ComponentTest {
 protected:
  // Wall section d 0.3, e 0.5, f 1.0, i 0.2 under a deck 8 wide; walls 5 long.
  FrmData& Walls() {
    FrmData& f = OpenConnected();
    f.Lbl("lblRetvl", 3).SetCaption("0.3");
    f.Lbl("lblRetvl", 4).SetCaption("0.5");
    f.Lbl("lblRetvl", 5).SetCaption("1.0");
    f.Lbl("lblRetvl", 8).SetCaption("0.2");
    f.Lbl("lblOW").SetCaption("8");
    f.Txt("txtRW", 0).SetText("5");
    f.Opt("optRet", 0).SetValue(true);
    return f;
  }
  // qus 1 draws to the left of x and other values to the right. A nonzero bx starts the walls at x
  // itself; zero shifts the start by a distance taken from the abutment stations.
  void Draw(FrmData& f, std::int16_t qus, double x, double skew_deg, std::int16_t bx) {
    double y = 0;
    float sang = static_cast<float>(skew_deg * kPi / 180);
    retwallplan(f, qus, x, y, sang, bx);
  }
  // The levels of the single lines, in drawing order.
  std::vector<double> LineLevels() const {
    // Two vertices tell a single line from the four-vertex base and footing outlines. Only the
    // first vertex is read, which is enough because the lines are level.
    std::vector<double> out;
    for (const auto* p : Polylines()) {
      if (p->NumberOfVertices() == 2) out.push_back(Vtx(*p, 0).y);
    }
    return out;
  }
  // A wrong count ends this helper only, not the test, so callers that index the polylines
  // afterwards check the size themselves.
  static void ExpectLevels(const std::vector<double>& got, const std::vector<double>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << i;
  }
};

TEST_F(ReturnWallPlanTest, LeftEndRccAtSkewZero) {
  FrmData& f = Walls();
  Draw(f, 1, 10, 0, 1);
  ExpectLevels(LineLevels(), {0, -0.2, -0.5, -7.5, -7.8, -8});
  const Plines p = Polylines();
  // Six lines, then base and footing of the upper wall, then those of the lower.
  ASSERT_EQ(p.size(), 10u);
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(Vtx(*p[i], 0).x, 5, 1e-9);
    EXPECT_NEAR(Vtx(*p[i], 1).x, 10, 1e-9);
  }
  // The base is 0.3 + 0.5 + 1.0 = 1.8 wide: 0.3 outside the deck edge and 1.5 inside. The footing
  // adds 0.1 on all four sides, the start line included.
  ExpectXY(*p[6], {10, 0.3, 5, 0.3, 5, -1.5, 10, -1.5});
  ExpectXY(*p[7], {10.1, 0.4, 4.9, 0.4, 4.9, -1.6, 10.1, -1.6});
  ExpectXY(*p[8], {10, -6.5, 5, -6.5, 5, -8.3, 10, -8.3});
  ExpectXY(*p[9], {10.1, -6.4, 4.9, -6.4, 4.9, -8.4, 10.1, -8.4});
  const char* linetypes[] = {"ByLayer", "DASHED", "ByLayer", "DASHED"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(p[6 + i]->Closed());
    EXPECT_EQ(p[6 + i]->Linetype(), linetypes[i]);
  }
  // The upstream wall dimensioned on its base, the downstream one on its footing, beyond the
  // far end.
  const Dims d = Dimensions();
  ASSERT_EQ(d.size(), 4u);
  // Length and width of the upper base, then of the lower footing: 5 + 2 x 0.1 = 5.2 and 1.8 + 2 x
  // 0.1 = 2.0.
  const double measured[] = {5, 1.8, 5.2, 2.0};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(d[i]->Measurement(), measured[i], 1e-9) << i;
  EXPECT_NEAR(d[1]->TextPosition().x, 5 - 0.3, 1e-6);
  EXPECT_NEAR(d[3]->TextPosition().x, 4.9 - 0.3, 1e-6);
  EXPECT_NEAR(d[2]->TextPosition().y, -6.4 + 0.4, 1e-6);
}

TEST_F(ReturnWallPlanTest, PccDrawsTwoLinesNearTheBaseEdges) {
  FrmData& f = Walls();
  f.Opt("optRet", 1).SetValue(true);
  Draw(f, 1, 10, 0, 1);
  // The added lines lie 0.3 inside the base edges: 0.3 - 0.3 = 0 and -1.5 + 0.3 = -1.2 above, -8
  // and -6.8 below. Eight lines and four outlines make the 12 polylines.
  ExpectLevels(LineLevels(), {0, -0.2, 0, -1.2, -8, -6.8, -7.8, -8});
  EXPECT_EQ(Polylines().size(), 12u);
  EXPECT_EQ(Dimensions().size(), 4u);
}

// The right end mirrors the left about x = 10: the far end is at 15, the footing starts at 9.9,
// and the dimension text moves to the other side.
TEST_F(ReturnWallPlanTest, RightEndForAnyOtherQus) {
  FrmData& f = Walls();
  for (const std::int16_t qus : {std::int16_t{2}, std::int16_t{7}}) {
    SCOPED_TRACE(qus);
    ResetCadLink();
    ConnectNew();
    Draw(f, qus, 10, 0, 1);
    const Plines p = Polylines();
    ASSERT_EQ(p.size(), 10u);
    ExpectXY(*p[6], {10, 0.3, 15, 0.3, 15, -1.5, 10, -1.5});
    ExpectXY(*p[7], {9.9, 0.4, 15.1, 0.4, 15.1, -1.6, 9.9, -1.6});
    EXPECT_NEAR(Dimensions()[1]->TextPosition().x, 15.3, 1e-6);
  }
}

TEST_F(ReturnWallPlanTest, StartLineFromTheAbutmentWithoutBxAndAlongTheSkew) {
  FrmData& f = Walls();
  // Only stations 2 and 4 are nonzero, which shows that their difference sets the shift.
  f.AbtLX = {0, 0, 3, 0, 4};
  Draw(f, 1, 10, 0, 0);
  EXPECT_NEAR(Vtx(*Polylines()[0], 1).x, 9, 1e-9);  // 10 - |3 - 4| / cos 0

  ResetCadLink();
  ConnectNew();
  Draw(f, 1, 10, 30, 1);
  // Goes through float as Draw does. Near 0.52 that rounding can reach about 3e-8, more than the
  // 1e-9 tolerance, so the tangent of the unrounded angle could fail the checks.
  const double t = std::tan(static_cast<double>(static_cast<float>(30 * kPi / 180)));
  const Plines p = Polylines();
  ASSERT_EQ(p.size(), 10u);
  const auto& base = *p[6];
  // The inner long edge is exactly L; the start line runs along the skew.
  EXPECT_NEAR(Vtx(base, 3).x - Vtx(base, 2).x, 5, 1e-9);
  // A start vertex lies at 10 + y tan(skew): at 30 degrees the corner at y = -1.5 comes to about
  // 10 - 0.866 = 9.134.
  EXPECT_NEAR(Vtx(base, 0).x, 10 + 0.3 * t, 1e-9);
  EXPECT_NEAR(Vtx(base, 3).x, 10 - 1.5 * t, 1e-9);
  // The footing's start vertices move along x only.
  EXPECT_NEAR(Vtx(*p[7], 0).x, 10 + 0.3 * t + 0.1, 1e-9);
  EXPECT_NEAR(Vtx(*p[7], 0).y, 0.4, 1e-9);
  // The angle passed in is left in the form's SkewRad, so a later drawing that reads the field
  // sees it.
  EXPECT_FLOAT_EQ(f.SkewRad, static_cast<float>(30 * kPi / 180));
  SaveAndRender("return_wall_plan_skew30");
}

// An empty caption counts as 0 and raises no error. The same number of lines is drawn, and the
// base keeps its length of 5 with no width.
TEST_F(ReturnWallPlanTest, EmptyCaptionsCollapseOntoTheDeckEdges) {
  FrmData& f = Walls();
  for (const int k : {3, 4, 5, 8}) f.Lbl("lblRetvl", k).SetCaption("");
  Draw(f, 1, 10, 0, 1);
  ExpectLevels(LineLevels(), {0, 0, 0, -8, -8, -8});
  ExpectXY(*Polylines()[6], {10, 0, 5, 0, 5, 0, 10, 0});
}

}  // namespace
}  // namespace pontivo::component_drawing::test
