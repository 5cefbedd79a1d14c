// The catchment window after load: every control at its place with its caption, list items and
// state; the enabled commands in the window's four states; the log, the progress bar and the
// error reporter; the close request while busy; the resize layout; the window as the core's
// feedback.
#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <new>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "catchment/core/errors.h"
#include "catchment/core/feedback.h"
#include "catchment/ui/window_layout.h"
#include "window_fixture.h"

namespace pontivo::catchment::ui::test {
namespace {

// The size test comes first because the sizes are unsigned: with a text shorter than the ending,
// the subtraction would wrap to a huge position and compare would throw.
bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// One control as the engineer sees it: name, container, caption or text, place, enabled, list
// items and the selected index.
std::string Describe(fk::Control& c) {
  std::ostringstream out;
  // A control that sits directly on the window has no container and shows "-", so the second
  // column also tells framed controls from free ones.
  out << c.FullName() << " | " << (c.Container() != nullptr ? c.Container()->Name() : "-")
      << " | ";
  // The third column depends on the kind: boxes and lists show what they hold, a timer its
  // interval, a picture box a bare "-". Other kinds fall through to the caption, so a label with
  // an empty caption still shows as a pair of quotes.
  switch (c.Kind()) {
    case fk::ControlKind::kTextBox:
    case fk::ControlKind::kComboBox:
      out << '"' << c.Text() << '"';
      break;
    case fk::ControlKind::kPictureBox:
      out << "-";
      break;
    case fk::ControlKind::kTimer:
      out << static_cast<fk::Timer&>(c).Interval() << " ms";
      break;
    default:
      out << '"' << c.Caption() << '"';
      break;
  }
  // Menus and timers have no place on the window, so their rows go straight from the third column
  // to the state.
  if (c.Kind() != fk::ControlKind::kMenu && c.Kind() != fk::ControlKind::kTimer) {
    // Places are in twips and relative to the container: txtDem reads 120,300 although its frame
    // fraDem starts at 1380.
    out << " | " << c.Left() << "," << c.Top() << " " << c.Width() << "x" << c.Height();
  }
  out << " | " << (c.Enabled() ? "on" : "off");
  if (c.Kind() == fk::ControlKind::kComboBox) {
    // The cast relies on the kind test just above. The index after "@" is zero-based, so cboSmooth
    // at @3 is its fourth item, "Strength 3 (default)".
    auto& list = static_cast<fk::ComboBox&>(c);
    out << " | [";
    for (int i = 0; i < list.ListCount(); ++i) out << (i > 0 ? "; " : "") << list.List(i);
    out << "] @" << list.ListIndex();
  }
  return out.str();
}

TEST_F(CatchmentWindowTest, ControlsAfterLoad) {
  auto& f = Open();
  EXPECT_EQ(f.Caption(), "Rivolan - DEM-based watershed delineation");
  EXPECT_EQ(f.ScaleWidth(), 19080);
  EXPECT_EQ(f.ScaleHeight(), 10800);
  EXPECT_EQ(f.StartUp(), fk::StartUpPosition::kCenterScreen);

  // The rows stand in the order in which Controls() returns the controls, so a control created
  // earlier or later breaks the comparison even if it looks the same. The raw strings use the
  // delimiter ~ because many captions end in a parenthesis followed by a quote, which would close
  // a plain raw string. The txtResults row is pieced together, since "\r\n" is not an escape
  // inside a raw string. The txtLog row borrows the window's own text, whose time stamp can't be
  // known here; the regular expression below checks that text.
  const std::vector<std::string> expected = {
      R"~(fraOutlet | - | "1. Outlet (WGS84 / EPSG:4326, decimal degrees)" | 120,120 5520x1140 | on)~",
      R"~(lblLat | fraOutlet | "Latitude:" | 120,345 1000x255 | on)~",
      R"~(txtLat | fraOutlet | "" | 1140,300 1920x315 | on)~",
      R"~(lblLon | fraOutlet | "Longitude:" | 120,705 1000x255 | on)~",
      R"~(txtLon | fraOutlet | "" | 1140,660 1920x315 | on)~",
      R"~(cmdShowOutlet | fraOutlet | "Show on map" | 3180,285 2220x345 | on)~",
      R"~(lblHint | fraOutlet | "or click on the map" | 3240,705 2160x255 | on)~",
      R"~(fraDem | - | "2. Elevation data (DEM)" | 120,1380 5520x3240 | on)~",
      R"~(txtDem | fraDem | "" | 120,300 4140x315 | on)~",
      R"~(cmdBrowse | fraDem | "Browse..." | 4320,285 1080x345 | on)~",
      R"~(lblDemInfo | fraDem | "No DEM loaded. GeoTIFF (.tif) or ESRI ASCII grid (.asc) in WGS84 lat/long or UTM." | 120,720 5280x1620 | on)~",
      R"~(lblSrc | fraDem | "Download (open data, no account):" | 120,2400 2700x255 | on)~",
      R"~(cboSource | fraDem | "Copernicus GLO-30 (~30 m)" | 2880,2355 2520x315 | on | [Copernicus GLO-30 (~30 m); Copernicus GLO-90 (~90 m)] @0)~",
      R"~(lblHalf | fraDem | "Half-width (km):" | 120,2800 1400x255 | on)~",
      R"~(txtHalf | fraDem | "25" | 1560,2760 780x315 | on)~",
      R"~(cmdDownload | fraDem | "Download DEM around outlet" | 2460,2730 2940x375 | on)~",
      R"~(fraSet | - | "3. Processing settings" | 120,4740 5520x3045 | on)~",
      R"~(lblSnap | fraSet | "Snapping distance (m):" | 120,345 2640x255 | on)~",
      R"~(txtSnap | fraSet | "150" | 2820,300 1200x315 | on)~",
      R"~(lblSnapM | fraSet | "Snapping method:" | 120,720 2640x255 | on)~",
      R"~(cboSnapMethod | fraSet | "Nearest stream cell" | 2820,675 2580x315 | on | [Nearest stream cell; Highest accumulation within distance] @0)~",
      R"~(lblThr | fraSet | "Stream threshold (km2):" | 120,1095 2640x255 | on)~",
      R"~(txtThr | fraSet | "1" | 2820,1050 1200x315 | on)~",
      R"~(lblGap | fraSet | "Fill NoData gaps up to (cells):" | 120,1470 2640x255 | on)~",
      R"~(txtGap | fraSet | "10" | 2820,1425 1200x315 | on)~",
      R"~(lblWin | fraSet | "Processing window (km, 0 = full):" | 120,1845 2640x255 | on)~",
      R"~(txtWin | fraSet | "0" | 2820,1800 1200x315 | on)~",
      R"~(lblRes | fraSet | "Target resolution (m, 0 = native):" | 120,2220 2640x255 | on)~",
      R"~(txtRes | fraSet | "0" | 2820,2175 1200x315 | on)~",
      R"~(lblSmooth | fraSet | "Boundary smoothing:" | 120,2595 2640x255 | on)~",
      R"~(cboSmooth | fraSet | "Strength 3 (default)" | 2820,2550 2580x315 | on | [Off (raw cell edges); Strength 1; Strength 2; Strength 3 (default); Strength 4; Strength 5; Strength 6] @3)~",
      R"~(cmdCalc | - | "Calculate Catchment" | 120,7905 3900x495 | on)~",
      R"~(cmdCancel | - | "Cancel" | 4140,7905 1500x495 | off)~",
      R"~(picProgress | - | - | 120,8505 5520x300 | on)~",
      R"~(fraExport | - | "4. Export" | 120,8925 5520x1620 | on)~",
      R"~(cmdExpGeoJson | fraExport | "GeoJSON" | 120,300 1700x375 | off)~",
      R"~(cmdExpKml | fraExport | "KML" | 1900,300 1700x375 | off)~",
      R"~(cmdExpShp | fraExport | "Shapefile" | 3680,300 1700x375 | off)~",
      R"~(cmdExpTif | fraExport | "Watershed GeoTIFF" | 120,720 1700x375 | off)~",
      R"~(cmdExpCsv | fraExport | "Summary CSV" | 1900,720 1700x375 | off)~",
      R"~(cmdExpHtml | fraExport | "HTML map" | 3680,720 1700x375 | off)~",
      R"~(cmdExpPdf | fraExport | "PDF report" | 120,1140 1700x375 | off)~",
      R"~(cmdExpAll | fraExport | "Export all to folder..." | 1900,1140 3480x375 | off)~",
      R"~(lblBase | - | "Background:" | 5760,165 1000x255 | on)~",
      R"~(cboBase | - | "OpenStreetMap" | 6780,120 2160x315 | on | [OpenStreetMap; OpenTopoMap; DEM hillshade; Elevation colours; Plain (no background)] @0)~",
      R"~(cmdZoomIn | - | "+" | 9060,105 450x345 | on)~",
      R"~(cmdZoomOut | - | "-" | 9540,105 450x345 | on)~",
      R"~(cmdZoomDem | - | "Zoom to DEM" | 10050,105 1380x345 | on)~",
      R"~(cmdZoomCatch | - | "Zoom to catchment" | 11490,105 1740x345 | on)~",
      R"~(cmdWebMap | - | "Open web map (OpenStreetMap)..." | 13290,105 2940x345 | off)~",
      // The resize layout of the design size has moved the map, the result box, the log and
      // the cursor label before the window first shows.
      R"~(lblCoords | - | "" | 16320,165 2700x255 | on)~",
      R"~(picMap | - | - | 5760,540 13200x7020 | on)~",
      R"~(txtResults | - | "No catchment calculated yet.)~" "\r\n\r\n"
      R"~(Note: this tool delineates the catchment AREA draining to the outlet. It does NOT estimate discharge or flood flow." | 5760,7680 6336x3000 | on)~",
      R"~(txtLog | - | ")~" + f.Txt("txtLog").Text() + R"~(" | 12216,7680 6744x3000 | on)~",
      // Redraws the map in full once a pan or a zoom has settled.
      R"~(tmrMapSettle | - | 250 ms | off)~",
      R"~(mnuHelp | - | "&Help" | on)~",
      R"~(mnuLimits | mnuHelp | "&Limitations..." | on)~",
      R"~(mnuAbout | mnuHelp | "&About / data sources..." | on)~",
  };
  std::vector<std::string> actual;
  for (fk::Control* c : f.Controls()) actual.push_back(Describe(*c));
  EXPECT_EQ(actual, expected);
  // The comparison above doesn't stop the test, so the table is printed on a mismatch too and can
  // be used to update the expected rows.
  for (const std::string& row : actual) std::cout << row << '\n';

