// The DEM and outlet commands on the test desktop: a DEM file read on the worker thread while
// the window stays live, a second DEM after a run, Download through a loopback server (127.0.0.1
// only), Show on map, the last session's DEM at the first activation, and a command that
// arrives while the map redraws.

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../net/download_test_support.h"
#include "../net/loopback_http_server.h"
#include "calculate_fixture.h"
#include "catchment/core/dem_download.h"
#include "catchment/core/geotiff_writer.h"
#include "catchment/core/proj.h"
#include "catchment/core/records.h"
#include "catchment/core/util.h"
#include "catchment/ui/basemap_tiles.h"
#include "catchment/ui/catchment_settings.h"
#include "catchment/ui/map_view.h"
#include "platform/formkit/keys.h"
#include "platform/formkit/settings.h"
#include "support/temp_dir.h"

namespace pontivo::catchment::ui::test {
namespace {

namespace fs = std::filesystem;
using catchment::test::FolderEntries;
using catchment::test::HttpRoute;
using catchment::test::LoopbackHttpServer;
using catchment::test::MakeTileBytes;

constexpr double kTw = 15;
constexpr int kBackgroundHillshade = 2;  // "DEM hillshade" in cboBase
constexpr const char* kGlo90Source = "Copernicus DEM GLO-90 (AWS Open Data)";

class DemCommandsTest : public CalculateTest {
 protected:
  DemCommandsTest() {
    // Downloads and the tile cache live under the home folder: a scratch one here. libcurl must
    // reach 127.0.0.1 directly, whatever proxy the environment names.
    const char* home = std::getenv("HOME");
    saved_home_ = home != nullptr ? home : "";
    ::setenv("HOME", home_.path().c_str(), 1);
    for (const char* var :
         {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
      ::unsetenv(var);
    }
    ::setenv("no_proxy", "127.0.0.1,localhost", 1);
    ::setenv("NO_PROXY", "127.0.0.1,localhost", 1);
    f_->Cbo("cboBase").SetListIndex(kBackgroundHillshade);
  }
  ~DemCommandsTest() override { ::setenv("HOME", saved_home_.c_str(), 1); }

  // The valley of LoadValley (n x n cells of 30 m in UTM 43 N) as a GeoTIFF in the scratch folder.
  std::string WriteValley(const std::string& name, int n = 120) {
    GridHeader h;
    h.NCols = h.NRows = n;
    h.XMin = 300000;
    h.YMax = 2110000;
    h.CellX = h.CellY = 30;
    SetCrsFromEpsg(h, 32643);
    std::vector<float> z(static_cast<std::size_t>(n) * n);
    for (int r = 0; r < n; ++r) {
      for (int c = 0; c < n; ++c) {
        z[static_cast<std::size_t>(r) * n + c] =
            static_cast<float>(100 + 2.0 * std::abs(c - n / 2) + 0.5 * r);
      }
    }
    const std::string path = (scratch_.path() / name).string();
    WriteFloatGeoTiff(path, h, z);
    return path;
  }

  void SetNetwork(const char* key, const std::string& value) {
    fk::SaveSetting(kSettingsApp, kNetworkSection, key, value);
  }

  void Mouse(fk::MouseAction action, double x, double y) {
    f_->Pic("picMap").Mouse(action, fk::kLeftButton, 0, x * kTw, y * kTw);
  }
  // A pan: press, move by (dx, dy), release.
  void Pan(double x, double y, double dx, double dy) {
    Mouse(fk::MouseAction::kDown, x, y);
    Mouse(fk::MouseAction::kMove, x + dx, y + dy);
    Mouse(fk::MouseAction::kUp, x + dx, y + dy);
  }

  bool ExportsEnabled() { return f_->Ctl("cmdExpCsv").Enabled(); }

  pontivo::test::TempDir home_;
  pontivo::test::TempDir scratch_;
  std::string saved_home_;
};

TEST_F(DemCommandsTest, DemIsReadOnTheWorkerAndTheMapShowsNoneMeanwhile) {
  const std::string first = WriteValley("first.tif");
  const std::string second = WriteValley("second.tif", 60);
  OpenDemAndWait(first);
  ASSERT_TRUE(gDemLoaded) << Log();
  EXPECT_TRUE(gMapReady);

  f_->OpenDem(second, "Local file");
  // Until the worker's completion: busy, the old DEM given up, and a redraw draws no DEM.
  EXPECT_TRUE(gBusy);
  EXPECT_FALSE(gDemLoaded);
  EXPECT_FALSE(gMapReady);
  EXPECT_TRUE(f_->Ctl("cmdCancel").Enabled());
  EXPECT_FALSE(f_->Ctl("cmdBrowse").Enabled());
  f_->RedrawMap();
  const auto& ops = f_->Pic("picMap").Drawing().Ops();
  ASSERT_FALSE(ops.empty());
  EXPECT_EQ(ops.back().text.rfind("Load a DEM", 0), 0u) << ops.back().text;
  // A second opening while the first is read is ignored.
  f_->OpenDem(first, "Local file");

  ASSERT_TRUE(WaitForRun());
  EXPECT_FALSE(gBusy);
  EXPECT_TRUE(gDemLoaded);
  EXPECT_EQ(gDemPath, second);
  EXPECT_EQ(gDem.NCols, 60);
  EXPECT_EQ(f_->Txt("txtDem").Text(), second);
  EXPECT_EQ(f_->LastPct(), 100);
  const std::string log = Log();
  const std::size_t reading = log.find("Reading DEM: " + second);
  ASSERT_NE(reading, std::string::npos) << log;
  EXPECT_LT(reading, log.rfind("DEM loaded:"));
  EXPECT_EQ(log.find("Reading DEM: " + first, reading), std::string::npos);
}

TEST_F(DemCommandsTest, SecondDemAfterARunDisablesTheExports) {
  struct Case {
    const char* name;
    bool second_exists;
  };
  const Case cases[] = {{"second DEM opens", true}, {"second DEM missing", false}};
  OpenDataWindow();
  const std::string first = WriteValley("first.tif");
  const std::string second = WriteValley("second.tif", 100);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenDemAndWait(first);
    ASSERT_TRUE(gDemLoaded);
    EnterOutlet(10, 60);
    f_->Txt("txtThr").SetText("0.01");
    f_->Txt("txtSnap").SetText("0");
    desk_.prompts().AnswerMsgBox();  // the catchment reaches the DEM's edge
    f_->Cmd("cmdCalc").Click();
    ASSERT_TRUE(WaitForRun());
    ASSERT_TRUE(f_->HaveResult()) << Log();
    ASSERT_TRUE(ExportsEnabled());

    if (!c.second_exists) desk_.prompts().AnswerMsgBox();
    f_->OpenDem(c.second_exists ? second : (scratch_.path() / "gone.tif").string(),
                "Local file");
    EXPECT_FALSE(f_->HaveResult());
    EXPECT_FALSE(ExportsEnabled());
    EXPECT_FALSE(f_->Ctl("cmdWebMap").Enabled());
    ASSERT_TRUE(WaitForRun());
    EXPECT_FALSE(ExportsEnabled());
    EXPECT_FALSE(f_->HaveResult());
    EXPECT_EQ(gDemLoaded, c.second_exists);
    if (c.second_exists) {
      EXPECT_EQ(f_->Txt("txtResults").Text(), "No catchment calculated yet.");
    } else {
      EXPECT_EQ(desk_.prompts().Shown().back().title, "Elevation data problem");
      EXPECT_EQ(f_->Lbl("lblDemInfo").Caption(), "No DEM loaded.");
      EXPECT_EQ(f_->Txt("txtDem").Text(), "");
      EXPECT_FALSE(gMapReady);
    }
  }
}

// A 1 x 1 degree tile around (47.5, 8.5) on the loopback server, answered in the ways a server
// or a network in between may answer. The earlier DEM must survive every failure, and no file
// may be left half-written: neither the mosaic, nor its text file, nor a tile in the cache.
TEST_F(DemCommandsTest, DownloadThroughLoopbackKeepsTheEarlierDemOnFailure) {
  const std::string tile_name = CopernicusTileName(47, 8, "30");
  const std::string tile_path = "/" + tile_name + "/" + tile_name + ".tif";
  const std::string good_tile = MakeTileBytes((scratch_.path() / "made_tile.tif").string(), 47, 8,
                                              120, [](std::int32_t r, std::int32_t c) {
                                                return static_cast<float>(400 + r + c);
                                              });
  struct Case {
    const char* name;
    bool has_route;  // false: no such key (open ocean)
    HttpRoute route;
    const char* title;          // of the box, nullptr when the download succeeds
    const char* message_start;  // of the box's text, nullptr: any
    bool out_under_a_file;      // the chosen file's folder is a file: the mosaic cannot be written
    std::size_t requests;       // 0 once the tile is in the cache
  };
  const Case cases[] = {
      {"ocean: 404 NoSuchKey", false, {}, "Download failed",
       "No DEM tiles are available for this area", false, 1},
      {"server error 500", true, {500, "Internal error", ""}, "Download failed",
       "Download failed for ", false, 1},
      {"an HTML page instead of the tile", true,
       {200, "<html><body><h1>Sign in to the network</h1></body></html>", ""}, "Download failed",
       "Download failed for ", false, 1},
      {"a stalled answer", true, {200, std::string(100000, 'x'), "", HttpRoute::Delivery::kStall},
       "Download failed", "Download failed for ", false, 1},
      {"a good tile", true, {200, good_tile, ""}, nullptr, nullptr, false, 1},
      // An error of another kind on the worker reaches the box with the command's context.
      {"mosaic cannot be written", true, {200, good_tile, ""}, "Download - unexpected error",
       nullptr, true, 0},
  };
  std::string earlier = WriteValley("earlier.tif");  // the DEM loaded before each download
  OpenDemAndWait(earlier);
  ASSERT_TRUE(gDemLoaded);
  SetNetwork(kKeyDemStallTimeout, "1");
  const fs::path out_dir = scratch_.path() / "out";
  fs::create_directories(out_dir);
  const std::string cache = DemCacheFolder(home_.path().string());
  const std::string default_path =
      (home_.path() / "Documents/Rivolan/COP90_47.5000_8.5000_5km.tif").string();
  f_->Txt("txtLat").SetText("47.5");
  f_->Txt("txtLon").SetText("8.5");
  f_->Cbo("cboSource").SetListIndex(1);
  f_->Txt("txtHalf").SetText("5");

  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackHttpServer server;
    if (c.has_route) server.SetRoute(tile_path, c.route);
    SetNetwork(NetworkAddressKey(NetworkAddress::kDemGlo90), server.base_url());
    std::string out = (out_dir / ("dem" + std::to_string(++n) + ".tif")).string();
    if (c.out_under_a_file) {
      const fs::path blocker = scratch_.path() / "a_file";
      catchment::test::WriteBytes(blocker.string(), "not a folder");
      out = (blocker / "dem.tif").string();
    }
    desk_.prompts().AnswerSaveFile(out);
    if (c.title != nullptr) desk_.prompts().AnswerMsgBox();
    f_->Cmd("cmdDownload").Click();
    ASSERT_TRUE(WaitForRun());
    EXPECT_FALSE(gBusy);
    ASSERT_EQ(server.requests().size(), c.requests);
    if (c.requests > 0) {
      EXPECT_EQ(server.requests()[0].path, tile_path);
    }
    const auto& prompts = desk_.prompts().Shown();
    const auto save = std::find_if(prompts.rbegin(), prompts.rend(), [](const auto& p) {
      return p.kind == fk::testing::PromptKind::kSaveFile;
    });
    ASSERT_NE(save, prompts.rend());
    EXPECT_EQ(save->text, "Save downloaded DEM as");
    EXPECT_EQ(save->start, default_path);

    if (c.title != nullptr) {
      EXPECT_EQ(prompts.back().title, c.title) << prompts.back().text;
      if (c.message_start != nullptr) {
        EXPECT_EQ(prompts.back().text.rfind(c.message_start, 0), 0u) << prompts.back().text;
      }
      EXPECT_TRUE(gDemLoaded);
      EXPECT_TRUE(gMapReady);
      EXPECT_EQ(gDemPath, earlier);
      EXPECT_EQ(f_->Txt("txtDem").Text(), earlier);
      EXPECT_EQ(FolderEntries(out_dir.string()).size(), n > 5 ? 2u : 0u)
          << "only the earlier good download's mosaic and text";
      EXPECT_FALSE(fs::exists(out));
      EXPECT_EQ(FolderEntries(cache).size(), c.requests == 0 ? 1u : 0u) << "no partial tile";
    } else {
      EXPECT_EQ(prompts.back().kind, fk::testing::PromptKind::kSaveFile) << "no box";
      ASSERT_TRUE(gDemLoaded) << Log();
      EXPECT_EQ(gDemPath, out);
      EXPECT_EQ(gDemSource, kGlo90Source);
      EXPECT_EQ(gDem.CrsKind, kCrsGeographic);
      EXPECT_EQ(f_->Txt("txtDem").Text(), out);
      EXPECT_TRUE(fs::exists(fs::path(out).replace_extension(".txt")));
      EXPECT_NE(Log().find("DEM saved: " + out), std::string::npos);
      EXPECT_EQ(FolderEntries(cache), std::set<std::string>{tile_name + ".tif"});
      earlier = out;
    }
  }
  EXPECT_TRUE(fs::is_directory(home_.path() / "Documents/Rivolan"));
  EXPECT_NE(Log().find("The DEM must contain the WHOLE upstream catchment"), std::string::npos);
}

TEST_F(DemCommandsTest, DownloadChecksItsInputsBeforeAsking) {
  struct Case {
    const char* name;
    const char* lat;
    const char* lon;
    int source;
    const char* half;
    const char* box_title;     // nullptr: the Save dialog comes (and is cancelled)
    const char* box_or_start;  // the box's text, or the Save dialog's default file name
  };
  const Case cases[] = {
      {"outlet not a number", "abc", "8.5", 0, "25", "Invalid coordinates", nullptr},
      {"GLO-30 half-width 61", "47.5", "8.5", 0, "61", "Invalid setting",
       "Half-width must be a number between 1 and 60."},
      {"GLO-90 half-width 151", "47.5", "8.5", 1, "151", "Invalid setting",
       "Half-width must be a number between 1 and 150."},
      {"GLO-90 half-width 150", "47.5", "8.5", 1, "150", nullptr,
       "COP90_47.5000_8.5000_150km.tif"},
      {"GLO-30 south of the equator", "-12.5", "130.25", 0, "25", nullptr,
       "COP30_-12.5000_130.2500_25km.tif"},
      // Areas the download refuses are refused before the Save dialog.
      {"across 180 degrees east", "-17.8", "179.9", 0, "25", "Download failed",
       "Areas crossing the 180 degree meridian are not supported."},
      {"across 180 degrees west", "-17.8", "-179.95", 1, "10", "Download failed",
       "Areas crossing the 180 degree meridian are not supported."},
      {"more than 16 tiles", "80", "20", 1, "150", "Download failed",
       "The requested area needs more than 16 tiles; reduce the size."},
      {"up to the meridian", "-17.8", "179.7", 0, "25", nullptr,
       "COP30_-17.8000_179.7000_25km.tif"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    f_->Txt("txtLat").SetText(c.lat);
    f_->Txt("txtLon").SetText(c.lon);
    f_->Cbo("cboSource").SetListIndex(c.source);
    f_->Txt("txtHalf").SetText(c.half);
    if (c.box_title != nullptr) {
      desk_.prompts().AnswerMsgBox();
    } else {
      desk_.prompts().AnswerSaveFile("");  // cancelled: nothing more happens
    }
    const std::size_t before = desk_.prompts().Shown().size();
    f_->Cmd("cmdDownload").Click();
    ASSERT_EQ(desk_.prompts().Shown().size(), before + 1);
    const auto& shown = desk_.prompts().Shown().back();
    EXPECT_FALSE(f_->Running());
    EXPECT_FALSE(gBusy);
    if (c.box_title != nullptr) {
      EXPECT_EQ(shown.title, c.box_title);
      if (c.box_or_start != nullptr) {
        EXPECT_EQ(shown.text, c.box_or_start);
      }
    } else {
      EXPECT_EQ(shown.kind, fk::testing::PromptKind::kSaveFile);
      const fs::path folder = home_.path() / "Documents" / "Rivolan";
      EXPECT_EQ(shown.start, (folder / c.box_or_start).string());
      EXPECT_EQ(shown.default_text, "GeoTIFF (*.tif)|*.tif");
      EXPECT_TRUE(fs::is_directory(folder)) << "created before the dialog";
    }
  }
  EXPECT_EQ(Log().find("The DEM must contain"), std::string::npos) << "nothing started";
}

TEST_F(DemCommandsTest, ShowOnMap) {
  // Without a DEM the outlet is only noted.
  f_->Txt("txtLat").SetText("19.07609");
  f_->Txt("txtLon").SetText("72.877426");
  f_->Cmd("cmdShowOutlet").Click();
  EXPECT_NE(Log().find("Outlet set: 19.076090, 72.877426 (load a DEM to see it on the map)"),
            std::string::npos)
      << Log();
  EXPECT_TRUE(gOutletSet);
  EXPECT_FALSE(gMapReady);

  struct Case {
    double scale_before;  // m per pixel
    bool result;          // a result is shown before
    double scale_after;
  };
  const Case cases[] = {{120, false, 30}, {10, false, 10}, {120, true, 30}};
  OpenDataWindow();
  OpenDemAndWait(WriteValley("valley.tif"));
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.scale_before << " m/px, result " << c.result);
    if (c.result) {
      EnterOutlet(10, 60);
      f_->Txt("txtThr").SetText("0.01");
      desk_.prompts().AnswerMsgBox();
      f_->Cmd("cmdCalc").Click();
      ASSERT_TRUE(WaitForRun());
      ASSERT_TRUE(f_->HaveResult());
      // The run switched the view to the grid's zone, which is the DEM's here.
    }
    EnterOutlet(40, 70);
    gViewScale = c.scale_before;
    f_->Cmd("cmdShowOutlet").Click();
    EXPECT_DOUBLE_EQ(gViewScale, c.scale_after);
    bool ok = false;
    const double typed_lat = ParseNum(f_->Txt("txtLat").Text(), ok);
    const double typed_lon = ParseNum(f_->Txt("txtLon").Text(), ok);
    double e = 0, n = 0;
    LatLonToUtm(typed_lat, typed_lon, 43, false, e, n);
    EXPECT_NEAR(gViewX, e, 1e-6);
    EXPECT_NEAR(gViewY, n, 1e-6);
    EXPECT_NEAR(e, 300000 + 70.5 * 30, 0.5);
    EXPECT_TRUE(gOutletSet);
    EXPECT_FALSE(f_->HaveResult());
    EXPECT_FALSE(ExportsEnabled());
    if (c.result) {
      EXPECT_EQ(f_->Txt("txtResults").Text(), "Outlet changed - press 'Calculate Catchment'.");
    }
  }
}

