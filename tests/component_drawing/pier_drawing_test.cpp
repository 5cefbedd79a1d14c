// One pier in the elevation (Pir) and in the foundation plan (PierPlan).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "component_drawing/components.h"
#include "component_test_support.h"

namespace pontivo::component_drawing::test {
namespace {

constexpr double kPi = 3.14159265358979;

class PierPlanTest : public ComponentTest {
 protected:
  // New-standard pier section A 3, B 2, D 1, E 2.5, F 1.5 under a deck 8 wide.
  FrmData& Pier(const char* skew) {
    FrmData& f = OpenConnected();
    const std::pair<int, const char*> sizes[] = {{0, "3"}, {1, "2"}, {3, "1"}, {5, "2.5"},
                                                 {10, "1.5"}};
    for (const auto& [k, v] : sizes) f.Lbl("lblPvl", k).SetCaption(v);
    // With "New" the Calculate run shows the footing A x B in the standard labels too.
    f.Chk("chkNew").SetValue(1);
    f.Lbl("lblPFLen").SetCaption("3");
    f.Lbl("lblPFWid").SetCaption("2");
    f.Lbl("lblOW").SetCaption("8");
    f.Txt("txtSkew").SetText(skew);
    return f;
  }
};

TEST_F(PierPlanTest, SkewZeroOpenFoundation) {
  FrmData& f = Pier("0");
  float px = 10, py = -20;
  PierPlan(f, px, py);
  const Plines p = Polylines();
  ASSERT_EQ(p.size(), 3u);
  // Footing B across, A along the axis; shaft D wide, straight over E - D; cap F over the deck.
  ExpectXY(*p[0], {11, -18.5, 11, -21.5, 9, -21.5, 9, -18.5});
  ExpectXY(*p[1], {10.5, -19.25, 10.5, -20.75, 9.5, -20.75, 9.5, -19.25});
  ExpectXY(*p[2], {10.75, -16, 10.75, -24, 9.25, -24, 9.25, -16});
  const char* linetypes[] = {"DASHED", "ByLayer", "DASHED"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(p[i]->Closed());
    EXPECT_EQ(p[i]->Linetype(), linetypes[i]);
  }
  const double bulges[] = {0, -1, 0, -1};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(p[0]->GetBulge(k), 0);
    EXPECT_EQ(p[1]->GetBulge(k), bulges[k]);
  }
  const Dims d = Dimensions();
  ASSERT_EQ(d.size(), 6u);
  const double measured[] = {2, 3, 1, 1.5, 1.5, 8};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(d[i]->Measurement(), measured[i], 1e-9) << i;
  // Footing end: text 0.4 below; shaft end: 0.4 above; footing side: 0.3 to the right. The
  // shaft side's figure would stand on the shaft end's, 0.3 inside the face: it moves out
  // (to the left) two figures' room (0.25 each), clear of the shaft end's figure.
  EXPECT_NEAR(d[0]->TextPosition().y, -21.5 - 0.4, 1e-6);
  EXPECT_NEAR(d[2]->TextPosition().y, -20.75 + 0.4, 1e-6);
  EXPECT_NEAR(d[1]->TextPosition().x, 11.3, 1e-6);
  EXPECT_NEAR(d[3]->TextPosition().x, 10.2 - 2 * 0.25, 1e-6);
  ExpectFiguresApart();
  EXPECT_EQ(d[0]->Color(), 5);
  EXPECT_FLOAT_EQ(f.SkewRad, 0.0f);

