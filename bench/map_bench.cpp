// map_bench [--reps N]: redraws the catchment map over a synthetic 4000 x 4000 DEM (16 M cells)
// with a catchment result on it, at the window's map size (866 x 507) and at 1920 x 1080, in
// both the smooth and the plain drawing. Prints milliseconds per redraw (the map model drawing
// into its recorded list) and per paint (the list painted by the Qt binding into an image).
//
// Then it shows the catchment window itself on the Qt binding (offscreen) with a 1920 x 1080
// map and times what the user waits for, from the mouse or button event to the end of the
// picture widget's paint: a step of a pan while the mouse drags, its release, a zoom in and a
// zoom out (each shows the last map moved), and the settled view's picture (rendered off the
// window's thread: the time until it is shown, during which the window answers).
//
// Last, the same window at a natural pace, with the settle timer running on its own: a hand
// (a thread of its own) posts the mouse events at their times of the wall clock, as the desktop
// would deliver them, while the window thread runs its event loop. Drags of ten steps 16 ms
// apart, each starting 300 ms after the last release, and "+"/"-" clicked alternately every
// 300 ms. For each input: the wait from its posting to the map's next paint after it was
// handled (the press of a drag: to its handling), best, median and worst.
#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "catchment/core/records.h"
#include "catchment/ui/frm_main_catchment.h"
#include "catchment/ui/map_draw.h"
#include "catchment/ui/map_view.h"
#include "platform/formkit/canvas.h"
#include "platform/formkit/controls.h"
#include "platform/formkit/forms.h"
#include "platform/formkit/keys.h"
#include "platform/formkit/settings.h"
#include "platform/formkit/testing/test_host.h"
#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_host.h"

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

// Counts the paints of one widget.
class PaintCounter : public QObject {
 public:
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

using Clock = std::chrono::steady_clock;

// One input of the hand: a mouse event for a widget at a time after the start.
struct Input {
  QWidget* target = nullptr;
  QEvent::Type type = QEvent::MouseMove;
  QPoint at;
  double due_ms = 0;
  bool measured = true;  // counted in its kind's figures
  int kind = 0;          // index into the kinds printed
  // Filled in as it happens.
  Clock::time_point posted{};
  Clock::time_point handled{};
};

// Watches the inputs' targets: when each posted input has been handled (in the order posted;
// the filter delivers it itself to see the end of its handling) and when the map has painted.
class Watcher : public QObject {
 public:
  Watcher(std::vector<Input>& inputs, QWidget* map) : inputs_(inputs), map_(map) {}
  std::vector<Clock::time_point> paints;
  std::atomic<std::size_t> posted{0};

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == map_ && event->type() == QEvent::Paint) paints.push_back(Clock::now());
    const QEvent::Type t = event->type();
    if (delivering_ || (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonRelease &&
                        t != QEvent::MouseMove)) {
      return false;
    }
    if (next_ >= posted.load() || inputs_[next_].target != watched || inputs_[next_].type != t) {
      return false;
    }
    Input& in = inputs_[next_++];
    delivering_ = true;
    QCoreApplication::sendEvent(watched, event);
    delivering_ = false;
    in.handled = Clock::now();
    return true;
  }

 private:
  std::vector<Input>& inputs_;
  QWidget* map_;
  std::size_t next_ = 0;
  bool delivering_ = false;
};

