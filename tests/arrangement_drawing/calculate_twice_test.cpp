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
#include "report/report.h"
#include "seen_windows.h"

namespace pontivo::arrangement_drawing::test {
namespace {

class CalculateTwice : public SessionTest {
 protected:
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
};

// The seeds of the set that runs every time: three of each kind of the generator, which
// between them hold every kind of kEveryKind (checked below).
constexpr int kFirstSeed = 1;
constexpr int kSeeds = 3 * kProjectKinds;

class EachCalculatedTwice : public CalculateTwice, public ::testing::WithParamInterface<int> {};

TEST_P(EachCalculatedTwice, TheSecondPressChangesNothing) {
  const GeneratedProject p = Generate(static_cast<std::uint64_t>(GetParam()));
  SCOPED_TRACE(p.Describe());
  const std::string changed = Listed(TwoPresses(p, nullptr));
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
  EXPECT_EQ(LongRun("PONTIVO_TWICE_COUNT", "PONTIVO_TWICE_SEED", "changed by the second press",
                    Generate,
                    [this](const GeneratedProject& p, std::set<std::string>* kinds) {
                      return TwoPresses(p, kinds);
                    }),
            0);
}

}  // namespace
}  // namespace pontivo::arrangement_drawing::test
