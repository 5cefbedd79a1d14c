// A calculated project drawn whole by the Draw run with its foundation plan: the plan hangs
// under the elevation, its title sets the lower edge of the drawing, and the saved drawing is
// audited by ezdxf and rendered to PNG (build/tests/arrangement_drawing/*.png).
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "draw_fixture.h"

namespace pontivo::arrangement_drawing::test {
namespace {

using cad::test::ParseDump;
using cad::test::RunChecker;

class FoundationPlanRunTest : public DrawTest {
 protected:
  FrmData& Calculated() {
    FrmData& f = DrawTest::Calculated();
    ProjectFolder(f);
    f.Txt("txtName").SetText("Minor bridge at Km 12/400");
    f.Txt("txtMid").SetText("15");
    return f;
  }
};

TEST_F(FoundationPlanRunTest, CalculatedProjectWithItsPlan) {
  struct Case {
    const char* png;
    const char* skew;
    bool raft;
    int new_standard;
  };
  const Case cases[] = {
      {"project_plan_skew0_open.png", "0", false, -1},
      {"project_plan_skew30_raft_solid.png", "30", true, 0},
  };
  FrmData& f = Calculated();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.png);
    f.Txt("txtSkew").SetText(c.skew);
    f.Opt("optRaft", c.raft ? 1 : 0).SetValue(true);
    if (c.new_standard >= 0) {
      f.Chk("chkNew").SetValue(c.new_standard);
      f.Opt("optReturn", 0).SetValue(true);
    }
    RunDraw(f);
    // The title 3 under the plan's last outline, 5 left of the centre line; its level is the
    // lower edge of the drawing (checked on the saved title below: the closing views move the
    // working point on).
    const auto& ctx = Ctx();
    EXPECT_LT(ctx.gPt2[1], ctx.gDatum - 10 - std::stod(f.Lbl("lblOW").Caption()));
    EXPECT_NEAR(f.SkewRad, static_cast<float>(std::stod(c.skew) * 3.14159265358979 / 180), 0);

    const std::string file = (folder_ / "Pontivo.dxf").string();
    if (!cad::test::EzdxfAvailable()) GTEST_SKIP() << "ezdxf is not installed";
    const auto audit = RunChecker({"audit", file});
    EXPECT_EQ(cad::test::Lines(audit.output).at(0), "errors 0 fixes 0") << audit.output;
    int titles = 0;
    int starts_at_vertex4 = 0;
    int below = 0;  // polylines wholly under the upstream deck edge of the plan (its part)
    std::map<std::string, int> plan_linetypes;
    for (const auto& e : ParseDump(RunChecker({"dump", file}).output)) {
      if (e.type == "TEXT" && e.f.at("text") == "FOUNDATION PLAN") {
        ++titles;
        const std::string& at = e.f.at("insert");
        EXPECT_NEAR(std::stod(at.substr(0, at.find(','))), ctx.gMidX - 5, 1e-9) << at;
        EXPECT_NEAR(std::stod(at.substr(at.find(',') + 1)), ctx.gPt2[1], 1e-9) << at;
      }
      if (e.type != "LWPOLYLINE") continue;
      bool under = true;
      const std::string& v = e.f.at("v");
      if (e.f.at("n") == "2") {
        const std::size_t comma = v.find(',');
        const double x = std::stod(v.substr(0, comma));
        const double y = std::stod(v.substr(comma + 1, v.find(',', comma + 1) - comma - 1));
        if (std::abs(x - f.AbtLX.at(4)) < 1e-9 && std::abs(y - (ctx.gDatum - 10)) < 1e-9) {
          ++starts_at_vertex4;
        }
      }
      for (std::size_t at = 0; at < v.size();) {
        const std::size_t comma = v.find(',', at);
        const std::size_t comma2 = v.find(',', comma + 1);
        if (std::stod(v.substr(comma + 1, comma2 - comma - 1)) > ctx.gDatum - 10 + 12) under = false;
        const std::size_t semi = v.find(';', comma2);
        at = semi == std::string::npos ? v.size() : semi + 1;
      }
      if (under) {
        ++below;
        ++plan_linetypes[e.f.at("linetype")];
      }
    }
    EXPECT_EQ(titles, 1);
    // The plan starts at the left abutment's section vertex 4 on the upstream deck edge.
    EXPECT_EQ(starts_at_vertex4, 1);
    EXPECT_GE(below, 20);
    EXPECT_GE(plan_linetypes["DASHED"], 4);
    const auto r = RunChecker({"render", file, std::string(PONTIVO_DRAW_OUT_DIR) + "/" + c.png});
    EXPECT_EQ(r.status, 0) << r.output;
    fs::remove(folder_ / "Pontivo.dxf");
  }
}

}  // namespace
}  // namespace pontivo::arrangement_drawing::test
