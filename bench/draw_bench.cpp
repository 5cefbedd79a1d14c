// draw_bench [--reps N] [--series S] [--spans N [--span M]]: times one whole Draw of a typical
// calculated project. The project is the worked trapezoid (catchment 1 square mile, HFL 101.5)
// with its stream section in Data.vd1, calculated once with the shipped design tables on a
// headless desktop; --spans fixes the number of spans (of M metres, 8 unless given) instead of
// the ones Calculate finds. Each repetition draws it from the template into a fresh Pontivo.dxf
// (connection, every view, the tables and notes, the save) and is timed as a whole. Prints the
// best and median time and the number of entities the run drew. Then it draws 25 times into one
// drawing, as an engineer redraws after a change, S times over (1 unless given) from a fresh
// drawing, and prints the 1st and the 25th Draw of each series and the best of each over the
// series (on a loaded machine the best is the figure to compare). Runs beside the design tables
// and the template (build/bin).

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/design_db.h"
#include "app/num_helper.h"
#include "arrangement_drawing/draw_run.h"
#include "arrangement_drawing/routines.h"
#include "cad/document.h"
#include "cad/entities.h"
#include "component_drawing/cad_connect.h"
#include "component_drawing/cad_link.h"
#include "component_drawing/drawing_context.h"
#include "design_input/design_globals.h"
#include "design_input/frm_data.h"
#include "design_input/input_dialogs.h"
#include "design_input/placeholders.h"
#include "design_input/project_files.h"
#include "hydraulics/calculate_run.h"
#include "platform/formkit/forms.h"
#include "platform/formkit/testing/test_host.h"
#include "platform/textfile/textfile.h"
#include "platform/vb/number.h"

namespace {

namespace fs = std::filesystem;
namespace fk = pontivo::formkit;
namespace di = pontivo::design_input;
using Clock = std::chrono::steady_clock;

fs::path ProgramDir() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::current_path() : exe.parent_path();
}

void TypeRow(fk::FlexGrid& g, int r, const char* chainage, const char* level) {
  g.SetTextMatrix(r, 0, std::to_string(r));
  g.SetTextMatrix(r, 1, chainage);
  g.SetTextMatrix(r, 2, level);
}

}  // namespace

// Draws into one drawing, the first included.
constexpr int kDrawsIntoOne = 25;

