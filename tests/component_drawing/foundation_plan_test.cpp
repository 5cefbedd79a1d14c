// The foundation plan of a slab bridge (Pln): vertex tables worked by hand for the abutments,
// footings, aprons, cut-off walls, piers and the three kinds of return walls, the title level,
// and a plan with a polyline the drawing refuses.
#include "component_drawing/foundation_plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "component_drawing/components.h"
#include "component_test_support.h"
#include "design_input/return_walls.h"

namespace pontivo::component_drawing::test {
namespace {

constexpr double kPi = 3.14159265358979;
enum Returns { kSolid, kBox, kNew };

class FoundationPlanTest : public ComponentTest {
 protected:
  // A deck 8.25 wide, the left abutment's section vertices 1 .. 8 at 0.5, 1, 1.2, 2, 2.45, 2.6,
  // 2.9 and 3.4 (vertex 4 at x0 = 2), spans of 10, datum 100 (upstream deck edge y0 = 90).
  // Return walls: left H 4, L 4; right H 3.5, L 5; two box cells.
  FrmData& Bridge(const char* skew, bool raft, Returns returns, const char* spans = "3") {
    FrmData& f = Fresh();
    f.Txt("txtSkew").SetText(skew);
    f.AbtLX = {0, 0.5, 1.0, 1.2, 2, 2.45, 2.6, 2.9, 3.4};
    f.Opt("optRaft", raft ? 1 : 0).SetValue(true);
    f.Txt("txtApnU").SetText("3");
    f.Txt("txtApnD").SetText("5");
    f.Txt("txtCutWallThk").SetText("0.4");
    f.Txt("txtNos", 1).SetText(spans);
    f.Txt("txtSpanDist").SetText("10");
    f.Chk("chkBoxCell").SetValue(0);
    f.Chk("chkNew").SetValue(returns == kNew ? 1 : 0);
    f.Opt("optReturn", returns == kBox ? 1 : 0).SetValue(true);
    f.Chk("chkMirLtoR").SetValue(0);
    f.Chk("chkMirUtoD").SetValue(0);  // walls typed one by one
    {
      // The boxes as given: the plan draws what they hold, whatever a box return would derive.
      const design_input::ReturnWallRulesHeld held;
      const char* rw[] = {"4", "5", "4", "3.5", "9", "9", "9", "9"};
      for (int i = 0; i < 8; ++i) f.Txt("txtRW", i).SetText(rw[i]);
      f.Txt("txtNCell").SetText("2");
    }
    const std::pair<int, const char*> pier[] = {{0, "3"}, {1, "2"}, {3, "1"}, {5, "2.5"},
                                                {10, "1.5"}};
    for (const auto& [k, v] : pier) f.Lbl("lblPvl", k).SetCaption(v);
    // The standard sizes the elevation draws a pier with: footing 3 x 2, an upright stem 1
    // wide; the footing then projects 0.5 all round and the shaft runs 2 along the pier.
    f.Lbl("lblPFLen").SetCaption("3");
    f.Lbl("lblPFWid").SetCaption("2");
    f.Lbl("lblPTW").SetCaption("1");
    f.Lbl("lblPBatter").SetCaption("0");
    // New-standard wall section: d 0.5, e 0.6, f 1.2, i 0.3.
    const std::pair<int, const char*> ret[] = {{3, "0.5"}, {4, "0.6"}, {5, "1.2"}, {8, "0.3"}};
    for (const auto& [k, v] : ret) f.Lbl("lblRetvl", k).SetCaption(v);
    // Last: the window works the width out afresh when the texts above change.
    f.Lbl("lblOW").SetCaption("8.25");
    f.Lbl("lblAFLen").SetCaption("8.55");
    Ctx().gDatum = 100;
    Ctx().gInsPt = {2, 0, 0};
    Ctx().gMidX = 15;
    Ctx().gTxtHt = 0.2;
    return f;
  }

