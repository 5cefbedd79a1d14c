#pragma once
// frmMainCatchment, the one window of the catchment tool, opened modally from the design
// window's catchment button. A window model on the form kit, free of Qt.
//
// The window holds no analysis state in its controls: the loaded DEM is the core's shared DEM
// state (catchment/core/records.h), and the result of the last delineation is held here as a
// shared, immutable DelineationResult that a finished run swaps in. The window object lives for
// the whole program, so both outlast closing the window; its controls, log and result text start
// afresh at every opening and its inputs come back from the settings store.
//
// Long operations (reading a DEM file, downloading one, the delineation) run on one worker
// thread at a time while the window stays live. The worker touches no state of the window: its
// log lines and progress are posted to the window thread in the order it wrote them, and its
// completion is posted after it has ended; only then does the window take over what it made.
// While loaded, the window is also the core's Feedback for work on its own thread.
//
// The left column holds the numbered frames (outlet, elevation data, processing settings,
// export), Calculate and Cancel and the progress bar; the right area the map toolbar, the map,
// the result box and the log. Places are in twips, relative to the frame that holds a control.

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "catchment/core/feedback.h"
#include "catchment/core/http_client.h"
#include "catchment/core/run.h"
#include "catchment/exports/export_common.h"
#include "catchment/ui/basemap_tiles.h"
#include "catchment/ui/map_draw.h"
#include "catchment/ui/map_view.h"
#include "platform/formkit/canvas.h"
#include "platform/formkit/form.h"

namespace pontivo::catchment::ui {

// The window's caption, design size and fixed texts.
inline constexpr const char* kWindowCaption = "Rivolan - DEM-based watershed delineation";
inline constexpr int kDesignWidth = 19080;
inline constexpr int kDesignHeight = 10800;
inline constexpr const char* kToolName = "Rivolan";
inline constexpr const char* kToolVersion = "1.0.0";
inline constexpr const char* kNoDemInfo =
    "No DEM loaded. GeoTIFF (.tif) or ESRI ASCII grid (.asc) in WGS84 lat/long or UTM.";
inline constexpr const char* kBusyCloseMessage =
    "Processing is being cancelled. Close the window again in a moment.";

// The log is cut back once it holds more than this many characters, by dropping its first
// kLogDropChars characters.
inline constexpr std::size_t kLogLimitChars = 60000;
inline constexpr std::size_t kLogDropChars = 19999;

// The platform's run-time error numbers that ReportError shows as out of memory.
inline constexpr int kErrOutOfMemory = 7;
inline constexpr int kErrOutOfStringSpace = 14;

// Colours of the progress bar and of the map's background.
inline constexpr formkit::Color kProgressBarColor = formkit::Rgb(27, 73, 101);
inline constexpr formkit::Color kMapBackColor = formkit::Rgb(244, 244, 240);

// The setting that draws the map's overlay plain (whole-pixel lines over a tinted background)
// instead of smooth: "1" for plain.
inline constexpr const char* kKeyMapPlainDrawing = "MapPlainDrawing";

// After a pan or a zoom the map shows its last picture moved and is redrawn in full once the
// view has stayed the same this long.
inline constexpr int kMapSettleMs = 250;

class FrmMainCatchment : public formkit::Form, public catchment::Feedback {
 public:
  FrmMainCatchment();
  ~FrmMainCatchment() override;

  // ---- Services of every command (and, through Feedback, of the analysis).

  // Appends "[hh:nn:ss] " + text + CR LF to the log and shows its end. A log of more than
  // 60000 characters first loses its first 19999 (the cut may fall inside a line, never
  // inside a character).
  void LogMsg(std::string_view text) override;
  // Draws the progress bar for the percentage clamped to 0..100. A repeated non-zero value
  // draws nothing; 0 always draws.
  void SetProgress(std::int32_t percent) override;
  // Lets the desktop handle pending events (painting, Cancel, a close request).
  void ProcessEvents() override;

