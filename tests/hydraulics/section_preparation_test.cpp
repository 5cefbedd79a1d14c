// The section preparation (FrmData::B4Cal) on the design window: the compartment tables at the
// HFL, the working section, the figures of the section, and what stays as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calc_fixture.h"

namespace pontivo::hydraulics::test {
namespace {

class PreparationTest : public CalcTest {
 protected:
  // The preparation as the Calculate run calls it; returns whether the section is ready.
  static bool Prepare(FrmData& f) {
    design_input::gCalcReady = false;
    f.B4Cal();
    return design_input::gCalcReady;
  }
};

TEST_F(PreparationTest, AVCutAtTheHflGetsTwoWaterEdges) {
  // (100, 5), (110, 1), (120, 5) at HFL 3: the ground falls through 3 at
  // 100 + 10 x (5 - 3) / (5 - 1) = 105 and rises through it at 115. Under water the depths are
  // 0, 2, 0; the two wet strips are 5 m long with mean depth 1: area 5 and wetted length
  // sqrt(2^2 + 5^2) = 5.385 each, 10.00 and 10.77 in all. One point is submerged (the edges lie
  // at the HFL, not below it): mean ground 1, lowest ground 1, depth below the HFL 3 - 1 = 2.
  FrmData& f = Open();
  SetPoints(f.Grid("MSFG1", 0), {{"100", "5"}, {"110", "1"}, {"120", "5"}});
  f.Txt("txtHFL").SetText("3");
  f.Lbl("lblFor", 0).SetCaption("x");
  f.Lbl("lblFor", 1).SetCaption("x");
  ASSERT_TRUE(Prepare(f));

  const auto& table = f.Grid("MSFG", 0);
  EXPECT_EQ(Rows(table, 9),
            (std::vector<RowTexts>{
                {"1", "100", "5", "--", "0.00", "", "", "", ""},
                {"2", "105.00", "3", "0.000", "0.00", "--", "--", "--", "--"},
                {"3", "110", "1", "2.000", "1.00", "2.00", "5.00", "5.00", "5.385"},
                {"4", "115.00", "3", "0.000", "1.00", "2.00", "5.00", "5.00", "5.385"},
                {"5", "120", "5", "--", "0.00", "--", "--", "--", "--"},
            }));
  EXPECT_TRUE(table.Visible());
  EXPECT_EQ(f.Lbl("lblArea", 0).Caption(), "10.00");
  EXPECT_EQ(f.Lbl("lblPeri", 0).Caption(), "10.77");
  EXPECT_EQ(f.Lbl("lblADpt").Caption(), "1.000");
  EXPECT_EQ(f.Lbl("lblmnGL").Caption(), "1.00");
  EXPECT_EQ(f.Lbl("lblMaxDtHFL").Caption(), "2.000");
  EXPECT_EQ(f.Lbl("lblFor", 0).Caption(), "Inglis Formula");
  EXPECT_EQ(f.Lbl("lblFor", 1).Caption(), "Inglis Formula");
  EXPECT_EQ(f.CompCount, 1);
  EXPECT_TRUE(Messages().empty());

  // Again, and with the mean ground level as the bed: the same figures (here the mean and the
  // lowest ground agree).
  f.Chk("chkGL").SetValue(fk::CheckBox::kChecked);
  ASSERT_TRUE(Prepare(f));
  EXPECT_EQ(Rows(table, 9).size(), 5u);
  EXPECT_EQ(f.Lbl("lblADpt").Caption(), "1.000");
  EXPECT_EQ(f.Lbl("lblMaxDtHFL").Caption(), "2.000");
}

TEST_F(PreparationTest, TheBedIsTheMeanOrTheLowestSubmergedGround) {
  // (0, 5), (10, 2), (20, 1), (30, 5) at HFL 4: submerged points 2 and 1, mean 1.5, lowest 1.
  FrmData& f = Open();
  SetPoints(f.Grid("MSFG1", 0), {{"0", "5"}, {"10", "2"}, {"20", "1"}, {"30", "5"}});
  f.Txt("txtHFL").SetText("4");
  ASSERT_TRUE(Prepare(f));
  EXPECT_EQ(f.Lbl("lblADpt").Caption(), "1.500");
  EXPECT_EQ(f.Lbl("lblmnGL").Caption(), "1.00");
  EXPECT_EQ(f.Lbl("lblMaxDtHFL").Caption(), "3.000");  // 4 - 1
  f.Chk("chkGL").SetValue(fk::CheckBox::kChecked);
  ASSERT_TRUE(Prepare(f));
  EXPECT_EQ(f.Lbl("lblMaxDtHFL").Caption(), "2.500");  // 4 - 1.5
}

TEST_F(PreparationTest, TheWorkingSectionJoinsTheSubSections) {
  // Sub-sections of 3, 4, 5 and 6 points: 3 + 3 + 4 + 5 = 15 points, each later sub-section
  // without its first point (the last point of the one before), numbered on.
  FrmData& f = Open();
  SetPoints(f.Grid("MSFG1", 0), {{"0", "10"}, {"1", "9"}, {"2", "8"}});
  SetPoints(f.Grid("MSFG1", 1), {{"2", "8"}, {"3", "7"}, {"4", "6"}, {"5", "5"}});
  SetPoints(f.Grid("MSFG1", 2), {{"5", "5"}, {"6", "4"}, {"7", "5"}, {"8", "6"}, {"9", "7"}});
  SetPoints(f.Grid("MSFG1", 3),
            {{"9", "7"}, {"10", "8"}, {"11", "9"}, {"12", "10"}, {"13", "11"}, {"14", "12"}});
  f.Txt("txtHFL").SetText("9.5");
  ASSERT_TRUE(Prepare(f));
  std::vector<RowTexts> expected;
  for (int i = 0; i < 15; ++i) {
    expected.push_back(
        {std::to_string(i + 1), std::to_string(i), std::to_string(i <= 6 ? 10 - i : i - 2)});
  }
  EXPECT_EQ(Rows(f.Grid("MSFG1", 4), 3), expected);
  EXPECT_EQ(f.CompCount, 4);

  // Away from the defined cross-section the working section is the engineer's and stays.
  f.Txt("txtDist").SetText("50");
  SetPoints(f.Grid("MSFG1", 4), {{"0", "12"}, {"7", "3"}});
  ASSERT_TRUE(Prepare(f));
  EXPECT_EQ(Rows(f.Grid("MSFG1", 4), 3),
            (std::vector<RowTexts>{{"1", "0", "12"}, {"2", "7", "3"}}));
  // An empty one is built from the sub-sections there too.
  SetPoints(f.Grid("MSFG1", 4), {});
  ASSERT_TRUE(Prepare(f));
  EXPECT_EQ(f.Grid("MSFG1", 4).Rows(), 16);
}

TEST_F(PreparationTest, ASubSectionWithOnePointAddsNothing) {
  FrmData& f = Open();
  SetPoints(f.Grid("MSFG1", 0), {{"0", "5"}, {"10", "1"}, {"20", "5"}});
  SetPoints(f.Grid("MSFG1", 1), {{"20", "5"}});
  f.Txt("txtHFL").SetText("3");
  ASSERT_TRUE(Prepare(f));
  EXPECT_EQ(f.Grid("MSFG1", 4).Rows(), 4);
  EXPECT_EQ(f.CompCount, 1);
  // Its table has the one point (above the HFL: no depth) and nothing wetted.
  EXPECT_EQ(Rows(f.Grid("MSFG", 1), 5), (std::vector<RowTexts>{{"1", "20", "5", "--", "0.00"}}));
  EXPECT_EQ(f.Lbl("lblArea", 1).Caption(), "0.00");
  EXPECT_EQ(f.Lbl("lblPeri", 1).Caption(), "0.00");
}

TEST_F(PreparationTest, TheOflSheetReceivesThePointsOfEachSubSection) {
  FrmData& f = Open();
  SetPoints(f.Grid("MSFG1", 0), {{"0", "5"}, {"10", "1"}, {"20", "5"}});
  SetPoints(f.Grid("MSFG1", 2), {{"20", "5"}, {"30", "6"}});
  f.Txt("txtHFL").SetText("3");
  ASSERT_TRUE(Prepare(f));
  auto& sheet = fk::Forms::Get<FrmOFL>();
  EXPECT_EQ(Rows(sheet.Grid("MSFG", 0), 3),
            (std::vector<RowTexts>{{"1", "0", "5"}, {"2", "10", "1"}, {"3", "20", "5"}}));
  EXPECT_EQ(Rows(sheet.Grid("MSFG", 1), 3), (std::vector<RowTexts>{{"1", "", ""}}));
  EXPECT_EQ(Rows(sheet.Grid("MSFG", 2), 3),
            (std::vector<RowTexts>{{"1", "20", "5"}, {"2", "30", "6"}}));
  // Its own headings stay.
  EXPECT_EQ(sheet.Grid("MSFG", 0).TextMatrix(0, 3), "DtHFL");
  EXPECT_FALSE(sheet.Shown());
}

TEST_F(PreparationTest, APointAtTheHflIsNotSubmergedAndMakesNoEdge) {
  // (0, 5), (10, 3), (20, 1), (30, 3), (40, 5) at HFL 3: no edges, the points at 3 show depth
  // 0.000; only the point at 1 is submerged.
  FrmData& f = Open();
  SetPoints(f.Grid("MSFG1", 0), {{"0", "5"}, {"10", "3"}, {"20", "1"}, {"30", "3"}, {"40", "5"}});
  f.Txt("txtHFL").SetText("3");
  ASSERT_TRUE(Prepare(f));
  EXPECT_EQ(f.Grid("MSFG", 0).Rows(), 6);
  EXPECT_EQ(f.Grid("MSFG", 0).TextMatrix(2, 3), "0.000");
  EXPECT_EQ(f.Lbl("lblADpt").Caption(), "1.000");

  // A section whose lowest point lies exactly at the HFL is refused.
  SetPoints(f.Grid("MSFG1", 0), {{"0", "5"}, {"10", "3"}, {"20", "5"}});
  desk_.prompts().ExpectMsgBox("Your HFL(3 m.) is less than minimum GRL so Check it...");
  EXPECT_FALSE(Prepare(f));
}

// The water-edge rows hold the HFL itself: they are never submerged, whatever digits the HFL
// has (levels such as 101.6 are not exact in single precision and used to count at some flood
// levels and not at others). (0, 105), (10, 100), (20, 105): two edges, one submerged point.
TEST_F(PreparationTest, WaterEdgeRowsAtTheHflNeverCountAsSubmerged) {
  const struct {
    const char* hfl;
    const char* mean;
    const char* depth;
  } cases[] = {
      {"101.6", "100.000", "1.600"}, {"100.3", "100.000", "0.300"}, {"104.7", "100.000", "4.700"},
      {"102.5", "100.000", "2.500"}, {"103.15", "100.000", "3.150"},
  };
  FrmData& f = Open();
  f.Chk("chkGL").SetValue(fk::CheckBox::kChecked);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hfl);
    SetPoints(f.Grid("MSFG1", 0), {{"0", "105"}, {"10", "100"}, {"20", "105"}});
    f.Txt("txtHFL").SetText(c.hfl);
    ASSERT_TRUE(Prepare(f));
    ASSERT_EQ(f.Grid("MSFG", 0).Rows(), 6);  // two edge rows inserted
    EXPECT_EQ(f.Lbl("lblADpt").Caption(), c.mean);
    EXPECT_EQ(f.Lbl("lblMaxDtHFL").Caption(), c.depth);
  }
}