// Posts the inputs at their times from a thread of its own, while this thread runs the window's
// event loop until a second after the last input.
void PlayHand(std::vector<Input>& inputs, Watcher& watcher) {
  const Clock::time_point start = Clock::now() + std::chrono::milliseconds(50);
  // The device is made here, on the window's thread, before the hand uses it.
  const QPointingDevice* device = QPointingDevice::primaryPointingDevice();
  std::thread hand([&] {
    for (std::size_t i = 0; i < inputs.size(); ++i) {
      Input& in = inputs[i];
      std::this_thread::sleep_until(start + std::chrono::microseconds(
                                                static_cast<long long>(in.due_ms * 1000)));
      const bool press = in.type == QEvent::MouseButtonPress;
      const bool release = in.type == QEvent::MouseButtonRelease;
      const Qt::MouseButton button = press || release ? Qt::LeftButton : Qt::NoButton;
      const Qt::MouseButtons held = press || in.type == QEvent::MouseMove ? Qt::LeftButton
                                                                           : Qt::NoButton;
      auto* event = new QMouseEvent(in.type, QPointF(in.at), QPointF(in.at), button, held,
                                    Qt::NoModifier, device);
      in.posted = Clock::now();
      watcher.posted.store(i + 1);
      QCoreApplication::postEvent(in.target, event);
    }
  });
  QEventLoop loop;
  QTimer::singleShot(static_cast<int>(inputs.back().due_ms) + 1050, &loop, &QEventLoop::quit);
  loop.exec();
  hand.join();
}

// Best, median and worst of the waits.
void PrintWaits(const char* what, std::vector<double> waits) {
  if (waits.empty()) return;
  std::sort(waits.begin(), waits.end());
  std::printf("  %-44s best %6.1f  median %6.1f  worst %6.1f ms  (%zu inputs)\n", what,
              waits.front(), waits[waits.size() / 2], waits.back(), waits.size());
}

class NoTiles : public HttpClient {
 public:
  HttpResult Get(const std::string&, const std::string&, const HttpLimits& = {}) override {
    return {};
  }
};

// Milliseconds from the start of `action` until the map widget has painted once more (the Qt
// event loop runs meanwhile, as on the desktop).
template <typename Action>
double UntilPainted(PaintCounter& counter, Action&& action) {
  QCoreApplication::processEvents();
  const int before = counter.paints;
  const auto t0 = std::chrono::steady_clock::now();
  action();
  const auto limit = t0 + std::chrono::seconds(10);
  while (counter.paints == before && std::chrono::steady_clock::now() < limit) {
    QCoreApplication::processEvents();
  }
  return Ms(std::chrono::steady_clock::now() - t0);
}

// The window at a natural pace: drags 300 ms after the last release and "+"/"-" every 300 ms,
// the settle timer running on its own.
void NaturalPace(FrmMainCatchment& f, pontivo::qtbind::QtHost& host, QWidget* map, int reps) {
  QWidget* zoom_in = host.WidgetOf(f.Cmd("cmdZoomIn"));
  QWidget* zoom_out = host.WidgetOf(f.Cmd("cmdZoomOut"));
  enum { kPress, kFirstStep, kLaterStep, kRelease, kZoom, kKinds };
  const char* names[kKinds] = {"drag press, 300 ms after the last release (to handled)",
                               "drag's first step (to painted)", "drag's later steps (to painted)",
                               "drag release (to painted)", "+/- every 300 ms (to painted)"};
  std::vector<Input> inputs;
  double t = 0;
  for (int r = 0; r < reps; ++r) {
    const QPoint from(600 + 7 * (r % 5), 400);
    inputs.push_back({map, QEvent::MouseButtonPress, from, t, true, kPress});
    for (int step = 1; step <= 10; ++step) {
      inputs.push_back({map, QEvent::MouseMove, from + QPoint(8 * step, 3 * step), t + 16 * step,
                        true, step == 1 ? kFirstStep : kLaterStep});
    }
    inputs.push_back({map, QEvent::MouseButtonRelease, from + QPoint(80, 30), t + 176, true,
                      kRelease});
    t += 176 + 300;
  }
  const QPoint centre_in = zoom_in->rect().center();
  const QPoint centre_out = zoom_out->rect().center();
  for (int r = 0; r < 2 * reps; ++r) {
    QWidget* button = r % 2 == 0 ? zoom_in : zoom_out;
    const QPoint at = r % 2 == 0 ? centre_in : centre_out;
    inputs.push_back({button, QEvent::MouseButtonPress, at, t, false, kZoom});
    inputs.push_back({button, QEvent::MouseButtonRelease, at, t + 40, true, kZoom});
    t += 300;
  }
  Watcher watcher(inputs, map);
  for (QWidget* w : {map, zoom_in, zoom_out}) w->installEventFilter(&watcher);
  PlayHand(inputs, watcher);
  for (QWidget* w : {map, zoom_in, zoom_out}) w->removeEventFilter(&watcher);

  std::vector<double> waits[kKinds];
  int unhandled = 0;
  for (const Input& in : inputs) {
    if (!in.measured) continue;
    if (in.handled == Clock::time_point{}) {
      ++unhandled;
      continue;
    }
    Clock::time_point done = in.handled;
    if (in.kind != kPress) {
      // The map's first paint after the input was handled.
      const auto next = std::upper_bound(watcher.paints.begin(), watcher.paints.end(), in.handled);
      done = next != watcher.paints.end() ? *next : in.handled;
    }
    waits[in.kind].push_back(Ms(done - in.posted));
  }
  std::printf("natural pace (settle timer on its own, %d drags, %d zoom clicks):\n", reps,
              2 * reps);
  for (int k = 0; k < kKinds; ++k) PrintWaits(names[k], waits[k]);
  if (unhandled > 0) std::printf("  %d inputs not seen handled\n", unhandled);
}