TEST_F(DemCommandsTest, FirstActivationOpensTheLastDemAgain) {
  struct Case {
    const char* name;
    bool file_there;
  };
  const Case cases[] = {{"file present", true}, {"file gone", false}};
  const std::string path = WriteValley("last.tif");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fk::Forms::Reset();  // a new window object: its first activation is still to come
    ResetSharedState();
    ResetMapState();
    store_.Save(kSettingsApp, kSettingsSection, kKeyDemPath,
                c.file_there ? path : (scratch_.path() / "moved.tif").string());
    store_.Save(kSettingsApp, kSettingsSection, kKeyDemSource, kGlo90Source);
    const std::size_t prompts_before = desk_.prompts().Shown().size();
    f_ = &Open();
    ASSERT_TRUE(f_->FirstActivationDone());
    ASSERT_TRUE(WaitForRun());
    EXPECT_EQ(gDemLoaded, c.file_there);
    EXPECT_EQ(desk_.prompts().Shown().size(), prompts_before) << "no message either way";
    if (c.file_there) {
      EXPECT_EQ(gDemPath, path);
      EXPECT_EQ(gDemSource, kGlo90Source);
      EXPECT_EQ(f_->Txt("txtDem").Text(), path);
      EXPECT_TRUE(gMapReady);
    } else {
      EXPECT_EQ(Log().find("Reading DEM"), std::string::npos);
      EXPECT_EQ(f_->Txt("txtDem").Text(), "");
    }
  }
}

