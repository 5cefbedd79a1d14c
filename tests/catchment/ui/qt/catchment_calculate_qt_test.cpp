// Opening a DEM and Calculate Catchment on the Qt binding (offscreen): the DEM read and the run
// on the worker thread over a real DEM tile while the event loop keeps going, then a grab of
// the window with the result.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "../../../design_input/frm_data_fixture.h"
#include "app/design_db.h"
#include "app/num_helper.h"
#include "catchment/core/dem.h"
#include "catchment/core/records.h"
#include "catchment/ui/frm_main_catchment.h"
#include "catchment/ui/map_view.h"
#include "design_input/catchment_discharge.h"
#include "design_input/frm_data.h"
#include "platform/formkit/forms.h"
#include "platform/formkit/settings.h"
#include "platform/qt/form_window.h"
#include "platform/qt/qt_host.h"
#include "qt_session.h"

namespace pontivo::catchment::ui {
namespace {

namespace fk = formkit;

TEST(CatchmentCalculateQt, RunOnWorkerThenGrab) {
  const std::string dem = PONTIVO_SHARED_DIR "/dem/pyflwdir_rhine_elv0.tif";
  if (!std::filesystem::exists(dem)) GTEST_SKIP() << "missing " << dem;
  design_input::test::SilentPrompts prompts;
  test::QtSession session(prompts);
  {
    auto& data = fk::Forms::Get<design_input::FrmData>();
    data.Show(fk::ShowMode::kModeless);
    auto& f = session.ShowCatchmentWindow();
    f.Cbo("cboBase").SetListIndex(2);
    // The event loop keeps going while the worker reads the DEM and while it delineates.
    auto pump_while_running = [&f] { test::PumpQt([&f] { return !f.Running(); }, 100); };
    f.OpenDem(dem, "Local file");
    EXPECT_TRUE(gBusy);
    pump_while_running();
    ASSERT_FALSE(f.Running());
    ASSERT_TRUE(gDemLoaded) << f.Txt("txtLog").Text();
    EXPECT_FALSE(gBusy);
    qtbind::FormWindow* window = session.host().WindowOf(f);
    ASSERT_NE(window, nullptr);
    const std::filesystem::path out = PONTIVO_SCREEN_DIR;
    std::filesystem::create_directories(out);
    ASSERT_TRUE(window->grab().toImage().save(QString::fromStdString((out / "dem_open.png").string())));
    f.Txt("txtLat").SetText("51.8242715");
    f.Txt("txtLon").SetText("6.2642055");
    f.Txt("txtSnap").SetText("2000");
    f.Cbo("cboSnapMethod").SetListIndex(1);
    f.Txt("txtThr").SetText("100");
    f.Cmd("cmdCalc").Click();
    EXPECT_TRUE(gBusy);
    pump_while_running();
    ASSERT_FALSE(f.Running());
    ASSERT_TRUE(f.HaveResult()) << f.Txt("txtLog").Text();
    EXPECT_FALSE(gBusy);
    EXPECT_GT(f.Result()->AreaKm2, 100000);
    EXPECT_EQ(data.Cbo("cmbArea").ListIndex(), design_input::kHectares);
    std::cout << f.Txt("txtResults").Text() << '\n';

    const QImage image = window->grab().toImage();
    const auto file = out / "calculate_done.png";
    ASSERT_TRUE(image.save(QString::fromStdString(file.string())));
    std::cout << "window grabbed to " << file.string() << '\n';
  }
}

}  // namespace
}  // namespace pontivo::catchment::ui
