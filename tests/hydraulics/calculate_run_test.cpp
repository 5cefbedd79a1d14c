// The Calculate run on the design window, with the tally in detail: two projects worked by hand
// from the start to the end of the tally (and the new-standard slab, road levels and limit
// messages that the run's later phases add), the stops of the run and of the section
// preparation with their exact messages, and the tally's choices.
//
// Both projects share one river section, typed into the first sub-section:
//
//        chainage   0      10     20     30
//        level     103    100    100    103        (a trapezoid: bed 100 m wide 10 m, banks
//                                                   rising 3 m over 10 m)
//
// with roughness n = 0.04 and the default gradient 1 : 120, so sqrt(1 / 120) = 0.0912871.
//
// At an HFL of 101.5 (depth y = 1.5) the water edges lie at 0 + 10 x (103 - 101.5) / 3 = 5 and
// 20 + 10 x 1.5 / 3 = 25. The table's strips are 5 m at mean depth 0.75 (area 3.75, wetted
// sqrt(1.5^2 + 5^2) = 5.220), 10 m at 1.5 (area 15, wetted 10) and 5 m at 0.75 again:
//     A = 3.75 + 15 + 3.75 = 22.5 m2,  P = 5.22 + 10 + 5.22 = 20.44 m (the cells as shown)
//     R = 22.5 / 20.44 = 1.100783,  R^(2/3) = 1.066108
//     V = (1 / 0.04) x 1.066108 x 0.0912871 = 2.433 m/s,  Q = 22.5 x 2.43305 = 54.744 m3/s
// The deepest point is 100, so the depth below the HFL is 1.5 and the waterway 22.5 / 1.5 = 15.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "calc_fixture.h"
#include "design_input/project_files.h"
#include "hydraulics/sizing_phases.h"
#include "platform/formkit/prompts.h"
#include "temp_dir.h"

namespace pontivo::hydraulics::test {
namespace {

// The new-standard sizing holds a high-level bridge's velocity key to 3..6 m/s and says so.
constexpr const char* kVelocityRaised = "Your velocity is less then 3, so it will take 3";
constexpr const char* kVelocityHeld = "Your velocity is greater then 6, so it will take 6";

class CalculateTest : public CalcTest {
 protected:
  // The compartment table of the trapezoid at 101.5, with `level` in the edges' GRL cells.
  static std::vector<RowTexts> TrapezoidAt1015(const std::string& level) {
    return {
        {"1", "0", "103", "--", "0.00", "", "", "", ""},
        {"2", "5.00", level, "0.000", "0.00", "--", "--", "--", "--"},
        {"3", "10", "100", "1.500", "0.75", "1.50", "5.00", "3.75", "5.22"},
        {"4", "20", "100", "1.500", "1.50", "0.00", "10.00", "15.00", "10.00"},
        {"5", "25.00", level, "0.000", "0.75", "1.50", "5.00", "3.75", "5.22"},
        {"6", "30", "103", "--", "0.00", "--", "--", "--", "--"},
    };
  }