  // Kinds and looks the table does not show.
  EXPECT_TRUE(f.Txt("txtDem").Locked());
  EXPECT_TRUE(f.Cmd("cmdCalc").IsDefault());
  EXPECT_EQ(f.Lbl("lblCoords").TextAlignment(), fk::Alignment::kRight);
  for (const char* list : {"cboSource", "cboSnapMethod", "cboSmooth", "cboBase"}) {
    EXPECT_EQ(f.Cbo(list).ComboStyle(), fk::ComboBox::Style::kDropdownList) << list;
  }
  EXPECT_TRUE(f.Txt("txtResults").MultiLine());
  EXPECT_TRUE(f.Txt("txtResults").Locked());
  EXPECT_EQ(f.Txt("txtResults").ScrollBarStyle(), fk::TextBox::ScrollBars::kVertical);
  EXPECT_TRUE(f.Txt("txtLog").Locked());
  // The log wraps its lines (whole lines, no sideways scrolling).
  EXPECT_EQ(f.Txt("txtLog").ScrollBarStyle(), fk::TextBox::ScrollBars::kVertical);
  EXPECT_EQ(f.Txt("txtLog").Font(), (fk::Font{"Consolas", 8.25}));
  EXPECT_EQ(f.Cmd("cmdCalc").Font(), (fk::Font{"Tahoma", 8.25}));
  EXPECT_EQ(f.Pic("picProgress").BackColor(), fk::Rgb(255, 255, 255));
  EXPECT_EQ(f.Pic("picMap").BackColor(), fk::Rgb(244, 244, 240));