  // ezdxf reads the shaft with its two half-circle ends.
  const auto dump = SaveAndRender("pier_plan_skew0");
  if (dump.empty()) GTEST_SKIP() << "ezdxf is not installed";
  ASSERT_EQ(dump.size(), 9u);
  EXPECT_EQ(dump[3].type, "LWPOLYLINE");
  EXPECT_EQ(dump[3].f.at("closed"), "1");
  EXPECT_NE(dump[3].f.at("v").find("10.5,-20.75,-1.0"), std::string::npos) << dump[3].f.at("v");
  EXPECT_NE(dump[3].f.at("v").find("9.5,-19.25,-1.0"), std::string::npos) << dump[3].f.at("v");
  EXPECT_EQ(dump[0].f.at("linetype"), "DASHED");
}

// A standard pier ("New" off) is drawn in plan with the sizes the elevation draws it with, not
// with the new standard's, which Calculate fills all the same: the footing lblPFLen x lblPFWid
// (9 x 3.5, not A 3 x B 2), the shaft as wide as its battered foot (top 1.2 widened by 1:10 on
// both faces over the 6.5 from the footing top 91.5 to the pier top 98), the footing
// projecting as far along the pier, the top block lblPTW wide.
TEST_F(PierPlanTest, StandardPierTakesTheSizesOfItsElevation) {
  FrmData& f = Pier("0");
  f.Chk("chkNew").SetValue(0);
  f.Opt("optRaft", 0).SetValue(true);
  f.Lbl("lblPFLen").SetCaption("9");
  f.Lbl("lblPFWid").SetCaption("3.5");
  f.Lbl("lblPFDep").SetCaption("1.5");
  f.Lbl("lblPTW").SetCaption("1.2");
  f.Lbl("lblPBatter").SetCaption("10");
  f.Lbl("lblPRL", 9).SetCaption("98");
  f.Lbl("lblPRL", 4).SetCaption("90");
  f.Grid("MSFG3").SetRows(2);  // no row of its own: the pier foundation level
  f.Lbl("lblOW").SetCaption("8");  // last: the window works it out again as sizes change
  float px = 10, py = -20;
  PierPlan(f, px, py, 1);
  const Plines p = Polylines();
  ASSERT_EQ(p.size(), 3u);
  const double foot = 1.2 + 2 * 6.5 / 10;  // 2.5
  const double length = 9 - (3.5 - foot);  // 8
  ExpectXY(*p[0], {11.75, -15.5, 11.75, -24.5, 8.25, -24.5, 8.25, -15.5});
  ExpectXY(*p[1], {10 + foot / 2, -20 + (length - foot) / 2, 10 + foot / 2,
                   -20 - (length - foot) / 2, 10 - foot / 2, -20 - (length - foot) / 2,
                   10 - foot / 2, -20 + (length - foot) / 2});
  ExpectXY(*p[2], {10.6, -16, 10.6, -24, 9.4, -24, 9.4, -16});
  // The elevation's pier: the same foot.
  EXPECT_NEAR(PierFootWidth(f, 1), foot, 1e-6);
}

TEST_F(PierPlanTest, SkewThirtyTurnsFootingAndShaftButNotTheCapEdges) {
  FrmData& f = Pier("30");
  float px = 0, py = -10;
  PierPlan(f, px, py);
  const double skew = static_cast<float>(30 * kPi / 180);
  const double c = std::cos(skew), s = std::sin(skew);
  EXPECT_FLOAT_EQ(f.SkewRad, static_cast<float>(skew));
  const Plines p = Polylines();
  ASSERT_EQ(p.size(), 3u);
  // Footing and shaft: the sides along the axis run in (s, c), lengths divided by cos.
  const struct {
    double across, along;
  } rects[] = {{2, 3 / c}, {1, 1.5 / c}};
  for (int i = 0; i < 2; ++i) {
    const auto& r = *p[i];
    EXPECT_NEAR(Dist(Vtx(r, 1), Vtx(r, 2)), rects[i].across, 1e-9);
    EXPECT_NEAR(Dist(Vtx(r, 0), Vtx(r, 1)), rects[i].along, 1e-9);
    EXPECT_NEAR((Vtx(r, 0).x - Vtx(r, 1).x) / rects[i].along, s, 1e-9);
    EXPECT_NEAR((Vtx(r, 0).y - Vtx(r, 1).y) / rects[i].along, c, 1e-9);
    // Centred on the pier.
    EXPECT_NEAR((Vtx(r, 0).x + Vtx(r, 2).x) / 2, 0, 1e-9);
    EXPECT_NEAR((Vtx(r, 0).y + Vtx(r, 2).y) / 2, -10, 1e-9);
  }
  // Cap: upstream and downstream edges along the road, F long, at py -/+ W/2.
  const auto& cap = *p[2];
  EXPECT_NEAR(Vtx(cap, 1).y, -14, 1e-9);
  EXPECT_NEAR(Vtx(cap, 2).y, -14, 1e-9);
  EXPECT_NEAR(Vtx(cap, 0).y, -6, 1e-9);
  EXPECT_NEAR(Vtx(cap, 1).x - Vtx(cap, 2).x, 1.5, 1e-9);
  EXPECT_NEAR(Dist(Vtx(cap, 0), Vtx(cap, 1)), 8 / c, 1e-9);
  SaveAndRender("pier_plan_skew30");
}

TEST_F(PierPlanTest, RaftHasNoFootingAndEqualDAndEGiveACircle) {
  FrmData& f = Pier("0");
  f.Opt("optRaft", 1).SetValue(true);
  f.Lbl("lblPvl", 5).SetCaption("1");  // E = D
  // The straight side of the shaft has length 0: it measures nothing, so it gets no dimension
  // and no message.
  float px = 5, py = -5;
  PierPlan(f, px, py);
  const Plines p = Polylines();
  ASSERT_EQ(p.size(), 2u);
  ExpectXY(*p[0], {5.5, -5, 5.5, -5, 4.5, -5, 4.5, -5});
  EXPECT_EQ(p[0]->GetBulge(1), -1);
  EXPECT_EQ(p[0]->GetBulge(3), -1);
  EXPECT_EQ(Dimensions().size(), 3u);
  const auto dump = SaveAndRender("pier_plan_circle");
  if (dump.empty()) GTEST_SKIP() << "ezdxf is not installed";
  EXPECT_EQ(dump[0].f.at("v"), "5.5,-5.0,0.0;5.5,-5.0,-1.0;4.5,-5.0,0.0;4.5,-5.0,-1.0");
}

class PirTest : public ComponentTest {
 protected:
  // A standard pier on the axis 20: top width 1.2, footing 3 wide, founding level 90, footing
  // top 91.5, pier top 98, soffit 99, slab top 99.6; batter 1:10 over the stem height 6.5.
  FrmData& Pier(const char* batter) {
    FrmData& f = OpenConnected();
    f.PirX = {0, 18.5, 18.75, 19.4, 20, 20.6, 21.25, 21.5};
    f.PirY = {0, 90, 91.5, 98, 99, 99.6, 0};
    f.Lbl("lblPBatter").SetCaption(batter);
    f.Chk("chkNew").SetValue(0);
    f.Opt("optRaft", 0).SetValue(true);
    return f;
  }
  std::vector<const cad::TextBase*> Texts() const {
    return All<cad::TextBase>(cad::EntityKind::kText);
  }
};

TEST_F(PirTest, StandardWithBatterNoteAndFooting) {
  FrmData& f = Pier("10");
  Pir(f);
  const Plines p = Polylines();
  ASSERT_EQ(p.size(), 6u);
  ExpectXY(*p[0], {19.4, 98, 19.4, 99, 20.6, 99, 20.6, 98, 19.4, 98});
  ExpectXY(*p[1], {20.6, 98, 21.25, 91.5});
  ExpectXY(*p[2], {19.4, 98, 18.75, 91.5});
  ExpectXY(*p[3], {18.5, 90, 18.5, 91.5, 21.5, 91.5, 21.5, 90, 18.5, 90});
  ExpectXY(*p[4], {19.9875, 99, 19.9875, 99.6});
  ExpectXY(*p[5], {20.0125, 99, 20.0125, 99.6});
  for (const auto* l : p) EXPECT_FALSE(l->Closed());
  const auto t = Texts();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0]->TextString(), "1:10");
  EXPECT_NEAR(t[0]->InsertionPoint().x, 18.75, 1e-9);
  EXPECT_NEAR(t[0]->InsertionPoint().y, 94.75, 1e-9);
  EXPECT_NEAR(t[0]->Rotation(), std::atan(10.0), 1e-12);
  EXPECT_EQ(Dimensions().size(), 6u);
}

