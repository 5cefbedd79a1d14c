// project_load_bench [MB] [--png FILE]: opens the design window on the Qt binding (offscreen) for a project
// whose Data.vd3 holds a report of MB megabytes (200 unless given) and prints how long the load
// took until the window had drawn it, and the memory it took: the peak (VmHWM) above what the
// process held before, in megabytes and as a multiple of the file's size. With --png, the page
// "Result" with the report is grabbed into FILE, to be looked at.

#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/num_helper.h"
#include "design_input/design_globals.h"
#include "design_input/frm_data.h"
#include "design_input/project_files.h"
#include "large_report.h"
#include "platform/formkit/forms.h"
#include "platform/formkit/prompts.h"
#include "platform/formkit/testing/test_host.h"
#include "platform/qt/form_window.h"
#include "platform/qt/qt_host.h"

namespace {

namespace fs = std::filesystem;
namespace fk = pontivo::formkit;
namespace di = pontivo::design_input;

// A field of /proc/self/status in kB ("VmHWM", "VmRSS").
long StatusKb(const std::string& key) {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(key + ":", 0) == 0) return std::atol(line.c_str() + key.size() + 1);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const double megabytes = argc > 1 ? std::atof(argv[1]) : 200;
  const std::string png = argc > 3 && std::string(argv[2]) == "--png" ? argv[3] : "";
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  pontivo::qtbind::QtHost host;
  fk::testing::ScriptedPrompts prompts([](const std::string& m) {
    std::fprintf(stderr, "message: %s\n", m.c_str());
  });
  fk::InstallHost(&host);
  fk::InstallPrompts(&prompts);

  const fs::path dir = fs::temp_directory_path() / ("pontivo-load-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir / "Bridge");
  di::SetUserDataDir(dir);
  const std::string project = (dir / "Bridge").string() + "/";
  di::WriteProjectFiles(project, {{di::kVpdFile, di::VpdFileText({{1, "Load bench"}})}});
  pontivo::bench::WriteReport(project + di::kVd3File, static_cast<std::size_t>(megabytes * 1e6));
  std::ofstream(dir / "Vorlen.tmp", std::ios::binary) << project << "\r\n";
  pontivo::app::gNumHelper = std::make_unique<pontivo::app::NumHelper>();
  const double file_mb = static_cast<double>(fs::file_size(project + di::kVd3File)) / 1e6;

  const long before_kb = StatusKb("VmRSS");
  const auto start = std::chrono::steady_clock::now();
  auto& f = fk::Forms::Get<di::FrmData>();
  f.Show(fk::ShowMode::kModeless);
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double peak_mb = static_cast<double>(StatusKb("VmHWM") - before_kb) * 1024 / 1e6;
  std::printf("Data.vd3 of %.1f MB: loaded and drawn in %.1f s, peak memory %.0f MB above the start "
              "(%.1f times the file), report of %zu characters\n",
              file_mb, seconds, peak_mb, peak_mb / file_mb, f.Rtb("rtbRes").Text().size());

  if (!png.empty()) {
    f.Tab("SSTab1").SetTab(di::FrmData::kPageResult);
    QCoreApplication::processEvents();
    host.WindowOf(f)->grab().toImage().save(QString::fromStdString(png));
  }
  fk::Forms::Reset();
  pontivo::app::gNumHelper.reset();
  di::SetUserDataDir({});
  fs::remove_all(dir);
  return 0;
}
