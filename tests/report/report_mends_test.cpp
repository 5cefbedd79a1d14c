// Where the report departs from the way it used to be written, one case each showing the old
// fault: the tally verdict, the lamp after an unsafe obstruction, the discharge of the scour
// lines, the scour depth D when D2 governs (and D1 under the dsm formula), and the captions of
// the flood-level lines with an OFL. Then the lamp's colours, the guard and the error rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "design_input/design_globals.h"
#include "design_input/frm_hgrade2.h"
#include "hydraulics/frm_ofl.h"
#include "report_projects.h"

namespace pontivo::report::test {
namespace {

using F = FrmData&;

bool Has(const std::string& rtf, const std::string& piece) {
  return rtf.find(piece) != std::string::npos;
}

TEST_F(SectionTest, HflTalliedOnlyWhenTheTallyAcceptedTheDifference) {
  // Was: "So HFL Tallied" whatever the difference.
  struct Case {
    float difference;
    const char* line;
  };
  const Case cases[] = {
      {-3.5F, "\\tab = 3.50  % So HFL Tallied\\par "},
      {4.99F, "\\tab = 4.99  % So HFL Tallied\\par "},
      {5.0F, "\\tab = 5.00  % So HFL Not Tallied\\par "},
      {-5.0F, "\\tab = 5.00  % So HFL Not Tallied\\par "},
      {112.9F, "\\tab = 112.90  % So HFL Not Tallied\\par "},
  };
  F f = Trapezoid();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.difference);
    f.DisDiff = c.difference;
    EXPECT_TRUE(Has(ReportRtf(f), c.line));
  }
}

// The lamp after a report: the verdicts it prints (the percentages and the afflux) decide it,
// for a high-level and a submersible bridge alike; a missing figure leaves it undecided.
TEST_F(SectionTest, TheLampShowsTheDesignCheck) {
  struct Case {
    const char* name;
    bool submersible;
    const char* provided;
    const char* afflux;
    const char* percent;
    int state_before;
    int state_after;
    fk::Color lamp;
  };
  const fk::Color red = fk::Rgb(255, 0, 0), green = fk::Rgb(0, 255, 0),
                  yellow = fk::Rgb(255, 255, 0);
  const Case cases[] = {
      {"afflux equal to the provided one: safe", false, "0.3", "0.30", "10.00", -1, 0, green},
      {"afflux above the provided one: unsafe", false, "0.3", "0.35", "10.00", 0, 1, red},
      // Was green: the printed percentage above 30 % did not count.
      {"safe afflux, HFL obstruction 30.01 %", false, "0.3", "0.20", "30.01", -1, 1, red},
      {"safe afflux, HFL obstruction 30.00 %", false, "0.3", "0.20", "30.00", 1, 0, green},
      // A submersible bridge is judged by the same printed verdicts. Was: the state the last
      // import left, with no line of the report behind it.
      {"submersible, HFL obstruction 50 %", true, "0.3", "0.20", "50", -1, 1, red},
      {"submersible, afflux above the provided one", true, "0.3", "0.35", "10", 0, 1, red},
      {"submersible, all within the limits", true, "0.3", "0.20", "10", 1, 0, green},
      // Was green under "Hence safe" with no afflux at all.
      {"no areas imported: undecided", false, "0.3", "", "", 0, -1, yellow},
      {"submersible, no areas imported: undecided", true, "0.3", "", "", 1, -1, yellow},
      {"no afflux computed but an obstruction above 30 %", false, "0.3", "", "31", 0, 1, red},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fk::Forms::Reset();
    F f = Trapezoid();
    if (c.submersible) f.Opt("optSubmurge", 1).SetValue(true);
    f.Txt("txtAfflux").SetText(c.provided);
    f.Lbl("lblOArea", 3).SetCaption(c.afflux);
    f.Lbl("lblOArea", 2).SetCaption(c.percent);
    design_input::gSafeState = static_cast<std::int16_t>(c.state_before);
    f.Shw();
    EXPECT_EQ(design_input::gSafeState, c.state_after);
    EXPECT_EQ(f.Shp("shpSign").FillColor(), c.lamp);
  }
}

