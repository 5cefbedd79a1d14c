// The catchment window on the Qt binding (offscreen): its settings through QSettings in a
// temporary configuration folder, and a grab of the window to a PNG in the build folder so that
// its layout can be looked at.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QPixmap>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "catchment/core/records.h"
#include "catchment/ui/frm_main_catchment.h"
#include "platform/formkit/forms.h"
#include "platform/formkit/settings.h"
#include "platform/formkit/testing/test_host.h"
#include "platform/qt/form_window.h"
#include "platform/qt/qt_host.h"
#include "platform/qt/qt_settings.h"
#include "support/temp_dir.h"

namespace pontivo::catchment::ui {
namespace {

namespace fk = formkit;

class CatchmentQt : public ::testing::Test {
 protected:
  CatchmentQt() : prompts_([](const std::string& m) { ADD_FAILURE() << m; }) {
    previous_host_ = fk::InstallHost(&host_);
    previous_prompts_ = fk::InstallPrompts(&prompts_);
    ResetSharedState();
  }
  ~CatchmentQt() override {
    gBusy = false;
    fk::Forms::Reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    fk::InstallHost(previous_host_);
    fk::InstallPrompts(previous_prompts_);
    ResetSharedState();
  }

  qtbind::QtHost host_;
  fk::testing::ScriptedPrompts prompts_;
  fk::Host* previous_host_ = nullptr;
  fk::Prompts* previous_prompts_ = nullptr;
};

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

TEST_F(CatchmentQt, SettingsRoundTripThroughQSettings) {
  // QSettings finds the user's configuration folder through XDG_CONFIG_HOME at its first use.
  test::TempDir config;
  ::setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
  QCoreApplication::setOrganizationName(QStringLiteral("Quorvelsoft"));
  qtbind::QtSettings qt_settings;
  fk::SettingsStore* previous = fk::InstallSettings(&qt_settings);

  auto& f = fk::Forms::Get<FrmMainCatchment>();
  f.Show();
  f.Txt("txtLat").SetText("19,0761");
  f.Txt("txtSnap").SetText("300");
  f.Cbo("cboSmooth").SetListIndex(5);
  f.Cbo("cboBase").SetListIndex(2);
  ASSERT_TRUE(f.Unload());

  const auto file = config.path() / "Quorvelsoft" / "Rivolan.conf";
  ASSERT_TRUE(std::filesystem::exists(file)) << file;
  const std::string text = ReadFile(file);
  std::cout << text;
  EXPECT_EQ(text.find("[Settings]"), 0u);
  for (const char* line : {"Lat=\"19,0761\"", "Snap=300", "Smooth=5", "Basemap=2", "Half=25",
                           "SnapMethod=0"}) {
    EXPECT_NE(text.find(std::string("\n") + line + "\n"), std::string::npos) << line;
  }
  EXPECT_EQ(text.find("DemPath"), std::string::npos) << "no DEM is loaded";

  // Values written by hand (as an office would) come back; a list index of 2.5 selects 2.
  {
    std::ofstream out(file, std::ios::app);
    out << "\n[Network]\nDemGlo30=http://127.0.0.1:9/\n";
  }
  EXPECT_EQ(qt_settings.Get("Rivolan", "Network", "DemGlo30").value_or(""),
            "http://127.0.0.1:9/");
  qt_settings.Save("Rivolan", "Settings", "Smooth", "2.5");
  qt_settings.Save("Rivolan", "Settings", "SnapMethod", "7");
  f.Show();
  EXPECT_EQ(f.Txt("txtLat").Text(), "19,0761");
  EXPECT_EQ(f.Txt("txtSnap").Text(), "300");
  EXPECT_EQ(f.Cbo("cboSmooth").ListIndex(), 2);
  EXPECT_EQ(f.Cbo("cboSnapMethod").ListIndex(), 0);
  EXPECT_EQ(f.Cbo("cboBase").ListIndex(), 2);

  // A DEM loaded: its path and source join the file at closing.
  gDemLoaded = true;
  gDemPath = "/data/dem 1.tif";
  gDemSource = "Local file";
  ASSERT_TRUE(f.Unload());
  EXPECT_EQ(qt_settings.Get("Rivolan", "Settings", "DemPath").value_or(""), "/data/dem 1.tif");
  EXPECT_EQ(qt_settings.Get("Rivolan", "Settings", "Missing"), std::nullopt);
  EXPECT_EQ(qt_settings.Get("Rivolan", "Network", "DemGlo30").value_or(""),
            "http://127.0.0.1:9/")
      << "the network section survives the window's writes";

  // A configuration file that cannot be written: the save says so.
  if (::geteuid() != 0) {
    ::chmod(file.c_str(), 0400);
    EXPECT_THROW(qt_settings.Save("Rivolan", "Settings", "Lat", "1"), std::runtime_error);
    ::chmod(file.c_str(), 0600);
  }
  fk::InstallSettings(previous);
}

TEST_F(CatchmentQt, WindowIsGrabbed) {
  fk::MemorySettings store;
  fk::SettingsStore* previous = fk::InstallSettings(&store);
  auto& f = fk::Forms::Get<FrmMainCatchment>();
  f.Show();
  f.Txt("txtLat").SetText("19.076090");
  f.Txt("txtLon").SetText("72.877426");
  f.LogMsg("DEM loaded: 3601 x 3601 cells, 30.9 m");
  f.SetProgress(40);
  QCoreApplication::processEvents();
  qtbind::FormWindow* w = host_.WindowOf(f);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Client()->size(), QSize(19080 / 15, 10800 / 15));

  const QImage image = w->grab().toImage();
  const std::filesystem::path out = PONTIVO_SCREEN_DIR;
  std::filesystem::create_directories(out);
  const auto file = out / "frmMainCatchment.png";
  ASSERT_TRUE(image.save(QString::fromStdString(file.string())));
  std::cout << "window grabbed to " << file.string() << '\n';

  // The progress bar: 40 % of its 364 inner pixels in the bar colour, white after it.
  const int bar = w->height() - w->Client()->height();
  const int y = bar + (8505 + 30 + 60) / 15;
  const int x0 = (120 + 30) / 15;
  EXPECT_EQ(image.pixelColor(x0 + 5, y), QColor(27, 73, 101));
  EXPECT_EQ(image.pixelColor(x0 + 140, y), QColor(27, 73, 101));
  EXPECT_EQ(image.pixelColor(x0 + 300, y), QColor(255, 255, 255));
  // The map's background.
  EXPECT_EQ(image.pixelColor((5760 + 2000) / 15, bar + (540 + 2000) / 15), QColor(244, 244, 240));
  EXPECT_TRUE(prompts_.Messages().empty());
  fk::InstallSettings(previous);
}

}  // namespace
}  // namespace pontivo::catchment::ui
