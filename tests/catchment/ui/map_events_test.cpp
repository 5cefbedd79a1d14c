// The map's mouse and toolbar events on the window model: click or pan by the 4-pixel rule,
// picking only with the left button and not while busy, double click, zoom buttons, the
// background choice and the coordinates label; the map moved at once while panning and
// zooming and drawn afresh once the view has settled.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <condition_variable>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <utility>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "catchment/core/dem.h"
#include "catchment/core/proj.h"
#include "catchment/core/util.h"
#include "catchment/ui/map_draw.h"
#include "catchment/ui/map_view.h"
#include "platform/formkit/control.h"
#include "platform/formkit/keys.h"
#include "support/temp_dir.h"
#include "window_fixture.h"

namespace pontivo::catchment::ui::test {
namespace {

constexpr double kTw = 15;

// Counts tile requests and fails each one.
class FailingHttp : public HttpClient {
 public:
  explicit FailingHttp(int* requests) : requests_(requests) {}
  HttpResult Get(const std::string&, const std::string&, const HttpLimits& = {}) override {
    ++*requests_;
    HttpResult r;
    r.reason = "offline";
    return r;
  }

 private:
  int* requests_;
};

class MapEventsTest : public CatchmentWindowTest {
 protected:
  MapEventsTest() {
    // The tile cache lives under the home folder: a scratch one here.
    const char* home = std::getenv("HOME");
    saved_home_ = home != nullptr ? home : "";
    ::setenv("HOME", home_.path().c_str(), 1);
    ResetMapState();
    f_ = &Open();
    f_->SetTileHttpClient(std::make_unique<FailingHttp>(&tile_requests_));
  }
  ~MapEventsTest() override {
    ResetMapState();
    ::setenv("HOME", saved_home_.c_str(), 1);
  }

  // A 100 x 100 UTM DEM of 30 m cells in zone 43 N, fitted to the map.
  void LoadDem() {
    gDem = GridHeader{};
    gDem.NCols = gDem.NRows = 100;
    gDem.XMin = 300000;
    gDem.YMax = 2110000;
    gDem.CellX = gDem.CellY = 30;
    gDem.CrsKind = kCrsUtm;
    gDem.UtmZone = 43;
    gDemZ.assign(100 * 100, 50.0f);
    ComputeDemStats();
    gDemLoaded = true;
    InitMapZone();
    ZoomToDem(f_->MapWidthPx(), f_->MapHeightPx());
    ASSERT_TRUE(gMapReady);
  }

  void Mouse(fk::MouseAction action, int button, double x, double y) {
    f_->Pic("picMap").Mouse(action, button, 0, x * kTw, y * kTw);
  }
  // Press at (x, y), move by (dx, dy), release there.
  void Gesture(int button, double x, double y, double dx, double dy) {
    Mouse(fk::MouseAction::kDown, button, x, y);
    Mouse(fk::MouseAction::kMove, button, x + dx, y + dy);
    Mouse(fk::MouseAction::kUp, button, x + dx, y + dy);
  }
  // The point under pixel (x, y), WGS 84.
  void LatLonAt(double x, double y, double& lat, double& lon) {
    double e = 0, n = 0;
    ScreenToWorld(x, y, f_->MapWidthPx(), f_->MapHeightPx(), e, n);
    UtmToLatLon(e, n, gViewZone, gViewSouth, lat, lon);
  }