  // The first log line is the ready line.
  EXPECT_TRUE(std::regex_match(
      f.Txt("txtLog").Text(),
      std::regex(R"(\[\d\d:\d\d:\d\d\] Rivolan 1\.0\.0 ready\. Load a DEM \(GeoTIFF/ASCII grid\) )"
                 R"(or download one, enter or click the outlet, then press 'Calculate Catchment'\.)"
                 "\r\n")));
  EXPECT_TRUE(f.FirstActivationDone());
  // Loading must not raise a message box, with no DEM present either.
  EXPECT_TRUE(desk_.prompts().Shown().empty());
}

// The command buttons enabled in each state of the window.
std::vector<std::string> EnabledCommands(fk::Form& f) {
  // Names are collected in the order of Controls(), not sorted, so the expected lists in the state
  // test must keep that order.
  std::vector<std::string> names;
  for (fk::Control* c : f.Controls()) {
    if (c->Kind() == fk::ControlKind::kCommandButton && c->Enabled()) names.push_back(c->Name());
  }
  return names;
}

TEST_F(CatchmentWindowTest, EnabledCommandsInTheFourStates) {
  auto& f = Open();
  // The zoom commands are on even without a DEM, and they are the ones that stay on during work.
  // Browse, download and calculate go off while busy, and Cancel is on only then.
  const std::vector<std::string> idle = {"cmdShowOutlet", "cmdBrowse",  "cmdDownload",
                                         "cmdCalc",       "cmdZoomIn",  "cmdZoomOut",
                                         "cmdZoomDem",    "cmdZoomCatch"};
  const std::vector<std::string> busy = {"cmdCancel", "cmdZoomIn", "cmdZoomOut", "cmdZoomDem",
                                         "cmdZoomCatch"};
  const std::vector<std::string> result = {
      "cmdShowOutlet", "cmdBrowse", "cmdDownload",  "cmdCalc",      "cmdExpGeoJson",
      "cmdExpKml",     "cmdExpShp", "cmdExpTif",    "cmdExpCsv",    "cmdExpHtml",
      "cmdExpPdf",     "cmdExpAll", "cmdZoomIn",    "cmdZoomOut",   "cmdZoomDem",
      "cmdZoomCatch",  "cmdWebMap"};

  EXPECT_EQ(EnabledCommands(f), idle) << "idle, no DEM";
  f.SetBusy(true);
  EXPECT_TRUE(gBusy);
  EXPECT_EQ(EnabledCommands(f), busy) << "busy";
  // The flag is set directly, without loading a file. The expected list is the same as before,
  // which pins down that a loaded DEM alone enables no further command.
  gDemLoaded = true;
  f.SetBusy(false);
  EXPECT_FALSE(gBusy);
  EXPECT_EQ(EnabledCommands(f), idle) << "idle, DEM loaded";
  // An empty result is enough: the exports and the web map depend on a result being present, not
  // on what it contains.
  f.SetResult(std::make_shared<DelineationResult>());
  EXPECT_EQ(EnabledCommands(f), result) << "idle, result present";
  // Busy with a result: only Cancel among the commands; the result comes back afterwards.
  f.SetBusy(true);
  EXPECT_EQ(EnabledCommands(f), busy);
  f.SetBusy(false);
  EXPECT_EQ(EnabledCommands(f), result);
  // A cleared result takes the window back to idle with a DEM.
  f.SetResult(nullptr);
  EXPECT_EQ(EnabledCommands(f), idle);
  // The menu, lists and boxes keep their state throughout.
  EXPECT_TRUE(f.Mnu("mnuLimits").Enabled());
  EXPECT_TRUE(f.Cbo("cboBase").Enabled());
}