int main(int argc, char** argv) {
  int reps = 10;
  int series = 1;
  int spans = 0;
  std::string span = "8";
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--reps" && i + 1 < argc) {
      reps = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--series" && i + 1 < argc) {
      series = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--spans" && i + 1 < argc) {
      spans = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--span" && i + 1 < argc) {
      span = argv[++i];
    } else {
      std::fprintf(stderr, "usage: draw_bench [--reps N] [--series S] [--spans N [--span M]]\n");
      return 2;
    }
  }

  // A headless desktop that answers every message box with OK.
  fk::testing::TestHost host([](const std::string&) {});
  fk::testing::ScriptedPrompts prompts([](const std::string&) {});
  fk::InstallHost(&host);
  fk::InstallPrompts(&prompts);

  const fs::path program = ProgramDir();
  di::SetUserDataDir({});
  pontivo::app::gNumHelper = std::make_unique<pontivo::app::NumHelper>();
  pontivo::app::OpenDesignTables(program);
  pontivo::hydraulics::InstallHydraulics();
  di::InstallInputDialogs();
  di::SetTemplateDrawingPath(program / di::kTemplateDrawingFile);
  pontivo::component_drawing::SetViewerCommand("");  // nothing is shown

  std::string pattern = (fs::temp_directory_path() / "pontivo-draw-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  const fs::path folder = pattern;
  // The stream bed 600 m up and down stream at 1 : 120, a pair of points every 30 m.
  std::vector<di::GradientRow> bed;
  for (int k = 1; k <= 20; ++k) {
    const double d = 30.0 * k;
    bed.push_back({std::to_string(k), pontivo::vb::CStr(d), pontivo::vb::CStr(100 + d / 120),
                   pontivo::vb::CStr(d), pontivo::vb::CStr(100 - d / 120), "", ""});
  }
  pontivo::textfile::WriteAllText(folder / di::kVd1File, di::GradientFileText(bed));

  auto& f = fk::Forms::Get<di::FrmData>();
  f.Show(fk::ShowMode::kModeless);
  // A broad river section, 200 m across, typed every metre: the bed at 100 m between 60 and
  // 140 m, the banks rising to 104 m at both ends.
  auto& grid = f.Grid("MSFG1", 0);
  constexpr int kPoints = 201;
  grid.SetRows(kPoints + 1);
  for (int i = 0; i < kPoints; ++i) {
    const double x = i * 1.0;
    const double level = x < 60 ? 100 + (60 - x) / 15 : x > 140 ? 100 + (x - 140) / 15 : 100;
    TypeRow(grid, i + 1, pontivo::vb::CStr(x).c_str(), pontivo::vb::CStr(level).c_str());
  }
  f.Txt("txtCo", 0).SetText("0.04");
  f.Txt("txtCatchment").SetText("12");
  f.Txt("txtHFL").SetText("102");
  f.Txt("txtProjDir").SetText(folder.string());
  f.Txt("txtName").SetText("Minor bridge at Km 12/400");
  f.Txt("txtMid").SetText("100");
  if (spans > 0) {
    f.Chk("chkFix", 0).SetValue(1);
    f.Txt("txtNos", 1).SetText(std::to_string(spans));
    f.Txt("txtSpanDist").SetText(span);
  }
  f.Cmd("cmdCal").Click();
  if (!f.Cmd("cmdDraw").Enabled()) {
    std::fprintf(stderr, "the project did not calculate\n");
    return 1;
  }

  std::vector<double> ms;
  int drawn = 0;
  const std::string layer = f.Txt("txtLayer").Text();
  // One Draw into a fresh drawing, timed.
  auto draw_fresh = [&] {
    fs::remove(folder / di::kProjectDrawingFile);
    pontivo::component_drawing::ResetCadLink();
    pontivo::component_drawing::ResetContext();
    f.Txt("txtLayer").SetText(layer);
    const auto t0 = Clock::now();
    pontivo::arrangement_drawing::RunDraw(f);
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  };
  for (int r = 0; r < reps; ++r) {
    ms.push_back(draw_fresh());
    drawn = 0;
    const auto* space = pontivo::component_drawing::gCadSpace;
    for (int i = 0; space != nullptr && i < space->Count(); ++i) {
      if (space->Item(i).Layer() == pontivo::component_drawing::gCadLayer) ++drawn;
    }
  }
  const auto size = fs::file_size(folder / di::kProjectDrawingFile);
  // The last of the runs above drew into a fresh drawing: the first Draw into the one drawing.
  // Then Draw again and again into the same drawing, as an engineer redraws after a change:
  // each run adds its layer to what the file already holds (the first Draw is the 1st of these
  // 25). Each further series starts again from a fresh drawing.
  std::vector<double> firsts = {ms.back()};
  std::vector<double> lasts;
  // The save of the drawing alone (as the run ends with it), after the 1st and the 25th Draw.
  auto time_save = [] {
    const auto t0 = Clock::now();
    pontivo::component_drawing::SaveDrawing();
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  };
  std::vector<double> first_saves;
  std::vector<double> last_saves;
  std::vector<double> again;
  int held = 0;
  // What the entities keep of their last write for the next save (the heap behind each entity's
  // room for it), and how many of them are dimensions and tables (which keep their blocks too).
  std::size_t kept_bytes = 0;
  int with_blocks = 0;
  for (int s = 0; s < series; ++s) {
    if (s > 0) firsts.push_back(draw_fresh());
    first_saves.push_back(time_save());
    again.clear();
    for (int r = 0; r < kDrawsIntoOne - 1; ++r) {
      const auto t0 = Clock::now();
      pontivo::arrangement_drawing::RunDraw(f);
      again.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    lasts.push_back(again.back());
    last_saves.push_back(time_save());
    held = pontivo::component_drawing::gCadSpace != nullptr
               ? pontivo::component_drawing::gCadSpace->Count()
               : 0;
    kept_bytes = 0;
    with_blocks = 0;
    for (int i = 0; i < held; ++i) {
      const pontivo::cad::Entity& e = pontivo::component_drawing::gCadSpace->Item(i);
      const std::string& kept = pontivo::cad::detail::WrittenBytes(e);
      if (kept.capacity() > std::string().capacity()) kept_bytes += kept.capacity() + 1;
      if (e.Kind() == pontivo::cad::EntityKind::kDimAligned ||
          e.Kind() == pontivo::cad::EntityKind::kTable) {
        ++with_blocks;
      }
    }
  }
  const auto last_size = fs::file_size(folder / di::kProjectDrawingFile);
  std::sort(ms.begin(), ms.end());
  std::printf("draw_bench: one whole Draw of a calculated project (%s spans of %s m, New type, "
              "%d ground points, %zu stream-bed pairs)\n",
              f.Txt("txtNos", 1).Text().c_str(), f.Txt("txtSpanDist").Text().c_str(), kPoints,
              bed.size());
  std::printf("entities drawn %d, Pontivo.dxf %.1f KiB\n", drawn, size / 1024.0);
  std::printf("Draw: best %.1f ms, median %.1f ms over %d runs\n", ms.front(), ms[ms.size() / 2],
              reps);
  std::printf("Draws 2 to 5 into the same drawing: %.1f, %.1f, %.1f, %.1f ms\n", again[0],
              again[1], again[2], again[3]);
  for (int s = 0; s < series; ++s) {
    std::printf("Draw 1 into the drawing: %.1f ms; draw %d: %.1f ms (%d entities in the drawing "
                "after it, Pontivo.dxf %.1f MiB)\n",
                firsts[static_cast<std::size_t>(s)], kDrawsIntoOne,
                lasts[static_cast<std::size_t>(s)], held, last_size / 1048576.0);
  }
  const double best_first = *std::min_element(firsts.begin(), firsts.end());
  const double best_last = *std::min_element(lasts.begin(), lasts.end());
  std::printf("best of %d series: draw 1 %.1f ms, draw %d %.1f ms, ratio %.2f\n", series,
              best_first, kDrawsIntoOne, best_last, best_last / best_first);
  std::printf("the save alone, best of %d series: after draw 1 %.1f ms, after draw %d %.1f ms\n",
              series, *std::min_element(first_saves.begin(), first_saves.end()), kDrawsIntoOne,
              *std::min_element(last_saves.begin(), last_saves.end()));
  std::printf("kept for the next save: %.1f MiB in the entities of the drawing (%d of them "
              "dimensions and tables, with their blocks)\n",
              static_cast<double>(kept_bytes) / 1048576.0, with_blocks);
  for (const auto& shown : prompts.Shown()) std::printf("message box: %s\n", shown.text.c_str());

  fk::Forms::Reset();
  pontivo::app::CloseDesignTables();
  std::error_code ec;
  fs::remove_all(folder, ec);
  return 0;
}