// Basemap tile requests that press "Show on map" while the map is being drawn, as a click
// arriving through the redraw's event processing would.
class ClickingTiles : public HttpClient {
 public:
  explicit ClickingTiles(FrmMainCatchment& f) : f_(f) {}
  HttpResult Get(const std::string&, const std::string&, const HttpLimits& = {}) override {
    if (!clicked) {
      clicked = true;
      f_.Cmd("cmdShowOutlet").Click();
      scale_after_click = gViewScale;
    }
    HttpResult r;
    r.reason = "offline";
    return r;
  }
  bool clicked = false;
  double scale_after_click = 0;

 private:
  FrmMainCatchment& f_;
};

TEST_F(DemCommandsTest, CommandArrivingDuringARedrawRunsAfterIt) {
  OpenDemAndWait(WriteValley("valley.tif"));
  EnterOutlet(40, 70);
  gViewScale = 120;
  auto tiles = std::make_unique<ClickingTiles>(*f_);
  ClickingTiles& clicking = *tiles;
  f_->SetTileHttpClient(std::move(tiles));
  f_->Cbo("cboBase").SetListIndex(kBasemapOtm);  // redraws with tiles
  ASSERT_TRUE(clicking.clicked);
  EXPECT_DOUBLE_EQ(clicking.scale_after_click, 120) << "not while the redraw was under way";
  EXPECT_DOUBLE_EQ(gViewScale, 30) << "but right after it";
  EXPECT_FALSE(gDrawing);
}

