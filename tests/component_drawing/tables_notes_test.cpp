// The hydraulics and material tables and the general notes.

#include <string>
#include <vector>

#include "app/num_helper.h"
#include "cad/text_room.h"
#include "component_drawing/tables_notes.h"
#include "drawing_test_support.h"

namespace pontivo::component_drawing::test {
namespace {

// The number helper is dropped only after the base teardown, so it is still there for whatever
// that teardown does with the window.
class TablesTest : public DrawingTest {
 protected:
  // The design window's fields compute as they are typed into: the number helper is needed.
  void SetUp() override {
    DrawingTest::SetUp();
    app::gNumHelper = std::make_unique<app::NumHelper>();
  }
  void TearDown() override {
    DrawingTest::TearDown();
    app::gNumHelper.reset();
  }

  // A failed EXPECT does not stop the test, so at(0) is used to throw on an empty list instead of
  // reading past it. The reference is into the current drawing and must not be kept beyond it.
  const cad::Table& OnlyTable() const {
    const auto tables = All<cad::Table>(cad::EntityKind::kTable);
    EXPECT_EQ(tables.size(), 1u);
    return *tables.at(0);
  }
};

// Most values are copied as they stand, but the table adds "1:" before the gradient and " m."
// after the two levels. Rows whose fields were left empty show an empty value.
TEST_F(TablesTest, HydraulicsTableTakesTheDesignWindowsValues) {
  auto& f = Window();
  ConnectNew();
  // The window recomputes the catchment discharge from the design tables, not open here.
  desk_.prompts().ExpectMsgBox("Object variable or With block variable not set");
  f.Txt("txtCatchment").SetText("12.5");
  f.Txt("txtGradent").SetText("500");
  f.Txt("txtHFL").SetText("102.5");
  // The labels are filled after the typed fields, because typing makes the window compute and
  // could replace them.
  f.Lbl("lblTotDis").SetCaption("345.67");
  f.Lbl("lblAvgVl").SetCaption("2.31");
  f.Lbl("lblAScRl").SetCaption("96.20");
  // Of the obstruction figures, index 2 is the percentage and index 3 the afflux.
  f.Lbl("lblOArea", 2).SetCaption("8.5");
  f.Lbl("lblOArea", 3).SetCaption("0.12");
  HydTable(10, 20);
  const cad::Table& t = OnlyTable();
  EXPECT_EQ(t.InsertionPoint(), (cad::Point{10, 20, 0}));
  EXPECT_EQ(t.Rows(), 13);
  EXPECT_EQ(t.Columns(), 4);
  const std::vector<std::vector<std::string>> expected = {
      {"HYDRAULICS TABLE", "", "", ""},
      {"SrNo.", "COMPONENTS", "VALUE", "REMARK"},
      {"1", "ALIGNMENT", "", ""},
      {"2", "CATCHMENT AREA", "12.5", ""},
      {"3", "BED SLOPE", "1:500", ""},
      {"4", "RUGOSITY COEFFICIENT", "", ""},
      {"5", "MAX. COMPARTMENTAL VELOCITY", "", ""},
      {"6", "L.B.L./S.W.L", "", ""},
      {"7", "TALLIED H.F.L.", "102.5 m.", ""},
      {"8", "DISCHARGE MANNING AT H.F.L.", "345.67", ""},
      {"9", "SCOUR LEVEL", "96.20 m.", ""},
      {"10", "% OBSTRUCTION", "8.5", ""},
      {"11", "AFFLUX", "0.12", ""},
  };
  for (int r = 0; r < 13; ++r) {
    for (int c = 0; c < 4; ++c) {
      EXPECT_EQ(t.GetText(r, c), expected[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)])
          << r << "," << c;
    }
  }
  const double widths[] = {0.7, 3.7, 2.7, 3.7};
  for (int c = 0; c < 4; ++c) EXPECT_DOUBLE_EQ(t.GetColumnWidth(c), widths[c]);
  EXPECT_DOUBLE_EQ(t.GetRowHeight(5), 0.5);