TEST_F(SectionTest, AnUnsafeOflObstructionWithASafeAffluxLightsRed) {
  // Was green: the afflux alone set the state, under a printed "Hence UnSafe".
  F f = SlabCalculated();
  f.Lbl("lblOArea", 12).SetCaption("30.80");
  f.Lbl("lblOArea", 2).SetCaption("27.50");
  f.Lbl("lblOArea", 3).SetCaption("0.27");
  f.Shw();
  const std::string& rtf = Rtf(f);
  EXPECT_TRUE(Has(rtf, "30.80 %  is more than 30 %, Hence UnSafe\\b0 "));
  EXPECT_TRUE(Has(rtf, "0.27 m. is less than 0.3 provided, Hence safe\\b0 "));
  EXPECT_EQ(design_input::gSafeState, 1);
  EXPECT_EQ(f.Shp("shpSign").FillColor(), fk::Rgb(255, 0, 0));
}

TEST_F(SectionTest, ScourLinesUseTheDischargeOfTheRun) {
  F f = SlabCalculated();
  auto& sheet = fk::Forms::Get<hydraulics::FrmOFL>();
  ASSERT_EQ(sheet.Lbl("lblTotDis").Caption(), "46.478");
  // O.F.L. on: the run took the OFL discharge, and so do the lines.
  f.Opt("optRaft", 1).SetValue(true);
  f.Chk("chkD1D2").SetValue(fk::CheckBox::kChecked);
  std::string rtf = ReportRtf(f);
  EXPECT_TRUE(Has(rtf, "\\tab = 0.473 X (46.48^1/3) / (2.75)^1/3 \\par "));
  EXPECT_TRUE(Has(rtf, "\\tab = 4.84 X (46.478^1/2) \\par "));

  // O.F.L. cleared since: the sheet still holds the old run's figures, the window the HFL's.
  // Was: the sheet's stale 46.478 in N4, M3 to M6, R2 to R3 and R10 to R11.
  f.Chk("chkOFL").SetValue(fk::CheckBox::kUnchecked);
  f.Lbl("lblTotDis").SetCaption("60.000");
  rtf = ReportRtf(f);
  EXPECT_TRUE(Has(rtf, "\\tab = 0.473 X (60.00^1/3) / (2.75)^1/3 \\par "));
  EXPECT_TRUE(Has(rtf, "\\tab = 4.84 X (60.000^1/2) \\par "));
  EXPECT_FALSE(Has(rtf, "46.4"));
  f.Chk("chkScore").SetValue(fk::CheckBox::kUnchecked);
  rtf = ReportRtf(f);
  EXPECT_TRUE(Has(rtf, "\\tab           \\tab  = 60.000 / 38.540\\par "));
  EXPECT_TRUE(Has(rtf, "\\tab           \\tab  = 1.56\\par "));
}

TEST_F(SectionTest, WhenD2GovernsTheCutOffWallGoesBelowIt) {
  // The submersible box cell of the golden report: Q 54.744, W = 35.81, P = 15 < W, L = 16,
  // D1 = 1.28, D2 = 1.28 x (35.81 / 16)^0.61 = 2.10 above the normal depth 1.28.
  // Was: D = 1.28 + 0.128 = 1.408 and the cut-off at 101.5 - 1.408 = 100.092.
  fk::Forms::Reset();
  F f = BoxCell();
  CalculateBoxCell(f);
  std::string rtf = Rtf(f);
  EXPECT_TRUE(Has(rtf, "\\par                 = 2.10\\par "));
  EXPECT_TRUE(Has(rtf, "\\par    D = 2.10 + 0.210\\par \\par      = 2.305\\par "));
  EXPECT_TRUE(Has(rtf,
                  "\\par                       = 101.5 - 2.305\\par \\par                 "
                  "      = 99.195\\par "));

  // Under the dsm formula D1 is still worked out for the D2 lines. Was: 0 x(35.81077/16)^0.61.
  f.Chk("chkScore").SetValue(fk::CheckBox::kUnchecked);
  rtf = ReportRtf(f);
  EXPECT_TRUE(Has(rtf,
                  "\\par                 = 1.28 x(35.81077/16)^0.61  \\par "
                  "\\par                 = 2.10\\par "));
}

