#pragma once
// The main design window beside a connected drawing, for the drawing routines that read its
// captions: a test types the texts and captions the routine reads. No project is loaded.

#include <gtest/gtest.h>

#include <memory>

#include "app/num_helper.h"
#include "design_input/design_globals.h"
#include "design_input/frm_data.h"
#include "drawing_test_support.h"
#include "platform/formkit/forms.h"

namespace pontivo::component_drawing::test {

using design_input::FrmData;

class DesignWindowTest : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    design_input::SetUserDataDir({});
    app::gNumHelper = std::make_unique<app::NumHelper>();
  }
  void TearDown() override {
    app::gNumHelper.reset();
    DrawingTest::TearDown();
  }

  // Shows the window as the project browser does; without a per-user data folder it finds no
  // last-project file and says so.
  FrmData& Open() {
    desk_.prompts().ExpectMsgBox("File not found: Vorlen.tmp");
    auto& f = formkit::Forms::Get<FrmData>();
    f.Show(formkit::ShowMode::kModeless);
    return f;
  }
};

}  // namespace pontivo::component_drawing::test
