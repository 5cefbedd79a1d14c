// The Calculate run past the tally: the two worked projects of calculate_run_test.cpp carried
// through spans, clearance, slab, scour, road and founding levels (shipped design tables), by
// the run's own steps in the run's order, stopping before the sizing phases; the
// fixed-span input, the slab clamp and the refusals; and the obstruction table of a small
// section with one pier, worked by hand.
//
// Both projects have a linear waterway of 15 m: n = floor(16 / 12) + 1 = 2 spans, s = 7.5 -> 8.
// "New" is ticked by default: NSlab ("H", 7.50, 8) = 620 mm. Silt factor 2.75, chkScore ticked:
//   project 1: Q = 54.744 at the HFL, clearance 0.90 (row 30); d = 0.473 (54.744 / 2.75)^(1/3)
//              = 1.282 -> "1.28"; abutments 1.28 x 1.27 = 1.63, piers 1.28 x 1.5 = 1.92;
//              scour levels 101.5 - 1.63 = 99.87, 101.5 - 1.92 = 99.58;
//              soffit 101.5 + 0.9 + 0.3 = 102.7; R.T.L. 101.5 + 0.62 + 0.9 + 0.3 + 0.08 = 103.4;
//              height 103.4 - 99.87 = 3.53.
//              Founding: abutments R(99.87) - 0.5 = 100 - 0.5 = 99.5 (lowest ground 100 > 0);
//              pier: 99.87 is not above 100, so R(99.58) - 1 = 99.5 - 1 = 98.5.
//   project 2: Q = 25.915 at the OFL, clearance 0.60 (row 3); d = 0.473 (25.915 / 2.75)^(1/3)
//              = 0.999 -> "1.00"; 1.27 and 1.50; scour levels 100.23 and 100.00; soffit 102.4;
//              R.T.L. 103.1, height 2.87; abutments R(100.23) - 0.5 = 99.5; pier: 100.23 is above
//              the lowest ground 100, so R(100) - 1 = 99.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "calc_fixture.h"
#include "design_input/catchment_discharge.h"
#include "hydraulics/calculate_run.h"
#include "hydraulics/run_steps.h"
#include "platform/formkit/prompts.h"
#include "platform/vb/number.h"

namespace pontivo::hydraulics::test {
namespace {

class CalculateIITest : public CalcTest {
 protected:
  // The run's own steps from the section preparation to the founding levels and the obstruction
  // step, in the run's order, without the sizing phases between and after them (they have tests
  // of their own).
  RunContext RunWithoutSizing(FrmData& f) {
    RunContext run;
    EXPECT_TRUE(detail::FixedSpansAccepted(f));
    EXPECT_TRUE(detail::SectionReady(f));
    design_input::RunCatchmentRule();
    run.design_discharge = vb::CSng(f.Lbl("lblForDischarge", 3).Caption());
    EXPECT_TRUE(detail::TallyHfl(f, run));
    detail::WaterwaySpans(f, run);
    detail::SlabThickness(f, run);
    detail::ScourLevels(f, run);
    detail::RoadLevel(f);
    detail::FoundingLevels(f);
    EXPECT_TRUE(detail::ObstructionTable(f, run));  // with the sizes the window holds
    return run;
  }

