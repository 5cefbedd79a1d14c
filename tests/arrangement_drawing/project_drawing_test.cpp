// Calculated projects drawn this far: the real connection writes Pontivo.dxf into the project
// folder, ezdxf audits it and reads the entities back, and the elevation is rendered to PNG
// (build/tests/arrangement_drawing/*.png) to be looked at.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "arrangement_drawing/elevation.h"
#include "component_drawing/components.h"
#include "draw_fixture.h"

namespace pontivo::arrangement_drawing::test {
namespace {

using cad::test::ParseDump;
using cad::test::RunChecker;

class ProjectDrawingTest : public DrawTest {
 protected:
  FrmData& Calculated() {
    FrmData& f = DrawTest::Calculated();
    ProjectFolder(f);
    f.Txt("txtName").SetText("Minor bridge at Km 12/400");
    return f;
  }

  // Entities of the saved drawing on the layer of the run, counted by kind.
  std::map<std::string, int> KindsOnLayer(const std::string& layer) {
    const auto dump = RunChecker({"dump", (folder_ / "Pontivo.dxf").string()});
    EXPECT_EQ(dump.status, 0) << dump.output;
    std::map<std::string, int> kinds;
    for (const auto& e : ParseDump(dump.output)) {
      if (e.f.count("layer") && e.f.at("layer") == layer) ++kinds[e.type];
    }
    return kinds;
  }

  void AuditClean() {
    const auto audit = RunChecker({"audit", (folder_ / "Pontivo.dxf").string()});
    EXPECT_EQ(audit.status, 0) << audit.output;
    EXPECT_EQ(cad::test::Lines(audit.output).at(0), "errors 0 fixes 0") << audit.output;
  }

  void Render(const std::string& png) {
    const auto r = RunChecker({"render", (folder_ / "Pontivo.dxf").string(),
                               PONTIVO_DRAW_OUT_DIR "/" + png});
    EXPECT_EQ(r.status, 0) << r.output;
  }
};

TEST_F(ProjectDrawingTest, SlabBridgeAndBoxCellAreDrawnSavedAndAuditedClean) {
  PONTIVO_REQUIRE_EZDXF();
  struct Case {
    const char* png;
    bool raft;
    bool box_cell;
    int min_polylines;  // what this views draw at least
    int min_dimensions;
  };
  const Case cases[] = {
      // Levels, labels, the pier, two abutment outlines, back lines, footings and deck lines.
      {"slab_elevation.png", false, false, 13, 10},
      // The raft with its cut-off walls and lines instead of the footings.
      {"slab_raft_elevation.png", true, false, 17, 10},
      // The box section instead of the slab bridge.
      {"box_cell_elevation.png", false, true, 4, 1},
  };
  FrmData& f = Calculated();
  f.Txt("txtMid").SetText("15");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.png);
    f.Opt("optRaft", c.raft ? 1 : 0).SetValue(true);
    f.Chk("chkBoxCell").SetValue(c.box_cell ? 1 : 0);
    RunDraw(f);
    ASSERT_TRUE(fs::exists(folder_ / "Pontivo.dxf"));
    const std::string layer = f.Txt("txtLayer").Text();
    EXPECT_EQ(layer, component_drawing::gCadLayer);
    AuditClean();
    auto kinds = KindsOnLayer(layer);
    EXPECT_GE(kinds["LWPOLYLINE"], c.min_polylines);
    EXPECT_GE(kinds["TEXT"], 4);
    EXPECT_GE(kinds["DIMENSION"], c.min_dimensions);
    Render(c.png);
    fs::remove(folder_ / "Pontivo.dxf");
  }
}

TEST_F(ProjectDrawingTest, ThreeSpansOfSevenAndAHalfLieOnTheExactGrid) {
  FrmData& f = Calculated();
  f.Txt("txtNos", 1).SetText("3");
  f.Txt("txtSpanDist").SetText("7.5");
  f.Txt("txtMid").SetText("15");
  f.Chk("chkNew").SetValue(0);
  std::vector<double> centres;
  Link().Pir = [&](FrmData& w) {
    centres.push_back(w.PirX.at(4));
    component_drawing::Pir(w);
  };
  InMemoryDrawing();
  Ctx().gMidX = 15;
  DrawSlabElevation(f);
  EXPECT_FLOAT_EQ(f.BrgOff, 0.6f);
  EXPECT_EQ(centres, (std::vector<double>{11.25, 18.75}));
  EXPECT_NEAR(f.AbtLX.at(5), 15 - (11.25 - 0.6), 1e-6);
  EXPECT_NEAR(f.AbtRX.at(5), 15 + (11.25 - 0.6), 1e-6);
  // Three equal spans between the abutment lines and the piers.
  const double left_line = f.AbtLX.at(5) - f.BrgOff;
  const double right_line = f.AbtRX.at(5) + f.BrgOff;
  EXPECT_NEAR(centres[0] - left_line, 7.5, 1e-6);
  EXPECT_NEAR(centres[1] - centres[0], 7.5, 1e-6);
  EXPECT_NEAR(right_line - centres[1], 7.5, 1e-6);
}

}  // namespace
}  // namespace pontivo::arrangement_drawing::test