TEST_F(PirTest, BatterZeroRaftAndNewShape) {
  {
    FrmData& f = Pier("0");
    f.PirX[2] = f.PirX[3];
    f.PirX[6] = f.PirX[5];
    f.Opt("optRaft", 1).SetValue(true);
    Pir(f);
    const Plines p = Polylines();
    ASSERT_EQ(p.size(), 5u);  // top, two vertical stem faces, the joint
    ExpectXY(*p[1], {20.6, 98, 20.6, 91.5});
    EXPECT_TRUE(Texts().empty());
    // No footing dimensions; the stem's width at the bottom is dimensioned.
    EXPECT_EQ(Dimensions().size(), 4u);
  }
}

// A New-type stem stands upright: it carries no batter note, whatever lblPBatter holds (a PCC
// pier's n).
TEST_F(PirTest, NewShapeCapAndUprightStemWithoutBatterNote) {
  FrmData& f = Pier("10");
  f.Chk("chkNew").SetValue(1);
  f.Opt("optRaft", 0).SetValue(true);
  f.PirX[2] = 19;
  f.PirX[6] = 21;
  f.PirY[6] = 98.6;
  Pir(f);
  const Plines p = Polylines();
  ASSERT_EQ(p.size(), 7u);
  ExpectXY(*p[0], {19, 98, 19, 99, 21, 99, 21, 98, 19, 98});
  ExpectXY(*p[1], {20.6, 98, 20.6, 91.5});
  ExpectXY(*p[2], {19.4, 98, 19.4, 91.5});
  ExpectXY(*p[3], {19, 98.6, 21, 98.6});
  EXPECT_TRUE(Texts().empty());
}