  // The window, beside a new drawing and a fresh context for every plan of a test.
  FrmData& Fresh() {
    if (!opened_) {
      opened_ = true;
      return OpenConnected();
    }
    ResetCadLink();
    ResetContext();
    ConnectNew();
    Ctx().gDimColor = 5;
    return formkit::Forms::Get<FrmData>();
  }
  bool opened_ = false;

  // The lowest vertex of the polylines drawn.
  double LowestVertex() const {
    double y = std::numeric_limits<double>::infinity();
    for (const auto* p : Polylines()) {
      for (std::size_t k = 1; k < p->Coordinates().size(); k += 2) {
        y = std::min(y, p->Coordinates()[k]);
      }
    }
    return y;
  }

  // Centre of a closed four-vertex outline (a pier's footing or cap).
  static cad::Point Centre(const cad::LightWeightPolyline& p) {
    cad::Point c{};
    for (std::size_t k = 0; k < 4; ++k) {
      c.x += Vtx(p, k).x / 4;
      c.y += Vtx(p, k).y / 4;
    }
    return c;
  }

  const cad::Text* Title() const {
    for (const auto* t : All<cad::Text>(cad::EntityKind::kText)) {
      if (t->TextString() == "FOUNDATION PLAN") return t;
    }
    return nullptr;
  }
};

// Open footings and solid returns, skew 0, three spans: every vertex worked by hand.
TEST_F(FoundationPlanTest, SkewZeroOpenFootingsAndSolidReturns) {
  Bridge("0", false, kSolid);
  Pln(formkit::Forms::Get<FrmData>());
  const Plines p = Polylines();
  ASSERT_EQ(p.size(), 30u);
  const double e = 1.0 / 6;  // right walls: H 3.5
  const std::map<int, std::vector<double>> table = {
      {0, {2, 90, 2, 81.75}},                                    // left reference line
      {1, {2.45, 90, 2.45, 81.75}},                              // through vertex 5
      {2, {1, 90, 2.9, 90, 2.9, 81.75, 1, 81.75, 1, 90}},        // body
      {3, {0.5, 90.15, 3.4, 90.15, 3.4, 81.6, 0.5, 81.6, 0.5, 90.15}},  // footing
      // Left upstream wall (b 0.8, e 0.25): top, batter line, base, footing.
      {4, {1, 89.625, 1, 90.225, -3, 90.225, -3, 89.625, 1, 89.625}},
      {5, {1, 91.025, -3, 91.025}},
      {6, {1, 89.375, 1, 91.825, -3, 91.825, -3, 89.375, 1, 89.375}},
      {7, {1.15, 89.075, 1.15, 92.125, -3.15, 92.125, -3.15, 89.075, 1.15, 89.075}},
      // Left downstream wall.
      {8, {1, 82.125, 1, 81.525, -3, 81.525, -3, 82.125, 1, 82.125}},
      {9, {1, 80.725, -3, 80.725}},
      {10, {1, 82.375, 1, 79.925, -3, 79.925, -3, 82.375, 1, 82.375}},
      {11, {1.15, 82.675, 1.15, 79.625, -3.15, 79.625, -3.15, 82.675, 1.15, 82.675}},
      // Right abutment at xR = 32.
      {18, {32, 90, 32, 81.75}},
      {19, {31.55, 90, 31.55, 81.75}},
      {20, {33, 90, 31.1, 90, 31.1, 81.75, 33, 81.75, 33, 90}},
      {21, {33.5, 90.15, 30.6, 90.15, 30.6, 81.6, 33.5, 81.6, 33.5, 90.15}},
      // Right upstream wall (b 0.7, e 1/6), L 5.
      {22, {33, 89.625, 33, 90.225, 38, 90.225, 38, 89.625, 33, 89.625}},
      {23, {33, 90.925, 38, 90.925}},
      {24, {33, 89.625 - e, 33, 91.625, 38, 91.625, 38, 89.625 - e, 33, 89.625 - e}},
      {25, {32.85, 89.325 - e, 32.85, 91.925, 38.15, 91.925, 38.15, 89.325 - e, 32.85,
            89.325 - e}},
      // Right downstream wall.
      {26, {33, 82.125, 33, 81.525, 38, 81.525, 38, 82.125, 33, 82.125}},
      {27, {33, 80.825, 38, 80.825}},
      {28, {33, 82.125 + e, 33, 80.125, 38, 80.125, 38, 82.125 + e, 33, 82.125 + e}},
      {29, {32.85, 82.425 + e, 32.85, 79.825, 38.15, 79.825, 38.15, 82.425 + e, 32.85,
            82.425 + e}},
  };
  for (const auto& [k, xy] : table) {
    SCOPED_TRACE(k);
    ExpectXY(*p[k], xy);
    EXPECT_FALSE(p[k]->Closed());
  }
  // Piers: footing, shaft, cap each; centred on the skewed support lines at x0 + 10, x0 + 20.
  EXPECT_NEAR(Centre(*p[12]).x, 12, 1e-9);
  EXPECT_NEAR(Centre(*p[15]).x, 22, 1e-9);
  EXPECT_NEAR(Centre(*p[15]).y, 85.875, 1e-9);
  int dashed = 0;
  for (int k : {3, 7, 11, 21, 25, 29, 12, 14, 15, 17}) {
    EXPECT_EQ(p[k]->Linetype(), "DASHED") << k;
  }
  for (const auto* q : p) dashed += q->Linetype() == "DASHED";
  EXPECT_EQ(dashed, 10);

  // Left body 1.9 long and 8.25 across; solid walls 4 and 5 long on every face.
  const Dims d = Dimensions();
  ASSERT_EQ(d.size(), 2u + 12 + 12 + 2 + 12);
  EXPECT_NEAR(d[0]->Measurement(), 1.9, 1e-9);
  EXPECT_NEAR(d[0]->TextPosition().y, 81.75 + 0.6, 1e-6);
  EXPECT_NEAR(d[1]->Measurement(), 8.25, 1e-9);
  // Each left wall: top wall and base 4 on both faces, footing 4.3.
  const double wall[] = {4, 4, 4, 4, 4.3, 4.3};
  for (int k = 0; k < 12; ++k) EXPECT_NEAR(d[2 + k]->Measurement(), wall[k % 6], 1e-9) << k;

  const cad::Text* title = Title();
  ASSERT_NE(title, nullptr);
  EXPECT_NEAR(title->InsertionPoint().x, 10, 1e-9);
  EXPECT_NEAR(title->InsertionPoint().y, 79.825 - 3, 1e-9);
  EXPECT_NEAR(title->Height(), 0.6, 1e-9);
  EXPECT_NEAR(Ctx().gPt2[1], 76.825, 1e-9);
}

// Raft aprons and cut-off walls, skew 0: the raft spans between the bodies' outer faces.
TEST_F(FoundationPlanTest, SkewZeroRaftAprons) {
  Bridge("0", true, kSolid);
  Pln(formkit::Forms::Get<FrmData>());
  const Plines p = Polylines();
  // Lines and body of each abutment, 8 wall outlines a side, 2 per pier, 2 aprons, 2 cut-offs.
  ASSERT_EQ(p.size(), 3u + 8 + 4 + 3 + 4 + 8);
  ExpectXY(*p[17], {33, 90, 31.1, 90, 31.1, 81.75, 33, 81.75, 33, 90});
  ExpectXY(*p[18], {1, 90, 33, 90, 33, 93, 1, 93, 1, 90});
  ExpectXY(*p[19], {1, 81.75, 33, 81.75, 33, 76.75, 1, 76.75, 1, 81.75});
  ExpectXY(*p[20], {1, 90.4, 33, 90.4});
  ExpectXY(*p[21], {1, 81.35, 33, 81.35});
  for (int k : {2, 17, 18, 19, 20, 21}) EXPECT_EQ(p[k]->Linetype(), "ByLayer") << k;
}

// Skew 30 and -30, open and raft: the plan's corners against the same corners worked from the
// skewed geometry (every distance along the road divided by the cosine, every cross line
// stepping by the tangent).
TEST_F(FoundationPlanTest, SkewedPlansKeepTheirCornersOnTheSkewLines) {
  for (const char* skew : {"30", "-30"}) {
    for (bool raft : {false, true}) {
      SCOPED_TRACE(std::string(skew) + (raft ? " raft" : " open"));
      FrmData& f = Bridge(skew, raft, kSolid);
      Pln(f);
      const float rad = static_cast<float>(std::atof(skew) * kPi / 180);
      EXPECT_FLOAT_EQ(f.SkewRad, rad);
      const double t = std::tan(static_cast<double>(rad));
      const double c = std::cos(static_cast<double>(rad));
      const double w = 8.25;
      const double d1 = 1.5 / c, d2 = 1 / c, d5 = 0.45 / c, d7 = 0.9 / c, d8 = 1.4 / c;
      const double x0 = 2, xr = 32, y0 = 90, y1 = 81.75;
      const Plines p = Polylines();
      ExpectXY(*p[0], {x0, y0, x0 - w * t, y1});
      ExpectXY(*p[1], {x0 + d5, y0, x0 + d5 - w * t, y1});
      ExpectXY(*p[2], {x0 - d2, y0, x0 + d7, y0, x0 + d7 - w * t, y1, x0 - d2 - w * t, y1,
                       x0 - d2, y0});
      const std::size_t pier0 = raft ? 11 : 12;
      const std::size_t right = raft ? 15 : 18;
      // Left upstream base: its inner face (the shorter one) is L = 4 long.
      const auto& base = *p[raft ? 5 : 6];
      EXPECT_NEAR(Dist(Vtx(base, 0), Vtx(base, 3)), 4, 1e-9);
      if (!raft) {
        const double f = 8.55;
        ExpectXY(*p[3], {x0 - d1 + 0.15 * t, 90.15, x0 + d8 + 0.15 * t, 90.15,
                         x0 + d8 + 0.15 * t - f * t, 90.15 - f, x0 - d1 + 0.15 * t - f * t,
                         90.15 - f, x0 - d1 + 0.15 * t, 90.15});
        ExpectXY(*p[right + 3], {xr + d1 + 0.15 * t, 90.15, xr - d8 + 0.15 * t, 90.15,
                                 xr - d8 + 0.15 * t - f * t, 90.15 - f,
                                 xr + d1 + 0.15 * t - f * t, 90.15 - f, xr + d1 + 0.15 * t,
                                 90.15});
      } else {
        ExpectXY(*p[right + 3], {x0 - d2, y0, xr + d2, y0, xr + d2 + 3 * t, 93,
                                 x0 - d2 + 3 * t, 93, x0 - d2, y0});
        ExpectXY(*p[right + 4], {x0 - d2 - w * t, y1, xr + d2 - w * t, y1,
                                 xr + d2 - w * t - 5 * t, y1 - 5, x0 - d2 - w * t - 5 * t,
                                 y1 - 5, x0 - d2 - w * t, y1});
        ExpectXY(*p[right + 5], {x0 - d2 + 0.4 * t, 90.4, xr + d2 + 0.4 * t, 90.4});
        ExpectXY(*p[right + 6], {x0 - d2 - w * t - 0.4 * t, y1 - 0.4,
                                 xr + d2 - w * t - 0.4 * t, y1 - 0.4});
      }
      // Piers in the middle of the skewed support lines, in single precision.
      for (int k = 0; k < 2; ++k) {
        const cad::Point centre = Centre(*p[pier0 + k * (raft ? 2 : 3)]);
        EXPECT_NEAR(centre.x, static_cast<float>(x0 + 10 * (k + 1) - w / 2 * t), 1e-6);
        EXPECT_NEAR(centre.y, static_cast<float>(y0 - w / 2), 1e-6);
      }
      ExpectXY(*p[right], {xr, y0, xr - w * t, y1});
      ExpectXY(*p[right + 1], {xr - d5, y0, xr - d5 - w * t, y1});
      ExpectXY(*p[right + 2], {xr + d2, y0, xr - d7, y0, xr - d7 - w * t, y1,
                               xr + d2 - w * t, y1, xr + d2, y0});
      // The title stands 3 under the right downstream footing (H 3.5 gives 2b = 1.4), or
      // lower, 1 under the whole plan.
      ASSERT_NE(Title(), nullptr);
      EXPECT_NEAR(Title()->InsertionPoint().y,
                  std::min(y1 - 0.525 - 1.4 - 3, LowestVertex() - 1 - 0.6), 1e-9);
    }
  }
}

// The title's level after each kind of return wall and foundation.
TEST_F(FoundationPlanTest, TitleLevelFollowsTheLastOutline) {
  struct Case {
    Returns returns;
    bool raft;
    double level;
  };
  const Case cases[] = {
      {kNew, false, 90.15 - 8.55 - 3}, {kNew, true, 90 - 11.25},
      {kSolid, false, 81.75 - 0.525 - 1.4 - 3}, {kSolid, true, 81.75 - 0.525 - 1.4 - 3},
      {kBox, false, 81.75 - 0.3075 - 3}, {kBox, true, 81.75 - 0.3075 - 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.returns) + (c.raft ? " raft" : " open"));
    Pln(Bridge("30", c.raft, c.returns));
    ASSERT_NE(Title(), nullptr);
    // Where the outline puts it, or lower: the title (0.6 high) keeps 1 under the whole plan,
    // whose skewed walls reach below that outline.
    const double level = std::min(c.level, LowestVertex() - 1 - 0.6);
    EXPECT_NEAR(Title()->InsertionPoint().y, level, 1e-9);
    EXPECT_NEAR(Ctx().gPt2[1], level, 1e-9);
    EXPECT_NEAR(Ctx().gInsPt[0], 10, 1e-9);
  }
}

// Box returns, skew 0, one span: walls 0.3 thick inside the deck edges, footings 0.3075 out,
// cell lines in pairs 0.15 apart at a pitch of 2.74.
TEST_F(FoundationPlanTest, BoxReturnsAndTheirCells) {
  for (const char* cells : {"2", "0"}) {
    SCOPED_TRACE(cells);
    FrmData& f = Bridge("0", false, kBox, "1");
    {
      const design_input::ReturnWallRulesHeld held;
      f.Txt("txtNCell").SetText(cells);
    }
    Pln(f);
    const Plines p = Polylines();
    const std::size_t lines = std::string(cells) == "2" ? 6 : 2;
    ASSERT_EQ(p.size(), 4 + (4 + lines) * 2 + 4);
    ExpectXY(*p[4], {1, 89.7, 1, 90, -3, 90, -3, 89.7, 1, 89.7});
    ExpectXY(*p[5], {1, 89.3925, 1, 90.3075, -3.075, 90.3075, -3.075, 89.3925, 1, 89.3925});
    ExpectXY(*p[6], {1, 82.05, 1, 81.75, -3, 81.75, -3, 82.05, 1, 82.05});
    ExpectXY(*p[7], {1, 82.3575, 1, 81.4425, -3.075, 81.4425, -3.075, 82.3575, 1, 82.3575});
    EXPECT_EQ(p[5]->Linetype(), "DASHED");
    EXPECT_EQ(p[7]->Linetype(), "DASHED");
    const std::vector<double> xs = lines == 6
        ? std::vector<double>{0.465, -2.275, -5.015, -5.165, -2.425, 0.315}
        : std::vector<double>{0.465, 0.315};
    for (std::size_t k = 0; k < lines; ++k) ExpectXY(*p[8 + k], {xs[k], 89.7, xs[k], 82.05});
    // Right end at xR = 12 (back line 13): the upstream wall takes txtRW(0), the downstream
    // txtRW(1).
    const std::size_t r = 8 + lines + 4;
    ExpectXY(*p[r], {13, 89.7, 13, 90, 17, 90, 17, 89.7, 13, 89.7});
    ExpectXY(*p[r + 2], {13, 82.05, 13, 81.75, 18, 81.75, 18, 82.05, 13, 82.05});
    ExpectXY(*p[r + 3], {13, 82.3575, 13, 81.4425, 18.075, 81.4425, 18.075, 82.3575, 13,
                         82.3575});
    ExpectXY(*p[r + 4], {13.535, 89.7, 13.535, 82.05});
    EXPECT_TRUE(Dimensions().size() == 2u + 2);  // the bodies' and the right footing's only
  }
}

// The new-standard walls come from retwallplan alone, whatever optReturn holds.
TEST_F(FoundationPlanTest, NewStandardDrawsNoOldTypeWalls) {
  FrmData& f = Bridge("0", false, kNew, "1");
  f.Opt("optReturn", 0).SetValue(true);
  Pln(f);
  const Plines p = Polylines();
  // Lines, body and footing of each abutment; retwallplan's 6 lines, 2 bases, 2 footings a side.
  ASSERT_EQ(p.size(), 4u + 10 + 4 + 10);
  int five = 0;
  for (const auto* q : p) five += q->NumberOfVertices() == 5;
  EXPECT_EQ(five, 4);  // the bodies and footings; no old-type wall outline
  // The left upstream base starts on the back line x0 - d2 and reaches L = 4 beyond it.
  ExpectXY(*p[10], {1, 90.5, -3 - 0 , 90.5, -3, 88.2, 1, 88.2});
}

// Return-wall heights: H of 2.5 or less makes no inward step, and txtRW(4) .. (7) are not read.
TEST_F(FoundationPlanTest, WallHeightsAndUnreadWallTexts) {
  FrmData& f = Bridge("30", false, kSolid);
  f.Txt("txtRW", 2).SetText("2.5");
  Pln(f);
  Plines first = Polylines();
  EXPECT_NEAR(Vtx(*first[6], 0).y, Vtx(*first[4], 0).y, 1e-12);
  EXPECT_NEAR(Vtx(*first[10], 0).y, Vtx(*first[8], 0).y, 1e-12);
  const std::size_t n = first.size();
  for (int i = 4; i < 8; ++i) f.Txt("txtRW", i).SetText("1.25");
  Ctx().gInsPt = {2, 0, 0};
  Pln(f);
  const Plines all = Polylines();
  ASSERT_EQ(all.size(), 2 * n);
  for (std::size_t k = 0; k < n; ++k) {
    EXPECT_EQ(all[k]->Coordinates(), all[n + k]->Coordinates()) << k;
  }
}

// Span counts and spans: an empty span, a half count, a count past 16 bits.
TEST_F(FoundationPlanTest, SpanLoopEdges) {
  struct Case {
    const char* spans;
    const char* span_dist;
    int piers;
    double xr;
  };
  const Case cases[] = {{"3", "", 2, 2}, {"2.5", "10", 2, 32}, {"70000", "10", 0, 12},
                        {"", "10", 0, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.spans) + " x " + c.span_dist);
    FrmData& f = Bridge("30", true, kNew, c.spans);
    f.Txt("txtSpanDist").SetText(c.span_dist);
    Pln(f);
    const Plines p = Polylines();
    ASSERT_EQ(p.size(), 3u + 10 + 2 * c.piers + 3 + 4 + 10);
    const double t = std::tan(static_cast<double>(f.SkewRad));
    for (int k = 0; k < c.piers; ++k) {
      // Collapsed onto the left reference line when the span is empty.
      const double x = c.xr == 2 ? 2 : 2 + 10 * (k + 1);
      EXPECT_NEAR(Centre(*p[13 + 2 * k]).x, static_cast<float>(x - 8.25 / 2 * t), 1e-6);
    }
    ExpectXY(*p[13 + 2 * c.piers], {c.xr, 90, c.xr - 8.25 * t, 81.75});
  }
}

