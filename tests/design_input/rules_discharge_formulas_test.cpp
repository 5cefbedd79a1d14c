// The catchment discharge formulas without the window. Expected values are worked by hand from
// the formulas; the arithmetic is written beside each row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "design_input/catchment_discharge.h"
#include "platform/vb/error.h"
#include "support/vb_error.h"

namespace pontivo::design_input {
namespace {

TEST(SquareMilesText, EachUnitDividesAndRoundsAsItsPicture) {
  const struct {
    double area;
    int unit;
    const char* text;
  } cases[] = {
      {12.50, kSqMiles, "12.5"},  // the number itself, no rounding
      {0.123456, kSqMiles, "0.123456"},
      {100, kSqKms, "38.61"},         // 100 / 2.589988 = 38.6102
      {10, kSqKms, "3.86"},           // 3.8610
      {1234.56, kHectares, "4.767"},  // 1234.56 / 258.9988 = 4.76667
      {100, kHectares, "0.386"},      // 0.38610
      {640, kAcres, "1.00"},          // 640 / 640
      {1000, kAcres, "1.56"},         // 1.5625 rounds up
      {1e6, kSqMtr, "0.386"},         // 1e6 / 2589988 = 0.38610
      {31079856, kSqMtr, "12.000"},   // 12 x 2589988
      {0, kHectares, "0.000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.area) + " in unit " + std::to_string(c.unit));
    EXPECT_EQ(SquareMilesText(c.area, c.unit), c.text);
  }
  EXPECT_EQ(SquareMilesText(12, -1), std::nullopt);
  EXPECT_EQ(SquareMilesText(12, 5), std::nullopt);
}

// A table with whole-number steps, so that interpolated constants come out exact.
const std::vector<CatchmentRow> kRows = {{2, 3000}, {4, 5000}, {8, 6000}};

TEST(AreaConstant, InterpolatesBetweenTheRowsAroundTheArea) {
  const struct {
    double area;
    int formula;
    double constant;
  } cases[] = {
      {3, kInglis, 4000},          // 3000 + (5000 - 3000) / (4 - 2) x (3 - 2)
      {6, kInglis, 5500},          // 5000 + (6000 - 5000) / (8 - 4) x (6 - 4)
      {7, kModifiedInglis, 5750},  // 5000 + 250 x 3: inside the table both Inglis forms agree
      {5, kDickens, 5250},         // Dicken's shows the Inglis constant too
      {4, kInglis, 5000},          // on a row: that row is the lower one
      {1.5, kInglis, 3000},        // below the first row: its constant, no extrapolation
      {8, kInglis, 7000},          // the last row does not exceed 8: beyond the table
      {8, kModifiedInglis, 4000},
      {100, kDickens, 4000},
      {100, -1, 4000},  // no formula chosen counts as "other"
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("area " + std::to_string(c.area) + ", formula " + std::to_string(c.formula));
    EXPECT_DOUBLE_EQ(AreaConstant(c.area, kRows, c.formula), c.constant);
  }
}

TEST(AreaConstant, AnEmptyTableIsANoCurrentRecordError) {
  EXPECT_TRUE(pontivo::test::RaisesVbError([&] { AreaConstant(5, {}, kInglis); },
                                           vb::kNoCurrentRecord,
                                           "The design table Catchment has no rows."));
}

TEST(CatchmentDischarge, FormulasInSquareMilesAndCusecsGiveCubicMetres) {
  // Inglis: C A / sqrt(A + 4) x 0.0283.
  EXPECT_NEAR(InglisDischarge(12, 6100), 517.89, 1e-9);  // 73200 / 4 x 0.0283
  EXPECT_NEAR(InglisDischarge(21, 7000), 832.02, 1e-9);  // 147000 / 5 x 0.0283
  EXPECT_NEAR(InglisDischarge(60, 4000), 849.00, 1e-9);  // 240000 / 8 x 0.0283
  // Dicken's: C A^0.75 x 0.0283, with the FPS constant 1400.
  EXPECT_NEAR(DickensDischarge(16, 1400), 316.96, 1e-9);   // 1400 x 8 x 0.0283
  EXPECT_NEAR(DickensDischarge(81, 1400), 1069.74, 1e-9);  // 1400 x 27 x 0.0283
  // 10 km2 = 3.861 sq. miles: about 109 m3/s, against 7871 by the metric form with 1400.
  EXPECT_NEAR(DickensDischarge(10 / 2.589988, 1400), 109.1, 0.1);
  // Small catchment: 640 acres x 0.0856075 per square mile.
  EXPECT_NEAR(SmallCatchmentDischarge(1), 54.7888, 1e-9);
  EXPECT_NEAR(SmallCatchmentDischarge(0.5), 27.3944, 1e-9);
  EXPECT_EQ(SmallCatchmentDischarge(0), 0);
}

TEST(CatchmentDischarge, InglisBelowMinusFourSquareMilesIsAnError) {
  const struct {
    double area;
    int number;
  } cases[] = {{-4, vb::kDivisionByZero}, {-5, vb::kInvalidProcedureCall}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.area);
    EXPECT_TRUE(pontivo::test::RaisesVbError([&] { InglisDischarge(c.area, 5000); }, c.number));
  }
  EXPECT_NEAR(InglisDischarge(-3, 5000), -424.5, 1e-9);  // 5000 x -3 / 1 x 0.0283
}

}  // namespace
}  // namespace pontivo::design_input
