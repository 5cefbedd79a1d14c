// The same inputs give the same design, whatever the session did before: generated projects
// (generated_projects.h) of every kind are calculated, one input is changed (road level, HFL,
// the left abutment's founding level, the spans, the OFL, the catchment) and calculated, changed
// back and calculated again; and a project is opened from the design window's New/Open after
// another project (with OFL) was calculated and drawn. Each time every control of the session's
// windows, the messages of the last press, the report, the quantity sheet and the drawing Draw
// makes must be those of a single Calculate of the same inputs in a fresh session. A small
// seeded set runs every time; the long runs (disabled cases below, PONTIVO_SAME_COUNT and
// PONTIVO_SAME_SEED) take hundreds of projects and name every difference with its seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/frm_login.h"
#include "app/paths.h"
#include "design_input/design_globals.h"
#include "design_input/frm_open.h"
#include "design_input/project_files.h"
#include "design_input/workspace.h"
#include "generated_projects.h"
#include "seen_windows.h"

namespace pontivo::arrangement_drawing::test {
namespace {

using generated_detail::Text;

// One input changed and put back: its name, and what it does to the calculated window (it
// returns the text it replaced, which `back` types again).
struct InputChange {
  const char* name;
  std::function<void(FrmData&)> change;
  std::function<void(FrmData&)> back;
};

// Moves a text box's number by `by` and puts the text it had back.
InputChange MovedText(const char* name, const char* box, int index, double by) {
  auto kept = std::make_shared<std::string>();
  auto box_of = [box, index](FrmData& f) -> fk::TextBox& {
    return index < 0 ? f.Txt(box) : f.Txt(box, index);
  };
  return {name,
          [=](FrmData& f) {
            *kept = box_of(f).Text();
            box_of(f).SetText(Text(vb::Val(*kept) + by));
          },
          [=](FrmData& f) { box_of(f).SetText(*kept); }};
}

// The changes a round trip makes, each on its own.
std::vector<InputChange> Changes() {
  std::vector<InputChange> out;
  out.push_back(MovedText("road level", "txtRTL", -1, 0.5));
  out.push_back(MovedText("HFL", "txtHFL", -1, 0.5));
  {
    auto kept = std::make_shared<std::string>();
    out.push_back({"as Site",
                   [kept](FrmData& f) {
                     auto& g = f.Grid("MSFG3");
                     *kept = g.TextMatrix(1, 3);
                     g.SetTextMatrix(1, 3, Text(vb::Val(*kept) + 0.5));
                   },
                   [kept](FrmData& f) { f.Grid("MSFG3").SetTextMatrix(1, 3, *kept); }});
  }
  {
    // Fixed spans get one span more; computed spans become one fixed span of the span found.
    // (Fewer spans would drop the foundation rows of the piers with the levels typed there.)
    struct Kept {
      int fixed = 0;
      std::string count, span;
    };
    auto kept = std::make_shared<Kept>();
    out.push_back(
        {"span",
         [kept](FrmData& f) {
           kept->fixed = f.Chk("chkFix", 0).Value();
           kept->count = f.Txt("txtNos", 1).Text();
           kept->span = f.Txt("txtSpanDist").Text();
           f.Chk("chkFix", 0).SetValue(1);
           f.Txt("txtNos", 1).SetText(kept->fixed != 0 ? Text(vb::Val(kept->count) + 1) : "1");
         },
         [kept](FrmData& f) {
           f.Chk("chkFix", 0).SetValue(kept->fixed);
           f.Txt("txtNos", 1).SetText(kept->count);
           f.Txt("txtSpanDist").SetText(kept->span);
         }});
  }
  {
    // The OFL ticked with a level 0.3 m under the HFL, or unticked; then as it was.
    struct Kept {
      int ticked = 0;
      std::string level;
    };
    auto kept = std::make_shared<Kept>();
    out.push_back({"OFL",
                   [kept](FrmData& f) {
                     kept->ticked = f.Chk("chkOFL").Value();
                     kept->level = f.Txt("txtOFL").Text();
                     f.Chk("chkOFL").SetValue(kept->ticked != 0 ? 0 : 1);
                     if (kept->ticked == 0) {
                       f.Txt("txtOFL").SetText(Text(vb::Val(f.Txt("txtHFL").Text()) - 0.3));
                     }
                   },
                   [kept](FrmData& f) {
                     f.Chk("chkOFL").SetValue(kept->ticked);
                     f.Txt("txtOFL").SetText(kept->level);
                   }});
  }
  {
    auto kept = std::make_shared<std::string>();
    out.push_back({"catchment",
                   [kept](FrmData& f) {
                     *kept = f.Txt("txtCatchment").Text();
                     f.Txt("txtCatchment").SetText(Text(vb::Val(*kept) * 1.5));
                   },
                   [kept](FrmData& f) { f.Txt("txtCatchment").SetText(*kept); }});
  }
  return out;
}

class SameInputs : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    // The projects are typed into folders of the home of projects, which the browser lists.
    fs::create_directories(folder_ / "user");
    design_input::SetUserDataDir(folder_ / "user");
    app::SetProjectsHome(folder_.path());
    design_input::SetProjectListPath(folder_ / "VPD.VPD");
    design_input::InstallWorkspace();
  }
  void TearDown() override {
    design_input::SetWorkspaceCommands({});
    app::SetAfterLogin({});
    design_input::SetUserDataDir({});
    app::SetProjectsHome({});
    design_input::SetProjectListPath({});
    SessionTest::TearDown();
  }