TEST_F(SectionTest, SubmersibleSoffitIsBuiltDownFromTheRoadTopLevel) {
  // Was: the road top level alone, while the soffit was worked out as HFL + clearance + afflux
  // (102.700) above the road.
  F f = CalculatedSubmersible();
  const std::string rtf = ReportRtf(f);
  EXPECT_TRUE(Has(rtf,
                  "\\par \\b Road Top Level (R.T.L.) = 100.5\\b0 \\par "
                  "\\par      - Wearing course     \\tab : -   0.080"
                  "\\par      - Thickness of slab  \\tab : -   0.640"
                  "\\par      = Soffit of Slab     \\tab : =  99.780\\par "))
      << rtf.substr(rtf.find("Road Top Level"), 400);
}

TEST_F(SectionTest, TheFloodLevelLinesSayHflAlsoWithAnOfl) {
  // Was: "OFL at Define C/s" and "OFL" over the HFL values.
  F f = SlabCalculated();
  std::string rtf = WithoutKeepMarks(ReportRtf(f));
  EXPECT_TRUE(Has(rtf, "\\par        HFL                \\tab :   101.000\\par "));
  f.Txt("txtDist").SetText("100");
  rtf = WithoutKeepMarks(ReportRtf(f));
  EXPECT_TRUE(Has(rtf,
                  "\\par        HFL at Define C/s  \\tab :   101.000\\par        HFL at "
                  "Actual C/s  \\tab :   "));
  EXPECT_FALSE(Has(rtf, "OFL at"));
}

// ---- Headings kept with the line after them -----------------------------------------------------

// The paragraphs of a report: their text without control words, and whether "\keepn" is in
// force at their end. "\keepn" sets it, "\pard" clears it; "\par" and "\row" end a paragraph.
struct Paragraph {
  std::string text;
  bool kept = false;
};
std::vector<Paragraph> Paragraphs(const std::string& rtf) {
  std::vector<Paragraph> out;
  Paragraph now;
  for (std::size_t i = 0; i < rtf.size();) {
    if (rtf[i] == '\\' && i + 1 < rtf.size() &&
        std::isalpha(static_cast<unsigned char>(rtf[i + 1]))) {
      std::size_t j = i + 1;
      while (j < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[j]))) ++j;
      const std::string word = rtf.substr(i + 1, j - i - 1);
      while (j < rtf.size() && (std::isdigit(static_cast<unsigned char>(rtf[j])) || rtf[j] == '-'))
        ++j;
      if (j < rtf.size() && rtf[j] == ' ') ++j;
      if (word == "keepn") now.kept = true;
      if (word == "pard") now.kept = false;
      if (word == "par" || word == "row") {
        out.push_back(now);
        now.text.clear();
      }
      i = j;
    } else if (rtf[i] == '\\') {
      now.text += rtf.substr(i + 1, 1);
      i += 2;
    } else {
      if (rtf[i] != '{' && rtf[i] != '}' && rtf[i] != ' ') now.text += rtf[i];
      ++i;
    }
  }
  return out;
}

TEST_F(SectionTest, EveryHeadingIsKeptWithTheLineAfterIt) {
  // Was: a heading such as "DESIGN OF ABUTMENT" could stand alone at the foot of a page.
  // Texts the heading paragraphs begin with ("$": the whole paragraph).
  const char* headings[] = {"DischargebyInglisFormula$",
                            "*HydraulicGradient*",
                            "DischargebyManning'sFormula",
                            "*Compartment",
                            "CalculationofRoadTopLevel",
                            "*ScourDepthCalculations*",
                            "DESIGNOFABUTMENT",
                            "DESIGNOFRCCRETAININGWALLS",
                            "DESIGNOFPIER",
                            "DESIGNOFRCCBOXCELL",
                            "PercentageObstruction",
                            "*AffluxbySubmergedWeirFormula*"};
  for (bool box_cell : {false, true}) {
    SCOPED_TRACE(box_cell ? "submersible box cell" : "slab bridge");
    fk::Forms::Reset();
    F f = box_cell ? Trapezoid() : SlabCalculated();
    if (box_cell) {
      f.Chk("chkBoxCell").SetValue(fk::CheckBox::kChecked);
      f.Opt("optSubmurge", 1).SetValue(true);
    }
    const std::vector<Paragraph> paragraphs = Paragraphs(ReportRtf(f));
    std::set<std::string> seen;
    for (std::size_t i = 0; i < paragraphs.size(); ++i) {
      const char* const* heading =
          std::find_if(std::begin(headings), std::end(headings), [&](const char* h) {
            const std::string_view text = paragraphs[i].text, head = h;
            return head.ends_with('$') ? text == head.substr(0, head.size() - 1)
                                       : text.starts_with(head);
          });
      if (heading == std::end(headings)) continue;
      seen.insert(*heading);
      SCOPED_TRACE(paragraphs[i].text);
      // Kept, and so is every paragraph up to the first one with text (or a table row); the
      // run ends within a few lines.
      EXPECT_TRUE(paragraphs[i].kept);
      std::size_t next = i + 1;
      while (next < paragraphs.size() && paragraphs[next].text.empty()) {
        EXPECT_TRUE(paragraphs[next].kept);
        ++next;
      }
      ASSERT_LT(next, paragraphs.size());
      std::size_t end = next;
      while (end < paragraphs.size() && paragraphs[end].kept) ++end;
      EXPECT_LE(end - i, 8u) << "the run of kept paragraphs goes on to: " << paragraphs[end].text;
    }
    EXPECT_GE(seen.size(), box_cell ? 8u : 10u);
  }
}