// A test host that remembers the working cursor.
class CursorHost : public fk::testing::TestHost {
 public:
  void SetWaitCursor(bool busy, fk::WaitCursor kind) override {
    // The kind of cursor matters only when the wait cursor is switched on; switching it off is
    // recorded as "default" whatever kind is passed.
    calls.push_back(busy ? (kind == fk::WaitCursor::kBackground ? "background" : "hourglass")
                         : "default");
  }
  std::vector<std::string> calls;
};

TEST_F(CatchmentWindowTest, BusyShowsTheBackgroundWorkCursor) {
  auto& f = Open();
  // The host is installed only after the window is open, so cursor calls made while loading are
  // not recorded and the list holds just those of the two SetBusy calls.
  CursorHost host;
  fk::Host* previous = fk::InstallHost(&host);
  f.SetBusy(true);
  f.SetBusy(false);
  // The recording host is local to this test, so the previous one must be back in place before the
  // function ends, or the installed pointer would dangle.
  fk::InstallHost(previous);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"background", "default"}));
}

TEST_F(CatchmentWindowTest, StartingAnOperationClearsTheCancelFlagAndCancelSetsIt) {
  auto& f = Open();
  // The flag is raised beforehand so that the check after SetBusy(true) proves it was cleared and
  // not merely untouched.
  gCancel = true;
  f.SetBusy(true);
  EXPECT_FALSE(gCancel);
  // The click has to come while the window is busy, because cmdCancel is disabled in the idle
  // states.
  f.Cmd("cmdCancel").Click();
  EXPECT_TRUE(gCancel);
  // Ending the operation leaves the flag for the cancel check to see.
  f.SetBusy(false);
  EXPECT_TRUE(gCancel);
}

TEST_F(CatchmentWindowTest, ResultOfAnEarlierOpeningKeepsItsExportsAvailable) {
  auto& f = Open();
  f.SetResult(std::make_shared<DelineationResult>());
  // A bare pointer remembers which result it was without keeping it alive, so the comparison after
  // reopening checks for the same object and not an equal copy.
  const DelineationResult* held = f.Result().get();
  // Unload can be refused, as closing while busy shows. Without a real unload the Show below would
  // prove nothing, so a refusal ends the test.
  ASSERT_TRUE(f.Unload());
  f.Show();
  EXPECT_EQ(f.Result().get(), held);
  EXPECT_TRUE(f.Cmd("cmdExpPdf").Enabled());
  EXPECT_TRUE(f.Cmd("cmdWebMap").Enabled());
}

// ---- LogMsg -------------------------------------------------------------------------------------

TEST_F(CatchmentWindowTest, LogLineFormatAndCaret) {
  auto& f = Open();
  auto& log = f.Txt("txtLog");
  // The ready line is removed first, because regex_match has to match the whole text and not just
  // a part of it.
  log.SetText("");
  f.LogMsg("DEM loaded: 1,201 x 1,201 cells");
  // An empty message still produces a line: the time stamp, one space and the line break.
  f.LogMsg("");
  EXPECT_TRUE(std::regex_match(
      log.Text(), std::regex("\\[([01]\\d|2[0-3]):[0-5]\\d:[0-5]\\d\\] DEM loaded: 1,201 x 1,201 "
                             "cells\r\n\\[\\d\\d:\\d\\d:\\d\\d\\] \r\n")))
      << log.Text();
  // The caret stands after the last character, which keeps the newest line in reach. The size is
  // cast because SelStart is compared as an int.
  EXPECT_EQ(log.SelStart(), static_cast<int>(log.Text().size()));
}

