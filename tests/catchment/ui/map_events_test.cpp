// The map's mouse and toolbar events on the window model: click or pan by the 4-pixel rule,
// picking only with the left button and not while busy, double click, zoom buttons, the
// background choice and the coordinates label.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "catchment/core/dem.h"
#include "catchment/core/proj.h"
#include "catchment/core/util.h"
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
