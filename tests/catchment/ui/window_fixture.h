#pragma once
// A test desktop for the catchment window: scripted prompts, an in-memory settings store, the
// number separators of an English locale and a clean catchment state.

#include <gtest/gtest.h>

#include "catchment/core/records.h"
#include "catchment/ui/catchment_settings.h"
#include "catchment/ui/frm_main_catchment.h"
#include "platform/formkit/forms.h"
#include "platform/formkit/settings.h"
#include "platform/formkit/testing/gtest_desktop.h"

namespace pontivo::catchment::ui::test {

namespace fk = formkit;

class CatchmentWindowTest : public ::testing::Test {
 protected:
  CatchmentWindowTest() {
    previous_settings_ = fk::InstallSettings(&store_);
    fk::SetUserNumberSeparators({});
    ResetSharedState();
  }
  ~CatchmentWindowTest() override {
    gBusy = false;
    fk::Forms::Reset();
    fk::InstallSettings(previous_settings_);
    fk::SetUserNumberSeparators({});
    ResetSharedState();
  }

  // Shows the window modelessly (which loads it and runs its first activation).
  FrmMainCatchment& Open() {
    auto& f = fk::Forms::Get<FrmMainCatchment>();
    f.Show();
    return f;
  }

  std::string Stored(const std::string& key) {
    return store_.Get(kSettingsApp, kSettingsSection, key).value_or("<absent>");
  }

  fk::testing::TestDesktop desk_;
  fk::MemorySettings store_;
  fk::SettingsStore* previous_settings_ = nullptr;
};

}  // namespace pontivo::catchment::ui::test