TEST_F(CatchmentWindowTest, LogIsCutBackPastSixtyThousandCharacters) {
  auto& f = Open();
  auto& log = f.Txt("txtLog");
  // Text whose every position is recognisable: the cut must fall exactly after the 19999th.
  auto filler = [](std::size_t n) {
    // Counts upwards with spaces and trims the surplus: for n = 5 it builds "0 1 2 " and cuts it
    // to "0 1 2". A cut one place off therefore gives a different text, which a run of equal
    // letters would hide.
    std::string s;
    for (std::size_t i = 0; s.size() < n; ++i) s += std::to_string(i) + ' ';
    s.resize(n);
    return s;
  };
  struct Case {
    std::size_t before;
    std::size_t kept;  // characters of the old text kept
  };
  // The limit is tested on the old text before the new line is added. At 60000 nothing is dropped;
  // at 60001 the first 19999 characters go and 40002 stay. The cut removes a fixed number and
  // doesn't trim to a fixed length: 75000 - 19999 = 55001.
  for (const Case c : {Case{60001, 40002}, Case{60000, 60000}, Case{75000, 55001}}) {
    SCOPED_TRACE(c.before);
    const std::string old = filler(c.before);
    log.SetText(old);
    f.LogMsg("next");
    const std::string now = log.Text();
    // The bracketed pattern serves only for its length: the new line takes 17 characters, so the
    // first case ends at 40002 + 17 = 40019. A wrong size stops the test here, before the
    // substrings are compared.
    ASSERT_EQ(now.size(), c.kept + std::string("[hh:nn:ss] next\r\n").size());
    EXPECT_EQ(now.substr(0, c.kept), old.substr(old.size() - c.kept));
    EXPECT_TRUE(EndsWith(now, "] next\r\n"));
  }
}

TEST_F(CatchmentWindowTest, LogCutNeverSplitsACharacter) {
  auto& f = Open();
  auto& log = f.Txt("txtLog");
  // A two-byte character whose first byte is the last one dropped.
  std::string old(19998, 'a');
  // In UTF-8 this character takes two bytes, here the 19999th and the 20000th. Dropping exactly
  // 19999 bytes would leave its second byte alone at the start of the log.
  old += "\xC3\xA9";
  // The text now has 20000 bytes, so 40001 letters bring it to 60001, one past the limit, which
  // makes the next message trigger the cut. The log must then begin with "b": the rest of the
  // split character goes as well.
  old += std::string(60001 - old.size(), 'b');
  log.SetText(old);
  f.LogMsg("x");
  EXPECT_EQ(log.Text().substr(0, 3), "bbb");
}

// ---- SetProgress --------------------------------------------------------------------------------

struct Bar {
  bool cleared_only = false;
  double bar_width = -1;  // twips, -1 when no bar is drawn
  std::string text;
  fk::Color text_color = 0;
  double text_x = 0;
  double text_y = 0;
};

Bar ReadBar(fk::PictureBox& pic) {
  // Rebuilds the bar from the drawing operations recorded by the picture box. The checks here are
  // EXPECT and not ASSERT because a function that returns a value can't use the fatal kind. With
  // several operations of one kind the last one counts.
  Bar bar;
  for (const fk::DrawOp& op : pic.Drawing().Ops()) {
    if (op.kind == fk::DrawOp::Kind::kRect) {
      EXPECT_EQ(op.a.x, 0);
      EXPECT_EQ(op.a.y, 0);
      EXPECT_EQ(op.b.y, 240);  // the inner height, 16 pixels
      EXPECT_EQ(op.fill, fk::Rgb(27, 73, 101));
      EXPECT_FALSE(op.pen.has_value());
      // The rectangle starts at x = 0, as checked above, so its right edge is also its width.
      bar.bar_width = op.b.x;
    } else if (op.kind == fk::DrawOp::Kind::kText) {
      bar.text = op.text;
      bar.text_color = op.color;
      bar.text_x = op.a.x;
      bar.text_y = op.a.y;
    }
  }
  return bar;
}