// The map stays usable while the worker reads a DEM and while it delineates; the run is then
// cancelled. (Also the case built with ThreadSanitizer.)
TEST_F(DemCommandsTest, PansAndZoomsWhileTheWorkerRunsThenCancel) {
  OpenDataWindow();
  const std::string path = WriteValley("large.tif", 1500);
  f_->OpenDem(path, "Local file");
  for (int i = 0; i < 5 && f_->Running(); ++i) {
    Pan(200, 200, 30, -20);  // no DEM to pan yet: ignored
    f_->Cmd("cmdZoomIn").Click();
    desk_.host().RunPosted();
  }
  ASSERT_TRUE(WaitForRun());
  ASSERT_TRUE(gDemLoaded) << Log();

  EnterOutlet(10, 750);
  f_->Txt("txtSnap").SetText("0");
  f_->Txt("txtThr").SetText("0.01");
  // Should the run end before the cancel, its box about the DEM's edge goes unseen.
  design_input::test::SilentPrompts silent;
  fk::Prompts* previous = fk::InstallPrompts(&silent);
  // Called outside an event, so that nothing of the worker's is taken over before the pans.
  f_->Calculate();
  ASSERT_TRUE(gBusy);
  const double x_before = gViewX;
  Pan(300, 200, 40, 25);
  EXPECT_NE(gViewX, x_before) << "the pan acts during the run";
  for (int i = 0; i < 10; ++i) {
    Pan(300, 200, -10, 10);
    f_->Cmd(i % 2 == 0 ? "cmdZoomIn" : "cmdZoomOut").Click();
    desk_.host().RunPosted();
  }
  // (On a fast machine the run may be over already; Cancel is then disabled.)
  const bool cancel_enabled = f_->Ctl("cmdCancel").Enabled();
  f_->Cmd("cmdCancel").Click();
  const bool ended = WaitForRun();
  fk::InstallPrompts(previous);
  ASSERT_TRUE(ended);
  EXPECT_FALSE(gBusy);
  const std::string log = Log();
  EXPECT_EQ(log.find("Cancel requested - stopping ...") != std::string::npos, cancel_enabled);
  if (!f_->HaveResult()) {
    EXPECT_NE(log.find("Cancelled."), std::string::npos) << log;
    EXPECT_FALSE(ExportsEnabled());
    EXPECT_EQ(f_->Txt("txtResults").Text(), "Calculation did not complete - see the log.");
  }
}

}  // namespace
}  // namespace pontivo::catchment::ui::test

