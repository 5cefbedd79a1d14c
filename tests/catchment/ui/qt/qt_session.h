#pragma once
// What a catchment window test on the Qt binding sets up around itself: the Qt host, the test's
// prompts, settings in memory, the design window's number helper and design tables, and clean
// shared state; everything is put back when the session ends. Also a tile client that fails
// every request (the map shows the DEM background only) and a wait that keeps Qt's event loop
// going.

#include <QCoreApplication>
#include <QEvent>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "app/design_db.h"
#include "app/num_helper.h"
#include "catchment/core/records.h"
#include "catchment/ui/frm_main_catchment.h"
#include "catchment/ui/map_view.h"
#include "platform/formkit/forms.h"
#include "platform/formkit/settings.h"
#include "platform/qt/qt_host.h"

namespace pontivo::catchment::ui::test {

class NoTiles : public HttpClient {
 public:
  HttpResult Get(const std::string&, const std::string&, const HttpLimits& = {}) override {
    return {};
  }
};

// Runs the Qt event loop until `done` holds, at most `seconds`.
inline bool PumpQt(const std::function<bool()>& done, int seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done() && std::chrono::steady_clock::now() < end) {
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  QCoreApplication::processEvents();
  return done();
}

class QtSession {
 public:
  explicit QtSession(formkit::Prompts& prompts)
      : previous_host_(formkit::InstallHost(&host_)),
        previous_prompts_(formkit::InstallPrompts(&prompts)),
        previous_settings_(formkit::InstallSettings(&store_)) {
    app::gNumHelper = std::make_unique<app::NumHelper>();
    app::OpenDesignTables(PONTIVO_RUNTIME_DIR);
    ResetSharedState();
    ResetMapState();
  }
  ~QtSession() {
    gBusy = false;
    formkit::Forms::Reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    app::CloseDesignTables();
    app::gNumHelper.reset();
    formkit::InstallSettings(previous_settings_);
    formkit::InstallPrompts(previous_prompts_);
    formkit::InstallHost(previous_host_);
    ResetSharedState();
    ResetMapState();
  }
  QtSession(const QtSession&) = delete;
  QtSession& operator=(const QtSession&) = delete;

  qtbind::QtHost& host() { return host_; }

  // The catchment window, shown, with tile requests failing at once.
  FrmMainCatchment& ShowCatchmentWindow() {
    auto& f = formkit::Forms::Get<FrmMainCatchment>();
    f.SetTileHttpClient(std::make_unique<NoTiles>());
    f.Show();
    return f;
  }

 private:
  qtbind::QtHost host_;
  formkit::MemorySettings store_;
  formkit::Host* previous_host_;
  formkit::Prompts* previous_prompts_;
  formkit::SettingsStore* previous_settings_;
};

}  // namespace pontivo::catchment::ui::test