  struct Design {
    Press press;
    std::string drawn;
  };

  // What the engineer sees after one press of Calculate on the project typed into a fresh
  // session, and the drawing Draw then makes.
  Design Fresh(const GeneratedProject& p) {
    AnyAnswerPrompts prompts;
    FrmData& f = Typed(p, prompts);
    Design d;
    d.press = PressCalculate(f, prompts);
    d.drawn = Drawn(f);
    return d;
  }

  // The same after a Calculate, the change, a Calculate, the change undone and a Calculate.
  Design RoundTrip(const GeneratedProject& p, const InputChange& c) {
    AnyAnswerPrompts prompts;
    FrmData& f = Typed(p, prompts);
    f.Cmd("cmdCal").Click();
    c.change(f);
    f.Cmd("cmdCal").Click();
    c.back(f);
    Design d;
    d.press = PressCalculate(f, prompts);
    fs::remove(folder_now_ / "Pontivo.dxf");
    d.drawn = Drawn(f);
    return d;
  }

  static std::vector<std::string> Compare(const Design& fresh, const Design& other) {
    std::vector<std::string> out = Differences(fresh.press, other.press);
    if (fresh.drawn.empty()) out.push_back("not drawn in the fresh session");
    if (fresh.drawn != other.drawn) {
      out.push_back("drawing: " + WhereTheyDiffer(fresh.drawn, other.drawn));
    }
    return out;
  }

  // The project typed and calculated in a fresh session, then saved into its folder by the
  // window's Save; returns the folder.
  fs::path Saved(const GeneratedProject& p) {
    AnyAnswerPrompts prompts;
    FrmData& f = Typed(p, prompts);
    f.Cmd("cmdCal").Click();
    f.Cmd("cmdSave").Click();
    return folder_now_;
  }

  // The saved project opened in a fresh session, as the program opens the last project at
  // its start.
  Design OpenedFresh(const fs::path& project) {
    component_drawing::ResetCadLink();
    component_drawing::ResetContext();
    fk::Forms::Reset();
    design_input::InstallInputDialogs();
    std::ofstream(design_input::LastProjectFile(), std::ios::binary) << project.string() << "/\r\n";
    AnyAnswerPrompts prompts;
    auto& f = fk::Forms::Get<FrmData>();
    f.Show(fk::ShowMode::kModeless);
    Design d;
    d.press = PressCalculate(f, prompts);
    fs::remove(project / "Pontivo.dxf");
    d.drawn = Drawn(f);
    return d;
  }

