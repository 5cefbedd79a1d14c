#pragma once
// The main design window on a test desktop, with no project loaded, for the drawing routines
// that read its captions: a test types the texts and captions the routine reads.

#include <gtest/gtest.h>

#include <memory>

#include "app/num_helper.h"
#include "design_input/design_globals.h"
#include "design_input/frm_data.h"
#include "platform/formkit/forms.h"
#include "platform/formkit/testing/gtest_desktop.h"

namespace pontivo::cad::drawing::test {

namespace fk = formkit;
using design_input::FrmData;

class DesignWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    design_input::SetUserDataDir({});
    app::gNumHelper = std::make_unique<app::NumHelper>();
  }
  void TearDown() override { app::gNumHelper.reset(); }

  // Shows the window as the project browser does; without a per-user data folder it finds no
  // last-project file and says so.
  FrmData& Open() {
    desk_.prompts().ExpectMsgBox("File not found: Vorlen.tmp");
    auto& f = fk::Forms::Get<FrmData>();
    f.Show(fk::ShowMode::kModeless);
    return f;
  }

  fk::testing::TestDesktop desk_;
};

}  // namespace pontivo::cad::drawing::test