// The loaded DEM, kept to be put back after a step gives it up.
struct SavedDem {
  GridHeader header = gDem;
  std::vector<float> z = gDemZ;
  double z_min = gDemZMin, z_max = gDemZMax;
};

void PutBack(const SavedDem& dem) {
  gDem = dem.header;
  gDemZ = dem.z;
  gDemZMin = dem.z_min;
  gDemZMax = dem.z_max;
  gDemLoaded = true;
  gDemSource = "Local file";
  InitMapZone();
}

// A render of the settled view stopped midway, as opening another DEM (the old one is given up)
// and closing the window do: the settle timer starts the render, which runs on its own for
// `midway_ms`, then `stop` runs on the window's thread; the figure is the time from the stop's
// start until the window is free again (the render's thread has ended).
template <typename Stop>
double StopMidRender(FrmMainCatchment& f, double midway_ms, Stop&& stop) {
  f.Cmd("cmdZoomIn").Click();
  QCoreApplication::processEvents();
  f.Tmr("tmrMapSettle").Tick();
  if (!f.MapRendering()) std::printf("  (no render under way)\n");
  std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long long>(midway_ms * 1000)));
  const auto t0 = std::chrono::steady_clock::now();
  stop();
  return Ms(std::chrono::steady_clock::now() - t0);
}

