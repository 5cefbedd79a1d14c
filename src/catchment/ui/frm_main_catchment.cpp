/*
 * Builds the catchment window's controls, carries the window from load to unload, and provides
 * what its commands share: log, progress bar, busy state, error reports, stored settings and input
 * checks. Long work goes through StartWorker, which runs it on worker_ and posts its log lines,
 * progress and completion to the window's thread; there the thread is joined before the command's
 * own ending runs. A completion or map event that arrives while a redraw is letting events run
 * waits in after_redraw_. Buttons are enabled from two facts, gBusy and whether result_ is set, so
 * a change of either has to pass through SetBusy.
 */
#include "catchment/ui/frm_main_catchment.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "catchment/core/dem.h"
#include "catchment/core/errors.h"
#include "catchment/core/files.h"
#include "catchment/core/records.h"
#include "catchment/core/util.h"
#include "catchment/net/curl_http_client.h"
#include "catchment/ui/catchment_settings.h"
#include "catchment/ui/window_layout.h"
#include "platform/formkit/host.h"
#include "platform/formkit/prompts.h"
#include "platform/formkit/settings.h"
#include "platform/formkit/trap.h"
#include "platform/vb/error.h"
#include "platform/vb/number.h"

namespace pontivo::catchment::ui {

namespace fk = formkit;

namespace {

// One pixel at 96 dots per inch is 1440 / 96 = 15 twips. SetProgress converts with it in both
// directions so that the bar ends on a whole pixel.
constexpr int kTwipsPerPixel = 15;

const fk::Font kWindowFont{"Tahoma", 8.25};
const fk::Font kLogFont{"Consolas", 8.25};

// The commands that start an operation, the exports and the web map.
constexpr const char* kStartCommands[] = {"cmdCalc", "cmdBrowse", "cmdDownload", "cmdShowOutlet"};
// SetBusy looks each of these up by name, so an entry must match a button added in BuildLeftColumn
// or BuildRightArea.
constexpr const char* kResultCommands[] = {"cmdExpGeoJson", "cmdExpKml", "cmdExpShp",
                                           "cmdExpTif",     "cmdExpCsv", "cmdExpHtml",
                                           "cmdExpPdf",     "cmdExpAll", "cmdWebMap"};

// The current local time as "hh:nn:ss": the time part of NowStamp().
std::string TimeOfDay() { return NowStamp().substr(11); }

// Under the default rounding mode a half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int RoundEven(double x) { return static_cast<int>(std::nearbyint(x)); }

}  // namespace

FrmMainCatchment::FrmMainCatchment() : Form("frmMainCatchment") {
  SetTileHttpClient(std::make_unique<net::CurlHttpClient>(net::TileHttpOptions()));
}

FrmMainCatchment::~FrmMainCatchment() {
  // A run still going at program end is stopped and waited for; its completion is dropped.
  if (worker_.joinable()) {
    // The flag is raised before the join; otherwise the join would wait for the whole run instead
    // of its next look at the flag.
    if (run_feedback_) run_feedback_->cancel = true;
    worker_.join();
  }
  StopMapRenders();
  alive_.reset();
  // A window discarded without its Unload (program end) must not stay the core's Feedback.
  if (feedback_installed_ && CurrentFeedback() == this) SetFeedback(previous_feedback_);
}

// ---- Controls -----------------------------------------------------------------------------------

void FrmMainCatchment::Build() {
  SetCaption(kWindowCaption);
  SetClientSize(kDesignWidth, kDesignHeight);
  SetStartUpPosition(fk::StartUpPosition::kCenterScreen);
  // The controls are new at each opening, so the values remembered about the old ones start again
  // with them.
  last_pct_ = 0;
  outlet_check_msg_.clear();

  BuildLeftColumn();
  BuildRightArea();

  auto& help = Add<fk::MenuItem>("mnuHelp");
  help.SetCaption("&Help");
  Add<fk::MenuItem>("mnuLimits").SetContainer("mnuHelp");
  Mnu("mnuLimits").SetCaption("&Limitations...");
  Add<fk::MenuItem>("mnuAbout").SetContainer("mnuHelp");
  Mnu("mnuAbout").SetCaption("&About / data sources...");

  // Runs after both areas are built, because it reaches only the controls that exist by now.
  for (fk::Control* c : Controls()) {
    if (c->Kind() != fk::ControlKind::kMenu) c->SetFont(kWindowFont);
  }
  // Has to follow the loop above, which gave the log the window font as well.
  Txt("txtLog").SetFont(kLogFont);

  OnClick("cmdCancel", [this] { CancelClick(); });
  OnClick("cmdCalc", [this] { Calculate(); });
  OnClick("cmdBrowse", [this] { Browse(); });
  OnClick("cmdDownload", [this] { Download(); });
  OnClick("cmdShowOutlet", [this] { ShowOnMap(); });
  BuildMapEvents();
  BuildExportCommands();
}

// Each helper adds a control under its type, then sets its container and place through Ctl(name).
// A frame is made before the controls that name it as their container.
void FrmMainCatchment::BuildLeftColumn() {
  auto frame = [this](const char* name, const char* caption, int left, int top, int width,
                      int height) {
    Add<fk::Frame>(name).SetCaption(caption);
    Ctl(name).Move(left, top, width, height);
  };
  auto label = [this](const char* name, const char* container, const char* caption, int left,
                      int top, int width, int height) {
    Add<fk::Label>(name).SetCaption(caption);
    Ctl(name).SetContainer(container).Move(left, top, width, height);
  };
  auto text = [this](const char* name, const char* container, const char* initial, int left,
                     int top, int width, int height) {
    Add<fk::TextBox>(name).SetText(initial);
    Ctl(name).SetContainer(container).Move(left, top, width, height);
  };
  auto button = [this](const char* name, const char* container, const char* caption, int left,
                       int top, int width, int height) {
    Add<fk::CommandButton>(name).SetCaption(caption);
    fk::Control& c = Ctl(name);
    // A null container leaves the button on the window itself, as for cmdCalc and cmdCancel, so
    // its place is relative to the window and not to a frame.
    if (container != nullptr) c.SetContainer(container);
    c.Move(left, top, width, height);
  };
  auto list = [this](const char* name, const char* container, int left, int top, int width,
                     int height) {
    // The list is still empty here; FormLoad has FillLists add the entries.
    Add<fk::ComboBox>(name).SetStyle(fk::ComboBox::Style::kDropdownList);
    Ctl(name).SetContainer(container).Move(left, top, width, height);
  };

  // 1. Outlet.
  frame("fraOutlet", "1. Outlet (WGS84 / EPSG:4326, decimal degrees)", 120, 120, 5520, 1140);
  label("lblLat", "fraOutlet", "Latitude:", 120, 345, 1000, 255);
  text("txtLat", "fraOutlet", "", 1140, 300, 1920, 315);
  label("lblLon", "fraOutlet", "Longitude:", 120, 705, 1000, 255);
  text("txtLon", "fraOutlet", "", 1140, 660, 1920, 315);
  button("cmdShowOutlet", "fraOutlet", "Show on map", 3180, 285, 2220, 345);
  label("lblHint", "fraOutlet", "or click on the map", 3240, 705, 2160, 255);

  // 2. Elevation data.
  frame("fraDem", "2. Elevation data (DEM)", 120, 1380, 5520, 3240);
  text("txtDem", "fraDem", "", 120, 300, 4140, 315);
  // The user cannot type here: the path changes only through code, so it keeps naming a file that
  // was really opened.
  Txt("txtDem").SetLocked(true);
  button("cmdBrowse", "fraDem", "Browse...", 4320, 285, 1080, 345);
  label("lblDemInfo", "fraDem", kNoDemInfo, 120, 720, 5280, 1620);
  label("lblSrc", "fraDem", "Download (open data, no account):", 120, 2400, 2700, 255);
  list("cboSource", "fraDem", 2880, 2355, 2520, 315);
  label("lblHalf", "fraDem", "Half-width (km):", 120, 2800, 1400, 255);
  text("txtHalf", "fraDem", "25", 1560, 2760, 780, 315);
  button("cmdDownload", "fraDem", "Download DEM around outlet", 2460, 2730, 2940, 375);

  // 3. Processing settings: a label at 120 and an input at 2820 in each row.
  frame("fraSet", "3. Processing settings", 120, 4740, 5520, 3045);
  // One settings row. The input's type follows from `initial`: a text makes a text box 1200 wide,
  // nullptr a drop-down list 2580 wide.
  struct Row {
    int label_top;
    int input_top;
    const char* label;
    const char* caption;
    const char* input;
    const char* initial;  // nullptr for a list
  };
  // Rows are 375 twips apart, from 300 to 2550 for the inputs, and each label sits 45 twips (3
  // pixels) lower than its input. The last input ends at 2550 + 315 = 2865, inside the frame's
  // height of 3045; an eighth row would need a taller frame and everything below it moved.
  const Row rows[] = {
      {345, 300, "lblSnap", "Snapping distance (m):", "txtSnap", "150"},
      {720, 675, "lblSnapM", "Snapping method:", "cboSnapMethod", nullptr},
      {1095, 1050, "lblThr", "Stream threshold (km2):", "txtThr", "1"},
      {1470, 1425, "lblGap", "Fill NoData gaps up to (cells):", "txtGap", "10"},
      {1845, 1800, "lblWin", "Processing window (km, 0 = full):", "txtWin", "0"},
      {2220, 2175, "lblRes", "Target resolution (m, 0 = native):", "txtRes", "0"},
      {2595, 2550, "lblSmooth", "Boundary smoothing:", "cboSmooth", nullptr},
  };
  for (const Row& r : rows) {
    label(r.label, "fraSet", r.caption, 120, r.label_top, 2640, 255);
    if (r.initial != nullptr) {
      text(r.input, "fraSet", r.initial, 2820, r.input_top, 1200, 315);
    } else {
      list(r.input, "fraSet", 2820, r.input_top, 2580, 315);
    }
  }

  // Run, cancel, progress.
  button("cmdCalc", nullptr, "Calculate Catchment", 120, 7905, 3900, 495);
  // The default button also answers the Enter key, so Enter in one of the text boxes starts the
  // calculation.
  Cmd("cmdCalc").SetDefault(true);
  button("cmdCancel", nullptr, "Cancel", 4140, 7905, 1500, 495);
  // Nothing is running yet; SetBusy(true) enables it.
  Ctl("cmdCancel").SetEnabled(false);
  Add<fk::PictureBox>("picProgress").Move(120, 8505, 5520, 300);
  Ctl("picProgress").SetBackColor(fk::kWhite);

  // 4. Export.
  frame("fraExport", "4. Export", 120, 8925, 5520, 1620);
  // Three columns start at 120, 1900 and 3680. The last button spans the second and third: 1900 +
  // 3480 = 5380, the same right edge as 3680 + 1700.
  const struct {
    const char* name;
    const char* caption;
    int left;
    int top;
    int width;
  } exports[] = {
      {"cmdExpGeoJson", "GeoJSON", 120, 300, 1700},
      {"cmdExpKml", "KML", 1900, 300, 1700},
      {"cmdExpShp", "Shapefile", 3680, 300, 1700},
      {"cmdExpTif", "Watershed GeoTIFF", 120, 720, 1700},
      {"cmdExpCsv", "Summary CSV", 1900, 720, 1700},
      {"cmdExpHtml", "HTML map", 3680, 720, 1700},
      {"cmdExpPdf", "PDF report", 120, 1140, 1700},
      {"cmdExpAll", "Export all to folder...", 1900, 1140, 3480},
  };
  for (const auto& e : exports) {
    button(e.name, "fraExport", e.caption, e.left, e.top, e.width, 375);
    // Exports need a result. SetBusy enables them through kResultCommands, so a button added here
    // has to be listed there too or it stays disabled.
    Ctl(e.name).SetEnabled(false);
  }
}

// The toolbar keeps the places given here, while FormResize works out those of the map, the result
// box, the log and the coordinate label again from the window's size.
void FrmMainCatchment::BuildRightArea() {
  Add<fk::Label>("lblBase").SetCaption("Background:");
  Ctl("lblBase").Move(5760, 165, 1000, 255);
  Add<fk::ComboBox>("cboBase").SetStyle(fk::ComboBox::Style::kDropdownList);
  Ctl("cboBase").Move(6780, 120, 2160, 315);
  const struct {
    const char* name;
    const char* caption;
    int left;
    int width;
  } toolbar[] = {
      {"cmdZoomIn", "+", 9060, 450},
      {"cmdZoomOut", "-", 9540, 450},
      {"cmdZoomDem", "Zoom to DEM", 10050, 1380},
      {"cmdZoomCatch", "Zoom to catchment", 11490, 1740},
      {"cmdWebMap", "Open web map (OpenStreetMap)...", 13290, 2940},
  };
  for (const auto& b : toolbar) {
    Add<fk::CommandButton>(b.name).SetCaption(b.caption);
    Ctl(b.name).Move(b.left, 105, b.width, 345);
  }
  Ctl("cmdWebMap").SetEnabled(false);
  Add<fk::Label>("lblCoords").SetAlignment(fk::Alignment::kRight);
  Ctl("lblCoords").Move(16260, 165, 2700, 255);

  Add<fk::PictureBox>("picMap").Move(5760, 540, 13000, 7605);
  Ctl("picMap").SetBackColor(kMapBackColor);

  auto& results = Add<fk::TextBox>("txtResults");
  results.SetMultiLine(true).SetScrollBars(fk::TextBox::ScrollBars::kVertical).SetLocked(true);
  results.Move(5760, 8250, 11685, 2295);
  // The log wraps its lines inside the box, so that every line shows whole; a vertical scroll
  // bar reaches the earlier ones.
  auto& log = Add<fk::TextBox>("txtLog");
  log.SetMultiLine(true).SetScrollBars(fk::TextBox::ScrollBars::kVertical).SetLocked(true);
  log.Move(12260, 9690, 6500, 855);

  auto& settle = Add<fk::Timer>("tmrMapSettle");
  settle.SetInterval(kMapSettleMs);
  // The timer rests until a pan or zoom leaves a moved picture that needs its full redraw.
  settle.SetEnabled(false);
  // Forgetting the last picture makes the first pan or zoom after an opening fall back on a full
  // redraw.
  map_layer_ = {};
  map_moved_ = false;
}

// The settings store keeps a choice as its position in the list, not as its text. Adding an entry
// anywhere but at the end, or changing the order, would give stored choices another meaning.
void FrmMainCatchment::FillLists() {
  auto& source = Cbo("cboSource");
  source.AddItem("Copernicus GLO-30 (~30 m)");
  source.AddItem("Copernicus GLO-90 (~90 m)");
  source.SetListIndex(0);
  auto& snap = Cbo("cboSnapMethod");
  snap.AddItem("Nearest stream cell");
  snap.AddItem("Highest accumulation within distance");
  snap.SetListIndex(0);
  auto& smooth = Cbo("cboSmooth");
  smooth.AddItem("Off (raw cell edges)");
  // Entry 0 is "Off", so an entry's position equals its strength: position 3, selected below, is
  // "Strength 3 (default)".
  for (int i = 1; i <= 6; ++i) {
    smooth.AddItem("Strength " + std::to_string(i) + (i == 3 ? " (default)" : ""));
  }
  smooth.SetListIndex(3);
}

// ---- Window events ------------------------------------------------------------------------------

void FrmMainCatchment::FormLoad() {
  fk::Trapped([&] {
    // Without this test a second load with no unload between would record this window as its own
    // predecessor, and the real one could not be put back.
    if (!feedback_installed_) {
      previous_feedback_ = SetFeedback(this);
      feedback_installed_ = true;
    }
    const fk::NumberSeparators& separators = fk::UserNumberSeparators();
    SetDisplaySeparators(separators.grouping, separators.decimal, separators.first_group,
                         separators.higher_groups);
    InitGlobals();
    FillLists();
    auto& base = Cbo("cboBase");
    for (const char* item : {"OpenStreetMap", "OpenTopoMap", "DEM hillshade", "Elevation colours",
                             "Plain (no background)"}) {
      base.AddItem(item);
    }
    base.SetListIndex(0);
    // Comes after the lists are filled: LoadSettings accepts a position only below the list's
    // count, so with empty lists it would drop each stored choice. The positions selected before
    // this call remain where the store has nothing usable.
    LoadSettings();
    smooth_map_ = GetToolSetting(kKeyMapPlainDrawing, "0") != "1";
    LogMsg(std::string(kToolName) + " " + kToolVersion +
           " ready. Load a DEM (GeoTIFF/ASCII grid) or download one, enter or "
           "click the outlet, then press 'Calculate Catchment'.");
    Txt("txtResults")
        .SetText(
            "No catchment calculated yet.\r\n\r\nNote: this tool delineates the catchment AREA "
            "draining to the outlet. It does NOT estimate discharge or flood flow.");
    // Zero draws even when it repeats the last value, which is what puts the first picture into
    // the new progress box.
    SetProgress(0);
    // A DEM and a result from an earlier opening are still there: the DEM's path and summary
    // show again, and the exports are available at once.
    if (gDemLoaded) {
      Txt("txtDem").SetText(gDemPath);
      Lbl("lblDemInfo").SetCaption(DemSummaryText());
    }
    // Passing the current state changes nothing about being busy; it only works out again which
    // buttons are enabled, since Build left the exports disabled.
    if (HaveResult()) SetBusy(gBusy);
  });
}

void FrmMainCatchment::FormActivate() {
  if (activated_) return;
  // Set before the work, because the redraw can let events run while tiles load and a second
  // activation must not start this again. It is not cleared at unload, so a reopened window keeps
  // the DEM in memory instead of reading the file again.
  activated_ = true;
  fk::Trapped([&] {
    RedrawMap();
    // The DEM of the last session opens again; a file that has gone opens nothing, silently.
    const std::string path = GetToolSetting(kKeyDemPath, "");
    if (!path.empty() && FileExists(path)) {
      OpenDem(path, GetToolSetting(kKeyDemSource, kDefaultDemSource));
    }
  });
}

void FrmMainCatchment::FormResize() {
  fk::Trapped([&] {
    const int sw = ScaleWidth();
    const int sh = ScaleHeight();
    // A minimised window has no inner area; its layout waits for the next restore.
    if (sw <= 0 || sh <= 0) return;
    const RightAreaLayout l = LayOutRightArea(sw, sh);
    auto place = [this](const char* name, const Place& p) {
      Ctl(name).Move(p.left, p.top, p.width, p.height);
    };
    place("picMap", l.map);
    place("txtResults", l.results);
    place("txtLog", l.log);
    // Only the place and width follow the window; the label keeps the height it has.
    Ctl("lblCoords").Move(l.coords.left, l.coords.top, l.coords.width, Ctl("lblCoords").Height());
    // The picture was drawn for the old size, so moving it would not do; the map is drawn in full.
    RedrawMap();
  });
}

void FrmMainCatchment::FormQueryUnload(int& cancel, fk::UnloadMode mode) {
  (void)mode;
  if (!gBusy) return;
  // Two flags are raised: the shared gCancel, which SetBusy(true) clears at the next start, and
  // the one belonging to the worker's own run, if there is one.
  gCancel = true;
  if (run_feedback_) run_feedback_->cancel = true;
  // A non-zero value keeps the window open. It does not close by itself when the run ends; the
  // user has to close it again.
  cancel = 1;
  fk::MsgBox(kBusyCloseMessage, fk::MsgButtons::kOk, fk::MsgIcon::kInformation, kToolName);
}

void FrmMainCatchment::FormUnload(int& cancel) {
  (void)cancel;
  // Unloaded without the close request's guard (program end): a run still going is stopped and
  // waited for, and what it posted is dropped with the unloaded window.
  if (worker_.joinable()) {
    if (run_feedback_) run_feedback_->cancel = true;
    worker_.join();
    run_feedback_.reset();
    // The completion that would end the busy state is dropped with the window. Left set, gBusy
    // would make Calculate, OpenDem and Download do nothing at the next opening.
    gBusy = false;
  }
  after_redraw_.clear();
  // The map's picture goes with the window; the next opening draws it afresh.
  StopMapRenders();
  map_layer_ = {};
  map_moved_ = false;
  DragArmed = false;
  Dragging = false;
  // Reads the boxes and lists, so it has to run while the controls still exist.
  SaveSettings();
  if (feedback_installed_) {
    SetFeedback(previous_feedback_);
    previous_feedback_ = nullptr;
    feedback_installed_ = false;
  }
}


// ---- Services -----------------------------------------------------------------------------------

void FrmMainCatchment::LogMsg(std::string_view text) {
  auto& log = Txt("txtLog");
  std::string content = log.Text();
  // Sizes are counted in bytes and tested before the new line is added. A log of 60001 bytes loses
  // 19999, or up to three more inside a UTF-8 character, and keeps about 40000; the gap to the
  // limit means that the cut is not repeated at each line.
  if (content.size() > kLogLimitChars) {
    std::size_t cut = kLogDropChars;
    // Never split a UTF-8 sequence: the cut moves on to the next character's first byte.
    while (cut < content.size() && (static_cast<unsigned char>(content[cut]) & 0xC0) == 0x80) {
      ++cut;
    }
    content.erase(0, cut);
  }
  content += '[';
  content += TimeOfDay();
  content += "] ";
  content += text;
  content += "\r\n";
  log.SetText(std::move(content));
  // Putting the caret at the end scrolls the newest line into view. The length is read from the
  // box because `content` has been moved from.
  log.SetSelStart(static_cast<int>(log.Text().size()));
}

void FrmMainCatchment::SetProgress(std::int32_t percent) {
  const std::int32_t p = std::clamp<std::int32_t>(percent, 0, 100);
  // Skipping repeats keeps a run that reports often from redrawing the same bar.
  if (p == last_pct_ && p != 0) return;
  last_pct_ = p;
  auto& pic = Pic("picProgress");
  pic.Cls();
  fk::DrawingList& d = pic.Drawing();
  const int inner_width = pic.ScaleWidth() / kTwipsPerPixel;
  const int inner_height = pic.ScaleHeight() / kTwipsPerPixel;
  // Worked out in whole pixels: an inner width of 360 at 45 percent gives 162, and 361 at 50
  // percent gives 180.5, rounded to 180.
  const int bar = RoundEven(inner_width * p / 100.0);
  if (bar > 0) {
    d.DrawRect(0, 0, bar * kTwipsPerPixel, inner_height * kTwipsPerPixel, std::nullopt,
               kProgressBarColor);
  }
  // The text begins 10 pixels left of the middle, which roughly centres a two-digit value: at a
  // width of 360 it starts at pixel 170, or 2550 twips.
  const double text_x = (inner_width / 2.0 - 10) * kTwipsPerPixel;
  // The colour changes to white past 50 percent, when the dark bar has reached the text.
  d.DrawText(text_x, 2 * kTwipsPerPixel, std::to_string(p) + "%", pic.Font(),
             p <= 50 ? fk::kBlack : fk::kWhite);
  pic.Refresh();
}

// Handlers run inside this call, so a caller must expect the busy state, the cancel flag and the
// inputs to have changed when it returns.
void FrmMainCatchment::ProcessEvents() { fk::DoEvents(); }

void FrmMainCatchment::SetBusy(bool busy) {
  gBusy = busy;
  for (const char* name : kStartCommands) Ctl(name).SetEnabled(!busy);
  Ctl("cmdCancel").SetEnabled(busy);
  for (const char* name : kResultCommands) Ctl(name).SetEnabled(!busy && HaveResult());
  // Cleared only at a start; going back to idle leaves the flag as the last operation left it.
  if (busy) gCancel = false;
  fk::SetWaitCursor(busy, fk::WaitCursor::kBackground);
}

void FrmMainCatchment::ReportError(int number, std::string_view text, std::string_view context) {
  // A cancel is the user's own wish, so it gets no warning box.
  if (number == kErrCancelled) {
    LogMsg("Cancelled.");
    SetProgress(0);
    return;
  }
  std::string title;
  std::string shown(text);
  switch (number) {
    case kErrInvalidInput:
      title = "Invalid input";
      break;
    case kErrDemProblem:
      title = "Elevation data problem";
      break;
    case kErrNoStream:
      title = "No stream within snapping distance";
      break;
    case kErrDownload:
      title = "Download failed";
      break;
    case kErrOutOfMemory:
    case kErrOutOfStringSpace:
      title = "Out of memory";
      // The original text goes in brackets: a std::bad_alloc reads "Not enough memory (Out of
      // memory). Use a processing window or a coarser target resolution."
      shown = "Not enough memory (" + std::string(text) +
              "). Use a processing window or a coarser target resolution.";
      break;
    default:
      title = std::string(context) + " - unexpected error";
      break;
  }
  LogMsg("ERROR (" + title + "): " + shown);
  // The log and the bar are brought up to date first, since the box then waits for the user.
  SetProgress(0);
  fk::MsgBox(shown, fk::MsgButtons::kOk, fk::MsgIcon::kExclamation, title);
}

void FrmMainCatchment::ReportFailure(std::exception_ptr error, std::string_view context) {
  // Rethrowing lets the handlers sort the error by its type. `error` must not be null, as
  // rethrowing a null pointer is undefined. The handler for std::exception stays behind the
  // specific ones, or it would catch errors derived from it and lose their numbers.
  try {
    std::rethrow_exception(error);
  } catch (const CatchmentError& e) {
    ReportError(e.number(), e.what(), context);
  } catch (const std::bad_alloc&) {
    ReportError(kErrOutOfMemory, "Out of memory", context);
  } catch (const vb::VbError& e) {
    ReportError(e.number(), e.description(), context);
  } catch (const std::exception& e) {
    // Number 0 matches no case in ReportError, so the title becomes the context followed by " -
    // unexpected error".
    ReportError(0, e.what(), context);
  } catch (...) {
    ReportError(0, "Unknown error", context);
  }
}

void FrmMainCatchment::StartWorker(std::function<void(RunFeedback&)> work,
                                   std::function<void(std::exception_ptr)> done) {
  // Shared by the window and the thread, so the worker's pointer stays valid even after the window
  // has let go of its own. The caller must make sure that no earlier worker is still unjoined:
  // assigning to a joinable std::thread ends the program.
  auto feedback = std::make_shared<RunFeedback>();
  // Log lines and progress travel through the window thread's queue, so they arrive in the
  // order the worker wrote them and before the completion.
  const std::weak_ptr<int> alive = alive_;
  feedback->on_log = [this, alive](std::string_view text) {
    // The line is copied into a string, as the view may be gone when the queue gets to it.
    // expired() is tested before Loaded(), because calling a member of a destroyed window would be
    // undefined.
    fk::CurrentHost().Post([this, alive, line = std::string(text)] {
      if (!alive.expired() && Loaded()) LogMsg(line);
    });
  };
  feedback->on_progress = [this, alive](std::int32_t percent) {
    fk::CurrentHost().Post([this, alive, percent] {
      if (!alive.expired() && Loaded()) SetProgress(percent);
    });
  };
  // Stored before the thread starts, so that a cancel or a close request finds the flag from the
  // first moment.
  run_feedback_ = feedback;
  worker_ = std::thread([this, alive, feedback, work = std::move(work), done = std::move(done)] {
    std::exception_ptr error;
    try {
      const ScopedRunFeedback scope(feedback.get());
      work(*feedback);
    } catch (...) {
      // An exception leaving a thread's function would end the program, so it is carried to the
      // window's thread as a value.
      error = std::current_exception();
    }
    fk::CurrentHost().Post([this, alive, done, error] {
      if (alive.expired() || !Loaded()) return;
      auto finish = [this, done, error] {
        // The worker posts this as its last step and may not have quite ended, so the join is
        // short.
        if (worker_.joinable()) worker_.join();
        // Thread and hooks are given up before `done` runs, which leaves `done` free to start the
        // next worker, as opening a freshly downloaded DEM does.
        run_feedback_.reset();
        done(error);
      };
      // The call receives a copy, so `finish` can still be run here when no redraw is under way.
      if (!DeferDuringRedraw(finish)) finish();
    });
  });
}

bool FrmMainCatchment::DeferDuringRedraw(std::function<void()> command) {
  if (!redrawing_) return false;
  after_redraw_.push_back(std::move(command));
  return true;
}

void FrmMainCatchment::MapEvent(std::function<void()> event) {
  if (!DeferDuringRedraw(event)) event();
}

void FrmMainCatchment::SetResult(std::shared_ptr<const DelineationResult> result) {
  result_ = std::move(result);
  // Tests the member, not the parameter, which has just been moved from. Clearing the result
  // clears the description with it, so the two stay a pair.
  result_dem_ = result_ ? CurrentDemDescription() : DemDescription{};
  // Before the window is loaded there are no buttons to update; FormLoad does it later if a result
  // is held.
  if (Loaded()) SetBusy(gBusy);
}

// ---- Settings and checks ------------------------------------------------------------------------

void FrmMainCatchment::LoadSettings() {
  for (const WindowSetting& s : WindowSettings()) {
    try {
      const std::string value = GetToolSetting(s.key, s.default_value);
      if (!s.list) {
        Txt(s.control).SetText(value);
        continue;
      }
      auto& list = Cbo(s.control);
      const double index = std::nearbyint(vb::Val(value));
      // The range is tested on the double, before the cast: NaN fails both comparisons and a huge
      // value the second, and converting either to int would be undefined. For the two-entry
      // snapping list a stored "2" is refused and the selection stays.
      if (index >= 0 && index < list.ListCount()) list.SetListIndex(static_cast<int>(index));
    } catch (...) {
      // A value that cannot be applied leaves the control as it was.
    }
  }
}

void FrmMainCatchment::SaveSettings() {
  try {
    for (const WindowSetting& s : WindowSettings()) {
      SaveToolSetting(s.key, s.list ? std::to_string(Cbo(s.control).ListIndex())
                                    : Txt(s.control).Text());
    }
    // With no DEM loaded the stored path and source stay untouched, so a session without one does
    // not make the tool forget the last file.
    if (gDemLoaded) {
      SaveToolSetting(kKeyDemPath, gDemPath);
      SaveToolSetting(kKeyDemSource, gDemSource);
    }
  } catch (const vb::VbError& e) {
    fk::MsgBox(e.description());
  } catch (const std::exception& e) {
    fk::MsgBox(e.what());
  }
}

bool FrmMainCatchment::ReadOutlet(double& lat, double& lon, bool quiet) {
  const OutletCheck check = CheckOutletTexts(Txt("txtLat").Text(), Txt("txtLon").Text());
  // The outputs are written before the check is tested, so callers must go by the return value and
  // not by the numbers.
  lat = check.lat;
  lon = check.lon;
  if (check.ok()) return true;
  // Kept in quiet mode too. A later success does not clear it, so it says nothing about whether
  // the present outlet is valid.
  outlet_check_msg_ = check.message;
  if (!quiet) {
    fk::MsgBox(check.message, fk::MsgButtons::kOk, fk::MsgIcon::kExclamation,
               "Invalid coordinates");
  }
  return false;
}

void FrmMainCatchment::ReadNumber(std::string_view box, std::string_view label, double min,
                                  double max, bool& ok, double& value) {
  fk::TextBox& text_box = Txt(box);
  const NumberCheck check = CheckNumberText(text_box.Text(), label, min, max);
  value = check.value;
  ok = check.ok;
  if (ok) return;
  fk::MsgBox(check.message, fk::MsgButtons::kOk, fk::MsgIcon::kExclamation, "Invalid setting");
  // Runs once the message box has closed, so the user lands in the box to correct. The tests leave
  // the focus alone while the window is not shown or the box cannot take it.
  if (Shown() && text_box.CanTakeFocus()) text_box.SetFocus();
}

}  // namespace pontivo::catchment::ui
