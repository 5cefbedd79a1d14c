// Stations and levels of the abutments, against hand-worked tables.
#include "component_drawing/abutment_outlines.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "component_drawing/drawing_context.h"
#include "design_window_fixture.h"
#include "platform/vb/error.h"
#include "vb_error.h"

namespace pontivo::component_drawing::test {
namespace {

// Stations 1 to 8 and levels 1 to 7 of one abutment.
struct Outline {
  std::array<double, 8> x;
  std::array<double, 7> y;
};

void ExpectOutline(const FrmData& f, bool left, const Outline& want) {
  const auto& x = left ? f.AbtLX : f.AbtRX;
  const auto& y = left ? f.AbtLY : f.AbtRY;
  ASSERT_GE(x.size(), 9u);
  ASSERT_GE(y.size(), 8u);
  for (int i = 1; i <= 8; ++i) EXPECT_NEAR(x[i], want.x[i - 1], 1e-9) << "station " << i;
  for (int i = 1; i <= 7; ++i) EXPECT_NEAR(y[i], want.y[i - 1], 1e-9) << "level " << i;
}

class AbutmentOutlinesTest : public DesignWindowTest {
 protected:
  // A slab bridge of three spans of 7.5 centred at 100, standard plan, open foundation on
  // hard strata: soffit 104.3, slab 0.5, wearing coat 0.08, foundations 95 and 96, footing 1.5,
  // front batter 1:6, back batter 1:8, top width 0.9, bearing offset 0.6.
  FrmData& Slab() {
    FrmData& f = Open();
    f.Txt("txtMid").SetText("100");
    f.Txt("txtNos", 1).SetText("3");
    f.Txt("txtSpanDist").SetText("7.5");
    f.Lbl("lblAFB").SetCaption("6");
    f.Lbl("lblABB").SetCaption("8");
    f.Lbl("lblATW").SetCaption("0.9");
    f.Cbo("cboStrata").SetListIndex(0);
    f.Lbl("lblAFDep").SetCaption("1.5");
    f.Lbl("lblARL", 4).SetCaption("95");
    f.Lbl("lblARL", 7).SetCaption("96");
    f.Lbl("lblARL", 14).SetCaption("104.3");
    f.Lbl("lblSlbThkC").SetCaption("0.5");
    f.Txt("txtWearCrse").SetText("0.08");
    f.BrgOff = 0.6f;
    return f;
  }
};

TEST_F(AbutmentOutlinesTest, StandardOpenFoundationBattersEachSideByItsOwnHeight) {
  FrmData& f = Slab();
  vlVlv(f);
  // Exact length: the abutment lines at 100 -/+ 11.25, the bearing lines 0.6 inside.
  EXPECT_DOUBLE_EQ(f.TotLen, 22.5);
  EXPECT_DOUBLE_EQ(Ctx().gMidX, 100.0);
  // Left: H = 104.0 - 96.5 = 7.5; right: H = 104.0 - 97.5 = 6.5.
  EXPECT_FLOAT_EQ(f.CompHt, 7.5f);
  ExpectOutline(f, true,
                {{87.49375, 87.79375, 88.45, 88.75, 89.35, 90.225, 92.475, 92.775},
                 {95, 96.5, 98.75, 104.0, 104.3, 104.8, 104.88}});
  const double r6 = 110.65 - 0.7 * 6.5 / 6;
  ExpectOutline(f, false,
                {{112.41875, 112.11875, 111.55, 111.25, 110.65, r6, r6 - 1.95, r6 - 2.25},
                 {96, 97.5, 99.45, 104.0, 104.3, 104.8, 104.88}});
  // The faces run at the tabulated batters: front 1:6 from level 3 to 4, back 1:8.
  for (const bool left : {true, false}) {
    const auto& x = left ? f.AbtLX : f.AbtRX;
    const auto& y = left ? f.AbtLY : f.AbtRY;
    EXPECT_NEAR((y[4] - y[3]) / std::abs(x[5] - x[6]), 6.0, 1e-9);
    EXPECT_NEAR((y[4] - y[3]) / std::abs(x[3] - x[2]), 8.0, 1e-9);
    // The footing splay: 0.3 H over 0.3 H.
    EXPECT_NEAR((y[3] - y[2]) / std::abs(x[7] - x[6]), 1.0, 1e-9);
  }
  // Three equal spans between the support lines (the abutment lines and the 7.5 grid).
  const double left_line = f.AbtLX[5] - 0.6;
  const double right_line = f.AbtRX[5] + 0.6;
  EXPECT_NEAR(left_line, 88.75, 1e-9);
  EXPECT_NEAR((right_line - left_line) / 3, 7.5, 1e-9);
}

TEST_F(AbutmentOutlinesTest, StandardRaftOnSoilWithVerticalBackFace) {
  FrmData& f = Slab();
  f.Opt("optRaft", 1).SetValue(true);
  f.Cbo("cboStrata").SetListIndex(2);
  f.Txt("txtMid").SetText("0");
  f.Txt("txtNos", 1).SetText("2");
  f.Txt("txtSpanDist").SetText("8");
  f.Lbl("lblAFB").SetCaption("5");
  f.Lbl("lblABB").SetCaption("0");
  f.Lbl("lblATW").SetCaption("0.75");
  f.Lbl("lblARL", 4).SetCaption("90");
  f.Lbl("lblARL", 7).SetCaption("91");
  f.BrgOff = 0.45f;
  vlVlv(f);
  EXPECT_DOUBLE_EQ(f.TotLen, 16.0);
  // H = 104.0 - 90 (left) and 104.0 - 91 (right), over the full height on a raft.
  EXPECT_FLOAT_EQ(f.CompHt, 14.0f);
  ExpectOutline(f, true, {{-8.3, -8.3, -8.3, -8.0, -7.55, -4.75, -4.75, -4.15},
                          {90, 90, 90, 104.0, 104.3, 104.8, 104.88}});
  ExpectOutline(f, false, {{8.3, 8.3, 8.3, 8.0, 7.55, 4.95, 4.95, 4.35},
                           {91, 91, 91, 104.0, 104.3, 104.8, 104.88}});
}

TEST_F(AbutmentOutlinesTest, FootingProjectionByStrata) {
  const struct {
    int strata;
    double projection;
  } cases[] = {{0, 0.3}, {1, 0.3}, {2, 0.6}};
  FrmData& f = Slab();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.strata);
    f.Cbo("cboStrata").SetListIndex(c.strata);
    vlVlv(f);
    EXPECT_NEAR(f.AbtLX[8] - f.AbtLX[7], c.projection, 1e-9);
    EXPECT_NEAR(f.AbtLX[2] - f.AbtLX[1], c.projection, 1e-9);
    EXPECT_NEAR(f.AbtRX[7] - f.AbtRX[8], c.projection, 1e-9);
    EXPECT_NEAR(f.AbtRX[1] - f.AbtRX[2], c.projection, 1e-9);
  }
}

