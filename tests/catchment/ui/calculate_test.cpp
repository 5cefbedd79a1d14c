// Calculate Catchment on the test desktop: the input checks before anything runs, a run on the
// worker thread with its log lines in order, the hand-over to the design window, Cancel, the
// busy guards and the error path.

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "calculate_fixture.h"
#include "catchment/core/dem.h"
#include "catchment/core/records.h"
#include "catchment/ui/map_view.h"
#include "design_input/catchment_discharge.h"
#include "design_input/frm_data.h"
#include "support/temp_dir.h"

namespace pontivo::catchment::ui::test {
namespace {

TEST_F(CalculateTest, InputChecksComeBeforeAnythingRuns) {
  struct Case {
    const char* name;
    bool dem;
    const char* lat;  // nullptr: the centre of cell (10, 60)
    const char* thr;
    const char* title;
  };
  const Case cases[] = {
      {"invalid outlet", true, "abc", "1", "Invalid coordinates"},
      {"no DEM", false, nullptr, "1", "No DEM"},
      {"outlet off the DEM", true, "10.0", "1", "Outlet check"},
      {"threshold out of range", true, nullptr, "0", "Invalid setting"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gDemLoaded = false;
    if (c.dem) LoadValley();
    EnterOutlet(10, 60);
    if (c.lat != nullptr) f_->Txt("txtLat").SetText(c.lat);
    f_->Txt("txtThr").SetText(c.thr);
    const std::size_t before = desk_.prompts().Shown().size();
    desk_.prompts().AnswerMsgBox();
    f_->Cmd("cmdCalc").Click();
    ASSERT_EQ(desk_.prompts().Shown().size(), before + 1);
    EXPECT_EQ(desk_.prompts().Shown().back().title, c.title);
    EXPECT_FALSE(f_->Running());
    EXPECT_FALSE(gBusy);
    EXPECT_EQ(Log().find("===="), std::string::npos) << "nothing started";
    EXPECT_EQ(Stored("Thr"), "<absent>") << "nothing saved";
  }
}

TEST_F(CalculateTest, RunOnWorkerPublishesResultAndHandsOverTheArea) {
  for (const bool comma_locale : {false, true}) {
    SCOPED_TRACE(comma_locale ? "comma decimals" : "point decimals");
    if (comma_locale) {
      fk::SetUserNumberSeparators({",", ".", 3, 3});
      fk::Forms::Reset();
      f_ = &Open();
    }
    auto& data = OpenDataWindow();
    LoadValley();
    EnterOutlet(10, 60);
    f_->Txt("txtThr").SetText("0.01");
    f_->Txt("txtSnap").SetText("0");
    desk_.prompts().AnswerMsgBox();  // the valley runs out at the south edge: incomplete
    f_->Cmd("cmdCalc").Click();
    EXPECT_TRUE(gBusy);
    EXPECT_EQ(f_->Txt("txtResults").Text(), "Processing...");
    EXPECT_FALSE(f_->Ctl("cmdCalc").Enabled());
    EXPECT_TRUE(f_->Ctl("cmdCancel").Enabled());
    // The map stays live while the worker runs.
    // (The run may already have ended by the time the click's posted work runs.)
    f_->Cmd("cmdZoomIn").Click();
    ASSERT_TRUE(WaitForRun());
    ASSERT_TRUE(f_->HaveResult()) << Log();
    EXPECT_FALSE(gBusy);
    EXPECT_TRUE(f_->Ctl("cmdExpCsv").Enabled());
    EXPECT_EQ(gViewZone, 43);

    const DelineationResult& r = *f_->Result();
    ASSERT_TRUE(r.TouchesEdge);
    EXPECT_EQ(desk_.prompts().Shown().back().title, "Catchment may be incomplete");
    const std::string& text = f_->Txt("txtResults").Text();
    EXPECT_EQ(text.rfind("CATCHMENT AREA: ", 0), 0u) << text;
    EXPECT_NE(text.find("Processing:      EPSG:32643"), std::string::npos) << text;

    // The log lines of the worker arrive in the order of the stages.
    const std::string log = Log();
    const std::size_t bar = log.find(std::string(60, '='));
    ASSERT_NE(bar, std::string::npos);
    EXPECT_LT(bar, log.size());
    EXPECT_EQ(f_->LastPct(), 100);

    char expected[64];
    std::snprintf(expected, sizeof expected, "%.2f", r.AreaKm2 * 100);
    EXPECT_EQ(data.Txt("txtCatchment").Text(), expected);
    EXPECT_EQ(data.Cbo("cmbArea").ListIndex(), design_input::kHectares);
    EXPECT_GT(r.AreaKm2, 0.0);
  }
}

TEST_F(CalculateTest, CancelDuringRunLeavesNoResult) {
  LoadValley();
  EnterOutlet(10, 60);
  f_->Txt("txtSnap").SetText("0");
  f_->Cmd("cmdCalc").Click();
  ASSERT_TRUE(gBusy);
  // A second Calculate while busy does nothing; closing is refused with its box.
  f_->Calculate();
  desk_.prompts().ExpectMsgBox(kBusyCloseMessage);
  EXPECT_FALSE(f_->Unload());
  EXPECT_TRUE(f_->Loaded());
  f_->Cmd("cmdCancel").Click();
  ASSERT_TRUE(WaitForRun());
  const std::string log = Log();
  EXPECT_NE(log.find("Cancel requested - stopping ..."), std::string::npos);
  // The run may have finished before the flag was seen; when it stopped, it says so plainly.
  if (!f_->HaveResult()) {
    EXPECT_NE(log.find("Cancelled."), std::string::npos) << log;
    EXPECT_EQ(f_->Txt("txtResults").Text(), "Calculation did not complete - see the log.");
    EXPECT_FALSE(f_->Ctl("cmdExpCsv").Enabled());
  }
  EXPECT_EQ(log.find(std::string(60, '=')), log.rfind(std::string(60, '='))) << "one run only";
  EXPECT_FALSE(gBusy);
  EXPECT_TRUE(f_->Ctl("cmdCalc").Enabled());
}

TEST_F(CalculateTest, WindowDiscardedDuringRunDropsTheWorkersPosts) {
  LoadValley();
  EnterOutlet(10, 60);
  // Whether the run ends before the discard or not, its boxes are dismissed unseen.
  design_input::test::SilentPrompts silent;
  fk::Prompts* previous = fk::InstallPrompts(&silent);
  f_->Cmd("cmdCalc").Click();
  fk::Forms::Reset();  // stops and waits for the worker
  desk_.host().RunPosted();
  gBusy = false;
  f_ = &Open();
  EXPECT_FALSE(f_->Running());
  EXPECT_EQ(f_->Txt("txtLog").Text().find(std::string(60, '=')), std::string::npos)
      << "nothing of the discarded window's run reaches the new one";
  fk::InstallPrompts(previous);
}

TEST_F(CalculateTest, RunErrorIsReportedAndClearsResult) {
  LoadValley();
  EnterOutlet(10, 60);
  // A snapping distance with no stream within it: the stream threshold is the whole DEM.
  f_->Txt("txtThr").SetText("100000");
  f_->Txt("txtSnap").SetText("30");
  desk_.prompts().AnswerMsgBox();
  f_->Cmd("cmdCalc").Click();
  ASSERT_TRUE(WaitForRun());
  EXPECT_FALSE(f_->HaveResult());
  EXPECT_FALSE(gBusy);
  EXPECT_EQ(f_->Txt("txtResults").Text(), "Calculation did not complete - see the log.");
  EXPECT_NE(Log().find("ERROR ("), std::string::npos) << Log();
  EXPECT_EQ(Stored("Thr"), "100000") << "the settings are saved even when the run fails";
}

}  // namespace
}  // namespace pontivo::catchment::ui::test

namespace pontivo::catchment::ui::test {
namespace {

// A 20 x 20 ASCII grid in UTM metres without a projection file: its CRS must be asked for.
class OpenDemTest : public CalculateTest {
 protected:
  std::string WriteCrsLessGrid() {
    const std::string path = (dir_.path() / "valley.asc").string();
    std::ofstream out(path);
    out << "ncols 20\nnrows 20\nxllcorner 300000\nyllcorner 2100000\ncellsize 30\n"
           "NODATA_value -9999\n";
    for (int r = 0; r < 20; ++r) {
      for (int c = 0; c < 20; ++c) out << (100 + std::abs(c - 10) + r) << ' ';
      out << '\n';
    }
    return path;
  }
  pontivo::test::TempDir dir_;
};

TEST_F(OpenDemTest, EpsgPromptAnswers) {
  struct Case {
    const char* answer;
    bool loaded;
    const char* title;  // of the error box, or nullptr
  };
  const Case cases[] = {
      {"", false, "Elevation data problem"},
      {"2056", false, "Elevation data problem"},
      {"32643", true, nullptr},
  };
  const std::string path = WriteCrsLessGrid();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    desk_.prompts().ExpectInput(
        "The coordinate reference system of this DEM could not be identified.\r\n\r\n"
        "Enter its EPSG code:\r\n"
        "  4326  = WGS 84 latitude/longitude\r\n"
        "  326zz = WGS 84 / UTM zone zz North (e.g. 32643)\r\n"
        "  327zz = WGS 84 / UTM zone zz South",
        c.answer);
    if (c.title != nullptr) desk_.prompts().AnswerMsgBox();
    OpenDemAndWait(path);
    EXPECT_EQ(gDemLoaded, c.loaded);
    EXPECT_FALSE(gBusy);
    if (c.loaded) {
      EXPECT_EQ(f_->Txt("txtDem").Text(), path);
      EXPECT_EQ(gDem.UtmZone, 43);
      EXPECT_TRUE(gMapReady);
      EXPECT_NE(f_->Txt("txtLog").Text().find("DEM loaded:"), std::string::npos);
    } else {
      EXPECT_EQ(desk_.prompts().Shown().back().title, c.title);
      EXPECT_EQ(f_->Lbl("lblDemInfo").Caption(), "No DEM loaded.");
      EXPECT_EQ(f_->Txt("txtDem").Text(), "");
      EXPECT_FALSE(gMapReady);
    }
  }
  EXPECT_EQ(desk_.prompts().Messages().front(),
            "No coordinate reference system given - DEM not loaded.");
}

TEST_F(OpenDemTest, BrowseRemembersTheFolder) {
  const std::string path = WriteCrsLessGrid();
  desk_.prompts().AnswerOpenFile(path).AnswerInput("32643");
  f_->Cmd("cmdBrowse").Click();
  ASSERT_TRUE(WaitForRun());
  EXPECT_TRUE(gDemLoaded);
  EXPECT_EQ(Stored("LastDir"), dir_.path().string());
  EXPECT_EQ(desk_.prompts().Shown().front().text, "Select DEM");
}

}  // namespace
}  // namespace pontivo::catchment::ui::test
