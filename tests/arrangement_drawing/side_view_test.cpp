// The return walls of the sectional elevation and the side view: the vertex builders against
// hand-worked cases, each step on an in-memory drawing with the dimension routine watched, and
// the fixes for captions that are not numbers and a back batter of 0.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "arrangement_drawing/elevation.h"
#include "arrangement_drawing/side_view.h"
#include "draw_fixture.h"

namespace pontivo::arrangement_drawing::test {
namespace {

using DimCall = std::tuple<int, double, double, double, float>;

// Compares two flat lists of coordinates value by value, to 1e-6. The size check comes first
// because the loop indexes both lists. ASSERT_EQ leaves only this helper, so after a mismatch the
// calling test still runs on to its next statement.
template <class A, class B>
void ExpectNear(const A& got, const B& want, const char* what = "") {
  SCOPED_TRACE(what);
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-6) << "at " << i;
}

// The first value tells how to read the rest: {1, -10, -15, 102, 0.3f} runs between two x values
// at one height, while {0, -15, 98.5, 102, -0.6f} stands at one x between two heights. Order
// matters, as the calls are matched one by one. The offset is compared exactly, so expected values
// must be float literals such as 0.3f.
void ExpectDims(const std::vector<DimCall>& got, const std::vector<DimCall>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE("dimension " + std::to_string(i + 1));
    EXPECT_EQ(std::get<0>(got[i]), std::get<0>(want[i]));
    EXPECT_NEAR(std::get<1>(got[i]), std::get<1>(want[i]), 1e-6);
    EXPECT_NEAR(std::get<2>(got[i]), std::get<2>(want[i]), 1e-6);
    EXPECT_NEAR(std::get<3>(got[i]), std::get<3>(want[i]), 1e-6);
    EXPECT_EQ(std::get<4>(got[i]), std::get<4>(want[i]));
  }
}

// The cast is unchecked, so the index must belong to a polyline. Entities count from 0 in drawing
// order, and the titles, which are texts, are cast to cad::TextBase instead.
const cad::LightWeightPolyline& Poly(const cad::Block& ms, int i) {
  return static_cast<const cad::LightWeightPolyline&>(ms.Item(i));
}
// Gives x and y alternately, so point n lies at 2n and 2n + 1, and a closed rectangle written with
// its first point repeated has ten values.
std::vector<double> Vertices(const cad::Block& ms, int i) { return Poly(ms, i).Coordinates(); }

// Sigma is -1 for a wall whose outer side lies left and 1 for its mirror image. The part of the
// inner face deeper than 2.5 follows the batter: (4 - 2.5) / 6 = 0.25, from -3.75 to -3.5.
// Outside, the top is 0.6 wide, then come two steps of a fifth of the height: 0.8 each gives
// -4.35, -5.15 and -5.95, the first of them at four fifths of the depth, 96.8. A batter of 0 or
// less must not reach the division, hence the last two cases.
TEST(ReturnWallGeometry, SolidWallCases) {
  struct Case {
    const char* what;
    double sigma, xi, y0, h, b;
    std::vector<double> want;
  };
  const Case cases[] = {
      {"left, 4 high, batter 6: inner bottom 0.25 towards the centre", -1, -3.75, 100, 4, 6,
       {-3.5, 96, -3.75, 97.5, -3.75, 100, -4.35, 100, -5.15, 96.8, -5.95, 96}},
      {"right, 2 high: vertical inner face, k1 on k0", 1, 3.75, 100, 2, 6,
       {3.75, 98, 3.75, 98, 3.75, 100, 4.35, 100, 4.75, 98.4, 5.15, 98}},
      {"exactly 2.5: the battered form, same points", 1, 0, 0, 2.5, 6,
       {0, -2.5, 0, -2.5, 0, 0, 0.6, 0, 1.1, -2, 1.6, -2.5}},
      {"batter 0 and 3 high: inner face vertical", 1, 0, 0, 3, 0,
       {0, -3, 0, -2.5, 0, 0, 0.6, 0, 1.2, -2.4, 1.8, -3}},
      {"negative batter: inner face vertical", -1, 0, 0, 3, -2,
       {0, -3, 0, -2.5, 0, 0, -0.6, 0, -1.2, -2.4, -1.8, -3}},
  };
  for (const Case& c : cases) {
    const auto k = SolidWall(c.sigma, c.xi, c.y0, c.h, c.b);
    ExpectNear(k, c.want, c.what);
  }
  // The footing of the first case: 3.05 wide under a 2.45 base.
  const auto k = SolidWall(-1, -3.75, 100, 4, 6);
  // The footing reaches 0.3 past the base on both sides, from -5.95 to -6.25 and from -3.5 to
  // -3.2, and is 0.3 deep. It is built from the wall's own points, so a change to the wall's base
  // moves it as well.
  ExpectNear(SolidFooting(k, -1, 100, 4),
             std::vector<double>{-6.25, 96, -3.2, 96, -3.2, 95.7, -6.25, 95.7, -6.25, 96});
}

