// The rules of the phases after the tally, one table of cases each: spans, the clearance bands
// of a small Clerance table, slab lookups in the shipped tables with the clamp, Lacey's two
// scour formulas (worked by hand), road levels and the half-metre founding levels.
#include "hydraulics/deck_rules.h"
#include "hydraulics/frm_score.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "../app/sqlite_fixture.h"
#include "app/design_db.h"
#include "hydraulics/run_steps.h"
#include "platform/db/database.h"
#include "platform/vb/error.h"
#include "support/vb_error.h"

namespace pontivo::hydraulics {
namespace {

TEST(SpanRules, CountStepsAtTwelveMetresPastElevenAndSpanRoundsHalvesToEven) {
  struct Case {
    float waterway;
    float spans;
    float span;
  };
  const Case cases[] = {
      {0, 1, 0},      {10.99F, 1, 11}, {11, 2, 6}, {22.9F, 2, 11}, {23, 3, 8},  {30, 3, 10},
      {31.5F, 3, 10}, {34.5F, 3, 12},  {35, 4, 9}, {15, 2, 8},     {21, 2, 10}, {47, 5, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("L = " + std::to_string(c.waterway));
    EXPECT_EQ(SpanCountFor(c.waterway), c.spans);
    EXPECT_EQ(SpanLengthFor(c.waterway, c.spans), c.span);
  }
}

class ClearanceTable : public ::testing::Test {
 protected:
  db::Recordset Open(const std::string& rows) {
    const auto file = dir_.path() / ("t" + std::to_string(++count_) + ".db");
    test::MakeSqliteDb(file,
                       "CREATE TABLE Clerance (Disc DOUBLE NOT NULL, Clrn SINGLE NOT NULL);"
                       "CREATE UNIQUE INDEX Clerance_Disc ON Clerance (Disc);" +
                           rows);
    db_ = db::Database::Open(file, true);
    return db_.OpenTable("Clerance");
  }
  test::TempDir dir_;
  db::Database db_;
  int count_ = 0;
};

TEST_F(ClearanceTable, TakesTheRowWithTheLargestDischargeNotAboveQ) {
  // Rows out of order on purpose: the walk follows the index, not the row order.
  db::Recordset rs =
      Open("INSERT INTO Clerance VALUES (500, 1.5), (0, 0.6), (200, 1.2), (30, 0.9);");
  struct Case {
    float q;
    float clearance;
  };
  const Case cases[] = {{0, 0.6F},   {29.99F, 0.6F},  {30, 0.9F},  {199.9F, 0.9F},
                        {200, 1.2F}, {499.99F, 1.2F}, {500, 1.5F}, {10000, 1.5F}};
  for (const Case& c : cases) {
    SCOPED_TRACE("Q = " + std::to_string(c.q));
    EXPECT_FLOAT_EQ(TableClearance(rs, c.q), c.clearance);
  }
}

TEST_F(ClearanceTable, BelowTheFirstRowTakesTheFirstRowAndAnEmptyTableIsNamed) {
  db::Recordset rs = Open("INSERT INTO Clerance VALUES (3, 0.6), (30, 0.9);");
  EXPECT_FLOAT_EQ(TableClearance(rs, 0.5F), 0.6F);
  EXPECT_FLOAT_EQ(TableClearance(rs, -1), 0.6F);

  db::Recordset empty = Open("");
  try {
    TableClearance(empty, 10);
    FAIL() << "an empty table gave a clearance";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("Clerance"), std::string::npos) << e.what();
  }
}

class ShippedTables : public ::testing::Test {
 protected:
  void SetUp() override { app::OpenDesignTables(PONTIVO_RUNTIME_DIR); }
  void TearDown() override { app::CloseDesignTables(); }
};

TEST_F(ShippedTables, SlabLookupsByLaneAndByTypeWidthAndSpan) {
  struct Case {
    const char* name;
    bool new_standard;
    const char* type;
    float width;
    float span;
    int lane;
    bool found;
    const char* centre;
    const char* edge;
  };
  // SlabThk: span 7 has 550 at the centre; the edge is 500, 475, 450, 400 by lane.
  // NSlab: the SlabThk centre + 20 for a submersible bridge.
  const Case cases[] = {
      {"single", false, "H", 0, 7, 0, true, "550", "500"},
      {"intermediate", false, "H", 0, 7, 1, true, "550", "475"},
      {"double", false, "H", 0, 7, 2, true, "550", "450"},
      {"12 m", false, "H", 0, 7, 3, true, "550", "400"},
      {"other as intermediate", false, "H", 0, 7, 4, true, "550", "475"},
      {"lane without columns", false, "H", 0, 7, 5, true, "", ""},
      {"span 7.5 missing", false, "H", 0, 7.5F, 2, false, "", ""},
      {"span 2 missing", false, "H", 0, 2, 2, false, "", ""},
      {"new, high-level", true, "H", 7.5F, 8, 0, true, "620", "620"},
      {"new, submersible", true, "S", 7.5F, 8, 0, true, "640", "640"},
      {"new, width missing", true, "H", 8.25F, 8, 0, false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& table = c.new_standard ? app::gRsNSlab : app::gRsSlabThk;
    const detail::SlabLookup got =
        detail::LookUpSlab(table, c.new_standard, c.type, c.width, c.span, c.lane);
    EXPECT_EQ(got.found, c.found);
    EXPECT_EQ(got.centre, c.centre);
    EXPECT_EQ(got.edge, c.edge);
  }
}

TEST(SlabRules, SpanClampPullsIntoThreeToTwelve) {
  const float cases[][2] = {{2, 3}, {0, 3}, {3, 3}, {7.5F, 7.5F}, {12, 12}, {14, 12}};
  for (const auto& c : cases) EXPECT_EQ(detail::ClampSpan(c[0]), c[1]) << c[0];
}

TEST(ScourRules, LaceyByDischargeAndByWaterway) {
  struct Case {
    float q;
    float waterway;
    float silt;
    float by_discharge;
    float by_waterway;
  };
  // 0.473 x 100^(1/3) = 2.1954; 1.34 x (5^2)^(1/3) = 1.34 x 2.9240 = 3.9182;
  // f = 2.75: 0.473 x (100 / 2.75)^(1/3) = 0.473 x 3.3130 = 1.5671,
  //           1.34 x (25 / 2.75)^(1/3) = 1.34 x 2.0871 = 2.7967; Q = 0 gives 0.
  const Case cases[] = {
      {100, 20, 1, 2.1954F, 3.9182F}, {100, 20, 2.75F, 1.5671F, 2.7967F}, {0, 20, 1, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("Q " + std::to_string(c.q) + " f " + std::to_string(c.silt));
    EXPECT_NEAR(LaceyScourByDischarge(c.q, c.silt), c.by_discharge, 5e-4);
    EXPECT_NEAR(LaceyScourByWaterway(c.q, c.waterway, c.silt), c.by_waterway, 5e-4);
  }
}

// The run and the scour sheet take the regime scour depth from one formula: the sheet's D1 is
// the run's depth by discharge, to the last bit, and the sheet refuses what the formula cannot
// take (a negative discharge or silt factor, a zero silt factor).
TEST(ScourRules, SheetAndRunShareLaceysDepth) {
  const float cases[][2] = {{100, 1}, {100, 2.75F}, {37.3F, 0.6F}, {1234.5F, 1.1F}, {0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE("Q " + std::to_string(c[0]) + " f " + std::to_string(c[1]));
    ScourSheet sheet;
    ComputeScour(ScourInputs{c[0], c[1], 20, 100, 95, 0.5F, true}, sheet);
    EXPECT_EQ(sheet.d1, LaceyScourByDischarge(c[0], c[1]));
  }
  const struct {
    float q, silt;
    int number, done;
  } refused[] = {{-1, 1, vb::kInvalidProcedureCall, 0},
                 {100, -1, vb::kInvalidProcedureCall, 1},
                 {100, 0, vb::kDivisionByZero, 1}};
  for (const auto& r : refused) {
    ScourSheet sheet;
    EXPECT_TRUE(pontivo::test::RaisesVbError(
        [&] { ComputeScour(ScourInputs{r.q, r.silt, 20, 100, 95, 0.5F, true}, sheet); },
        r.number));
    EXPECT_EQ(sheet.done, r.done);
  }
}

TEST(RoadRules, HighLevelSumsAndSubmersibleEdge) {
  EXPECT_NEAR(HighLevelRoad(100, 0.6F, 0.9F, 0.3F, 0.08F), 101.88F, 1e-4);
  EXPECT_NEAR(HighLevelRoad(100, 0.5F, 0.9F, 0.3F, 0.08F), 101.78F, 1e-4);
  EXPECT_NEAR(SubmersibleEdgeRoad(101.5F, 0.6F, 0.5F), 101.6F, 1e-4);
  EXPECT_NEAR(SubmersibleEdgeRoad(0, 0.6F, 0.5F), 0.1F, 1e-6);  // an empty RTL reads as 0
}

TEST(FoundingRules, HalfMetreRoundingProposalsAndVerdicts) {
  struct Half {
    float x;
    float r;
  };
  const Half halves[] = {{96.27F, 96.5F}, {96.25F, 96}, {96.75F, 97}, {96.74F, 96.5F},
                         {95.4F, 95.5F},  {-0.25F, 0},  {0.25F, 0}};
  for (const Half& h : halves) EXPECT_EQ(HalfMetre(h.x), h.r) << h.x;
  EXPECT_THROW(HalfMetre(20000), vb::VbError);  // 2x does not fit 16 bits

  // Abutments: half a metre below the rounded scour level; the lowest ground only counts when
  // it is not positive (20000 = no positive ground met).
  EXPECT_EQ(ProposedAbutmentLevel(96.27F, 97), 96);
  EXPECT_EQ(ProposedAbutmentLevel(96.25F, 97), 95.5F);
  EXPECT_EQ(ProposedAbutmentLevel(96.75F, 20000), 96.5F);
  EXPECT_EQ(ProposedAbutmentLevel(96.27F, 0), -0.5F);
  // Piers: one metre below; the abutment scour level decides whether the ground counts.
  EXPECT_EQ(ProposedPierLevel(96.3F, 95.4F, 97), 94.5F);
  EXPECT_EQ(ProposedPierLevel(98.2F, 95.4F, 97), 96);

  EXPECT_EQ(FoundingVerdict(96.27F, 96), "Safe");
  EXPECT_EQ(FoundingVerdict(96.27F, 96.27F), "Safe");
  EXPECT_EQ(FoundingVerdict(96.27F, 97), "Unsafe");
  EXPECT_EQ(FoundingVerdict(95.4F, 96), "Unsafe");
}

}  // namespace
}  // namespace pontivo::hydraulics