// Enter after the last level adds a row with neither chainage nor level: such rows at the end
// of a section are not ground points at (0, 0), in the sub-sections nor in the working section.
TEST_F(PreparationTest, EmptyRowsAtTheEndOfASectionAreNotPoints) {
  FrmData& f = Open();
  SetPoints(f.Grid("MSFG1", 0), {{"0", "5"}, {"10", "1"}, {"20", "5"}, {"", ""}, {" ", ""}});
  SetPoints(f.Grid("MSFG1", 1), {{"20", "5"}, {"30", "2"}, {"40", "6"}, {"", ""}});
  f.Txt("txtHFL").SetText("3");
  ASSERT_TRUE(Prepare(f));
  // 0-20 at HFL 3: edges at 5 and 15, area 10.00; 20-40: edges at 26.67 and 32.5.
  EXPECT_EQ(f.Grid("MSFG", 0).Rows(), 6);
  EXPECT_EQ(f.Lbl("lblArea", 0).Caption(), "10.00");
  EXPECT_EQ(f.Grid("MSFG", 1).Rows(), 6);
  EXPECT_EQ(f.Grid("MSFG1", 4).Rows(), 6);  // 3 + 2 points, no empty row carried over
  EXPECT_EQ(f.Grid("MSFG1", 4).TextMatrix(5, 1), "40");
  EXPECT_EQ(f.Lbl("lblmnGL").Caption(), "1.00");
  EXPECT_EQ(f.CompCount, 2);

  // A section of one point and an empty row still has no points.
  SetPoints(f.Grid("MSFG1", 0), {{"0", "5"}, {"", ""}});
  SetPoints(f.Grid("MSFG1", 1), {});
  desk_.prompts().ExpectMsgBox("1st Fill the gourge portion (River Section)..");
  EXPECT_FALSE(Prepare(f));
}

}  // namespace
}  // namespace pontivo::hydraulics::test