TEST(ReturnWallGeometry, RccAndPccSectionsAndBeds) {
  const RccSizes s{4, 3, 0.6, 0.4, 0.4, 0.3, 0.2};
  const auto rcc = RccWall(-1, -4.25, 100, s);
  ExpectNear(rcc, std::vector<double>{-4.85, 96, -4.85, 96.3, -4.25, 96.4, -4.25, 100, -4.05, 100,
                                      -3.85, 96.4, -1.85, 96.3, -1.85, 96},
             "RCC left");
  // The bed takes the two ends of the base and its bottom level, indices 0, 14 and 1 of the
  // eight-point RCC section. It reaches 0.1 past both ends and is 0.1 thick: -4.95 to -1.75, from
  // 96 down to 95.9.
  ExpectNear(WallBed(-1, rcc[0], rcc[14], rcc[1]),
             std::vector<double>{-4.95, 96, -1.75, 96, -1.75, 95.9, -4.95, 95.9}, "RCC bed");
  const auto right = RccWall(1, 4.25, 100, s);
  EXPECT_NEAR(right[0], 4.85, 1e-12);
  EXPECT_NEAR(right[14], 1.85, 1e-12);

  // Height 3.3 puts the bottom at 96.7, and the base is 0.3 thick. The outer face drops straight
  // to 98.3 and then splays out 1.3 over a drop of 1.3. The inner face leans over the 3 above the
  // base by 3 / 3 = 1, from -3.95 to -2.95. This section has nine points, so its far end is index
  // 16, not 14.
  const auto pcc = PccWall(-1, -4.25, 100, 3.3, 3);
  ExpectNear(pcc, std::vector<double>{-5.85, 96.7, -5.85, 97, -5.55, 97, -4.25, 98.3, -4.25, 100,
                                      -3.95, 100, -2.95, 97, -2.65, 97, -2.65, 96.7},
             "PCC left");
  EXPECT_NEAR(pcc[16] - pcc[0], 3.2, 1e-9);  // base width 2.2 + 3/3
  ExpectNear(WallBed(-1, pcc[0], pcc[16], pcc[1]),
             std::vector<double>{-5.95, 96.7, -2.55, 96.7, -2.55, 96.6, -5.95, 96.6}, "PCC bed");
  // Below 1.6 the foot of the outer face lies above the top: the outline crosses itself.
  const auto low = PccWall(1, 0, 0, 1.2, 3);
  // Indices 7 and 9 are the heights of the fourth and fifth points. The fourth is measured 1.6 up
  // from the bottom: -1.2 + 1.6 = 0.4, over a top of 0.
  EXPECT_GT(low[7], low[9]);
}

// The narrower width, 7.5, sets the soffit and the inner edges at 3.75, and the overall 8.25 sets
// the outer faces at 4.125. The top rises from 0.5 at the edges to 0.6 in the middle.
TEST(DeckGeometry, StandardOutlineBandAndBarriers) {
  const auto deck = StandardDeck(-4.125, 4.125, 8.25, 7.5, 100, 0.5, 0.6);
  ExpectNear(deck,
             std::vector<double>{-3.75,  100,    -4.125, 100.35, -4.125, 101.5, -3.925, 101.5,
                                 -3.925, 100.7,  -3.75,  100.7,  -3.75,  100.5, 0,      100.6,
                                 3.75,   100.5,  3.75,   100.7,  3.925,  100.7, 3.925,  101.5,
                                 4.125,  101.5,  4.125,  100.35, 3.75,   100},
             "standard");
  // The band keeps its 0.5 thickness across the deck, and both its faces rise towards the middle
  // by 0.025 of the half width: 4.125 x 0.025 = 0.103125.
  const auto band = NewDeckBand(-4.125, 8.25, 100, 0.5);
  ExpectNear(band,
             std::vector<double>{-4.125, 100, -4.125, 100.5, 0, 100.603125, 4.125, 100.5, 4.125,
                                 100, 0, 100.103125, -4.125, 100},
             "band");
  // Indices 2 and 3 are the band's upper left corner, 6 and 7 its upper right one. The barriers
  // start from these corners, so they follow the deck's width and thickness. The last argument, 1
  // or -1, is the direction towards the road, and the two profiles mirror each other.
  ExpectNear(BarrierProfile(band[2], band[3], 1),
             std::vector<double>{-4.075, 100.5, -4.025, 101.65, -3.85, 101.65, -3.8, 100.905,
                                 -3.75, 100.65, -3.75, 100.5},
             "left barrier");
  ExpectNear(BarrierProfile(band[6], band[7], -1),
             std::vector<double>{4.075, 100.5, 4.025, 101.65, 3.85, 101.65, 3.8, 100.905, 3.75,
                                 100.65, 3.75, 100.5},
             "right barrier");
}

