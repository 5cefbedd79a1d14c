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
#include <QFont>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "catchment/core/dem.h"
#include "catchment/core/feedback.h"
#include "catchment/core/records.h"
#include "catchment/core/run.h"
#include "catchment/ui/frm_main_catchment.h"
#include "catchment/ui/map_view.h"
#include "platform/formkit/forms.h"
#include "platform/formkit/settings.h"
#include "platform/formkit/testing/test_host.h"
#include "platform/formkit/keys.h"
#include "platform/qt/form_window.h"
#include "platform/qt/qt_canvas.h"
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

// The log box of a long run: every line whole (wrapped inside the box, nothing to scroll
// sideways) and the newest line in sight after each new one.
TEST_F(CatchmentQt, LogShowsWholeLinesAndTheNewest) {
  fk::MemorySettings store;
  fk::SettingsStore* previous = fk::InstallSettings(&store);
  auto& f = fk::Forms::Get<FrmMainCatchment>();
  f.Show();
  auto* edit = qobject_cast<QPlainTextEdit*>(host_.WidgetOf(f.Txt("txtLog")));
  ASSERT_NE(edit, nullptr);
  for (int i = 1; i <= 40; ++i) {
    f.LogMsg("Step " + std::to_string(i) + ": reading /home/engineer/projects/river crossing " +
             std::to_string(i) + "/dem/COP30_19.0761_72.8774_25km.tif (3601 x 3601 cells) END" +
             std::to_string(i));
    QCoreApplication::processEvents();
    EXPECT_EQ(edit->horizontalScrollBar()->maximum(), 0) << i;
    // The caret after the newest line is in the visible part of the box, and so is that line.
    const QRect caret = edit->cursorRect();
    EXPECT_TRUE(edit->viewport()->rect().contains(caret)) << i;
    const QTextBlock newest = edit->document()->lastBlock().previous();
    ASSERT_TRUE(newest.isValid());
    EXPECT_TRUE(newest.text().endsWith(QString::fromStdString("END" + std::to_string(i))));
    for (const int at : {newest.position(), newest.position() + newest.length() - 1}) {
      QTextCursor cursor(edit->document());
      cursor.setPosition(at);
      EXPECT_TRUE(edit->viewport()->rect().contains(edit->cursorRect(cursor))) << i << " " << at;
    }
  }
  EXPECT_EQ(edit->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  EXPECT_GT(edit->verticalScrollBar()->maximum(), 0);
  // A long line takes more than one line of the box.
  const QTextBlock newest = edit->document()->lastBlock().previous();
  EXPECT_GT(newest.layout()->lineCount(), 1);

  qtbind::FormWindow* window = host_.WindowOf(f);
  ASSERT_NE(window, nullptr);
  const std::filesystem::path out = PONTIVO_SCREEN_DIR;
  std::filesystem::create_directories(out);
  const auto file = out / "log_wrapped.png";
  ASSERT_TRUE(window->grab().toImage().save(QString::fromStdString(file.string())));
  std::cout << "window grabbed to " << file.string() << '\n';
  ASSERT_TRUE(f.Unload());
  fk::InstallSettings(previous);
}

// Any tile request fails the test: the grabs below show the DEM background only.
class NoNetwork : public HttpClient {
 public:
  HttpResult Get(const std::string& url, const std::string&, const HttpLimits& = {}) override {
    ADD_FAILURE() << "tile request " << url;
    return {};
  }
};

TEST_F(CatchmentQt, MapWithDemAndResultIsGrabbed) {
  const std::string dem = std::string(PONTIVO_SHARED_DIR) + "/dem/pyflwdir_rhine_elv0.tif";
  if (!std::filesystem::exists(dem)) GTEST_SKIP() << "missing " << dem;
  fk::MemorySettings store;
  fk::SettingsStore* previous = fk::InstallSettings(&store);
  ResetMapState();
  auto& f = fk::Forms::Get<FrmMainCatchment>();
  f.SetTileHttpClient(std::make_unique<NoNetwork>());
  f.Show();
  f.Cbo("cboBase").SetListIndex(2);
  ASSERT_TRUE(LoadDem(dem, "Local file"));

  // The Rhine near the Dutch-German border, as the window's run would do it.
  RunSettings s;
  s.OutletLat = 51.8242715;
  s.OutletLon = 6.2642055;
  s.SnapDistM = 2000;
  s.SnapByAccumulation = true;
  s.StreamThresholdKm2 = 100;
  s.SmoothStrength = 2;
  RunFeedback feedback;
  auto result = std::make_shared<DelineationResult>(RunDelineation(gDem, gDemZ, s, feedback));
  ASSERT_GT(result->AreaKm2, 100000);
  gViewZone = result->Grid.UtmZone;
  gViewSouth = result->Grid.UtmSouth;
  gMapReady = true;
  f.SetResult(result);
  const std::int32_t w = f.MapWidthPx();
  const std::int32_t h = f.MapHeightPx();
  ZoomToCatchment(result.get(), w, h);

  qtbind::FormWindow* window = host_.WindowOf(f);
  ASSERT_NE(window, nullptr);
  const std::filesystem::path out = PONTIVO_SCREEN_DIR;
  std::filesystem::create_directories(out);
  const int bar = window->height() - window->Client()->height();
  // The outlet's pixel: the snapped marker is drawn there, in its green.
  double ve = 0, vn = 0, px = 0, py = 0;
  GridToView(result->Grid, result->SnapE, result->SnapN, ve, vn);
  WorldToScreen(ve, vn, w, h, px, py);
  // Pixels of the map picture in the grab (inside the picture's 1-pixel border).
  auto at = [&](const QImage& image, double x, double y) {
    return image.pixelColor(static_cast<int>(5760 / 15 + 1 + x), static_cast<int>(bar + 540 / 15 + 1 + y));
  };
  for (const bool smooth : {true, false}) {
    f.SetSmoothMap(smooth);
    f.RedrawMap();
    QCoreApplication::processEvents();
    const QImage image = window->grab().toImage();
    const auto file = out / (smooth ? "map_smooth.png" : "map_plain.png");
    ASSERT_TRUE(image.save(QString::fromStdString(file.string())));
    std::cout << "map grabbed to " << file.string() << '\n';
    EXPECT_EQ(at(image, px, py), QColor(42, 157, 143)) << smooth;
    // The legend box's white and the footer's start.
    EXPECT_EQ(at(image, w - 100, h - 100), QColor(255, 255, 255));
  }

  // A drag: the map follows the hand at once, the legend stays; released, the map is drawn
  // afresh once the settle timer has run.
  f.SetSmoothMap(true);
  f.RedrawMap();
  auto& pic = f.Pic("picMap");
  pic.Mouse(fk::MouseAction::kDown, fk::kLeftButton, 0, 300 * 15, 200 * 15);
  pic.Mouse(fk::MouseAction::kMove, fk::kLeftButton, 0, 420 * 15, 260 * 15);
  QCoreApplication::processEvents();
  const QImage moved = window->grab().toImage();
  ASSERT_TRUE(moved.save(QString::fromStdString((out / "map_panning.png").string())));
  std::cout << "map grabbed while panning to " << (out / "map_panning.png").string() << '\n';
  EXPECT_EQ(at(moved, px + 120, py + 60), QColor(42, 157, 143));
  EXPECT_EQ(at(moved, 60, 30), QColor(244, 244, 240));  // uncovered by the moved map
  EXPECT_EQ(at(moved, w - 100, h - 100), QColor(255, 255, 255));
  pic.Mouse(fk::MouseAction::kUp, fk::kLeftButton, 0, 420 * 15, 260 * 15);
  EXPECT_TRUE(f.MapMoved());
  // The settle timer starts the full redraw off the window's thread; meanwhile the moved
  // picture stays (grabbed while the render is under way, when the loop sees it).
  const int painted_before = qtbind::LayerImagesRenderedAtPaint();
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  bool grabbed_settling = false;
  while (f.MapMoved() && std::chrono::steady_clock::now() < until) {
    QCoreApplication::processEvents();
    if (f.MapRendering() && !grabbed_settling) {
      grabbed_settling = true;
      const QImage settling = window->grab().toImage();
      ASSERT_TRUE(settling.save(QString::fromStdString((out / "map_settling.png").string())));
      std::cout << "map grabbed while its settled picture renders to "
                << (out / "map_settling.png").string() << '\n';
      EXPECT_EQ(at(settling, px + 120, py + 60), QColor(42, 157, 143));
    }
  }
  ASSERT_FALSE(f.MapMoved());
  QCoreApplication::processEvents();
  // The settled picture's image was made off the window's thread: its paint only copied it.
  EXPECT_EQ(qtbind::LayerImagesRenderedAtPaint(), painted_before);
  const QImage settled = window->grab().toImage();
  ASSERT_TRUE(settled.save(QString::fromStdString((out / "map_settled.png").string())));
  std::cout << "map grabbed once settled to " << (out / "map_settled.png").string() << '\n';
  EXPECT_EQ(at(settled, px + 120, py + 60), QColor(42, 157, 143));
  // The settled picture from the layer's kept image is the one its calls paint directly.
  auto render = [&](qtbind::LayerImages* images) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    qtbind::QtCanvas canvas(painter, w * 15.0, h * 15.0, images);
    pic.Render(canvas);
    return image;
  };
  qtbind::LayerImages images;
  EXPECT_TRUE(render(&images) == render(nullptr));
  EXPECT_EQ(images.Rendered(), 1);

  // A zoom in shows the same picture twice the size about the centre until it settles.
  f.Cmd("cmdZoomIn").Click();
  EXPECT_TRUE(f.MapMoved());
  QCoreApplication::processEvents();
  const QImage zooming = window->grab().toImage();
  ASSERT_TRUE(zooming.save(QString::fromStdString((out / "map_zooming.png").string())));
  std::cout << "map grabbed while zooming to " << (out / "map_zooming.png").string() << '\n';
  EXPECT_EQ(at(zooming, w - 100, h - 100), QColor(255, 255, 255));

  EXPECT_TRUE(prompts_.Messages().empty());
  ASSERT_TRUE(f.Unload());
  fk::InstallSettings(previous);
  ResetMapState();
}

