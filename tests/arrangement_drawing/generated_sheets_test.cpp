// Generated projects (generated_projects.h) typed in, calculated and drawn, and their sheets
// checked as the engineer reads them (sheet_check.h): no text, figure or label over another,
// no view on another, nothing outside the frame, nothing at level 0, no layout step that gave
// up. A small seeded set runs every time, one case per kind of project; the long run
// (scripts/sheet-check-long) draws hundreds through the disabled case below, with the count
// and the first seed in PONTIVO_SHEET_COUNT and PONTIVO_SHEET_SEED, and names every fault with
// its project's seed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <map>
#include <string>

#include "draw_fixture.h"
#include "generated_projects.h"
#include "sheet_check.h"

namespace pontivo::arrangement_drawing::test {
namespace {

class GeneratedSheets : public DialogsDrawTest {
 protected:
  // The faults of the project's sheet; none drawn at all is a fault too.
  std::vector<SheetFault> DrawAndCheck(const GeneratedProject& p) {
    component_drawing::ResetCadLink();
    component_drawing::ResetContext();
    formkit::Forms::Reset();
    design_input::InstallInputDialogs();
    const fs::path folder = folder_ / ("seed" + std::to_string(p.seed));
    const std::vector<std::string> messages = DrawGenerated(p, folder);
    if (component_drawing::gCadDoc == nullptr || LastSheet().views.empty()) {
      std::string said;
      for (const std::string& m : messages) said += " \"" + m + "\"";
      return {{"not drawn", "the project was not drawn; the messages:" + said}};
    }
    return CheckSheet(*component_drawing::gCadDoc, LastSheet(), HasLevelZero(p));
  }
};

class EachGenerated : public GeneratedSheets, public ::testing::WithParamInterface<int> {};

TEST_P(EachGenerated, SheetIsClear) {
  const GeneratedProject p = Generate(static_cast<std::uint64_t>(GetParam()));
  SCOPED_TRACE(p.Describe());
  for (const SheetFault& f : DrawAndCheck(p)) ADD_FAILURE() << f.kind << ": " << f.what;
  // With scripts/render-drawings: the frame's window as build/tests/arrangement_drawing/
  // generated_seed<N>.png, to be looked at.
  if (cad::test::RenderRequested()) {
    const auto& ctx = Ctx();
    cad::test::RenderForLooking(
        (folder_ / ("seed" + std::to_string(p.seed)) / "Pontivo.dxf").string(),
        std::string(PONTIVO_DRAW_OUT_DIR) + "/generated_seed" + std::to_string(p.seed) + ".png",
        {std::to_string(ctx.gPt2[0] - 12), std::to_string(ctx.gPt2[1] - 6),
         std::to_string(ctx.gPt3[0] + 12), std::to_string(ctx.gPt3[1] + 6)});
  }
}

// One seed per kind of project (the seed's remainder by the number of kinds picks the kind).
INSTANTIATE_TEST_SUITE_P(Seeds, EachGenerated, ::testing::Range(1, 1 + kProjectKinds),
                         [](const ::testing::TestParamInfo<int>& info) {
                           std::string name = KindName(Generate(info.param).kind);
                           for (char& c : name) {
                             if (c == ' ' || c == '-') c = '_';
                           }
                           return "seed" + std::to_string(info.param) + "_" + name;
                         });

// The long run: PONTIVO_SHEET_COUNT projects from seed PONTIVO_SHEET_SEED on.
TEST_F(GeneratedSheets, DISABLED_LongRun) {
  const auto [count, first] = LongRunFrom("PONTIVO_SHEET_COUNT", "PONTIVO_SHEET_SEED");
  std::map<std::string, int> by_kind;
  std::map<std::string, int> projects_by_kind;
  int faulty = 0;
  for (int k = 0; k < count; ++k) {
    const GeneratedProject p = Generate(first + static_cast<std::uint64_t>(k));
    const auto faults = DrawAndCheck(p);
    if (faults.empty()) continue;
    ++faulty;
    std::map<std::string, int> here;
    for (const SheetFault& f : faults) {
      ++by_kind[f.kind];
      ++here[f.kind];
      std::cout << "FAULT " << p.seed << " " << f.kind << ": " << f.what << "\n";
    }
    for (const auto& [kind, n] : here) ++projects_by_kind[kind];
    std::cout << "PROJECT " << p.Describe() << ":";
    for (const auto& [kind, n] : here) std::cout << " " << kind << " " << n;
    std::cout << std::endl;
  }
  std::cout << "SUMMARY " << count << " projects from seed " << first << ", " << faulty
            << " with faults\n";
  for (const auto& [kind, n] : by_kind) {
    std::cout << "SUMMARY " << kind << ": " << n << " faults in " << projects_by_kind[kind]
              << " projects\n";
  }
  EXPECT_EQ(faulty, 0);
}

}  // namespace
}  // namespace pontivo::arrangement_drawing::test
