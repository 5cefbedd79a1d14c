// cad_bench [entities] [--reps N]: times writing and reading a drawing of 5,000 entities (by
// default): polylines with bulges, texts, paragraph texts, dimensions and points in the mix a
// drawing run makes. Prints the best time of each step over the repetitions, the file size and
// the writer's throughput (the DXF bytes over the time of writing them, to memory and to the
// file).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "cad/document.h"
#include "cad/dxf.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace cad = pontivo::cad;

// Adds exactly one model-space entity per index, so the space's count must equal count; main
// relies on this after reading back.
void Fill(cad::Document& doc, int count) {
  doc.Linetypes().Load("DASHED", "acad.lin");
  cad::Layer& layer = doc.Layers().Add("Pontivo-000");
  doc.ActiveLayer(layer);
  cad::Block& ms = doc.ModelSpace();
  for (int i = 0; i < count; ++i) {
    // A grid of 100 columns, 3 units apart, in rows 2 units apart; the row uses integer division.
    // Index 250 lands at x = 150, y = 4.
    const double x = (i % 100) * 3.0;
    const double y = (i / 100) * 2.0;
    // Each kind gets every fifth index, and as 100 is a multiple of 5, a column holds a single
    // kind.
    switch (i % 5) {
      case 0: {
        // The first point is repeated at the end to close the rectangle's outline.
        auto& p = ms.AddLightWeightPolyline({x, y, x + 2, y, x + 2, y + 1, x, y + 1, x, y});
        // A bulge is the tangent of a quarter of the arc's angle, so 0.25 bends the segment by
        // about 56 degrees.
        p.SetBulge(1, 0.25);
        p.Linetype("DASHED");
        break;
      }
      case 1:
        ms.AddText("R.L. " + std::to_string(100 + i * 0.01), {x, y, 0}, 0.2).Rotation(1.5708);
        break;
      case 2:
        ms.AddMText({x, y, 0}, 3, "Name of Work:\nitem " + std::to_string(i));
        break;
      case 3:
        ms.AddDimAligned({x, y, 0}, {x + 2.5, y, 0}, {x + 1.25, y - 0.5, 0}).Color(2);
        break;
      default:
        ms.AddPoint({x, y, 0});
        break;
    }
  }
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
  int count = 5000;
  int reps = 5;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--reps" && i + 1 < argc) {
      // atoi gives 0 for text that is not a number; the floor of 1 ensures that the loop runs and
      // the times below get real values.
      reps = std::max(1, std::atoi(argv[++i]));
    } else {
      count = std::max(1, std::atoi(a.c_str()));
    }
  }
  const auto file = std::filesystem::temp_directory_path() / "pontivo-cad-bench.dxf";
  // Start values above any real timing, so the first repetition replaces them.
  double build = 1e30, write = 1e30, save = 1e30, read = 1e30, open = 1e30;
  std::size_t bytes = 0;
  for (int r = 0; r < reps; ++r) {
    auto t0 = Clock::now();
    cad::Document doc;
    Fill(doc, count);
    auto t1 = Clock::now();
    const std::string dxf = cad::WriteDxf(doc.Content());
    auto t2 = Clock::now();
    doc.SaveAs(file);
    auto t3 = Clock::now();
    auto drawing = cad::ReadDxf(dxf);
    auto t4 = Clock::now();
    // Reads the file SaveAs has just written, so the save must come first.
    cad::Document back(file);
    auto t5 = Clock::now();
    // Checked after the last clock reading, so it costs no measured time; a reader that lost
    // entities would otherwise look fast.
    if (back.ModelSpace().Count() != count || drawing->ModelSpace().Count() != count) {
      std::fprintf(stderr, "cad_bench: read back %d entities, expected %d\n",
                   back.ModelSpace().Count(), count);
      return 1;
    }
    bytes = dxf.size();
    build = std::min(build, Ms(t1 - t0));
    write = std::min(write, Ms(t2 - t1));
    save = std::min(save, Ms(t3 - t2));
    read = std::min(read, Ms(t4 - t3));
    open = std::min(open, Ms(t5 - t4));
  }
  std::filesystem::remove(file);
  std::printf("cad_bench: %d entities, %zu bytes of DXF, best of %d\n", count, bytes, reps);
  std::printf("  build the model      %8.1f ms\n", build);
  std::printf("  write DXF (memory)   %8.1f ms\n", write);
  std::printf("  save (write + file)  %8.1f ms\n", save);
  const double mb = static_cast<double>(bytes) / 1e6;
  // Times are in milliseconds, hence the division: 2 MB in 40 ms is 2 / 0.04 = 50 MB/s.
  std::printf("  writer throughput    %8.1f MB/s to memory, %.1f MB/s to the file\n",
              mb / (write / 1000), mb / (save / 1000));
  std::printf("  read DXF (memory)    %8.1f ms\n", read);
  std::printf("  open (file + read)   %8.1f ms\n", open);
  return 0;
}