  // Sets gBusy; while busy only Cancel of the commands is enabled and the working cursor shows;
  // otherwise the commands are enabled, the exports and the web map only with a result.
  // Starting a long operation clears gCancel.
  void SetBusy(bool busy);

  // Turns a failure into a log line and a warning box titled by its number: 1001 (cancelled)
  // only logs "Cancelled."; 1002..1005 have titles of their own; 7 and 14 are "Out of memory";
  // any other number is "<context> - unexpected error". The progress goes back to 0.
  void ReportError(int number, std::string_view text, std::string_view context);
  // The same for a caught exception: a CatchmentError by its number, std::bad_alloc as out of
  // memory, a run-time error (vb::VbError) by its number, anything else as unexpected.
  void ReportFailure(std::exception_ptr error, std::string_view context);

  // ---- Settings and input checks.

  // Fills the boxes and lists from the store ("Lat" to "Basemap"); a key that cannot be
  // applied is skipped.
  void LoadSettings();
  // Writes "Lat" to "Basemap", then "DemPath" and "DemSource" while a DEM is loaded. A failed
  // write shows its description in a plain box and skips the keys after it.
  void SaveSettings();
  // Checks txtLat and txtLon. Both outputs receive the parsed values (0 for a text that is not
  // a number). Unless quiet, a failure shows its message titled "Invalid coordinates".
  bool ReadOutlet(double& lat, double& lon, bool quiet);
  // Checks one numeric box against min..max; on failure shows "Invalid setting" and moves the
  // focus to the box.
  void ReadNumber(std::string_view box, std::string_view label, double min, double max, bool& ok,
                  double& value);

  // ---- Commands.

  // Calculate Catchment: checks and saves the inputs, then runs the delineation on a worker
  // thread while the window stays live; the completion is published on the window thread.
  // Does nothing while busy.
  void Calculate();
  // Browse...: picks a local DEM file (starting in "LastDir") and opens it.
  void Browse();
  // Opens a DEM file: the previous DEM and result are given up and the file is read on the
  // worker thread; then, on the window thread, the EPSG code is asked for when the file names
  // no CRS, and the summary and the map are set up. A failure is reported and leaves no DEM
  // loaded. Does nothing while busy.
  void OpenDem(const std::string& path, const std::string& source);
  // Download DEM around outlet: checks the outlet and the half-width, asks where to save
  // (default $HOME/Documents/Rivolan/COP30_<lat>_<lon>_<n>km.tif), downloads and mosaics the
  // tiles on the worker thread (server addresses and time limits from the "Network" settings)
  // and opens the result. A failed download keeps the DEM loaded before. Does nothing while
  // busy.
  void Download();
  // Show on map: marks the typed outlet and centres the map on it (at most 30 m per pixel).
  void ShowOnMap();
  // Asks the running operation to stop.
  void CancelClick();
  // Tests the outlet against the loaded DEM; logs and keeps its finding in OutletCheckMsg.
  bool CheckOutlet(double lat, double lon);
  // The summary of the current result (CR LF line ends); hands the area over to the design
  // window as a side effect.
  std::string ResultText();
  // A worker thread has been started and its completion has not yet been published.
  bool Running() const { return worker_.joinable(); }

  // ---- Exports and the Help menu (export_commands.cpp, help_commands.cpp).

  // The Save dialog "Export", proposing catchment<suffix>.<extension> in ExportStartDir() (the
  // last export folder, Documents or home, whichever exists first); a chosen file's folder
  // becomes "ExportDir". The path, or "" when cancelled.
  std::string AskExportPath(std::string_view filter, std::string_view suffix,
                            std::string_view extension);
  // One export kind by its key (export_commands.h): asks for the file and writes it; nothing
  // without a result, for an unknown key or a cancelled dialog. Failures go to ReportError
  // ("Export").
  void ExportOne(std::string_view key);
  // Export all to folder...: every kind into a chosen folder under the name "catchment".
  void ExportAllClick();
  // Open web map...: the HTML page in the tool's temporary folder, opened with the desktop.
  void WebMapClick();
  // Help menu: the limitation statements and the About box.
  void LimitsClick();
  void AboutClick();

