// The closing views of the Draw run on a calculated project: the double frame from the drawing
// extents, the name of work with the hydraulics table above it, the name plate at the inner
// frame's lower right corner, the material table and the general notes; read back by ezdxf and
// rendered to PNG (build/tests/arrangement_drawing/project_closing_*.png).
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <fstream>
#include <iterator>
#include <cmath>
#include <string>
#include <vector>

#include "arrangement_drawing/frame.h"
#include "component_drawing/tables_notes.h"
#include "platform/vb/error.h"
#include "draw_fixture.h"

namespace pontivo::arrangement_drawing::test {
namespace {

using cad::test::DumpNumbers;
using cad::test::ParseDump;
using cad::test::RunChecker;

// x, y of the vertices of an LWPOLYLINE's "v" field (bulges dropped).
std::vector<double> Xy(const std::string& v) {
  const std::vector<double> n = DumpNumbers(v);
  std::vector<double> out;
  for (std::size_t i = 0; i + 2 < n.size() + 1; i += 3) {
    out.push_back(n[i]);
    out.push_back(n[i + 1]);
  }
  return out;
}

bool Near(const std::vector<double>& a, const std::array<double, 10>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < b.size(); ++i) {
    if (std::abs(a[i] - b[i]) > 1e-6) return false;
  }
  return true;
}

class ClosingViewsTest : public DrawTest {
 protected:
  FrmData& Calculated() {
    FrmData& f = DrawTest::Calculated();
    ProjectFolder(f);
    f.Txt("txtName").SetText("Minor bridge at Km 12/400");
    f.Txt("txtMid").SetText("15");
    return f;
  }
};

TEST_F(ClosingViewsTest, FrameTitlesNamePlateTablesAndNotes) {
  struct Case {
    const char* png;
    const char* skew;
    bool raft;
    int new_standard;
  };
  const Case cases[] = {
      {"project_closing_skew0_open.png", "0", false, -1},
      {"project_closing_skew30_raft_solid.png", "30", true, 0},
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
    const auto& ctx = Ctx();
    const double x2 = ctx.gPt2[0];
    const double y2 = ctx.gPt2[1];
    const double y3 = ctx.gPt3[1];
    const double p = ctx.gPt3[0];  // 5 already added by the frame
    const std::array<double, 10> inner{x2 - 5, y2 - 2, x2 - 5, y3 + 2, p + 5,
                                       y3 + 2, p + 5,  y2 - 2, x2 - 5, y2 - 2};
    const std::array<double, 10> outer{x2 - 10, y2 - 4, x2 - 10, y3 + 4, p + 7,
                                       y3 + 4,  p + 7,  y2 - 4,  x2 - 10, y2 - 4};
    // The notes went down inside the frame, 18 of them, 0.38 apart: the last one stands above
    // the inner frame's lower edge.
    EXPECT_GT(ctx.gInsPt[0], x2 - 5);
    EXPECT_LT(ctx.gInsPt[0], p + 5);
    EXPECT_GE(ctx.gInsPt[1], y2 - 2 - 1e-9);
    EXPECT_LT(x2, p);
    EXPECT_LT(y2, y3);

    const std::string file = (folder_ / "Pontivo.dxf").string();
    if (!cad::test::EzdxfAvailable()) GTEST_SKIP() << "ezdxf is not installed";
    const auto audit = RunChecker({"audit", file});
    EXPECT_EQ(cad::test::Lines(audit.output).at(0), "errors 0 fixes 0") << audit.output;
    int inner_frames = 0, outer_frames = 0, plates = 0, names = 0, hyd = 0, mat = 0, notes = 0;
    for (const auto& e : ParseDump(RunChecker({"dump", file}).output)) {
      if (e.type == "LWPOLYLINE" && e.f.at("n") == "5") {
        const auto xy = Xy(e.f.at("v"));
        if (Near(xy, inner)) ++inner_frames;
        if (Near(xy, outer)) ++outer_frames;
      }
      // In the lines it is written in to keep to its width.
      if (e.type == "MTEXT" && e.f.at("text") == "Name of Work:Minor bridge at Km\\n12/400") {
        ++names;
        EXPECT_NEAR(std::stod(e.f.at("height")), 0.41, 1e-9);
        EXPECT_NEAR(std::stod(e.f.at("width")), 13, 1e-9);
        const auto at = DumpNumbers(e.f.at("insert"));
        EXPECT_NEAR(at[0], p + 5 - 13.5, 1e-6);
        EXPECT_NEAR(at[1], y2 - 2 + 11.5, 1e-6);
      }
      if (e.type == "INSERT" && e.f.at("name") == kNamePlateBlock) {
        ++plates;
        const auto at = DumpNumbers(e.f.at("insert"));
        EXPECT_NEAR(at[0], p + 5, 1e-6);
        EXPECT_NEAR(at[1], y2 - 2, 1e-6);
        EXPECT_EQ(DumpNumbers(e.f.at("scale")), (std::vector<double>{1, 1, 1}));
        EXPECT_EQ(std::stod(e.f.at("rotation")), 0);
      }
      if (e.type == "INSERT" && e.f.at("texts").rfind("HYDRAULICS TABLE", 0) == 0) {
        ++hyd;
        EXPECT_NE(e.f.at("texts").find("DISCHARGE MANNING\\nAT H.F.L."), std::string::npos);
      }
      if (e.type == "INSERT" && e.f.at("texts").rfind("MATERIAL TABLE", 0) == 0) ++mat;
      if (e.type == "TEXT") {
        for (const char* note : component_drawing::kGeneralNotes) {
          if (e.f.at("text") != note) continue;
          ++notes;
          const auto at = DumpNumbers(e.f.at("insert"));
          EXPECT_GT(at[0], x2 - 5);
          EXPECT_GT(at[1], y2 - 2);
          EXPECT_LT(at[1], y3 + 2);
        }
      }
    }
    EXPECT_EQ(inner_frames, 1);
    EXPECT_EQ(outer_frames, 1);
    EXPECT_EQ(names, 1);
    EXPECT_EQ(plates, 1);
    EXPECT_EQ(hyd, 1);
    EXPECT_EQ(mat, 1);
    EXPECT_EQ(notes, 18);
    const auto r = RunChecker({"render", file, std::string(PONTIVO_DRAW_OUT_DIR) + "/" + c.png});
    EXPECT_EQ(r.status, 0) << r.output;
    fs::remove(folder_ / "Pontivo.dxf");
  }
}

// A drawing without the name-plate block: no insert, the tables and notes still follow.
TEST_F(ClosingViewsTest, DrawingWithoutNamePlateBlockGoesOn) {
  InMemoryDrawing();
  Ctx().gPt2 = {0, 4980, 0};
  Ctx().gPt3 = {120, 5012, 0};
  SheetPlacement placed;
  placed.material = {20, 5010};
  placed.notes = {30, 5000};
  PlaceNamePlateAndTables(placed);
  int inserts = 0;
  int texts = 0;
  const cad::Block& space = doc_->ModelSpace();
  for (int i = 0; i < space.Count(); ++i) {
    const cad::Entity& e = space.Item(i);
    if (dynamic_cast<const cad::BlockReference*>(&e) != nullptr) ++inserts;
    if (dynamic_cast<const cad::Text*>(&e) != nullptr) ++texts;
  }
  EXPECT_EQ(inserts, 0);
  EXPECT_EQ(texts, 18);
  // The notes went down from their place.
  EXPECT_EQ(Ctx().gInsPt[0], 30);
  EXPECT_NEAR(Ctx().gInsPt[1], 5000 - 18 * 0.38, 1e-9);
}

// A box culvert's plan sets no lower extent: the frame takes the plan's lowest y less 3, never
// a value left by an earlier run.
TEST_F(ClosingViewsTest, BoxCulvertFrameFromItsPlan) {
  FrmData& f = Calculated();
  f.Chk("chkBoxCell").SetValue(1);
  Ctx().gPt2[1] = 123456;
  RunDraw(f);
  const double y2 = Ctx().gPt2[1];
  EXPECT_LT(y2, Ctx().gDatum - 10);
  EXPECT_GT(y2, Ctx().gDatum - 100);
  // Nothing of the run lies below the outer frame, 4 under it.
  EXPECT_NEAR(LowestY(*component_drawing::gCadSpace, 0), y2 - 4, 1e-9);
}

TEST_F(ClosingViewsTest, LowestYAndExtentsOfTheEntitiesFromAnIndex) {
  cad::Block& space = InMemoryDrawing();
  const std::vector<double> low{0, -50, 1, -50};
  space.AddLightWeightPolyline(low);
  const std::vector<double> plan{0, 10, 5, 7.5, 9, 12};
  space.AddLightWeightPolyline(plan);
  space.AddLine({0, 9, 0}, {3, 6.25, 0});
  space.AddText("x", {0, -100, 0}, 0.2);
  EXPECT_EQ(LowestY(space, 1), 6.25);
  EXPECT_EQ(LowestY(space, 0), -50);
  EXPECT_THROW(LowestY(space, 3), vb::VbError);

  // The extents take in what lies outside them and keep what lies inside.
  Ctx().gPt2 = {2, 8, 0};
  Ctx().gPt3 = {4, 20, 0};
  TakeInDrawn(space, 1);
  EXPECT_EQ(Ctx().gPt2, (std::array<double, 3>{0, 6.25, 0}));
  EXPECT_EQ(Ctx().gPt3, (std::array<double, 3>{9, 20, 0}));
  Ctx().gPt2 = {-10, -60, 0};
  Ctx().gPt3 = {100, 200, 0};
  TakeInDrawn(space, 0);
  EXPECT_EQ(Ctx().gPt2, (std::array<double, 3>{-10, -60, 0}));
  EXPECT_EQ(Ctx().gPt3, (std::array<double, 3>{100, 200, 0}));
  EXPECT_THROW(TakeInDrawn(space, 3), vb::VbError);
}

// A drawing that cannot be saved: the run says so, naming the file, and the file on disk is
// left as it was.
TEST_F(ClosingViewsTest, FailedSaveIsReportedAndTheFileStaysWhole) {
  FrmData& f = Calculated();
  const fs::path file = folder_ / "Pontivo.dxf";
  Link().ConnectCAD = [&](const std::string& path, std::string& layer, int app) {
    component_drawing::ConnectCAD(path, layer, app);
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  };
  desk_.prompts().ExpectMsgBox("The drawing could not be saved: " + file.string() +
                               "\nPermission denied: " + file.string());
  RunDraw(f);
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(desk_.prompts().Pending(), 0u);
  EXPECT_TRUE(viewer_.opened.empty());  // nothing to show
  // The template's copy is untouched: nothing of the run reached the disk.
  std::ifstream saved(file, std::ios::binary);
  std::ifstream original(fs::path(PONTIVO_SOURCE_DATA_DIR) / "Pontiv.dxf", std::ios::binary);
  const std::string a((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
  const std::string b((std::istreambuf_iterator<char>(original)),
                      std::istreambuf_iterator<char>());
  EXPECT_EQ(a, b);
}

}  // namespace
}  // namespace pontivo::arrangement_drawing::test