  pontivo::test::TempDir home_;
  std::string saved_home_;
  FrmMainCatchment* f_ = nullptr;
  int tile_requests_ = 0;
};

TEST_F(MapEventsTest, ClickOrPanByTheFourPixelRule) {
  LoadDem();
  gBasemap = 2;
  struct Case {
    double dx, dy;
    bool pick;
  };
  const Case cases[] = {{0, 0, true},  {4, 0, true},   {0, -4, true}, {4, 4, true},
                        {5, 0, false}, {0, -5, false}, {-5, 5, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
    f_->Txt("txtLat").SetText("");
    const double x0 = gViewX, y0 = gViewY, s = gViewScale;
    double lat = 0, lon = 0;
    LatLonAt(300 + c.dx, 200 + c.dy, lat, lon);
    Gesture(fk::kLeftButton, 300, 200, c.dx, c.dy);
    if (c.pick) {
      EXPECT_EQ(f_->Txt("txtLat").Text(), FmtNum(lat, 7));
      EXPECT_EQ(f_->Txt("txtLon").Text(), FmtNum(lon, 7));
      EXPECT_TRUE(gOutletSet);
      EXPECT_DOUBLE_EQ(gOutletLat, lat);
      EXPECT_EQ(gViewX, x0);
      EXPECT_NE(f_->Txt("txtLog").Text().find("Outlet picked on map: " + FmtNum(lat, 7) + ", " +
                                               FmtNum(lon, 7)),
                std::string::npos);
    } else {
      EXPECT_EQ(f_->Txt("txtLat").Text(), "");
      EXPECT_DOUBLE_EQ(gViewX, x0 - c.dx * s);
      EXPECT_DOUBLE_EQ(gViewY, y0 + c.dy * s);
    }
  }
  EXPECT_EQ(tile_requests_, 0);
}

TEST_F(MapEventsTest, RightButtonAndBusyOnlyPan) {
  LoadDem();
  gBasemap = 2;
  Gesture(fk::kRightButton, 100, 100, 0, 0);
  EXPECT_FALSE(gOutletSet);
  const double x0 = gViewX;
  Gesture(fk::kRightButton, 100, 100, 10, 0);
  EXPECT_DOUBLE_EQ(gViewX, x0 - 10 * gViewScale);

  gBusy = true;
  Gesture(fk::kLeftButton, 100, 100, 0, 0);
  EXPECT_FALSE(gOutletSet);
  EXPECT_EQ(f_->Txt("txtLat").Text(), "");
  Gesture(fk::kLeftButton, 100, 100, 0, -20);
  EXPECT_DOUBLE_EQ(gViewX, x0 - 10 * gViewScale);
  gBusy = false;

  // No DEM shown: nothing at all.
  gMapReady = false;
  const double moved = gViewX;
  Gesture(fk::kLeftButton, 100, 100, 30, 0);
  EXPECT_EQ(gViewX, moved);
  EXPECT_FALSE(gOutletSet);
}

TEST_F(MapEventsTest, PickDiscardsTheResult) {
  LoadDem();
  gBasemap = 2;
  auto result = std::make_shared<DelineationResult>();
  result->Grid = gDem;
  f_->SetResult(result);
  Gesture(fk::kLeftButton, 50, 60, 1, 1);
  EXPECT_FALSE(f_->HaveResult());
  EXPECT_EQ(f_->Txt("txtResults").Text(), "Outlet changed - press 'Calculate Catchment'.");
  EXPECT_FALSE(f_->Cmd("cmdExpGeoJson").Enabled());
}

TEST_F(MapEventsTest, DoubleClickCentresOnTheCursorAndZoomsIn) {
  LoadDem();
  gBasemap = 2;
  const double s = gViewScale;
  Mouse(fk::MouseAction::kMove, 0, 120, 80);
  double e = 0, n = 0;
  ScreenToWorld(120, 80, f_->MapWidthPx(), f_->MapHeightPx(), e, n);
  f_->Pic("picMap").DblClick();
  EXPECT_DOUBLE_EQ(gViewX, e);
  EXPECT_DOUBLE_EQ(gViewY, n);
  EXPECT_DOUBLE_EQ(gViewScale, s / 2);
}

TEST_F(MapEventsTest, ZoomButtons) {
  f_->Cmd("cmdZoomIn").Click();  // no DEM: nothing
  EXPECT_EQ(gViewScale, 0);
  LoadDem();
  gBasemap = 2;
  const double s = gViewScale, x = gViewX;
  f_->Cmd("cmdZoomIn").Click();
  EXPECT_DOUBLE_EQ(gViewScale, s / 2);
  f_->Cmd("cmdZoomOut").Click();
  f_->Cmd("cmdZoomOut").Click();
  EXPECT_DOUBLE_EQ(gViewScale, s * 2);
  EXPECT_EQ(gViewX, x);
  f_->Cmd("cmdZoomCatch").Click();  // no result: nothing
  EXPECT_DOUBLE_EQ(gViewScale, s * 2);
  f_->Cmd("cmdZoomDem").Click();
  EXPECT_DOUBLE_EQ(gViewScale, s);
}

TEST_F(MapEventsTest, BackgroundChoice) {
  // Before a DEM: kept, but neither logged nor drawn.
  const std::string log_before = f_->Txt("txtLog").Text();
  f_->Cbo("cboBase").SetListIndex(1);
  EXPECT_EQ(gBasemap, 1);
  EXPECT_EQ(f_->Txt("txtLog").Text(), log_before);
  EXPECT_EQ(tile_requests_, 0);

  LoadDem();
  f_->Cbo("cboBase").SetListIndex(0);
  const std::string log = f_->Txt("txtLog").Text();
  EXPECT_NE(log.find("Basemap: OpenStreetMap (online tiles, cached; internet needed the first "
                     "time an area is viewed)."),
            std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(home_.path() / ".rivolan" / "tiles" / "osm"));
  // The first tile fails, is explained once, and the back-off keeps the others from asking.
  EXPECT_EQ(tile_requests_, 1);
  EXPECT_NE(log.find("  Reason: offline"), std::string::npos);
  f_->Cmd("cmdZoomIn").Click();
  EXPECT_EQ(tile_requests_, 1);
  // A new choice retries at once; the hillshade choices ask for nothing.
  f_->Cbo("cboBase").SetListIndex(1);
  EXPECT_EQ(tile_requests_, 2);
  f_->Cbo("cboBase").SetListIndex(3);
  EXPECT_EQ(tile_requests_, 2);
  EXPECT_EQ(f_->Pic("picMap").Drawing().Ops().back().text.rfind("Background: DEM (", 0), 0u);
}

TEST_F(MapEventsTest, EmptyTileAddressMeansNoBasemap) {
  store_.Save("Rivolan", "Network", "TilesOpenStreetMap", "");
  LoadDem();
  gDemSource = "Local file";
  f_->Cbo("cboBase").SetListIndex(2);
  f_->Cbo("cboBase").SetListIndex(0);
  EXPECT_EQ(tile_requests_, 0);
  EXPECT_EQ(f_->Txt("txtLog").Text().find("Basemap tile download failed"), std::string::npos);
  EXPECT_EQ(f_->Pic("picMap").Drawing().Ops().back().text,
            "Background: DEM (Local file)  |  grid: UTM 43N");
  // OpenTopoMap keeps its default address: it is tried.
  f_->Cbo("cboBase").SetListIndex(1);
  EXPECT_EQ(tile_requests_, 1);
}

// ---- The map moved at once, redrawn in full when the view settles -------------------------------

// Two recorded calls draw the same (pixel buffers by their content).
bool SameOp(const fk::DrawOp& x, const fk::DrawOp& y) {
  auto same_pen = [](const std::optional<fk::Pen>& p, const std::optional<fk::Pen>& q) {
    return p.has_value() == q.has_value() &&
           (!p || (p->color == q->color && p->width == q->width && p->style == q->style &&
                   p->alpha == q->alpha && p->round_join == q->round_join));
  };
  auto same_points = [](const std::vector<fk::PointF>& p, const std::vector<fk::PointF>& q) {
    if (p.size() != q.size()) return false;
    for (std::size_t i = 0; i < p.size(); ++i) {
      if (p[i].x != q[i].x || p[i].y != q[i].y) return false;
    }
    return true;
  };
  bool same = x.kind == y.kind && x.a.x == y.a.x && x.a.y == y.a.y && x.b.x == y.b.x &&
              x.b.y == y.b.y && same_points(x.points, y.points) && same_pen(x.pen, y.pen) &&
              x.fill == y.fill && x.text == y.text && x.color == y.color &&
              x.fill_alpha == y.fill_alpha && x.flag == y.flag &&
              x.rings.size() == y.rings.size() && (x.pixels == nullptr) == (y.pixels == nullptr) &&
              (x.pixels == nullptr || *x.pixels == *y.pixels);
  for (std::size_t i = 0; same && i < x.rings.size(); ++i) same = same_points(x.rings[i], y.rings[i]);
  return same;
}

// What a list draws, with its layers in place: a layer at (0, 0) unscaled gives its own calls
// (its Clear covers what lay under it); switching antialiasing to the state it is in already
// draws nothing and is left out.
std::vector<fk::DrawOp> Flattened(const fk::DrawingList& list) {
  std::vector<fk::DrawOp> out;
  bool antialias = true;
  std::function<void(const fk::DrawingList&)> add = [&](const fk::DrawingList& l) {
    for (const fk::DrawOp& op : l.Ops()) {
      if (op.kind == fk::DrawOp::Kind::kLayer) {
        EXPECT_EQ(op.a.x, 0);
        EXPECT_EQ(op.a.y, 0);
        EXPECT_EQ(op.scale, 1);
        add(*op.layer);
      } else if (op.kind == fk::DrawOp::Kind::kAntialias) {
        if (op.flag != antialias) out.push_back(op);
        antialias = op.flag;
      } else if (op.kind == fk::DrawOp::Kind::kClear) {
        out.assign(1, op);
      } else {
        out.push_back(op);
      }
    }
  };
  add(list);
  return out;
}

class MapMovedTest : public MapEventsTest {
 protected:
  // The DEM with a catchment ring and a stream on it, drawn in full.
  void ShowResult() {
    LoadDem();
    gBasemap = 2;
    auto result = std::make_shared<DelineationResult>();
    result->Grid = gDem;
    PolyRing ring;
    ring.X = {300300, 302400, 301500, 300300};
    ring.Y = {2109600, 2109000, 2107500, 2109600};
    result->Boundary = {ring};
    StreamLine stream;
    stream.X = {300900, 301500, 301800};
    stream.Y = {2108000, 2108600, 2109000};
    stream.UpAreaKm2 = 3;
    result->Streams = {stream};
    result->OutletE = result->SnapE = 301800;
    result->OutletN = result->SnapN = 2109000;
    f_->SetResult(result);
    f_->RedrawMap();
  }
  const std::vector<fk::DrawOp>& Shown() { return f_->Pic("picMap").Drawing().Ops(); }
  // The layer shown, which must be the second call after the ground.
  const fk::DrawOp& ShownLayer() {
    const auto& ops = Shown();
    EXPECT_GE(ops.size(), 3u);
    EXPECT_EQ(ops[0].kind, fk::DrawOp::Kind::kClear);
    EXPECT_EQ(ops[1].kind, fk::DrawOp::Kind::kLayer);
    return ops[1];
  }
  fk::Timer& Settle() { return f_->Tmr("tmrMapSettle"); }
  bool Settling() { return desk_.host().TimerActive(Settle()); }
  // The settle timer fires, and the full redraw it starts off the window's thread is waited for.
  bool SettleAndWait() {
    const bool fired = Settle().Tick();
    EXPECT_TRUE(desk_.host().PumpUntil([this] { return !f_->MapRendering(); },
                                       std::chrono::seconds(20)));
    return fired;
  }
  // The map of the current view drawn afresh, on one list.
  std::vector<fk::DrawOp> Fresh() {
    fk::DrawingList list(f_->MapWidthPx() * kTw, f_->MapHeightPx() * kTw);
    MapDrawInputs in;
    in.result = f_->Result();
    RedrawMap(list, f_->MapWidthPx(), f_->MapHeightPx(), in);
    return Flattened(list);
  }
  void ExpectSameAsFresh() {
    const std::vector<fk::DrawOp> shown = Flattened(f_->Pic("picMap").Drawing());
    const std::vector<fk::DrawOp> fresh = Fresh();
    ASSERT_EQ(shown.size(), fresh.size());
    for (std::size_t i = 0; i < shown.size(); ++i) EXPECT_TRUE(SameOp(shown[i], fresh[i])) << i;
  }
};

TEST_F(MapMovedTest, DragMovesTheMapAndTheSettledViewIsDrawnAfresh) {
  ShowResult();
  ExpectSameAsFresh();
  EXPECT_FALSE(f_->MapMoved());
  const auto drawn = ShownLayer().layer;
  const double x0 = gViewX, y0 = gViewY, s = gViewScale;

  Mouse(fk::MouseAction::kDown, fk::kLeftButton, 300, 200);
  Mouse(fk::MouseAction::kMove, fk::kLeftButton, 302, 201);  // not yet a drag
  EXPECT_EQ(ShownLayer().a.x, 0);
  // Each move of the drag shows the same layer where the hand has taken it; the view itself
  // moves at the release.
  for (const auto& [x, y] : {std::pair{330, 180}, std::pair{280, 250}, std::pair{320, 190}}) {
    Mouse(fk::MouseAction::kMove, fk::kLeftButton, x, y);
    EXPECT_EQ(ShownLayer().layer, drawn);
    EXPECT_DOUBLE_EQ(ShownLayer().a.x, (x - 300) * kTw);
    EXPECT_DOUBLE_EQ(ShownLayer().a.y, (y - 200) * kTw);
    EXPECT_EQ(ShownLayer().scale, 1);
    EXPECT_EQ(gViewX, x0);
    EXPECT_TRUE(f_->MapMoved());
  }
  // The decorations keep their place: the footer is drawn last, as in a full redraw.
  EXPECT_EQ(Shown().back().text, "Background: DEM ()  |  grid: UTM 43N");
  EXPECT_FALSE(Settling());

  Mouse(fk::MouseAction::kUp, fk::kLeftButton, 320, 190);
  EXPECT_DOUBLE_EQ(gViewX, x0 - 20 * s);
  EXPECT_DOUBLE_EQ(gViewY, y0 - 10 * s);
  EXPECT_EQ(ShownLayer().layer, drawn);
  EXPECT_DOUBLE_EQ(ShownLayer().a.x, 20 * kTw);
  EXPECT_DOUBLE_EQ(ShownLayer().a.y, -10 * kTw);
  EXPECT_TRUE(Settling());

  EXPECT_TRUE(SettleAndWait());
  EXPECT_FALSE(Settling());
  EXPECT_FALSE(f_->MapMoved());
  EXPECT_NE(ShownLayer().layer, drawn);
  ExpectSameAsFresh();
  EXPECT_FALSE(gOutletSet);
}

TEST_F(MapMovedTest, ZoomScalesTheMapAboutTheCentreUntilItSettles) {
  ShowResult();
  const auto drawn = ShownLayer().layer;
  const double w = f_->MapWidthPx(), h = f_->MapHeightPx(), s = gViewScale;
  struct Case {
    const char* button;
    double scale;  // of the layer, against the view it was drawn for
  };
  // Zooms in a row add up on the one layer; the decorations follow the view at once.
  for (const Case& c : {Case{"cmdZoomIn", 2}, Case{"cmdZoomIn", 4}, Case{"cmdZoomOut", 2},
                        Case{"cmdZoomOut", 1}, Case{"cmdZoomOut", 0.5}}) {
    SCOPED_TRACE(c.button);
    f_->Cmd(c.button).Click();
    EXPECT_EQ(ShownLayer().layer, drawn);
    EXPECT_DOUBLE_EQ(ShownLayer().scale, c.scale);
    EXPECT_NEAR(ShownLayer().a.x, w / 2 * (1 - c.scale) * kTw, 1e-6);
    EXPECT_NEAR(ShownLayer().a.y, h / 2 * (1 - c.scale) * kTw, 1e-6);
    EXPECT_DOUBLE_EQ(gViewScale, s / c.scale);
    std::vector<fk::DrawOp> fresh = Fresh();
    EXPECT_TRUE(SameOp(Shown().back(), fresh.back()));
    EXPECT_TRUE(Settling());
  }
  // Settled, the map is drawn in full once.
  EXPECT_TRUE(SettleAndWait());
  EXPECT_FALSE(Settle().Tick());
  EXPECT_NE(ShownLayer().layer, drawn);
  EXPECT_EQ(ShownLayer().scale, 1);
  ExpectSameAsFresh();

  // A double click: the point under the cursor moves to the centre at twice the size.
  const auto before = ShownLayer().layer;
  const double cx = gViewX, cy = gViewY, s2 = gViewScale;
  Mouse(fk::MouseAction::kMove, 0, 100, 80);
  f_->Pic("picMap").DblClick();
  EXPECT_EQ(ShownLayer().layer, before);
  EXPECT_DOUBLE_EQ(ShownLayer().scale, 2);
  double e = 0, n = 0;
  e = cx + (100 - w / 2) * s2;
  n = cy - (80 - h / 2) * s2;
  EXPECT_NEAR(ShownLayer().a.x, (w / 2 * (1 - 2) + (cx - e) / (s2 / 2)) * kTw, 1e-6);
  EXPECT_NEAR(ShownLayer().a.y, (h / 2 * (1 - 2) + (n - cy) / (s2 / 2)) * kTw, 1e-6);
  EXPECT_TRUE(SettleAndWait());
  ExpectSameAsFresh();
}

TEST_F(MapMovedTest, SettlingWaitsForADragUnderWay) {
  ShowResult();
  f_->Cmd("cmdZoomIn").Click();
  const auto drawn = ShownLayer().layer;
  Mouse(fk::MouseAction::kDown, fk::kLeftButton, 300, 200);
  Mouse(fk::MouseAction::kMove, fk::kLeftButton, 340, 200);
  EXPECT_TRUE(Settle().Tick());  // fires, but the drag is not over
  EXPECT_EQ(ShownLayer().layer, drawn);
  EXPECT_NEAR(ShownLayer().a.x, (f_->MapWidthPx() / 2.0 * (1 - 2) + 40) * kTw, 1e-6);
  Mouse(fk::MouseAction::kUp, fk::kLeftButton, 340, 200);
  EXPECT_TRUE(Settling());
  EXPECT_TRUE(SettleAndWait());
  EXPECT_NE(ShownLayer().layer, drawn);
  ExpectSameAsFresh();
}

// The settled view's full redraw runs off the window's thread: the window answers meanwhile,
// a picture of a view the user has left is never shown, and the newest is shown once ready.
TEST_F(MapMovedTest, SettledRedrawLeavesTheWindowAnswering) {
  ShowResult();
  // The desktop's rendering of the layer's image is held until the test lets it go.
  std::mutex mutex;
  std::condition_variable cv;
  bool held = false, let_go = false;
  const std::atomic<bool>* held_stop = nullptr;
  desk_.host().OnPrepareLayer([&](const std::shared_ptr<const fk::DrawingList>&,
                                  const std::atomic<bool>* stop) {
    std::unique_lock<std::mutex> lock(mutex);
    held = true;
    held_stop = stop;
    cv.notify_all();
    cv.wait(lock, [&] { return let_go; });
  });
  f_->Cmd("cmdZoomIn").Click();
  const auto zoomed = ShownLayer().layer;
  const double s = gViewScale;
  EXPECT_TRUE(Settle().Tick());
  {
    std::unique_lock<std::mutex> lock(mutex);
    ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(20), [&] { return held; }));
  }
  // The render is under way, and the window goes on answering: the old picture stays, a zoom
  // out and a drag move it at once.
  EXPECT_TRUE(f_->MapRendering());
  EXPECT_TRUE(f_->MapMoved());
  EXPECT_EQ(ShownLayer().layer, zoomed);
  EXPECT_NE(held_stop, nullptr);
  EXPECT_FALSE(held_stop != nullptr && held_stop->load());
  f_->Cmd("cmdZoomOut").Click();
  // The render under way draws a view the user has left: it is told to stop.
  EXPECT_TRUE(held_stop != nullptr && held_stop->load());
  EXPECT_DOUBLE_EQ(gViewScale, 2 * s);
  EXPECT_EQ(ShownLayer().layer, zoomed);
  EXPECT_DOUBLE_EQ(ShownLayer().scale, 1);
  Gesture(fk::kLeftButton, 300, 200, 30, 0);
  EXPECT_DOUBLE_EQ(ShownLayer().a.x, 30 * kTw);
  EXPECT_TRUE(Settling());
  // The held render (of the zoomed view, left since) ends: its picture is never shown.
  {
    const std::lock_guard<std::mutex> lock(mutex);
    let_go = true;
  }
  cv.notify_all();
  ASSERT_TRUE(desk_.host().PumpUntil([this] { return !f_->MapRendering(); },
                                     std::chrono::seconds(20)));
  EXPECT_TRUE(f_->MapMoved());
  EXPECT_EQ(ShownLayer().layer, zoomed);
  EXPECT_DOUBLE_EQ(ShownLayer().a.x, 30 * kTw);
  // The view the user is on settles: its picture is shown once ready.
  desk_.host().OnPrepareLayer(nullptr);
  EXPECT_TRUE(SettleAndWait());
  EXPECT_FALSE(f_->MapMoved());
  EXPECT_NE(ShownLayer().layer, zoomed);
  EXPECT_EQ(ShownLayer().scale, 1);
  ExpectSameAsFresh();
  EXPECT_FALSE(gOutletSet);