TEST_F(AbutmentOutlinesTest, BackOfTopLiesThreeTenthsBehindTheSpanEnd) {
  // Bearing offset 0.45 with top width 0.75, and 0.6 with 0.9 (standard); always (new).
  const struct {
    float brg;
    const char* width;
    bool new_plan;
  } cases[] = {{0.45f, "0.75", false}, {0.6f, "0.9", false}, {0.45f, "0.9", true},
               {0.6f, "0.75", true}};
  FrmData& f = Slab();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.width) + (c.new_plan ? " new" : " standard"));
    f.BrgOff = c.brg;
    f.Lbl("lblATW").SetCaption(c.width);
    c.new_plan ? vlVlvNew(f) : vlVlv(f);
    EXPECT_NEAR(f.AbtLX[3], 88.75 - 0.3, 1e-6);
    EXPECT_NEAR(f.AbtRX[3], 111.25 + 0.3, 1e-6);
  }
}

// The new standard's row drawn at the abutment's own height (top 104.0, foundations 95 and 96):
// footing d and step h2 as tabulated, the front face at the row's batter 1:n over the height
// left above the step, so that the label "1:n" is what is drawn. The open footing is the row's
// on both sides, whatever their heights: heel x2 behind the back face, toe h1 / n + h2 + x1 out
// from station 5. Station 7 still adds h2 and station 8 still adds x1 on a raft.
TEST_F(AbutmentOutlinesTest, NewPlanFaceKeepsItsBatterOverTheHeightDrawn) {
  struct Case {
    const char* what;
    const char* h1;
    const char* d;
    bool raft;
    float comp_ht;
    Outline left, right;
  };
  const Case cases[] = {
      // A row as tall as the left abutment (h1 7.5: the face is h1 high there, h1 / n out); the
      // right one a metre shorter: its face 6.5 high, the toe projection 0.6 + 1 / 8.
      {"row as tall as the left", "7.5", "1.0", false, 8.0f,
       {{44.3, 44.7, 44.7, 45.0, 45.6, 46.5375, 47.0375, 47.6375},
        {95, 96, 96.5, 104.0, 104.3, 104.8, 104.88}},
       {{55.7, 55.3, 55.3, 55.0, 54.4, 53.5875, 53.0875, 52.3625},
        {96, 97, 97.5, 104.0, 104.3, 104.8, 104.88}}},
      // A row taller than both (h1 9): the faces 7.5 and 6.5 high at 1:8, both toes where the
      // row's 9 m face would end, 1.125 + 0.5 + 0.6 out.
      {"row taller than both", "9", "1.0", false, 8.0f,
       {{44.3, 44.7, 44.7, 45.0, 45.6, 46.5375, 47.0375, 47.825},
        {95, 96, 96.5, 104.0, 104.3, 104.8, 104.88}},
       {{55.7, 55.3, 55.3, 55.0, 54.4, 53.5875, 53.0875, 52.175},
        {96, 97, 97.5, 104.0, 104.3, 104.8, 104.88}}},
      // A row whose face (h1 4, typed over) is shorter than both abutments': the faces reach
      // further than the row's, and each toe stands x1 beyond its face's foot.
      {"row shorter than both", "4", "1.0", false, 8.0f,
       {{44.3, 44.7, 44.7, 45.0, 45.6, 46.5375, 47.0375, 47.6375},
        {95, 96, 96.5, 104.0, 104.3, 104.8, 104.88}},
       {{55.7, 55.3, 55.3, 55.0, 54.4, 53.5875, 53.0875, 52.4875},
        {96, 97, 97.5, 104.0, 104.3, 104.8, 104.88}}},
      // Footing 7.7 and step 0.5 reach over the right top (104.0 - 96 = 8 < 8.2): no front face
      // there, the step 1:1 from the top down to the footing, 0.3 out; the toes the row's, 1.6
      // out from station 5.
      {"step over the top", "4", "7.7", false, 1.3f,
       {{44.3, 44.7, 44.7, 45.0, 45.6, 45.7, 46.2, 47.2},
        {95, 102.7, 103.2, 104.0, 104.3, 104.8, 104.88}},
       {{55.7, 55.3, 55.3, 55.0, 54.4, 54.4, 54.1, 52.8},
        {96, 103.7, 104.0, 104.0, 104.3, 104.8, 104.88}}},
      // A raft: the face from the top down to the raft, 9 and 8 high, the toe x1 beyond the
      // step laid on the raft.
      {"raft", "4", "1.0", true, 9.0f,
       {{44.7, 44.7, 44.7, 45.0, 45.6, 46.725, 47.225, 47.825},
        {95, 95, 95, 104.0, 104.3, 104.8, 104.88}},
       {{55.3, 55.3, 55.3, 55.0, 54.4, 53.4, 52.9, 52.3},
        {96, 96, 96, 104.0, 104.3, 104.8, 104.88}}},
  };
  FrmData& f = Slab();
  f.Txt("txtMid").SetText("50");
  f.Txt("txtNos", 1).SetText("1");
  f.Txt("txtSpanDist").SetText("10");
  f.BrgOff = 0.6f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const char* abt[] = {c.h1, "0.5", "8", "2.2", c.d, "0.6", "0.4"};  // h1 h2 n b d x1 x2
    for (int i = 0; i < 7; ++i) f.Lbl("lblAbt", i).SetCaption(abt[i]);
    f.Opt("optRaft", c.raft ? 1 : 0).SetValue(true);
    vlVlvNew(f);
    EXPECT_DOUBLE_EQ(f.TotLen, 10.0);
    EXPECT_FLOAT_EQ(f.CompHt, c.comp_ht);
    ExpectOutline(f, true, c.left);
    ExpectOutline(f, false, c.right);
    // What the front batter label states: run over rise 1 : n wherever the face has a height.
    for (const auto* side : {&f.AbtLX, &f.AbtRX}) {
      const auto& x = *side;
      const auto& y = side == &f.AbtLX ? f.AbtLY : f.AbtRY;
      if (y[4] - y[3] > 1e-9) {
        EXPECT_NEAR((y[4] - y[3]) / std::abs(x[6] - x[5]), 8, 1e-9);
      }
      if (!c.raft && y[3] - y[2] > 1e-9) {
        EXPECT_NEAR((y[3] - y[2]) / std::abs(x[7] - x[6]), 1, 1e-9);
      }
    }
  }
}

