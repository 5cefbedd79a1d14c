// Moving an item until it is clear: the places tried in the caller's order, the first clear one
// taken, and a give-up recorded for the run when none is.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "component_drawing/clear_place.h"
#include "component_drawing/drawing_context.h"

namespace pontivo::component_drawing::test {
namespace {

TEST(ClearPlace, TakesTheFirstClearPlaceInTheCallersOrderOrRecordsTheGiveUp) {
  ResetContext();
  struct Case {
    const char* what;
    std::vector<bool> clear;          // clear at place k
    std::optional<std::size_t> want;  // the place taken
  };
  const Case cases[] = {
      {"clear where it is", {true, true}, 0},
      {"the nearest clear place after it", {false, false, true, true}, 2},
      {"no clear place", {false, false, false}, std::nullopt},
      {"no place at all", {}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Ctx().gGivenUp.clear();
    std::vector<std::size_t> tried;
    const auto got = FirstClearPlace(
        c.clear.size(),
        [&](std::size_t k) {
          tried.push_back(k);
          return static_cast<bool>(c.clear[k]);
        },
        c.what);
    EXPECT_EQ(got, c.want);
    // Tried in order, none after the one taken.
    for (std::size_t k = 0; k < tried.size(); ++k) EXPECT_EQ(tried[k], k);
    EXPECT_EQ(tried.size(), c.want ? *c.want + 1 : c.clear.size());
    if (c.want) {
      EXPECT_TRUE(Ctx().gGivenUp.empty());
    } else {
      EXPECT_EQ(Ctx().gGivenUp, std::vector<std::string>{"no clear place for " + std::string(c.what)});
    }
  }
}

TEST(ClearPlace, FollowsTheMovesItIsGivenAndStopsAtTheTriesAllowed) {
  ResetContext();
  // A view pushed right past what it lands on: each move goes past the next box.
  const std::vector<std::pair<double, double>> boxes{{0, 3}, {3, 7}, {7, 12}};
  const auto clear = [&](const double& x) {
    for (const auto& [lo, hi] : boxes) {
      if (x >= lo && x < hi) return false;
    }
    return true;
  };
  const auto next = [&](const double& x) -> std::optional<double> {
    for (const auto& [lo, hi] : boxes) {
      if (x >= lo && x < hi) return hi;
    }
    return std::nullopt;
  };
  EXPECT_EQ(MoveUntilClear<double>(1, clear, next, 10, "the view"), 12);
  EXPECT_TRUE(Ctx().gGivenUp.empty());
  // Two tries reach 3 only, still not clear.
  EXPECT_EQ(MoveUntilClear<double>(1, clear, next, 2, "the view"), std::nullopt);
  EXPECT_EQ(Ctx().gGivenUp, std::vector<std::string>{"no clear place for the view"});
  // Nowhere to go from a place that is not clear.
  EXPECT_EQ(MoveUntilClear<double>(
                1, clear, [](const double&) -> std::optional<double> { return std::nullopt; }, 10,
                "the label"),
            std::nullopt);
  EXPECT_EQ(Ctx().gGivenUp.size(), 2u);
}

}  // namespace
}  // namespace pontivo::component_drawing::test
