// The sections of the report, each with its edge cases as a table: a calculated project, one
// change on the window, and the RTF pieces that must (or must not) follow.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "design_input/frm_hgrade2.h"
#include "report_projects.h"

namespace pontivo::report::test {
namespace {

using F = FrmData&;

// Puts a figure straight into a result label after the run, so a case can reach an edge without
// hunting for inputs that lead to it. Nothing is calculated again: the other labels keep the
// figures of the run, so a case has to set each label whose figures its expected lines combine.
// The index picks one label of a control array and is left out for a single label.
void Caption(F f, const char* label, const std::string& text, int index = fk::kNoIndex) {
  f.Lbl(label, index).SetCaption(text);
}

// ---- Catchment and discharge -------------------------------------------------------------------

TEST_F(SectionTest, CatchmentAndDischarge) {
  // The project has 1 square mile, so its own figures follow the small-area formula: 3.025 X 640 =
  // 1936 cusecs, and 1936 x 0.0283 = 54.79 cumecs. The cases move the area to either side of that
  // limit of 1 and switch the formula. The absent pieces are what tell the branches apart, since a
  // wrong branch could print its lines as well as the right ones.
  ExpectCases(
      {
          {"square miles: no line in the entered unit",
           nullptr,
           {"HYDRAULIC  CALCULATIONS  \\b0 \\cf0 \\par Catchment area = 1 Sq. mile \\par "
            "Catchment area = 2.59 Sq.KM. \\par "}},
          {"518 hectares shown as 2.000 square miles",
           [](F f) {
             // Index 2 is the hectares entry, as the expected line shows. 518 hectares are 5.18
             // square kilometres, and 5.18 / 2.59 = 2.000 square miles. Three lines are due here,
             // because the entered unit is neither of the two that are printed anyway.
             f.Cbo("cmbArea").SetListIndex(2);
             f.Txt("txtCatchment").SetText("518");
             // The three places have to come through as they stand in the caption, not trimmed to
             // 2.
             Caption(f, "lblCASM", "2.000");
           },
           {"Catchment area = 518 Hectares\\par Catchment area = 2.000 Sq. mile \\par "
            "Catchment area = 5.18 Sq.KM. \\par "}},
          {"Inglis with exactly 1 square mile: the small-area formula, no constant",
           [](F f) { Caption(f, "lblCASM", "1"); },
           {"\\b Discharge by Inglis Formula\\b0 \\par    Q \\tab = 3.025 X (A X 640) \\par "
            "     \\tab = 3.025 X (1 X 640) \\par "},
           {"Constant for catchment area"}},
          {"Inglis with 1.01 square miles: the constant and Inglis' formula",
           [](F f) {
             // Just past the limit of 1 square mile, so the form with the constant takes over. The
             // constant needs a figure of its own here, as the run at 1 square mile used none.
             Caption(f, "lblCASM", "1.01");
             Caption(f, "lblConst", "1500");
           },
           {"Constant for catchment area = 1500\\par \\b Discharge by Inglis Formula\\b0 \\par "
            "   Q \\tab = C X A / (A + 4)^1/2 \\par      \\tab = 1500 X 1.01 / (1.01 + 4) ^ 1/2 "
            "\\par "},
           {"3.025 X"}},
          // The lines follow the rule the run computed the discharge by.
          {"modified Inglis on a small catchment: the small-area formula the run took",
           [](F f) {
             // Index 1 selects the modified formula, index 2 further down Dicken's. The heading
             // changes with it, but below the limit the substituted line stays 3.025 X (0.5 X
             // 640).
             f.Cbo("cboFormula").SetListIndex(1);
             Caption(f, "lblCASM", "0.5");
             // The label holds words instead of a figure for a small catchment. The absent piece
             // makes sure that they do not end up as a factor in the substituted line.
             Caption(f, "lblConst", "- N/A -");
             Caption(f, "lblForDischarge", "30.00", 0);
           },
           {"\\b Discharge by Modified Inglis Formula\\b0 \\par    Q \\tab = 3.025 X (A X 640) "
            "\\par      \\tab = 3.025 X (0.5 X 640) \\par "},
           {"- N/A - X"}},
          {"modified Inglis above one square mile",
           [](F f) {
             // With 2 square miles the modified formula has the same shape as Inglis' own, so only
             // the heading and the constant in the lines differ.
             f.Cbo("cboFormula").SetListIndex(1);
             Caption(f, "lblCASM", "2");
             Caption(f, "lblConst", "4000");
           },
           {"Constant for catchment area = 4000\\par \\b Discharge by Modified Inglis "
            "Formula\\b0 \\par ",
            "\\tab = 4000 X 2 / (2 + 4) ^ 1/2 \\par "}},
          {"a fixed area constant: Inglis' form with it, whatever the formula and the area",
           [this](F f) {
             // Both settings would lead elsewhere without the fixed constant: Dicken's formula to
             // M^3/4, and 0.5 square miles to 3.025 X. The two absent pieces rule out each of
             // these, so the case shows that the fixed constant comes before formula and area.
             f.Cbo("cboFormula").SetListIndex(2);
             // The answer has to be queued before the box is ticked, because ticking it is what
             // asks for the constant.
             desk_.prompts().ExpectInput("Enter Area Constant : ", "2500");
             f.Chk("chkFixAC").SetValue(fk::CheckBox::kChecked);
             Caption(f, "lblCASM", "0.5");
             Caption(f, "lblConst", "2500");
           },
           {"\\tab = 2500 X 0.5 / (0.5 + 4) ^ 1/2 \\par "},
           {"3.025 X", "M^3/4"}},
          {"Dicken's: its constant and the area in square miles, as the run takes it",
           [](F f) {
             // 2 square miles are 5.18 square kilometres, so the absent 5.18^3/4 would show up if
             // the metric area were put into the formula. The constant is entered in txtC here,
             // not in the label the Inglis cases set.
             f.Cbo("cboFormula").SetListIndex(2);
             f.Txt("txtC").SetText("1400");
             Caption(f, "lblCASM", "2");
             Caption(f, "lblForDischarge", "30.00", 0);
           },
           {"Constant for catchment area = 1400\\par \\b Discharge by Dicken's Formula\\b0 \\par "
            "   Q \\tab = C X M^3/4  (M = catchment area in Sq. mile, Q in cusecs) \\par      "
            "\\tab = 1400 X 2^3/4 \\par "},
           {"5.18^3/4"}},
          {"28.30 cumecs are 1000 cusecs",
           [](F f) { Caption(f, "lblForDischarge", "28.30", 0); },
           {"     \\tab = 1000.000 cusecs \\par      \\tab = 28.30 cumecs \\par  \\par "}},
          {"additional discharge with an empty remark",
           [this](F f) {
             // The two prompts are queued in the order in which they come, the discharge first and
             // then the remark, and both before the box that raises them is ticked.
             desk_.prompts().ExpectInput("Enter Additional Discharge in Cumecs for Inglish Formula",
                                         "5");
             desk_.prompts().ExpectInput("Enter Remark for Additional Discharge", "");
             f.Chk("chkAddDis").SetValue(fk::CheckBox::kChecked);
             // An empty remark still takes up its paragraph: the expected text has a line of
             // blanks between the heading and the sum.
             f.Txt("txtAddDis").SetText("");
             // Index 2 is the added discharge, index 1 the one by the formula and index 3 their
             // total, 5.00 + 54.79 = 59.79. The three are set by hand, so they must be kept in
             // step if one of them changes.
             Caption(f, "lblForDischarge", "5.00", 2);
             Caption(f, "lblForDischarge", "54.79", 1);
             Caption(f, "lblForDischarge", "59.79", 3);
           },
           {"\\b   *Additional Discharge*\\b0 \\par    \\par    5.00 + 54.79\\par "
            "\\b   Total Discharge = 59.79 cumecs\\b0 \\par "}},
          {"no additional discharge", nullptr, {"cumecs \\par  \\par "}, {"Additional Discharge"}},
      },
      &SectionTest::Trapezoid);
}

// Building the report also changes the window: it stores the square miles of the label in
// CatchArea. The text after the number is there on purpose, since the number has to be read from
// the front of the caption and the rest ignored.
TEST_F(SectionTest, CatchAreaTakesTheSquareMilesShown) {
  F f = Trapezoid();
  Caption(f, "lblCASM", "2.5 sq");
  // Called only for what it does to the window; the text it returns is not needed.
  ReportRtf(f);
  EXPECT_FLOAT_EQ(f.CatchArea, 2.5F);
}

// ---- Gradient and Manning ----------------------------------------------------------------------

TEST_F(SectionTest, GradientAndManningAtTheHfl) {
  // The start of a right-aligned table cell in font 0 at 10 points (RTF counts font sizes in half
  // points). The first column does not use it, as it is centred with \qc.
  const std::string data_cell = "\\pard\\intbl\\f0\\fs20\\qr ";
  // The slope of 1 in 120 is printed at two precisions, 0.0083 in its own line and 0.0083333 in
  // the Manning line. The results of the last case hang together: 54.744 / 22.50 = 2.43 m/s, 22.50
  // / 1.500 = 15.000 m, and 54.79 against 54.744 is a difference of 0.08 %, which counts as
  // tallied.
  ExpectCases(
      {
          {"no stored gradient section: no table, the slope line still",
           nullptr,
           {"cumecs \\par  \\par        Hydraulic Gradient (S) = 1:120 (i.e. 0.0083) \\par \\par "
            "\\b Discharge by Manning's Formula \\b0 (Ref - IRC Pocket book for bridge Engineers "
            "P.N. 191) \\par ",
            ")^2/3 X 0.0083333^1/2 \\par "},
           {"Hydraulic Gradient * "}},
          {"O.F.L. clear: no OFL part and no OFL share",
           nullptr,
           {"\\par \\par  \\b Discharge by Manning's Formula,  H.F.L. \\tab = 101.5 m. \\b0 "
            "\\par  \\par \\b * Compartment 1 * \\b0 (H.F.L. = 101.5 m.) \\par \\trowd"},
           {"O.F.L. = ", "OFL Discharge is", "Wetted Area = A"}},
          {"data cells through their formats; text and empty cells as they are",
           [](F f) {
             // Row 0 is the heading, so row 1 is the first row of data of compartment 1.
             auto& g = f.Grid("MSFG", 0);
             // The same 5 in each column brings out the column's own format: 05.00 in column 1,
             // 5.00 in column 2 and 5.000 in columns 4 to 7.
             for (int c = 1; c < 9; ++c) g.SetTextMatrix(1, c, "5");
             // Braces open and close groups in RTF, so those in a cell have to be escaped or the
             // document would no longer balance.
             g.SetTextMatrix(1, 0, "x{1}");
             // Text that is not a number must skip the number format. The empty cell set next must
             // stay empty too, and not turn into a zero.
             g.SetTextMatrix(1, 3, "--");
             g.SetTextMatrix(1, 8, "");
           },
           {"\\pard\\intbl\\f0\\fs20\\qc x\\{1\\}\\cell " + data_cell + "05.00\\cell " + data_cell +
            "5.00\\cell " + data_cell + "--\\cell " + data_cell + "5.000\\cell " + data_cell +
            "5.000\\cell " + data_cell + "5.000\\cell " + data_cell + "5.000\\cell " + data_cell +
            "\\cell \\row "}},
          {"three compartments, weighted area",
           [](F f) {
             // Only the count is changed, while the project still has its one calculated
             // compartment. That is enough, because the line expected here names the areas and
             // discharges by symbol and carries no figures.
             f.CompCount = 3;
             // Weighting keeps the middle area A2 whole and scales each side area by its share of
             // the middle discharge; a side with a quarter of Q2 counts for a quarter of its area.
             // Unticked, the next case expects the plain sum.
             f.Chk("chkWArea").SetValue(fk::CheckBox::kChecked);
           },
           {"Wetted Area = A2 + A1 x Q1/Q2 + A3 x Q3/Q2 \\par \\par Total Wetted Area"}},
          {"three compartments, plain area",
           [](F f) {
             f.CompCount = 3;
             f.Chk("chkWArea").SetValue(fk::CheckBox::kUnchecked);
           },
           {"Wetted Area = A1 + A2 + A3 \\par \\par Total Wetted Area"}},
          {"four compartments: no area line",
           [](F f) {
             // The box stays ticked to show that weighting does not bring the line back. The
             // absent piece is the beginning of both the weighted and the plain form, so neither
             // can slip through.
             f.CompCount = 4;
             f.Chk("chkWArea").SetValue(fk::CheckBox::kChecked);
           },
           {},
           {"Wetted Area = A"}},
          {"the results at the HFL",
           nullptr,
           {"\\par Total Wetted Area            \\tab = 22.50 Sqm.\\par Total Discharge "
            "(Manning's)  \\tab = 54.744 Cumecs.\\par Discharge by Inglis Formula  \\tab = 54.79 "
            "Cumecs.\\par Differance Between Manning's & Inglis \\tab = 0.08  % So HFL Tallied"
            "\\par Average Velocity       \\tab = 2.43 m./Sec\\par Max. Depth below HFL   \\tab = "
            "1.500 m.\\par Linear waterway at HFL \\tab =  Wetted Area / Depth below HFL\\par     "
            "                   \\tab = 22.50 / 1.500\\par                        \\tab = 15.000 "
            "m."}},
      },
      &SectionTest::Trapezoid);
}

// The slab has three compartments, so a gap can be made in the middle. Its last case works from
// the bed at 100: the depth at the O.F.L. is 100.6 - 100 = 0.600 m, and 27.60 / 0.600 = 46.00 m of
// waterway.
TEST_F(SectionTest, CompartmentsAreNumberedByTheirIndex) {
  ExpectCases(
      {
          {"all three at both levels",
           nullptr,
           {"* Compartment 1 * \\b0 (O.F.L. = 100.6 m.)",
            "* Compartment 2 * \\b0 (O.F.L. = 100.6 m.)",
            "* Compartment 3 * \\b0 (O.F.L. = 100.6 m.)",
            "* Compartment 2 * \\b0 (H.F.L. = 101 m.)",
            "   Total Discharge at O.F.L. \\tab = 46.478\\par \\par "}},
          {"a grid of two rows is left out, the next keeps its number",
           [](F f) {
             // Two rows are too few for a compartment to be reported. The H.F.L. and the O.F.L.
             // tables are on different windows, so both grids are cut; with only one cut,
             // compartment 2 would still appear at the other level and the absent piece would
             // fail. The third must not move up to number 2.
             f.Grid("MSFG", 1).SetRows(2);
             fk::Forms::Get<hydraulics::FrmOFL>().Grid("MSFG", 1).SetRows(2);
           },
           {"* Compartment 1 * \\b0 (H.F.L. = 101 m.)", "* Compartment 3 * \\b0 (H.F.L. = 101 m.)",
            "* Compartment 3 * \\b0 (O.F.L. = 100.6 m.)"},
           {"* Compartment 2 *"}},
          {"the OFL linear waterway and share",
           nullptr,
           {"\\par                        \\tab = 27.60 / 0.600\\par                        \\tab "
            "= "
            "46.00 m. \\par ",
            "\\par OFL Discharge is 40.67% of HFL Discharge \\par "}},
      },
      &SectionTest::SlabCalculated);
}

TEST_F(SectionTest, TheGridsEndVisible) {
  F f = Trapezoid();
  // Grids 0 and 2 start visible, 1 and 3 hidden, so the check covers both starting states.
  for (int k = 0; k < 4; ++k) f.Grid("MSFG", k).SetVisible(k % 2 == 0);
  ReportRtf(f);
  for (int k = 0; k < 4; ++k) EXPECT_TRUE(f.Grid("MSFG", k).Visible()) << k;
  // Building the report must not leave this window loaded behind it. Fetching the form here does
  // not load it, otherwise the check could not hold.
  EXPECT_FALSE(fk::Forms::Get<design_input::FrmHGrade2>().Loaded());
}

// ---- Decision and road top level ---------------------------------------------------------------

TEST_F(SectionTest, DecisionAndRoadTopLevel) {
  // The build-up adds up from the project's figures: 101.500 + 0.900 + 0.300 = 102.700 for the
  // soffit. From there to 103.400 is 0.700, of which 0.080 is wearing course and 0.620 slab.
  // Single values, centre and edge columns have different widths, so the blanks in the expected
  // pieces count.
  ExpectCases(
      {
          {"3 spans of 8.5 m, Double lane",
           [](F f) {
             // The project has 2 spans of 8 m, so both figures of the sentence must come from the
             // window as it is now.
             f.Txt("txtNos", 1).SetText("3");
             f.Txt("txtSpanDist").SetText("8.5");
             Lane(f, "Double");
           },
           {"\\par \\b     Hence provide 3 Spans of 8.5 m. C/C (Double Lane Bridge)\\b0 \\par "}},
          {"lane Other: the clear width",
           [](F f) {
             // Exactly this text makes the sentence print the width of lblBW instead of a lane
             // type. The comparison minds the case: the next entry shows that "other" is printed
             // like any lane name.
             Lane(f, "Other");
             Caption(f, "lblBW", "6.50");
           },
           {"C/C (6.50 m. Width Bridge)\\b0 \\par "}},
          {"lane other in lower case is a lane type",
           [](F f) { Lane(f, "other"); },
           {"C/C (other Lane Bridge)\\b0 \\par "}},
          {"box cells: number and size of the cells",
           [](F f) {
             // The sentence for box cells replaces the one for spans, which the absent piece
             // checks. The lane stays the 7.50 of the project.
             f.Chk("chkBoxCell").SetValue(fk::CheckBox::kChecked);
             f.Txt("txtBoxCellNo").SetText("2");
             f.Txt("txtBoxCellHht").SetText("3000");
           },
           {"\\par  \\b    Hence provide 2 Cells of BOX CELL 3000m. Width RCC BOX CELL. (7.50 Lane "
            "Bridge)\\b0 \\par "},
           {"Spans of"}},
          {"the defined cross-section at the site: one flood-level line",
           nullptr,
           // Single values right-aligned in 7 places, the centre column in 8, the edge in 9.
           {"\\par \\b Calculation of Road Top Level (R.T.L.)\\b0 \\par        HFL                "
            "\\tab :   101.500\\par      + Vertical clearance \\tab : +   0.900\\par      + "
            "Afflux             \\tab : +   0.300\\par      = Soffit of Slab     \\tab : = "
            "102.700\\par \\par                        At Center   At Edge",
            "\\par     + Wearing course    \\tab :    0.080    0.080 Bridges Vol-I Drawing No. "
            "BR-II/2002\\par     = Road Top Level    \\tab :  103.400  103.400\\par "},
           {"Define C/s", "Here Design Vertical Clearance"}},
          {"the defined cross-section away from the site: two lines",
           [](F f) {
             // With a distance between the two sections both flood levels are shown. The lower
             // line still reads 101.500, because it comes from the run and not from the 101.2
             // typed afterwards.
             f.Txt("txtDist").SetText("100");
             f.Txt("txtHFL").SetText("101.2");
           },
           {"\\par        HFL at Define C/s  \\tab :   101.200\\par        HFL at Actual C/s  "
            "\\tab :   101.500\\par      + Vertical"}},
          {"fixed clearance: the remark",
           [](F f) {
             // The remark needs both values: the 0.9 the design would give and the 1.2 entered to
             // replace it.
             f.Chk("chkVClr").SetValue(fk::CheckBox::kChecked);
             f.Txt("txtVClr", 1).SetText("1.2");
           },
           {"\\par     Here Design Vertical Clearance = 0.9\\par     But Site Condition it taken "
            "as = 1.2"}},
          {"submersible: the entered level only, no remark",
           [](F f) {
             // A submersible bridge takes its road level as entered, so the whole build-up falls
             // away. The fixed clearance is ticked as well, to show that its remark goes with the
             // build-up.
             f.Opt("optSubmurge", 1).SetValue(true);
             f.Txt("txtRTL").SetText("101.2");
             f.Chk("chkVClr").SetValue(fk::CheckBox::kChecked);
           },
           {"\\par \\b Road Top Level (R.T.L.) = 101.2\\b0 \\par "},
           {"Calculation of Road Top Level", "Vertical clearance", "Here Design"}},
      },
      &SectionTest::Trapezoid);
}

// ---- Scour -------------------------------------------------------------------------------------

TEST_F(SectionTest, ScourDepth) {
  // Sets up a raft with its D1 and D2 part, where the regime width W = 4.84 X Q^1/2 is compared
  // with the waterway P. A discharge of 100 gives a round W of 48.40, so a waterway of 48.4 is the
  // equal case without D2, and 40 is the narrower one where D2 follows.
  auto raft_d1d2 = [](F f, const char* discharge, const char* waterway) {
    f.Opt("optRaft", 1).SetValue(true);
    f.Chk("chkD1D2").SetValue(fk::CheckBox::kChecked);
    Caption(f, "lblTotDis", discharge);
    Caption(f, "lblWaterWay", waterway);
  };
  // The open foundation can be followed by hand: 0.473 X (54.74 / 2.75)^1/3 = 1.28 m, times 1.27 =
  // 1.63 at the abutment and times 1.50 = 1.92 at the pier. Taken from 101.500 these give 99.87
  // and 99.58. The dsm case starts from 54.744 / 15.000 = 3.65 instead.
  ExpectCases(
      {
          {"open foundation, two spans: abutment and pier",
           nullptr,
           {"\\par \\b * Scour Depth Calculations * \\b0 \\par \\par  *     Open Foundation      * "
            " "
            "\\par \\par  Normal Scour Depth =D1\\tab = 0.473 X (Q^1/3)/(f^1/3) \\par ",
            "\\tab = 0.473 X (54.74^1/3) / (2.75)^1/3 \\par \\par                         \\tab = "
            "1.28 m. \\par ",
            "\\par             For Abutment    \\tab = 1.28 X 1.27 = 1.63\\par             For "
            "Pier "
            "       \\tab = 1.28 X 1.50 = 1.92\\par ",
            "\\par             For Pier        \\tab = 101.500 -   1.920 = 99.58\\par "}},
          {"open foundation, one span: the abutment lines only, O2 without its paragraph end",
           [](F f) { f.Txt("txtNos", 1).SetText("1"); },
           {"\\tab = 1.28 X 1.27 = 1.63\\par      Max Scour R.L.         \\tab = HFL - Max. Score "
            "Depth\\par             For Abutment    \\tab = 101.500 -   1.630 = 99.87\\par      To "
            "find"},
           {"For Pier"}},
          {"the dsm formula",
           [](F f) { f.Chk("chkScore").SetValue(fk::CheckBox::kUnchecked); },
           {"\\par      Scour Depth  = dsm \\tab = 1.34 X [(Qb^2)/ksf]^1/3 \\par ",
            "\\tab  = 54.744 / 15.000\\par                               \\tab           \\tab  = "
            "3.65\\par ",
            "\\tab \\tab = 1.34 X [(3.65^2)/2.75]^1/3 \\par "},
           {"=D1"}},
          {"raft without D1, D2: straight on to the velocity",
           [](F f) {
             // Both controls are set, so the case does not lean on their state after the run. With
             // D1 and D2 off, no regime width is worked out.
             f.Opt("optRaft", 1).SetValue(true);
             f.Chk("chkD1D2").SetValue(fk::CheckBox::kUnchecked);
           },
           {"*     Raft Foundation      *", "= 1.28 m. \\par \\par      To find velocity"},
           {"Regime width"}},
          {"raft, waterway equal to the regime width: no D2",
           [&](F f) { raft_d1d2(f, "100", "48.4"); },
           {"\\tab = 4.84 X (100^1/2) \\par \\par                            \\tab = 48.40\\par ",
            "\\par    (Design water way)         \\par \\par      To find velocity"},
           {"Here P<W"}},
          {"raft, 3 spans of 8.5 m: L = 26 (25.5 to even)",
           [&](F f) {
             raft_d1d2(f, "100", "40");
             // 3 x 8.5 = 25.5 becomes 26 in the D2 line. Rounding half up would give 26 too, so
             // this case alone does not settle the rule.
             f.Txt("txtNos", 1).SetText("3");
             f.Txt("txtSpanDist").SetText("8.5");
           },
           {"\\par     Here P<W D2 corresponds to P \\par ", " x(48.4/26)^0.61  \\par ",
            "\\par    D3 is applicable where nala is not confined.\\par    here nala is confined "
            "therefore D3 will be not applicable"}},
          {"raft, 2 spans of 6.25 m: L = 12 (12.5 to even)",
           [&](F f) {
             raft_d1d2(f, "100", "40");
             // With the project's 2 spans the length is 12.5. Rounding half to even gives 12 where
             // half up would give 13, so this is the case that pins the rule.
             f.Txt("txtSpanDist").SetText("6.25");
           },
           {" x(48.4/12)^0.61  \\par "}},
          {"the normal depth governs; the cut-off at the scour depth lies lower",
           [&](F f) {
             raft_d1d2(f, "100", "40");
             // A scour depth this large outweighs D1 and D2. With 1 m added D is 11.000, and 101.5
             // - 11.000 = 90.500, which is below 100.00 - 2.65 = 97.35. The lower of the two
             // levels becomes the bottom of the cut-off.
             Caption(f, "lblScore", "10");
           },
           {"\\par    D = 10 + 1.000\\par \\par      = 11.000\\par ",
            "\\par                       = 101.5 - 11.000\\par \\par                       = "
            "90.500\\par ",
            "\\par       = 100.00 - (0.3 + 0.35 + 2.0 ) \\par \\par       = 97.35\\par \\par   so "
            "cutoff bottom RL = 90.50\\par "}},
          {"the level below the bed lies lower",
           [&](F f) {
             raft_d1d2(f, "100", "40");
             // The opposite outcome: with little scour the level reckoned from the flood stays
             // above 97.35, so the level below the bed is the lower one and is taken.
             Caption(f, "lblScore", "1");
           },
           {"\\par       = 97.35\\par \\par   so cutoff bottom RL = 97.35\\par "}},
          {"the velocity at road top level",
           nullptr,
           {"\\par         iii) YR = Height of RTL above scour level (m)           \\tab =  "
            "103.400 "
            "- "
            "99.87 = 3.53\\par      Velocity at RTL  =  Vr  \\tab = 1.4 X ( YR / YH )^1/2 X V\\par "
            "                             \\tab = 1.4 X (3.530 / 1.63)^1/2 X 2.43"}},
      },
      &SectionTest::Trapezoid);
}

// The scour section stores a result on the window as well as printing it: 104.5 - 99.87 = 4.63,
// where 99.87 is the scour level at the abutment. The height line shows it to two places, the
// label and the velocity line to three.
TEST_F(SectionTest, TheScourSectionWritesTheHeightOfTheRoadAboveTheScourLevel) {
  F f = Trapezoid();
  Caption(f, "lblARTLc", "104.5");
  // Emptied first, so that a height left by the run cannot pass for one written by the report.
  Caption(f, "lblHRTL", "");
  const std::string rtf = ReportRtf(f);
  EXPECT_EQ(f.Lbl("lblHRTL").Caption(), "4.630");
  // This text is searched with its keep marks still in it, unlike in ExpectCases, so the pieces
  // stay within lines that carry none.
  EXPECT_NE(rtf.find("=  104.500 - 99.87 = 4.63\\par "), std::string::npos);
  EXPECT_NE(rtf.find("\\tab = 1.4 X (4.630 / 1.63)^1/2"), std::string::npos);
}

// ---- Components --------------------------------------------------------------------------------

TEST_F(SectionTest, BoxCellAbutmentsReturnWallsAndPier) {
  // Two conditions decide which components appear: the box cell tick removes abutments and pier,
  // and otherwise the pier depends on there being more than one span. The walls are expected in
  // both layouts.
  ExpectCases(
      {
          {"box cell: no abutments and no pier, whatever the spans",
           [](F f) {
             f.Chk("chkBoxCell").SetValue(fk::CheckBox::kChecked);
             // Three spans would call for piers on a bridge, so their absence must come from the
             // box cell tick.
             f.Txt("txtNos", 1).SetText("3");
           },
           {"\\par \\b DESIGN OF RCC BOX CELL  \\b0  \\par ", "DESIGN OF RCC RETAINING WALLS"},
           {"DESIGN OF ABUTMENT", "DESIGN OF PIER"}},
          {"one span: abutments and walls, no pier",
           [](F f) { f.Txt("txtNos", 1).SetText("1"); },
           {"\\par \\b  DESIGN OF ABUTMENT     \\par \\b0 ", "DESIGN OF RCC RETAINING WALLS"},
           {"DESIGN OF PIER", "DESIGN OF RCC BOX CELL"}},
          {"the abutment lines; the foundation depth has no value",
           nullptr,
           {"\\par      Abutment Left Side\\par         Lane                \\tab : 7.50\\par      "
            "   Strata of foundation    \\tab : Hard Strata",
            "\\par         Batter          Front   \\tab :  1:4",
            "\\par         Batter          Front   \\tab : 1:4",
            "\\par         Foundation Depth        \\tab : \\par         Top Width               "
            "\\tab : 0.9\\par      \\par      \\par      Abutment Right Side"}},
          {"lane Other: every lane line shows the width",
           [](F f) {
             // The two expected pieces differ in what stands before the colon, a tab in one and
             // blanks in the other, so they pin two separate places that print the lane.
             Lane(f, "Other");
             Caption(f, "lblBW", "8.40");
           },
           {"\\par         Lane                \\tab : 8.40 m. Width Bridge",
            "\\par         Lane                    : 8.40 m. Width Bridge"}},
          {"PCC walls: 5.00 m above the footing is 0.3 back, 5.10 is 0.4, side by side",
           [](F f) {
             // The back offset steps up above 5.00 m: a wall of exactly 5.00 still has 0.3, one of
             // 5.10 has 0.4. Indexes 7 and 8 feed the left and the right wall, and the different
             // values show that each wall is judged by its own. The last piece runs on into the
             // pier heading, which ties the 0.4 to the right wall.
             f.Opt("optRet", 1).SetValue(true);
             Caption(f, "lblRRL", "5.00", 7);
             Caption(f, "lblRRL", "5.10", 8);
             Caption(f, "lblRRL", "6", 10);
           },
           {"\\par \\b DESIGN OF RETURN WALLS\\b0 \\par     Return Wall Left Side\\par         "
            "Height              \\tab : 4\\par         Batter      Front   \\tab : 1:4\\par      "
            "               Back    \\tab : 6\\par         Offset      Front   \\tab : 0.3\\par   "
            "                  Back    \\tab : 0.3\\par      \\par     Return Wall Right Side",
            "Back    \\tab : 0.4\\par      \\par \\b  DESIGN OF PIER"}},
          {"open foundation: the pier's foundation sizes",
           nullptr,
           {"\\par         Batter                  : 1:",
            "\\par         Foundation Length       : ",
            "\\par         Foundation Depth        : "}},
          {"raft: the pier ends with its batter",
           [](F f) {
             // On a raft the pier has no footing of its own, so its list stops after the batter.
             // The case before expects the foundation sizes for the open type.
             f.Opt("optRaft", 1).SetValue(true);
             Caption(f, "lblPBatter", "12");
           },
           {"\\par         Batter                  : 1:12\\par         \\par         \\par "},
           {"Foundation Length"}},
      },
      &SectionTest::Trapezoid);
}

// ---- Obstruction and afflux --------------------------------------------------------------------

TEST_F(SectionTest, ObstructionAndAfflux) {
  // Fills the area labels with a set that adds up: 22.50 - 18.00 = 4.50, and 4.50 / 22.50 is 20.00
  // %. The percentage and the afflux are passed in and not derived, so a case can put either on
  // one side of its limit while the substituted lines keep the same areas.
  auto areas = [](F f, const char* percent, const char* afflux) {
    Caption(f, "lblTotArea", "22.50");
    Caption(f, "lblOArea", "4.50", 0);
    Caption(f, "lblOArea", "18.00", 1);
    Caption(f, "lblOArea", percent, 2);
    Caption(f, "lblOArea", afflux, 3);
  };
  // The limits are 30 % for the obstruction and the project's 0.3 m for the afflux. The first case
  // ends with the closing brace of the document, so nothing may follow the afflux verdict on a
  // high-level bridge.
  ExpectCases(
      {
          {"without an OFL: one block, its verdict, the afflux and its verdict",
           [&](F f) { areas(f, "20.00", "0.10"); },
           {"\\par \\cf1\\b Percentage Obstruction \\b0 \\cf0\\par  \\par     UnObstruction Area",
            "\\par     Total wetted area    A  = 22.50 Sqm.\\par     UnObstruction Area   a1 = "
            "18.00 Sqm.\\par     Obstruction Area a = A - a1 = 22.50 - 18.00 = 4.50 Sqm.\\par  "
            "\\par      Percentage obstruction  = ( a / A ) X 100\\par      Percentage obstruction"
            "  = ( 4.50 / 22.50 ) X 100\\par                              =\\b 20.00 %  is less "
            "than 30 %, Hence Safe\\b0 \\par      "
            "\\par      Afflux = (V^2/17.88 + 0.0153) X [(A/a1)^2 -1]\\par             = (2.43^2/"
            "17.86 + 0.0153) X [(22.50/18.00)^2 -1]\\par             = \\b 0.10 m. is less than "
            "0.3 provided, Hence safe\\b0 \\pard\\par }"},
           {"Hence UnSafe", "Obstruction at HFL"}},
          {"an HFL obstruction above 30 %: its verdict",
           [&](F f) { areas(f, "30.01", "0.10"); },
           {"=\\b 30.01 %  is more than 30 %, Hence UnSafe\\b0 "}},
          {"before any area import: no verdict and nothing safe",
           [&](F f) {
             areas(f, "", "");
             // The helper has just put 4.50 and 18.00 into these two labels, so they are cleared
             // after the call and not before it. The absent pieces list both spellings because the
             // search minds the case: the obstruction verdict writes Safe, the afflux verdict
             // safe.
             Caption(f, "lblOArea", "", 0);
             Caption(f, "lblOArea", "", 1);
           },
           {"=\\b no obstruction areas imported yet: no verdict\\b0 ",
            "\\par             = \\b no afflux computed, no obstruction areas imported yet: no "
            "verdict\\b0 \\pard\\par }"},
           {"Hence safe", "Hence Safe", "Hence unsafe", "Hence UnSafe"}},
          {"obstructions listed: the obstructed area first",
           [&](F f) {
             areas(f, "20.00", "0.10");
             // Unticked, the report lists the obstructions and puts the obstructed area ahead of
             // the unobstructed one, the reverse of the first case.
             f.Chk("chkObst").SetValue(fk::CheckBox::kUnchecked);
             auto& g = f.Grid("MSFGO2");
             // The heading and two rows. The rows have to exist before their cells are filled;
             // column 1 holds the name and column 2 the area.
             g.SetRows(3);
             g.SetTextMatrix(1, 1, "Left Abutment");
             g.SetTextMatrix(1, 2, "2.25");
             g.SetTextMatrix(2, 1, "Total");
             g.SetTextMatrix(2, 2, "4.50");
           },
           {"\\par     Obstruction Area\\par         Left Abutment = 2.25 Sqm.\\par         Total "
            "= "
            "4.50 Sqm.\\par  \\par     Total wetted area    A  = 22.50 Sqm.\\par     Obstruction "
            "Area a = A - a1 = 22.50 - 18.00 = 4.50 Sqm.\\par     UnObstruction Area   a1 = 18.00 "
            "Sqm.\\par  "}},
          {"a grid with its heading row only",
           [&](F f) {
             areas(f, "20.00", "0.10");
             // With no row below the heading the list is empty, and the report goes straight on to
             // the total wetted area.
             f.Grid("MSFGO").SetRows(1);
           },
           {"\\par     UnObstruction Area\\par  \\par     Total wetted area"}},
          {"afflux above the provided one",
           [&](F f) { areas(f, "20.00", "0.35"); },
           {"\\par             = \\b 0.35 m. is more than 0.3 provided, Hence unsafe\\b0 "}},
          {"submersible: the afflux check, then the weir sheet with Qa as it is computed",
           [&](F f) {
             areas(f, "20.00", "0.10");
             // The weir sheet comes in addition to the afflux check, not in its place. Its mean
             // velocity is the discharge over the wetted area, 54.744 / 22.50 = 2.433 m/s.
             f.Opt("optSubmurge", 1).SetValue(true);
           },
           {"\\par      Afflux = (V^2/17.88 + 0.0153) X [(A/a1)^2 -1]",
            "\\par      \\par  \\b  * Afflux by Submerged Weir Formula * \\b0 \\par      \\par     "
            "                        Wetted Area @HFL (Wa) = ",
            "\\par Qa=Aa/h x 0.625 x 2/3 x (2g)^1/2 x (H^3/2-ha^3/2) = ",
            "\\par                       Mean Velocity (Vm) = Q / Wa = 2.433 m/sec.",
            " = 1.921 m/sec.\\par "},
           {"Cum/Sec", "/H\\}"}},
      },
      &SectionTest::Trapezoid);
}

// With an O.F.L. there are two obstruction blocks, and index 12 is the percentage of the one at
// the O.F.L. Its line has a blank after the equals sign and the H.F.L. line has none, so the
// pieces cannot match the wrong block. Exactly 30.00 still counts as safe, and 30.01 does not.
TEST_F(SectionTest, TheOflObstructionIsJudgedAgainst30PerCent) {
  ExpectCases(
      {
          {"30.00 is safe",
           [](F f) { Caption(f, "lblOArea", "30.00", 12); },
           {"\\par \\cf1\\b Percentage Obstruction at HFL \\b0 \\cf0",
            "\\par                              = \\b 30.00 %  "
            "is less than 30 %, Hence Safe\\b0 "}},
          {"30.01 is unsafe",
           [](F f) { Caption(f, "lblOArea", "30.01", 12); },
           {"= \\b 30.01 %  is more than 30 %, Hence UnSafe\\b0 "}},
          {"an empty percentage: no verdict",
           [](F f) { Caption(f, "lblOArea", "", 12); },
           {"= \\b no obstruction areas imported yet: no verdict\\b0 "}},
      },
      &SectionTest::SlabCalculated);
}

}  // namespace
}  // namespace pontivo::report::test
