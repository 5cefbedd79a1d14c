// Calculate settles in one press: generated projects (generated_projects.h) of every kind are
// typed in and calculated by the button, then calculated again with nothing changed. The second
// press must change nothing the engineer sees: no control of the design window (captions, texts,
// grids, values, lists, the report text in rtbRes, what is shown or enabled), nothing of the
// scour and afflux sheet, the OFL sheet or the quantity sheet, the same messages on the way, and
// Draw must make the same drawing after two presses as after one. A small seeded set runs every
// time, one case per project; the long run (disabled case below, PONTIVO_TWICE_COUNT and
// PONTIVO_TWICE_SEED) presses twice on hundreds and names every difference with its seed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "cad/dxf.h"
#include "draw_fixture.h"
#include "generated_projects.h"
#include "hydraulics/frm_ofl.h"
#include "hydraulics/frm_score.h"
#include "report/report.h"

namespace pontivo::arrangement_drawing::test {
namespace {

namespace fk = formkit;
using Seen = std::map<std::string, std::string>;

// Where two values first differ: the value itself when short, else the stretch around the
// first character that differs.
std::string WhereTheyDiffer(const std::string& a, const std::string& b) {
  constexpr std::size_t kShort = 100;
  if (a.size() <= kShort && b.size() <= kShort) return "\"" + a + "\" then \"" + b + "\"";
  std::size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  const std::size_t from = at > 40 ? at - 40 : 0;
  auto part = [&](const std::string& v) {
    return "\"" + std::string(from > 0 ? "..." : "") + v.substr(from, 100) +
           (from + 100 < v.size() ? "...\"" : "\"");
  };
  return "from character " + std::to_string(at) + ": " + part(a) + " then " + part(b);
}

// What a press of Calculate left, as the engineer sees it.
struct Press {
  Seen seen;                          // every control of the windows, by window and control
  std::vector<std::string> messages;  // the messages it showed
};

// The kinds a project belongs to, as its calculated window shows them.
std::set<std::string> KindsOf(FrmData& f) {
  std::set<std::string> k;
  k.insert(f.Opt("optSubmurge", 0).Value() ? "high-level" : "submersible");
  k.insert(f.Chk("chkNew").Value() != 0 ? "New" : "standard");
  k.insert(f.Opt("optRaft", 1).Value() ? "raft" : "open");
  if (f.Chk("chkBoxCell").Value() != 0) {
    k.insert("box culvert");
  } else if (f.Grid("MSFG3").Rows() > 3) {
    k.insert("piers");
  }
  k.insert(f.Chk("chkFix", 0).Value() != 0 ? "fixed spans" : "computed spans");
  return k;
}

const std::set<std::string> kEveryKind = {
    "high-level", "submersible", "New",         "standard",    "raft",          "open",
    "piers",      "box culvert", "fixed spans", "computed spans"};

class CalculateTwice : public DialogsDrawTest {
 protected:
  void SetUp() override {
    DialogsDrawTest::SetUp();
    report::InstallReport();
  }
  void TearDown() override {
    design_input::SetExportHandler({});
    design_input::ProvideWindow("frmQty", {});
    design_input::ProvideWindow("frmReports", {});
    DialogsDrawTest::TearDown();
  }

  // Types the project into a fresh design window and presses Calculate until its inputs are
  // complete (a deep foundation gets its piers' levels typed after the first press, as
  // DrawGenerated types them). Returns the window.
  FrmData& Typed(const GeneratedProject& p, AnyAnswerPrompts& prompts) {
    component_drawing::ResetCadLink();
    component_drawing::ResetContext();
    fk::Forms::Reset();
    design_input::InstallInputDialogs();
    folder_now_ = folder_ / ("seed" + std::to_string(p.seed));
    fs::create_directories(folder_now_);
    fs::remove(folder_now_ / "Pontivo.dxf");  // each drawing starts from the template
    WriteGeneratedGradient(p, folder_now_);
    auto& f = fk::Forms::Get<FrmData>();
    f.Show(fk::ShowMode::kModeless);
    TypeProject(f, p, folder_now_);
    if (p.deep > 0) {
      f.Cmd("cmdCal").Click();
      auto& g = f.Grid("MSFG3");
      for (int r = 3; r < g.Rows(); ++r) {
        g.SetTextMatrix(r, 3, generated_detail::Text(p.bed - p.deep));
      }
    }
    prompts.messages.clear();
    return f;
  }

  // Presses Calculate and records what the engineer sees.
  Press PressCalculate(FrmData& f, AnyAnswerPrompts& prompts) {
    Press out;
    prompts.messages.clear();
    f.Cmd("cmdCal").Click();
    out.messages = prompts.messages;
    for (const auto& [name, value] : Snapshot(f, true)) out.seen["frmData." + name] = value;
    for (fk::Form* sheet : {static_cast<fk::Form*>(&fk::Forms::Get<hydraulics::FrmScore>()),
                            static_cast<fk::Form*>(&fk::Forms::Get<hydraulics::FrmOFL>())}) {
      if (!sheet->Loaded()) continue;
      for (const auto& [name, value] : Snapshot(*sheet, true)) {
        out.seen[sheet->Name() + "." + name] = value;
      }
    }
    desk_.host().WhenShown("frmQty", [&out](fk::Form& qty) {
      for (const auto& [name, value] : Snapshot(qty, true)) out.seen["frmQty." + name] = value;
      qty.Unload();
    });
    f.Cmd("cmdQty").Click();
    return out;
  }

