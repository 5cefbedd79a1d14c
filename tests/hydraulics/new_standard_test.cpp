// The new-standard sizing: NSlab and the road levels, the velocity and span limits, the pier
// sections from NPier and NPccPier, the abutments, the return wall and the copies made with
// "New" ticked; each lookup on a tiny table and once on the shipped tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/design_db.h"
#include "hydraulics/sizing_phases.h"
#include "sizing_fixture.h"

namespace pontivo::hydraulics::test {
namespace {

// The gaps matter as much as the rows: NSlab knows only span 10, the high-level NPier only height
// 5, NAbutment only heights 6 and 7 and NRetWall only a bearing capacity of 15. Tests that expect
// an error message rely on them. Slab and wall sizes are whole millimetres, shown in metres (620
// becomes 0.62), while the pier and abutment sizes are shown as stored.
constexpr const char* kTinyTables = R"sql(
CREATE TABLE NSlab (Type TEXT, Width SINGLE, Span SINGLE, Thk LONG);
CREATE UNIQUE INDEX NSlab_TWS ON NSlab (Type, Width, Span);
INSERT INTO NSlab VALUES ('H', 7.5, 10, 620), ('S', 7.5, 10, 450);
CREATE TABLE NPier (Type TEXT, Width SINGLE, Span INTEGER, Hgt INTEGER, Vel INTEGER,
  a SINGLE, b SINGLE, cc SINGLE, d SINGLE, e SINGLE, e1 SINGLE, g SINGLE, L SINGLE, f SINGLE,
  G1 SINGLE, G2 SINGLE);
CREATE UNIQUE INDEX NPier_TWSHV ON NPier (Type, Width, Span, Hgt, Vel);
INSERT INTO NPier VALUES ('H', 8.5, 10, 5, 3, 7.1, 2.25, 0.75, 1, 6, 6, 0.9, 1.25, 1.3, 0.45,
  0.45);
INSERT INTO NPier VALUES ('S', 7.95, 10, 3, 3, 7, 2, 0.7, 0.9, 5, 5, 0.8, 1.1, 1.2, 0.4, 0.4);
CREATE TABLE NPccPier (Type TEXT, Width SINGLE, Span INTEGER, Hgt INTEGER, Vel INTEGER,
  a SINGLE, b SINGLE, cc SINGLE, d SINGLE, D1 SINGLE, e SINGLE, e1 SINGLE, g SINGLE, n INTEGER,
  f SINGLE, j SINGLE);
CREATE UNIQUE INDEX NPccPier_TWSHV ON NPccPier (Type, Width, Span, Hgt, Vel);
INSERT INTO NPccPier VALUES ('S', 7.95, 10, 3, 3, 8.55, 1.55, 0.6, 0.75, 0.95, 7.95, 7.95, 0.3,
  12, 0.9, 0.15);
CREATE TABLE NAbutment (Type TEXT, Span INTEGER, Hgt INTEGER, h1 SINGLE, h2 SINGLE, n INTEGER,
  b SINGLE, d SINGLE, x1 SINGLE, x2 SINGLE);
CREATE UNIQUE INDEX NAbutment_TSH ON NAbutment (Type, Span, Hgt);
INSERT INTO NAbutment VALUES ('H', 10, 6, 4.5, 0.45, 4, 3.25, 0.75, 0.45, 0.3);
INSERT INTO NAbutment VALUES ('H', 10, 7, 5.2, 0.5, 5, 3.6, 0.8, 0.5, 0.35);
CREATE TABLE NRaft (Sr INTEGER, Span INTEGER, Hgt INTEGER, RaftThk LONG);
CREATE UNIQUE INDEX NRaft_SSH ON NRaft (Sr, Span, Hgt);
CREATE TABLE NRetWall (SBC SINGLE, Hgt INTEGER, b LONG, c LONG, d LONG, e LONG, f LONG, g LONG,
  h LONG, i LONG, n LONG);
CREATE UNIQUE INDEX NRetWall_SH ON NRetWall (SBC, Hgt);
INSERT INTO NRetWall VALUES (15, 5, 2600, 1700, 900, 350, 1350, 350, 300, 200, 7);
)sql";

// The phases take only the window as argument and find their tables in the app globals, so these
// must be open first. NewStandardSlab then has to run before the pier and abutment phases, because
// it leaves the span, velocity and soffit they work from in NewStandard().
class NewStandardTest : public SizingTest {
 protected:
  // Either source fills the same globals, so a test body runs unchanged on the tiny or the shipped
  // tables.
  void OpenTables(bool shipped) {
    if (shipped) {
      UseShippedTables();
    } else {
      auto& db = UseTinyTables(kTinyTables);
      app::gRsNSlab = db.OpenTable("NSlab");
      app::gRsNPier = db.OpenTable("NPier");
      app::gRsNPccPier = db.OpenTable("NPccPier");
      app::gRsNAbutment = db.OpenTable("NAbutment");
      app::gRsNRaft = db.OpenTable("NRaft");
      app::gRsNRetWall = db.OpenTable("NRetWall");
    }
  }

