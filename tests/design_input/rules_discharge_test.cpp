// The discharge fields of the design window: the unit rule, the catchment rule, the formula
// constants of the Catchment table, the fixed area constant, the additional discharge and the
// catchment tool's hand-over. Expected values are worked by hand from the formulas (Inglis
// Q = C A / sqrt(A + 4) x 0.0283, Dicken's Q = C A^0.75 x 0.0283, small catchments
// Q = A x 640 x 0.0856075, A in square miles); the arithmetic is written beside each row.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "design_input/catchment_discharge.h"
#include "platform/vb/error.h"
#include "rules_fixture.h"

namespace pontivo::design_input::test {
namespace {

// Rows whose steps make the interpolated constants exact.
constexpr const char* kTestRows = "(1, 4000), (5, 5000), (10, 6000), (20, 6500)";

class DischargeTest : public RulesTest {
 protected:
  FrmData& OpenWith(const char* rows) {
    UseCatchmentRows(rows);
    return Open();
  }

  // The formula discharge as the three discharge captions show it (additional discharge off).
  static void ExpectDischarge(FrmData& f, const std::string& q) {
    EXPECT_EQ(f.Lbl("lblForDischarge", 0).Caption(), q);
    EXPECT_EQ(f.Lbl("lblForDischarge", 1).Caption(), q);
    EXPECT_EQ(f.Lbl("lblForDischarge", 3).Caption(), q);
  }
};

TEST_F(DischargeTest, EachUnitConvertsToSquareMilesBeforeTheFormula) {
  auto& f = OpenWith(kTestRows);
  const struct {
    int unit;
    const char* area;
    const char* sq_miles;
    const char* constant;
    const char* discharge;
  } cases[] = {
      // 12 sq. miles in every unit: C = 6000 + (6500 - 6000) / 10 x 2 = 6100,
      // Q = 6100 x 12 / sqrt(16) x 0.0283 = 517.89.
      {kSqMiles, "12", "12", "6100", "517.89"},
      {kSqKms, "31.079856", "12.00", "6100", "517.89"},
      {kHectares, "3107.9856", "12.000", "6100", "517.89"},
      {kAcres, "7680", "12.00", "6100", "517.89"},
      {kSqMtr, "31079856", "12.000", "6100", "517.89"},
      // 1234.56 ha = 4.767 sq. miles: C = 4000 + (5000 - 4000) / 4 x 3.767 = 4941.75,
      // Q = 4941.75 x 4.767 / sqrt(8.767) x 0.0283 = 225.158.
      {kHectares, "1234.56", "4.767", "4942", "225.16"},
      // 640 acres = 1 sq. mile: the small-catchment rule, 1 x 640 x 0.0856075 = 54.7888.
      {kAcres, "640", "1.00", "- N/A -", "54.79"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.area) + " in unit " + std::to_string(c.unit));
    f.Txt("txtCatchment").SetText("");
    f.Cbo("cmbArea").SetListIndex(c.unit);
    f.Txt("txtCatchment").SetText(c.area);
    EXPECT_EQ(f.Lbl("lblCASM").Caption(), c.sq_miles);
    EXPECT_EQ(f.Lbl("lblConst").Caption(), c.constant);
    ExpectDischarge(f, c.discharge);
  }
  EXPECT_TRUE(Prompts().empty());
}

TEST_F(DischargeTest, FormulasAtTheRowsBeyondTheTableAndForSmallCatchments) {
  auto& f = OpenWith(kTestRows);
  const struct {
    int formula;
    const char* area;
    const char* constant;
    const char* discharge;
  } cases[] = {
      {kInglis, "12", "6100", "517.89"},  // between 10 and 20 (above)
      {kModifiedInglis, "12", "6100", "517.89"},
      {kInglis, "5", "5000", "235.83"},           // on a row: 5000 x 5 / 3 x 0.0283 = 235.833
      {kInglis, "21", "7000", "832.02"},          // beyond 20: 7000 x 21 / 5 x 0.0283
      {kModifiedInglis, "21", "4000", "475.44"},  // 4000 x 21 / 5 x 0.0283
      // Dicken's, default C 1400: 1400 x 16^0.75 x 0.0283 = 1400 x 8 x 0.0283; the Inglis
      // constant is still shown (6000 + 50 x 6).
      {kDickens, "16", "6300", "316.96"},
      {kDickens, "81", "4000", "1069.74"},    // 1400 x 27 x 0.0283
      {kInglis, "1", "- N/A -", "54.79"},     // 1 x 640 x 0.0856075 = 54.7888
      {kDickens, "0.5", "- N/A -", "27.39"},  // small catchment, not Dicken's: 27.3944
      {kModifiedInglis, "0", "- N/A -", "0.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.area) + " sq. miles by formula " + std::to_string(c.formula));
    f.Txt("txtCatchment").SetText("");
    f.Cbo("cboFormula").SetListIndex(c.formula);
    f.Txt("txtCatchment").SetText(c.area);
    EXPECT_EQ(f.Lbl("lblConst").Caption(), c.constant);
    ExpectDischarge(f, c.discharge);
  }
  f.Txt("txtCatchment").SetText("1");
  EXPECT_FLOAT_EQ(f.CatchArea, 1.0f);
  EXPECT_EQ(f.CatchDis, 54.7888f);
}

TEST_F(DischargeTest, ShippedTableBeyondItsLastRowAndDickensWithTheDefaultConstant) {
  OPEN_SHIPPED_TABLES_OR_SKIP();
  auto& f = Open();
  // 60 sq. miles lies beyond the last row (50): 7000 x 60 / sqrt(64) x 0.0283 = 1485.75 by
  // Inglis, 4000 x 60 / 8 x 0.0283 = 849 by modified Inglis.
  f.Txt("txtCatchment").SetText("60");
  EXPECT_EQ(f.Lbl("lblConst").Caption(), "7000");
  ExpectDischarge(f, "1485.75");
  f.Cbo("cboFormula").SetListIndex(kModifiedInglis);
  RunCatchmentRule();
  EXPECT_EQ(f.Lbl("lblConst").Caption(), "4000");
  ExpectDischarge(f, "849.00");

  // 10 km2 = 3.86 sq. miles; Dicken's with the default C = 1400 in square miles and cusecs:
  // 1400 x 3.86^0.75 x 0.0283 = 1400 x 2.75388 x 0.0283 = 109.108. The constant shown is the
  // table's, 5000 + (5400 - 5000) / 2 x 0.86 = 5172.
  f.Cbo("cboFormula").SetListIndex(kDickens);
  EXPECT_TRUE(f.Txt("txtC").Visible());
  EXPECT_EQ(f.Txt("txtC").Text(), "1400");
  f.Cbo("cmbArea").SetListIndex(kSqKms);
  f.Txt("txtCatchment").SetText("10");
  EXPECT_EQ(f.Lbl("lblCASM").Caption(), "3.86");
  EXPECT_EQ(f.Lbl("lblConst").Caption(), "5172");
  ExpectDischarge(f, "109.11");
  // Another constant: 20 x 2.75388 x 0.0283 = 1.5587.
  f.Txt("txtC").SetText("20");
  RunCatchmentRule();
  ExpectDischarge(f, "1.56");
}

TEST_F(DischargeTest, TheUnitRuleConvertsButLeavesTheDischargeCaptions) {
  auto& f = OpenWith(kTestRows);
  f.Txt("txtCatchment").SetText("21");
  ExpectDischarge(f, "832.02");
  // 21 ha = 0.081 sq. miles: lblCASM and lblConst follow at once; the discharge captions keep
  // the square-mile value until the catchment rule runs again.
  f.Cbo("cmbArea").SetListIndex(kHectares);
  EXPECT_EQ(f.Lbl("lblCASM").Caption(), "0.081");
  EXPECT_EQ(f.Lbl("lblConst").Caption(), "- N/A -");
  ExpectDischarge(f, "832.02");
  RunCatchmentRule();  // as the Calculate run does: 0.081 x 640 x 0.0856075 = 4.4379
  ExpectDischarge(f, "4.44");

  // With no unit chosen lblCASM keeps its text and the discharge comes from it.
  f.Cbo("cmbArea").SetListIndex(-1);
  f.Txt("txtCatchment").SetText("12");
  EXPECT_EQ(f.Lbl("lblCASM").Caption(), "0.081");
  ExpectDischarge(f, "4.44");
}

TEST_F(DischargeTest, AFixedAreaConstantReplacesTheTableForEveryFormula) {
  auto& f = OpenWith(kTestRows);
  f.Txt("txtCatchment").SetText("12");
  ASSERT_EQ(f.Lbl("lblConst").Caption(), "6100");

  desk_.prompts().ExpectInput("Enter Area Constant : ", "5000");
  f.Chk("chkFixAC").Click();
  const auto asked = Prompts().back();
  EXPECT_EQ(asked.title, "Area Const.");
  EXPECT_EQ(asked.default_text, "6100");  // the constant on offer is the one shown
  EXPECT_EQ(f.Lbl("lblConst").Caption(), "5000");
  ExpectDischarge(f, "517.89");  // the captions follow at the next run of the catchment rule

  // 5000 x 12 / sqrt(16) x 0.0283 = 424.5, whatever the formula; lblConst stays.
  for (int formula : {kInglis, kModifiedInglis, kDickens}) {
    SCOPED_TRACE(formula);
    f.Cbo("cboFormula").SetListIndex(formula);
    RunCatchmentRule();
    EXPECT_EQ(f.Lbl("lblConst").Caption(), "5000");
    ExpectDischarge(f, "424.50");
  }
  // Also for a small catchment: 5000 x 1 / sqrt(5) x 0.0283 = 63.280.
  f.Txt("txtCatchment").SetText("1");
  ExpectDischarge(f, "63.28");

  // Unticking asks nothing; the table constant comes back at the next run.
  f.Chk("chkFixAC").Click();
  f.Cbo("cboFormula").SetListIndex(kInglis);
  f.Txt("txtCatchment").SetText("12");
  EXPECT_EQ(f.Lbl("lblConst").Caption(), "6100");
  ExpectDischarge(f, "517.89");

  // Ticked over a small catchment's "- N/A -" and cancelled: the constant reads 0.
  f.Txt("txtCatchment").SetText("0.5");
  desk_.prompts().AnswerInput("");
  f.Chk("chkFixAC").Click();
  EXPECT_EQ(f.Lbl("lblConst").Caption(), "- N/A -");
  f.Txt("txtCatchment").SetText("12");
  ExpectDischarge(f, "0.00");
}

TEST_F(DischargeTest, TheAreaConstantAnswerIsRoundedToAWholeNumberAndZeroKeepsTheConstant) {
  auto& f = OpenWith(kTestRows);
  f.Txt("txtCatchment").SetText("12");
  const struct {
    const char* answer;
    const char* constant;
  } cases[] = {
      {"1234.5", "1234"},  // halves go to the even neighbour
      {"1235.5", "1236"}, {"4500 per sq. mile", "4500"},
      {"0", "4500"},  // 0, Cancel and text without a number keep the constant
      {"", "4500"},       {"abc", "4500"},
      {"-300", "-300"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    f.Chk("chkFixAC").SetValue(0);
    desk_.prompts().AnswerInput(c.answer);
    f.Chk("chkFixAC").SetValue(1);
    EXPECT_EQ(f.Lbl("lblConst").Caption(), c.constant);
    EXPECT_EQ(f.Chk("chkFixAC").Value(), 1);
  }
  // Beyond a 32-bit whole number the answer is refused with a message.
  f.Chk("chkFixAC").SetValue(0);
  desk_.prompts().AnswerInput("3e10");
  desk_.prompts().ExpectMsgBox("The area constant 3e10 is out of range; the constant stays -300.");
  f.Chk("chkFixAC").SetValue(1);
  EXPECT_EQ(f.Lbl("lblConst").Caption(), "-300");
}

TEST_F(DischargeTest, AnAdditionalDischargeJoinsTheDesignDischarge) {
  auto& f = OpenWith(kTestRows);
  f.Txt("txtCatchment").SetText("12");  // 517.89
  auto& prompts = desk_.prompts();
  prompts.ExpectInput("Enter Additional Discharge in Cumecs for Inglish Formula", "12.5");
  prompts.ExpectInput("Enter Remark for Additional Discharge", "Spill from the tank upstream");
  f.Chk("chkAddDis").Click();
  ASSERT_EQ(Prompts().size(), 2u);
  EXPECT_EQ(Prompts()[0].title, "Addition");
  EXPECT_EQ(Prompts()[0].default_text, "0");
  EXPECT_EQ(Prompts()[1].title, "Remark");
  EXPECT_EQ(Prompts()[1].default_text, " ");
  EXPECT_EQ(f.Lbl("lblForDischarge", 2).Caption(), "12.5");
  EXPECT_EQ(f.Lbl("lblForDischarge", 3).Caption(), "530.390");  // FmtC(12.5 + 517.89)
  EXPECT_EQ(f.Txt("txtAddDis").Text(), "Spill from the tank upstream");
  for (auto* c : {&f.Ctl("lblForDischarge", 2), &f.Ctl("lblForDischarge", 3), &f.Ctl("txtAddDis")})
    EXPECT_TRUE(c->Visible()) << c->FullName();

  // The next edit of the area: the formula discharge alone in (0) and (1), plus 12.5 in (3),
  // both FmtB: 832.02 + 12.5 = 844.52.
  f.Txt("txtCatchment").SetText("21");
  EXPECT_EQ(f.Lbl("lblForDischarge", 0).Caption(), "832.02");
  EXPECT_EQ(f.Lbl("lblForDischarge", 1).Caption(), "832.02");
  EXPECT_EQ(f.Lbl("lblForDischarge", 3).Caption(), "844.52");

  // Unticked: the three are hidden with their texts, and the design discharge is the formula's.
  f.Chk("chkAddDis").Click();
  for (auto* c : {&f.Ctl("lblForDischarge", 2), &f.Ctl("lblForDischarge", 3), &f.Ctl("txtAddDis")})
    EXPECT_FALSE(c->Visible()) << c->FullName();
  EXPECT_EQ(f.Lbl("lblForDischarge", 2).Caption(), "12.5");
  EXPECT_EQ(f.Txt("txtAddDis").Text(), "Spill from the tank upstream");
  RunCatchmentRule();
  EXPECT_EQ(f.Lbl("lblForDischarge", 3).Caption(), "832.02");
}

TEST_F(DischargeTest, AnAdditionalDischargeOfZeroUnticksTheBox) {
  auto& f = OpenWith(kTestRows);
  f.Txt("txtCatchment").SetText("12");
  for (const char* answer : {"0", "", "none"}) {
    SCOPED_TRACE(answer);
    desk_.prompts().ExpectInput("Enter Additional Discharge in Cumecs for Inglish Formula", answer);
    f.Chk("chkAddDis").Click();
    EXPECT_EQ(f.Chk("chkAddDis").Value(), 0);
    EXPECT_FALSE(f.Ctl("lblForDischarge", 2).Visible());
    EXPECT_FALSE(f.Ctl("lblForDischarge", 3).Visible());
    EXPECT_FALSE(f.Ctl("txtAddDis").Visible());
    EXPECT_EQ(f.Lbl("lblForDischarge", 2).Caption(), "0.00");
    EXPECT_EQ(f.Lbl("lblForDischarge", 3).Caption(), "517.89");
    EXPECT_EQ(f.Txt("txtAddDis").Text(), "");
  }
  EXPECT_EQ(Prompts().size(), 3u);  // no remark was asked for
}

// The catchment tool hands over 1200 ha as "1200.00" and selects "Hectares". Whatever unit and
// formula were chosen before, the captions end as those of 1200 ha: 4.633 sq. miles,
// C = 5000 + (5400 - 5000) / 2 x 1.633 = 5326.6 (shipped table).
TEST_F(DischargeTest, TheHandOverLeavesTheCaptionsOfTheAreaInHectares) {
  OPEN_SHIPPED_TABLES_OR_SKIP();
  auto& f = Open();
  const struct {
    int unit_before;
    int formula;
    const char* discharge;
  } cases[] = {
      // 5326.6 x 4.633 / sqrt(8.633) x 0.0283 = 237.694
      {kSqMiles, kInglis, "237.69"},
      {kSqKms, kModifiedInglis, "237.69"},  // inside the table both Inglis forms agree
      // 1400 x 4.633^0.75 x 0.0283 = 1400 x 3.15792 x 0.0283 = 125.116
      {kAcres, kDickens, "125.12"},
      {kHectares, kInglis, "237.69"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("unit " + std::to_string(c.unit_before) + ", formula " +
                 std::to_string(c.formula));
    f.Txt("txtCatchment").SetText("");
    f.Cbo("cmbArea").SetListIndex(c.unit_before);
    f.Cbo("cboFormula").SetListIndex(c.formula);
    HandOverCatchmentArea(1200);
    EXPECT_EQ(f.Txt("txtCatchment").Text(), "1200.00");
    EXPECT_EQ(f.Cbo("cmbArea").Text(), "Hectares");
    EXPECT_EQ(f.Lbl("lblCASM").Caption(), "4.633");
    EXPECT_EQ(f.Lbl("lblConst").Caption(), "5327");
    ExpectDischarge(f, c.discharge);
  }
  // The same area handed over again changes nothing.
  HandOverCatchmentArea(1200);
  ExpectDischarge(f, "237.69");
  // With an additional discharge ticked, the design discharge includes it: 237.69 + 12.5.
  desk_.prompts().AnswerInput("12.5").AnswerInput("");
  f.Chk("chkAddDis").Click();
  HandOverCatchmentArea(1234.567);
  EXPECT_EQ(f.Txt("txtCatchment").Text(), "1234.57");
  EXPECT_EQ(f.Lbl("lblCASM").Caption(), "4.767");
  // 4.767 sq. miles: C = 5000 + 200 x 1.767 = 5353.4, Q = 5353.4 x 4.767 / sqrt(8.767) x 0.0283
  // = 243.913, and 243.913 + 12.5 = 256.413.
  EXPECT_EQ(f.Lbl("lblForDischarge", 1).Caption(), "243.91");
  EXPECT_EQ(f.Lbl("lblForDischarge", 3).Caption(), "256.41");
  EXPECT_EQ(Messages(), 0u);

  // An area that is no number is refused before anything is written.
  EXPECT_THROW(HandOverCatchmentArea(std::nan("")), vb::VbError);
  EXPECT_EQ(f.Txt("txtCatchment").Text(), "1234.57");
}

// Written as two separate settings, the area and then the unit, the captions stay one step
// behind: they are those of 1200 square miles (beyond the table, 7000 x 1200 / sqrt(1204)
// x 0.0283 = 6850.98) while lblCASM shows the hectares. The hand-over puts this right.
TEST_F(DischargeTest, AreaThenUnitAloneLeavesTheCaptionsOneStepBehind) {
  OPEN_SHIPPED_TABLES_OR_SKIP();
  auto& f = Open();
  f.Txt("txtCatchment").SetText("1200.00");
  f.Cbo("cmbArea").SetListIndex(kHectares);
  EXPECT_EQ(f.Lbl("lblCASM").Caption(), "4.633");
  ExpectDischarge(f, "6850.98");
  f.Cbo("cmbArea").SetListIndex(kSqMiles);
  HandOverCatchmentArea(1200);
  ExpectDischarge(f, "237.69");
}

TEST_F(DischargeTest, FailuresAreShownAndEndTheRule) {
  auto& f = Open();  // no design tables open
  desk_.prompts().AnswerMsgBox();
  f.Txt("txtCatchment").SetText("12");
  ASSERT_EQ(Messages(), 1u);
  EXPECT_EQ(f.Lbl("lblCASM").Caption(), "12");  // written before the failure

  UseCatchmentRows("");
  desk_.prompts().ExpectMsgBox("No current record.");
  f.Txt("txtCatchment").SetText("13");

  // Small catchments and a fixed constant need no table.
  f.Txt("txtCatchment").SetText("1");
  ExpectDischarge(f, "54.79");

  // Without the number helper the captions cannot be written.
  app::gNumHelper.reset();
  desk_.prompts().ExpectMsgBox("The number helper is not available.");
  f.Txt("txtCatchment").SetText("0.5");
  ExpectDischarge(f, "54.79");
  EXPECT_EQ(f.Lbl("lblCASM").Caption(), "0.5");
}

}  // namespace
}  // namespace pontivo::design_input::test
