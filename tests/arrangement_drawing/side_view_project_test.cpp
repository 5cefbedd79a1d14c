// Calculated projects drawn through the side view: the real connection writes Pontivo.dxf, ezdxf
// audits it and reads it back, and the drawing is rendered to PNG
// (build/tests/arrangement_drawing/side_view_*.png) to be looked at.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "draw_fixture.h"

namespace pontivo::arrangement_drawing::test {
namespace {

using cad::test::ParseDump;
using cad::test::RunChecker;

class SideViewProjectTest : public DrawTest {};

TEST_F(SideViewProjectTest, NewRaftRccAndStandardOpenSolidReturnAuditClean) {
  PONTIVO_REQUIRE_EZDXF();
  struct Case {
    const char* png;
    bool new_type;
    bool raft;
    int min_polylines;
    int min_dimensions;
    int side_view_titles;
  };
  const Case cases[] = {
      {"side_view_new_raft_rcc.png", true, true, 40, 30, 0},
      {"side_view_standard_open_solid.png", false, false, 25, 20, 1},
  };
  FrmData& f = OpenTrapezoid("1", "101.5");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.png);
    f.Chk("chkNew").SetValue(c.new_type ? 1 : 0);
    f.Opt("optRaft", c.raft ? 1 : 0).SetValue(true);
    f.Opt("optRet", 0).SetValue(true);
    f.Opt("optReturn", 0).SetValue(true);
    desk_.prompts().ExpectMsgBox("Your velocity is less then 3, so it will take 3");
    // The pier stands at the raft's 99.5, which the open foundation keeps from the first run:
    // under the first height class of the new-standard pier tables.
    desk_.prompts().ExpectMsgBox("Your Height is less then 4, so it will take 4");
    Calculate(f);
    ASSERT_TRUE(f.Cmd("cmdDraw").Enabled());
    ProjectFolder(f);
    f.Txt("txtMid").SetText("15");
    RunDraw(f);
    const fs::path dxf = folder_ / "Pontivo.dxf";
    ASSERT_TRUE(fs::exists(dxf));
    const auto audit = RunChecker({"audit", dxf.string()});
    EXPECT_EQ(audit.status, 0) << audit.output;
    EXPECT_EQ(cad::test::Lines(audit.output).at(0), "errors 0 fixes 0") << audit.output;

    const std::string layer = f.Txt("txtLayer").Text();
    const auto dump = RunChecker({"dump", dxf.string()});
    ASSERT_EQ(dump.status, 0) << dump.output;
    std::map<std::string, int> kinds;
    int elevation_titles = 0, side_titles = 0;
    for (const auto& e : ParseDump(dump.output)) {
      if (!e.f.count("layer") || e.f.at("layer") != layer) continue;
      ++kinds[e.type];
      if (e.f.count("text") && e.f.at("text") == "SECTIONAL ELEVATION") ++elevation_titles;
      if (e.f.count("text") && e.f.at("text") == "SIDE VIEW") ++side_titles;
    }
    EXPECT_GE(kinds["LWPOLYLINE"], c.min_polylines);
    EXPECT_GE(kinds["DIMENSION"], c.min_dimensions);
    EXPECT_EQ(elevation_titles, 1);
    EXPECT_EQ(side_titles, c.side_view_titles);
    // The side view stands right of the elevation and widens the extents.
    EXPECT_GT(Ctx().gPt3[0], f.RetRPts.at(8));
    const auto r = RunChecker({"render", dxf.string(), std::string(PONTIVO_DRAW_OUT_DIR) + "/" + c.png});
    EXPECT_EQ(r.status, 0) << r.output;
    fs::remove(dxf);
  }
}

}  // namespace
}  // namespace pontivo::arrangement_drawing::test