// Synthetic tiles in a scratch home folder's cache: a light grid square with its address, so
// that their placement on the UTM map can be looked at. The outermost row and column of the
// visible range are left out to show the ground colour.
TEST_F(CatchmentQt, MapWithCachedTilesIsGrabbed) {
  const std::string dem = std::string(PONTIVO_SHARED_DIR) + "/dem/pyflwdir_rhine_elv0.tif";
  if (!std::filesystem::exists(dem)) GTEST_SKIP() << "missing " << dem;
  test::TempDir home;
  const char* old_home = std::getenv("HOME");
  const std::string saved_home = old_home != nullptr ? old_home : "";
  ::setenv("HOME", home.path().c_str(), 1);
  fk::MemorySettings store;
  fk::SettingsStore* previous = fk::InstallSettings(&store);
  ResetMapState();
  auto& f = fk::Forms::Get<FrmMainCatchment>();
  auto http = std::make_unique<NoNetwork>();
  f.SetTileHttpClient(std::make_unique<NoNetwork>());
  f.Show();
  f.Cbo("cboBase").SetListIndex(2);
  ASSERT_TRUE(LoadDem(dem, "Local file"));
  InitMapZone();
  const std::int32_t w = f.MapWidthPx();
  const std::int32_t h = f.MapHeightPx();
  ZoomToDem(w, h);
  gViewScale /= 2;  // closer in: a few tiles fill the map
  const TileRange r = VisibleTiles(w, h, kBasemapOsm);
  ASSERT_LE(r.Count(), 64);
  ASSERT_GE(r.Count(), 4);
  for (std::int32_t y = r.y0; y <= r.y1 - 1; ++y) {
    for (std::int32_t x = r.x0; x <= r.x1 - 1; ++x) {
      QImage tile(256, 256, QImage::Format_RGB32);
      tile.fill(QColor(250, 240, 215));
      QPainter p(&tile);
      p.setPen(QPen(QColor(200, 80, 40), 3));
      p.drawRect(1, 1, 253, 253);
      p.setFont(QFont("DejaVu Sans", 18));
      p.drawText(QRect(0, 0, 256, 256), Qt::AlignCenter,
                 QString("%1/%2/%3").arg(r.z).arg(x).arg(y));
      p.end();
      const auto path = home.path() / ".rivolan" / "tiles" / "osm" / std::to_string(r.z) /
                        std::to_string(x) / (std::to_string(y) + ".png");
      std::filesystem::create_directories(path.parent_path());
      ASSERT_TRUE(tile.save(QString::fromStdString(path.string())));
    }
  }
  // The last row and column are missing; the server is never asked (it is empty here).
  store.Save("Rivolan", "Network", "TilesOpenStreetMap", "");
  f.Cbo("cboBase").SetListIndex(0);
  QCoreApplication::processEvents();
  EXPECT_TRUE(gTilesShown);
  qtbind::FormWindow* window = host_.WindowOf(f);
  ASSERT_NE(window, nullptr);
  const QImage image = window->grab().toImage();
  const std::filesystem::path out = PONTIVO_SCREEN_DIR;
  std::filesystem::create_directories(out);
  const auto file = out / "map_tiles.png";
  ASSERT_TRUE(image.save(QString::fromStdString(file.string())));
  std::cout << "map grabbed to " << file.string() << '\n';
  const auto& ops = f.Pic("picMap").Drawing().Ops();
  EXPECT_EQ(ops.back().text.rfind("\u00A9 OpenStreetMap contributors  |  grid: UTM ", 0), 0u)
      << ops.back().text;
  EXPECT_TRUE(prompts_.Messages().empty());
  ASSERT_TRUE(f.Unload());
  fk::InstallSettings(previous);
  ResetMapState();
  ::setenv("HOME", saved_home.c_str(), 1);
}

}  // namespace
}  // namespace pontivo::catchment::ui