class SideViewTest : public DrawTest {
 protected:
  // Dimensions are recorded here instead of being drawn, which is why the entity counts in these
  // tests hold only polylines and titles. The recorder is put in after the base set-up, so that
  // nothing done there can replace it.
  void SetUp() override {
    DrawTest::SetUp();
    Link().DrawDim = [this](int h, double a, double b, double c, float off) {
      dims_.emplace_back(h, a, b, c, off);
    };
  }

  // A design window whose right abutment the abutment routine leaves at these levels:
  // founding 95, footing top 96, 96.3, soffit less 0.3, soffit 100, slab top 100.6.
  FrmData& Window() {
    // The abutment routine is replaced by fixed levels, so expected coordinates do not depend on a
    // design calculation. The levels count from 1, and the leading 0 only fills index 0. They are
    // written when the drawing code calls the link, not here: tests that draw a part directly set
    // the levels they need themselves.
    FrmData& f = Open();
    SizeGeometry(f);
    Link().vlVlv = [this](FrmData& w) {
      brg_off_seen_ = w.BrgOff;
      w.AbtRY = {0, 95, 96, 96.3, 99.7, 100, 100.6, 100.7};
      w.AbtLX.at(4) = -12;
    };
    // The side view is centred 25 right of this value, at 35. With an overall width of 8.25 its
    // faces stand at 30.875 and 39.125, the numbers that recur below.
    f.RetRPts.at(8) = 10;  // the right wall of the elevation meets the structure at 10
    return f;
  }

  // Widths, thicknesses and foundation sizes, typed after the type and options were chosen
  // (choosing them rewrites the widths).
  static void Sizes(FrmData& f) {
    f.Lbl("lblOW").SetCaption("8.25");
    f.Lbl("lblBW").SetCaption("7.5");
    f.Lbl("lblSlbThkE").SetCaption("0.5");
    f.Lbl("lblSlbThkC").SetCaption("0.6");
    f.Lbl("lblRRL", 10).SetCaption("6");
    f.Txt("txtApnU").SetText("3.0");
    f.Txt("txtApnD").SetText("5.0");
    f.Txt("txtCutWallThk").SetText("0.4");
    f.Txt("txtCutoffDep").SetText("2.0");
  }

  std::vector<DimCall> dims_;
  // Starts at -1, a value no test types, so that a 0 found here shows that the abutment routine
  // was called and was given 0.
  float brg_off_seen_ = -1;
};

