// Pier sizing by the standard type plans: the class rules, the phase on the design window with a
// tiny table Pier, and one lookup in the shipped tables.
#include <gtest/gtest.h>

#include <string>

#include "hydraulics/sizing_phases.h"
#include "sizing_fixture.h"

namespace pontivo::hydraulics::test {
namespace {

TEST(PierClasses, VelocityClassByStrata) {
  struct Case {
    const char* strata;
    float vrtl;
    const char* expected;
  };
  const Case cases[] = {
      {"S", 3.7f, "3"}, {"S", 3.75f, "4.5"}, {"S", 9.0f, "4.5"}, {"H", 2.0f, "2"},
      {"H", 1.0f, "2"}, {"H", 2.5f, "2"},    {"H", 3.5f, "4"},   {"H", 5.5f, "6"},
      {"H", 6.0f, "6"}, {"H", 8.0f, "6"},    {"", 4.4f, "4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.strata) + " " + std::to_string(c.vrtl));
    EXPECT_EQ(PierVelocityClass(c.strata, c.vrtl), c.expected);
  }
}

TEST(PierClasses, HeightClassByNumberOfSpans) {
  EXPECT_EQ(PierHeightClass(6.3f, 8), "6.5");
  EXPECT_EQ(PierHeightClass(6.25f, 8), "6");  // 12.5 -> 12, a tie to the even number
  EXPECT_EQ(PierHeightClass(6.3f, 7), "6");
  EXPECT_EQ(PierHeightClass(6.5f, 7), "6");
  EXPECT_EQ(PierHeightClass(7.5f, 2), "8");
}

constexpr const char* kTinyPier = R"sql(
CREATE TABLE Pier (Lane TEXT, Ste TEXT, Spn INTEGER, Vel SINGLE, Hgt INTEGER, Bat INTEGER,
                   tw SINGLE, FL SINGLE, FB SINGLE, FD SINGLE);
INSERT INTO Pier VALUES ('S','H',10,3,2, 8,0.6,4.1,1.5,0.6);
INSERT INTO Pier VALUES ('S','H',10,4,5,12,0.6,5.6,2.35,0.9);
INSERT INTO Pier VALUES ('S','H',10,4,3,11,0.6,5.2,2.1,0.6);
INSERT INTO Pier VALUES ('S','H',10,5,6,14,0.6,6.0,2.6,1.2);
INSERT INTO Pier VALUES ('D','H',10,4,5,99,9,9,9,9);
INSERT INTO Pier VALUES ('S','S',10,3,5,98,9,9,9,9);
INSERT INTO Pier VALUES ('S','S',10,6,5,96,9,9,9,9);
INSERT INTO Pier VALUES ('S','H',12,4,5,97,9,9,9,9);
)sql";

class PierSizingTest : public SizingTest {
 protected:
  // Three spans of 10 m; HRTL 10.16 over an abutment scour depth of 2.54 and a mean velocity
  // of 1.5 give 1.4 x sqrt(4) x 1.5 = 4.2 m/s at the road top level. Soffit 105, level shift
  // 0.5: pier top 104.7 at the defined section, 105.2 at the actual one; first pier founded
  // at 101.5 on ground at 102.3, so the pier is 3.7 m high (class 4).
  FrmData& OpenThreeSpans() {
    auto& f = Open();
    f.Cbo("cboStrata").SetListIndex(0);
    f.Cbo("cboBridgeLane").SetListIndex(0);
    f.Lbl("lblScore").SetCaption("2.00");
    f.Lbl("lblAScore").SetCaption("2.54");
    f.Lbl("lblHRTL").SetCaption("10.160");
    f.Lbl("lblAvgVl").SetCaption("1.50");
    f.Lbl("lblSoffit").SetCaption("105.000");
    f.Txt("txtSpanDist").SetText("10");
    auto& table = f.Grid("MSFG3");
    if (table.Rows() < 4) table.SetRows(4);
    table.SetTextMatrix(3, 1, "102.3");
    table.SetTextMatrix(3, 3, "101.5");
    run_.span_count = 3;
    run_.level_shift = 0.5f;
    return f;
  }
};

TEST_F(PierSizingTest, ChoosesTheFirstRecordOfTheClassesInTheTinyTable) {
  UseTinyTables(kTinyPier);
  auto& f = OpenThreeSpans();
  detail::PierSizing(f, run_);
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(f.Lbl("lblVRTL").Caption(), "4.20");
  EXPECT_EQ(f.Lbl("lblVel").Caption(), "4");
  EXPECT_EQ(f.Lbl("lblPRL", 0).Caption(), "105.000");
  EXPECT_EQ(f.Lbl("lblPRL", 1).Caption(), "104.70");
  EXPECT_EQ(f.Lbl("lblPRL", 9).Caption(), "105.20");
  EXPECT_EQ(f.Lbl("lblPRL", 4).Caption(), "101.5");
  EXPECT_EQ(f.Lbl("lblPHeight").Caption(), "3.700");
  EXPECT_EQ(f.Lbl("lblHgt").Caption(), "4");
  // Vel 4 has heights 3 and 5: the first with Hgt >= 4 in the order Vel, Hgt is Hgt 5.
  EXPECT_EQ(f.Lbl("lblPBatter").Caption(), "12");
  EXPECT_EQ(f.Lbl("lblPFLen").Caption(), "5.6");
  EXPECT_EQ(f.Lbl("lblPFWid").Caption(), "2.35");
  EXPECT_EQ(f.Lbl("lblPFDep").Caption(), "0.9");
  auto& foot = f.Grid("MSFGPFoot");
  EXPECT_EQ(foot.TextMatrix(1, 1), "5.6");
  EXPECT_EQ(foot.TextMatrix(2, 1), "2.35");
  EXPECT_EQ(foot.TextMatrix(3, 1), "0.9");
  EXPECT_EQ(f.Lbl("lblPRL", 3).Caption(), "102.40");
  EXPECT_EQ(f.Lbl("lblPRL", 2).Caption(), "102.3");
  EXPECT_EQ(f.Lbl("lblPTW").Caption(), "0.9");  // span 10, whatever the table holds

  // The closing rewrite at the actual section.
  detail::ShiftPierLevels(f, run_);
  EXPECT_EQ(f.Lbl("lblPRL", 8).Caption(), "105.500");
  EXPECT_EQ(f.Lbl("lblPRL", 9).Caption(), "105.200");
}

TEST_F(PierSizingTest, ClassesAreHeldToTheTable) {
  UseTinyTables(kTinyPier);
  auto& f = OpenThreeSpans();
  f.Lbl("lblAvgVl").SetCaption("3.00");      // VRTL 8.4: class 6, above the last Vel 5
  f.Lbl("lblSoffit").SetCaption("115.000");  // height 13.7: class 14, above the last Hgt 6
  detail::PierSizing(f, run_);
  EXPECT_EQ(f.Lbl("lblVel").Caption(), "5");
  EXPECT_EQ(f.Lbl("lblHgt").Caption(), "6");
  EXPECT_EQ(f.Lbl("lblPBatter").Caption(), "14");
}

// No record, or no qualifying record: the section shows nothing, also not an earlier run's.
TEST_F(PierSizingTest, NoRecordOrNoQualifyingRecordLeavesTheSectionEmpty) {
  UseTinyTables(kTinyPier);
  auto& f = OpenThreeSpans();
  f.Lbl("lblPBatter").SetCaption("earlier");
  f.Grid("MSFGPFoot").SetTextMatrix(1, 1, "earlier");
  f.Txt("txtSpanDist").SetText("11");  // no record for span 11
  detail::PierSizing(f, run_);
  EXPECT_EQ(f.Lbl("lblPBatter").Caption(), "");
  EXPECT_EQ(f.Lbl("lblPFLen").Caption(), "");
  EXPECT_EQ(f.Grid("MSFGPFoot").TextMatrix(1, 1), "");
  EXPECT_EQ(f.Lbl("lblPTW").Caption(), "0.9");
  EXPECT_TRUE(Messages().empty());

  // Soft strata: class 4.5 lies between the soft records' Vel 3 and 6, none of which is 4.5.
  f.Txt("txtSpanDist").SetText("10");
  f.Cbo("cboStrata").SetListIndex(1);
  detail::PierSizing(f, run_);
  EXPECT_EQ(f.Lbl("lblVel").Caption(), "4.5");
  EXPECT_EQ(f.Lbl("lblPBatter").Caption(), "");
}

// A single span: the codes and the velocity only; the pier results of an earlier design of more
// spans are cleared.
TEST_F(PierSizingTest, SingleSpanOnlyCodesAndVelocity) {
  UseTinyTables(kTinyPier);
  auto& f = OpenThreeSpans();
  run_.span_count = 1;
  for (int i : {0, 1, 3, 4}) f.Lbl("lblPRL", i).SetCaption("old");
  for (const char* name : {"lblPHeight", "lblHgt", "lblPBatter", "lblPTW", "lblPFDep"}) {
    f.Lbl(name).SetCaption("old");
  }
  f.Grid("MSFGPFoot").SetTextMatrix(3, 1, "old");
  detail::PierSizing(f, run_);
  EXPECT_EQ(f.Lbl("lblVel").Caption(), "4");
  for (int i : {0, 1, 3, 4}) EXPECT_EQ(f.Lbl("lblPRL", i).Caption(), "") << i;
  for (const char* name : {"lblPHeight", "lblHgt", "lblPBatter", "lblPTW", "lblPFDep"}) {
    EXPECT_EQ(f.Lbl(name).Caption(), "") << name;
  }
  EXPECT_EQ(f.Grid("MSFGPFoot").TextMatrix(3, 1), "");
  detail::ShiftPierLevels(f, run_);
  EXPECT_EQ(f.Lbl("lblPRL", 8).Caption(), "0.500");  // the level shift alone
}

TEST_F(PierSizingTest, ZeroAbutmentScourSkipsTheVelocityClassWithAMessage) {
  UseTinyTables(kTinyPier);
  auto& f = OpenThreeSpans();
  f.Lbl("lblAScore").SetCaption("0.00");
  f.Lbl("lblVRTL").SetCaption("earlier");
  f.Lbl("lblVel").SetCaption("5");
  f.Lbl("lblPBatter").SetCaption("earlier");
  desk_.prompts().ExpectMsgBox(
      "Max. score depth at the abutments is 0: the velocity at R.T.L. and the nearest velocity "
      "are not worked out.");
  detail::PierSizing(f, run_);
  EXPECT_EQ(Messages().size(), 1u);
  // No class of an earlier run: the class not worked out is raised to the table's lowest, 3;
  // the only Vel 3 record is 2 m high, below the height class 4, so no section.
  EXPECT_EQ(f.Lbl("lblVRTL").Caption(), "");
  EXPECT_EQ(f.Lbl("lblVel").Caption(), "3");
  EXPECT_EQ(f.Lbl("lblPBatter").Caption(), "");
}

TEST_F(PierSizingTest, ShippedTablesGiveTheirRecord) {
  UseShippedTables();
  auto& f = OpenThreeSpans();
  detail::PierSizing(f, run_);
  // Lane S, strata H, span 10, Vel 4, Hgt 4: Bat 10, FL 5.6, FB 2.3, FD 0.6.
  EXPECT_EQ(f.Lbl("lblPBatter").Caption(), "10");
  EXPECT_EQ(f.Lbl("lblPFLen").Caption(), "5.6");
  EXPECT_EQ(f.Lbl("lblPFWid").Caption(), "2.3");
  EXPECT_EQ(f.Lbl("lblPFDep").Caption(), "0.6");
}

}  // namespace
}  // namespace pontivo::hydraulics::test
