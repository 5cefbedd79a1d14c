// Manning's formula and the tally arithmetic without the windows. Expected values are worked by
// hand; the arithmetic stands beside each case.
#include "hydraulics/manning_tally.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "platform/vb/error.h"
#include "support/vb_error.h"

namespace pontivo::hydraulics {
namespace {

// The number of the VbError that `f` raised (0 for none).
template <class F>
int ErrorOf(F&& f) {
  return test::ErrorOf(std::forward<F>(f)).number();
}

TEST(ManningVelocity, FollowsTheFormulaInSiUnits) {
  const struct {
    float area, perimeter, roughness, gradient;
    double velocity;
    const char* why;
  } cases[] = {
      // R = 1: V = (1 / 0.025) x 1 x sqrt(1 / 400) = 40 x 0.05.
      {10, 10, 0.025f, 400, 2.0, "R = 1"},
      // R = 8, R^(2/3) = 4: V = 20 x 4 x sqrt(1 / 100) = 8.
      {80, 10, 0.05f, 100, 8.0, "R = 8"},
      // The trapezoid at 101.5: R = 22.5 / 20.44 = 1.100783, R^(2/3) = 1.066108,
      // sqrt(1 / 120) = 0.0912871: V = 25 x 1.066108 x 0.0912871 = 2.43305.
      {22.5f, 20.44f, 0.04f, 120, 2.43305, "trapezoid at 101.5"},
      // At 101.6: R = 24.528 / 21.13 = 1.160814, R^(2/3) = 1.104524: V = 2.52072.
      {24.528f, 21.13f, 0.04f, 120, 2.52072, "trapezoid at 101.6"},
      // At the OFL 101: R = 13.33 / 16.954 = 0.786245, R^(2/3) = 0.851867: V = 1.94411.
      {13.33f, 16.954f, 0.04f, 120, 1.94411, "trapezoid at 101.0"},
      // No roughness or no wetted perimeter: the compartment carries nothing.
      {22.5f, 20.44f, 0, 120, 0, "n = 0"},
      {0, 0, 0.035f, 120, 0, "dry"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_NEAR(ManningVelocity(c.area, c.perimeter, c.roughness, c.gradient), c.velocity,
                1e-5 * std::max(1.0, c.velocity));
  }
  // The discharge of a compartment is A x V: 22.5 x 2.43305 = 54.744 m3/s.
  EXPECT_NEAR(22.5f * ManningVelocity(22.5f, 20.44f, 0.04f, 120), 54.7436, 1e-3);
}

TEST(ManningVelocity, ANegativeGradientHasNoSquareRoot) {
  EXPECT_EQ(ErrorOf([] { ManningVelocity(10, 10, 0.03f, -120); }), vb::kInvalidProcedureCall);
  EXPECT_EQ(ErrorOf([] { ManningVelocity(10, 10, 0.03f, 0); }), vb::kDivisionByZero);
}

TEST(DischargeDifference, IsPerCentOfTheDesignDischarge) {
  const struct {
    double manning;
    float design;
    double difference;
  } cases[] = {
      {110, 100, 10},
      {350, 100, 250},
      {61.828, 53.15f, 16.32738},  // (61.828 - 53.15) / 53.15 x 100
      {54.744, 53.15f, 2.99906},   // 1.594 / 53.15 x 100
      {54.744, 54.79f, -0.08396},  // -0.046 / 54.79 x 100
      {12, 0, 0},                  // no design discharge: nothing to compare
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.manning) + " against " + std::to_string(c.design));
    EXPECT_NEAR(DischargeDifference(c.manning, c.design), c.difference, 1e-4);
  }
}

TEST(DifferenceAccepted, OnlyBelowFivePerCent) {
  EXPECT_TRUE(DifferenceAccepted(4.99f));
  EXPECT_TRUE(DifferenceAccepted(-4.99f));
  EXPECT_TRUE(DifferenceAccepted(0));
  EXPECT_FALSE(DifferenceAccepted(5));
  EXPECT_FALSE(DifferenceAccepted(-5));
  EXPECT_FALSE(DifferenceAccepted(16.33f));
}

TEST(HflStep, TenthsOfTheDifferenceRoundedHalfToEvenInTwentieths) {
  const struct {
    float difference;
    double step;
    const char* why;
  } cases[] = {
      {23, 0.10, "CInt(2.3) = 2, 2 / 20"},
      {37, 0.20, "CInt(3.7) = 4"},
      {-250, 0.10, "above 100: d = -25, CInt(2.5) = 2"},
      {5, 0, "CInt(0.5) = 0: the HFL stays"},
      {15, 0.10, "CInt(1.5) = 2"},
      {25, 0.10, "CInt(2.5) = 2"},
      {35, 0.20, "CInt(3.5) = 4"},
      {100, 0.50, "100 is not above 100: CInt(10) = 10"},
      {101, 0.05, "d = 10.1, CInt(1.01) = 1"},
      {16.32738f, 0.10, "CInt(1.63) = 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_DOUBLE_EQ(HflStep(c.difference), c.step);
  }
}

TEST(MovedHfl, LowersTheHflWhenTheSectionCarriesTooMuch) {
  EXPECT_NEAR(MovedHfl(101.6, 16.33f), 101.5, 1e-12);
  EXPECT_NEAR(MovedHfl(100, -23), 100.1, 1e-12);
  EXPECT_NEAR(MovedHfl(100, 5), 100, 1e-12);  // a step of 0
}

TEST(LevelShift, DistanceOverTheGradientNegativeUpstream) {
  EXPECT_NEAR(LevelShift(100, 120, /*upstream=*/true), -0.833333, 1e-6);
  EXPECT_NEAR(LevelShift(100, 120, /*upstream=*/false), 0.833333, 1e-6);
  EXPECT_EQ(LevelShift(0, 120, true), 0);
  EXPECT_NEAR(LevelShift(-30, 300, false), -0.1, 1e-7);
}

TEST(WeightedWettedArea, WeighsTheSideCompartmentsByTheirDischarge) {
  // 50 + 10 x 5 / 100 + 20 x 10 / 100 = 50 + 0.5 + 2.
  EXPECT_NEAR(WeightedWettedArea(10, 50, 20, 5, 100, 10), 52.5, 1e-5);
  EXPECT_EQ(ErrorOf([] { WeightedWettedArea(10, 50, 20, 5, 0, 10); }), vb::kDivisionByZero);
  EXPECT_EQ(ErrorOf([] { WeightedWettedArea(0, 50, 0, 5, 0, 10); }), vb::kOverflow);
}

TEST(LinearWaterway, IsTheAreaOverTheDepth) {
  EXPECT_NEAR(LinearWaterway(22.5, 1.5f), 15, 1e-6);
  EXPECT_NEAR(LinearWaterway(13.33, 2), 6.665, 1e-6);
  EXPECT_EQ(ErrorOf([] { LinearWaterway(22.5, 0); }), vb::kDivisionByZero);
  EXPECT_EQ(ErrorOf([] { LinearWaterway(0, 0); }), vb::kOverflow);
}

}  // namespace
}  // namespace pontivo::hydraulics