  struct Expect {
    const char* control;
    int index;
    const char* text;
  };
  static void ExpectTexts(FrmData& f, const std::vector<Expect>& expected) {
    for (const Expect& e : expected) {
      SCOPED_TRACE(std::string(e.control) + "(" + std::to_string(e.index) + ")");
      fk::Control& c = f.Ctl(e.control, e.index);
      const std::string got = c.Kind() == fk::ControlKind::kTextBox ? c.Text() : c.Caption();
      EXPECT_EQ(got, e.text);
    }
  }
};

constexpr int kNo = fk::kNoIndex;

TEST_F(CalculateIITest, ProjectOneSpansSlabScourRoadAndFoundingLevels) {
  FrmData& f = OpenTrapezoid("1", "101.5");
  RunWithoutSizing(f);
  EXPECT_TRUE(Messages().empty());
  ExpectTexts(f, {{"txtNos", 1, "2"},
                  {"txtSpanDist", kNo, "8"},
                  {"txtVClr", 0, "0.9"},
                  {"txtVClr", 1, "0.9"},
                  {"lblSlbThkC", kNo, "0.620"},
                  {"lblSlbThkE", kNo, "0.620"},
                  {"lblHFL", kNo, "101.500"},
                  {"lblOFL", kNo, "101.500"},
                  {"lblSoffit", kNo, "102.700"},
                  {"lblScore", kNo, "1.28"},
                  {"lblScoreLvl", kNo, "100.22"},
                  {"lblAScore", kNo, "1.63"},
                  {"lblPScore", kNo, "1.92"},
                  {"lblAScRl", kNo, "99.87"},
                  {"lblPScRl", kNo, "99.58"},
                  {"lblRTLc", kNo, "103.400"},
                  {"lblRTLe", kNo, "103.400"},
                  {"lblARTLc", kNo, "103.400"},
                  {"lblARTLe", kNo, "103.400"},
                  {"lblHRTL", kNo, "3.530"},
                  {"txtRTL", kNo, "103.400"},
                  {"txtBoxRTL", kNo, "103.400"},
                  {"lblTotArea", kNo, "22.50"}});
  EXPECT_EQ(Rows(f.Grid("MSFG3"), 5),
            (std::vector<RowTexts>{{"Abtmt LS", "", "99.87", "99.5", "Safe"},
                                   {"Abtmt RS", "", "99.87", "99.5", "Safe"},
                                   {"Pier-1", "", "99.58", "98.5", "Safe"}}));
  const auto& piers = f.Grid("MSFGPier");
  EXPECT_EQ(piers.Cols(), 2);
  EXPECT_EQ(piers.TextMatrix(0, 1), "Pier1");
  EXPECT_EQ(piers.TextMatrix(1, 1), "98.5");

  // A typed level stays and is judged again; a second run reproduces the spans.
  f.Grid("MSFG3").SetTextMatrix(1, 3, "100");
  RunWithoutSizing(f);
  EXPECT_EQ(f.Grid("MSFG3").TextMatrix(1, 3), "100");
  EXPECT_EQ(f.Grid("MSFG3").TextMatrix(1, 4), "Unsafe");
  EXPECT_EQ(f.Grid("MSFG3").TextMatrix(2, 4), "Safe");
  EXPECT_EQ(f.Txt("txtSpanDist").Text(), "8");
}

// A founding level is judged by its leading number, as the sizing reads it: a level with its
// unit, or digits split by a blank (read as one number, 9 9 as 99), gets the verdict of that
// number against the scour levels (abutment 99.87, pier 99.58); a text without a leading number
// (a word, a level behind a byte-order mark, a dash, a blank) decides nothing: its row gets no
// verdict, also where an earlier run judged it. The rows of numbers are judged as before.
TEST_F(CalculateIITest, AFoundingLevelIsJudgedByItsLeadingNumber) {
  struct Case {
    const char* text;
    const char* abutment;  // the verdict in row 1
    const char* pier;      // and in row 3
  };
  // 99.5 behind a byte-order mark
  const char* const behind_bom =
      "\xEF\xBB\xBF"
      "99.5";
  const Case cases[] = {{"abc", "", ""},
                        {behind_bom, "", ""},
                        {"--", "", ""},
                        {" ", "", ""},
                        {"99.5 m", "Safe", "Safe"},
                        {"99.7 m", "Safe", "Unsafe"},
                        {"100 m", "Unsafe", "Unsafe"},
                        {"9 9", "Safe", "Safe"},
                        {"99. 7", "Safe", "Unsafe"}};
  FrmData& f = OpenTrapezoid("1", "101.5");
  RunWithoutSizing(f);
  auto& table = f.Grid("MSFG3");
  const std::vector<RowTexts> judged = Rows(table, 5);
  ASSERT_EQ(judged.size(), 3u);
  for (const Case& c : cases) {
    for (int row : {1, 3}) {
      SCOPED_TRACE("\"" + std::string(c.text) + "\" in row " + std::to_string(row));
      const std::string level = table.TextMatrix(row, 3);
      table.SetTextMatrix(row, 3, c.text);
      RunWithoutSizing(f);
      std::vector<RowTexts> expected = judged;
      expected[static_cast<std::size_t>(row) - 1][3] = c.text;
      expected[static_cast<std::size_t>(row) - 1][4] = row == 1 ? c.abutment : c.pier;
      EXPECT_EQ(Rows(table, 5), expected);
      table.SetTextMatrix(row, 3, level);
    }
  }
}

// On a raft the left abutment's level stands for every support: a level there that is not a
// number leaves every row without a verdict, and Calculate stops at the abutment sizing with
// the conversion's message; a number again judges every row.
TEST_F(CalculateIITest, ARaftLevelThatIsNotANumberJudgesNoSupport) {
  FrmData& f = OpenTrapezoid("1", "101.5");
  f.Opt("optRaft", 1).SetValue(true);
  auto& table = f.Grid("MSFG3");
  // The raft stands 3.2 m under the soffit, so the pier's height class is raised to 4.
  auto calculate_judged = [&] {
    desk_.prompts().ExpectMsgBox("Your velocity is less then 3, so it will take 3");
    desk_.prompts().ExpectMsgBox("Your Height is less then 4, so it will take 4");
    Calculate(f);
    for (int r = 1; r < table.Rows(); ++r) EXPECT_EQ(table.TextMatrix(r, 4), "Safe") << r;
  };
  calculate_judged();
  const std::string level = table.TextMatrix(1, 3);

  table.SetTextMatrix(1, 3, "abc");
  desk_.prompts().ExpectMsgBox("Type mismatch (\"abc\" is not a number)");
  Calculate(f);
  for (int r = 1; r < table.Rows(); ++r) {
    EXPECT_EQ(table.TextMatrix(r, 3), "abc") << r;
    EXPECT_EQ(table.TextMatrix(r, 4), "") << r;
  }

  table.SetTextMatrix(1, 3, level);
  calculate_judged();
}

TEST_F(CalculateIITest, ProjectTwoTakesTheOflDischargeForClearanceAndScour) {
  FrmData& f = OpenTrapezoid("0.97", "101.6");
  f.Chk("chkOFL").SetValue(fk::CheckBox::kChecked);
  f.Txt("txtOFL").SetText("101");
  f.Chk("chkCheck").SetValue(fk::CheckBox::kChecked);
  desk_.prompts().ExpectMsgBox("There is differance of  16.33%  between Inglis & Mannings formula");
  desk_.prompts().ExpectMsgBox("Can I change HFL and recalculate Difference", fk::Answer::kYes);
  RunWithoutSizing(f);
  EXPECT_EQ(Messages().size(), 2u);
  ExpectTexts(f, {{"txtNos", 1, "2"},
                  {"txtSpanDist", kNo, "8"},
                  {"txtVClr", 0, "0.6"},
                  {"txtVClr", 1, "0.6"},
                  {"lblHFL", kNo, "101.500"},
                  {"lblOFL", kNo, "101.000"},
                  {"lblSoffit", kNo, "102.400"},
                  {"lblScore", kNo, "1.00"},
                  {"lblAScore", kNo, "1.27"},
                  {"lblPScore", kNo, "1.50"},
                  {"lblAScRl", kNo, "100.23"},
                  {"lblPScRl", kNo, "100.00"},
                  {"lblRTLc", kNo, "103.100"},
                  {"lblHRTL", kNo, "2.870"},
                  {"lblTotArea", kNo, "22.50"},
                  {"lblTotArea1", kNo, "13.33"}});
  EXPECT_EQ(Rows(f.Grid("MSFG3"), 5),
            (std::vector<RowTexts>{{"Abtmt LS", "", "100.23", "99.5", "Safe"},
                                   {"Abtmt RS", "", "100.23", "99.5", "Safe"},
                                   {"Pier-1", "", "100.00", "99", "Safe"}}));
}

TEST_F(CalculateIITest, SubmersibleOldStandardRoadLevelsFromTheTypedLevel) {
  // "New" unticked, lane "Double": SlabThk span 8 has tc 620 and TE 520; the edge lies
  // 0.62 - 0.52 = 0.1 above the typed centre level.
  FrmData& f = OpenTrapezoid("1", "101.5");
  f.Chk("chkNew").SetValue(fk::CheckBox::kUnchecked);
  f.Opt("optSubmurge", 1).SetValue(true);
  f.Cbo("cboBridgeLane").SetListIndex(2);
  f.Txt("txtRTL").SetText("101.5");
  f.Txt("txtBoxRTL").SetText("7");
  RunWithoutSizing(f);
  EXPECT_TRUE(Messages().empty());
  ExpectTexts(f, {{"lblSlbThkC", kNo, "0.620"},
                  {"lblSlbThkE", kNo, "0.520"},
                  {"lblRTLc", kNo, "101.500"},
                  {"lblRTLe", kNo, "101.600"},
                  {"lblARTLc", kNo, "101.500"},
                  {"lblARTLe", kNo, "101.600"},
                  {"lblHRTL", kNo, "1.630"},
                  {"txtRTL", kNo, "101.5"},
                  {"txtBoxRTL", kNo, "7"}});
}

TEST_F(CalculateIITest, ASubmersibleBoxCulvertKeepsTheClearanceSoffitWhateverItsRoadLevel) {
  // Project 1 as a submersible box culvert. A slab deck would hang from the typed road top
  // level (101.2 - 0.64 - 0.08 = 100.48, abutments 100.48 - 99.5 -> 1 m high, below the type
  // plans' lowest, 2 m); a culvert has no deck on abutments and keeps the clearance soffit
  // 101.5 + 0.9 + 0.3 = 102.7 (abutment height class 4, found), whatever its road level, and
  // the run tells nothing of abutments. Road levels drawn at random, seeded, from 99 to 105.
  // (A slab deck's soffit from its road level: CalcTest::CalculatedSubmersible.)
  const std::string velocity_raised = "Your velocity is less then 3, so it will take 3";
  FrmData& f = OpenTrapezoid("1", "101.5");
  f.Opt("optSubmurge", 1).SetValue(true);
  std::mt19937 rng(47);
  std::uniform_int_distribution<int> centimetres(9900, 10500);
  std::vector<std::string> road_levels = {"101.2", "100.5"};
  for (int i = 0; i < 6; ++i) road_levels.push_back(vb::CStr(centimetres(rng) / 100.0));
  for (const std::string& rtl : road_levels) {
    SCOPED_TRACE("R.T.L. " + rtl);
    f.Chk("chkBoxCell").SetValue(fk::CheckBox::kChecked);
    f.Txt("txtRTL").SetText(rtl);
    const std::size_t before = Messages().size();
    desk_.prompts().ExpectMsgBox(velocity_raised);
    Calculate(f);
    const std::vector<std::string> shown = Messages();
    EXPECT_EQ(std::vector<std::string>(shown.begin() + static_cast<long>(before), shown.end()),
              std::vector<std::string>{velocity_raised});
    ExpectTexts(f, {{"lblSoffit", kNo, "102.700"}, {"lblAHgt", kNo, "3.00"}});
  }

}

TEST_F(CalculateIITest, FixedClearanceAndRaftFoundingLevel) {
  // The engineer's clearance 1.2 sets the soffit (101.5 + 1.2 + 0.3) while the table's 0.9 stays
  // shown; a raft founds every support at the left abutment's level, judged per support.
  FrmData& f = OpenTrapezoid("1", "101.5");
  f.Chk("chkVClr").SetValue(fk::CheckBox::kChecked);
  f.Txt("txtVClr", 1).SetText("1.2");
  f.Opt("optRaft", 1).SetValue(true);
  f.Grid("MSFG3").SetTextMatrix(1, 3, "99.6");
  RunWithoutSizing(f);
  EXPECT_TRUE(Messages().empty());
  ExpectTexts(f, {{"txtVClr", 0, "0.9"}, {"txtVClr", 1, "1.2"}, {"lblSoffit", kNo, "103.000"}});
  EXPECT_EQ(Rows(f.Grid("MSFG3"), 5),
            (std::vector<RowTexts>{{"Abtmt LS", "", "99.87", "99.6", "Safe"},
                                   {"Abtmt RS", "", "99.87", "99.6", "Safe"},
                                   {"Pier-1", "", "99.58", "99.6", "Unsafe"}}));
  EXPECT_EQ(f.Grid("MSFGPier").TextMatrix(1, 1), "99.6");
}

TEST_F(CalculateIITest, ARaftFoundsEverySupportAtItsLevelFromTheFirstPress) {
  // Project 1 pressed twice by the button: a raft with its first row empty stands every support
  // at the left abutment's proposal, 99.5, from the first press on (the pier's own proposal,
  // 98.5, would found it a metre through the raft); a typed first row is carried to every row
  // and judged per support (the pier's scour level 99.58 lies below 99.6). An open foundation
  // keeps each support's own proposal. On the raft the new-standard pier sizing finds the pier's
  // height under its first class (soffit 102.7 less the level less 1: 2.2 or 2.1), takes 4 and
  // says so.
  struct Case {
    const char* what;
    bool raft;
    const char* typed;  // the left abutment's "as Site" before the first press
    std::vector<RowTexts> table;
    const char* pier_level;
  };
  const Case cases[] = {
      {"raft, first row empty", true, "",
       {{"Abtmt LS", "", "99.87", "99.5", "Safe"},
        {"Abtmt RS", "", "99.87", "99.5", "Safe"},
        {"Pier-1", "", "99.58", "99.5", "Safe"}},
       "99.5"},
      {"raft, 99.6 typed in the first row", true, "99.6",
       {{"Abtmt LS", "", "99.87", "99.6", "Safe"},
        {"Abtmt RS", "", "99.87", "99.6", "Safe"},
        {"Pier-1", "", "99.58", "99.6", "Unsafe"}},
       "99.6"},
      {"open, first row empty", false, "",
       {{"Abtmt LS", "", "99.87", "99.5", "Safe"},
        {"Abtmt RS", "", "99.87", "99.5", "Safe"},
        {"Pier-1", "", "99.58", "98.5", "Safe"}},
       "98.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FrmData& f = OpenTrapezoid("1", "101.5");
    f.Opt("optRaft", c.raft ? 1 : 0).SetValue(true);
    f.Grid("MSFG3").SetTextMatrix(1, 3, c.typed);
    for (int press = 1; press <= 2; ++press) {
      SCOPED_TRACE("press " + std::to_string(press));
      desk_.prompts().ExpectMsgBox("Your velocity is less then 3, so it will take 3");
      if (c.raft) desk_.prompts().ExpectMsgBox("Your Height is less then 4, so it will take 4");
      Calculate(f);
      EXPECT_EQ(Rows(f.Grid("MSFG3"), 5), c.table);
      EXPECT_EQ(f.Grid("MSFGPier").TextMatrix(1, 1), c.pier_level);
      EXPECT_EQ(f.Lbl("lblPRL", 4).Caption(), c.pier_level);  // the pier sizing reads it
    }
    f.Unload();
  }
}

// The pier columns come back after the single span as the window lays them out: the first at
// its width, 1000, a further one at the grid's default width, as in a fresh window.
TEST_F(CalculateIITest, FixedSpansAndTheSlabClamp) {
  constexpr int kDefault = fk::FlexGrid::kDefaultColWidth;
  struct Case {
    const char* spans;
    const char* span;
    int foundation_rows;
    int pier_cols;
    const char* span_after;
    const char* slab;
    std::vector<int> pier_widths;  // of the pier columns, from column 1
  };
  // NSlab ("H", 7.50, s): 3 m 320, 12 m 900. 2.5 spans: 4.5 rows round to the even 4.
  const Case cases[] = {{"1", "2", 3, 1, "3", "0.320", {}},
                        {"3", "14", 5, 3, "12", "0.900", {1000, kDefault}},
                        {"2.5", "5", 4, 2, "5", "0.420", {1000}}};
  FrmData& f = OpenTrapezoid("1", "101.5");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.spans) + " x " + c.span);
    f.Chk("chkFix", 0).SetValue(fk::CheckBox::kChecked);
    f.Txt("txtNos", 1).SetText(c.spans);
    f.Txt("txtSpanDist").SetText(c.span);
    RunWithoutSizing(f);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(f.Txt("txtNos", 1).Text(), c.spans);
    EXPECT_EQ(f.Grid("MSFG3").Rows(), c.foundation_rows);
    EXPECT_EQ(f.Grid("MSFGPier").Cols(), c.pier_cols);
    std::vector<int> widths;
    for (int col = 1; col < f.Grid("MSFGPier").Cols(); ++col) {
      widths.push_back(f.Grid("MSFGPier").ColWidth(col));
    }
    EXPECT_EQ(widths, c.pier_widths);
    EXPECT_EQ(f.Txt("txtSpanDist").Text(), c.span_after);
    EXPECT_EQ(f.Lbl("lblSlbThkC").Caption(), c.slab);
  }
}