  // `other` calculated and drawn in a fresh session, then the saved project opened by New/Open
  // of the design window (No to the question about the other's changes) and calculated.
  Design OpenedAfter(const GeneratedProject& other, const fs::path& project) {
    AnyAnswerPrompts prompts;
    FrmData& f = Typed(other, prompts);
    f.Cmd("cmdCal").Click();
    Drawn(f);
    desk_.host().WhenShown("frmOpen", [project](fk::Form& w) {
      auto& browser = static_cast<design_input::FrmOpen&>(w);
      browser.Cmd("cmdOpen").Click();
      browser.SetDir(project);
      browser.Cmd("cmdOK").Click();
    });
    f.Mnu("mnuNew").Click();
    FrmData& opened = fk::Forms::Get<FrmData>();
    EXPECT_EQ(opened.Txt("txtProjDir").Text(), project.string() + "/");
    Design d;
    d.press = PressCalculate(opened, prompts);
    fs::remove(project / "Pontivo.dxf");
    d.drawn = Drawn(opened);
    return d;
  }

  // The pair of projects the opening cases take from a seed: the project opened, without OFL,
  // and the one calculated before it, with OFL.
  static std::pair<GeneratedProject, GeneratedProject> OpeningPair(std::uint64_t seed) {
    GeneratedProject opened = Generate(seed);
    opened.ofl = false;
    GeneratedProject before = Generate(seed + 7919);
    before.ofl = true;
    return {opened, before};
  }

  std::vector<std::string> OpenedAfterOther(std::uint64_t seed) {
    const auto [p, q] = OpeningPair(seed);
    const fs::path project = Saved(p);
    const Design fresh = OpenedFresh(project);
    return Compare(fresh, OpenedAfter(q, project));
  }
};

std::string Lines(const std::vector<std::string>& differences) {
  std::string out;
  for (const std::string& d : differences) out += "\n  " + d;
  return out;
}

// The set that runs every time: a dozen seeds of every kind of the generator, each with one of
// the changes in turn.
constexpr int kFirstSeed = 101;
constexpr int kSeeds = 12;

class EachRoundTrip : public SameInputs, public ::testing::WithParamInterface<int> {};

TEST_P(EachRoundTrip, EndsAsAFreshCalculate) {
  const GeneratedProject p = Generate(static_cast<std::uint64_t>(GetParam()));
  const std::vector<InputChange> changes = Changes();
  const InputChange& c = changes[static_cast<std::size_t>(GetParam()) % changes.size()];
  SCOPED_TRACE(p.Describe() + ", " + c.name + " changed and back");
  const std::string changed = Lines(Compare(Fresh(p), RoundTrip(p, c)));
  EXPECT_EQ(changed, "") << "the round trip left:" << changed;
}

INSTANTIATE_TEST_SUITE_P(Seeds, EachRoundTrip, ::testing::Range(kFirstSeed, kFirstSeed + kSeeds),
                         ::testing::PrintToStringParamName());

class EachOpenedAfterOther : public SameInputs, public ::testing::WithParamInterface<int> {};

TEST_P(EachOpenedAfterOther, EndsAsInAFreshSession) {
  const auto [p, q] = OpeningPair(static_cast<std::uint64_t>(GetParam()));
  SCOPED_TRACE(p.Describe() + " opened after " + q.Describe());
  const std::string changed = Lines(OpenedAfterOther(static_cast<std::uint64_t>(GetParam())));
  EXPECT_EQ(changed, "") << "opening after the other project left:" << changed;
}

INSTANTIATE_TEST_SUITE_P(Seeds, EachOpenedAfterOther, ::testing::Range(kFirstSeed, kFirstSeed + 4),
                         ::testing::PrintToStringParamName());