  // The "1:" is put in front even when there is no gradient. The drawing now holds two tables, so
  // the new one is at index 1.
  f.Txt("txtGradent").SetText("");
  HydTable(0, 0);
  EXPECT_EQ(All<cad::Table>(cad::EntityKind::kTable)[1]->GetText(4, 2), "1:");
}

TEST_F(TablesTest, HydraulicsTablePassesItsFailureOn) {
  Window();
  // Not connected: nothing to add to, and no trap of its own.
  EXPECT_THROW(HydTable(0, 0), vb::VbError);
}

// Row 0 is the title and row 1 the headings, so item n stands in row n + 1 and nine items make 11
// rows. The title holds a backslash and an n, not a real line break.
TEST_F(TablesTest, MaterialTableRowsAndTitle) {
  ConnectNew();
  MatTable(20, 20);
  const cad::Table& t = OnlyTable();
  EXPECT_EQ(t.Rows(), 11);
  EXPECT_EQ(t.GetText(0, 0),
            "MATERIAL TABLE\\nNote :- Type plans are used for estimation purpose only (Valid only "
            "for right span i.e. zero degree skew.)");
  EXPECT_EQ(t.GetText(1, 3), "TYPE OF DRAWING");
  EXPECT_EQ(t.GetText(2, 0), "1");
  EXPECT_EQ(t.GetText(2, 2), "Bituminus wearing Coat of (0.075)");
  EXPECT_EQ(t.GetText(2, 3), "");
  EXPECT_EQ(t.GetText(10, 0), "9");
  EXPECT_EQ(t.GetText(10, 1), "Solid Returns");
  EXPECT_EQ(t.GetText(10, 3), "DRG.NO BR.-NGP/2002-058");
}

// Nothing is connected here either, but MatTable shows the error in a message and returns, where
// HydTable throws it.
TEST_F(TablesTest, MaterialTableFailureIsShown) {
  desk_.prompts().ExpectMsgBox("Object variable or With block variable not set");
  MatTable(0, 0);
}

// The arguments of GenNotes do not place the notes: they start from gInsPt, not from 99, 99. Each
// note first steps down 0.38, so the first stands at 10 - 0.38 = 9.62 and the last at 10 - 18 x
// 0.38 = 3.16. That point is stored back in gInsPt, and gTxtHt changes from 0.5 to the 0.2 used
// for the notes.
TEST_F(TablesTest, GeneralNotesStepDownFromTheWorkingPoint) {
  ConnectNew();
  Ctx().gInsPt = {30, 10, 0};
  Ctx().gTxtHt = 0.5;
  GenNotes(99, 99);
  auto texts = All<cad::Text>(cad::EntityKind::kText);
  ASSERT_EQ(texts.size(), 18u);
  for (std::size_t k = 0; k < 18; ++k) {
    EXPECT_EQ(texts[k]->TextString(), kGeneralNotes[k]);
    EXPECT_DOUBLE_EQ(texts[k]->InsertionPoint().x, 30);
    EXPECT_NEAR(texts[k]->InsertionPoint().y, 10 - 0.38 * static_cast<double>(k + 1), 1e-9);
    EXPECT_DOUBLE_EQ(texts[k]->Height(), 0.2);
  }
  EXPECT_NEAR(Ctx().gInsPt[1], 10 - 6.84, 1e-9);
  EXPECT_DOUBLE_EQ(Ctx().gTxtHt, 0.2);
  // A second call writes straight under the first.
  GenNotes(0, 0);
  texts = All<cad::Text>(cad::EntityKind::kText);
  ASSERT_EQ(texts.size(), 36u);
  EXPECT_NEAR(texts[18]->InsertionPoint().y, texts[17]->InsertionPoint().y - 0.38, 1e-9);
}

// Double blanks and trailing blanks are part of the texts, so tidying the strings breaks this
// test. The last note is the one without a blank at its end, which is why the loop stops before
// it.
TEST_F(TablesTest, NoteTextsKeepTheirBlanks) {
  EXPECT_EQ(std::string(kGeneralNotes[6]),
            "7] TWO LANE OF CLASS A OR ONE OF IRC 70R PRODUCING WORST EFFECT ARE  CONSIDERED FOR "
            "DESIGN. ");
  EXPECT_EQ(std::string(kGeneralNotes[9]),
            "10] RUBBLE PITCHING SHALL BE DONE ON BOTH SIDES OF APPROCHES IN THE FLOOD ZONE   UPTO "
            "R.L. :- ");
  EXPECT_EQ(std::string(kGeneralNotes[17]),
            "18] ANNULAR FILLING IN PCC M-10 SHALL BE PROVIDED AROUND ABUTMENT UPTO ROCK TOP.");
  for (int k = 0; k < 17; ++k) EXPECT_EQ(std::string(kGeneralNotes[k]).back(), ' ') << k;
}

TEST_F(TablesTest, DrawingReadsBackInTheOutsideReader) {
  auto& f = Window();
  ConnectNew();
  f.Txt("txtHFL").SetText("102.5");
  f.Lbl("lblTotDis").SetCaption("345.67");
  HydTable(0, 20);
  // GenNotes will write from here, whatever arguments it is given below.
  Ctx().gInsPt = {24, 20, 0};
  MatTable(12, 20);
  GenNotes(30, 0);
  const auto dumped = CheckedDump("component_drawing_tables");
  if (dumped.empty()) GTEST_SKIP() << "python3-ezdxf is not installed";
  std::vector<std::string> inserts, notes;
  for (const auto& d : dumped) {
    // The reader reports a table as an INSERT with its cell texts joined by "~", so only the notes
    // come as separate TEXT entities.
    if (d.type == "INSERT") inserts.push_back(d.f.at("texts"));
    if (d.type == "TEXT") notes.push_back(d.f.at("text"));
  }
  ASSERT_EQ(inserts.size(), 2u);
  // Each cell in the lines it is written in to keep to its column ("\n" between them).
  EXPECT_NE(inserts[0].find("HYDRAULICS TABLE~SrNo.~COMPONENTS~VALUE~REMARK~1~ALIGNMENT"),
            std::string::npos)
      << inserts[0];
  EXPECT_NE(inserts[0].find("DISCHARGE MANNING\\nAT H.F.L.~345.67"), std::string::npos);
  EXPECT_NE(inserts[0].find("TALLIED H.F.L.~102.5 m."), std::string::npos);
  // The title's "\n" is a line break in the drawing.
  EXPECT_NE(inserts[1].find("MATERIAL TABLE\\nNote :- Type plans"), std::string::npos)
      << inserts[1];
  ASSERT_EQ(notes.size(), 18u);
  for (std::size_t k = 0; k < 18; ++k) EXPECT_EQ(notes[k], kGeneralNotes[k]);

  // The serial-number heading of both tables, measured with the font of the sheet's text style
  // as ezdxf draws it: one line, inside its 0.7 column; the other cells at the table's height.
  const std::string file = gCadDoc->FullName().string();
  int headings = 0;
  for (const std::string& line : cad::test::Lines(cad::test::RunChecker({"cell-fonts", file}).output)) {
    if (line.rfind("CELL|", 0) != 0) continue;
    // Reads the number after "|name=" in a checker line; the 2 skips the bar and the equals sign.
    // A missing field gives -1, which the height comparisons cannot accept.
    const auto field = [&](const std::string& name) {
      const std::size_t at = line.find("|" + name + "=");
      return at == std::string::npos ? -1.0 : std::stod(line.substr(at + name.size() + 2));
    };
    // The short prefix also catches a heading that was broken over several lines, so that the
    // one-line check below can fail on it.
    if (line.rfind("CELL|SrN", 0) != 0) {
      EXPECT_DOUBLE_EQ(field("height"), 0.2) << line;
      continue;
    }
    ++headings;
    EXPECT_EQ(line.rfind("CELL|SrNo.|lines=1|", 0), 0u) << line;
    // The text must leave 0.12 of the column free: 0.7 - 0.12 = 0.58, the width that the height
    // below is worked out from.
    EXPECT_LE(field("measured"), field("room") - 0.12) << line;
    EXPECT_NEAR(field("room"), 0.7, 1e-9) << line;
    // As high as the program's measure of its room lets it be (0.58 for 5 characters).
    EXPECT_NEAR(field("height"), 0.58 / (5 * cad::kCharWidth), 1e-9) << line;
  }
  // One heading for each table. Without this count the loop would pass even if the checker had
  // listed no cells.
  EXPECT_EQ(headings, 2);
  EXPECT_TRUE(cad::test::TextFitFindings(file, -100, -100, 100, 100).empty());
}

}  // namespace
}  // namespace pontivo::component_drawing::test