TEST_F(CalculateIITest, AFixedSpanCountBelowOneIsRefusedBeforeAnythingChanges) {
  FrmData& f = OpenTrapezoid("1", "101.5");
  f.Chk("chkFix", 0).SetValue(fk::CheckBox::kChecked);
  f.Txt("txtNos", 1).SetText("0.5");
  const auto before = Snapshot(f);
  desk_.prompts().ExpectMsgBox("Enter Valid No. of Spans (1 or more)...");
  Calculate(f);
  EXPECT_EQ(Messages().size(), 1u);
  EXPECT_TRUE(Changed(before, Snapshot(f)).empty());
}

TEST_F(CalculateIITest, AMissingSlabRowKeepsTheEarlierThicknessAndSaysWhich) {
  // Old standard, a fixed span of 7.5 m: SlabThk has no such row and the clamp leaves it.
  FrmData& f = OpenTrapezoid("1", "101.5");
  f.Chk("chkNew").SetValue(fk::CheckBox::kUnchecked);
  f.Chk("chkFix", 0).SetValue(fk::CheckBox::kChecked);
  f.Txt("txtNos", 1).SetText("2");
  f.Txt("txtSpanDist").SetText("7.5");
  f.Lbl("lblSlbThkC").SetCaption("0.550");
  f.Lbl("lblSlbThkE").SetCaption("0.500");
  desk_.prompts().ExpectMsgBox("No slab thickness in table SlabThk for span 7.5 and lane Singal.");
  RunWithoutSizing(f);
  EXPECT_EQ(Messages().size(), 1u);
  EXPECT_EQ(f.Lbl("lblSlbThkC").Caption(), "0.550");
  EXPECT_EQ(f.Lbl("lblSlbThkE").Caption(), "0.500");
  EXPECT_EQ(f.Txt("txtSpanDist").Text(), "7.5");
}