TEST_F(SideViewTest, ElevationWallsStripsAndTitleStandardAndNew) {
  struct Case {
    const char* what;
    bool new_type;
    bool rcc;
    const char* g;  // lblRetvl(6)
    std::vector<double> levels;  // heights of the level lines above the wall bottom
  };
  const Case cases[] = {
      {"standard", false, true, "0.45", {}},
      {"New RCC", true, true, "0.45", {0.3, 0.45}},
      {"New PCC", true, false, "0.45", {0.3, 1.6}},
      {"New RCC, G not a number: that level is not drawn", true, true, "", {0.3}},
  };
  // One window serves all the cases, so whatever an earlier case drew, recorded or moved has to be
  // set again at the top of the loop.
  FrmData& f = Window();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cad::Block& ms = InMemoryDrawing();
    dims_.clear();
    Ctx().gPt2[0] = 0;
    Ctx().gMidX = 0;
    Ctx().gDatum = 90;
    f.AbtLX.at(2) = -10;
    f.AbtLY.at(6) = 102;
    f.AbtRX.at(2) = 10;
    f.AbtRY.at(6) = 102;
    f.Chk("chkMirLtoR").SetValue(0);
    f.Chk("chkMirUtoD").SetValue(0);  // walls typed one by one
    // The typed values are the left length, right length, left height and right height: the left
    // wall runs from -10 to -15 and the right one from 10 to 14. Four different numbers make any
    // mix-up of the boxes show.
    for (int i = 0; i < 4; ++i) f.Txt("txtRW", i).SetText(std::vector<std::string>{"5", "4", "3", "2"}[i]);
    f.Chk("chkNew").SetValue(c.new_type ? 1 : 0);
    f.Opt("optRet", c.rcc ? 0 : 1).SetValue(true);
    f.Lbl("lblRetvl", 0).SetCaption("3.5");
    f.Lbl("lblRetvl", 6).SetCaption(c.g);
    f.Lbl("lblRetvl", 7).SetCaption("0.3");
    DrawReturnWallsElevation(f);

    // The new type takes the height 3.5 from the caption for both walls, and the typed 3 and 2
    // count only for the standard type. The lengths are typed in either case.
    const double hl = c.new_type ? 3.5 : 3, hr = c.new_type ? 3.5 : 2;
    // The strip under the wall projects past its end by the same amount as it is deep: 0.1 for the
    // new type, 0.3 for the standard one.
    const double e = c.new_type ? 0.1 : 0.3;
    const int lines = 2 * static_cast<int>(c.levels.size());
    // The level lines come first, a left and a right one for each level, then two walls, two
    // strips and the title. For the New RCC case that is 4 + 5 = 9 entities, with the walls
    // starting at index 4.
    ASSERT_EQ(ms.Count(), lines + 5);
    for (std::size_t i = 0; i < c.levels.size(); ++i) {
      const double k = c.levels[i];
      ExpectNear(Vertices(ms, 2 * i), std::vector<double>{-15, 102 - hl + k, -10, 102 - hl + k});
      ExpectNear(Vertices(ms, 2 * i + 1), std::vector<double>{14, 102 - hr + k, 10, 102 - hr + k});
    }
    ExpectNear(Vertices(ms, lines),
               std::vector<double>{-10, 102, -15, 102, -15, 102 - hl, -10, 102 - hl, -10, 102});
    ExpectNear(Vertices(ms, lines + 1),
               std::vector<double>{10, 102, 14, 102, 14, 102 - hr, 10, 102 - hr, 10, 102});
    const std::vector<double> strip_l{-10, 102 - hl, -15 - e, 102 - hl, -15 - e, 102 - hl - e,
                                      -10, 102 - hl - e, -10, 102 - hl};
    const std::vector<double> strip_r{10, 102 - hr, 14 + e, 102 - hr, 14 + e, 102 - hr - e,
                                      10, 102 - hr - e, 10, 102 - hr};
    ExpectNear(Vertices(ms, lines + 2), strip_l);
    ExpectNear(Vertices(ms, lines + 3), strip_r);
    ExpectNear(f.RetLPts, strip_l);
    ExpectNear(f.RetRPts, strip_r);
    // Index 8 is the x of the strip's closing point, back at the structure. The strip must start
    // and end there, because the side view takes its position from this value.
    EXPECT_DOUBLE_EQ(f.RetRPts[8], 10);
    // The left extent moves out to the end of the strip, not of the wall: -15.1 for the new type
    // and -15.3 for the standard one.
    EXPECT_DOUBLE_EQ(Ctx().gPt2[0], -15 - e);
    ExpectDims(dims_, {{1, -10, -15, 102, 0.3f},
                       {1, 10, 14, 102, 0.3f},
                       {0, -15, 102 - hl, 102, -0.6f},
                       {0, 14, 102 - hr, 102, 0.6f},
                       {1, -10, -15 - e, 102 - hl - e, -0.3f},
                       {1, 10, 14 + e, 102 - hr - e, -0.3f},
                       {0, -15 - e, 102 - hl, 102 - hl - e, -0.3f},
                       {0, 14 + e, 102 - hr - e, 102 - hr, 0.3f}});
    const auto& title = static_cast<const cad::TextBase&>(ms.Item(lines + 4));
    EXPECT_EQ(title.TextString(), "SECTIONAL ELEVATION");
    // The title stands at the same place in all four cases, although the wall bottoms differ
    // between them.
    EXPECT_NEAR(title.InsertionPoint().x, -5, 1e-12);
    EXPECT_NEAR(title.InsertionPoint().y, 95.6, 1e-12);
    EXPECT_NEAR(title.Height(), 0.6, 1e-12);
  }
}

