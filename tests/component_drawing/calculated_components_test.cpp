// The abutment outlines and the component drawings on a calculated project: the worked
// trapezoid of the Calculate tests, calculated by its button.

#include <cmath>
#include <string>

#include "component_drawing/abutment_outlines.h"
#include "component_drawing/cad_link.h"
#include "component_drawing/components.h"
#include "component_drawing/drawing_context.h"
#include "cad_test_support.h"
#include "calc_fixture.h"
#include "drawing_test_support.h"
#include "platform/vb/number.h"

namespace pontivo::component_drawing::test {
namespace {

using design_input::FrmData;

// Fixture for the worked project. The CAD link and the drawing context are shared globals, so both
// are reset before each test, and the link is dropped again before the base class tears down.
class CalculatedComponentsTest : public hydraulics::test::CalcTest {
 protected:
  void SetUp() override {
    CalcTest::SetUp();
    ResetCadLink();
    ResetContext();
  }
  void TearDown() override {
    ResetCadLink();
    CalcTest::TearDown();
  }
  // Presses through the calculation and returns its form. A filled total distance caption shows
  // that it ran; the check is an EXPECT because a fatal assertion cannot stand in a function that
  // returns a value.
  FrmData& Calculated() {
    FrmData& f = CalculatedTrapezoid();
    EXPECT_FALSE(f.Lbl("lblTotDis").Caption().empty());
    return f;
  }
  void Connect(FrmData& f) {
    WriteDrawing(file_, {});
    std::string layer = f.Txt("txtLayer").Text();
    ConnectCAD(file_.string(), layer, f.Cbo("cmbApplication").ListIndex());
    ASSERT_TRUE(gCadConnected);
    Ctx().gDimColor = 5;
    Ctx().gDatum = 5000;
  }
  // Declared before file_, whose initializer uses it.
  cad::test::TempDir dir_;
  fs::path file_ = dir_ / "Pontivo.dxf";
};

TEST_F(CalculatedComponentsTest, AbutmentsBatterAtTheCalculatedSlopes) {
  FrmData& f = Calculated();
  const double span = vb::CDbl(f.Txt("txtSpanDist").Text());
  const double spans = vb::Val(f.Txt("txtNos", 1).Text());
  f.Chk("chkBoxCell").SetValue(0);
  f.BrgOff = span >= 6 ? 0.6f : 0.45f;
  vlVlv(f);
  EXPECT_DOUBLE_EQ(f.TotLen, spans * span);
  const double mid = Ctx().gMidX;
  // Point 5 lies BrgOff inside the span end on either side: with the middle at 0, a total length
  // of 20 and an offset of 0.6, x is -9.4 on the left and 9.4 on the right.
  EXPECT_NEAR(f.AbtLX[5] - f.BrgOff, mid - f.TotLen / 2, 1e-6);
  EXPECT_NEAR(f.AbtRX[5] + f.BrgOff, mid + f.TotLen / 2, 1e-6);
  const double front = vb::Val(f.Lbl("lblAFB").Caption());
  const double back = vb::Val(f.Lbl("lblABB").Caption());
  // Batters are rise over run, so a face rising 4 over a run of 0.5 has a batter of 8. Val gives 0
  // for a caption without a number, which stops the test here.
  ASSERT_GT(front, 0);
  const bool open = f.Opt("optRaft", 0).Value();
  for (const bool left : {true, false}) {
    SCOPED_TRACE(left ? "left" : "right");
    const auto& x = left ? f.AbtLX : f.AbtRX;
    const auto& y = left ? f.AbtLY : f.AbtRY;
    // The battered height starts at point 3 when the first raft option is chosen, otherwise at
    // point 1.
    const double bottom = open ? y[3] : y[1];
    EXPECT_NEAR((y[4] - bottom) / std::abs(x[6] - x[5]), front, 1e-6);
    // A back batter of 0 (the new-standard values shown in the standard labels) is vertical.
    if (back > 0) {
      EXPECT_NEAR((y[4] - bottom) / std::abs(x[3] - x[2]), back, 1e-6);
    } else {
      EXPECT_DOUBLE_EQ(x[2], x[3]);
    }
    // Levels rise from the foundation to the road.
    for (int k = 2; k <= 7; ++k) EXPECT_LE(y[k - 1], y[k]) << k;
  }
  // Checked before vlVlvNew, whose points are read from the same arrays.
  EXPECT_NEAR(f.CompHt, f.AbtLY[4] - f.AbtLY[2], 1e-4);

  // The "New" plan: the back of the top 0.3 behind the span end line on both sides.
  vlVlvNew(f);
  EXPECT_NEAR(f.AbtLX[3], mid - f.TotLen / 2 - 0.3, 1e-6);
  EXPECT_NEAR(f.AbtRX[3], mid + f.TotLen / 2 + 0.3, 1e-6);
  EXPECT_NEAR(f.AbtLY[3] - f.AbtLY[2], vb::Val(f.Lbl("lblAbt", 1).Caption()), 1e-6);
}

TEST_F(CalculatedComponentsTest, PierPlanAndBoxCellDrawAnAuditedDrawing) {
  FrmData& f = Calculated();
  Connect(f);
  float px = 10, py = -10;
  PierPlan(f, px, py);
  f.Chk("chkBoxCell").SetValue(1);
  Ctx().gMidX = 40;
  BxCl(f);
  // Set again so that the plan starts from the same centre whatever BxCl leaves there.
  Ctx().gMidX = 40;
  BxClPln(f);
  EXPECT_GT(gCadSpace->Count(), 20);
  // The checker reads the file from disk, so the save comes first.
  SaveDrawing();
  if (!cad::test::EzdxfAvailable()) GTEST_SKIP() << "python3-ezdxf is not installed";
  const auto audit = cad::test::RunChecker({"audit", file_.string()});
  EXPECT_NE(audit.output.find("errors 0"), std::string::npos) << audit.output;
}

}  // namespace
}  // namespace pontivo::component_drawing::test