// The obstruction step alone, on the trapezoid at HFL 101.5 with a bridge of two 8 m spans
// centred at chainage 15: XL = 7, XR = 23. Abutment top 102.5, front batter 4, top width 0.9:
// the face runs (102.5 - 101.5) / 4 = 0.25 m, so the left face is at 7 - 0.3 + 0.9 + 0.25 = 7.85
// and the right at 23 + 0.3 - 0.9 - 0.25 = 22.15. Pier top width 1, batter 10: its faces at
// 15 -/+ (0.5 + 0.1) = 14.4 and 15.6. Each toe lies where its face, running down from the HFL,
// meets the ground line:
//   left face 7.85 (on the bank 5..10): level 101.5 - 2.85 x 0.3 = 100.645, marker "0";
//   its toe, down to the right at 1 : 4 against the bank falling 0.3 per metre:
//     101.5 - 4 u = 100.645 - 0.3 u, u = 0.855 / 3.7 = 0.231, at 8.08, level 100.58;
//   pier left face 14.4 on the flat bed, level 100; its toe 1.5 / 10 = 0.15 to the left, 14.25;
//   pier right face 15.6, its toe at 15.75;
//   right toe, mirroring the left one: 22.15 - 0.231 = 21.92, level 100.58, after the row 20;
//   right face 22.15 (between that toe and 25), level 100.65, marker "0".
TEST_F(CalculateIITest, ObstructionTableOfASectionWithOnePier) {
  FrmData& f = Open();
  SetPoints(f.Grid("MSFG1", 4), {kTrapezoid[0], kTrapezoid[1], kTrapezoid[2], kTrapezoid[3]});
  f.Txt("txtHFL").SetText("101.5");
  f.Lbl("lblHFL").SetCaption("101.500");
  f.Txt("txtMid").SetText("15");
  f.Txt("txtNos", 1).SetText("2");
  f.Txt("txtSpanDist").SetText("8");
  f.Lbl("lblARL", 15).SetCaption("102.500");
  f.Lbl("lblAFB").SetCaption("4");
  f.Lbl("lblATW").SetCaption("0.9");
  f.Lbl("lblPTW").SetCaption("1");
  f.Lbl("lblPBatter").SetCaption("10");
  f.Lbl("lblTotWetArea").SetCaption("22.50");
  fk::Forms::Get<FrmOFL>().Lbl("lblTotWetArea").SetCaption("13.33");

  RunContext run;
  for (int pass = 0; pass < 2; ++pass) {  // the second run first removes the first's edges
    SCOPED_TRACE("pass " + std::to_string(pass));
    ASSERT_TRUE(detail::ObstructionTable(f, run));
    EXPECT_EQ(Rows(f.Grid("MSFG1", 4), 3), (std::vector<RowTexts>{{"1", "0", "103"},
                                                                  {"2", "5.00", "101.5"},
                                                                  {"3", "10", "100"},
                                                                  {"4", "20", "100"},
                                                                  {"5", "25.00", "101.5"},
                                                                  {"6", "30", "103"}}));
    EXPECT_EQ(f.Lbl("lblTotArea").Caption(), "22.50");
    EXPECT_EQ(f.Lbl("lblTotArea1").Caption(), "13.33");

    const auto& t = f.Grid("MSFGL");
    EXPECT_TRUE(t.Visible());
    std::vector<RowTexts> got;
    for (int r = 2; r < t.Rows(); ++r) {
      got.push_back({t.TextMatrix(r, 1), t.TextMatrix(r, 3), t.TextMatrix(r, 8)});
    }
    EXPECT_EQ(got, (std::vector<RowTexts>{{"0", "103", ""},
                                          {"5.00", "101.5", ""},
                                          {"7.85", "100.65", "0"},
                                          {"8.08", "100.58", "0.920"},
                                          {"10", "100", "1.500"},
                                          {"14.25", "100.00", "1.500"},
                                          {"14.40", "100.00", "0"},
                                          {"15.60", "100.00", "0"},
                                          {"15.75", "100.00", "1.500"},
                                          {"20", "100", "1.500"},
                                          {"21.92", "100.58", "0.920"},
                                          {"22.15", "100.65", "0"},
                                          {"25.00", "101.5", ""},
                                          {"30", "103", ""}}));
    // The left bank to the left face is obstructed: 2.85 m at mean depth (0 + 0.85) / 2.
    EXPECT_EQ(t.TextMatrix(4, 2), "2.85");
    EXPECT_EQ(t.TextMatrix(4, 7), "1.211");
    // The first opening: from the face (depth 0) to the toe, 0.23 x 0.92 / 2; then 10 to
    // 14.25 at 1.5 m: 4.25 x 1.5 = 6.375.
    EXPECT_EQ(t.TextMatrix(5, 2), "0.23");
    EXPECT_EQ(t.TextMatrix(5, 10), "0.11");
    EXPECT_EQ(t.TextMatrix(7, 2), "4.25");
    EXPECT_EQ(t.TextMatrix(7, 10), "6.38");
    // The pier between its faces is obstructed: 1.2 x 1.5.
    EXPECT_EQ(t.TextMatrix(9, 7), "1.800");
    // From the row 20 to the right toe, 1.92 x (1.5 + 0.92) / 2; the face closing the last
    // opening counts as depth 0: 0.23 x (0.92 + 0) / 2.
    EXPECT_EQ(t.TextMatrix(12, 2), "1.92");
    EXPECT_EQ(t.TextMatrix(12, 10), "2.32");
    EXPECT_EQ(t.TextMatrix(13, 2), "0.23");
    EXPECT_EQ(t.TextMatrix(13, 10), "0.11");
  }
}