  // A render that ends while the hand drags: the new picture follows the hand.
  f_->Cmd("cmdZoomIn").Click();
  EXPECT_TRUE(Settle().Tick());
  Mouse(fk::MouseAction::kDown, fk::kLeftButton, 300, 200);
  Mouse(fk::MouseAction::kMove, fk::kLeftButton, 290, 220);
  ASSERT_TRUE(desk_.host().PumpUntil([this] { return !f_->MapRendering(); },
                                     std::chrono::seconds(20)));
  EXPECT_DOUBLE_EQ(ShownLayer().a.x, -10 * kTw);
  EXPECT_DOUBLE_EQ(ShownLayer().a.y, 20 * kTw);
  EXPECT_EQ(ShownLayer().scale, 1);
  const auto rendered = ShownLayer().layer;
  Mouse(fk::MouseAction::kMove, fk::kLeftButton, 280, 220);
  EXPECT_EQ(ShownLayer().layer, rendered);
  EXPECT_DOUBLE_EQ(ShownLayer().a.x, -20 * kTw);
  Mouse(fk::MouseAction::kUp, fk::kLeftButton, 280, 220);
  EXPECT_TRUE(SettleAndWait());
  ExpectSameAsFresh();
}

// A render of the settled view under way when its DEM is given up (another DEM opened) or the
// window closes is stopped midway: it gives up where it is and is never shown, and the window
// goes on at once instead of waiting for the rest of it.
TEST_F(MapMovedTest, ARenderUnderWayIsStoppedMidwayWhenItsDemOrWindowGoes) {
  // The desktop's image of the layer takes as long as it is let: it goes on until its stop flag
  // is set, which it reads as the desktop's own does.
  std::atomic<int> started{0};
  std::atomic<int> gave_up{0};
  std::shared_ptr<const fk::DrawingList> rendering;
  desk_.host().OnPrepareLayer([&](const std::shared_ptr<const fk::DrawingList>& layer,
                                  const std::atomic<bool>* stop) {
    rendering = layer;
    ++started;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (stop != nullptr && !stop->load() && std::chrono::steady_clock::now() < limit) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (stop != nullptr && stop->load()) ++gave_up;
  });
  auto render_midway = [&] {
    const int before = started;
    f_->Cmd("cmdZoomIn").Click();
    EXPECT_TRUE(Settle().Tick());
    EXPECT_TRUE(desk_.host().PumpUntil([&] { return started > before; },
                                       std::chrono::seconds(20)));
    EXPECT_TRUE(f_->MapRendering());
  };

  ShowResult();
  render_midway();
  // Another DEM is opened (here one that is not there): the one the render reads is given up.
  desk_.prompts().AnswerMsgBox();
  f_->OpenDem((home_.path() / "gone.tif").string(), "Local file");
  EXPECT_EQ(gave_up, 1);
  EXPECT_FALSE(f_->MapRendering());
  ASSERT_TRUE(desk_.host().PumpUntil([this] { return !f_->Running(); },
                                     std::chrono::seconds(20)));
  desk_.host().RunPosted();
  for (const fk::DrawOp& op : Shown()) EXPECT_NE(op.layer, rendering);

  ShowResult();
  render_midway();
  f_->Unload();
  EXPECT_EQ(gave_up, 2);
  EXPECT_FALSE(f_->MapRendering());
  desk_.host().RunPosted();
  desk_.host().OnPrepareLayer(nullptr);
}

// A drag whose release cannot come ends without moving the view, and no click follows from it:
// a modal box opened (the desktop tells the map), a move arrives with no button held, or
// another press comes first. The typed outlet and the result stay.
TEST_F(MapMovedTest, DragWithoutItsReleaseEndsWithoutAPick) {
  ShowResult();
  f_->Txt("txtLat").SetText("19.0760900");
  f_->Txt("txtLon").SetText("72.8774260");
  enum class End { kModalBox, kMoveWithoutButton, kAnotherPress };
  struct Case {
    const char* what;
    End end;
    double dx;  // moved before the end (beyond 4 pixels: a drag under way)
  };
  const Case cases[] = {
      {"box over a press", End::kModalBox, 0},
      {"box over a drag", End::kModalBox, 40},
      {"move without button after a press", End::kMoveWithoutButton, 0},
      {"move without button during a drag", End::kMoveWithoutButton, 40},
      {"press after a lost release", End::kAnotherPress, 0},
      {"press during a drag", End::kAnotherPress, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const double x0 = gViewX, y0 = gViewY;
    Mouse(fk::MouseAction::kDown, fk::kLeftButton, 300, 200);
    if (c.dx != 0) Mouse(fk::MouseAction::kMove, fk::kLeftButton, 300 + c.dx, 210);
    switch (c.end) {
      case End::kModalBox:
        f_->Pic("picMap").Raise(fk::Event::kMouseCancel);
        break;
      case End::kMoveWithoutButton:
        Mouse(fk::MouseAction::kMove, 0, 310 + c.dx, 215);
        break;
      case End::kAnotherPress:
        Mouse(fk::MouseAction::kDown, fk::kLeftButton, 310 + c.dx, 215);
        break;
    }
    // The map shows the view again and follows no mouse without a button.
    EXPECT_EQ(gViewX, x0);
    EXPECT_EQ(gViewY, y0);
    Mouse(fk::MouseAction::kMove, 0, 360, 260);
    EXPECT_DOUBLE_EQ(ShownLayer().a.x, 0);
    EXPECT_DOUBLE_EQ(ShownLayer().a.y, 0);
    // The release that comes late, or the one of the press that ended the drag: no pick.
    Mouse(fk::MouseAction::kUp, fk::kLeftButton, 360, 260);
    EXPECT_EQ(gViewX, x0);
    EXPECT_FALSE(gOutletSet);
    EXPECT_EQ(f_->Txt("txtLat").Text(), "19.0760900");
    EXPECT_EQ(f_->Txt("txtLon").Text(), "72.8774260");
    EXPECT_TRUE(f_->HaveResult());
    SettleAndWait();
  }
  // A click after that picks as always.
  Gesture(fk::kLeftButton, 300, 200, 0, 0);
  EXPECT_TRUE(gOutletSet);
  EXPECT_FALSE(f_->HaveResult());
}

TEST_F(MapMovedTest, WithoutAMapToMoveTheRedrawIsAtOnce) {
  // Nothing drawn yet for this DEM's view, or a new result since: a zoom redraws at once.
  ShowResult();
  auto other = std::make_shared<DelineationResult>(*f_->Result());
  other->Streams.clear();
  f_->SetResult(other);
  f_->Cmd("cmdZoomIn").Click();
  EXPECT_FALSE(f_->MapMoved());
  EXPECT_FALSE(Settling());
  EXPECT_EQ(ShownLayer().scale, 1);
  ExpectSameAsFresh();
  // Another map size: the same.
  f_->Cmd("cmdZoomIn").Click();
  EXPECT_TRUE(f_->MapMoved());
  f_->Pic("picMap").SetWidth(f_->Pic("picMap").Width() - 300);
  f_->Cmd("cmdZoomOut").Click();
  EXPECT_FALSE(f_->MapMoved());
  ExpectSameAsFresh();
  // A picked outlet is drawn in full at once, as before.
  Gesture(fk::kLeftButton, 50, 60, 0, 0);
  EXPECT_FALSE(f_->MapMoved());
  ExpectSameAsFresh();
}

// Closes the window from inside a tile request, as a click on the close box would while tiles
// load.
class ClosingHttp : public HttpClient {
 public:
  explicit ClosingHttp(FrmMainCatchment& f) : f_(f) {}
  HttpResult Get(const std::string&, const std::string&, const HttpLimits& = {}) override {
    EXPECT_TRUE(f_.Unload());
    return {};
  }

 private:
  FrmMainCatchment& f_;
};

TEST_F(MapEventsTest, WindowClosedWhileTilesLoad) {
  LoadDem();
  f_->SetTileHttpClient(std::make_unique<ClosingHttp>(*f_));
  // The pick arrives as the desktop delivers it, inside an event: the closed window's controls,
  // the combo box among them, are freed only when that event has returned.
  fk::detail::RunGuarded([&] { f_->Cbo("cboBase").SetListIndex(1); });
  EXPECT_FALSE(f_->Loaded());
  EXPECT_FALSE(gDrawing);
  // Opened again, it draws as usual.
  f_->SetTileHttpClient(std::make_unique<FailingHttp>(&tile_requests_));
  f_ = &Open();
  gBasemap = 2;
  f_->RedrawMap();
  EXPECT_EQ(f_->Pic("picMap").Drawing().Ops().back().text.rfind("Background: DEM (", 0), 0u);
}

TEST_F(MapEventsTest, CoordinatesLabelUsesAPoint) {
  // A desktop that writes decimal commas; the window opened again picks it up.
  ASSERT_TRUE(f_->Unload());
  fk::SetUserNumberSeparators({",", ".", 3, 3});
  f_ = &Open();
  LoadDem();
  gBasemap = 2;
  Mouse(fk::MouseAction::kMove, 0, 10, 10);
  double lat = 0, lon = 0;
  LatLonAt(10, 10, lat, lon);
  const std::string label = f_->Lbl("lblCoords").Caption();
  EXPECT_EQ(label, FmtNum(lat, 6) + ", " + FmtNum(lon, 6) + " (WGS84)");
  EXPECT_TRUE(std::regex_match(label, std::regex(R"(-?\d+\.\d{6}, -?\d+\.\d{6} \(WGS84\))")))
      << label;
}

}  // namespace
}  // namespace pontivo::catchment::ui::test