// The catchment window with a 1920 x 1080 map showing `result`: pan, zoom in and zoom out.
void WindowSteps(const std::shared_ptr<DelineationResult>& result, int reps) {
  pontivo::qtbind::QtHost host;
  // Message boxes (the DEM that cannot be read) are answered at once.
  pontivo::formkit::testing::ScriptedPrompts prompts([](const std::string&) {});
  pontivo::formkit::MemorySettings settings;
  fk::Host* previous_host = fk::InstallHost(&host);
  fk::Prompts* previous_prompts = fk::InstallPrompts(&prompts);
  fk::SettingsStore* previous_settings = fk::InstallSettings(&settings);
  {
    auto& f = fk::Forms::Get<FrmMainCatchment>();
    f.SetTileHttpClient(std::make_unique<NoTiles>());
    f.Show();
    f.Cbo("cboBase").SetListIndex(2);
    // The window grown until its map is 1920 x 1080 pixels inside the picture's border.
    const int map_w = 1920 * fk::kTwipsPerPixel, map_h = 1080 * fk::kTwipsPerPixel;
    f.Move(0, 0, f.Width() + map_w - f.Pic("picMap").ScaleWidth(),
           f.Height() + map_h - f.Pic("picMap").ScaleHeight());
    f.SetResult(result);
    gMapReady = true;
    ZoomToCatchment(result.get(), f.MapWidthPx(), f.MapHeightPx());
    f.RedrawMap();
    QWidget* widget = host.WidgetOf(f.Pic("picMap"));
    PaintCounter counter;
    widget->installEventFilter(&counter);
    for (int i = 0; i < 20 && counter.paints == 0; ++i) QCoreApplication::processEvents();
    std::printf("window map %d x %d pixels (widget %d x %d), smooth\n", f.MapWidthPx(),
                f.MapHeightPx(), widget->width(), widget->height());
    auto& pic = f.Pic("picMap");
    const double tw = fk::kTwipsPerPixel;
    // The settle timer fires by hand here, after each step has been painted.
    auto settle = [&] {
      return UntilPainted(counter, [&] { f.Tmr("tmrMapSettle").Tick(); });
    };
    double drag = 0, release = 0, zoom_in = 0, zoom_out = 0, settled = 0;
    for (int r = 0; r < reps; ++r) {
      pic.Mouse(fk::MouseAction::kDown, fk::kLeftButton, 0, 600 * tw, 400 * tw);
      for (int step = 1; step <= 4; ++step) {
        drag += UntilPainted(counter, [&] {
          pic.Mouse(fk::MouseAction::kMove, fk::kLeftButton, 0, (600 + 10 * step) * tw,
                    (400 + 5 * step) * tw);
        });
      }
      release += UntilPainted(counter, [&] {
        pic.Mouse(fk::MouseAction::kUp, fk::kLeftButton, 0, 640 * tw, 420 * tw);
      });
      settled += settle();
      zoom_in += UntilPainted(counter, [&] { f.Cmd("cmdZoomIn").Click(); });
      settled += settle();
      zoom_out += UntilPainted(counter, [&] { f.Cmd("cmdZoomOut").Click(); });
      settled += settle();
    }
    std::printf("  pan step while dragging (move to painted)  %7.1f ms\n", drag / reps / 4);
    std::printf("  pan release (to painted)                   %7.1f ms\n", release / reps);
    std::printf("  zoom in (click to painted)                 %7.1f ms\n", zoom_in / reps);
    std::printf("  zoom out (click to painted)                %7.1f ms\n", zoom_out / reps);
    std::printf("  settled picture (settle timer to shown)    %7.1f ms\n", settled / reps / 3);
    widget->removeEventFilter(&counter);
    NaturalPace(f, host, widget, reps);

    // Stopping a render midway: half the settled picture's time after the settle timer fired.
    const double midway = settled / reps / 3 / 2;
    const SavedDem dem;
    const std::string missing = "/nonexistent/map_bench_no_dem.tif";
    std::vector<double> dem_stops;
    for (int r = 0; r < reps; ++r) {
      dem_stops.push_back(StopMidRender(f, midway, [&] { f.OpenDem(missing, "Local file"); }));
      // The file cannot be read; its box is answered, and the DEM and the result put back.
      for (int i = 0; i < 1000 && f.Running(); ++i) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
      QCoreApplication::processEvents();
      PutBack(dem);
      f.SetResult(result);
      ZoomToCatchment(result.get(), f.MapWidthPx(), f.MapHeightPx());
      f.RedrawMap();
      QCoreApplication::processEvents();
    }
    std::printf("stopping the settled picture's render %.0f ms after it started:\n", midway);
    PrintWaits("open another DEM (until the window is free)", dem_stops);
    PrintWaits("close the window (until it has closed)",
               {StopMidRender(f, midway, [&] { f.Unload(); })});
    f.Unload();
  }
  fk::Forms::Reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  fk::InstallSettings(previous_settings);
  fk::InstallPrompts(previous_prompts);
  fk::InstallHost(previous_host);
}

}  // namespace

int main(int argc, char** argv) {
  int reps = 10;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--reps") == 0) reps = std::max(1, std::atoi(argv[i + 1]));
  }
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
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
  WindowSteps(result, reps);
  return 0;
}