TEST_F(CalculateIITest, ObstructionStepStopsWhenTheHflIsNotAboveTheGround) {
  FrmData& f = Open();
  SetPoints(f.Grid("MSFG1", 4), {kTrapezoid[0], kTrapezoid[1], kTrapezoid[2], kTrapezoid[3]});
  f.Txt("txtHFL").SetText("100");
  f.Lbl("lblHFL").SetCaption("100.000");
  f.Lbl("lblTotArea").SetCaption("earlier");
  desk_.prompts().ExpectMsgBox("Your HFL is less than minium GRL so Check it...");
  RunContext run;
  EXPECT_FALSE(detail::ObstructionTable(f, run));
  EXPECT_EQ(f.Lbl("lblTotArea").Caption(), "earlier");
}

TEST_F(CalculateIITest, AVerticalAbutmentFaceNeedsNoBatter) {
  // Front batter 0 (a manual change): the faces stand at XL - 0.3 + 0.9 = 7.6 and
  // XR + 0.3 - 0.9 = 22.4.
  FrmData& f = Open();
  SetPoints(f.Grid("MSFG1", 4), {kTrapezoid[0], kTrapezoid[1], kTrapezoid[2], kTrapezoid[3]});
  f.Txt("txtHFL").SetText("101.5");
  f.Lbl("lblHFL").SetCaption("101.500");
  f.Txt("txtMid").SetText("15");
  f.Txt("txtNos", 1).SetText("2");
  f.Txt("txtSpanDist").SetText("8");
  f.Lbl("lblAFB").SetCaption("0");
  f.Lbl("lblATW").SetCaption("0.9");
  RunContext run;
  ASSERT_TRUE(detail::ObstructionTable(f, run));
  EXPECT_TRUE(Messages().empty());
  const auto& t = f.Grid("MSFGL");
  std::vector<std::string> chainages;
  for (int r = 2; r < t.Rows(); ++r) chainages.push_back(t.TextMatrix(r, 1));
  EXPECT_NE(std::find(chainages.begin(), chainages.end(), "7.60"), chainages.end());
  EXPECT_NE(std::find(chainages.begin(), chainages.end(), "22.40"), chainages.end());
}

}  // namespace
}  // namespace pontivo::hydraulics::test
