// The obstruction-area imports of the "Obstruction" page (four buttons, four files, four grids),
// the figures and notes they give, the design check state, the manual passing area, and files
// that are not what the CAD-side routine writes. Fixture files are in data/areas beside this file.
#include "design_input/area_import.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "design_input/placeholders.h"
#include "grid_edit_fixture.h"
#include "platform/vb/error.h"
#include "support/vb_error.h"

namespace pontivo::design_input::test {
namespace {

namespace fs = std::filesystem;

// parent_path() removes the last folder of PONTIVO_TEST_DATA_DIR; a trailing slash there would be
// removed in its place and the folder would stay.
fs::path AreasDir() {
  return fs::path(PONTIVO_TEST_DATA_DIR).parent_path() / "design_input" / "data" / "areas";
}

// An OFL sheet with the one label the imports read.
class FakeOflSheet : public fk::Form {
 public:
  FakeOflSheet() : Form("frmOFL") {}

 private:
  // The label gets no caption here, so the total reads as empty until ProvideOflTotal sets one.
  void Build() override { Add<fk::Label>("lblTotWetArea"); }
};

class AreaImportTest : public GridEditTest {
 protected:
  void SetUp() override {
    GridEditTest::SetUp();
    project_ = dir_ / "project";
    fs::create_directories(project_);
  }

  void TearDown() override {
    // The provider is withdrawn first, so that no later test is handed this test's sheet.
    ProvideWindow("frmOFL", {});
    GridEditTest::TearDown();
  }

  // The window of a calculated project: total wetted area, total area A of the compartments and
  // average velocity as the calculation leaves them.
  FrmData& OpenCalculated(const std::string& total = "100", const std::string& velocity = "2") {
    // The folder ends in "/" as the imports are given it here. An empty total stands for a project
    // not yet calculated.
    auto& f = Open();
    f.Txt("txtProjDir").SetText(project_.string() + "/");
    f.Lbl("lblTotWetArea").SetCaption(total);
    f.Lbl("lblTTArea").SetCaption(total);
    f.Lbl("lblAvgVl").SetCaption(velocity);
    return f;
  }

  // An OFL sheet whose total wetted area reads `total`.
  void ProvideOflTotal(const std::string& total) {
    // Registers the sheet and then writes its label through LinkedWindow, the way a linked window
    // is looked up.
    ProvideWindow("frmOFL", []() -> fk::Form& { return fk::Forms::Get<FakeOflSheet>(); });
    LinkedWindow("frmOFL").Lbl("lblTotWetArea").SetCaption(total);
  }

  // The name given in `as` decides which button finds the file. Overwriting lets one test run a
  // second import with other contents.
  void Place(const std::string& fixture, const std::string& as) {
    fs::copy_file(AreasDir() / fixture, project_ / as, fs::copy_options::overwrite_existing);
  }

