#pragma once
// The catchment window with the design window's services it hands the area to (number helper,
// design tables), a valley DEM made in the test, and waiting for the worker thread.

#include <chrono>
#include <cmath>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "../../design_input/frm_data_fixture.h"
#include "app/design_db.h"
#include "app/num_helper.h"
#include "catchment/core/dem.h"
#include "catchment/core/proj.h"
#include "catchment/core/records.h"
#include "catchment/ui/map_view.h"
#include "design_input/frm_data.h"
#include "window_fixture.h"

namespace pontivo::catchment::ui::test {

using namespace std::chrono_literals;

// Any basemap tile request fails at once, without a network: the map shows the DEM background.
class NoTiles : public HttpClient {
 public:
  HttpResult Get(const std::string&, const std::string&, const HttpLimits& = {}) override {
    HttpResult r;
    r.reason = "offline";
    return r;
  }
};

class CalculateTest : public CatchmentWindowTest {
 protected:
  CalculateTest() {
    // The design window, which receives the area, needs the number helper.
    app::gNumHelper = std::make_unique<app::NumHelper>();
    app::OpenDesignTables(PONTIVO_RUNTIME_DIR);
    ResetMapState();
    f_ = &Open();
    f_->SetTileHttpClient(std::make_unique<NoTiles>());
  }
  ~CalculateTest() override {
    // A test that fails mid-run still leaves no worker behind.
    desk_.host().PumpUntil([this] { return !f_->Running(); }, 60s);
    ResetMapState();
    app::gNumHelper.reset();
    app::CloseDesignTables();
  }

  // Installs an n x n UTM DEM of 30 m cells in zone 43 N, its north-west corner at
  // (300000, 2110000), with the level z(row, col), and shows it on the map.
  void InstallUtmDem(int n, const std::function<float(int, int)>& z) {
    gDem = GridHeader{};
    gDem.NCols = gDem.NRows = n;
    gDem.XMin = 300000;
    gDem.YMax = 2110000;
    gDem.CellX = gDem.CellY = 30;
    gDem.CrsKind = kCrsUtm;
    gDem.UtmZone = 43;
    gDem.Epsg = 32643;
    gDem.CrsName = "WGS 84 / UTM zone 43N";
    gDemZ.resize(static_cast<std::size_t>(n) * n);
    for (int r = 0; r < n; ++r) {
      for (int c = 0; c < n; ++c) gDemZ[static_cast<std::size_t>(r) * n + c] = z(r, c);
    }
    ComputeDemStats();
    gDemLoaded = true;
    gDemSource = "Local file";
    InitMapZone();
    ZoomToDem(f_->MapWidthPx(), f_->MapHeightPx());
  }

  // A 120 x 120 DEM: a V-shaped valley along column 60 that falls towards the north edge.
  void LoadValley() {
    InstallUtmDem(120, [](int r, int c) {
      return static_cast<float>(100 + 2.0 * std::abs(c - 60) + 0.5 * r);
    });
  }

  // Types the outlet at the centre of cell (row, col) of the valley DEM.
  void EnterOutlet(int row, int col) {
    double lat = 0;
    double lon = 0;
    UtmToLatLon(300000 + (col + 0.5) * 30, 2110000 - (row + 0.5) * 30, 43, false, lat, lon);
    f_->Txt("txtLat").SetText(std::to_string(lat));
    f_->Txt("txtLon").SetText(std::to_string(lon));
  }

  // Runs posted work until the worker's completion has been taken over (or a minute passed).
  bool WaitForRun() {
    return desk_.host().PumpUntil([this] { return !f_->Running(); }, 60s);
  }

  // Opens a DEM file and waits until its reading on the worker has been taken over.
  void OpenDemAndWait(const std::string& path, const std::string& source = "Local file") {
    f_->OpenDem(path, source);
    ASSERT_TRUE(WaitForRun());
  }

  // The design window that receives the area, loaded with every prompt of its load dismissed.
  design_input::FrmData& OpenDataWindow() {
    design_input::test::SilentPrompts silent;
    fk::Prompts* previous = fk::InstallPrompts(&silent);
    auto& data = fk::Forms::Get<design_input::FrmData>();
    data.Show(fk::ShowMode::kModeless);
    fk::InstallPrompts(previous);
    return data;
  }

  std::string Log() { return f_->Txt("txtLog").Text(); }

  FrmMainCatchment* f_ = nullptr;
};

}  // namespace pontivo::catchment::ui::test
