// The design window's catchment button opens the real catchment window modally, one window
// object at every opening, with the DEM and the result kept between openings.
#include <gtest/gtest.h>

#include <memory>

#include "../../design_input/frm_data_fixture.h"
#include "catchment/core/records.h"
#include "catchment/ui/frm_main_catchment.h"
#include "catchment/ui/install.h"
#include "design_input/placeholders.h"
#include "platform/formkit/settings.h"

namespace pontivo::catchment::ui::test {
namespace {

class CatchmentButtonTest : public design_input::test::FrmDataTest {
 protected:
  void SetUp() override {
    FrmDataTest::SetUp();
    previous_settings_ = formkit::InstallSettings(&store_);
    ResetSharedState();
    InstallCatchmentWindow();
  }
  void TearDown() override {
    design_input::ProvideWindow("frmMainCatchment", {});
    formkit::Forms::Reset();
    formkit::InstallSettings(previous_settings_);
    ResetSharedState();
    FrmDataTest::TearDown();
  }
  formkit::MemorySettings store_;
  formkit::SettingsStore* previous_settings_ = nullptr;
};

TEST_F(CatchmentButtonTest, OpensTheRealWindowModally) {
  auto& data = OpenSilently();
  FrmMainCatchment* seen = nullptr;
  desk_.host().WhenShown("frmMainCatchment", [&](formkit::Form& f) {
    seen = dynamic_cast<FrmMainCatchment*>(&f);
    ASSERT_NE(seen, nullptr) << "the stand-in answered";
    EXPECT_TRUE(f.IsModal());
    EXPECT_EQ(f.Caption(), "Rivolan - DEM-based watershed delineation");
    EXPECT_TRUE(f.Has("cmdCalc"));
    f.Txt("txtLat").SetText("19.5");
    seen->SetResult(std::make_shared<DelineationResult>());
    EXPECT_TRUE(f.UserClose());
  });
  data.Cmd("cmdCatchment").Click();
  ASSERT_NE(seen, nullptr);
  EXPECT_FALSE(seen->Loaded());
  ASSERT_FALSE(desk_.host().Shown().empty());
  EXPECT_EQ(desk_.host().Shown().back().form, "frmMainCatchment");
  EXPECT_TRUE(desk_.host().Shown().back().modal);

  // Opened again: the same window object, its inputs back from the settings, the result kept.
  desk_.host().WhenShown("frmMainCatchment", [&](formkit::Form& f) {
    EXPECT_EQ(&f, seen);
    EXPECT_EQ(f.Txt("txtLat").Text(), "19.5");
    EXPECT_TRUE(seen->HaveResult());
    EXPECT_TRUE(f.UserClose());
  });
  data.Cmd("cmdCatchment").Click();
  EXPECT_TRUE(desk_.prompts().Shown().empty());
}

}  // namespace
}  // namespace pontivo::catchment::ui::test