// Heights 4 and 2 differ on purpose: the left wall is deep enough for the battered inner face, the
// right one is not, and the detail copy can be seen to follow the right one.
TEST_F(SideViewTest, StandardOpenSolidReturn) {
  FrmData& f = Window();
  cad::Block& ms = InMemoryDrawing();
  f.Chk("chkNew").SetValue(0);
  f.Chk("chkBoxCell").SetValue(0);
  f.Opt("optRaft", 0).SetValue(true);
  f.Opt("optReturn", 0).SetValue(true);
  f.Chk("chkMirLtoR").SetValue(0);
  f.Chk("chkMirUtoD").SetValue(0);  // walls typed one by one
  f.Txt("txtRW", 2).SetText("4");
  f.Txt("txtRW", 3).SetText("9");  // not read by the side view
  f.Txt("txtRW", 7).SetText("2");
  Ctx().gDatum = 90;
  Ctx().gPt3[0] = 0;
  // Has to come after the options above, since choosing them would overwrite these widths.
  Sizes(f);
  DrawSideView(f);

  // Abutment body, footing, line at Y3, line under the soffit; deck; two walls with footings,
  // the detail copy and its footing, the title.
  ASSERT_EQ(ms.Count(), 12);
  ExpectNear(Vertices(ms, 0),
             std::vector<double>{30.875, 96, 39.125, 96, 39.125, 100, 30.875, 100, 30.875, 96});
  ExpectNear(Vertices(ms, 1), std::vector<double>{30.725, 96, 39.275, 96, 39.275, 95, 30.725,
                                                  95, 30.725, 96});
  ExpectNear(Vertices(ms, 2), std::vector<double>{30.875, 96.3, 39.125, 96.3});
  ExpectNear(Vertices(ms, 3), std::vector<double>{30.875, 99.7, 39.125, 99.7});
  EXPECT_EQ(Vertices(ms, 4).size(), 30u);
  // Standard walls stand at half of the 7.5 width, 35 - 3.75 = 31.25, inside the abutment's face
  // at 30.875. Their top is the slab top, 100.6.
  ExpectNear(Vertices(ms, 5), SolidWall(-1, 31.25, 100.6, 4, 6));
  EXPECT_NEAR(Vertices(ms, 5)[0], 31.5, 1e-9);
  ExpectNear(Vertices(ms, 7), SolidWall(1, 38.75, 100.6, 2, 6));
  // The detail copy repeats the right wall 15 lower, at the same x: its top is 100.6 - 15 = 85.6
  // and its bottom 83.6.
  ExpectNear(Vertices(ms, 9), std::vector<double>{38.75, 83.6, 38.75, 83.6, 38.75, 85.6, 39.35,
                                                  85.6, 39.75, 84.0, 40.15, 83.6});
  ExpectNear(Vertices(ms, 10), std::vector<double>{40.45, 83.6, 38.45, 83.6, 38.45, 83.3, 40.45,
                                                   83.3, 40.45, 83.6});
  // The footing drawn last stays in RetLPts, replacing the elevation's left strip. Code that runs
  // after the side view finds the copy's footing there.
  ExpectNear(f.RetLPts, Vertices(ms, 10));
  const auto& title = static_cast<const cad::TextBase&>(ms.Item(11));
  EXPECT_EQ(title.TextString(), "SIDE VIEW");
  EXPECT_NEAR(title.InsertionPoint().x, 32, 1e-12);
  // Not at the datum + 6 = 96, across the footing and the detail copy under it: 1 under the
  // copy's footing bottom 83.3, 0.6 high.
  EXPECT_NEAR(title.InsertionPoint().y, 83.3 - 1 - 0.6, 1e-12);
  EXPECT_NEAR(Ctx().gPt3[0], 39.35, 1e-9);
  EXPECT_EQ(Ctx().gInsPt[0], -12);
  // Deck: footing width at the founding level, overall width; then the eight of the copy.
  ExpectDims(dims_, {{1, 39.275, 30.725, 95, -0.5f},
                     {1, 30.875, 39.125, 96, -0.6f},
                     {1, 38.45, 40.45, 83.3, -0.5f},
                     {1, 38.75, 40.15, 83.6, -0.6f},
                     {1, 38.75, 39.35, 85.6, 0.3f},
                     {1, 39.35, 39.75, 85.6, 0.3f},
                     {1, 39.75, 40.15, 85.6, 0.3f},
                     {0, 38.75, 83.6, 84.0, -0.6f},
                     {0, 38.75, 84.0, 83.6, -0.6f},
                     {0, 38.75, 83.6, 85.6, -0.6f}});
}