TEST_F(AbutmentOutlinesTest, FrontBatterOfZeroIsAVerticalFace) {
  FrmData& f = Slab();
  f.Lbl("lblAFB").SetCaption("0");
  vlVlv(f);
  EXPECT_DOUBLE_EQ(f.AbtLX[6], f.AbtLX[5]);
  EXPECT_DOUBLE_EQ(f.AbtRX[6], f.AbtRX[5]);
  EXPECT_NEAR(f.AbtLY[7], 104.88, 1e-9);  // the method ran to its end

  for (int i = 0; i < 7; ++i) f.Lbl("lblAbt", i).SetCaption(i == 0 ? "4" : "0");
  vlVlvNew(f);
  EXPECT_DOUBLE_EQ(f.AbtLX[6], f.AbtLX[5]);
  EXPECT_DOUBLE_EQ(f.AbtRX[6], f.AbtRX[5]);
}

TEST_F(AbutmentOutlinesTest, BoxCellTakesTheBoxHeightAndExactLength) {
  FrmData& f = Slab();
  f.Chk("chkBoxCell").SetValue(1);
  f.Opt("optRaft", 0).SetValue(true);
  design_input::gBoxSpan = 3;
  design_input::gBoxCells = 2;
  design_input::gBoxT3 = 0.3f;
  f.Txt("txtBoxCellHht").SetText("3");
  f.Lbl("lblBox", 2).SetCaption("0.3");
  f.Lbl("lblBox", 3).SetCaption("0.35");
  f.Lbl("lblAFB").SetCaption("5");
  f.BrgOff = 0;
  vlVlv(f);
  EXPECT_DOUBLE_EQ(f.TotLen, 6.6);
  EXPECT_FLOAT_EQ(f.CompHt, 3.65f);
  EXPECT_NEAR(f.AbtLX[5], 96.7, 1e-9);
  EXPECT_NEAR(f.AbtRX[5], 103.3, 1e-9);
  // Both sides batter over the box height.
  EXPECT_NEAR(f.AbtLX[6] - f.AbtLX[5], 0.7 * 3.65 / 5, 1e-9);
  EXPECT_NEAR(f.AbtRX[5] - f.AbtRX[6], 0.7 * 3.65 / 5, 1e-9);
}

TEST_F(AbutmentOutlinesTest, SpanTextNotANumberStopsBeforeTheStations) {
  FrmData& f = Slab();
  vlVlv(f);
  const auto before = f.AbtLX;
  f.Txt("txtMid").SetText("60");
  f.Txt("txtSpanDist").SetText("7.5m");
  EXPECT_TRUE(pontivo::test::RaisesVbError([&] { vlVlv(f); }, vb::kTypeMismatch));
  EXPECT_DOUBLE_EQ(Ctx().gMidX, 60.0);  // written before the length
  EXPECT_EQ(f.AbtLX, before);     // stations keep the previous call's values
}

TEST_F(AbutmentOutlinesTest, FoundationLevelNotANumberStopsBeforeTheStations) {
  FrmData& f = Slab();
  vlVlv(f);
  const auto before = f.AbtRX;
  f.Lbl("lblARL", 7).SetCaption("96 m");
  EXPECT_TRUE(pontivo::test::RaisesVbError([&] { vlVlv(f); }, vb::kTypeMismatch));
  EXPECT_EQ(f.AbtRX, before);
}

}  // namespace
}  // namespace pontivo::component_drawing::test
