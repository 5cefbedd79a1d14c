// The sectional elevation on the document model: water levels and labels, piers, abutment
// labels and dimensions, foundations and deck lines.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "arrangement_drawing/elevation.h"
#include "cad/text_room.h"
#include "draw_fixture.h"
#include "sheet_check.h"
#include "platform/vb/number.h"

namespace pontivo::arrangement_drawing::test {
namespace {

namespace fk = formkit;
using vb::Val;

std::vector<double> Vertices(const cad::Entity& e) {
  return static_cast<const cad::LightWeightPolyline&>(e).Coordinates();
}

TEST(HflLine, RunsFromTheFirstToTheLastPointAtTheLevel) {
  struct Case {
    const char* what;
    std::vector<GroundPoint> points;
    LineEnds want;
  };
  const Case cases[] = {
      {"none at the HFL", {{0, 103}, {10, 100}, {30, 103}}, {0, 101.5, 30, 101.5}},
      {"one", {{0, 103}, {5, 101.5}, {10, 100}, {30, 103}}, {5, 101.5, 30, 101.5}},
      {"three",
       {{0, 103}, {4, 101.5}, {10, 100}, {20, 101.5}, {26, 101.5}, {30, 103}},
       {4, 101.5, 26, 101.5}},
      {"close is not equal", {{0, 103}, {5, 101.5001}, {30, 103}}, {0, 101.5, 30, 101.5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const LineEnds e = HflLineEnds(c.points, 101.5);
    EXPECT_EQ(std::tie(e.x0, e.y0, e.x2, e.y2), std::tie(c.want.x0, c.want.y0, c.want.x2, c.want.y2));
  }
  // A right end found at chainage 0 counts as not found.
  const LineEnds back = HflLineEnds({{5, 2}, {0, 2}, {9, 3}}, 2);
  EXPECT_EQ(back.x0, 5);
  EXPECT_EQ(back.x2, 9);
}

TEST(LabelChainage, IsTheMiddleRoundedHalfToEven) {
  EXPECT_EQ(LabelChainage(0, 45), 22);
  EXPECT_EQ(LabelChainage(0, 47), 24);
  EXPECT_EQ(LabelChainage(10, 30), 20);
}

TEST(BearingOffset, Thresholds) {
  EXPECT_FLOAT_EQ(BearingOffset(5.99, false), 0.45f);
  EXPECT_FLOAT_EQ(BearingOffset(6, false), 0.6f);
  EXPECT_FLOAT_EQ(BearingOffset(7.99, true), 0.45f);
  EXPECT_FLOAT_EQ(BearingOffset(8, true), 0.6f);
}

TEST(PierCentres, SymmetricAboutTheCentreLine) {
  EXPECT_EQ(PierCentres(4, 10, 50), (std::vector<double>{40, 50, 60}));
  EXPECT_EQ(PierCentres(2, 8, 12), (std::vector<double>{12}));
  EXPECT_EQ(PierCentres(3, 7.5, 0), (std::vector<double>{-3.75, 3.75}));
  EXPECT_TRUE(PierCentres(1, 10, 50).empty());
}

class ElevationTest : public DrawTest {};

TEST_F(ElevationTest, WaterLevelsLinesAndLabels) {
  FrmData& f = Open();
  cad::Block& ms = InMemoryDrawing();
  auto& g = f.Grid("MSFG1", 4);
  SetPoints(g, {{"0", "103"}, {"10", "100"}, {"20", "100"}, {"45", "103"}});
  f.Lbl("lblHFL").SetCaption("101.500");
  f.Lbl("lblScoreLvl").SetCaption("98.2");
  f.Lbl("lblOFL").SetCaption("101.1");
  f.Lbl("lblARTLc").SetCaption("103.400");
  f.Txt("txtName").SetText("Bridge at Km 4");
  for (int ofl : {0, 1}) {
    SCOPED_TRACE(ofl);
    const int first = ms.Count();
    f.Chk("chkOFL").SetValue(ofl);
    DrawLevelLabels(DrawWaterLevels(f), first);
    std::vector<std::string> texts;
    int dashed = 0;
    for (int i = first; i < ms.Count(); ++i) {
      const cad::Entity& e = ms.Item(i);
      if (e.Kind() == cad::EntityKind::kText) {
        const auto& t = static_cast<const cad::TextBase&>(e);
        texts.push_back(t.TextString());
        EXPECT_EQ(t.InsertionPoint().x, t.TextString().starts_with("Name") ? 17 : 22);
        EXPECT_DOUBLE_EQ(t.Height(), 0.2);
      } else {
        EXPECT_EQ(e.Linetype(), "DASHED");
        ++dashed;
      }
    }
    std::vector<std::string> want = {"HFL=101.500", "Score Lvl.=98.2"};
    if (ofl) want.push_back("OFL=101.1");
    want.push_back("RTL=103.400");
    want.push_back("Name of Work : Bridge at Km 4");
    EXPECT_EQ(texts, want);
    EXPECT_EQ(dashed, ofl ? 3 : 2);
    EXPECT_EQ(Vertices(ms.Item(first)), (std::vector<double>{0, 101.5, 45, 101.5}));
    EXPECT_DOUBLE_EQ(Ctx().gPt3[1], 106.9);
  }
  // A working section without ground points: no levels and no labels.
  g.SetRows(1);
  const int count = ms.Count();
  DrawLevelLabels(DrawWaterLevels(f), count);
  EXPECT_EQ(ms.Count(), count);
}

// The pier vertices each call of Pir sees.
struct PierSeen {
  std::vector<double> x, y;
  float comp_ht;
};

TEST_F(ElevationTest, PiersAboutTheCentreLineWithTheirBatters) {
  FrmData& f = Open();
  InMemoryDrawing();
  std::vector<PierSeen> seen;
  Link().Pir = [&](FrmData& w) { seen.push_back({w.PirX, w.PirY, w.CompHt}); };
  f.PirX.assign(8, 0);
  f.PirY.assign(7, 0);
  f.Txt("txtNos", 1).SetText("4");
  f.Txt("txtSpanDist").SetText("10");
  f.Chk("chkNew").SetValue(0);
  f.Opt("optRaft", 0).SetValue(true);
  f.Lbl("lblPTW").SetCaption("1.2");
  f.Lbl("lblPFWid").SetCaption("4");
  f.Lbl("lblPFDep").SetCaption("1");
  f.Lbl("lblPRL", 8).SetCaption("100.3");
  f.Lbl("lblPRL", 9).SetCaption("100.0");
  f.Lbl("lblPRL", 4).SetCaption("92");
  f.Lbl("lblSlbThkC").SetCaption("0.62");
  auto& g = f.Grid("MSFG3");
  g.SetRows(5);  // both abutments and two piers: the third pier has no row
  g.SetTextMatrix(3, 3, "93");
  g.SetTextMatrix(4, 3, "93");
  Ctx().gMidX = 50;
  for (const char* batter : {"0", "12"}) {
    SCOPED_TRACE(batter);
    seen.clear();
    f.Lbl("lblPBatter").SetCaption(batter);
    DrawPiers(f);
    ASSERT_EQ(seen.size(), 3u);
    const double lean = std::string(batter) == "0" ? 0 : 0.5;
    for (int i = 0; i < 3; ++i) {
      const PierSeen& p = seen[i];
      const double c = 40 + 10 * i;
      EXPECT_DOUBLE_EQ(p.x[4], c);
      EXPECT_DOUBLE_EQ(p.x[3], c - 0.6);
      EXPECT_DOUBLE_EQ(p.x[5], c + 0.6);
      EXPECT_DOUBLE_EQ(p.x[1], c - 2);
      EXPECT_DOUBLE_EQ(p.x[7], c + 2);
      EXPECT_DOUBLE_EQ(p.y[4], 100.3);
      EXPECT_DOUBLE_EQ(p.y[5], 100.92);
      EXPECT_DOUBLE_EQ(p.y[3], 100.0);
      // The third pier stands on the pier foundation level.
      EXPECT_DOUBLE_EQ(p.y[1], i < 2 ? 93 : 92);
      EXPECT_DOUBLE_EQ(p.y[2], p.y[1] + 1);
      if (i < 2) {
        EXPECT_FLOAT_EQ(p.comp_ht, 6);
        EXPECT_NEAR(p.x[2], c - 0.6 - lean, 1e-6);
        EXPECT_NEAR(p.x[6], c + 0.6 + lean, 1e-6);
      }
    }
    EXPECT_DOUBLE_EQ(Ctx().gInsPt[0], 60);
  }
  // A raft: the footing top is the pier foundation level whatever the grid says.
  seen.clear();
  f.Opt("optRaft", 1).SetValue(true);
  DrawPiers(f);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_DOUBLE_EQ(seen[0].y[1], 93);
  EXPECT_DOUBLE_EQ(seen[0].y[2], 92);
  // One span: no pier, the vertices stay.
  seen.clear();
  f.Txt("txtNos", 1).SetText("1");
  const auto before = f.PirX;
  DrawPiers(f);
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(f.PirX, before);
}

TEST_F(ElevationTest, APierCentreThatIsNotANumberIsSkippedSilently) {
  FrmData& f = Open();
  InMemoryDrawing();
  std::vector<double> centres;
  Link().Pir = [&](FrmData& w) { centres.push_back(w.PirX.at(4)); };
  f.PirX.assign(8, 77);
  f.PirY.assign(7, 0);
  f.Txt("txtNos", 1).SetText("3");
  // Its leading number is 10, but the strict conversion of the centres fails: the centre keeps
  // what it held, the other vertices follow from it, and nothing is reported.
  f.Txt("txtSpanDist").SetText("10m");
  Ctx().gMidX = 50;
  DrawPiers(f);
  EXPECT_EQ(centres, (std::vector<double>{77, 77}));
  EXPECT_EQ(f.PirX[3], 77 - Val(f.Lbl("lblPTW").Caption()) / 2);
}

// Abutments of a 20 m deck about 0 as the abutment routine leaves them: left and right mirror.
void SetAbutments(FrmData& f, bool raft) {
  f.AbtLX = {0, -13.2, -12.4, -11.2, -10.9, -10.4, -10.1, raft ? -10.1 : -9.8, -9.5, 0};
  f.AbtLY = {0, 95, raft ? 95.0 : 96.0, raft ? 95 : 96.6, 101.8, 102.1, 102.72, 102.8};
  f.AbtRX.resize(10);
  for (int i = 0; i < 10; ++i) f.AbtRX[i] = -f.AbtLX[i];
  f.AbtRY = f.AbtLY;
  if (raft) {
    f.AbtLX[1] = f.AbtLX[2];
    f.AbtRX[1] = f.AbtRX[2];
  }
  f.RetLPts.assign(10, 0);
  f.RetRPts.assign(10, 0);
}

TEST_F(ElevationTest, FoundationsOpenAndRaft) {
  FrmData& f = Open();
  cad::Block& ms = InMemoryDrawing();
  std::vector<std::tuple<int, double, double, double, float>> dims;
  Link().DrawDim = [&](int h, double a, double b, double c, float off) {
    dims.emplace_back(h, a, b, c, off);
  };
  f.Chk("chkMirLtoR").SetValue(0);
  f.Chk("chkMirUtoD").SetValue(0);  // walls typed one by one
  f.Txt("txtRW", 0).SetText("5");
  f.Txt("txtRW", 1).SetText("4");
  f.Txt("txtSpanDist").SetText("10");
  f.Lbl("lblSlbThkC").SetCaption("0.62");
  f.Lbl("lblSlbThkE").SetCaption("0.5");
  f.Txt("txtRaftThk").SetText("0.35");
  f.Txt("txtCutWallThk").SetText("0.4");
  f.Txt("txtCutoffDep").SetText("2.0");

  SetAbutments(f, false);
  f.Opt("optRaft", 0).SetValue(true);
  DrawFoundationsAndDeck(f);
  ASSERT_EQ(ms.Count(), 6);
  EXPECT_EQ(Vertices(ms.Item(0)),
            (std::vector<double>{-13.2, 96, -9.5, 96, -9.5, 95, -13.2, 95, -13.2, 96}));
  EXPECT_EQ(Vertices(ms.Item(1)),
            (std::vector<double>{13.2, 96, 9.5, 96, 9.5, 95, 13.2, 95, 13.2, 96}));
  // Road top over the return walls, soffit, slab top, slab edge.
  EXPECT_EQ(Vertices(ms.Item(2)), (std::vector<double>{-17.4, 102.8, 16.4, 102.8}));
  EXPECT_EQ(Vertices(ms.Item(3)), (std::vector<double>{-10.9, 102.1, 10.9, 102.1}));
  EXPECT_EQ(Vertices(ms.Item(4)), (std::vector<double>{-10.9, 102.72, 10.9, 102.72}));
  const auto edge = Vertices(ms.Item(5));
  EXPECT_NEAR(edge[1], 102.6, 1e-9);
  ASSERT_EQ(dims.size(), 1u);
  EXPECT_EQ(std::get<0>(dims[0]), 1);
  EXPECT_DOUBLE_EQ(std::get<1>(dims[0]), -10.9);
  EXPECT_DOUBLE_EQ(std::get<2>(dims[0]), -10.9 + 10);
  EXPECT_DOUBLE_EQ(std::get<3>(dims[0]), 102.72);

  SetAbutments(f, true);
  f.Opt("optRaft", 1).SetValue(true);
  const int first = ms.Count();
  DrawFoundationsAndDeck(f);
  ASSERT_EQ(ms.Count() - first, 10);
  EXPECT_EQ(Vertices(ms.Item(first)),
            (std::vector<double>{-12.4, 95, 12.4, 95, 12.4, 94.65, -12.4, 94.65, -12.4, 95}));
  EXPECT_EQ(Vertices(ms.Item(first + 1)),
            (std::vector<double>{-12.4, 95, -12.8, 95, -12.8, 93, -12.4, 93, -12.4, 95}));
  EXPECT_EQ(Vertices(ms.Item(first + 2)),
            (std::vector<double>{12.4, 95, 12.8, 95, 12.8, 93, 12.4, 93, 12.4, 95}));
  const auto under = Vertices(ms.Item(first + 3));
  EXPECT_NEAR(under[1], 94.55, 1e-9);
  EXPECT_EQ(Vertices(ms.Item(first + 4)), (std::vector<double>{-12.4, 93, 12.4, 93}));
  EXPECT_NEAR(Vertices(ms.Item(first + 5))[1], 93.65, 1e-9);
}

TEST_F(ElevationTest, BatterAndSplayLabelsAndTheSixteenDimensions) {
  FrmData& f = Open();
  cad::Block& ms = InMemoryDrawing();
  std::vector<std::tuple<int, double, double, double, float>> dims;
  Link().DrawDim = [&](int h, double a, double b, double c, float off) {
    dims.emplace_back(h, a, b, c, off);
  };
  SetAbutments(f, false);
  f.Lbl("lblABB").SetCaption("4");
  f.Lbl("lblAbt", 2).SetCaption("0");
  f.Opt("optRaft", 0).SetValue(true);
  DrawBatterLabels(f);
  ASSERT_EQ(ms.Count(), 4);
  const auto& left = static_cast<const cad::TextBase&>(ms.Item(0));
  const auto& right = static_cast<const cad::TextBase&>(ms.Item(1));
  EXPECT_EQ(left.TextString(), "1:4");
  EXPECT_NEAR(left.Rotation(), 1.3258, 1e-4);
  EXPECT_NEAR(right.Rotation(), -1.3258, 1e-4);
  // From the middle of its face, an eighth of a text height off it on the side away from the
  // abutment.
  EXPECT_NEAR(left.InsertionPoint().x, (-12.4 - 11.2) / 2 - 0.2 / 8 * 5.2 / std::hypot(1.2, 5.2),
              1e-9);
  EXPECT_EQ(static_cast<const cad::TextBase&>(ms.Item(2)).TextString(), "1:1");
  EXPECT_NEAR(static_cast<const cad::TextBase&>(ms.Item(2)).Rotation(), -M_PI / 4, 1e-12);

  DrawAbutmentDimensions(f);
  ASSERT_EQ(dims.size(), 16u);
  EXPECT_EQ(dims[0], std::make_tuple(0, -13.2, 102.72, 101.8, -0.3f));
  EXPECT_EQ(dims[1], std::make_tuple(0, 13.2, 102.72, 101.8, 0.3f));
  EXPECT_EQ(dims[14], std::make_tuple(1, -13.2, -9.5, 95.0, -0.3f));
  EXPECT_EQ(dims[15], std::make_tuple(1, 13.2, 9.5, 95.0, -0.3f));
}

// New abutments shorter than their row's height class on an open foundation, left and right on
// different founding levels, drawn whole: each footing as drawn is the row's (heel x2 behind the
// back face, toe h1 / n + h2 + x1 out from the top's front edge, so the toe projection takes
// what the shorter face leaves), both alike, and the dimension across each footing states the
// width drawn. Read from the drawn entities.
TEST_F(ElevationTest, ShortNewAbutmentsStandOnTheirRowsFooting) {
  struct Case {
    const char* what;
    const char* span;
    std::array<const char*, 7> row;  // h1 h2 n b d x1 x2, as the design window shows them
    double found[2];                 // founding levels, left and right; the top is at 104.0
  };
  const Case cases[] = {
      {"span 8, class 6: 5.6 and 5.1 high", "8",
       {"4.5", "0.45", "4", "3.1", "0.75", "0.3", "0.3"}, {98.7, 99.2}},
      {"span 6, class 3: 2.7 and 2.4 high", "6",
       {"1.8", "0.3", "4", "2.25", "0.6", "0.45", "0.3"}, {101.6, 101.9}},
      {"span 10, class 8: 7.4 and 7.05 high", "10",
       {"6.2", "0.6", "3", "4.35", "0.9", "0.45", "0.3"}, {96.9, 97.25}},
      {"span 8, class 2: 1.8 and 1.68 high", "8",
       {"0.8", "0.3", "4", "2.0", "0.6", "0.3", "0.3"}, {102.5, 102.62}},
      // The right step reaches over the top: no face, the step ends at the top.
      {"span 8, class 2: 1.3 and 1.1 high", "8",
       {"0.8", "0.3", "4", "2.0", "0.6", "0.3", "0.3"}, {103.0, 103.2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    formkit::Forms::Reset();
    FrmData& f = Open();
    cad::Block& ms = InMemoryDrawing();
    f.Chk("chkNew").SetValue(1);
    f.Opt("optRaft", 0).SetValue(true);
    f.Txt("txtMid").SetText("50");
    f.Txt("txtNos", 1).SetText("1");
    f.Txt("txtSpanDist").SetText(c.span);
    f.Lbl("lblARL", 4).SetCaption(vb::CStr(c.found[0]));
    f.Lbl("lblARL", 7).SetCaption(vb::CStr(c.found[1]));
    f.Lbl("lblARL", 14).SetCaption("104.3");
    f.Lbl("lblSlbThkC").SetCaption("0.5");
    f.Txt("txtWearCrse").SetText("0.08");
    for (int i = 0; i < 7; ++i) f.Lbl("lblAbt", i).SetCaption(c.row[i]);
    DrawSlabElevation(f);

    const double h1 = Val(c.row[0]), h2 = Val(c.row[1]), n = Val(c.row[2]);
    const double x1 = Val(c.row[5]), x2 = Val(c.row[6]);
    const double top_width = 0.3 + BearingOffset(Val(c.span), true);
    const double row_width = x2 + top_width + h1 / n + h2 + x1;

    // The drawn members of each side (left: below the centre line at 50): the abutment outline
    // from the top's front edge (x5, level 4) to the foot of the step (x7, level 2), the back line
    // down the back face (x2), the footing (x1 to x8 on the founding level).
    struct Drawn {
      std::vector<double> outline, back, footing;
    } drawn[2];
    for (int i = 0; i < ms.Count(); ++i) {
      if (ms.Item(i).Kind() != cad::EntityKind::kLightWeightPolyline) continue;
      const std::vector<double> v = Vertices(ms.Item(i));
      const int side = v[0] < 50 ? 0 : 1;
      Drawn& d = drawn[side];
      if (v.size() == 18) d.outline = v;
      if (v.size() == 6 && v[1] == v[3] && v[2] == v[4] && v[5] < v[3]) d.back = v;
      if (v.size() == 10 && std::abs(v[5] - c.found[side]) < 1e-9) d.footing = v;
    }
    std::vector<const cad::DimAligned*> dims;
    for (int i = 0; i < ms.Count(); ++i) {
      if (ms.Item(i).Kind() == cad::EntityKind::kDimAligned) {
        dims.push_back(&static_cast<const cad::DimAligned&>(ms.Item(i)));
      }
    }
    double widths[2] = {0, 0};
    for (int side = 0; side < 2; ++side) {
      SCOPED_TRACE(side == 0 ? "left" : "right");
      const Drawn& d = drawn[side];
      ASSERT_EQ(d.outline.size(), 18u);
      ASSERT_EQ(d.back.size(), 6u);
      ASSERT_EQ(d.footing.size(), 10u);
      const double fx1 = d.footing[0], fx8 = d.footing[2];
      const double found = d.footing[5], footing_top = d.footing[1];
      widths[side] = std::abs(fx8 - fx1);
      // The bearing offset is single precision: a micrometre is the row's too.
      EXPECT_NEAR(widths[side], row_width, 1e-6) << "footing drawn, the row's";
      EXPECT_NEAR(std::abs(d.back[2] - fx1), x2, 1e-9) << "heel";
      // The face drawn: from (x5, level 4) down to (x6, level 3), at 1:n, then the step.
      const double x5 = d.outline[0], level4 = d.outline[1];
      const double x6 = d.outline[14], level3 = d.outline[15];
      const double x7 = d.outline[16];
      EXPECT_NEAR(d.outline[17], footing_top, 1e-9);
      if (level4 - level3 > 1e-9) {
        EXPECT_NEAR((level4 - level3) / std::abs(x6 - x5), n, 1e-9);
      }
      EXPECT_LE(level4 - level3, h1 + 1e-9) << "the face is not taller than the row's";
      // The toe projection: x1 and what the shorter face and step leave of the row's reach.
      EXPECT_NEAR(std::abs(fx8 - x7), x1 + h1 / n + h2 - std::abs(x7 - x5), 1e-6) << "toe";
      EXPECT_GT(std::abs(fx8 - x7), x1 - 1e-9);
      // The dimension across the footing, on its founding level, states the width drawn.
      const cad::DimAligned* across = nullptr;
      for (const cad::DimAligned* dim : dims) {
        const cad::Point a = dim->ExtLine1Point(), b = dim->ExtLine2Point();
        const bool ends = (std::abs(a.x - fx1) < 1e-9 && std::abs(b.x - fx8) < 1e-9) ||
                          (std::abs(a.x - fx8) < 1e-9 && std::abs(b.x - fx1) < 1e-9);
        if (ends && std::abs(a.y - found) < 1e-9 && std::abs(b.y - found) < 1e-9) across = dim;
      }
      ASSERT_NE(across, nullptr) << "no dimension across the footing";
      const cad::Drawing& drawing = component_drawing::gCadDoc->Content();
      const cad::DimStyle* found_style = drawing.FindDimStyle(across->StyleName());
      const cad::DimStyle style = found_style != nullptr ? *found_style : cad::DimStyle{};
      EXPECT_EQ(cad::FigureOf(drawing, *across).text,
                cad::MeasurementText(widths[side] * style.linear_factor, style));
    }
    EXPECT_NEAR(widths[0], widths[1], 1e-9) << "both footings alike";
  }
}

// A batter label stands on its face, clear of every line; where lines cross the face all
// along (water levels, the ground), level beside it on a leader to a point of the face; a face
// shorter than its label carries none; no label stands on another face.
TEST_F(ElevationTest, BatterLabelsStandOnTheirFacesClearOfLinesOrOnALeader) {
  // A left front face 1:4 from (10, 104) down to (10.5, 102), its 1:1 step down to
  // (10.8, 101.7), as drawn by the outline.
  const FaceLabel front{"1:4", -std::atan(4.0), 10, 104, 10.5, 102};
  const FaceLabel step{"1:1", -std::atan(1.0), 10.5, 102, 10.8, 101.7};
  struct Case {
    const char* what;
    std::vector<double> crossing;  // levels of lines across the whole section
    bool on_face;                  // turned along the face (else level, on a leader)
  };
  const Case cases[] = {
      {"nothing in the way", {}, true},
      {"a water level through the middle", {103}, true},
      {"lines every 0.4 m", {102.2, 102.6, 103, 103.4, 103.8}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cad::Block& ms = InMemoryDrawing();
    const double outline[6] = {10, 104, 10.5, 102, 10.8, 101.7};
    ms.AddLightWeightPolyline(outline);
    for (const double level : c.crossing) {
      const double line[4] = {0, level, 30, level};
      ms.AddLightWeightPolyline(line);
    }
    Ctx().gGivenUp.clear();
    DrawFaceLabels({front, step}, 0);
    EXPECT_TRUE(Ctx().gGivenUp.empty());
    std::vector<LineSegment> lines = DrawnSegments(ms, 0);
    int labels = 0;
    for (int i = 0; i < ms.Count(); ++i) {
      const auto* t = dynamic_cast<const cad::TextBase*>(&ms.Item(i));
      if (t == nullptr) continue;
      ++labels;
      // The step (0.42 long) is shorter than "1:1" (0.54): only the face's label is written.
      EXPECT_EQ(t->TextString(), "1:4");
      EXPECT_EQ(std::abs(t->Rotation()) > 0, c.on_face);
      EXPECT_TRUE(BatterLabelOnItsFace(*t, lines));
      const Quad q = TextQuad(t->InsertionPoint().x, t->InsertionPoint().y, t->Height(), 1,
                              t->Rotation(), 3);
      for (const LineSegment& s : lines) {
        EXPECT_FALSE(SegmentCrossesQuad(s.x1, s.y1, s.x2, s.y2, q))
            << "a line (" << s.x1 << ", " << s.y1 << ")-(" << s.x2 << ", " << s.y2 << ")";
      }
    }
    EXPECT_EQ(labels, 1);
  }
}

}  // namespace
}  // namespace pontivo::arrangement_drawing::test
