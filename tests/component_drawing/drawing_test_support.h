#pragma once
// Shared set-up of the drawing routine tests: a fresh link and context per test, a test desktop
// for the message boxes, and a project drawing on disk to connect to.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cad/document.h"
#include "component_drawing/cad_link.h"
#include "component_drawing/drawing_context.h"
#include "cad_test_support.h"
#include "design_input/design_globals.h"
#include "design_input/frm_data.h"
#include "platform/formkit/forms.h"
#include "platform/formkit/testing/gtest_desktop.h"

namespace pontivo::component_drawing::test {

namespace fs = std::filesystem;
using cad::test::TempDir;

// Writes a drawing with these layers (after "0") as path.
inline void WriteDrawing(const fs::path& path, const std::vector<std::string>& layers) {
  cad::Document doc;
  for (const auto& name : layers) doc.Layers().Add(name);
  doc.SaveAs(path);
}

class DrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetCadLink();
    ResetContext();
    design_input::gDimP1 = {};
    design_input::gDimP2 = {};
    design_input::gDimTxtPt = {};
  }
  void TearDown() override { ResetCadLink(); }

  // Connects to a new drawing in the temporary folder and returns its model space.
  cad::Block& ConnectNew() {
    const fs::path file = dir_ / "Pontivo.dxf";
    WriteDrawing(file, {});
    std::string layer = "Pontivo-000";
    ConnectCAD(file.string(), layer, 0);
    EXPECT_TRUE(gCadConnected);
    return *gCadSpace;
  }

  // The design window, shown as the project browser shows it (without a project).
  design_input::FrmData& Window() {
    design_input::SetUserDataDir({});
    desk_.prompts().ExpectMsgBox("File not found: Vorlen.tmp");
    auto& f = formkit::Forms::Get<design_input::FrmData>();
    f.Show(formkit::ShowMode::kModeless);
    return f;
  }

  // Saves the drawing and runs the outside checker on it: the audit must be clean. Returns the
  // dumped model space (empty when ezdxf is missing). Also renders it (as <name>.png in the
  // build folder, for looking at, when rendering is asked for).
  std::vector<cad::test::Dumped> CheckedDump(const std::string& name) {
    SaveDrawing();
    if (!cad::test::EzdxfAvailable()) return {};
    const std::string file = gCadDoc->FullName().string();
    const auto audit = cad::test::RunChecker({"audit", file});
    EXPECT_NE(audit.output.find("errors 0"), std::string::npos) << audit.output;
    const std::string png = (std::filesystem::path(PONTIVO_CAD_OUT_DIR) / (name + ".png")).string();
    cad::test::RenderForLooking(file, png);
    return cad::test::ParseDump(cad::test::RunChecker({"dump", file}).output);
  }

  // The entities of the model space of that kind, in order.
  template <class T>
  std::vector<const T*> All(cad::EntityKind kind) const {
    std::vector<const T*> out;
    const cad::Block& space = *gCadSpace;
    for (int i = 0; i < space.Count(); ++i) {
      if (space.Item(i).Kind() == kind) out.push_back(static_cast<const T*>(&space.Item(i)));
    }
    return out;
  }

  formkit::testing::TestDesktop desk_;
  TempDir dir_;
};

}  // namespace pontivo::component_drawing::test
