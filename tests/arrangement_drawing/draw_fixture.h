#pragma once
// The design window with the hydraulic design installed (calc_fixture.h) and a drawing context
// that a test connection fills: the connection opens the project drawing as a document, adds
// and makes current the layer "Pontivo-001" and loads "DASHED" when missing, as the CAD link
// does. The routines of the link that a test needs are installed by the test itself.

#include <filesystem>
#include <memory>
#include <string>

#include "arrangement_drawing/cad_link.h"
#include "arrangement_drawing/draw_run.h"
#include "cad/document.h"
#include "cad_test_support.h"
#include "calc_fixture.h"
#include "design_input/project_files.h"

namespace pontivo::arrangement_drawing::test {

namespace fs = std::filesystem;
using design_input::FrmData;

class DrawTest : public hydraulics::test::CalcTest {
 protected:
  void SetUp() override {
    CalcTest::SetUp();
    Link() = CadLink{};
    ResetContext();
    design_input::SetTemplateDrawingPath(fs::path(PONTIVO_SOURCE_DATA_DIR) / "Pontiv.dxf");
  }
  void TearDown() override {
    Link() = CadLink{};
    ResetContext();
    design_input::SetTemplateDrawingPath({});
    CalcTest::TearDown();
  }

  static void ResetContext() {
    DrawContext& ctx = Context();
    ctx = DrawContext{};
  }

  // A connection to the drawing at the path, as the CAD link makes it.
  void InstallTestConnection() {
    Link().ConnectCAD = [this](const std::string& path, std::string layer, int) {
      connected_path_ = path;
      doc_ = std::make_unique<cad::Document>(fs::path(path));
      DrawContext& ctx = Context();
      ctx.gCadDoc = doc_.get();
      ctx.gCadSpace = &doc_->ModelSpace();
      ctx.gCadConnected = true;
      for (int i = 0; i < doc_->Layers().Count(); ++i) doc_->Layers().Item(i).LayerOn(false);
      (void)layer;
      cad::Layer& l = doc_->Layers().Add("Pontivo-001");
      doc_->ActiveLayer(l);
      ctx.gCadLayer = l.Name();
      if (doc_->Linetypes().Find("DASHED") == nullptr) doc_->Linetypes().Load("DASHED", "acad.lin");
      if (doc_->Linetypes().Find("CENTER") == nullptr) doc_->Linetypes().Load("CENTER", "acad.lin");
    };
  }

  // A fresh drawing in memory as the model space of the context (no file).
  cad::Block& InMemoryDrawing() {
    doc_ = std::make_unique<cad::Document>();
    if (doc_->Linetypes().Find("DASHED") == nullptr) doc_->Linetypes().Load("DASHED", "acad.lin");
    Context().gCadDoc = doc_.get();
    Context().gCadSpace = &doc_->ModelSpace();
    Context().gCadConnected = true;
    return doc_->ModelSpace();
  }

  // A project folder for the window (txtProjDir) with the separator given.
  std::string ProjectFolder(FrmData& f, bool trailing_separator = true) {
    std::string dir = folder_.path().string();
    if (trailing_separator) dir += "/";
    f.Txt("txtProjDir").SetText(dir);
    return dir;
  }

  cad::test::TempDir folder_;
  std::unique_ptr<cad::Document> doc_;
  std::string connected_path_;
};

}  // namespace pontivo::arrangement_drawing::test