// ---- The guard and the error rule --------------------------------------------------------------

TEST_F(SectionTest, BeforeACalculationOnlyTheGuardAnswers) {
  F f = Open();
  const std::string old_report = "{\\rtf1 the last report\\par }";
  f.Rtb("rtbRes").SetTextRTF(old_report);
  f.Shp("shpSign").SetFillColor(fk::Rgb(0, 255, 0));
  design_input::gSafeState = 1;
  desk_.prompts().ExpectMsgBox("1st Press Calculate Button...");
  f.Shw();
  EXPECT_EQ(Rtf(f), old_report);
  EXPECT_EQ(f.Shp("shpSign").FillColor(), fk::Rgb(0, 255, 0));
  EXPECT_EQ(Messages(), std::vector<std::string>{"1st Press Calculate Button..."});
  EXPECT_FALSE(fk::Forms::Get<hydraulics::FrmOFL>().Loaded());
}

TEST_F(SectionTest, AnErrorKeepsThePreviousReportAndLamp) {
  struct Case {
    const char* name;
    std::function<void(F)> change;
    const char* message;
    bool height_rewritten;  // the scour section ran before the error
  };
  const Case cases[] = {
      {"discharge caption not a number (first section)",
       [](F f) { f.Lbl("lblForDischarge", 0).SetCaption("n/a"); },
       "Type mismatch (\"n/a\" is not a number)", false},
      {"hydraulic gradient of 0", [](F f) { f.Txt("txtGradent").SetText("0"); }, "Division by zero",
       false},
      {"silt factor of 0 under the D1 formula", [](F f) { f.Txt("txtSiltFactor").SetText("0"); },
       "Division by zero", false},
      {"a pier top width beyond single precision (after the scour section)",
       [](F f) { f.Lbl("lblPTW").SetCaption("1E+40"); }, "Overflow", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fk::Forms::Reset();
    F f = Trapezoid();
    const std::string previous = Rtf(f);
    ASSERT_NE(previous.find("HYDRAULIC  CALCULATIONS"), std::string::npos);
    f.Shp("shpSign").SetFillColor(fk::Rgb(1, 2, 3));
    f.Lbl("lblARTLc").SetCaption("104.5");
    f.Lbl("lblHRTL").SetCaption("old");
    design_input::gSafeState = 1;
    c.change(f);
    const std::size_t shown = Messages().size();
    desk_.prompts().ExpectMsgBox(c.message);
    f.Shw();
    EXPECT_EQ(Messages().size(), shown + 1);
    EXPECT_EQ(Rtf(f), previous);
    EXPECT_EQ(f.Shp("shpSign").FillColor(), fk::Rgb(1, 2, 3));
    EXPECT_EQ(design_input::gSafeState, 1);
    // What ran before the error stays done.
    EXPECT_EQ(f.Lbl("lblHRTL").Caption(), c.height_rewritten ? "4.630" : "old");
    EXPECT_FALSE(fk::Forms::Get<design_input::FrmHGrade2>().Loaded());
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(f.Grid("MSFG", k).Visible());
  }
}

}  // namespace
}  // namespace pontivo::report::test