TEST_F(SideViewTest, BoxReturnDrawsNoWallsAndStillSetsTheWorkingPoint) {
  FrmData& f = Window();
  cad::Block& ms = InMemoryDrawing();
  f.Chk("chkNew").SetValue(0);
  f.Opt("optReturn", 1).SetValue(true);
  // The working point starts at a value that the drawing would not give, so the check at the end
  // cannot pass on a leftover.
  Ctx().gInsPt = {7, 7, 0};
  Sizes(f);
  DrawSideReturnWalls(f, 35);
  EXPECT_EQ(ms.Count(), 0);
  EXPECT_TRUE(dims_.empty());
  EXPECT_EQ(Ctx().gInsPt[0], f.AbtLX.at(4));
}

TEST_F(SideViewTest, NewRaftRccBoxCulvertWithoutBearingOffset) {
  FrmData& f = Window();
  cad::Block& ms = InMemoryDrawing();
  f.Chk("chkNew").SetValue(1);
  f.Chk("chkBoxCell").SetValue(1);
  f.Opt("optRaft", 1).SetValue(true);
  f.Opt("optRet", 0).SetValue(true);
  const char* sizes[] = {"4", "3", "", "0.6", "0.4", "", "0.4", "0.3", "0.2"};
  // Captions 0, 1, 3, 4, 6, 7 and 8 carry, in that order, the seven values of the RccSizes used
  // for the expected walls below.
  for (int i = 0; i < 9; ++i) f.Lbl("lblRetvl", i).SetCaption(sizes[i]);
  f.BrgOff = 0.45f;
  Ctx().gPt3[0] = 0;
  Sizes(f);
  DrawSideView(f);
  // The window holds 0.45, but for a box culvert the abutment routine must be given 0.
  EXPECT_EQ(brg_off_seen_, 0.0f);

  // Raft: 12 polylines; band and barriers: 3; RCC: two sections and beds, the copy and its bed.
  ASSERT_EQ(ms.Count(), 21);
  // The aprons of 3 and 5 are measured from the faces at 30.875 and 39.125, with another 0.45
  // beyond each for the end wall. This gives 27.425 and 44.575.
  const double xu = 35 - 4.125 - 3.45, xd = 35 + 4.125 + 5.45;
  ExpectNear(Vertices(ms, 2), std::vector<double>{xu, 96.3, xd, 96.3});
  ExpectNear(Vertices(ms, 3), std::vector<double>{30.475, 96, 30.875, 96, 30.875, 93, 30.475, 93,
                                                  30.475, 96});
  ExpectNear(Vertices(ms, 5), std::vector<double>{xu, 96, xu + 0.45, 96, xu + 0.45, 94.4, xu,
                                                  94.4, xu, 96});
  ExpectNear(Vertices(ms, 9), std::vector<double>{30.875 - 3, 95.4, 30.875 - 0.4, 95.4});
  ExpectNear(Vertices(ms, 10), std::vector<double>{39.125 + 5, 95.4, 39.125 + 0.4, 95.4});
  ExpectNear(Vertices(ms, 11), std::vector<double>{30.875, 99.7, 39.125, 99.7});
  EXPECT_NEAR(Ctx().gPt3[0], 44.125, 1e-9);
  const RccSizes s{4, 3, 0.6, 0.4, 0.4, 0.3, 0.2};
  // New walls start at half of the overall width, 35 - 4.125 = 30.875, and not at the narrower
  // width as the standard ones do.
  ExpectNear(Vertices(ms, 15), RccWall(-1, 30.875, 100.6, s));
  EXPECT_FALSE(Poly(ms, 15).Closed());
  EXPECT_TRUE(Poly(ms, 16).Closed());
  // The RCC copy is the right wall moved 5 to the left and 10 down: 39.125 - 5 = 34.125 and 100.6
  // - 10 = 90.6.
  ExpectNear(Vertices(ms, 19), RccWall(1, 34.125, 90.6, s));
  EXPECT_TRUE(Poly(ms, 20).Closed());
  // Raft 4, band 1, copy 10 (G - H of 0.1 is drawn).
  ASSERT_EQ(dims_.size(), 15u);
  ExpectDims({dims_.begin(), dims_.begin() + 4}, {{1, 39.525, 39.125, 96, 0.3f},
                                                  {0, 39.525, 93, 96, 0.3f},
                                                  {1, xu, xu + 0.45, 96, 0.3f},
                                                  {0, xu, 96, 94.4, -0.3f}});
  // Skips the fifth call, the band's single dimension, which is covered only by the count above.
  ExpectDims({dims_.begin() + 5, dims_.end()}, {{1, 33.925, 34.125, 90.6, 0.3f},
                                                {1, 34.125, 33.725, 87.0, -0.3f},
                                                {1, 33.725, 31.725, 87.0, 0.3f},
                                                {1, 34.725, 34.125, 87.0, 0.3f},
                                                {1, 34.725, 31.725, 86.6, -0.4f},
                                                {0, 34.725, 86.9, 86.6, -0.3f},
                                                {0, 34.725, 86.9, 87.0, 0.3f},
                                                {0, 34.125, 87.0, 90.6, 0.3f},
                                                {1, 31.625, 34.825, 86.5, -0.5f},
                                                {0, 31.625, 86.6, 86.5, -0.3f}});
  EXPECT_EQ(Ctx().gInsPt[0], -12);
}