  // The drawing Draw makes of the window as it stands (DXF text; empty when Draw is not
  // offered or draws nothing).
  std::string Drawn(FrmData& f) {
    std::string out;
    if (!f.Cmd("cmdDraw").Enabled()) return out;
    RunDraw(f);
    if (component_drawing::gCadDoc != nullptr) {
      out = cad::WriteDxf(component_drawing::gCadDoc->Content());
    }
    return out;
  }

  // Everything the second press changed, one line each.
  static std::vector<std::string> Differences(const Press& first, const Press& second) {
    std::vector<std::string> out;
    for (const auto& [name, value] : second.seen) {
      auto it = first.seen.find(name);
      if (it == first.seen.end()) {
        out.push_back(name + ": new, " + WhereTheyDiffer("", value));
      } else if (it->second != value) {
        out.push_back(name + ": " + WhereTheyDiffer(it->second, value));
      }
    }
    for (const auto& [name, value] : first.seen) {
      if (second.seen.count(name) == 0) out.push_back(name + ": gone");
    }
    if (first.messages != second.messages) {
      std::string said;
      for (const auto* m : {&first.messages, &second.messages}) {
        said += " [";
        for (const std::string& t : *m) said += " \"" + t + "\"";
        said += " ]";
      }
      out.push_back("messages:" + said);
    }
    return out;
  }

  // Types the project and presses Calculate twice, and apart from that types it again, presses
  // once and draws; returns what the second press changed. Draw is not pressed between the two
  // presses, as it writes the return walls of a box return into the window. `kinds` receives
  // the kinds the window shows.
  std::vector<std::string> TwoPresses(const GeneratedProject& p, std::set<std::string>* kinds) {
    std::string drawn_once;
    {
      AnyAnswerPrompts prompts;
      FrmData& f = Typed(p, prompts);
      f.Cmd("cmdCal").Click();
      drawn_once = Drawn(f);
    }
    AnyAnswerPrompts prompts;
    FrmData& f = Typed(p, prompts);
    const Press first = PressCalculate(f, prompts);
    const Press second = PressCalculate(f, prompts);
    if (kinds != nullptr) *kinds = KindsOf(f);
    std::vector<std::string> out = Differences(first, second);
    const std::string drawn_twice = Drawn(f);
    if (drawn_once.empty()) out.push_back("not drawn after one press");
    if (drawn_once != drawn_twice) {
      out.push_back("drawing: " + WhereTheyDiffer(drawn_once, drawn_twice));
    }
    return out;
  }

  fs::path folder_now_;
};

// The seeds of the set that runs every time: three of each kind of the generator, which
// between them hold every kind of kEveryKind (checked below).
constexpr int kFirstSeed = 1;
constexpr int kSeeds = 3 * kProjectKinds;

class EachCalculatedTwice : public CalculateTwice, public ::testing::WithParamInterface<int> {};

TEST_P(EachCalculatedTwice, TheSecondPressChangesNothing) {
  const GeneratedProject p = Generate(static_cast<std::uint64_t>(GetParam()));
  SCOPED_TRACE(p.Describe());
  std::string changed;
  for (const std::string& d : TwoPresses(p, nullptr)) changed += "\n  " + d;
  EXPECT_EQ(changed, "") << "the second press changed:" << changed;
}

// Named by seed; a failure names the project's kind (Describe).
INSTANTIATE_TEST_SUITE_P(Seeds, EachCalculatedTwice,
                         ::testing::Range(kFirstSeed, kFirstSeed + kSeeds),
                         ::testing::PrintToStringParamName());

// The set above holds every kind: high-level and submersible, standard and New, open and raft,
// piers and box culverts, fixed and computed spans (as their calculated windows show them).
TEST_F(CalculateTwice, TheSeedsHoldEveryKind) {
  std::set<std::string> held;
  for (int seed = kFirstSeed; seed < kFirstSeed + kSeeds; ++seed) {
    AnyAnswerPrompts prompts;
    const GeneratedProject p = Generate(static_cast<std::uint64_t>(seed));
    FrmData& f = Typed(p, prompts);
    f.Cmd("cmdCal").Click();
    for (const std::string& k : KindsOf(f)) held.insert(k);
  }
  EXPECT_EQ(held, kEveryKind);
}

// The long run: PONTIVO_TWICE_COUNT projects from seed PONTIVO_TWICE_SEED on.
TEST_F(CalculateTwice, DISABLED_LongRun) {
  const auto [count, first] = LongRunFrom("PONTIVO_TWICE_COUNT", "PONTIVO_TWICE_SEED");
  std::map<std::string, int> projects_by_kind;
  std::map<std::string, int> changed_by_control;
  int changed = 0;
  for (int k = 0; k < count; ++k) {
    const GeneratedProject p = Generate(first + static_cast<std::uint64_t>(k));
    std::set<std::string> kinds;
    const std::vector<std::string> differences = TwoPresses(p, &kinds);
    for (const std::string& kind : kinds) ++projects_by_kind[kind];
    if (differences.empty()) continue;
    ++changed;
    std::cout << "PROJECT " << p.Describe() << "\n";
    for (const std::string& d : differences) {
      ++changed_by_control[d.substr(0, d.find(':'))];
      std::cout << "CHANGED " << p.seed << " " << d << "\n";
    }
    std::cout << std::flush;
  }
  std::cout << "SUMMARY " << count << " projects from seed " << first << ", " << changed
            << " changed by the second press\n";
  for (const auto& [kind, n] : projects_by_kind) {
    std::cout << "SUMMARY kind " << kind << ": " << n << " projects\n";
  }
  for (const auto& [control, n] : changed_by_control) {
    std::cout << "SUMMARY changed " << control << ": in " << n << " projects\n";
  }
  EXPECT_EQ(changed, 0);
}

}  // namespace
}  // namespace pontivo::arrangement_drawing::test