// A polyline the drawing refuses (a footing far beyond any coordinate it takes) is skipped,
// the rest of the plan is drawn and no earlier entity takes the footing's linetype.
TEST_F(FoundationPlanTest, ARefusedPolylineIsSkippedAndTakesNoLinetype) {
  FrmData& f = Bridge("30", false, kSolid);
  f.Lbl("lblAFLen").SetCaption("1e13");
  // The right footing's dimensions are requested on the refused outline and say so.
  desk_.prompts().ExpectMsgBox(
      "Invalid procedure call or argument (AddDimAligned: a coordinate out of range)");
  desk_.prompts().ExpectMsgBox(
      "Invalid procedure call or argument (AddDimAligned: a coordinate out of range)");
  Pln(f);
  const Plines p = Polylines();
  ASSERT_EQ(p.size(), 28u);
  // The bodies before the refused footings stay continuous.
  EXPECT_EQ(p[2]->Linetype(), "ByLayer");
  EXPECT_EQ(p[2]->NumberOfVertices(), 5u);
  EXPECT_EQ(p[19]->Linetype(), "ByLayer");
  EXPECT_EQ(p[20]->NumberOfVertices(), 5u);  // the right upstream wall follows the body
  ASSERT_NE(Title(), nullptr);
}

// Without a drawing nothing is drawn and nothing fails out of the plan.
TEST_F(FoundationPlanTest, NoDrawingSkipsEveryStatement) {
  FrmData& f = Bridge("0", false, kSolid);
  gCadSpace = nullptr;
  // Only the dimensions (2 + 12 on the left, 2 + 12 on the right) and each pier say so.
  for (int k = 0; k < 30; ++k) {
    desk_.prompts().ExpectMsgBox("Object variable or With block variable not set");
  }
  Pln(f);
  EXPECT_NEAR(Ctx().gInsPt[0], 10, 1e-9);
  EXPECT_NEAR(Ctx().gInsPt[1], 76.825, 1e-9);
}