TEST_F(SideViewTest, NewPccWallsClosedInTheViewOpenInTheCopy) {
  FrmData& f = Window();
  cad::Block& ms = InMemoryDrawing();
  f.Chk("chkNew").SetValue(1);
  f.Opt("optRet", 1).SetValue(true);
  // Here one height serves both walls: the copy, made from the right wall, is 3.3 high too.
  f.Txt("txtRW", 2).SetText("3.3");
  f.Txt("txtRW", 7).SetText("9");  // not read
  f.Lbl("lblRetvl", 10).SetCaption("3.0");
  // The walls are drawn directly with a centre of 0, so this level is used as it is set: tops at
  // 100, faces at -4.125 and 4.125.
  f.AbtRY.at(6) = 100;
  f.AbtLX.at(4) = -3;
  Sizes(f);
  DrawSideReturnWalls(f, 0);
  ASSERT_EQ(ms.Count(), 6);
  ExpectNear(Vertices(ms, 0), PccWall(-1, -4.125, 100, 3.3, 3));
  for (int i : {0, 1, 2, 3, 5}) EXPECT_TRUE(Poly(ms, i).Closed()) << i;
  EXPECT_FALSE(Poly(ms, 4).Closed());
  // The PCC copy goes straight down by 10 and keeps its x, unlike the RCC copy, which also moves 5
  // to the left.
  const auto k = PccWall(1, 4.125, 90, 3.3, 3);
  ExpectNear(Vertices(ms, 4), k);
  ExpectDims(dims_, {{1, 4.125, 3.825, 90, 0.3f},
                     {1, 5.725, 5.425, 87.0, 0.3f},
                     {1, 2.825, 2.525, 87.0, 0.3f},
                     {1, 5.425, 4.125, 88.3, 0.3f},
                     {0, 5.725, 86.7, 87.0, 0.25f},
                     {0, 4.125, 87.0, 88.3, -0.3f},
                     {0, 4.125, 88.3, 90, -0.3f},
                     {0, 2.525, 90, 86.7, -0.5f},
                     {0, 2.525, 87.0, 86.7, -0.2f},
                     {1, 5.725, 2.525, 86.7, -0.4f},
                     {1, 2.425, 5.825, 86.6, -0.6f}});
  EXPECT_EQ(Ctx().gInsPt[0], -3);
}