// A new-standard submersible bridge of two piers with OFL whose abutments find no row of the
// new-standard table at its road level, though they do half a metre higher: the road level
// typed higher and back gives the figures of a fresh Calculate again (the messages, the front
// batter and foundation depth of the standard table, the report's batter, the quantity sheet
// and the abutment's dimension on the drawing).
TEST_F(SameInputs, AnAbutmentWithoutATableRowKeepsNoEarlierSection) {
  const GeneratedProject p = Generate(7025);
  ASSERT_TRUE(p.new_type && p.submersible && p.ofl);
  ASSERT_EQ(Text(p.hfl - p.road_under_hfl), "172.14");
  const Design fresh = Fresh(p);
  const Seen& seen = fresh.press.seen;
  EXPECT_EQ(seen.at("frmData.lblAbt(2)"), "");
  EXPECT_EQ(seen.at("frmData.lblAFB"), "6");
  EXPECT_EQ(seen.at("frmData.lblAFDep"), "0.40");
  const std::vector<std::string>& said = fresh.press.messages;
  EXPECT_NE(std::find(said.begin(), said.end(), "Error-Chk Abutment Left Span=9, Height=1"),
            said.end());

  const Design round_trip = RoundTrip(p, MovedText("road level", "txtRTL", -1, 0.5));
  const std::string changed = Lines(Compare(fresh, round_trip));
  EXPECT_EQ(changed, "") << "the round trip left:" << changed;
  // With scripts/render-drawings: the sheet drawn after the round trip as
  // build/tests/arrangement_drawing/round_trip_abutment.png, to be looked at.
  if (cad::test::RenderRequested()) {
    cad::test::RenderForLooking(
        (folder_now_ / "Pontivo.dxf").string(),
        std::string(PONTIVO_DRAW_OUT_DIR) + "/round_trip_abutment.png");
  }
}

// The long runs: PONTIVO_SAME_COUNT projects from seed PONTIVO_SAME_SEED on, every change on
// each; and as many projects opened after another.
void Report(const char* what, int count, std::uint64_t first, int changed,
            const std::map<std::string, int>& by_control) {
  std::cout << "SUMMARY " << count << " " << what << " from seed " << first << ", " << changed
            << " ended otherwise than a fresh session\n";
  for (const auto& [control, n] : by_control) {
    std::cout << "SUMMARY differs " << control << ": " << n << "\n";
  }
}

TEST_F(SameInputs, DISABLED_LongRunRoundTrips) {
  const auto [count, first] = LongRunFrom("PONTIVO_SAME_COUNT", "PONTIVO_SAME_SEED");
  std::map<std::string, int> by_control;
  int changed = 0, trips = 0;
  for (int k = 0; k < count; ++k) {
    const GeneratedProject p = Generate(first + static_cast<std::uint64_t>(k));
    const Design fresh = Fresh(p);
    for (const InputChange& c : Changes()) {
      ++trips;
      const std::vector<std::string> differences = Compare(fresh, RoundTrip(p, c));
      if (differences.empty()) continue;
      ++changed;
      std::cout << "PROJECT " << p.Describe() << ", " << c.name << " changed and back\n";
      for (const std::string& d : differences) {
        ++by_control[std::string(c.name) + " / " + d.substr(0, d.find(':'))];
        std::cout << "DIFFERS " << p.seed << " " << c.name << " " << d << "\n";
      }
      std::cout << std::flush;
    }
  }
  Report("round trips", trips, first, changed, by_control);
  EXPECT_EQ(changed, 0);
}

TEST_F(SameInputs, DISABLED_LongRunOpenedAfterOther) {
  const auto [count, first] = LongRunFrom("PONTIVO_SAME_COUNT", "PONTIVO_SAME_SEED");
  std::map<std::string, int> by_control;
  int changed = 0;
  for (int k = 0; k < count; ++k) {
    const std::uint64_t seed = first + static_cast<std::uint64_t>(k);
    const std::vector<std::string> differences = OpenedAfterOther(seed);
    if (differences.empty()) continue;
    ++changed;
    std::cout << "PROJECT " << OpeningPair(seed).first.Describe() << " opened after seed "
              << seed + 7919 << "\n";
    for (const std::string& d : differences) {
      ++by_control[d.substr(0, d.find(':'))];
      std::cout << "DIFFERS " << seed << " " << d << "\n";
    }
    std::cout << std::flush;
  }
  Report("projects opened after another", count, first, changed, by_control);
  EXPECT_EQ(changed, 0);
}

}  // namespace
}  // namespace pontivo::arrangement_drawing::test
