// Where the catchment window's file dialogs open on the desktop: the Qt binding's own dialogs
// (offscreen), shown by the window's buttons, starting in the folder each was last used in.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "catchment/core/records.h"
#include "catchment/ui/catchment_settings.h"
#include "catchment/ui/frm_main_catchment.h"
#include "platform/formkit/settings.h"
#include "platform/qt/qt_prompts.h"
#include "qt_session.h"
#include "support/temp_dir.h"

namespace pontivo::catchment::ui {
namespace {

namespace fs = std::filesystem;

// What the next file dialog of the desktop showed.
struct SeenDialog {
  bool seen = false;
  std::string folder;
};

// Answers the next modal file dialog once it is up: notes the folder it shows, then chooses
// `pick` in it, or cancels when `pick` is empty.
void AnswerNextFileDialog(SeenDialog& seen, const std::string& pick) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, &seen, pick] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    timer->stop();
    timer->deleteLater();
    seen.seen = true;
    seen.folder = QDir(dialog->directory()).absolutePath().toStdString();
    if (pick.empty()) {
      dialog->reject();
      return;
    }
    dialog->selectFile(QString::fromStdString(pick));
    static_cast<QDialog*>(dialog)->accept();  // as the dialog's Open button does
  });
  timer->start();
}

// Sets an environment variable for the life of the object.
class ScopedHome {
 public:
  explicit ScopedHome(const fs::path& home) {
    const char* before = std::getenv("HOME");
    had_ = before != nullptr;
    if (had_) before_ = before;
    ::setenv("HOME", home.c_str(), 1);
  }
  ~ScopedHome() {
    if (had_) {
      ::setenv("HOME", before_.c_str(), 1);
    } else {
      ::unsetenv("HOME");
    }
  }
  ScopedHome(const ScopedHome&) = delete;
  ScopedHome& operator=(const ScopedHome&) = delete;

 private:
  bool had_ = false;
  std::string before_;
};

TEST(CatchmentDialogsQt, SelectDemAndExportAllOpenWhereTheyWereLastUsed) {
  const fs::path dem = PONTIVO_SHARED_DIR "/dem/pyflwdir_rhine_elv0.tif";
  if (!fs::exists(dem)) GTEST_SKIP() << "missing " << dem;
  pontivo::test::TempDir dir;
  const fs::path home = dir / "home";
  const fs::path dems = dir / "elevation data";
  fs::create_directories(home / "Documents");
  fs::create_directories(dems);
  fs::copy_file(dem, dems / "rhine.tif");
  const ScopedHome scoped_home(home);
  qtbind::QtPrompts prompts;  // the desktop's own dialogs
  test::QtSession session(prompts);
  auto& f = session.ShowCatchmentWindow();
  auto click = [&](const char* button) {
    auto* b = qobject_cast<QAbstractButton*>(session.host().WidgetOf(f.Cmd(button)));
    ASSERT_NE(b, nullptr) << button;
    b->click();
  };

  // The first Select DEM opens in Documents (not in the program's working folder); the DEM
  // chosen there opens, and its folder is remembered.
  SeenDialog first;
  AnswerNextFileDialog(first, (dems / "rhine.tif").string());
  click("cmdBrowse");
  ASSERT_TRUE(first.seen);
  EXPECT_EQ(first.folder, (home / "Documents").string());
  ASSERT_TRUE(test::PumpQt([&f] { return !f.Running(); }, 100));
  EXPECT_TRUE(gDemLoaded) << f.Txt("txtLog").Text();
  EXPECT_EQ(GetToolSetting(kKeyLastDir), dems.string());
  // The next one opens where the last DEM was chosen.
  SeenDialog second;
  AnswerNextFileDialog(second, "");
  click("cmdBrowse");
  ASSERT_TRUE(second.seen);
  EXPECT_EQ(second.folder, dems.string());

  // Export all's folder picker opens in the folder of the last Export all.
  const fs::path exported = dir / "exports";
  fs::create_directories(exported);
  SaveToolSetting(kKeyExportAllDir, exported.string());
  f.SetResult(std::make_shared<DelineationResult>());
  SeenDialog picker;
  AnswerNextFileDialog(picker, "");
  click("cmdExpAll");
  ASSERT_TRUE(picker.seen);
  EXPECT_EQ(picker.folder, exported.string());
}

}  // namespace
}  // namespace pontivo::catchment::ui
