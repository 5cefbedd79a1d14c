// map_bench [--reps N]: redraws the catchment map over a synthetic 4000 x 4000 DEM (16 M cells)
// with a catchment result on it, at the window's map size (866 x 507) and at 1920 x 1080, in
// both the smooth and the plain drawing. Prints milliseconds per redraw (the map model drawing
// into its recorded list) and per paint (the list painted by the Qt binding into an image).
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>

#include "catchment/core/records.h"
#include "catchment/ui/map_draw.h"
#include "catchment/ui/map_view.h"
#include "platform/formkit/canvas.h"
#include "platform/qt/qt_canvas.h"

namespace {

using namespace pontivo::catchment;
using namespace pontivo::catchment::ui;
namespace fk = pontivo::formkit;

constexpr int kN = 4000;
constexpr double kCell = 10;

std::shared_ptr<DelineationResult> MakeWorld() {
  gDem = GridHeader{};
  gDem.NCols = gDem.NRows = kN;
  gDem.XMin = 400000;
  gDem.YMax = 2100000;
  gDem.CellX = gDem.CellY = kCell;
  gDem.CrsKind = kCrsUtm;
  gDem.UtmZone = 43;
  gDemZ.resize(static_cast<std::size_t>(kN) * kN);
  for (int r = 0; r < kN; ++r) {
    for (int c = 0; c < kN; ++c) {
      gDemZ[static_cast<std::size_t>(r) * kN + c] =
          static_cast<float>(500 + 200 * std::sin(c / 150.0) * std::cos(r / 210.0) + 0.02 * r);
    }
  }
  gDemZMin = 300;
  gDemZMax = 800;
  gDemLoaded = true;
  gDemSource = "Local file";
  InitMapZone();
  auto res = std::make_shared<DelineationResult>();
  res->Grid = gDem;
  res->Mask.assign(gDemZ.size(), 0);
  const double cx = kN / 2.0, cy = kN / 2.0, radius = kN * 0.4;
  for (int r = 0; r < kN; ++r) {
    for (int c = 0; c < kN; ++c) {
      if (std::hypot(c - cx, r - cy) < radius) res->Mask[static_cast<std::size_t>(r) * kN + c] = 1;
    }
  }
  res->MaskRowMin = res->MaskColMin = static_cast<int>(cx - radius);
  res->MaskRowMax = res->MaskColMax = static_cast<int>(cx + radius);
  PolyRing ring;
  for (int i = 0; i <= 20000; ++i) {
    const double a = 2 * std::numbers::pi * (i % 20000) / 20000;
    const double wobble = 1 + 0.05 * std::sin(a * 40);
    ring.X.push_back(gDem.XMin + (cx + radius * wobble * std::cos(a)) * kCell);
    ring.Y.push_back(gDem.YMax - (cy + radius * wobble * std::sin(a)) * kCell);
  }
  res->Boundary = {ring};
  for (int s = 0; s < 400; ++s) {
    StreamLine line;
    const double a = 2 * std::numbers::pi * s / 400;
    for (int k = 0; k <= 200; ++k) {
      const double d = radius * (1 - k / 200.0) * 0.95;
      line.X.push_back(gDem.XMin + (cx + d * std::cos(a + 0.002 * k)) * kCell);
      line.Y.push_back(gDem.YMax - (cy + d * std::sin(a + 0.002 * k)) * kCell);
    }
    line.UpAreaKm2 = 1 + s;
    res->Streams.push_back(line);
  }
  res->OutletE = res->SnapE = gDem.XMin + cx * kCell;
  res->OutletN = res->SnapN = gDem.YMax - cy * kCell;
  return res;
}

double Ms(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

}  // namespace

int main(int argc, char** argv) {
  int reps = 10;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--reps") == 0) reps = std::max(1, std::atoi(argv[i + 1]));
  }
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);
  const auto result = MakeWorld();
  std::printf("map redraw over %d x %d cells, catchment ring of %zu vertices, %zu streams, %d reps\n",
              kN, kN, result->Boundary[0].X.size(), result->Streams.size(), reps);
  for (const auto& [w, h] : {std::pair{866, 507}, std::pair{1920, 1080}}) {
    for (const bool smooth : {true, false}) {
      gMapReady = true;
      gBasemap = 2;
      ZoomToCatchment(result.get(), w, h);
      fk::DrawingList list(w * fk::kTwipsPerPixel, h * fk::kTwipsPerPixel);
      MapDrawInputs in;
      in.result = result;
      in.smooth = smooth;
      QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
      double redraw = 0, paint = 0;
      for (int r = 0; r < reps; ++r) {
        gViewX += 3 * gViewScale;  // a small pan each time
        const auto t0 = std::chrono::steady_clock::now();
        RedrawMap(list, w, h, in);
        const auto t1 = std::chrono::steady_clock::now();
        {
          QPainter painter(&image);
          pontivo::qtbind::QtCanvas canvas(painter, w * fk::kTwipsPerPixel, h * fk::kTwipsPerPixel);
          list.Replay(canvas);
        }
        const auto t2 = std::chrono::steady_clock::now();
        redraw += Ms(t1 - t0);
        paint += Ms(t2 - t1);
      }
      std::printf("%4d x %4d %-6s  redraw %7.1f ms  paint %7.1f ms\n", w, h,
                  smooth ? "smooth" : "plain", redraw / reps, paint / reps);
    }
  }
  return 0;
}