TEST_F(PirTest, ExtraFootingStepsHangBelowInColumnOrder) {
  FrmData& f = Pier("0");
  auto& g = f.Grid("MSFGPFoot");
  g.SetCols(4);
  g.SetTextMatrix(2, 2, "4");
  g.SetTextMatrix(3, 2, "0.5");
  g.SetTextMatrix(2, 3, "5");
  g.SetTextMatrix(3, 3, "0.6");
  g.SetVisible(true);
  Pir(f);
  const Plines p = Polylines();
  ASSERT_EQ(p.size(), 8u);
  ExpectXY(*p[4], {18, 90, 18, 89.5, 22, 89.5, 22, 90, 18, 90});
  ExpectXY(*p[5], {17.5, 89.5, 17.5, 88.9, 22.5, 88.9, 22.5, 89.5, 17.5, 89.5});
  EXPECT_EQ(Dimensions().size(), 10u);

  // Hidden, or two columns only: no steps.
  for (const bool visible : {false, true}) {
    ResetCadLink();
    ConnectNew();
    g.SetVisible(visible);
    g.SetCols(visible ? 2 : 4);
    Pir(f);
    EXPECT_EQ(Polylines().size(), 6u) << visible;
  }
}

TEST_F(PirTest, BatterCaptionNotWhollyANumberLeavesTheNoteUnturned) {
  FrmData& f = Pier("6a");
  desk_.prompts().ExpectMsgBox("Type mismatch (\"6a\" is not a number)");
  Pir(f);
  const auto t = Texts();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0]->TextString(), "1:6a");
  EXPECT_EQ(t[0]->Rotation(), 0);
  EXPECT_EQ(Polylines().size(), 4u);  // no slab joint
}

}  // namespace
}  // namespace pontivo::component_drawing::test