namespace pontivo::catchment::ui::test {
namespace {

TEST_F(DemCommandsTest, CancelWhileReadingLeavesNoDemAndNoBox) {
  // An ASCII grid of a million cells: its reader looks at the cancel flag every 200,000 values.
  const std::string path = (scratch_.path() / "large.asc").string();
  {
    std::ofstream out(path);
    out << "ncols 1000\nnrows 1000\nxllcorner 300000\nyllcorner 2080000\ncellsize 30\n"
           "NODATA_value -9999\n";
    for (int r = 0; r < 1000; ++r) {
      for (int c = 0; c < 1000; ++c) out << (100 + (c + r) % 50) << ' ';
      out << '\n';
    }
    std::ofstream((scratch_.path() / "large.prj").string()) << PrjText(32643);
  }
  f_->OpenDem(path, "Local file");
  f_->Cmd("cmdCancel").Click();
  ASSERT_TRUE(WaitForRun());
  EXPECT_FALSE(gBusy);
  const std::string log = Log();
  EXPECT_NE(log.find("Cancel requested - stopping ..."), std::string::npos);
  // (Should the whole file have been read before the flag was seen, the DEM is loaded.)
  if (!gDemLoaded) {
    EXPECT_NE(log.find("Cancelled."), std::string::npos) << log;
    EXPECT_FALSE(gDemLoaded);
    EXPECT_FALSE(gMapReady);
    EXPECT_EQ(f_->Lbl("lblDemInfo").Caption(), "No DEM loaded.");
    EXPECT_EQ(f_->Txt("txtDem").Text(), "");
    EXPECT_TRUE(f_->Ctl("cmdBrowse").Enabled());
  }
}

}  // namespace
}  // namespace pontivo::catchment::ui::test