  // ---- State.

  // The result of the last successful run, or nullptr.
  const std::shared_ptr<const DelineationResult>& Result() const { return result_; }
  bool HaveResult() const { return result_ != nullptr; }
  // Swaps in a new result (nullptr clears it) and brings the export buttons up to date. The
  // loaded DEM's description is kept with a result: no DEM can be opened while a run is under
  // way, so it is the description of the DEM the run used.
  void SetResult(std::shared_ptr<const DelineationResult> result);
  const DemDescription& ResultDem() const { return result_dem_; }

  // ---- Map.

  // Redraws picMap from the map state and the result (map_draw.h); logs its own errors. The
  // map itself is kept as one layer under the decorations, so that a pan or a zoom can show it
  // moved at once (ShowMapMoved) until the view settles.
  void RedrawMap();
  // Shows the last redrawn map moved and scaled to the view centred at (cx, cy) at `scale`
  // metres per pixel, under the decorations of the current view; a full redraw when there is
  // no such map (none drawn yet, another size or zone, a new result). The settle timer
  // tmrMapSettle then redraws in full once the view has not changed for kMapSettleMs.
  void ShowMapMoved(double cx, double cy, double scale);
  // picMap shows a moved map that waits for its full redraw.
  bool MapMoved() const { return map_moved_; }
  // The full redraw of a settled view is under way off the window's thread.
  bool MapRendering() const { return !renders_.empty(); }
  // picMap's inner size in whole pixels.
  std::int32_t MapWidthPx();
  std::int32_t MapHeightPx();
  // The basemap tiles of the map (their server addresses are read from the settings at each
  // redraw).
  BasemapTiles& Tiles() { return *tiles_; }
  // Replaces the HTTP client of the tiles (tests point it at a loopback server).
  void SetTileHttpClient(std::unique_ptr<HttpClient> http);
  // Smooth (antialiased) overlay, or the plain fallback; from the setting at each opening.
  bool SmoothMap() const { return smooth_map_; }
  void SetSmoothMap(bool smooth) { smooth_map_ = smooth; }

  std::int32_t LastPct() const { return last_pct_; }
  // The message of the last failed outlet check.
  const std::string& OutletCheckMsg() const { return outlet_check_msg_; }
  bool FirstActivationDone() const { return activated_; }

 private:
  void Build() override;
  void BuildLeftColumn();
  void BuildRightArea();
  void FormLoad() override;
  void FormActivate() override;
  void FormResize() override;
  void FormQueryUnload(int& cancel, formkit::UnloadMode mode) override;
  void FormUnload(int& cancel) override;
  void FillLists();
  void BuildMapEvents();
  void MapMouseDown(const formkit::MouseArgs& m);
  void MapMouseMove(const formkit::MouseArgs& m);
  void MapMouseUp(const formkit::MouseArgs& m);
  void MapDblClick();
  // Ends a drag in progress without moving the view (its release has gone elsewhere or is
  // lost); the map shows the view again. No click follows from it.
  void EndDrag();
  void ZoomBy(double factor);
  // The view has changed: the map moved at once, the full redraw when it settles.
  void ViewChanged();
  void MapSettled();
  // The full redraw of the settled view: the basemap tiles here (they may let events run),
  // the rest of the map and its image on a thread of its own; the picture is shown once ready
  // unless the view or the picture has changed meanwhile.
  void RenderSettledMap();
  // The render of request `request` has ended (finished, failed or given up on its stop flag):
  // its thread is joined, and its picture shown if it was finished and is still the one wanted.
  void FinishMapRender(std::uint64_t request, bool finished,
                       std::shared_ptr<const formkit::DrawingList> layer, const MapState& state,
                       std::shared_ptr<const DelineationResult> result, std::int32_t w,
                       std::int32_t h, bool tiles_shown, std::vector<std::int32_t> pixels,
                       const std::string& error);
  // A new picture is wanted (a redraw, a change of the view): the renders under way draw one
  // that will not be shown, and are told to stop.
  void SupersedeMapRenders();
  // Stops the map's renders (what they drew is dropped) and waits for their threads; the DEM
  // they read may then change. A render reads its stop flag at every row of the background,
  // every line of the overlay and every call of its image, so this returns within a few tens of
  // milliseconds.
  void StopMapRenders();
  // The inputs of a map redraw on the window thread (tiles with their settings, events let run
  // while they load, the log).
  MapDrawInputs MapInputs();
  void BasemapChosen();
  void PickOutlet(double px, double py);

