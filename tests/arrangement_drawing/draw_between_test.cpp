// Draw changes no design: generated projects with return walls typed (WithTypedReturnWalls: each
// mirror ticked or not, solid and box returns, a box return's cells left empty or 0 among them)
// are calculated, drawn and calculated again. Draw may write only its own layer name and the page
// it shows; every other control of the session's windows must stay as the first Calculate left
// it, after the Draw and after the second Calculate, with the same messages; and a second Draw
// says what the first said. A small seeded set runs every time; the long run (disabled case
// below, PONTIVO_DRAWN_COUNT and PONTIVO_DRAWN_SEED) takes hundreds of projects and names every
// difference with its seed.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "generated_projects.h"
#include "seen_windows.h"

namespace pontivo::arrangement_drawing::test {
namespace {

// What the Draw run itself writes into the window: the layer it drew on, and the page it shows
// (a box culvert's section page).
bool DrawsOwn(const std::string& difference) {
  for (const char* own : {"frmData.txtLayer:", "frmData.SSTab1:"}) {
    if (difference.starts_with(own)) return true;
  }
  return false;
}

class DrawBetween : public SessionTest {
 protected:
  // Types the project, presses Calculate, draws, presses Calculate and draws again; returns
  // everything that differs from the first press's view. `kinds` receives the kinds the window
  // shows.
  std::vector<std::string> CalculateDrawCalculate(const GeneratedProject& p,
                                                  std::set<std::string>* kinds) {
    AnyAnswerPrompts prompts;
    FrmData& f = Typed(p, prompts);
    const Press first = PressCalculate(f, prompts);
    if (kinds != nullptr) *kinds = KindsOf(f);
    std::vector<std::string> out;
    if (!f.Cmd("cmdDraw").Enabled()) return {"Draw not offered after Calculate"};

    prompts.messages.clear();
    RunDraw(f);
    const std::vector<std::string> first_draw = prompts.messages;
    const Press drawn{SeenWindows(f, desk_.host()), first.messages};
    for (const std::string& d : Differences(first, drawn)) {
      if (!DrawsOwn(d)) out.push_back("after Draw: " + d);
    }

    const Press second = PressCalculate(f, prompts);
    for (const std::string& d : Differences(first, second)) {
      if (!DrawsOwn(d)) out.push_back("after Draw and Calculate: " + d);
    }

    prompts.messages.clear();
    RunDraw(f);
    for (const std::string& d : Differences(Press{{}, first_draw}, Press{{}, prompts.messages})) {
      out.push_back("second Draw: " + d);
    }
    return out;
  }
};

// Return type and mirrors of a project with typed walls, as a case name.
std::string WallCase(const GeneratedProject& p) {
  return std::string(p.solid_return ? "solid" : "box") + " return" +
         (p.walls.mirror_left_to_right ? ", L/R mirror" : "") +
         (p.walls.mirror_up_to_down ? ", U/D mirror" : "");
}

constexpr int kFirstSeed = 1;
constexpr int kSeeds = 3 * kProjectKinds;

class EachDrawnBetween : public DrawBetween, public ::testing::WithParamInterface<int> {};

TEST_P(EachDrawnBetween, DrawChangesNothingTheNextCalculateReads) {
  const GeneratedProject p = WithTypedReturnWalls(static_cast<std::uint64_t>(GetParam()));
  SCOPED_TRACE(p.Describe());
  const std::string changed = Listed(CalculateDrawCalculate(p, nullptr));
  EXPECT_EQ(changed, "") << "Draw changed:" << changed;
}

INSTANTIATE_TEST_SUITE_P(Seeds, EachDrawnBetween, ::testing::Range(kFirstSeed, kFirstSeed + kSeeds),
                         ::testing::PrintToStringParamName());

// The set above holds a solid and a box return under each combination of the mirrors, empty and
// 0 cells of a box return, and every kind of project.
TEST_F(DrawBetween, TheSeedsHoldEveryWallCaseAndKind) {
  std::set<std::string> cases;
  std::set<std::string> kinds;
  for (int seed = kFirstSeed; seed < kFirstSeed + kSeeds; ++seed) {
    const GeneratedProject p = WithTypedReturnWalls(static_cast<std::uint64_t>(seed));
    cases.insert(WallCase(p));
    if (!p.solid_return && !p.box && vb::Val(p.walls.cells) == 0)
      cases.insert("box return, no cells");
    if (!p.solid_return && vb::Val(p.walls.cell_height) == 0) cases.insert("box return, no height");
    AnyAnswerPrompts prompts;
    FrmData& f = Typed(p, prompts);
    f.Cmd("cmdCal").Click();
    for (const std::string& k : KindsOf(f)) kinds.insert(k);
  }
  EXPECT_EQ(cases,
            (std::set<std::string>{
                "solid return", "solid return, L/R mirror", "solid return, U/D mirror",
                "solid return, L/R mirror, U/D mirror", "box return", "box return, L/R mirror",
                "box return, U/D mirror", "box return, L/R mirror, U/D mirror",
                "box return, no cells", "box return, no height"}));
  EXPECT_EQ(kinds, kEveryKind);
}

// The long run: PONTIVO_DRAWN_COUNT projects from seed PONTIVO_DRAWN_SEED on.
TEST_F(DrawBetween, DISABLED_LongRun) {
  EXPECT_EQ(LongRun("PONTIVO_DRAWN_COUNT", "PONTIVO_DRAWN_SEED",
                    "changed by Draw or by the Calculate after it", WithTypedReturnWalls,
                    [this](const GeneratedProject& p, std::set<std::string>* kinds) {
                      return CalculateDrawCalculate(p, kinds);
                    }),
            0);
}

}  // namespace
}  // namespace pontivo::arrangement_drawing::test
