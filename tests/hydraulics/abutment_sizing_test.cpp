// Abutment and return-wall sizing by the standard type plans: the batter table and the phase on
// the design window.
#include <gtest/gtest.h>

#include <string>

#include "hydraulics/sizing_phases.h"
#include "platform/vb/error.h"
#include "sizing_fixture.h"

namespace pontivo::hydraulics::test {
namespace {

TEST(AbutmentBattersTable, RowsByFoundationStrataSpanAndHeight) {
  struct Case {
    bool open;
    int strata;
    int s;
    float h;
    int back, front;
  };
  const Case cases[] = {
      {true, 0, 9, 4.5f, 5, 6},  {true, 0, 9, 4.6f, 6, 6},   {true, 1, 12, 5.0f, 4, 6},
      {true, 1, 12, 5.1f, 5, 6}, {true, 2, 8, 9.0f, 7, 4},   {true, 0, 2, 3.0f, 12, 8},
      {true, -1, 4, 3.0f, 8, 8}, {true, 2, 10, 3.0f, 5, 4},  {false, 2, 5, 3.0f, 5, 8},
      {false, 0, 9, 4.0f, 8, 4}, {false, 1, 15, 4.0f, 7, 4}, {true, 0, 7, 3.0f, 8, 6},
      {true, 0, 6, 3.0f, 7, 8},  {true, 2, 3, 3.0f, 7, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.open) + " strata " + std::to_string(c.strata) + " s " +
                 std::to_string(c.s) + " h " + std::to_string(c.h));
    const AbutmentBatters b = AbutmentBattersFor(c.open, c.strata, c.s, c.h);
    EXPECT_EQ(b.back, c.back);
    EXPECT_EQ(b.front, c.front);
  }
}

class AbutmentSizingTest : public SizingTest {
 protected:
  // Soffit 105, level shift 0.5: abutment top 104.7, 105.2 at the actual section. Left abutment
  // founded at 100 on ground 101.2, right at 99.5 on ground 101.4; height 5.2 (class 5).
  FrmData& OpenBridge() {
    auto& f = Open();
    f.Lbl("lblSoffit").SetCaption("105.000");
    auto& table = f.Grid("MSFG3");
    table.SetTextMatrix(1, 1, "101.2");
    table.SetTextMatrix(1, 3, "100");
    table.SetTextMatrix(2, 1, "101.4");
    table.SetTextMatrix(2, 3, "99.5");
    f.Txt("txtSpanDist").SetText("7.5");
    f.Cbo("cboStrata").SetListIndex(2);
    f.Lbl("lblOW").SetCaption("8.25");
    f.Lbl("lblRTLe").SetCaption("101.78");
    f.Chk("chkMirLtoR").SetValue(0);  // the right wall typed on its own
    f.Txt("txtRW", 2).SetText("4");
    f.Txt("txtRW", 3).SetText("4.5");
    run_.level_shift = 0.5f;
    return f;
  }
};

TEST_F(AbutmentSizingTest, LevelsBattersFoundationAndReturnWalls) {
  auto& f = OpenBridge();
  detail::AbutmentSizing(f, run_);
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(f.Lbl("lblARL", 0).Caption(), "105.000");
  EXPECT_EQ(f.Lbl("lblARL", 1).Caption(), "104.70");
  EXPECT_EQ(f.Lbl("lblARL", 4).Caption(), "100.000");
  EXPECT_EQ(f.Lbl("lblARL", 3).Caption(), "100.400");
  EXPECT_EQ(f.Lbl("lblARL", 2).Caption(), "101.2");
  EXPECT_EQ(f.Lbl("lblARL", 7).Caption(), "99.500");
  EXPECT_EQ(f.Lbl("lblARL", 6).Caption(), "99.900");
  EXPECT_EQ(f.Lbl("lblARL", 5).Caption(), "101.4");
  EXPECT_EQ(f.Lbl("lblAHeight").Caption(), "5.200");
  EXPECT_EQ(f.Lbl("lblAHgt").Caption(), "5.00");
  // Span 7.5 is 8: top width 0.9; open foundation on soil: batters 7 and 4, depth 0.60.
  EXPECT_EQ(f.Lbl("lblATW").Caption(), "0.9");
  EXPECT_EQ(f.Lbl("lblABB").Caption(), "7");
  EXPECT_EQ(f.Lbl("lblAFB").Caption(), "4");
  EXPECT_EQ(f.Lbl("lblAFDep").Caption(), "0.60");
  EXPECT_EQ(f.Lbl("lblAFLen").Caption(), "8.55");
  // Return walls under an edge road level of 101.78, up-stream heights 4 and 4.5.
  EXPECT_EQ(f.Lbl("lblRRL", 0).Caption(), "101.78");
  EXPECT_EQ(f.Lbl("lblRRL", 3).Caption(), "97.78");
  EXPECT_EQ(f.Lbl("lblRRL", 6).Caption(), "97.28");
  EXPECT_EQ(f.Lbl("lblRRL", 2).Caption(), "98.080");
  EXPECT_EQ(f.Lbl("lblRRL", 5).Caption(), "97.580");
  EXPECT_EQ(f.Lbl("lblRRL", 7).Caption(), "3.700");
  EXPECT_EQ(f.Lbl("lblRRL", 8).Caption(), "4.200");
  // The closing rewrite at the actual section.
  EXPECT_EQ(f.Lbl("lblARL", 14).Caption(), "105.500");
  EXPECT_EQ(f.Lbl("lblARL", 15).Caption(), "105.200");
}

TEST_F(AbutmentSizingTest, NewStandardTopWidthAndRaft) {
  auto& f = OpenBridge();
  f.Txt("txtSpanDist").SetText("7");
  f.Chk("chkNew").SetValue(1);
  f.Opt("optRaft", 1).SetValue(true);
  detail::AbutmentSizing(f, run_);
  EXPECT_EQ(f.Lbl("lblATW").Caption(), "0.75");
  EXPECT_EQ(f.Lbl("lblABB").Caption(), "5");
  EXPECT_EQ(f.Lbl("lblAFB").Caption(), "6");
  EXPECT_EQ(f.Lbl("lblAFDep").Caption(), "0.60");
}

TEST_F(AbutmentSizingTest, FoundingLevelThatIsNotANumberStopsThePhase) {
  auto& f = OpenBridge();
  f.Grid("MSFG3").SetTextMatrix(1, 3, "abc");
  EXPECT_THROW(detail::AbutmentSizing(f, run_), vb::VbError);
  EXPECT_EQ(f.Lbl("lblARL", 1).Caption(), "104.70");  // written before stays
}

}  // namespace
}  // namespace pontivo::hydraulics::test