  // The results of the trapezoid at 101.5 that the tally writes on the design window.
  static void ExpectResultsAt1015(FrmData& f) {
    EXPECT_EQ(f.Lbl("lblArea", 0).Caption(), "22.50");
    EXPECT_EQ(f.Lbl("lblPeri", 0).Caption(), "20.44");
    EXPECT_EQ(f.Lbl("lblVelocity", 0).Caption(), "2.433");
    EXPECT_EQ(f.Lbl("lblTotDischarge", 0).Caption(), "54.744");
    EXPECT_EQ(f.Lbl("lblTTArea").Caption(), "22.50");
    EXPECT_EQ(f.Lbl("lblTotDis").Caption(), "54.744");
    EXPECT_EQ(f.Lbl("lblMDis", 0).Caption(), "54.744");
    EXPECT_EQ(f.Lbl("lblMDis", 1).Caption(), "54.744");
    EXPECT_EQ(f.Lbl("lblAvgVl").Caption(), "2.43");  // one compartment: V / 1
    // "Take Weighted Area" is ticked by default but needs three compartments.
    EXPECT_EQ(f.Lbl("lblTotWetArea").Caption(), "22.50");
    EXPECT_EQ(f.Lbl("lblMaxDtHFL").Caption(), "1.500");  // 101.5 - lowest ground 100
    EXPECT_EQ(f.Lbl("lblWaterWay").Caption(), "15.000");
    EXPECT_EQ(f.Lbl("lblmnGL").Caption(), "100.00");
    EXPECT_EQ(f.Lbl("lblADpt").Caption(), "100.000");  // the two bed points are submerged
    EXPECT_EQ(f.CompCount, 1);
    // The unused compartments: zero area and perimeter from the preparation, hidden tables.
    for (int k = 1; k < 4; ++k) {
      SCOPED_TRACE("compartment " + std::to_string(k));
      EXPECT_EQ(f.Lbl("lblArea", k).Caption(), "0.00");
      EXPECT_EQ(f.Lbl("lblPeri", k).Caption(), "0.00");
      EXPECT_EQ(f.Lbl("lblVelocity", k).Caption(), "");
      EXPECT_FALSE(f.Grid("MSFG", k).Visible());
    }
    EXPECT_TRUE(f.Grid("MSFG", 0).Visible());
  }
};

// ---- Project 1: a single compartment whose tally ends at once ----------------------------------

TEST_F(CalculateTest, SingleCompartmentHighLevelTallyEndsAtOnce) {
  // A catchment of 1 square mile takes the small-catchment rule: 1 x 640 x 0.0856075 = 54.7888,
  // shown as 54.79, the design discharge Q. The section carries 54.744 at 101.5:
  // (54.744 - 54.79) / 54.79 x 100 = -0.084 %, below 5 %: one pass and no message from the
  // tally.
  //
  // After the obstruction table the new-standard sizing runs ("New" is ticked by default, but it
  // runs either way). The waterway of 15 m gives 2 spans of 7.5 -> 8 m, the clear width is 7.50:
  //   NSlab ("H", 7.50, 8) = 620 mm: both thicknesses become 0.62, written as plain number
  //   text ("0.62", where the slab phase before it wrote "0.620"); the road levels are formed
  //   again with it: 101.5 + 0.62 + 0.9 (clearance) + 0.3 (afflux) + 0.08 (wearing coat) =
  //   103.4, and the height above the abutment scour level 103.4 - 99.87 = 3.53, as before.
  //   The average velocity "2.43" rounds to 2, below 3: raised to 3 with its message.
  //   The pier (soffit 102.7, founded at 98.5): 102.7 - 98.5 - 1 = 3.2 -> class 4, within 4..10.
  //   The abutments (founded at 99.5): 102.7 - 99.5 = 3.2 -> class 4.
  FrmData& f = OpenTrapezoid("1", "101.5");
  desk_.prompts().ExpectMsgBox(kVelocityRaised);
  Calculate(f);

  EXPECT_EQ(Messages(), std::vector<std::string>{kVelocityRaised});
  EXPECT_EQ(f.Lbl("lblCASM").Caption(), "1");
  EXPECT_EQ(f.Lbl("lblConst").Caption(), "- N/A -");
  EXPECT_EQ(f.Lbl("lblForDischarge", 0).Caption(), "54.79");
  EXPECT_EQ(f.Lbl("lblForDischarge", 3).Caption(), "54.79");
  EXPECT_NEAR(f.DisDiff, -0.08396, 1e-4);

  // Preparation: the OFL follows the HFL, the formula's name, the working section.
  EXPECT_EQ(f.Txt("txtHFL").Text(), "101.5");
  EXPECT_EQ(f.Txt("txtOFL").Text(), "101.5");
  EXPECT_EQ(f.Lbl("lblFor", 0).Caption(), "Inglis Formula");
  EXPECT_EQ(f.Lbl("lblFor", 1).Caption(), "Inglis Formula");
  // The obstruction step then marks the water edges of the working section at the site HFL.
  EXPECT_EQ(Rows(f.Grid("MSFG1", 4), 3), (std::vector<RowTexts>{{"1", "0", "103"},
                                                                {"2", "5.00", "101.5"},
                                                                {"3", "10", "100"},
                                                                {"4", "20", "100"},
                                                                {"5", "25.00", "101.5"},
                                                                {"6", "30", "103"}}));

  // The compartment table with its two water edges, marked as inserted by the calculation.
  const auto& table = f.Grid("MSFG", 0);
  EXPECT_EQ(Rows(table, 9), TrapezoidAt1015("101.5"));
  EXPECT_EQ(table.TextMatrix(0, 3), "DtHFL");
  for (int r : {2, 5}) {
    for (int c = 1; c < 9; ++c) {
      EXPECT_EQ(table.CellAt(r, c).back, design_input::CalcRowColor) << r << "," << c;
    }
  }
  EXPECT_NE(table.CellAt(3, 1).back, design_input::CalcRowColor);

  ExpectResultsAt1015(f);

  // No OFL step: the Manning discharge at the OFL stays empty and the OFL sheet holds only the
  // points the preparation copied into it.
  EXPECT_EQ(f.Lbl("lblMDis", 2).Caption(), "");
  auto& sheet = fk::Forms::Get<FrmOFL>();
  EXPECT_EQ(Rows(sheet.Grid("MSFG", 0), 3),
            (std::vector<RowTexts>{
                {"1", "0", "103"}, {"2", "10", "100"}, {"3", "20", "100"}, {"4", "30", "103"}}));
  EXPECT_EQ(sheet.Lbl("lblTotDis").Caption(), "");
  EXPECT_FALSE(sheet.Shown());

  // The new-standard slab and the road levels formed with it; the keys of the later lookups.
  EXPECT_EQ(f.Lbl("lblSlbThkC").Caption(), "0.62");
  EXPECT_EQ(f.Lbl("lblSlbThkE").Caption(), "0.62");
  EXPECT_EQ(f.Lbl("lblRTLc").Caption(), "103.400");
  EXPECT_EQ(f.Lbl("lblRTLe").Caption(), "103.400");
  EXPECT_EQ(f.Lbl("lblARTLc").Caption(), "103.400");
  EXPECT_EQ(f.Lbl("lblHRTL").Caption(), "3.530");
  EXPECT_EQ(f.Txt("txtRTL").Text(), "103.400");
  EXPECT_EQ(f.Txt("txtBoxRTL").Text(), "103.400");
  EXPECT_EQ(f.Lbl("lblAvgVl").Caption(), "2.43");  // the raised velocity is only a key
  EXPECT_EQ(NewStandard().velocity, 3);
  EXPECT_EQ(NewStandard().span, 8);

  // A run that reaches its end rebuilds the report once and enables Draw.
  EXPECT_EQ(report_builds_, 1);
  EXPECT_TRUE(f.Cmd("cmdDraw").Enabled());
}

// ---- Project 2: an OFL, a difference above 5 %, and a Yes ---------------------------------------

TEST_F(CalculateTest, OflCaseStepsTheHflDownAfterYes) {
  // A catchment of 0.97 square miles: 0.97 x 54.7888 = 53.145, Q = 53.15.
  // OFL 101, with "Re-Calculate Dis." ticked.
  //
  // Pass 1, HFL 101.6 (y = 1.6). The edges, 0 + 10 x 1.4 / 3 = 4.667 and 20 + 10 x 1.6 / 3 =
  // 25.333, are written to the centimetre (4.67, 25.33), so the side strips are 5.33 long:
  //     area 5.33 x 0.8 = 4.264, wetted sqrt(1.6^2 + 5.33^2) = 5.565; bed strip 10 x 1.6 = 16
  //     A = 4.264 + 16 + 4.264 = 24.528,  P = 5.565 + 10 + 5.565 = 21.13
  //     R = 1.160814, R^(2/3) = 1.104524, V = 25 x 1.104524 x 0.0912871 = 2.52072
  //     Q = 24.528 x 2.52072 = 61.828;  difference (61.828 - 53.15) / 53.15 x 100 = 16.33 %
  // 16.33 % is not below 5 %: the message, then the question; Yes. The step is
  // CInt(16.33 / 10) / 20 = 2 / 20 = 0.10 m, down because the section carries too much:
  // HFL 101.6 - 0.1 = 101.5, written "101.50".
  //
  // Pass 2, HFL 101.5: the section of the header comment, Q = 54.744;
  // (54.744 - 53.15) / 53.15 x 100 = 2.999 %, below 5 %: the tally ends.
  //
  // The OFL step (every pass) cuts the OFL sheet's copy of the section at 101: edges at
  // 0 + 10 x 2 / 3 = 6.667 and 20 + 10 x 1 / 3 = 23.333 (written 6.67 and 23.33):
  //     side strips 3.33 long at mean depth 0.5: area 1.665, wetted sqrt(1^2 + 3.33^2) = 3.477
  //     bed strip 10 x 1 = 10, wetted 10
  //     A = 1.665 + 10 + 1.665 = 13.33,  P = 3.477 + 10 + 3.477 = 16.954
  //     R = 0.786245, R^(2/3) = 0.851867, V = 25 x 0.851867 x 0.0912871 = 1.944
  //     Q = 13.33 x 1.94411 = 25.915
  //     water surface 23.333 - 6.667 = 16.67; depth below the OFL 101 - 100 = 1
  //
  // The new-standard sizing after the obstruction table: 2 spans of 8 m again, so NSlab
  // ("H", 7.50, 8) = 620 mm gives "0.62", and the road level is
  // 101.5 + 0.62 + 0.6 (clearance at the OFL discharge) + 0.3 + 0.08 = 103.1. The average
  // velocity "2.43" rounds to 2: raised to 3 with its message. The pier founds at 99 under a
  // soffit of 101.5 + 0.6 + 0.3 = 102.4: 102.4 - 99 - 1 = 2.4 -> class 3, below 4: held at 4
  // with its message, after the velocity's.
  FrmData& f = OpenTrapezoid("0.97", "101.6");
  f.Chk("chkOFL").SetValue(fk::CheckBox::kChecked);
  f.Txt("txtOFL").SetText("101");
  f.Chk("chkCheck").SetValue(fk::CheckBox::kChecked);

  desk_.prompts().ExpectMsgBox("There is differance of  16.33%  between Inglis & Mannings formula");
  desk_.prompts().ExpectMsgBox("Can I change HFL and recalculate Difference", fk::Answer::kYes);
  desk_.prompts().ExpectMsgBox(kVelocityRaised);
  desk_.prompts().ExpectMsgBox("Your Height is less then 4, so it will take 4");
  Calculate(f);

  EXPECT_EQ(Messages().size(), 4u);
  ASSERT_GT(desk_.prompts().Shown().size(), opened_at_ + 1);
  const auto& question = desk_.prompts().Shown()[opened_at_ + 1];
  EXPECT_EQ(question.text, "Can I change HFL and recalculate Difference");
  EXPECT_EQ(question.buttons, fk::MsgButtons::kYesNoCancel);
  EXPECT_EQ(f.Lbl("lblForDischarge", 3).Caption(), "53.15");
  EXPECT_EQ(f.Txt("txtHFL").Text(), "101.50");
  EXPECT_EQ(f.Txt("txtOFL").Text(), "101");  // the OFL is the engineer's
  EXPECT_NEAR(f.DisDiff, 2.99906, 1e-4);

  // The design window shows the second pass; the edge level is the HFL read back, 101.5.
  const auto& table = f.Grid("MSFG", 0);
  EXPECT_EQ(table.TextMatrix(0, 3), "DtOFL");
  std::vector<RowTexts> expected = TrapezoidAt1015("101.5");
  EXPECT_EQ(Rows(table, 9), expected);
  ExpectResultsAt1015(f);
  EXPECT_EQ(f.Lbl("lblMDis", 2).Caption(), "25.915");
  EXPECT_EQ(f.Lbl("lblSlbThkC").Caption(), "0.62");
  EXPECT_EQ(f.Lbl("lblSlbThkE").Caption(), "0.62");
  EXPECT_EQ(f.Lbl("lblRTLc").Caption(), "103.100");
  EXPECT_EQ(f.Txt("txtRTL").Text(), "103.100");

  // The OFL sheet.
  auto& sheet = fk::Forms::Get<FrmOFL>();
  EXPECT_EQ(Rows(sheet.Grid("MSFG", 0), 9),
            (std::vector<RowTexts>{
                {"1", "0", "103", "--", "0.00", "", "", "", ""},
                {"2", "6.67", "101", "0.000", "0.00", "--", "--", "--", "--"},
                {"3", "10", "100", "1.000", "0.50", "1.00", "3.33", "1.665", "3.477"},
                {"4", "20", "100", "1.000", "1.00", "0.00", "10.00", "10.00", "10.00"},
                {"5", "23.33", "101", "0.000", "0.50", "1.00", "3.33", "1.665", "3.477"},
                {"6", "30", "103", "--", "0.00", "--", "--", "--", "--"},
            }));
  EXPECT_EQ(sheet.Grid("MSFG", 0).CellAt(2, 1).back, design_input::CalcRowColor);
  EXPECT_EQ(sheet.Lbl("lblArea", 0).Caption(), "13.33");
  EXPECT_EQ(sheet.Lbl("lblPeri", 0).Caption(), "16.95");
  EXPECT_EQ(sheet.Lbl("lblVelocity", 0).Caption(), "1.944");
  EXPECT_EQ(sheet.Lbl("lblTotDischarge", 0).Caption(), "25.915");
  EXPECT_EQ(sheet.Lbl("lblAvgVl").Caption(), "1.94");
  EXPECT_EQ(sheet.Lbl("lblTotDis").Caption(), "25.915");
  EXPECT_EQ(sheet.Lbl("lblTotWetArea").Caption(), "13.33");
  EXPECT_EQ(sheet.Lbl("lblLn").Caption(), "16.67");
  EXPECT_EQ(sheet.Lbl("lblMaxDtHFL").Caption(), "1.000");
  for (int k = 1; k < 4; ++k) {
    EXPECT_EQ(sheet.Lbl("lblArea", k).Caption(), "0.00");
    EXPECT_EQ(sheet.Lbl("lblVelocity", k).Caption(), "");
  }
  EXPECT_FALSE(sheet.Shown());  // the run never shows the sheet
  EXPECT_EQ(report_builds_, 1);
  EXPECT_TRUE(f.Cmd("cmdDraw").Enabled());

  // The sheet is what the OFL button shows.
  f.Cmd("cmdOFL").Click();
  EXPECT_TRUE(sheet.Shown());
}

// ---- The tally's choices -----------------------------------------------------------------------

TEST_F(CalculateTest, WithoutRecalculationTheDifferenceIsOnlyShown) {
  // Pass 1 of project 2 without "Re-Calculate Dis.": the message once, no question, the HFL
  // stays and the results are those at 101.6.
  FrmData& f = OpenTrapezoid("0.97", "101.6");
  desk_.prompts().ExpectMsgBox("There is differance of  16.33%  between Inglis & Mannings formula");
  Calculate(f);
  EXPECT_EQ(Messages().size(), 1u);
  EXPECT_EQ(f.Txt("txtHFL").Text(), "101.6");
  EXPECT_EQ(f.Lbl("lblTotDis").Caption(), "61.828");
  EXPECT_EQ(f.Lbl("lblArea", 0).Caption(), "24.53");  // 24.528
  EXPECT_EQ(f.Lbl("lblPeri", 0).Caption(), "21.13");
  EXPECT_EQ(f.Lbl("lblVelocity", 0).Caption(), "2.521");
  EXPECT_EQ(f.Lbl("lblWaterWay").Caption(), "15.331");  // 24.53 / 1.6 = 15.33125
  EXPECT_NEAR(f.DisDiff, 16.3274, 1e-3);
}

TEST_F(CalculateTest, NoAndCancelKeepTheHflAndTheDifference) {
  for (fk::Answer answer : {fk::Answer::kNo, fk::Answer::kCancel}) {
    SCOPED_TRACE(static_cast<int>(answer));
    FrmData& f = OpenTrapezoid("0.97", "101.6");
    f.Chk("chkCheck").SetValue(fk::CheckBox::kChecked);
    desk_.prompts().ExpectMsgBox(
        "There is differance of  16.33%  between Inglis & Mannings formula");
    desk_.prompts().ExpectMsgBox("Can I change HFL and recalculate Difference", answer);
    Calculate(f);
    EXPECT_EQ(f.Txt("txtHFL").Text(), "101.6");
    EXPECT_NEAR(f.DisDiff, 16.3274, 1e-3);
    EXPECT_EQ(f.Lbl("lblTotDis").Caption(), "61.828");
    f.Unload();
  }
}

TEST_F(CalculateTest, GradientOfZeroEndsTheRunAndAPercentageOnlyWarns) {
  FrmData& f = OpenTrapezoid("1", "101.5");
  f.Txt("txtGradent").SetText("0");
  desk_.prompts().ExpectMsgBox("Enter Hyralic gredient....");
  Calculate(f);
  EXPECT_TRUE(f.Txt("txtGradent").HasFocus());
  EXPECT_EQ(f.Lbl("lblTotDis").Caption(), "");         // no Manning pass
  EXPECT_EQ(f.Lbl("lblMaxDtHFL").Caption(), "1.500");  // the preparation had run

  // A gradient of 0.5 (a percentage typed by mistake) warns and is used as 1 : 0.5: the
  // velocity is sqrt(240) = 15.49 times that at 1 : 120: 25 x 1.066108 x sqrt(2) = 37.693,
  // which gives the velocity note too, and a difference to show. The average velocity 37.69
  // rounds to 38, above the 6 m/s the new-standard sizing of a high-level bridge takes.
  f.Txt("txtGradent").SetText("0.5");
  desk_.prompts().ExpectMsgBox("Hyralic gredient requires 1:Slope not in perceent please check it");
  desk_.prompts().ExpectMsgBox("NOTE :- Here Velocity is Greator then 5");
  desk_.prompts().AnswerMsgBox();  // the difference
  desk_.prompts().ExpectMsgBox(kVelocityHeld);
  Calculate(f);
  EXPECT_EQ(f.Lbl("lblVelocity", 0).Caption(), "37.693");
}

// ---- Three compartments ------------------------------------------------------------------------

TEST_F(CalculateTest, ThreeCompartmentsWeighTheWettedAreaAndAverageOverTheLastIndex) {
  // Three rectangular-ish compartments at HFL 101 with bed 100 (depth 1) and vertical-ish banks
  // of 10 m steps: each compartment's strip is a 10 m bed at depth 1 between points at the HFL.
  //   I:   (0, 101) (10, 100) (20, 100)        strips: 10 x 0.5 = 5, 10 x 1 = 10  A = 15
  //   II:  (20, 100) (40, 100)                 strip 20 x 1 = 20                  A = 20
  //   III: (40, 100) (50, 100) (60, 101)       A = 10 + 5 = 15
  // The weighted area is A2 + A1 Q1/Q2 + A3 Q3/Q2 from the captions: what the labels show.
  // The average velocity is about (1.88 + 2.28 + 1.88) / 3 = 2.0 m/s (and about 1.25 over I and
  // III below): it rounds below 3, which the new-standard sizing raises to 3 with its message.
  FrmData& f = Open();
  SetPoints(f.Grid("MSFG1", 0), {{"0", "101"}, {"10", "100"}, {"20", "100"}});
  SetPoints(f.Grid("MSFG1", 1), {{"20", "100"}, {"40", "100"}});
  SetPoints(f.Grid("MSFG1", 2), {{"40", "100"}, {"50", "100"}, {"60", "101"}});
  f.Txt("txtCatchment").SetText("1");
  f.Txt("txtHFL").SetText("101");
  desk_.prompts().AnswerMsgBox();  // the difference
  desk_.prompts().ExpectMsgBox(kVelocityRaised);
  Calculate(f);

  EXPECT_EQ(f.CompCount, 3);
  EXPECT_EQ(f.Lbl("lblArea", 0).Caption(), "15.00");
  EXPECT_EQ(f.Lbl("lblArea", 1).Caption(), "20.00");
  EXPECT_EQ(f.Lbl("lblArea", 2).Caption(), "15.00");
  EXPECT_EQ(f.Lbl("lblTTArea").Caption(), "50.00");
  auto val = [&](const char* name, int i) { return std::stod(f.Lbl(name, i).Caption()); };
  const double weighted =
      val("lblArea", 1) +
      val("lblArea", 0) * val("lblTotDischarge", 0) / val("lblTotDischarge", 1) +
      val("lblArea", 2) * val("lblTotDischarge", 2) / val("lblTotDischarge", 1);
  EXPECT_EQ(f.Lbl("lblTotWetArea").Caption(), app::gNumHelper->FmtB(static_cast<float>(weighted)));
  EXPECT_NE(f.Lbl("lblTotWetArea").Caption(), "50.00");
  const double average =
      (val("lblVelocity", 0) + val("lblVelocity", 1) + val("lblVelocity", 2)) / 3;
  EXPECT_NEAR(std::stod(f.Lbl("lblAvgVl").Caption()), average, 0.006);

  const std::string velocity_ii = f.Lbl("lblVelocity", 1).Caption();

  // Unticked, the plain total area; with sub-section II emptied, compartments I and III are in
  // use and the average still divides by 3 (the index of the last one plus 1).
  f.Chk("chkWArea").SetValue(fk::CheckBox::kUnchecked);
  SetPoints(f.Grid("MSFG1", 1), {});
  desk_.prompts().AnswerMsgBox();
  desk_.prompts().ExpectMsgBox(kVelocityRaised);
  Calculate(f);
  EXPECT_EQ(f.CompCount, 2);
  EXPECT_EQ(f.Lbl("lblTotWetArea").Caption(), "30.00");
  EXPECT_EQ(f.Lbl("lblVelocity", 1).Caption(), velocity_ii);  // not in use: not rewritten
  const double two = (val("lblVelocity", 0) + val("lblVelocity", 2)) / 3;
  EXPECT_NEAR(std::stod(f.Lbl("lblAvgVl").Caption()), two, 0.006);
  EXPECT_FALSE(f.Grid("MSFG", 1).Visible());
}

// ---- Stops before the tally --------------------------------------------------------------------

TEST_F(CalculateTest, GuardsStopTheRunBeforeAnythingChanges) {
  const struct {
    const char* catchment;
    const char* roughness;
    const char* message;
    const char* focus;
  } cases[] = {
      {"", "0.04", "Enter Valid Catchment Area...", "txtCatchment"},
      {"0", "0.04", "Enter Valid Catchment Area...", "txtCatchment"},
      {"abc", "", "Enter Valid Catchment Area...", "txtCatchment"},  // roughness not reached
      {"1", "0", "Enter Valid Rugossity coefficient...", "txtCo(0)"},
      {"1", "", "Enter Valid Rugossity coefficient...", "txtCo(0)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.catchment) + " / " + c.roughness);
    FrmData& f = OpenTrapezoid(c.catchment, "101.5");
    f.Txt("txtCo", 0).SetText(c.roughness);
    f.Txt("txtCo", 1).SetText("0");  // only the first compartment's roughness is checked
    const auto before = Snapshot(f);
    desk_.prompts().ExpectMsgBox(c.message);
    Calculate(f);
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
    EXPECT_EQ(Changed(before, Snapshot(f)), std::set<std::string>{});
    ASSERT_NE(f.ActiveControl(), nullptr);
    EXPECT_EQ(f.ActiveControl()->FullName(), c.focus);
    EXPECT_FALSE(OflSheetLoaded());
    f.Unload();
  }
}

TEST_F(CalculateTest, AnHflNotAboveZeroChangesNothing) {
  for (const char* hfl : {"", "0", "-3", "x"}) {
    SCOPED_TRACE(hfl);
    FrmData& f = OpenTrapezoid("1", hfl);
    const auto before = Snapshot(f);
    desk_.prompts().ExpectMsgBox("Enter Valid HFL...");
    Calculate(f);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Enter Valid HFL..."});
    EXPECT_EQ(Changed(before, Snapshot(f)), std::set<std::string>{});
    EXPECT_TRUE(f.Txt("txtHFL").HasFocus());
    EXPECT_FALSE(design_input::gCalcReady);
    EXPECT_FALSE(OflSheetLoaded());
    f.Unload();
  }
}

TEST_F(CalculateTest, AGorgeWithOneRowChangesNothing) {
  FrmData& f = Open();
  SetPoints(f.Grid("MSFG1", 0), {{"0", "100"}});
  f.Txt("txtCatchment").SetText("1");
  f.Txt("txtHFL").SetText("101.5");
  const auto before = Snapshot(f);
  desk_.prompts().ExpectMsgBox("1st Fill the gourge portion (River Section)..");
  Calculate(f);
  EXPECT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Changed(before, Snapshot(f)), std::set<std::string>{});
  EXPECT_FALSE(OflSheetLoaded());
}

TEST_F(CalculateTest, AnHflBelowTheLowestGroundStopsAfterTheFirstTable) {
  // 99.5 lies below the bed at 100 (and 100 itself is not above it either). The preparation has
  // copied the OFL, the working section and the first table's points (the formula's name it
  // writes is the one shown already); the tally and the catchment discharge have not run.
  for (const char* hfl : {"99.5", "100"}) {
    SCOPED_TRACE(hfl);
    FrmData& f = OpenTrapezoid("1", hfl);
    f.Lbl("lblForDischarge", 0).SetCaption("untouched");
    const auto before = Snapshot(f);
    const std::string message =
        std::string("Your HFL(") + hfl + " m.) is less than minimum GRL so Check it...";
    desk_.prompts().ExpectMsgBox(message);
    Calculate(f);
    EXPECT_EQ(Messages(), std::vector<std::string>{message});
    EXPECT_EQ(Changed(before, Snapshot(f)),
              (std::set<std::string>{"txtOFL", "MSFG1(4)", "MSFG(0)"}));
    EXPECT_EQ(Rows(f.Grid("MSFG", 0), 3),
              (std::vector<RowTexts>{
                  {"1", "0", "103"}, {"2", "10", "100"}, {"3", "20", "100"}, {"4", "30", "103"}}));
    EXPECT_FALSE(f.Grid("MSFG", 0).Visible());
    EXPECT_FALSE(design_input::gCalcReady);
    EXPECT_FALSE(f.Cmd("cmdDraw").Enabled());  // an early end leaves Draw as it was
    EXPECT_EQ(report_builds_, 0);
    f.Unload();
  }
}

TEST_F(CalculateTest, AnOflAboveTheHflStopsWithAllTablesBuilt) {
  FrmData& f = OpenTrapezoid("1", "101.5");
  f.Chk("chkOFL").SetValue(fk::CheckBox::kChecked);
  f.Txt("txtOFL").SetText("102");
  const auto before = Snapshot(f);
  const char* message = "Wrong Entry,  Here HFL 101.5 is less then OFL 102 SO Check it.";
  desk_.prompts().ExpectMsgBox(message);
  Calculate(f);
  EXPECT_EQ(Messages(), std::vector<std::string>{message});
  // Every table and label of the preparation is written except the depth below the HFL.
  EXPECT_EQ(
      Changed(before, Snapshot(f)),
      (std::set<std::string>{"MSFG1(4)", "MSFG(0)", "MSFG(1)", "MSFG(2)", "MSFG(3)", "lblArea(0)",
                             "lblArea(1)", "lblArea(2)", "lblArea(3)", "lblPeri(0)", "lblPeri(1)",
                             "lblPeri(2)", "lblPeri(3)", "lblADpt", "lblmnGL"}));
  // An unused table's blank row reads level 0: its depth is the HFL itself.
  EXPECT_EQ(Rows(f.Grid("MSFG", 1), 5), (std::vector<RowTexts>{{"1", "", "", "101.500", "50.75"}}));
  EXPECT_EQ(f.Lbl("lblArea", 0).Caption(), "22.50");
  EXPECT_EQ(f.Lbl("lblMaxDtHFL").Caption(), "");
  EXPECT_FALSE(design_input::gCalcReady);
}

// ---- Stops in the OFL step ---------------------------------------------------------------------

TEST_F(CalculateTest, OflStepStops) {
  const struct {
    const char* ofl;
    const char* message;
  } cases[] = {
      {"", "Enter HFL:"},
      {"0", "Enter HFL:"},
      // The OFL must lie above the lowest ground, 100, strictly.
      {"100", "Your ofl is less than minium GRL so Check it..."},
      {"99", "Your ofl is less than minium GRL so Check it..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ofl);
    FrmData& f = OpenTrapezoid("1", "101.5");
    f.Chk("chkOFL").SetValue(fk::CheckBox::kChecked);
    f.Txt("txtOFL").SetText(c.ofl);
    desk_.prompts().ExpectMsgBox(c.message);
    Calculate(f);
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
    // The HFL pass was written before the OFL step; the comparison after it was not made.
    EXPECT_EQ(f.Lbl("lblTotDis").Caption(), "54.744");
    EXPECT_EQ(f.Lbl("lblMDis", 2).Caption(), "");
    EXPECT_EQ(fk::Forms::Get<FrmOFL>().Lbl("lblTotDis").Caption(), "");
    f.Unload();
    fk::Forms::Get<FrmOFL>().Unload();
  }
}

// ---- Opening a project
// ---------------------------------------------------------------------------

// The scour and OFL sheets stay loaded, hidden, when the design window goes, holding the figures
// of the project it calculated. Opening a project starts them afresh: until its first Calculate
// their buttons show what they show in a fresh session, not the other project's figures.
TEST_F(CalculateTest, OpeningAProjectShowsTheResultSheetsAfresh) {
  const pontivo::test::TempDir user;
  design_input::SetUserDataDir(user.path());
  struct Forget {
    ~Forget() { design_input::SetUserDataDir({}); }
  } forget;
  const std::string project = user.ProjDirText() + "Bridge/";
  std::filesystem::create_directories(project);
  ASSERT_TRUE(design_input::WriteProjectFiles(
      project, {{design_input::kVpdFile, design_input::NewProjectVpdText("Bridge", "", "")}}));
  std::ofstream(user / design_input::kLastProjectFileName, std::ios::binary) << project << "\r\n";

  auto& f = fk::Forms::Get<FrmData>();
  // What the two sheets show when their buttons are pressed.
  auto sheets_shown = [&] {
    f.Cmd("cmdSA").Click();
    f.Cmd("cmdOFL").Click();
    std::map<std::string, std::map<std::string, std::string>> seen;
    for (const char* name : {"frmScore", "frmOFL"}) {
      fk::Form& sheet = design_input::LinkedWindow(name);
      EXPECT_TRUE(sheet.Shown()) << name;
      seen[name] = Snapshot(sheet);
    }
    return seen;
  };

  f.Show(fk::ShowMode::kModeless);
  const auto fresh = sheets_shown();

  // The trapezoid with an OFL fills both sheets.
  SetPoints(f.Grid("MSFG1", 0), {kTrapezoid[0], kTrapezoid[1], kTrapezoid[2], kTrapezoid[3]});
  f.Txt("txtCo", 0).SetText("0.04");
  f.Txt("txtCatchment").SetText("1");
  f.Txt("txtHFL").SetText("101.5");
  f.Chk("chkOFL").SetValue(fk::CheckBox::kChecked);
  f.Txt("txtOFL").SetText("101");
  desk_.prompts().ExpectMsgBox(kVelocityRaised);
  desk_.prompts().ExpectMsgBox("Your Height is less then 4, so it will take 4");
  Calculate(f);
  const auto calculated = sheets_shown();
  for (const char* name : {"frmScore", "frmOFL"}) {
    EXPECT_FALSE(Changed(fresh.at(name), calculated.at(name)).empty()) << name;
  }

  // The project opened again in the design window, as the browser's OK opens it.
  f.Unload();
  f.Show(fk::ShowMode::kModeless);
  EXPECT_TRUE(f.Loaded());
  const auto reopened = sheets_shown();
  for (const char* name : {"frmScore", "frmOFL"}) {
    EXPECT_EQ(Changed(fresh.at(name), reopened.at(name)), std::set<std::string>{}) << name;
  }
}

// ---- The button --------------------------------------------------------------------------------

TEST_F(CalculateTest, TheButtonRunsTheInstalledCalculation) {
  FrmData& f = Open();
  desk_.prompts().ExpectMsgBox("Enter Valid Catchment Area...");
  f.Cmd("cmdCal").Click();
  design_input::SetCalculateHandler({});
  desk_.prompts().ExpectMsgBox("The calculation is not available in this version yet.");
  f.Cmd("cmdCal").Click();
}

}  // namespace
}  // namespace pontivo::hydraulics::test