  // Runs `work` on the worker thread with the hooks of one operation (run_feedback_: its log
  // lines and progress posted to the window thread, the cancel flag Cancel sets). Once it has
  // returned or thrown, `done` runs on the window thread with its error (nullptr on success),
  // after the worker has ended and after a redraw under way.
  void StartWorker(std::function<void(RunFeedback&)> work,
                   std::function<void(std::exception_ptr)> done);
  // Puts a command off until the redraw under way (whose tile loading lets events run) has
  // ended; false when no redraw is under way and the caller goes on at once.
  bool DeferDuringRedraw(std::function<void()> command);
  // Runs a map event now, or after the redraw under way.
  void MapEvent(std::function<void()> event);
  void FinishOpenDem(const std::string& path, const std::string& source, GridHeader header,
                     std::vector<float> values, std::exception_ptr error);
  void FinishDownload(const std::string& path, const std::string& source,
                      std::exception_ptr error);
  void FinishRun(std::shared_ptr<DelineationResult> result, std::exception_ptr error);
  void BuildExportCommands();
  struct Redrawing;

  std::shared_ptr<const DelineationResult> result_;
  DemDescription result_dem_;
  std::thread worker_;
  std::shared_ptr<RunFeedback> run_feedback_;
  // Expires with the window: work a worker posted is dropped once the window is gone.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  std::int32_t last_pct_ = 0;
  std::string outlet_check_msg_;
  bool activated_ = false;
  // A map redraw is under way, and the commands that arrived through its event processing.
  bool redrawing_ = false;
  std::vector<std::function<void()>> after_redraw_;
  catchment::Feedback* previous_feedback_ = nullptr;
  bool feedback_installed_ = false;

  // Map.
  std::unique_ptr<HttpClient> tile_http_;
  std::unique_ptr<BasemapTiles> tiles_;
  bool smooth_map_ = true;
  // The map of the last redraw (without its decorations) and the view it was drawn for.
  struct MapLayer {
    std::shared_ptr<const formkit::DrawingList> drawing;
    std::shared_ptr<const DelineationResult> result;
    double cx = 0, cy = 0, scale = 0;
    std::int32_t zone = 0;
    bool south = false;
    std::int32_t w = 0, h = 0;
  };
  MapLayer map_layer_;
  bool map_moved_ = false;
  // Renders of settled views under way or not yet joined, each with its request number and its
  // stop flag; and the number of the picture wanted: each redraw or change of the view draws a
  // new one, and a render shows its picture only if it is still the one wanted.
  struct MapRender {
    std::uint64_t request = 0;
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> stop;
  };
  std::vector<MapRender> renders_;
  std::uint64_t render_requests_ = 0;
  std::uint64_t render_generation_ = 0;
  bool DragArmed = false;
  bool Dragging = false;
  float DragStartX = 0, DragStartY = 0;  // pixels
  double DragViewX = 0, DragViewY = 0;
  float MouseX = 0, MouseY = 0;  // pixels
};

}  // namespace pontivo::catchment::ui
