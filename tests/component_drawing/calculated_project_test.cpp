// The drawing routines on a calculated project: the worked trapezoid of the Calculate tests,
// calculated by its button, then the check, the connection, the profile, the railing and the
// tables and notes as the Draw run calls them.

#include <string>
#include <vector>

#include "component_drawing/cad_link.h"
#include "component_drawing/drawing_context.h"
#include "component_drawing/ground_profile.h"
#include "component_drawing/railing.h"
#include "component_drawing/return_wall_check.h"
#include "component_drawing/tables_notes.h"
#include "cad_test_support.h"
#include "calc_fixture.h"
#include "drawing_test_support.h"

namespace pontivo::component_drawing::test {
namespace {

using design_input::FrmData;

class CalculatedDrawingTest : public hydraulics::test::CalcTest {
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
  cad::test::TempDir dir_;
};

TEST_F(CalculatedDrawingTest, ProfileRailingAndTablesOfTheWorkedProject) {
  FrmData& f = CalculatedTrapezoid();
  ASSERT_FALSE(f.Lbl("lblTotDis").Caption().empty());

  ASSERT_TRUE(chkB4Draw(f));
  const fs::path file = dir_ / "Pontivo.dxf";
  WriteDrawing(file, {});
  std::string layer = f.Txt("txtLayer").Text();
  ConnectCAD(file.string(), layer, f.Cbo("cmbApplication").ListIndex());
  ASSERT_TRUE(gCadConnected);
  DrawingContext& c = Ctx();
  c.gDatum = 5000;
  c.gTxtHt = 0.2;
  c.gPtCount = 0;
  c.gPtIdx = 0;
  DrawLSec(f);
  // The bed at 100: the datum 90 for the rest of the drawing.
  EXPECT_DOUBLE_EQ(c.gDatum, 90);
  DrawRailing(0, 5, 25, 0, 0, 103.5);
  HydTable(-12, 118.5);
  c.gInsPt = {35, 112, 0};
  MatTable(20, 118.5);
  GenNotes(30, 0);

  const cad::Table* hyd = nullptr;
  for (int i = 0; i < gCadSpace->Count(); ++i) {
    if (gCadSpace->Item(i).Kind() == cad::EntityKind::kTable) {
      hyd = static_cast<const cad::Table*>(&gCadSpace->Item(i));
      break;
    }
  }
  ASSERT_NE(hyd, nullptr);
  EXPECT_EQ(hyd->GetText(8, 2), f.Txt("txtHFL").Text() + " m.");
  EXPECT_EQ(hyd->GetText(9, 2), f.Lbl("lblTotDis").Caption());
  EXPECT_EQ(hyd->GetText(10, 2), f.Lbl("lblAScRl").Caption() + " m.");
  EXPECT_EQ(hyd->GetText(6, 2), "");

  SaveDrawing();
  if (!cad::test::EzdxfAvailable()) GTEST_SKIP() << "python3-ezdxf is not installed";
  const auto audit = cad::test::RunChecker({"audit", file.string()});
  EXPECT_NE(audit.output.find("errors 0"), std::string::npos) << audit.output;
  cad::test::RenderForLooking(file.string(),
                              PONTIVO_CAD_OUT_DIR "/component_drawing_calculated.png");
}

}  // namespace
}  // namespace pontivo::component_drawing::test
