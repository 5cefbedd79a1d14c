// The scour and afflux sheet: a worked OFL case checked against values worked by hand, the
// "Nala is confined" choice, the HFL case without an OFL, and a failure that stops the sheet.
#include "hydraulics/frm_score.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "calc_fixture.h"
#include "design_input/placeholders.h"

namespace pontivo::hydraulics::test {
namespace {

class FrmScoreTest : public CalcTest {
 protected:
  // The inputs of the worked case, as the run would have left them on the design window:
  //   Q = 125 m3/s, f = 1, P = 12.1 x 2 = 24.2 m, OFL 100, LBL 95.0, raft 0.35, RTL 99,
  //   h = 0.3, Len = 50, Wa = 100, unobstructed area 40, level shift 0.25.
  FrmData& OpenWorkedCase(bool ofl) {
    auto& f = Open();
    f.Chk("chkOFL").SetValue(ofl ? 1 : 0);
    f.Lbl("lblMDis", 2).SetCaption(ofl ? "125.000" : "1.000");
    f.Lbl("lblMDis", 1).SetCaption(ofl ? "7.000" : "125.000");
    f.Lbl("lblTotWetArea").SetCaption(ofl ? "9.00" : "100.00");
    auto& ofl_sheet = fk::Forms::Get<FrmOFL>();
    ofl_sheet.Lbl("lblLn").SetCaption(ofl ? "50.00" : "3.00");
    ofl_sheet.Lbl("lblTotWetArea").SetCaption(ofl ? "100.00" : "7.00");
    f.Txt("txtSiltFactor").SetText("1");
    f.Txt("txtSpanDist").SetText("12.1");
    f.Txt("txtNos", 1).SetText("2");
    f.Txt("txtOFL").SetText("100");
    f.Lbl("lblmnGL").SetCaption("95.0");
    f.Txt("txtRaftThk").SetText("0.35");
    f.Txt("txtRTL").SetText("99");
    f.Txt("txtAfflux").SetText("0.3");
    f.Lbl("lblOArea", 1).SetCaption("40");
    Sheet().Lbl("lblTG").SetCaption("0.250");
    return f;
  }

  static FrmScore& Sheet() { return fk::Forms::Get<FrmScore>(); }

