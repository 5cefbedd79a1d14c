#pragma once
// The design window with the hydraulic design installed (calc_fixture.h), the CAD link's
// routines in place and its state and drawing context started afresh for each test. A test
// that watches or stands in for a routine of the link replaces its entry in Link(). The viewer
// that a saved drawing is shown with is recorded in viewer_, never started.

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "arrangement_drawing/draw_run.h"
#include "arrangement_drawing/routines.h"
#include "cad/document.h"
#include "cad_test_support.h"
#include "calc_fixture.h"
#include "component_drawing/cad_link.h"
#include "component_drawing/drawing_context.h"
#include "component_drawing/recording_launcher.h"
#include "design_input/input_dialogs.h"
#include "design_input/placeholders.h"
#include "design_input/project_files.h"

namespace pontivo::arrangement_drawing::test {

namespace fs = std::filesystem;
using design_input::FrmData;

// Up-stream chainage and level, down-stream chainage and level of one data row of the
// gradient dialog's section.
using Bed = std::array<const char*, 4>;

// Data.vd1 of a section, its rows numbered from 1.
inline std::string Vd1(const std::vector<Bed>& rows) {
  std::vector<design_input::GradientRow> out;
  int n = 0;
  for (const Bed& b : rows) {
    out.push_back(design_input::GradientRow{std::to_string(++n), b[0], b[1], b[2], b[3], "", ""});
  }
  return design_input::GradientFileText(out);
}

class DrawTest : public hydraulics::test::CalcTest {
 protected:
  void SetUp() override {
    CalcTest::SetUp();
    Link() = CadLinkRoutines();
    component_drawing::ResetCadLink();
    component_drawing::ResetContext();
    design_input::SetTemplateDrawingPath(fs::path(PONTIVO_SOURCE_DATA_DIR) / "Pontiv.dxf");
  }
  void TearDown() override {
    Link() = CadLinkRoutines();
    component_drawing::ResetCadLink();
    component_drawing::ResetContext();
    design_input::SetTemplateDrawingPath({});
    CalcTest::TearDown();
  }

  static component_drawing::DrawingContext& Ctx() { return component_drawing::Ctx(); }

  // The worked trapezoid calculated (CalculatedTrapezoid), Draw then enabled.
  FrmData& Calculated() {
    FrmData& f = CalculatedTrapezoid();
    EXPECT_TRUE(f.Cmd("cmdDraw").Enabled());
    return f;
  }

  // A fresh drawing in memory, connected as the model space of the link (no file).
  cad::Block& InMemoryDrawing() {
    doc_ = std::make_unique<cad::Document>();
    if (doc_->Linetypes().Find("DASHED") == nullptr) doc_->Linetypes().Load("DASHED", "acad.lin");
    component_drawing::gCadDoc = doc_.get();
    component_drawing::gCadSpace = &doc_->ModelSpace();
    component_drawing::gCadConnected = true;
    return doc_->ModelSpace();
  }

  // The project folder as the window's txtProjDir, with or without a closing separator.
  std::string ProjectFolder(FrmData& f, bool trailing_separator = true) {
    std::string dir = folder_.path().string();
    if (trailing_separator) dir += "/";
    f.Txt("txtProjDir").SetText(dir);
    return dir;
  }

  // Records the path of each connection and then connects as the link does.
  void WatchConnections() {
    Link().ConnectCAD = [this](const std::string& path, std::string& layer, int app) {
      connected_paths_.push_back(path);
      component_drawing::ConnectCAD(path, layer, app);
    };
  }

  component_drawing::test::RecordingLauncher viewer_;
  cad::test::TempDir folder_;
  std::unique_ptr<cad::Document> doc_;
  std::vector<std::string> connected_paths_;
};

// The same with the design window's input dialogs installed, the gradient dialog frmHGrade2
// among them (the stream longitudinal section reads its grid from the project's Data.vd1).
class DialogsDrawTest : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    design_input::InstallInputDialogs();
  }
  void TearDown() override {
    for (const char* name :
         {"frmSilt", "frmSurface", "frmFormulas", "frmHGrade2", "frmStream", "frmGrge"}) {
      design_input::ProvideWindow(name, {});
    }
    DrawTest::TearDown();
  }
};

}  // namespace pontivo::arrangement_drawing::test