  fs::path project_;
};

// The file that each button reads from the project folder. A name not listed falls through to the
// last one, so a misspelt button would be taken for cmdOpen3.
const char* FileOf(const std::string& button) {
  if (button == "cmdOpen") return "Area.tmp";
  if (button == "cmdOpen1") return "Area1.tmp";
  if (button == "cmdOpen2") return "Area2.tmp";
  return "Area3.tmp";
}

const char* GridOf(const std::string& button) {
  if (button == "cmdOpen") return "MSFGO";
  if (button == "cmdOpen1") return "MSFGO1";
  if (button == "cmdOpen2") return "MSFGO2";
  return "MSFGO3";
}

// One click on an import button with all it must leave behind. The total belongs to the window for
// cmdOpen and cmdOpen2 and to the OFL sheet for cmdOpen1 and cmdOpen3.
struct ImportCase {
  const char* name;
  const char* button;
  const char* fixture;
  const char* total;                // A: lblTTArea, or the OFL sheet's total
  const char* assumed;              // txtAfflux
  Rows rows;                        // the grid below its heading
  std::vector<std::string> labels;  // obstructed, unobstructed, percentage, afflux
  std::vector<std::string> messages;
  // The state is 0 when the import ends without a note, 1 when it gives one, and -1 when it stops
  // on an error before reaching a verdict.
  int safe_state;
};

const char* const kNote3087 = "NOTE :- Here 30.87% of obstruction is Greator then 30%";

// A span file lists the open areas, so its sum is the unobstructed area and the rest of the total
// is obstructed; an obstruction file works the other way round. With a total of 100, spans adding
// up to 69.13 leave 30.87 obstructed, while obstructions of 9.25 leave 90.75 open. The limits are
// compared with the figures as shown: 30 / 99.99 is 30.003 %, but it shows as 30.00 and gives no
// note.
std::vector<ImportCase> ImportCases() {
  // The total row has no number. At velocity 2 these spans give an afflux of 0.23926 x ((100 /
  // 69.13)^2 - 1) = 0.261, shown as 0.26, which the cases set against assumed values above, at and
  // below it.
  const Rows two_spans = {
      {"1", "Span-1", "25.00"}, {"2", "Span-2", "44.13"}, {"", "Total", "69.13"}};
  // clang-format off
  return {
      {"spans: totals as shown, percentage note",
       "cmdOpen", "two_spans.tmp", "100", "0.3", two_spans,
       {"30.87", "69.13", "30.87", "0.26"}, {kNote3087}, 1},
      {"spans: both notes, percentage first",
       "cmdOpen", "two_spans.tmp", "100", "0.2", two_spans,
       {"30.87", "69.13", "30.87", "0.26"},
       {kNote3087, "NOTE :- Here Afflux = 0.26 is Greator then assumed Afflux 0.2"}, 1},
      {"spans: afflux equal to the assumed one gives no note",
       "cmdOpen", "two_spans.tmp", "100", "0.26", two_spans,
       {"30.87", "69.13", "30.87", "0.26"}, {kNote3087}, 1},
      {"obstructions: three lines",
       "cmdOpen2", "three_obstructions.tmp", "100", "0.3",
       {{"1", "Left Abutment", "3.50"}, {"2", "Right Abutment", "3.50"}, {"3", "Pier-1", "2.25"},
        {"", "Total", "9.25"}},
       {"9.25", "90.75", "9.25", "0.05"}, {}, 0},
      {"obstructions: two lines put the total in row 3",
       "cmdOpen2", "two_obstructions.tmp", "100", "0.3",
       {{"1", "Left Abutment", "3.50"}, {"2", "Right Abutment", "3.50"}, {"", "Total", "7.00"}},
       {"7", "93", "7.00", "0.04"}, {}, 0},
      {"30.00 % gives no note",
       "cmdOpen2", "obstructions_30.tmp", "100", "0.3",
       {{"1", "Left Abutment", "30.00"}, {"2", "Right Abutment", "0.00"}, {"", "Total", "30.00"}},
       {"30", "70", "30.00", "0.25"}, {}, 0},
      {"30.01 % gives the note",
       "cmdOpen2", "obstructions_30_01.tmp", "100", "0.3",
       {{"1", "Left Abutment", "15.00"}, {"2", "Right Abutment", "15.01"}, {"", "Total", "30.01"}},
       {"30.01", "69.99", "30.01", "0.25"},
       {"NOTE :- Here 30.01% of obstruction is Greator then 30%"}, 1},
      {"above 30 % but shown as 30.00 gives no note",
       "cmdOpen2", "obstructions_30.tmp", "99.99", "0.3",
       {{"1", "Left Abutment", "30.00"}, {"2", "Right Abutment", "0.00"}, {"", "Total", "30.00"}},
       {"30", "69.99", "30.00", "0.25"}, {}, 0},
      {"OFL spans use the OFL total",
       "cmdOpen1", "two_spans.tmp", "100", "0.3", two_spans,
       {"30.87", "69.13", "30.87", "0.26"}, {kNote3087}, 1},
      {"OFL obstructions check 30 % too, never the afflux",
       "cmdOpen3", "obstructions_30_01.tmp", "80", "0.3",
       {{"1", "Left Abutment", "15.00"}, {"2", "Right Abutment", "15.01"}, {"", "Total", "30.01"}},
       {"30.01", "49.99", "37.51", "0.37"},
       {"NOTE :- Here 37.51% of obstruction is Greator then 30%"}, 1},
      {"OFL obstructions within limits are safe",
       "cmdOpen3", "obstructions_30.tmp", "100", "0.1",
       {{"1", "Left Abutment", "30.00"}, {"2", "Right Abutment", "0.00"}, {"", "Total", "30.00"}},
       {"30", "70", "30.00", "0.25"}, {}, 0},
      {"empty span file: note, then the afflux fails",
       "cmdOpen", "empty.tmp", "100", "0.3",
       {{"1", "Total", "0.00"}},
       {"100", "0", "100.00", ""},
       {"NOTE :- Here 100.00% of obstruction is Greator then 30%", "Division by zero"}, -1},
      {"empty obstruction file",
       "cmdOpen2", "empty.tmp", "100", "0",
       {{"1", "Abtmt LS", ""}, {"", "Abtmt RS", ""}, {"", "Total", "0.00"}},
       {"0", "100", "0.00", "0.00"}, {}, 0},
      {"text that is no number reads 0",
       "cmdOpen", "not_numbers.tmp", "100", "0.3",
       {{"1", "Span-1", "0.00"}, {"2", "Span-2", "12.50"}, {"3", "Span-3", "0.00"},
        {"4", "Span-4", "-3.00"}, {"", "Total", "9.50"}},
       {"90.5", "9.5", "90.50", "26.27"},
       {"NOTE :- Here 90.50% of obstruction is Greator then 30%",
        "NOTE :- Here Afflux = 26.27 is Greator then assumed Afflux 0.3"}, 1},
      {"tags are four characters, accented ones included",
       "cmdOpen2", "cp1252_tags.tmp", "100", "0.3",
       {{"1", "Left Abutment", "12.50"}, {"2", "Right Abutment", "7.00"}, {"", "Total", "19.50"}},
       {"19.5", "80.5", "19.50", "0.13"}, {}, 0},
      {"a line shorter than the tag stops the reading",
       "cmdOpen2", "short_line.tmp", "100", "0.3",
       {{"1", "Left Abutment", "3.50"}, {"", "Abtmt RS", ""}, {"", "Pier", ""}},
       {"", "", "", ""},
       {"Invalid procedure call or argument (Area2.tmp, line 2: shorter than its four-character "
        "tag)"}, -1},
      {"a number beyond the range stops the reading",
       "cmdOpen", "huge_number.tmp", "100", "0.3",
       {{"1", "Span-1", "5.00"}, {"", "", ""}},
       {"", "", "", ""},
       {"Overflow (Area.tmp, line 2: the area is not a number the program can hold)"}, -1},
  };
  // clang-format on
}

class AreaImports : public AreaImportTest, public ::testing::WithParamInterface<ImportCase> {};

// Runs one case through the real button. Messages must come in the listed order, and the whole
// list is compared afterwards.
TEST_P(AreaImports, FillGridLabelsNotesAndCheckState) {
  const ImportCase& k = GetParam();
  const bool ofl = std::string(k.button) == "cmdOpen1" || std::string(k.button) == "cmdOpen3";
  // For an OFL case the window's own total is 55, a different figure from the sheet's, so using
  // the wrong total would show in the labels.
  auto& f = OpenCalculated(ofl ? "55" : k.total);
  if (ofl) ProvideOflTotal(k.total);
  f.Txt("txtAfflux").SetText(k.assumed);
  Place(k.fixture, FileOf(k.button));
  for (const std::string& m : k.messages) desk_.prompts().ExpectMsgBox(m);

  f.Cmd(k.button).Click();

  auto& g = f.Grid(GridOf(k.button));
  EXPECT_EQ(DataRows(g), k.rows);
  // The OFL figures have their own four labels, 10 to 13, beside 0 to 3 for the other two buttons.
  const int first = ofl ? 10 : 0;
  const std::vector<std::string> labels = {
      f.Lbl("lblOArea", first).Caption(), f.Lbl("lblOArea", first + 1).Caption(),
      f.Lbl("lblOArea", first + 2).Caption(), f.Lbl("lblOArea", first + 3).Caption()};
  EXPECT_EQ(labels, k.labels);
  EXPECT_EQ(desk_.prompts().Messages(), k.messages);
  EXPECT_EQ(gSafeState, k.safe_state);
  // An empty first label marks the cases where reading stopped. In those the total is not shown
  // either, although the rows read so far stay in the grid.
  const bool read = k.labels[0] != "";
  EXPECT_EQ(f.Lbl(ofl ? "lblTotArea1" : "lblTotArea").Caption(), read ? k.total : "");
  // The other set is untouched.
  EXPECT_EQ(f.Lbl("lblOArea", ofl ? 1 : 11).Caption(), "");
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them unique, so
// two case names must differ in more than punctuation. "30.00 % gives no note" becomes
// "30_00___gives_no_note".
INSTANTIATE_TEST_SUITE_P(FrmData, AreaImports, ::testing::ValuesIn(ImportCases()),
                         [](const ::testing::TestParamInfo<ImportCase>& info) {
                           std::string name;
                           for (const char* c = info.param.name; *c != '\0'; ++c) {
                             // The cast is needed because isalnum is undefined for a negative
                             // char.
                             name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           }
                           return name;
                         });

TEST_F(AreaImportTest, TotalRowIsBoldAndDataRowsAreNot) {
  auto& f = OpenCalculated();
  // An empty file first leaves its bold total row in row 1, where the next import puts data.
  Place("empty.tmp", "Area.tmp");
  // The empty file brings two messages, the 100 % note and the division by zero.
  desk_.prompts().AnswerMsgBox().AnswerMsgBox();
  f.Cmd("cmdOpen").Click();
  auto& g = f.Grid("MSFGO");
  // Without a bold cell here to begin with, the check that the next import clears it would prove
  // nothing.
  ASSERT_TRUE(g.CellAt(1, 1).bold);

  Place("two_spans.tmp", "Area.tmp");
  desk_.prompts().AnswerMsgBox();
  f.Cmd("cmdOpen").Click();
  for (int r = 1; r <= 2; ++r) {
    EXPECT_FALSE(g.CellAt(r, 1).bold) << r;
    EXPECT_FALSE(g.CellAt(r, 2).bold) << r;
  }
  EXPECT_TRUE(g.CellAt(3, 1).bold);
  EXPECT_TRUE(g.CellAt(3, 2).bold);
}

TEST_F(AreaImportTest, MissingFileLeavesEverythingAndTheStateUndecided) {
  for (const char* button : {"cmdOpen", "cmdOpen1", "cmdOpen2", "cmdOpen3"}) {
    SCOPED_TRACE(button);
    auto& f = OpenCalculated();
    const Rows before = DataRows(f.Grid(GridOf(button)));
    // Starts from 0, so that the -1 below shows the failed import has withdrawn the earlier
    // verdict.
    gSafeState = 0;
    desk_.prompts().ExpectMsgBox(kAreaFileMissing);
    f.Cmd(button).Click();
    EXPECT_EQ(DataRows(f.Grid(GridOf(button))), before);
    EXPECT_EQ(gSafeState, -1);
    EXPECT_EQ(f.Lbl("lblOArea", 1).Caption(), "");
    f.Unload();
  }
}

TEST_F(AreaImportTest, WithoutAProjectFolderTheFileIsMissing) {
  // An Area.tmp in the working folder must not be taken for the project's.
  auto& f = OpenCalculated();
  f.Txt("txtProjDir").SetText("");
  desk_.prompts().ExpectMsgBox(kAreaFileMissing);
  f.Cmd("cmdOpen").Click();
}

// The rows and their sum need no total, so the grid is filled completely: a heading, two spans and
// the total row make 4. The work stops before the figures, and the focus goes to the Calculate
// button.
TEST_F(AreaImportTest, BeforeACalculationTheRowsAreReadAndCalculateIsAskedFor) {
  auto& f = OpenCalculated("");
  Place("two_spans.tmp", "Area.tmp");
  desk_.prompts().ExpectMsgBox("Press Calculate to calculate Total Area");
  f.Cmd("cmdOpen").Click();
  EXPECT_EQ(f.Grid("MSFGO").Rows(), 4);
  EXPECT_EQ(f.Grid("MSFGO").TextMatrix(3, 2), "69.13");
  EXPECT_TRUE(f.Cmd("cmdCal").HasFocus());
  EXPECT_EQ(f.Lbl("lblOArea", 1).Caption(), "");
  EXPECT_EQ(f.Lbl("lblTotArea").Caption(), "");
  EXPECT_EQ(gSafeState, -1);
}

TEST_F(AreaImportTest, OflImportsBeforeAnOflCalculationFailOnTheDivision) {
  struct Case {
    const char* button;
    const char* fixture;
    const char* obstructed;
    const char* unobstructed;
  };
  for (const Case& c : {Case{"cmdOpen1", "two_spans.tmp", "-69.13", "69.13"},
                        Case{"cmdOpen3", "three_obstructions.tmp", "9.25", "-9.25"}}) {
    SCOPED_TRACE(c.button);
    // The stand-in OFL sheet has no total at all: it reads as empty, as the real one does
    // before a calculation with the O.F.L. case.
    auto& f = OpenCalculated();
    // The old text must give way to the empty total, which shows that the label is written before
    // the failure.
    f.Lbl("lblTotArea1").SetCaption("old");
    Place(c.fixture, FileOf(c.button));
    desk_.prompts().ExpectMsgBox("Division by zero");
    f.Cmd(c.button).Click();
    EXPECT_EQ(f.Lbl("lblTotArea1").Caption(), "");
    EXPECT_EQ(f.Lbl("lblOArea", 10).Caption(), c.obstructed);
    EXPECT_EQ(f.Lbl("lblOArea", 11).Caption(), c.unobstructed);
    EXPECT_EQ(f.Lbl("lblOArea", 12).Caption(), "");
    EXPECT_EQ(gSafeState, -1);
    f.Unload();
  }
}

TEST_F(AreaImportTest, AVeryLongFileStopsAtTheLastRowNumber) {
  {
    // The inner block closes the file, so all lines are on disk before the click. Binary mode
    // keeps "\r\n" as written on every platform.
    std::ofstream out(project_ / "Area.tmp", std::ios::binary);
    for (int i = 0; i < 32768; ++i) out << "1\r\n";
  }
  auto& f = OpenCalculated();
  desk_.prompts().ExpectMsgBox(
      "Overflow (Area.tmp, line 32768: more lines than the table can number)");
  f.Cmd("cmdOpen").Click();
  auto& g = f.Grid("MSFGO");
  EXPECT_EQ(g.Rows(), 32769);
  EXPECT_EQ(g.TextMatrix(32767, 0), "32767");
  EXPECT_EQ(g.TextMatrix(32767, 1), "Span-32767");
  EXPECT_EQ(g.TextMatrix(32767, 2), "1.00");
  EXPECT_EQ(gSafeState, -1);
}

// ---- Manual passing area ---------------------------------------------------------------------

TEST_F(AreaImportTest, TypedPassingAreaRecomputesTheHflFigures) {
  // With 40 typed against a total of 100, 60 is obstructed, which is 60.00 %, and the afflux is
  // 0.23926 x ((100 / 40)^2 - 1) = 1.256, shown as 1.26. This is far above 30 %, yet no note
  // appears, since only the imports give notes.
  auto& f = OpenCalculated();
  f.Lbl("lblTotArea").SetCaption("100");
  f.Lbl("lblOArea", 1).SetCaption("69.13");
  gSafeState = 1;
  desk_.prompts().ExpectInput("Enter Passing Area", "40");
  f.Lbl("lblOArea", 1).Click();
  const auto& shown = desk_.prompts().Shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].title, "Passing");
  EXPECT_EQ(shown[0].default_text, "69.13");
  EXPECT_EQ(f.Lbl("lblOArea", 1).Caption(), "40");
  EXPECT_EQ(f.Lbl("lblOArea", 0).Caption(), "60");
  EXPECT_EQ(f.Lbl("lblOArea", 2).Caption(), "60.00");
  EXPECT_EQ(f.Lbl("lblOArea", 3).Caption(), "1.26");
  EXPECT_EQ(gSafeState, 1) << "no note, and the check state is left as it was";
}

// Each of the three answers reads as zero, and the figures stay as they were.
TEST_F(AreaImportTest, CancelledZeroOrNonNumericPassingAreaChangesNothing) {
  auto& f = OpenCalculated();
  f.Lbl("lblTotArea").SetCaption("100");
  f.Lbl("lblOArea", 1).SetCaption("69.13");
  for (const char* answer : {"", "0", "abc"}) {
    SCOPED_TRACE(answer);
    desk_.prompts().AnswerInput(answer);
    f.Lbl("lblOArea", 1).Click();
    EXPECT_EQ(f.Lbl("lblOArea", 1).Caption(), "69.13");
    EXPECT_EQ(f.Lbl("lblOArea", 0).Caption(), "");
  }
  // The other value boxes of the page take no clicks.
  for (int i : {0, 2, 3, 10, 11, 12, 13}) f.Lbl("lblOArea", i).Click();
  // Three prompts for the three answers: the clicks on the other labels opened none.
  EXPECT_EQ(desk_.prompts().Shown().size(), 3u);
}

// lblTotArea is filled by an import, not by OpenCalculated, so here it is empty and counts as 0.
// The obstructed area becomes 0 - 40 = -40 before the percentage fails.
TEST_F(AreaImportTest, PassingAreaWithoutATotalFailsAfterWritingTheAreas) {
  auto& f = OpenCalculated();
  desk_.prompts().AnswerInput("40");
  desk_.prompts().ExpectMsgBox("Division by zero");
  f.Lbl("lblOArea", 1).Click();
  EXPECT_EQ(f.Lbl("lblOArea", 1).Caption(), "40");
  EXPECT_EQ(f.Lbl("lblOArea", 0).Caption(), "-40");
  EXPECT_EQ(f.Lbl("lblOArea", 2).Caption(), "");
}

// ---- The plain functions -----------------------------------------------------------------------

TEST(AreaFiles, RowNamesAndGridSizes) {
  std::vector<AreaRow> rows;
  double sum = 0;
  // Names come from the position of the line, not from its tag: the first two are the abutments
  // and the piers are numbered from 1 after them. The area starts after the four tag characters.
  // 4.005 is shown as 4.01, so the sum is 1 + 2 + 3 + 4.01 = 10.01 and not 10.005.
  ReadAreaLines({"ab  1", "cd  2", "ef  3", "gh  4.005"}, AreaLayout::kObstructions, "Area2.tmp",
                rows, sum);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].name, "Left Abutment");
  EXPECT_EQ(rows[1].name, "Right Abutment");
  EXPECT_EQ(rows[2].name, "Pier-1");
  EXPECT_EQ(rows[3].name, "Pier-2");
  EXPECT_EQ(rows[3].area, "4.01");
  EXPECT_DOUBLE_EQ(sum, 10.01) << "the sum adds the areas as shown";

  // A span grid has the heading, one row for each line and the total, so 3 lines need 5 rows.
  EXPECT_EQ(AreaGridRows(AreaLayout::kSpans, 0), 2);
  EXPECT_EQ(AreaGridRows(AreaLayout::kSpans, 3), 5);
  // An obstruction grid keeps two abutment rows even when the file has fewer lines, so it never
  // has fewer than 4 rows; the third line is the first to add one.
  EXPECT_EQ(AreaGridRows(AreaLayout::kObstructions, 0), 4);
  EXPECT_EQ(AreaGridRows(AreaLayout::kObstructions, 2), 4);
  EXPECT_EQ(AreaGridRows(AreaLayout::kObstructions, 3), 5);
}

TEST(AreaFiles, AffluxAndPercentage) {
  // h = (V^2 / 17.86 + 0.0153) x ((A / a)^2 - 1), worked by hand for V = 2, A = 100, a = 80:
  // (4 / 17.86 + 0.0153) x (1.5625 - 1) = 0.2392640... x 0.5625 = 0.1345860...
  EXPECT_NEAR(Afflux(2, 100, 80), 0.134586, 1e-6);
  EXPECT_DOUBLE_EQ(Afflux(2, 100, 100), 0);
  EXPECT_DOUBLE_EQ(ObstructionPercent(25, 200), 12.5);
  // The unary plus turns each lambda into a plain function pointer. Two lambdas have different
  // types and could not otherwise share one list.
  for (auto fails : {+[] { Afflux(2, 100, 0); }, +[] { ObstructionPercent(5, 0); }}) {
    EXPECT_TRUE(
        pontivo::test::RaisesVbError([&] { fails(); }, vb::kDivisionByZero, "Division by zero"));
  }
}

}  // namespace
}  // namespace pontivo::design_input::test
