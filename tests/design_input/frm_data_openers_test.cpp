// The buttons and menu items of the main design window: the openers show their windows modally
// or modelessly as the window specifies, and every other button or item either does its
// stand-in work or says plainly that it is not available yet.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "design_input/placeholders.h"
#include "frm_data_fixture.h"

namespace pontivo::design_input::test {
namespace {

// Marks a table row whose control stands alone instead of in an indexed array. NameOf then adds no
// index, and the click loops call Ctl with the name only.
constexpr int kNo = fk::kNoIndex;

// Spells a control the way FullName() does, because the coverage test compares the two:
// "cmdSurface" with index 2 becomes "cmdSurface(2)", while "cmdView" with kNo stays "cmdView".
std::string NameOf(const char* control, int index) {
  return std::string(control) + (index == kNo ? "" : "(" + std::to_string(index) + ")");
}

// One click and what it must bring up. The window name serves both as the key for LinkedWindow and
// as the form name that the host records for the show.
struct Opener {
  const char* control;
  int index;
  const char* window;
  bool modal;
  const char* caption;
  const char* note;  // the stand-in's line
};

// Sixteen rows for thirteen windows: the four cmdSurface buttons share frmSurface but need a row
// each, since the clicked index must arrive in gSurfaceIdx. The static vector is built on the
// first call, so the reference stays valid for every caller.
const std::vector<Opener>& Openers() {
  static const std::vector<Opener> all = {
      {"cmdCatchment", kNo, "frmMainCatchment", true, "Rivolan - DEM-based watershed delineation",
       "This catchment tool is not available in this version yet."},
      {"cmdStream", kNo, "frmStream", true, "Stream Data",
       "This dialog is not available in this version yet."},
      {"cmdFormula", kNo, "frmFormulas", true, "Formula",
       "This sheet is not available in this version yet."},
      {"cmdHGrade", kNo, "frmHGrade2", true, "Hydraulic Gradent",
       "This dialog is not available in this version yet."},
      {"cmdSlit", kNo, "frmSilt", true, "Silt Factor",
       "This dialog is not available in this version yet."},
      {"cmdSurface", 0, "frmSurface", true, "Value of 'N' form Surface",
       "This dialog is not available in this version yet."},
      {"cmdSurface", 1, "frmSurface", true, "Value of 'N' form Surface",
       "This dialog is not available in this version yet."},
      {"cmdSurface", 2, "frmSurface", true, "Value of 'N' form Surface",
       "This dialog is not available in this version yet."},
      {"cmdSurface", 3, "frmSurface", true, "Value of 'N' form Surface",
       "This dialog is not available in this version yet."},
      {"cmdView", kNo, "frmGrge", true, "NalaSection",
       "This plot is not available in this version yet."},
      {"cmdQty", kNo, "frmQty", true, "Quantity (Measurment Sheet)",
       "This sheet is not available in this version yet."},
      {"mnuReports", kNo, "frmReports", true, "Reports",
       "This window is not available in this version yet."},
      {"mnuPass", kNo, "frmPwd", true, "Password...",
       "This window is not available in this version yet."},
      {"mnuHelp", kNo, "frmHelp", true, "Design Help",
       "This window is not available in this version yet."},
      {"cmdOFL", kNo, "frmOFL", false, "For OFL Calculation.",
       "This sheet is not available in this version yet."},
      {"cmdSA", kNo, "frmScore", false, "for Score Depth & Afflux",
       "This sheet is not available in this version yet."},
  };
  return all;
}

struct Pending {
  const char* control;
  int index;
  const char* message;
};

// Each row must lead to exactly one message box with this exact text, because the test of these
// buttons compares the number of messages with the size of this list.
const std::vector<Pending>& PendingButtons() {
  static const std::vector<Pending> all = [] {
    std::vector<Pending> v = {
        {"cmdCal", kNo, "The calculation is not available in this version yet."},
        {"cmdDraw", kNo, "The drawing is not available in this version yet."},
        {"cmdConect", kNo,
         "The connection to the CAD program is not available in this version yet."},
        {"cmdExport", kNo, "The report export is not available in this version yet."},
        {"mnuNew", kNo, "The project browser is not available in this version yet."},
        {"mnuBak", kNo, "The backup is not available in this version yet."},
        {"cmdSteped", kNo, "Editing the grids is not available in this version yet."},
    };
    return v;
  }();
  return all;
}

// Buttons whose behaviour has tests of its own (saving, grid editing, area imports).
std::set<std::string> BuiltElsewhere() {
  std::set<std::string> names = {"cmdSave", "cmdClear", "cmdOpen", "cmdOpen1", "cmdOpen2",
                                 "cmdOpen3"};
  for (int i = 0; i < 5; ++i) {
    names.insert("cmdAdd(" + std::to_string(i) + ")");
    names.insert("cmdDel(" + std::to_string(i) + ")");
  }
  return names;
}

// Buttons and items that leave the window, and the item that does nothing.
const std::set<std::string> kLeaving = {"cmdExit", "mnuExit"};
// Counted as covered here so that the item needs no opener; a later test clicks it and expects
// neither a window nor a message.
const std::set<std::string> kInert = {"mnuAbout"};

// Works in both directions. Each button or item found on the window must be in the set built from
// the tables, and the closing count makes sure that the set holds no name without a control: 2
// leaving, 1 inert, 16 built elsewhere, 16 openers and 7 pending make 42.
TEST_F(FrmDataTest, EveryButtonAndMenuItemHasItsOpenerOrStandIn) {
  auto& f = Open();
  std::set<std::string> covered = kLeaving;
  covered.insert(kInert.begin(), kInert.end());
  for (const std::string& name : BuiltElsewhere()) covered.insert(name);
  for (const Opener& o : Openers()) covered.insert(NameOf(o.control, o.index));
  for (const Pending& p : PendingButtons()) covered.insert(NameOf(p.control, p.index));
  int buttons = 0;
  for (fk::Control* c : f.Controls()) {
    const bool button = c->Kind() == fk::ControlKind::kCommandButton;
    // A top-level menu has no container and only opens its list, and a separator has the caption
    // "-"; neither has an action to expect.
    const bool item =
        c->Kind() == fk::ControlKind::kMenu && c->Container() != nullptr && c->Caption() != "-";
    if (!button && !item) continue;
    ++buttons;
    EXPECT_EQ(covered.count(c->FullName()), 1u) << c->FullName() << " has no expected action";
  }
  EXPECT_EQ(static_cast<std::size_t>(buttons), covered.size());
}

TEST_F(FrmDataTest, OpenersShowTheirWindowsModallyOrModeless) {
  auto& f = Open();
  for (const Opener& o : Openers()) {
    SCOPED_TRACE(NameOf(o.control, o.index));
    // Set to a value no button has, so that the index left by the previous row cannot satisfy the
    // check at the end of this one.
    gSurfaceIdx = -1;
    bool script_ran = false;
    if (o.modal) {
      // A modal window is already hidden when Click returns, so its checks have to run inside this
      // script while it is up, and the script has to be in place before the click.
      desk_.host().WhenShown(o.window, [&](fk::Form& w) {
        script_ran = true;
        EXPECT_TRUE(w.IsModal());
        EXPECT_EQ(w.Caption(), o.caption);
        EXPECT_EQ(w.Lbl("lblNote").Caption(), o.note);
        EXPECT_TRUE(f.Shown()) << "the design window stays up underneath";
        auto& stand_in = static_cast<StandInWindow&>(w);
        w.Cmd(stand_in.Describe().button).Click();
      });
    }
    const std::size_t shows = desk_.host().Shown().size();
    if (o.index == kNo) {
      f.Ctl(o.control).Click();
    } else {
      f.Ctl(o.control, o.index).Click();
    }
    // Stops here when no show was recorded; the lines below read the last record and would
    // otherwise judge the previous row's window.
    ASSERT_EQ(desk_.host().Shown().size(), shows + 1);
    EXPECT_EQ(desk_.host().Shown().back().form, o.window);
    EXPECT_EQ(desk_.host().Shown().back().modal, o.modal);
    fk::Form& w = LinkedWindow(o.window);
    if (o.modal) {
      // Without this flag a script that did not run would pass unnoticed, together with the checks
      // inside it.
      EXPECT_TRUE(script_ran);
      EXPECT_FALSE(w.Shown());
    } else {
      // The result sheets stay up beside the design window; their own button hides them and
      // they stay loaded with what they show.
      EXPECT_TRUE(w.Shown());
      EXPECT_FALSE(w.IsModal());
      EXPECT_EQ(w.Caption(), o.caption);
      w.Cmd(static_cast<StandInWindow&>(w).Describe().button).Click();
      EXPECT_FALSE(w.Shown());
      EXPECT_TRUE(w.Loaded());
    }
    if (std::string(o.control) == "cmdSurface") {
      EXPECT_EQ(gSurfaceIdx, o.index);
    }
  }
  EXPECT_TRUE(desk_.prompts().Messages().empty());
}

// A gradient dialog whose result box holds a preset text, unloading itself on Close as the real
// one does.
class FakeGradient : public fk::Form {
 public:
  // Takes the form name of the real dialog, so that the script registered for frmHGrade2 runs for
  // this window too.
  FakeGradient() : Form("frmHGrade2") {}
  // Static because Build reads it at each load: the dialog unloads on Close, and the reload that
  // follows fills txtGrade from here again.
  static std::string result;
  int loads = 0;