// A box-cell culvert hands the plan over to BxClPln.
TEST_F(FoundationPlanTest, BoxCellIsHandedOver) {
  FrmData& f = Bridge("0", false, kSolid);
  f.Chk("chkBoxCell").SetValue(1);
  Pln(f);
  EXPECT_EQ(Title(), nullptr);
  EXPECT_NEAR(Ctx().gInsPt[1], 90, 1e-9);
}

// The three variants saved, audited and rendered: skew 30 with raft and solid returns, open
// footings with box returns, new-standard walls.
TEST_F(FoundationPlanTest, SavedAuditedAndRendered) {
  struct Case {
    const char* name;
    bool raft;
    Returns returns;
    int polylines;
    int dashed;
  };
  const Case cases[] = {
      // Per abutment 3 lines and body; 8 solid wall outlines a side; 2 per pier; 2 aprons and
      // 2 cut-off lines. Dashed: the wall footings and the pier caps.
      {"foundation_plan_skew30_raft_solid", true, kSolid, 3 + 8 + 4 + 3 + 4 + 8, 4 + 2},
      // Per abutment lines, body and dashed footing; walls, footings and 6 cell lines a side;
      // 3 per pier (footing and cap dashed).
      {"foundation_plan_skew30_open_box", false, kBox, 4 + 10 + 6 + 4 + 10, 2 + 4 + 4},
      // retwallplan: 6 lines, 2 bases and 2 dashed footings a side.
      {"foundation_plan_skew30_open_new", false, kNew, 4 + 10 + 6 + 4 + 10, 2 + 4 + 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pln(Bridge("30", c.raft, c.returns));
    const auto dump = CheckedDump(c.name);
    if (dump.empty()) GTEST_SKIP() << "ezdxf is not installed";
    std::map<std::string, int> kinds;
    int dashed = 0;
    for (const auto& e : dump) {
      ++kinds[e.type];
      if (e.type == "LWPOLYLINE" && e.f.at("linetype") == "DASHED") ++dashed;
    }
    EXPECT_EQ(kinds["LWPOLYLINE"], c.polylines);
    EXPECT_EQ(kinds["TEXT"], 1);
    EXPECT_GT(kinds["DIMENSION"], 10);
    EXPECT_EQ(dashed, c.dashed);
  }
}

}  // namespace
}  // namespace pontivo::component_drawing::test