TEST_F(SideViewTest, PierSideViewCapAndItsFix) {
  struct Case {
    const char* what;
    const char* run;  // lblPvl(8)
    bool open;
    int polylines;
    std::size_t dims;
    bool pcc = false;  // a submersible bridge with PCC piers
  };
  // Three entities, the deck band and its two barriers, come first in every case and the footing
  // comes last. Between them stand the cap and two shaft faces (7 in all), nothing (4), or the PCC
  // wall and its coping line (6).
  const Case cases[] = {
      {"open footing", "2.5", true, 7, 6},
      {"raft", "2.5", false, 7, 6},
      {"no cap run: no cap, no shaft faces", "", true, 4, 0},
      // The PCC pier from its own sizes: a wall e = 7.95 long under a coping g = 0.3, from the
      // soffit down to the footing, with its two dimensions; no deck band over nothing.
      {"PCC pier", "", true, 6, 2, true},
  };
  FrmData& f = Window();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cad::Block& ms = InMemoryDrawing();
    dims_.clear();
    f.AbtRY = {0, 95, 96, 96.3, 99.7, 100, 100.6, 100.7};
    f.Lbl("lblPvl", 0).SetCaption("3");
    f.Lbl("lblPvl", 2).SetCaption("1");
    f.Lbl("lblPvl", 5).SetCaption(c.pcc ? "7.95" : "1.2");
    f.Lbl("lblPvl", 8).SetCaption(c.run);
    f.Lbl("lblPvl", 12).SetCaption("0.6");
    f.Lbl("lblPvl", 13).SetCaption("0.4");
    f.Lbl("lblPRL", 4).SetCaption("93");
    f.Opt("optRaft", c.open ? 0 : 1).SetValue(true);
    f.Opt("optSubmurge", c.pcc ? 1 : 0).SetValue(true);
    f.Chk("chkPCC").SetValue(c.pcc ? 1 : 0);
    f.Lbl("lblPvl", 7).SetCaption("0.3");
    // Stands in for the line under the soffit that the abutment's side view draws. The pier view
    // starts 20 right of its first x, 30.875 + 20 = 50.875, and so is centred at 55.
    Ctx().gLinePts = {30.875, 99.7, 39.125, 99.7};
    Ctx().gPt3[0] = 1;
    Sizes(f);
    DrawPierSideView(f);
    ASSERT_EQ(ms.Count(), c.polylines);
    EXPECT_EQ(dims_.size(), c.dims);
    EXPECT_EQ(Ctx().gPt3[0], 1);
    for (int i = 0; i < ms.Count(); ++i) {
      const auto v = Vertices(ms, i);
      // The abutment's side view ends near 40, so a point under 50 would mean that a part was
      // drawn at the abutment's position instead of the pier's.
      for (std::size_t j = 0; j < v.size(); j += 2) EXPECT_GT(v[j], 50) << "entity " << i;
    }
    ExpectNear(Vertices(ms, 0), NewDeckBand(50.875, 8.25, 100, 0.5));
    // On an open foundation the footing's bottom is the typed 93 and its top lies 1 higher. On a
    // raft its top is the founding level 95 and it goes 1 down. The width of 3 is centred on 55 in
    // both.
    const double top = c.open ? 94 : 95, bottom = c.open ? 93 : 94;
    ExpectNear(Vertices(ms, ms.Count() - 1),
               std::vector<double>{53.5, top, 56.5, top, 56.5, bottom, 53.5, bottom, 53.5, top});
    if (c.pcc) {
      // The length 7.95 is centred on 55, giving 51.025 and 58.975. The coping line lies 0.3 under
      // the soffit, at 99.7.
      ExpectNear(Vertices(ms, 3), std::vector<double>{51.025, 100, 51.025, 94, 58.975, 94,
                                                      58.975, 100, 51.025, 100});
      ExpectNear(Vertices(ms, 4), std::vector<double>{51.025, 99.7, 58.975, 99.7});
      ExpectDims(dims_, {{1, 51.025, 58.975, 94, 0.5f}, {0, 51.025, 100, 99.7, -0.5f}});
    }
    if (c.polylines == 7) {
      // The cap drops 0.6 at its ends to 99.4, then 0.4 more to 99.0. The run of 2.5 from the left
      // end gives 53.375 and the shaft's 1.2 gives 54.575; the right run is what remains of the
      // 8.25, 4.55.
      ExpectNear(Vertices(ms, 3), std::vector<double>{50.875, 100, 50.875, 99.4, 53.375, 99.0,
                                                      54.575, 99.0, 59.125, 99.4, 59.125, 100});
      ExpectNear(Vertices(ms, 4), std::vector<double>{53.375, 99.0, 53.375, top});
      ExpectDims(dims_, {{1, 50.875, 59.125, 100, -0.25f},
                         {1, 53.375, 54.575, 99.0, -0.5f},
                         {1, 50.875, 53.375, 99.0, -0.3f},
                         {1, 54.575, 59.125, 99.0, -0.3f},
                         {0, 50.875, 100, 99.4, -0.5f},
                         {0, 50.875, 99.4, 99.0, -0.5f}});
    }
  }
}

}  // namespace
}  // namespace pontivo::arrangement_drawing::test