 private:
  void Build() override {
    Add<fk::TextBox>("txtGrade").SetText(result);
    Add<fk::CommandButton>("cmdClose").SetCaption("Close");
    OnClick("cmdClose", [this] { Unload(); });
  }
  void FormLoad() override { ++loads; }
};
std::string FakeGradient::result;

TEST_F(FrmDataTest, TheGradientReplacesTxtGradentOnlyWhenAbove0) {
  ProvideWindow("frmHGrade2", []() -> fk::Form& { return fk::Forms::Get<FakeGradient>(); });
  struct Restore {
    ~Restore() { ProvideWindow("frmHGrade2", {}); }
  } restore;
  auto& f = Open();
  // Only a number above 0 replaces the 120: "85.5" does, while "0", "-40", an empty text and "abc"
  // do not. "1E3" arrives as typed and not as 1000, so the text itself is copied.
  const struct {
    const char* result;
    const char* gradient;
  } cases[] = {
      {"250", "250"}, {"85.5", "85.5"}, {"0", "120"},   {"", "120"},
      {"-40", "120"}, {"abc", "120"},   {"1E3", "1E3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.result);
    FakeGradient::result = c.result;
    f.Txt("txtGradent").SetText("120");
    desk_.host().WhenShown("frmHGrade2", [](fk::Form& w) { w.Cmd("cmdClose").Click(); });
    auto& dlg = fk::Forms::Get<FakeGradient>();
    const int loads = dlg.loads;
    f.Cmd("cmdHGrade").Click();
    EXPECT_EQ(f.Txt("txtGradent").Text(), c.gradient);
    // Shown once, then loaded again (hidden) by the read of its result.
    EXPECT_EQ(dlg.loads, loads + 2);
    EXPECT_TRUE(dlg.Loaded());
    EXPECT_FALSE(dlg.Shown());
    // The read left the dialog loaded. Unloading it makes the next case build it with its own
    // result and keeps the expected two loads per click right.
    dlg.Unload();
  }
}

TEST_F(FrmDataTest, WithTheStandInTheGradientKeepsItsText) {
  auto& f = Open();
  desk_.host().WhenShown("frmHGrade2", [](fk::Form& w) { w.Cmd("cmdClose").Click(); });
  f.Cmd("cmdHGrade").Click();
  EXPECT_EQ(f.Txt("txtGradent").Text(), "120");
}

TEST_F(FrmDataTest, AProvidedWindowTakesThePlaceOfItsStandIn) {
  ProvideWindow("frmOFL", []() -> fk::Form& { return fk::Forms::Get<FakeGradient>(); });
  struct Restore {
    ~Restore() { ProvideWindow("frmOFL", {}); }
  } restore;
  EXPECT_EQ(&LinkedWindow("frmOFL"), &fk::Forms::Get<FakeGradient>());
  ProvideWindow("frmOFL", {});
  EXPECT_EQ(LinkedWindow("frmOFL").Name(), "frmOFL");
  EXPECT_THROW(LinkedWindow("frmNowhere"), std::out_of_range);
  // One name for each distinct window in Openers(): sixteen rows less the three repeats of
  // frmSurface.
  EXPECT_EQ(StandInWindowNames().size(), 13u);
}

TEST_F(FrmDataTest, ButtonsOfLaterWorkSayTheyAreNotAvailable) {
  auto& f = Open();
  f.Cmd("cmdDraw").Click();  // disabled until a calculation: nothing happens
  EXPECT_TRUE(desk_.prompts().Messages().empty());
  // The list below contains cmdDraw, and a disabled button would leave its expected message
  // unanswered.
  f.Cmd("cmdDraw").SetEnabled(true);
  for (const Pending& p : PendingButtons()) {
    SCOPED_TRACE(NameOf(p.control, p.index));
    desk_.prompts().ExpectMsgBox(p.message);
    if (p.index == kNo) {
      f.Ctl(p.control).Click();
    } else {
      f.Ctl(p.control, p.index).Click();
    }
  }
  EXPECT_EQ(desk_.prompts().Messages().size(), PendingButtons().size());
  const std::size_t shows = desk_.host().Shown().size();
  f.Mnu("mnuAbout").Click();
  EXPECT_EQ(desk_.host().Shown().size(), shows);
  EXPECT_EQ(desk_.prompts().Messages().size(), PendingButtons().size());
  EXPECT_TRUE(f.Shown());
}

TEST_F(FrmDataTest, InstalledHandlersReplaceTheStandInsAndEmptyOnesPutThemBack) {
  std::vector<std::string> calls;
  // The handlers write to local variables of this test by reference, so they must be gone before
  // the test returns. The destructor clears all four, while the body below empties only two.
  struct Restore {
    ~Restore() {
      SetDrawHandler({});
      SetCadConnectHandler({});
      SetExportHandler({});
      SetReportBuilder({});
    }
  } restore;
  SetDrawHandler([&] { calls.push_back("draw"); });
  SetCadConnectHandler([&] { calls.push_back("connect"); });
  SetExportHandler([&] { calls.push_back("export"); });
  FrmData* built_for = nullptr;
  SetReportBuilder([&](FrmData& w) {
    calls.push_back("report");
    built_for = &w;
  });
  auto& f = Open();
  f.Cmd("cmdDraw").SetEnabled(true);
  f.Cmd("cmdDraw").Click();
  f.Cmd("cmdConect").Click();
  f.Cmd("cmdExport").Click();
  f.Shw();
  EXPECT_EQ(calls, (std::vector<std::string>{"draw", "connect", "export", "report"}));
  EXPECT_EQ(built_for, &f);
  EXPECT_TRUE(desk_.prompts().Messages().empty());

  // Emptied again: the stand-ins answer, and Shw leaves the report as it is.
  SetDrawHandler({});
  SetReportBuilder({});
  desk_.prompts().ExpectMsgBox("The drawing is not available in this version yet.");
  f.Cmd("cmdDraw").Click();
  f.Shw();
  // Still the four calls from above: neither the second drawing click nor the second Shw reached a
  // removed handler.
  EXPECT_EQ(calls.size(), 4u);
  EXPECT_EQ(desk_.prompts().Messages().size(), 1u);
}

TEST_F(FrmDataTest, ExitUnloadsTheWindowAndEndsWithoutAProjectBrowser) {
  for (const char* exit : {"cmdExit", "mnuExit"}) {
    SCOPED_TRACE(exit);
    auto& f = Open();
    f.Ctl(exit).Click();
    EXPECT_FALSE(f.Loaded());
    EXPECT_TRUE(desk_.host().Ended());
  }
}

}  // namespace
}  // namespace pontivo::design_input::test