TEST_F(CatchmentWindowTest, ProgressBarAsDrawn) {
  auto& f = Open();
  auto& pic = f.Pic("picProgress");
  // picProgress is 5520 x 300 twips with a 2-pixel border: 364 x 16 pixels inside.
  ASSERT_EQ(pic.ScaleWidth(), 364 * 15);
  struct Case {
    int percent;
    const char* text;
    int bar_pixels;  // -1: no bar
    fk::Color color;
  };
  // The width is the clamped percentage of 364 pixels, rounded to the nearest pixel. Neighbouring
  // cases differ after clamping as well, which matters because SetProgress skips a repeated value
  // and would leave the previous drawing in place.
  const Case cases[] = {
      {40, "40%", 146, fk::kBlack},   // 145.6 rounds up
      {50, "50%", 182, fk::kBlack},   // black up to 50
      {51, "51%", 186, fk::kWhite},   // 185.64, white above 50
      {1, "1%", 4, fk::kBlack},       // 3.64
      {150, "100%", 364, fk::kWhite}, // clamped
      {-5, "0%", -1, fk::kBlack},     // clamped, no bar
      {99, "99%", 360, fk::kWhite},   // 360.36
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.percent);
    f.SetProgress(c.percent);
    const Bar bar = ReadBar(pic);
    EXPECT_EQ(bar.text, c.text);
    // A pixel is 15 twips here, so 40% gives 146 pixels, or 2190 twips. At 0% no rectangle is
    // expected at all, not one of width zero, and ReadBar then leaves its -1.
    EXPECT_EQ(bar.bar_width, c.bar_pixels < 0 ? -1 : c.bar_pixels * 15.0);
    EXPECT_EQ(bar.text_color, c.color);
    // The text starts 10 pixels left of the middle, 364 / 2 = 182, whatever its length: "1%" and
    // "100%" both begin at 172 pixels, or 2580 twips.
    EXPECT_EQ(bar.text_x, (182 - 10) * 15);
    EXPECT_EQ(bar.text_y, 2 * 15);
  }
  EXPECT_EQ(f.LastPct(), 99);
}

TEST_F(CatchmentWindowTest, ProgressRepeatIsSkippedButZeroIsRedrawn) {
  auto& f = Open();
  auto& pic = f.Pic("picProgress");
  // A mark drawn after a call survives a call that draws nothing and goes with one that draws.
  auto mark = [&] { pic.Drawing().DrawLine(0, 0, 1, 1, {}); };
  // The bar itself is made of a rectangle and a text, so a line among the operations can only be
  // the test's own mark.
  auto marked = [&] {
    for (const fk::DrawOp& op : pic.Drawing().Ops()) {
      if (op.kind == fk::DrawOp::Kind::kLine) return true;
    }
    return false;
  };
  f.SetProgress(40);
  // The mark has to be drawn after the first call, which would otherwise wipe it along with the
  // old bar.
  mark();
  f.SetProgress(40);
  EXPECT_TRUE(marked()) << "a repeated 40 draws nothing";
  // The value compared with the next call is the clamped one: 140 is remembered as 100, so the
  // following 100 counts as a repeat.
  f.SetProgress(140);
  mark();
  f.SetProgress(100);
  EXPECT_TRUE(marked()) << "140 was drawn as 100, so 100 repeats it";
  f.SetProgress(0);
  mark();
  f.SetProgress(0);
  EXPECT_FALSE(marked()) << "0 is drawn every time";
  // The redraw at 0 must put the text back, not just clear the box.
  EXPECT_EQ(ReadBar(pic).text, "0%");
  mark();
  f.SetProgress(-3);
  EXPECT_FALSE(marked()) << "-3 is 0, drawn again";
}

// ---- ReportError --------------------------------------------------------------------------------

TEST_F(CatchmentWindowTest, ReportErrorTitles) {
  auto& f = Open();
  struct Case {
    int number;
    const char* context;
    const char* title;
    const char* shown;
  };
  // The numbers 1002 to 1005 have titles of their own and ignore the context. Both 7 and 14 are
  // reported as lack of memory, with the original text wrapped in advice. Other numbers, such as
  // 0, 53 and 1006, take the context as the start of the title: "Export - unexpected error".
  const Case cases[] = {
      {1002, "Calculation", "Invalid input", "the text"},
      {1003, "Loading DEM", "Elevation data problem", "the text"},
      {1004, "Calculation", "No stream within snapping distance", "the text"},
      {1005, "Download", "Download failed", "the text"},
      {7, "Calculation", "Out of memory",
       "Not enough memory (the text). Use a processing window or a coarser target resolution."},
      {14, "Export", "Out of memory",
       "Not enough memory (the text). Use a processing window or a coarser target resolution."},
      {53, "Export", "Export - unexpected error", "the text"},
      {0, "Web map", "Web map - unexpected error", "the text"},
      {1006, "Download", "Download - unexpected error", "the text"},
  };
  std::cout << "number | context | title | text\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    // Progress is moved off 0 in each round, so that the check for 0 below shows the reset done by
    // ReportError.
    f.SetProgress(60);
    // The answer must be set up before ReportError, which shows the box during the call.
    desk_.prompts().AnswerMsgBox();
    f.ReportError(c.number, "the text", c.context);
    const auto& box = desk_.prompts().Shown().back();
    EXPECT_EQ(box.title, c.title);
    EXPECT_EQ(box.text, c.shown);
    EXPECT_EQ(box.icon, fk::MsgIcon::kExclamation);
    EXPECT_EQ(box.buttons, fk::MsgButtons::kOk);
    const std::string log = f.Txt("txtLog").Text();
    // The log gets the same title and text as the box, for example "ERROR (Invalid input): the
    // text". Only the end of the log is compared, which leaves out the time stamp.
    const std::string line = "ERROR (" + std::string(c.title) + "): " + c.shown + "\r\n";
    EXPECT_EQ(log.substr(log.size() - line.size()), line);
    EXPECT_EQ(f.LastPct(), 0);
    std::cout << c.number << " | " << c.context << " | " << box.title << " | " << box.text
              << '\n';
  }
}

