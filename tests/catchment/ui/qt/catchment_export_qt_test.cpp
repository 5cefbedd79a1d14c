// The PDF report and the web map through the catchment window on the Qt binding (offscreen),
// after a run over a real DEM tile: the report's first page is rendered with pdftoppm into the
// screens folder and the window grabbed after the exports, for a person to look at. The web map
// is opened through recording prompts: no program is started.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../../../design_input/frm_data_fixture.h"
#include "app/design_db.h"
#include "app/num_helper.h"
#include "catchment/core/records.h"
#include "catchment/ui/frm_main_catchment.h"
#include "catchment/ui/map_view.h"
#include "design_input/frm_data.h"
#include "platform/formkit/forms.h"
#include "platform/formkit/settings.h"
#include "platform/qt/form_window.h"
#include "platform/qt/qt_host.h"
#include "qt_session.h"
#include "support/temp_dir.h"

namespace pontivo::catchment::ui {
namespace {

namespace fk = formkit;
using test::PumpQt;

// Dismisses every box, answers the Save dialog with `save_as` and records what would be opened.
class RecordingPrompts : public design_input::test::SilentPrompts {
 public:
  std::string save_as;
  std::vector<std::string> opened;
  std::vector<std::string> boxes;
  fk::Answer Message(const fk::MessageRequest& r) override {
    boxes.push_back(r.title + ": " + r.text);
    return SilentPrompts::Message(r);
  }
  std::string SaveFile(const fk::FileRequest&) override { return save_as; }
  void ShellOpen(const std::string& target) override { opened.push_back(target); }
};

TEST(CatchmentExportQt, PdfReportAndWebMapAfterARun) {
  const std::string dem = PONTIVO_SHARED_DIR "/dem/pyflwdir_rhine_elv0.tif";
  if (!std::filesystem::exists(dem)) GTEST_SKIP() << "missing " << dem;
  pontivo::test::TempDir dir;
  RecordingPrompts prompts;
  test::QtSession session(prompts);
  {
    fk::Forms::Get<design_input::FrmData>().Show(fk::ShowMode::kModeless);
    auto& f = session.ShowCatchmentWindow();
    f.Cbo("cboBase").SetListIndex(2);
    f.OpenDem(dem, "Local file");
    ASSERT_TRUE(PumpQt([&] { return !gBusy && !f.Running(); }, 60));
    ASSERT_TRUE(gDemLoaded) << f.Txt("txtLog").Text();
    // A tributary's outlet: the Moselle above its mouth at Koblenz.
    f.Txt("txtLat").SetText("50.30");
    f.Txt("txtLon").SetText("7.45");
    f.Txt("txtSnap").SetText("5000");
    f.Cbo("cboSnapMethod").SetListIndex(1);
    f.Txt("txtThr").SetText("100");
    f.Cmd("cmdCalc").Click();
    ASSERT_TRUE(PumpQt([&] { return !f.Running(); }, 100));
    ASSERT_TRUE(f.HaveResult()) << f.Txt("txtLog").Text();
    std::cout << f.Txt("txtResults").Text() << '\n';

    prompts.save_as = (dir / "report.pdf").string();
    f.Cmd("cmdExpPdf").Click();
    // The web map's temporary folder inside the test's folder.
    const char* old_tmp = std::getenv("TMPDIR");
    const std::string saved_tmp = old_tmp != nullptr ? old_tmp : "";
    ::setenv("TMPDIR", dir.path().c_str(), 1);
    f.Cmd("cmdWebMap").Click();
    if (old_tmp != nullptr) {
      ::setenv("TMPDIR", saved_tmp.c_str(), 1);
    } else {
      ::unsetenv("TMPDIR");
    }
    QCoreApplication::processEvents();
    EXPECT_NE(f.Txt("txtLog").Text().find("Exported " + prompts.save_as), std::string::npos)
        << f.Txt("txtLog").Text();
    ASSERT_EQ(prompts.opened.size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(prompts.opened[0]));

    const std::filesystem::path out = PONTIVO_SCREEN_DIR;
    std::filesystem::create_directories(out);
    std::cout << "report of " << std::filesystem::file_size(prompts.save_as) << " bytes\n";
    qtbind::FormWindow* window = session.host().WindowOf(f);
    ASSERT_NE(window, nullptr);
    const auto grab = out / "export_done.png";
    ASSERT_TRUE(window->grab().toImage().save(QString::fromStdString(grab.string())));
    std::cout << "window grabbed to " << grab.string() << '\n';

    if (std::system("command -v pdftoppm >/dev/null 2>&1") != 0) {
      std::cout << "[ SKIPPED  ] pdftoppm is not installed: the report page is not rendered\n";
    } else {
      const auto page = out / "export_report_page1";
      const std::string command =
          "pdftoppm -f 1 -l 1 -r 90 -png -singlefile " + prompts.save_as + " " + page.string();
      ASSERT_EQ(std::system(command.c_str()), 0) << command;
      const QImage image(QString::fromStdString(page.string() + ".png"));
      EXPECT_FALSE(image.isNull());
      std::cout << "report page 1 rendered to " << page.string() << ".png\n";
    }
    for (const std::string& b : prompts.boxes) std::cout << "box: " << b << '\n';
  }
}

}  // namespace
}  // namespace pontivo::catchment::ui