  static std::vector<std::string> Captions(const char* name, int from, int to) {
    std::vector<std::string> out;
    for (int i = from; i <= to; ++i) out.push_back(Sheet().Lbl(name, i).Caption());
    return out;
  }
};

// Afflux worked by hand:
//   Aa = 0.3 x 50 = 15, Ab = (100 - 99) x 50 = 50, Ac = 40, Wa + Aa = 115,
//   Vm = 125 / 100 = 1.25, Va = 100 / 115 x 1.25 = 1.08696, ha = 1.08696^2 / 19.62 = 0.060218,
//   H = 0.360218,
//   Qa = 0.625 x 2/3 x 4.42945 x (15 / 0.3) x (0.360218^1.5 - 0.060218^1.5)
//      = 92.2802 x (0.216196 - 0.014777) = 18.587,
//   Qb = 0.8 x 50 x sqrt(19.62 x 0.360218) = 0.8 x 50 x 2.658472 = 106.339,
//   Qc = 0.9 x 40 x 2.658472 = 95.705, total 220.631.
const std::vector<std::string> kAfflux = {
    "100.000", "125.000", "0.300", "50.000", "15.000", "50.000",  "40.000", "115.000",
    "1.250",   "1.087",   "0.060", "0.360",  "18.587", "106.339", "95.705", "220.631"};

TEST_F(FrmScoreTest, TheQaCaptionIsTheFormulaOfItsValue) {
  // Was "{(H^3/2-ha^3/2)/H}": with the sheet's own figures it gave about 15 % less than Qa.
  OpenWorkedCase(/*ofl=*/true);
  Sheet().Calc();
  std::string caption;
  for (int i = 0; Sheet().Has("lbl", i); ++i) {
    if (Sheet().Lbl("lbl", i).Caption().starts_with("Qa="))
      caption = Sheet().Lbl("lbl", i).Caption();
  }
  const std::string qa_formula = kQaFormula;
  EXPECT_EQ(caption, qa_formula + " =");
  EXPECT_EQ(caption, "Qa=Aa/h x 0.625 x 2/3 x (2g)^1/2 x (H^3/2-ha^3/2) =");
  // Aa/h x 0.625 x 2/3 x (2g)^1/2 x (H^3/2 - ha^3/2) from the figures as the sheet shows them.
  auto shown = [](int i) { return std::stod(Sheet().Lbl("lblG", i).Caption()); };
  const double h = shown(2), aa = shown(4), ha = shown(10), head = shown(11);
  EXPECT_NEAR(aa / h * 0.625 * 2 / 3 * std::sqrt(19.62) * (std::pow(head, 1.5) - std::pow(ha, 1.5)),
              shown(12), 0.005 * shown(12));
}

TEST_F(FrmScoreTest, WorkedOflCaseMatchesTheHandValues) {
  OpenWorkedCase(/*ofl=*/true);
  Sheet().Chk("chkNala").SetValue(0);
  Sheet().Calc();
  EXPECT_TRUE(Messages().empty());
  // W = 4.84 x 125^(1/2) = 54.113; D1 = 0.473 x 5 / 1 = 2.365;
  // D2 = (54.113 / 24.2)^0.61 x D1 = 2.23607^0.61 x 2.365 = 1.63379 x 2.365 = 3.864;
  // D3 = 1.34 x 25 / 1 = 33.5 is the final D with the nala not confined;
  // cut-off RL = 100 - 1.1 x 33.5 = 63.15, below Dr = 95 - (0.35 + 0.3 + 2) = 92.35, so it is
  // adopted; at the actual section 63.15 + 0.25 = 63.4.
  EXPECT_EQ(Captions("lblA", 2, 9),
            (std::vector<std::string>{"2.365", "3.864", "33.500", "33.500", "63.150", "92.350",
                                      "63.150", "63.400"}));
  EXPECT_EQ(Sheet().Lbl("lblA", 0).Caption(), "54.113");
  EXPECT_EQ(Sheet().Txt("txtBRL").Text(), "63.40");
  EXPECT_EQ(Captions("lblG", 0, 15), kAfflux);
  EXPECT_FALSE(Sheet().Visible());  // Calc fills the sheet without showing it
}

TEST_F(FrmScoreTest, ConfinedNalaLeavesD3OutAndAdoptsTheLowerLevel) {
  OpenWorkedCase(/*ofl=*/true);
  ASSERT_EQ(Sheet().Chk("chkNala").Value(), 1);  // ticked when the sheet loads
  Sheet().Calc();
  // Final D = max(D1, D2) = 3.864; 100 - 4.25 is above Dr, so Dr is adopted.
  EXPECT_EQ(Sheet().Lbl("lblA", 5).Caption(), "3.864");
  EXPECT_EQ(Sheet().Lbl("lblA", 8).Caption(), "92.350");
  EXPECT_EQ(Sheet().Lbl("lblA", 9).Caption(), "92.600");
  EXPECT_EQ(Sheet().Txt("txtBRL").Text(), "92.60");
}

// Without an OFL the sheet works with the run's values at the HFL: the total Manning discharge,
// the wetted area and the length of the water surface on the compartment tables. The first
// table holds the two water-edge rows of the section preparation (level 100); the edges lie at
// chainages 5 and 25, so Len = 20.
TEST_F(FrmScoreTest, WithoutOflTheHflValuesAreUsed) {
  auto& f = OpenWorkedCase(/*ofl=*/false);
  f.Txt("txtHFL").SetText("100");
  auto& g = f.Grid("MSFG", 0);
  const char* rows[][2] = {{"0", "102"}, {"5", "100"},  {"10", "98"},
                           {"20", "97"}, {"25", "100"}, {"30", "103"}};
  g.SetRows(7);
  for (int r = 1; r <= 6; ++r) {
    g.SetTextMatrix(r, 1, rows[r - 1][0]);
    g.SetTextMatrix(r, 2, rows[r - 1][1]);
  }
  Sheet().Calc();
  EXPECT_TRUE(Messages().empty());
  // Aa = 0.3 x 20 = 6, Ab = 1 x 20 = 20.
  EXPECT_EQ(Captions("lblG", 0, 5),
            (std::vector<std::string>{"100.000", "125.000", "0.300", "20.000", "6.000", "20.000"}));
  EXPECT_EQ(Sheet().Lbl("lblA", 0).Caption(), "54.113");
}

TEST_F(FrmScoreTest, ZeroSiltFactorStopsTheSheetWithWhatWasWritten) {
  auto& f = OpenWorkedCase(/*ofl=*/true);
  f.Txt("txtSiltFactor").SetText("0");
  Sheet().Lbl("lblA", 2).SetCaption("earlier");
  desk_.prompts().ExpectMsgBox("Division by zero");
  Sheet().Calc();
  EXPECT_EQ(Messages(), std::vector<std::string>{"Division by zero"});
  EXPECT_EQ(Sheet().Lbl("lblA", 0).Caption(), "54.113");
  EXPECT_EQ(Sheet().Lbl("lblA", 2).Caption(), "earlier");
}

TEST_F(FrmScoreTest, ZeroAssumedAffluxStopsTheAffluxSheet) {
  auto& f = OpenWorkedCase(/*ofl=*/true);
  f.Txt("txtAfflux").SetText("0");
  desk_.prompts().ExpectMsgBox("Division by zero");
  Sheet().Calc();
  // Everything up to H is shown; Qa divides by h.
  EXPECT_EQ(Sheet().Lbl("lblG", 4).Caption(), "0.000");
  EXPECT_EQ(Sheet().Lbl("lblG", 11).Caption(), Sheet().Lbl("lblG", 10).Caption());
  EXPECT_EQ(Sheet().Lbl("lblG", 12).Caption(), "12");
}

TEST_F(FrmScoreTest, InstalledAsTheSheetOfTheDesignWindow) {
  Open();
  EXPECT_EQ(&design_input::LinkedWindow("frmScore"), &static_cast<fk::Form&>(Sheet()));
  EXPECT_TRUE(Sheet().Has("lblTG", fk::kNoIndex));
  EXPECT_TRUE(Sheet().Has("lblA", 1));
  Sheet().Show(fk::ShowMode::kModeless);
  Sheet().Ctl("cmdClose").Click();
  EXPECT_TRUE(Sheet().Loaded());
  EXPECT_FALSE(Sheet().Visible());
}

// A high-level bridge whose road top stands above the flood level has no flow over the road:
// the area above it is 0, never negative, and so is its discharge. The rest is the worked case
// above (Wa 100, Q 125, h 0.3, Len 50, Ac 40: Qa 18.587, Qc 95.705).
TEST(ComputeAfflux, NoAreaAndNoDischargeOverARoadAboveTheFlood) {
  const struct {
    const char* name;
    float rtl;
    float ab;
    float qb;
    float total;
  } cases[] = {
      {"road 1 m below the flood", 99.0F, 50.0F, 106.339F, 220.631F},
      {"road at the flood level", 100.0F, 0.0F, 0.0F, 114.292F},
      {"road 3.5 m above the flood", 103.5F, 0.0F, 0.0F, 114.292F},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AffluxInputs in;
    in.wa = 100;
    in.q = 125;
    in.h = 0.3F;
    in.len = 50;
    in.flood_level = 100;
    in.rtl = c.rtl;
    in.ac = 40;
    AffluxSheet out;
    ComputeAfflux(in, out);
    ASSERT_EQ(out.done, 12);
    EXPECT_NEAR(out.v[1], c.ab, 1e-3);     // Ab
    EXPECT_NEAR(out.v[9], c.qb, 2e-3);     // Qb
    EXPECT_NEAR(out.v[11], c.total, 2e-3);  // Qa + Qb + Qc
    for (float v : out.v) EXPECT_GE(v, 0.0F);
  }
}

}  // namespace
}  // namespace pontivo::hydraulics::test