TEST_F(CatchmentWindowTest, CancellationOnlyLogs) {
  auto& f = Open();
  f.SetProgress(70);
  // No answer is set up for a message box here, since a cancellation the user asked for must not
  // raise one. It is logged and the bar goes back to 0, as after an error.
  f.ReportError(kErrCancelled, kCancelledMessage, "Calculation");
  EXPECT_TRUE(desk_.prompts().Shown().empty());
  EXPECT_TRUE(EndsWith(f.Txt("txtLog").Text(), "] Cancelled.\r\n"));
  EXPECT_EQ(f.LastPct(), 0);
}

TEST_F(CatchmentWindowTest, ReportFailureByKindOfException) {
  auto& f = Open();
  struct Case {
    std::exception_ptr error;
    const char* title;
    const char* shown;
  };
  // The three ways to a message: a CatchmentError is titled by its number, bad_alloc is reported
  // with the fixed words "Out of memory" and not its library-dependent what(), and other standard
  // exceptions pass their what() on under the context's title.
  const Case cases[] = {
      {std::make_exception_ptr(CatchmentError(kErrDemProblem, "No DEM loaded.")),
       "Elevation data problem", "No DEM loaded."},
      {std::make_exception_ptr(std::bad_alloc()), "Out of memory",
       "Not enough memory (Out of memory). Use a processing window or a coarser target "
       "resolution."},
      {std::make_exception_ptr(std::runtime_error("disk full")), "Export - unexpected error",
       "disk full"},
  };
  for (const Case& c : cases) {
    desk_.prompts().AnswerMsgBox();
    f.ReportFailure(c.error, "Export");
    EXPECT_EQ(desk_.prompts().Shown().back().title, c.title);
    EXPECT_EQ(desk_.prompts().Shown().back().text, c.shown);
  }
  f.ReportFailure(std::make_exception_ptr(CatchmentError(kErrCancelled, kCancelledMessage)),
                  "Calculation");
  // The three cases above showed one box each; the count staying at 3 proves that the cancelled
  // error added none.
  EXPECT_EQ(desk_.prompts().Shown().size(), 3u);
}

// ---- Closing ------------------------------------------------------------------------------------

TEST_F(CatchmentWindowTest, CloseWhileBusyIsRefusedAndCancelsTheOperation) {
  auto& f = Open();
  f.SetBusy(true);
  desk_.prompts().ExpectMsgBox(
      "Processing is being cancelled. Close the window again in a moment.");
  // UserClose returns false when the window refuses. The refusal has two effects to check: the
  // window stays on screen, and the cancel flag is raised as if Cancel had been pressed.
  EXPECT_FALSE(f.UserClose());
  EXPECT_TRUE(f.Shown());
  EXPECT_TRUE(gCancel);
  const auto& box = desk_.prompts().Shown().back();
  EXPECT_EQ(box.title, "Rivolan");
  EXPECT_EQ(box.icon, fk::MsgIcon::kInformation);

  // The operation sees the flag at its next cancel check, reports it and ends.
  try {
    // With the flag raised, CheckCancel must throw. The line after it is reached only if it
    // doesn't.
    CheckCancel();
    ADD_FAILURE() << "the cancel check went on";
  } catch (...) {
    // Ends the busy state, as an operation does on its way out; without this the second close
    // request would be refused like the first. The flag itself stays raised.
    f.SetBusy(false);
    f.ReportFailure(std::current_exception(), "Calculation");
  }
  EXPECT_TRUE(EndsWith(f.Txt("txtLog").Text(), "] Cancelled.\r\n"));
  // Closed again, the window goes.
  EXPECT_TRUE(f.UserClose());
  EXPECT_FALSE(f.Loaded());
}

// ---- Feedback -----------------------------------------------------------------------------------

