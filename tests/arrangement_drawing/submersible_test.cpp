// A submersible bridge from Calculate to the saved drawing: its deck hangs from the road top
// level the engineer typed (soffit = RTL - slab - wearing course), below the HFL, whatever the
// vertical clearance and the afflux; the supports' heights, the new-standard lookups and the
// drawing's deck lines and labels follow it. The drawing is read back by ezdxf.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "draw_fixture.h"
#include "hydraulics/sizing_phases.h"
#include "platform/vb/number.h"

namespace pontivo::arrangement_drawing::test {
namespace {

using cad::test::Dumped;
using cad::test::DumpNumbers;
using cad::test::ParseDump;
using cad::test::RunChecker;

constexpr const char* kVelocityRaised = "Your velocity is less then 3, so it will take 3";

double Caption(FrmData& f, const char* name, int index = -1) {
  return index < 0 ? vb::Val(f.Lbl(name).Caption()) : vb::Val(f.Lbl(name, index).Caption());
}

class SubmersibleTest : public DialogsDrawTest {
 protected:
  // The submersible trapezoid of the Calculate fixture in a project folder, with or without
  // "New", calculated.
  FrmData& Calculated(bool new_standard) {
    FrmData& f = CalculatedSubmersible([this, new_standard](FrmData& w) {
      w.Txt("txtProjDir").SetText(folder_.path().string() + "/");
      w.Txt("txtName").SetText("Causeway at Km 4/200");
      w.Txt("txtMid").SetText("15");
      w.Chk("chkNew").SetValue(new_standard ? 1 : 0);
    });
    EXPECT_TRUE(f.Cmd("cmdDraw").Enabled());
    return f;
  }
};

// The soffit is the typed road top level read backwards, through the slab the run ends with
// (the new-standard slab, also with "New" off); heights and lookups are measured from it.
TEST_F(SubmersibleTest, DeckHangsFromTheTypedRoadTopLevel) {
  for (const bool new_standard : {true, false}) {
    SCOPED_TRACE(new_standard ? "new standard" : "standard");
    formkit::Forms::Reset();
    FrmData& f = Calculated(new_standard);
    // NSlab ("S", 7.50, 8): 640 mm; wearing course 0.080.
    EXPECT_EQ(f.Lbl("lblSlbThkC").Caption(), "0.64");
    EXPECT_EQ(f.Lbl("lblSoffit").Caption(), "99.780");
    EXPECT_EQ(f.Lbl("lblRTLc").Caption(), "100.500");
    EXPECT_EQ(f.Lbl("lblARTLc").Caption(), "100.500");
    EXPECT_EQ(f.Txt("txtRTL").Text(), "100.5");
    EXPECT_LT(Caption(f, "lblSoffit"), Caption(f, "lblHFL"));
    // The supports' levels and heights from the soffit: the top of the abutment 0.3 below it.
    EXPECT_EQ(f.Lbl("lblARL", 0).Caption(), "99.780");
    EXPECT_EQ(f.Lbl("lblPRL", 0).Caption(), "99.780");
    EXPECT_NEAR(Caption(f, "lblAHeight"), 99.48 - Caption(f, "lblARL", 4), 1e-3);
    EXPECT_NEAR(hydraulics::NewStandard().soffit, 99.78, 1e-4);
    // A high-level deck of the same project would stand at 101.5 + 0.9 + 0.3.
    f.Opt("optSubmurge", 0).SetValue(true);
    desk_.prompts().ExpectMsgBox(kVelocityRaised);
    Calculate(f);
    EXPECT_EQ(f.Lbl("lblSoffit").Caption(), "102.700");
  }
}

// The drawing: the road top line at the RTL, the deck's slab top and soffit below it, the
// soffit under the HFL line, the labels each at its own level.
TEST_F(SubmersibleTest, DrawingShowsTheDeckAtTheRoadTopLevel) {
  PONTIVO_REQUIRE_EZDXF();
  FrmData& f = Calculated(true);
  const fs::path file = folder_.path() / "Pontivo.dxf";
  RunDraw(f);
  ASSERT_TRUE(fs::exists(file));
  const auto audit = RunChecker({"audit", file.string()});
  EXPECT_EQ(cad::test::Lines(audit.output).at(0), "errors 0 fixes 0") << audit.output;
  const auto dump = RunChecker({"dump", file.string()});
  ASSERT_EQ(dump.status, 0) << dump.output;
  const std::string layer = f.Txt("txtLayer").Text();

  const double road = 100.5, slab_top = 100.42, soffit = 99.78, hfl = 101.5;
  const double left = f.AbtLX[4], right = f.AbtRX[4];
  bool road_line = false, top_line = false, soffit_line = false;
  double rtl_label = 0, hfl_label = 0;
  for (const Dumped& e : ParseDump(dump.output)) {
    if (e.f.count("layer") == 0 || e.f.at("layer") != layer) continue;
    if (e.type == "TEXT") {
      const std::string& t = e.f.at("text");
      const double y = DumpNumbers(e.f.at("insert")).at(1);
      if (t == "RTL=100.500") rtl_label = y;
      if (t == "HFL=101.500") hfl_label = y;
      continue;
    }
    if (e.type != "LWPOLYLINE" || e.f.at("n") != "2") continue;
    const auto v = DumpNumbers(e.f.at("v"));  // x, y, bulge per vertex
    if (std::abs(v[1] - v[4]) > 1e-9) continue;
    const bool deck = std::abs(v[0] - left) < 1e-6 && std::abs(v[3] - right) < 1e-6;
    if (std::abs(v[1] - road) < 1e-6 && v[0] < left && v[3] > right) road_line = true;
    if (deck && std::abs(v[1] - slab_top) < 1e-6) top_line = true;
    if (deck && std::abs(v[1] - soffit) < 1e-6) soffit_line = true;
  }
  EXPECT_TRUE(road_line) << "no road top line at " << road;
  EXPECT_TRUE(top_line) << "no slab top line at " << slab_top;
  EXPECT_TRUE(soffit_line) << "no soffit line at " << soffit;
  // Each label stands just above its own level: the road's label under the flood's.
  EXPECT_NEAR(rtl_label, road + 0.81, 1e-6);
  EXPECT_NEAR(hfl_label, hfl + 0.1, 1e-6);
  EXPECT_LT(rtl_label, hfl_label);
  EXPECT_LT(soffit, hfl);
}

}  // namespace
}  // namespace pontivo::arrangement_drawing::test