  // A high-level bridge of 10 m spans, clear width 7.5, overall 8.5, mean velocity 3.4, HFL 100,
  // soffit 105, piers founded at 99.8 (4.2 m high below the 1 m allowance: class 5).
  FrmData& OpenBridge(bool shipped = false) {
    OpenTables(shipped);
    auto& f = Open();
    // Element 0 chooses the high-level bridge (type H in the tables), element 1 the submersible
    // one (type S).
    f.Opt("optSubmurge", 0).SetValue(true);
    f.Lbl("lblBW").SetCaption("7.50");
    f.Lbl("lblOW").SetCaption("8.50");
    f.Txt("txtSpanDist").SetText("10");
    f.Lbl("lblAvgVl").SetCaption("3.40");
    f.Lbl("lblHFL").SetCaption("100.000");
    f.Txt("txtVClr", 1).SetText("0.9");
    f.Txt("txtAfflux").SetText("0.3");
    f.Txt("txtWearCrse").SetText("0.080");
    f.Lbl("lblAScRl").SetCaption("95.000");
    f.Lbl("lblSoffit").SetCaption("105.000");
    // Column 3 holds the founding levels: row 1 is the left abutment, row 2 the right one, and the
    // piers start at row 3. Heights are measured down from the soffit, so the pier stands 105 -
    // 99.8 - 1 = 4.2 m.
    auto& table = f.Grid("MSFG3");
    table.SetRows(4);
    table.SetTextMatrix(1, 3, "99.5");  // left abutment: 5.5 m, class 6
    table.SetTextMatrix(2, 3, "98.6");  // right abutment: 6.4 m, class 7
    table.SetTextMatrix(3, 3, "99.8");
    f.Txt("txtRW", 2).SetText("4.2");
    f.Cbo("cboSBC").SetText("15");
    return f;
  }
};

TEST(NewStandardRules, HeightClassRoundsUp) {
  EXPECT_EQ(HeightClassUp(4.2f), 5);
  EXPECT_EQ(HeightClassUp(6.0f), 6);
  EXPECT_EQ(HeightClassUp(6.5f), 7);  // 6.5 rounds to 6, below 6.5
  // Halves go to the even number first: 2.5 becomes 2, which is below 2.5, so one is added.
  // Rounding halves upwards would give 3 at once, and adding one regardless would give 4.
  EXPECT_EQ(HeightClassUp(2.5f), 3);
  EXPECT_EQ(HeightClassUp(10.01f), 11);
}

TEST_F(NewStandardTest, SlabFromNSlabAndTheRoadLevelsWithIt) {
  auto& f = OpenBridge();
  // A thickness from before, so that 0.62 below can only come from the NSlab row for H, 7.5 and
  // 10.
  f.Lbl("lblSlbThkC").SetCaption("0.700");
  detail::NewStandardSlab(f);
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(f.Lbl("lblSlbThkC").Caption(), "0.62");
  EXPECT_EQ(f.Lbl("lblSlbThkE").Caption(), "0.62");
  // 100 + 0.62 + 0.9 + 0.3 + 0.08 = 101.9; above the abutment scour level 95 by 6.9.
  for (const char* l : {"lblRTLc", "lblRTLe", "lblARTLc", "lblARTLe"}) {
    EXPECT_EQ(f.Lbl(l).Caption(), "101.900") << l;
  }
  EXPECT_EQ(f.Lbl("lblHRTL").Caption(), "6.900");
  // The computed level also goes into the two text boxes, replacing whatever was typed there.
  EXPECT_EQ(f.Txt("txtRTL").Text(), "101.900");
  EXPECT_EQ(f.Txt("txtBoxRTL").Text(), "101.900");
  EXPECT_EQ(NewStandard().span, 10);
  // The mean velocity 3.40 is kept as the whole number 3, the form in which the pier tables are
  // keyed. Velocity 3 and span 10 both lie within the limits, hence no message.
  EXPECT_EQ(NewStandard().velocity, 3);
  EXPECT_EQ(NewStandard().soffit, 105.0f);
}

TEST_F(NewStandardTest, SubmersibleSlabKeepsTheTypedRoadLevelAndGetsNoLimits) {
  auto& f = OpenBridge();
  f.Opt("optSubmurge", 1).SetValue(true);
  f.Txt("txtRTL").SetText("101.5");
  // A high-level bridge would get the message about a velocity below 3 here. For a submersible one
  // this phase keeps the 1, and raising it is left to the pier phase.
  f.Lbl("lblAvgVl").SetCaption("1.00");
  detail::NewStandardSlab(f);
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(f.Lbl("lblSlbThkC").Caption(), "0.45");
  // The labels show the typed 101.5 with three decimals, but the text box keeps it exactly as
  // typed.
  EXPECT_EQ(f.Lbl("lblRTLc").Caption(), "101.500");
  EXPECT_EQ(f.Lbl("lblRTLe").Caption(), "101.500");
  EXPECT_EQ(f.Txt("txtRTL").Text(), "101.5");
  EXPECT_EQ(NewStandard().velocity, 1);
}

TEST_F(NewStandardTest, MissingSlabRowAndTheLimitsInTheirOrder) {
  auto& f = OpenBridge();
  f.Txt("txtSpanDist").SetText("5.4");
  f.Lbl("lblAvgVl").SetCaption("2.40");
  f.Lbl("lblSlbThkC").SetCaption("0.700");
  // A missing slab row is reported first and does not end the phase: the velocity and the span are
  // still brought within their limits.
  for (const char* m :
       {"Error- Check Slab Datab...", "Your velocity is less then 3, so it will take 3",
        "Your Span Length is less then 6, so it will take 6"}) {
    desk_.prompts().ExpectMsgBox(m);
  }
  detail::NewStandardSlab(f);
  EXPECT_EQ(Messages().size(), 3u);
  // With no row found, the old thickness stays on show.
  EXPECT_EQ(f.Lbl("lblSlbThkC").Caption(), "0.700");
  EXPECT_EQ(NewStandard().span, 6);
  EXPECT_EQ(NewStandard().velocity, 3);
  // The limit changes only the span kept for the later phases, not the user's entry.
  EXPECT_EQ(f.Txt("txtSpanDist").Text(), "5.4");

  // The same window again, now past the upper limits of 12 m and 6. The kept values must follow
  // the new entries rather than stay at 6 and 3 from the first pass.
  f.Txt("txtSpanDist").SetText("12.6");
  f.Lbl("lblAvgVl").SetCaption("6.60");
  for (const char* m :
       {"Error- Check Slab Datab...", "Your velocity is greater then 6, so it will take 6",
        "Your Span Length is greater then 12, so it will take 12"}) {
    desk_.prompts().ExpectMsgBox(m);
  }
  detail::NewStandardSlab(f);
  EXPECT_EQ(NewStandard().span, 12);
  EXPECT_EQ(NewStandard().velocity, 6);
}

TEST_F(NewStandardTest, HighLevelPiersHeldToTheirHeightsAndNamedWhenMissing) {
  auto& f = OpenBridge();
  detail::NewStandardSlab(f);
  auto& table = f.Grid("MSFG3");
  // Row 3 keeps the pier at 99.8, whose class 5 is in the table; the second pier fails after it.
  table.SetRows(5);
  table.SetTextMatrix(4, 3, "101.5");  // 2.5 m: class 3, held at 4, which the table lacks
  desk_.prompts().ExpectMsgBox("Your Height is less then 4, so it will take 4");
  desk_.prompts().ExpectMsgBox("Error-Chk HighLevel Width=8.5, Span=10, Height=4, Velocity=3");
  // The sections start empty: what an RCC pier has no column for shows nothing of before.
  f.Lbl("lblPvl", 9).SetCaption("old n");
  detail::NewStandardPiers(f);
  EXPECT_EQ(Messages().size(), 2u);
  // The section of the first pier stays on show, as the failed search for the second does not
  // clear it. Elements 4 and 9 belong to D1 and n, which only NPccPier has, so 9 must be empty.
  const std::vector<std::pair<int, const char*>> expected = {
      {0, "7.1"}, {1, "2.25"}, {2, "0.75"}, {3, "1"},     {5, "6"},     {6, "6"},
      {7, "0.9"}, {8, "1.25"}, {10, "1.3"}, {12, "0.45"}, {13, "0.45"}, {9, ""}};
  for (const auto& [index, text] : expected) {
    EXPECT_EQ(f.Lbl("lblPvl", index).Caption(), text) << index;
  }
}

TEST_F(NewStandardTest, SubmersiblePiersRaiseTheVelocityOnceAndTakeTheirVariant) {
  auto& f = OpenBridge();
  f.Opt("optSubmurge", 1).SetValue(true);
  // The pier tables are searched by the overall width, the slab table by the clear width, which
  // stays 7.5 here.
  f.Lbl("lblOW").SetCaption("7.95");
  f.Lbl("lblAvgVl").SetCaption("2.00");
  auto& table = f.Grid("MSFG3");
  table.SetRows(5);
  // The height is 105 - 101.2 - 1 = 2.8 m. Class 3 is used as it is: the lower limit of 4 seen for
  // high-level piers does not apply to submersible ones.
  table.SetTextMatrix(3, 3, "101.2");  // 2.8 m: class 3
  table.SetTextMatrix(4, 3, "101.3");
  f.Lbl("lblPvl", 4).SetCaption("old");
  f.Lbl("lblPvl", 9).SetCaption("old");
  // RCC goes first, so the second pass also shows that its L of 1.1 is cleared before the PCC
  // section is written.
  for (bool pcc : {false, true}) {
    SCOPED_TRACE(pcc ? "PCC" : "RCC");
    f.Chk("chkPCC").SetValue(pcc ? 1 : 0);
    // Needed in each pass: it sets the kept velocity back to 2. Without it the PCC pass would
    // start from the raised 3 and no message would come.
    detail::NewStandardSlab(f);
    // Messages pile up over both passes, so the count is taken just before the pier phase and only
    // the increase is checked.
    const auto before = Messages().size();
    // Two piers, one message: the raised velocity stays for the second pier.
    desk_.prompts().ExpectMsgBox("Your velocity is less then 3, so it will take 3");
    detail::NewStandardPiers(f);
    EXPECT_EQ(Messages().size(), before + 1);
    EXPECT_EQ(NewStandard().velocity, 3);
    EXPECT_EQ(f.Lbl("lblPvl", 0).Caption(), pcc ? "8.55" : "7");
    // Each variant shows its own columns only: a PCC pier has no L, an RCC pier no D1 or n.
    EXPECT_EQ(f.Lbl("lblPvl", 8).Caption(), pcc ? "" : "1.1");
    EXPECT_EQ(f.Lbl("lblPvl", 4).Caption(), pcc ? "0.95" : "");
    EXPECT_EQ(f.Lbl("lblPvl", 9).Caption(), pcc ? "12" : "");
  }
}

TEST_F(NewStandardTest, AbutmentsReturnWallAndTheCopiesOfNew) {
  auto& f = OpenBridge();
  detail::NewStandardSlab(f);
  // The pier section has to be on show before the abutment phase, since the copies checked below
  // include its a (7.1) and d (1).
  detail::NewStandardPiers(f);
  // Ticked only after the pier phase, so the copies of the pier section cannot have been made
  // there.
  f.Chk("chkNew").SetValue(1);
  f.Lbl("lblPRL", 8).SetCaption("105.500");
  detail::NewStandardAbutments(f);
  EXPECT_TRUE(Messages().empty());
  // Both abutments found: the right one's section (class 7) stays on show.
  const char* right[] = {"5.2", "0.5", "5", "3.6", "0.8", "0.5", "0.35"};
  // One set of labels serves both abutments. The left one (class 6) is written first and the right
  // one overwrites it, in the column order h1, h2, n, b, d, x1, x2.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(f.Lbl("lblAbt", i).Caption(), right[i]) << i;
  // Return wall 4.2 m high is keyed 5 under a bearing capacity of 15.
  const char* wall[] = {"4.2", "2.6", "1.7", "0.9", "0.35", "1.35", "0.35", "0.3", "0.2", "7"};
  // Element 0 repeats the typed height, not its class. The next eight are b to i turned from
  // millimetres into metres (2600 gives 2.6), while n is a count and stays 7.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(f.Lbl("lblRetvl", i).Caption(), wall[i]) << i;
  // The copies of "New": an RCC pier has no batter.
  EXPECT_EQ(f.Lbl("lblABB").Caption(), "0");
  EXPECT_EQ(f.Lbl("lblATW").Caption(), "0.9");
  EXPECT_EQ(f.Lbl("lblAFLen").Caption(), "9.1");
  EXPECT_EQ(f.Lbl("lblAFB").Caption(), "5");
  EXPECT_EQ(f.Lbl("lblAFDep").Caption(), "0.8");
  EXPECT_EQ(f.Lbl("lblPFLen").Caption(), "7.1");
  EXPECT_EQ(f.Lbl("lblPTW").Caption(), "1");
  EXPECT_EQ(f.Lbl("lblPBatter").Caption(), "0");
  // The level of 105.5 set above, less 0.9.
  EXPECT_EQ(f.Lbl("lblPRL", 9).Caption(), "104.6");
}

TEST_F(NewStandardTest, MissingAbutmentAndWallRows) {
  auto& f = OpenBridge();
  detail::NewStandardSlab(f);
  f.Grid("MSFG3").SetTextMatrix(2, 3, "97");  // right abutment 8 m: no row
  // NRetWall has no row for 25 either, yet only the abutment is reported: a missing wall row gives
  // no message, just empty labels.
  f.Cbo("cboSBC").SetText("25");
  f.Lbl("lblRetvl", 1).SetCaption("old");
  desk_.prompts().ExpectMsgBox("Error-Chk Abutment Right Span=10, Height=8");
  detail::NewStandardAbutments(f);
  EXPECT_EQ(Messages().size(), 1u);
  // The right abutment's failed search writes nothing, so the section found just before it
  // remains.
  EXPECT_EQ(f.Lbl("lblAbt", 0).Caption(), "4.5");  // the left abutment's section
  EXPECT_EQ(f.Lbl("lblRetvl", 1).Caption(), "");   // no wall row: no section of before
  EXPECT_EQ(f.Lbl("lblRetvl", 0).Caption(), "4.2");
}

TEST_F(NewStandardTest, ShippedTablesGiveTheirRows) {
  auto& f = OpenBridge(/*shipped=*/true);
  detail::NewStandardSlab(f);
  EXPECT_EQ(f.Lbl("lblSlbThkC").Caption(), "0.76");
  detail::NewStandardPiers(f);
  EXPECT_EQ(f.Lbl("lblPvl", 0).Caption(), "7.1");
  EXPECT_EQ(f.Lbl("lblPvl", 13).Caption(), "0.45");
  // Both abutments are now 105 - 99.5 = 5.5 m high, class 6, so the section on show is the same
  // whichever was written last.
  f.Grid("MSFG3").SetTextMatrix(2, 3, "99.5");
  f.Txt("txtRW", 2).SetText("4");
  detail::NewStandardAbutments(f);
  // No prompt was announced in this test, so each key searched for must have its row in the
  // shipped tables.
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(f.Lbl("lblAbt", 0).Caption(), "4.5");
  EXPECT_EQ(f.Lbl("lblRetvl", 1).Caption(), "2.6");
  EXPECT_EQ(f.Lbl("lblRetvl", 8).Caption(), "0.2");
}

}  // namespace
}  // namespace pontivo::hydraulics::test