TEST_F(CatchmentWindowTest, WindowIsTheCoreFeedbackWhileLoaded) {
  // Checked before Open, so that the next check shows that loading is what registers the window.
  EXPECT_EQ(CurrentFeedback(), nullptr);
  auto& f = Open();
  EXPECT_EQ(CurrentFeedback(), &f);
  // These calls name no window: they reach it through the current feedback, which is how the core
  // reports without knowing the user interface.
  AddLog("Reading DEM...");
  ShowProgress(30);
  const std::string log = f.Txt("txtLog").Text();
  EXPECT_NE(log.find("] Reading DEM...\r\n"), std::string::npos);
  EXPECT_EQ(f.LastPct(), 30);
  // A cancel check lets the window's events run; a posted task runs there.
  bool ran = false;
  // The task captures a local by reference, so it has to run before the test ends; CheckCancel
  // below does that. Work that calls CheckCancel must therefore expect window events to be handled
  // in the middle of it.
  fk::CurrentHost().Post([&] { ran = true; });
  CheckCancel();
  EXPECT_TRUE(ran);
  // Unloading must withdraw the registration, or the core would go on reporting to a window that
  // is no longer loaded.
  ASSERT_TRUE(f.Unload());
  EXPECT_EQ(CurrentFeedback(), nullptr);
}

// ---- Resize -------------------------------------------------------------------------------------

TEST(CatchmentLayout, RightAreaForInnerSizes) {
  struct Case {
    double width, height;
    Place map, results, log;
    int coords_left;
  };
  // How the design size adds up: the right width is 19080 - 5880 = 13200, the results take 0.48 of
  // it, 6336, and after a gap of 120 the log gets the remaining 6744. The map height is 10800 -
  // 540 - 3000 - 240 = 7020, so the lower row starts at 540 + 7020 + 120 = 7680. In the wide case
  // the label is at 25000 - 2700 - 120 = 22180; at 19080 the same sum gives 16260, and the minimum
  // of 16320 holds instead.
  const Case cases[] = {
      // A low window: the result row shrinks to 4000 - 2780 = 1220 and the map keeps 2000.
      // A narrow one keeps a right width of 3000 rather than 8000 - 5880 = 2120.
      {8000, 4000, {5760, 540, 3000, 2000}, {5760, 2660, 1440, 1220}, {7320, 2660, 1440, 1220},
       16320},
      // The design size.
      {19080, 10800, {5760, 540, 13200, 7020}, {5760, 7680, 6336, 3000}, {12216, 7680, 6744, 3000},
       16320},
      // Tiny: every minimum holds.
      {100, 100, {5760, 540, 3000, 1500}, {5760, 2160, 1440, 1200}, {7320, 2160, 1440, 1200},
       16320},
      // Wide: the cursor label follows the right edge; 0.48 x 19120 = 9177.6 rounds to 9178.
      {25000, 12000, {5760, 540, 19120, 8220}, {5760, 8880, 9178, 3000},
       {15058, 8880, 9822, 3000}, 22180},
      // The height at which the result row starts to shrink: 540 + 3000 + 240 + 2000.
      {19080, 5780, {5760, 540, 13200, 2000}, {5760, 2660, 6336, 3000}, {12216, 2660, 6744, 3000},
       16320},
      {19080, 5779, {5760, 540, 13200, 2000}, {5760, 2660, 6336, 2999}, {12216, 2660, 6744, 2999},
       16320},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    const RightAreaLayout l = LayOutRightArea(c.width, c.height);
    EXPECT_EQ(l.map, c.map);
    EXPECT_EQ(l.results, c.results);
    EXPECT_EQ(l.log, c.log);
    // Only the left edge of the cursor label depends on the window; its top and size are fixed.
    EXPECT_EQ(l.coords, (Place{c.coords_left, 165, 2700, 255}));
  }
  // 0.48 x 3125 = 1500; 0.48 x 3130 = 1502.4 rounds down.
  EXPECT_EQ(LayOutRightArea(3125 + 5880, 10800).results.width, 1500);
  // Adding 5880 cancels what the layout takes off the window width, so the right area is exactly
  // 3130 wide.
  EXPECT_EQ(LayOutRightArea(3130 + 5880, 10800).results.width, 1502);
}

TEST_F(CatchmentWindowTest, ResizeMovesTheRightArea) {
  auto& f = Open();
  // The same size as the first layout case, so the expected numbers can be taken from there. This
  // test shows that the window really applies the computed places to its controls.
  f.UserResized(8000, 4000);
  EXPECT_EQ(f.Ctl("picMap").Top(), 540);
  EXPECT_EQ(f.Ctl("picMap").Width(), 3000);
  EXPECT_EQ(f.Ctl("picMap").Height(), 2000);
  EXPECT_EQ(f.Ctl("txtResults").Height(), 1220);
  EXPECT_EQ(f.Ctl("txtLog").Left(), 7320);
  // The left column keeps its design places.
  EXPECT_EQ(f.Ctl("fraExport").Top(), 8925);
  EXPECT_EQ(f.Ctl("cmdCalc").Left(), 120);
}

}  // namespace
}  // namespace pontivo::catchment::ui::test
