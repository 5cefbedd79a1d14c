// The hydraulic-gradient dialog: its grid, the slope and the gradient 1 : N, Data.vd1, Del Row,
// the keys of its grid, and the tie of its grid to the open project.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "design_input/frm_hgrade2.h"
#include "design_input/hgrade.h"
#include "design_input/project_files.h"
#include "dialogs_fixture.h"
#include "platform/formkit/clipboard.h"
#include "platform/formkit/forms.h"
#include "platform/formkit/keys.h"

namespace pontivo::design_input::test {
namespace {

using Rows = std::vector<std::vector<std::string>>;

class GradientTest : public DialogsTest {
 protected:
  // The dialog, loaded hidden as the design window's read of its result loads it.
  FrmHGrade2& Dialog() { return static_cast<FrmHGrade2&>(LinkedWindow("frmHGrade2")); }
  fk::FlexGrid& Grid() { return Dialog().Grid("MSFG"); }

  // Puts data rows (columns 0 to 4) into the grid.
  void Fill(const Rows& rows) {
    auto& g = Grid();
    g.SetRows(static_cast<int>(rows.size()) + 2);
    for (std::size_t r = 0; r < rows.size(); ++r) {
      for (std::size_t c = 0; c < rows[r].size(); ++c) {
        g.SetTextMatrix(static_cast<int>(r) + 2, static_cast<int>(c), rows[r][c]);
      }
    }
  }

  Rows Data() {
    auto& g = Grid();
    Rows out;
    for (int r = 2; r < g.Rows(); ++r) {
      std::vector<std::string> row;
      for (int c = 0; c < g.Cols(); ++c) row.push_back(g.TextMatrix(r, c));
      out.push_back(row);
    }
    return out;
  }

  // Types keys one by one ("\x7f" is the Delete key), so that a queued Down-arrow key runs
  // before the next key as on the desktop.
  void Keys(std::string_view keys) {
    for (char ch : keys) {
      if (ch == '\x7f') {
        Grid().PressKey(fk::kKeyDelete);
      } else {
        Grid().Type(std::string(1, ch));
      }
    }
  }

  void WriteVd1(const std::vector<GradientRow>& rows) {
    WriteBytes(ProjectFile("Data.vd1"), GradientFileText(rows));
  }
};

// The worked example: level differences 1 and 0.8 over 100 m each.
const Rows kExample = {{"1", "100", "101", "0", "100"}, {"2", "75", "100.8", "25", "100"}};

constexpr const char* kExampleFile =
    "G0004\r\n"
    "00001.0000,00100.0000,00101.0000,00000.0000,00100.0000,00001.0000,00000.0100,\r\n"
    "00002.0000,00075.0000,00100.8000,00025.0000,00100.0000,00000.8000,00000.0080,\r\n";

TEST_F(GradientTest, FreshDialogHasTwoHeadingRowsAndOneEmptyRow) {
  Open();
  auto& d = Dialog();
  auto& g = Grid();
  EXPECT_EQ(d.Caption(), "Hydraulic Gradent");
  const Rows headings = {
      {"SNo.", "Up Stream", "Up Stream", "Down Stream", "Down Stream", "Diff.", "Slope"},
      {"SNo.", "Chn.", "G.L.", "Chn.", "G.L.", "Diff.", "Slope"}};
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 7; ++c) {
      EXPECT_EQ(g.TextMatrix(r, c), headings[r][c]);
      EXPECT_TRUE(g.CellAt(r, c).bold);
      EXPECT_EQ(g.EffectiveAlignment(r, c), fk::FlexGrid::kAlignCenterCenter);
    }
  }
  const std::vector<int> widths = {500, 1000, 1000, 1000, 1000, 900, 900};
  for (int c = 0; c < 7; ++c) EXPECT_EQ(g.ColWidth(c), widths[static_cast<std::size_t>(c)]);
  // "Up Stream" and "Down Stream" span two columns; "SNo.", "Diff." and "Slope" both rows.
  const std::vector<fk::FlexGrid::Span> spans = g.MergedSpans();
  for (const fk::FlexGrid::Span s : {fk::FlexGrid::Span{0, 1, 1, 2}, fk::FlexGrid::Span{0, 3, 1, 2},
                                     fk::FlexGrid::Span{0, 0, 2, 1}, fk::FlexGrid::Span{0, 5, 2, 1},
                                     fk::FlexGrid::Span{0, 6, 2, 1}}) {
    EXPECT_NE(std::find(spans.begin(), spans.end(), s), spans.end())
        << "span at " << s.row << "," << s.col;
  }
  EXPECT_EQ(Data(), (Rows{{"1", "", "", "", "", "", ""}}));
  EXPECT_EQ(g.Row(), 2);
  EXPECT_EQ(g.Col(), 1);
  EXPECT_EQ(d.Cbo("cboChn").Text(), "25");
  EXPECT_EQ(d.Cbo("cboChn").Items(),
            (std::vector<std::string>{"05", "10", "15", "20", "25", "30", "50"}));
  EXPECT_EQ(d.Txt("txtGrade").Text(), "");
  EXPECT_FALSE(fs::exists(ProjectFile("Data.vd1")));
}

TEST_F(GradientTest, CalculationOfTheWorkedExample) {
  FrmData& data = Open();
  Fill(kExample);
  Dialog().Cmd("cmdCal").Click();
  EXPECT_EQ(Data(), (Rows{{"1", "100", "101", "0", "100", "1.000", "0.0100"},
                          {"2", "75", "100.8", "25", "100", "0.800", "0.0080"}}));
  EXPECT_EQ(Dialog().Lbl("lblHG").Caption(), "0.0090");
  EXPECT_EQ(Dialog().Txt("txtGrade").Text(), "111.111");
  EXPECT_EQ(data.Txt("txtGradent").Text(), "111.111");
  EXPECT_EQ(Bytes(ProjectFile("Data.vd1")), kExampleFile);
  EXPECT_TRUE(desk_.prompts().Messages().empty());
}

// The mean slope, N and the warning for sections with and without rows whose two points
// coincide. Such rows have no slope: they show "0" and stay out of the mean.
TEST_F(GradientTest, SlopeWithAndWithoutRowsWithoutDistance) {
  struct Case {
    const char* name;
    Rows rows;
    std::vector<std::string> slopes;
    std::string mean;
    std::string grade;
    std::string warning;
    bool reaches_main;  // whether txtGradent takes N
  };
  const Case cases[] = {
      {"worked example", kExample, {"0.0100", "0.0080"}, "0.0090", "111.111", "", true},
      {"a row at the site itself",
       {{"1", "100", "101", "0", "100"},
        {"2", "75", "100.8", "25", "100"},
        {"3", "0", "100", "0", "100"}},
       {"0.0100", "0.0080", "0"},
       "0.0090",
       "111.111",
       "",
       true},
      {"chainages that cancel",
       {{"1", "-5", "101", "5", "100"}, {"2", "100", "102", "0", "100"}},
       {"0", "0.0200"},
       "0.0200",
       "50.000",
       "",
       true},
      {"no row with a distance",
       {{"1", "0", "101", "0", "100"}, {"2", "", "", "", ""}},
       {"0", ""},
       "0.0000",
       "0",
       kSteepMessage,
       false},
      // Enter after the last row adds one with its distances and no levels: it is not a pair
      // of bed points and must not halve the mean.
      {"a row added by Enter after the last level",
       {kExample[0], kExample[1], {"3", "125", "", "25", ""}},
       {"0.0100", "0.0080", ""},
       "0.0090",
       "111.111",
       "",
       true},
      {"a row with one level only",
       {kExample[0], kExample[1], {"3", "50", "100.5", "50", " "}},
       {"0.0100", "0.0080", ""},
       "0.0090",
       "111.111",
       "",
       true},
      {"all levels equal",
       {{"1", "100", "100", "0", "100"}, {"2", "50", "100", "50", "100"}},
       {"0.0000", "0.0000"},
       "0.0000",
       "0",
       kSteepMessage,
       false},
      {"mean below 0.00005",
       {{"1", "1000", "100.04", "0", "100"}, {"2", "1000", "100.04", "0", "100"}},
       {"0.0000", "0.0000"},
       "0.0000",
       "0",
       kSteepMessage,
       false},
      {"N of exactly 40",
       {{"1", "100", "102.5", "0", "100"}, {"2", "100", "102.5", "0", "100"}},
       {"0.0250", "0.0250"},
       "0.0250",
       "40.000",
       "",
       true},
      {"N of exactly 500",
       {{"1", "100", "100.2", "0", "100"}, {"2", "100", "100.2", "0", "100"}},
       {"0.0020", "0.0020"},
       "0.0020",
       "500.000",
       "",
       true},
      {"steep",
       {{"1", "100", "102.51", "0", "100"}, {"2", "100", "102.51", "0", "100"}},
       {"0.0251", "0.0251"},
       "0.0251",
       "39.841",
       kSteepMessage,
       true},
      {"flat",
       {{"1", "100", "100.19", "0", "100"}, {"2", "100", "100.19", "0", "100"}},
       {"0.0019", "0.0019"},
       "0.0019",
       "526.316",
       kFlatMessage,
       true},
  };
  FrmData& data = Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    data.Txt("txtGradent").SetText("120");
    Fill(c.rows);
    if (!c.warning.empty()) desk_.prompts().ExpectMsgBox(c.warning);
    Dialog().Cmd("cmdCal").Click();
    for (std::size_t r = 0; r < c.slopes.size(); ++r) {
      EXPECT_EQ(Grid().TextMatrix(static_cast<int>(r) + 2, 6), c.slopes[r]) << "row " << r + 1;
    }
    EXPECT_EQ(Dialog().Lbl("lblHG").Caption(), c.mean);
    EXPECT_EQ(Dialog().Txt("txtGrade").Text(), c.grade);
    EXPECT_EQ(data.Txt("txtGradent").Text(), c.reaches_main ? c.grade : "120");
  }
}

TEST_F(GradientTest, CalculateGradeCountsOnlyRowsWithADistance) {
  const app::NumHelper num;
  const GradeResult with = CalculateGrade(
      {{"1", "100", "101", "0", "100", "", ""}, {"2", "0", "100", "0", "100", "", ""}}, num);
  EXPECT_EQ(with.counted, 1);
  EXPECT_DOUBLE_EQ(with.average, 0.01);
  EXPECT_EQ(with.grade_text, "100.000");
  EXPECT_EQ(GradeWarning(40), "");
  EXPECT_EQ(GradeWarning(500), "");
  EXPECT_EQ(GradeWarning(39.9), kSteepMessage);
  EXPECT_EQ(GradeWarning(500.1), kFlatMessage);
}

TEST_F(GradientTest, OneRowCalculatesNothing) {
  FrmData& data = Open();
  Fill({{"1", "100", "101", "0", "100"}});
  Dialog().Lbl("lblHG").SetCaption("0.0123");
  Dialog().Txt("txtGrade").SetText("81.3");
  Dialog().Cmd("cmdCal").Click();
  EXPECT_EQ(Dialog().Txt("txtGrade").Text(), "");
  EXPECT_EQ(Dialog().Lbl("lblHG").Caption(), "0.0123");
  EXPECT_EQ(data.Txt("txtGradent").Text(), "120");
  EXPECT_FALSE(fs::exists(ProjectFile("Data.vd1")));
}

// A project folder that cannot be written stops the calculation before any cell changes.
TEST_F(GradientTest, UnwritableProjectChangesNoCell) {
  Open();
  Fill(kExample);
  const Rows before = Data();
  fs::remove_all(project_);
  desk_.prompts().AnswerMsgBox();
  Dialog().Cmd("cmdCal").Click();
  ASSERT_EQ(desk_.prompts().Messages().size(), 1u);
  EXPECT_NE(desk_.prompts().Messages()[0].find("Path not found"), std::string::npos);
  EXPECT_EQ(Data(), before);
  EXPECT_EQ(Dialog().Txt("txtGrade").Text(), "");
}

// Data.vd1 written by a calculation comes back as the grid showed it, recalculated, and the
// recalculation rewrites the same bytes.
TEST_F(GradientTest, Vd1RoundTrip) {
  FrmData& data = Open();
  Fill({{"1", "100.5", "101.25", "0", "100"},
        {"2", "75", "100.8", "-25.5", "100"},
        {"3", "50", "100.6", "", "100"}});
  Dialog().Cmd("cmdCal").Click();
  const Rows calculated = Data();
  const std::string file = Bytes(ProjectFile("Data.vd1"));
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(file.substr(0, 7), "G0005\r\n");

  Dialog().Unload();
  data.Txt("txtGradent").SetText("300");
  EXPECT_EQ(Data(), calculated);  // loads it again, hidden
  EXPECT_EQ(Bytes(ProjectFile("Data.vd1")), file);
  // The load works N out again but leaves the design window's gradient as typed.
  EXPECT_FALSE(Dialog().Txt("txtGrade").Text().empty());
  EXPECT_EQ(data.Txt("txtGradent").Text(), "300");
}

TEST_F(GradientTest, LoadingTakesThePlainNumbersAndNumbersTheRows) {
  Open();
  const std::string file =
      "G0005\r\n"
      "00007.0000,00100.5000,00101.0000,00000.0000,00100.0000,00000.0000,00000.0000,\r\n"
      "00009.0000,00075.0000,00100.8000,00025.0000,00100.0000,00000.0000,00000.0000,\r\n"
      "00001.0000,00025.0000,00100.4000,00075.0000,00100.0000,00000.0000,00000.0000,\r\n";
  WriteBytes(ProjectFile("Data.vd1"), file);
  // The serial numbers are the rows' own; the load works the slopes out and writes nothing.
  EXPECT_EQ(Data(), (Rows{{"1", "100.5", "101", "0", "100", "1.000", "0.0100"},
                          {"2", "75", "100.8", "25", "100", "0.800", "0.0080"},
                          {"3", "25", "100.4", "75", "100", "0.400", "0.0040"}}));
  EXPECT_EQ(Bytes(ProjectFile("Data.vd1")), file);
}

// A Data.vd1 damaged part of the way is refused whole: a row dropped or filled from what was
// left of it would be written over the file by the next Save.
TEST_F(GradientTest, ADamagedVd1IsRefusedWhole) {
  const std::string head = "G0005\r\n";
  const std::string row1 =
      "00001.0000,00100.0000,00101.0000,00000.0000,00100.0000,00001.0000,00000.0100,\r\n";
  const std::string row2 =
      "00002.0000,00075.0000,00100.8000,00025.0000,00100.0000,00000.8000,00000.0080,\r\n";
  const std::string row3 =
      "00003.0000,00050.0000,00100.6000,00050.0000,00100.0000,00000.6000,00000.0060,\r\n";
  const struct {
    const char* name;
    std::string bytes;
    const char* says;
  } cases[] = {
      {"a row of NUL characters", head + row1 + std::string(row2.size(), '\0') + row3,
       "line 3 holds NUL characters"},
      {"a row cut short", head + row1 + row2.substr(0, 40) + "\r\n" + row3,
       "does not hold the seven cells of a row"},
      {"cut in the middle of the last row", head + row1 + row2 + row3.substr(0, 50),
       "its last line ends without a line end"},
      {"one row missing", head + row1 + row2, "holds 2 rows where its first line G0005 announces 3"},
      {"a surplus row", head + row1 + row2 + row3 + row3,
       "holds 4 rows where its first line G0005 announces 3"},
      {"a cell beyond every number", head + row1 + row2 + "00003.0000,1e400,,,,,,\r\n",
       "line 4, cell 2 \"1e400\" is not a number"},
      {"a cell that reads only in part", head + row1 + row2 + "00003.0000,00050.0#00,,,,,,\r\n",
       "line 4, cell 2 \"00050.0#00\" is not a number"},
      {"empty", "", "the file is empty"},
  };
  Open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Dialog().Unload();
    WriteBytes(ProjectFile("Data.vd1"), c.bytes);
    desk_.prompts().AnswerMsgBox();
    const std::size_t before = desk_.prompts().Messages().size();
    EXPECT_EQ(Data(), (Rows{{"1", "", "", "", "", "", ""}}));
    ASSERT_EQ(desk_.prompts().Messages().size(), before + 1);
    const std::string message = desk_.prompts().Messages().back();
    EXPECT_NE(message.find(ProjectFile("Data.vd1").string()), std::string::npos) << message;
    EXPECT_NE(message.find(c.says), std::string::npos) << message;
    EXPECT_EQ(Bytes(ProjectFile("Data.vd1")), c.bytes);
  }
}

// Save writes Data.vd1 with the other project files, all or nothing: a Save that fails leaves
// it as it was, although the gradient dialog's load has worked the section out afresh.
TEST_F(GradientTest, ASaveThatFailsLeavesData_vd1AsItWas) {
  FrmData& data = Open();
  SetTemplateDrawingPath(fs::path(PONTIVO_TEST_DATA_DIR).parent_path().parent_path() / "data" /
                         "Pontiv.dxf");
  // Stored without its differences and slopes, as a section pasted in and saved looks.
  const std::string stored =
      "G0004\r\n"
      "00001.0000,00100.0000,00101.0000,00000.0000,00100.0000,,,\r\n"
      "00002.0000,00075.0000,00100.8000,00025.0000,00100.0000,,,\r\n";
  WriteBytes(ProjectFile("Data.vd1"), stored);
  fs::create_directory(ProjectFile("Data.vd4"));  // a folder in the way of the last file
  desk_.prompts().ExpectMsgBox("Path/File access error: " + ProjectFile("Data.vd4").string());
  data.Cmd("cmdSave").Click();
  EXPECT_EQ(Bytes(ProjectFile("Data.vd1")), stored);
  EXPECT_FALSE(fs::exists(ProjectFile("Data.vpd")));

  // Once the way is clear the same Save writes the section as the dialog works it out.
  fs::remove(ProjectFile("Data.vd4"));
  data.Cmd("cmdSave").Click();
  EXPECT_EQ(Bytes(ProjectFile("Data.vd1")), kExampleFile);
  SetTemplateDrawingPath({});
}

TEST_F(GradientTest, StoredSingleRowIsShownButNotCalculated) {
  Open();
  const std::string one_row =
      "G0003\r\n00001.0000,00100.0000,00101.0000,00000.0000,00100.0000,,,\r\n";
  WriteBytes(ProjectFile("Data.vd1"), one_row);
  EXPECT_EQ(Data(), (Rows{{"1", "", "", "", "", "", ""}}));
  EXPECT_EQ(Dialog().Txt("txtGrade").Text(), "");
  EXPECT_EQ(Bytes(ProjectFile("Data.vd1")), one_row);
}

TEST_F(GradientTest, DamagedVd1IsReportedAndNotCalculated) {
  Open();
  WriteBytes(ProjectFile("Data.vd1"), "G0002\r\n");
  desk_.prompts().AnswerMsgBox();
  EXPECT_EQ(Data(), (Rows{{"1", "", "", "", "", "", ""}}));
  ASSERT_EQ(desk_.prompts().Messages().size(), 1u);
  EXPECT_NE(desk_.prompts().Messages()[0].find("Data.vd1"), std::string::npos);
  EXPECT_EQ(Bytes(ProjectFile("Data.vd1")), "G0002\r\n");
}

// Del Row moves the rows below up (serial numbers stay), or empties the only row.
TEST_F(GradientTest, DeleteRow) {
  struct Case {
    const char* name;
    Rows rows;
    int current;  // grid row
    Rows after;
  };
  const Rows three = {{"1", "100", "101", "0", "100", "1", "0.01"},
                      {"2", "75", "100.8", "25", "100", "0.8", "0.008"},
                      {"3", "50", "100.6", "50", "100", "0.6", "0.006"}};
  const Case cases[] = {
      {"first of three",
       three,
       2,
       {{"1", "75", "100.8", "25", "100", "0.8", "0.008"},
        {"2", "50", "100.6", "50", "100", "0.6", "0.006"}}},
      {"last of three",
       three,
       4,
       {{"1", "100", "101", "0", "100", "1", "0.01"},
        {"2", "75", "100.8", "25", "100", "0.8", "0.008"}}},
      {"the only row",
       {{"7", "100", "101", "0", "100", "1", "0.01"}},
       2,
       {{"1", "", "", "", "", "", ""}}},
  };
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fill(c.rows);
    Grid().SetRow(c.current).SetCol(2);
    Dialog().Cmd("cmdDel", 0).Click();
    EXPECT_EQ(Data(), c.after);
    EXPECT_EQ(Grid().Row(), Grid().Rows() - 1);
  }
  EXPECT_FALSE(fs::exists(ProjectFile("Data.vd1")));
}

// Typing a section: Enter walks along the row, puts the first downstream point at the site and
// adds the next pair of points one interval further downstream.
TEST_F(GradientTest, EnterGeneratesRowsByTheInterval) {
  Open();
  Grid().SetRow(2).SetCol(1);
  Keys("100\r101\r");
  EXPECT_EQ(Grid().Col(), 3);
  EXPECT_EQ(Grid().Text(), "0");
  Keys("\r100\r");
  EXPECT_EQ(Data(),
            (Rows{{"1", "100", "101", "0", "100", "", ""}, {"2", "75", "", "25", "", "", ""}}));
  EXPECT_EQ(Grid().Row(), 3);
  EXPECT_EQ(Grid().Col(), 1);
  Grid().SetCol(4);
  Keys("\r");
  EXPECT_EQ(Grid().TextMatrix(4, 1), "50");
  EXPECT_EQ(Grid().TextMatrix(4, 3), "50");
  EXPECT_EQ(Grid().TextMatrix(4, 0), "3");

  // Not on the last row, Enter in the last columns goes one row down.
  Grid().SetRow(2).SetCol(5);
  Keys("\r");
  EXPECT_EQ(Grid().Row(), 3);
  EXPECT_EQ(Grid().Col(), 5);
  EXPECT_EQ(Grid().Rows(), 5);
}

TEST_F(GradientTest, EnterRoundsTheNewChainagesHalvesToEven) {
  Open();
  Dialog().Cbo("cboChn").SetText("12.5");
  Fill({{"1", "100", "101", "0", "100"}});
  Grid().SetRow(2).SetCol(4);
  Keys("\r");
  EXPECT_EQ(Grid().TextMatrix(3, 1), "88");
  EXPECT_EQ(Grid().TextMatrix(3, 3), "12");
}

TEST_F(GradientTest, EnterBeyondTheChainageRangeReportsOverflow) {
  Open();
  Fill({{"1", "100", "101", "32767", "100"}});
  Grid().SetRow(2).SetCol(4);
  desk_.prompts().ExpectMsgBox("Overflow");
  Keys("\r");
  EXPECT_EQ(Data(),
            (Rows{{"1", "100", "101", "32767", "100", "", ""}, {"", "", "", "", "", "", ""}}));
}

TEST_F(GradientTest, KeysEditTheCurrentCell) {
  Open();
  Fill({{"1", "100", "101", "0", "100"}, {"2", "75", "", "25", "100.8"}});
  struct Case {
    const char* name;
    int row, col;
    std::string keys;
    std::string input;  // answer of the input box, when the key asks
    std::string cell;
  };
  const Case cases[] = {
      {"digits and one point", 3, 2, "12..5", "", "12.5"},
      {"backspace", 3, 2, "\b", "", "12."},
      {"delete key", 3, 2, "\x7f", "", ""},
      {"s copies the cell above", 3, 2, "s", "", "101"},
      {"s on the first row", 2, 2, "S", "", "101"},
      {"plus", 3, 1, "+", "2.5", "77.5"},
      {"minus in a chainage column", 3, 1, "-", "5", "72.5"},
      {"minus cancelled", 3, 4, "-", "", "100.8"},
      {"other keys", 3, 4, "x,", "", "100.8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Grid().SetRow(c.row).SetCol(c.col);
    if (c.keys == "+" || c.keys == "-") desk_.prompts().AnswerInput(c.input);
    Keys(c.keys);
    EXPECT_EQ(Grid().TextMatrix(c.row, c.col), c.cell);
    EXPECT_EQ(Grid().Row(), c.row);
    EXPECT_EQ(Grid().Col(), c.col);
  }
  ASSERT_GE(desk_.prompts().Shown().size(), 3u);
  EXPECT_EQ(desk_.prompts().Shown()[0].text, "Enter value to Add :");
  EXPECT_EQ(desk_.prompts().Shown()[0].title, "Plus + Value");
  EXPECT_EQ(desk_.prompts().Shown()[1].text, "Enter value to Subtract :");
  EXPECT_EQ(desk_.prompts().Shown()[1].title, "Subtract - Value");
}

// "a" moves the whole bed: upstream levels that are there, downstream levels that are not 0.
TEST_F(GradientTest, AdjustAllBedLevels) {
  Open();
  Fill({{"1", "100", "101.1235", "0", "100"},
        {"2", "75", "", "25", "0"},
        {"3", "50", "99", "50", ""}});
  Grid().SetRow(2).SetCol(1);
  desk_.prompts().ExpectInput("Enter + or - Number to change all Bed R.L's :", "0.5");
  Keys("a");
  EXPECT_EQ(Data(), (Rows{{"1", "100", "101.624", "0", "100.5", "", ""},
                          {"2", "75", "", "25", "0", "", ""},
                          {"3", "50", "99.5", "50", "", "", ""}}));
  EXPECT_EQ(Grid().TextMatrix(0, 2), "Up Stream");
  EXPECT_EQ(Grid().TextMatrix(1, 4), "G.L.");
  EXPECT_EQ(Grid().Row(), 4);
  EXPECT_EQ(Grid().Col(), 4);
  EXPECT_EQ(desk_.prompts().Shown().back().title, "Modification");
}

TEST_F(GradientTest, CopyAndPaste) {
  Open();
  Fill({{"1", "100", "101", "0", "100"}, {"2", "75", "100.8", "25", "100"}});
  Grid().SetRow(2).SetCol(1);
  Grid().SetRowSel(3).SetColSel(2);
  Keys("\x03");
  EXPECT_EQ(desk_.clipboard().GetText(), "100\t101\r75\t100.8\r");

  // Pasted at the last row: the block replaces the cells it covers; the row added gets no
  // serial number, and the copy's last line end adds nothing.
  Grid().SetRow(3).SetCol(3);
  Keys("\x16");
  EXPECT_EQ(Data(), (Rows{{"1", "100", "101", "0", "100", "", ""},
                          {"2", "75", "100.8", "100", "101", "", ""},
                          {"", "", "", "75", "100.8", "", ""}}));
  EXPECT_EQ(Grid().Row(), 4);
  EXPECT_EQ(Grid().Col(), 4);
}

// The dialog opened from the design window; after it closes the window reads the result from a
// fresh, hidden load, which works the gradient out again from Data.vd1.
TEST_F(GradientTest, OpenedFromTheDesignWindow) {
  FrmData& data = Open();
  WriteVd1({{"1", "100", "101", "0", "100", "", ""}, {"2", "75", "100.8", "25", "100", "", ""}});
  desk_.host().WhenShown("frmHGrade2", [](fk::Form& w) {
    EXPECT_EQ(w.Txt("txtGrade").Text(), "111.111");
    w.Grid("MSFG").SetTextMatrix(3, 2, "150");  // an edit without "&Cal" is lost
    w.Cmd("cmdClose").Click();
  });
  data.Txt("txtGradent").SetText("120");
  data.Cmd("cmdHGrade").Click();
  EXPECT_EQ(data.Txt("txtGradent").Text(), "111.111");
  EXPECT_TRUE(Dialog().Loaded());
  EXPECT_FALSE(Dialog().Shown());
  EXPECT_EQ(Grid().TextMatrix(3, 2), "100.8");
}

// A dialog left loaded for one project never shows another project's grid its rows.
TEST_F(GradientTest, GridBelongsToTheOpenProject) {
  FrmData& data = Open();
  WriteVd1({{"1", "100", "101", "0", "100", "", ""}, {"2", "75", "100.8", "25", "100", "", ""}});
  ASSERT_EQ(Data().size(), 2u);
  EXPECT_EQ(Dialog().LoadedFor(), project_);

  const std::string other = Folder("Other");
  data.Txt("txtProjDir").SetText(other);
  EXPECT_EQ(Data(), (Rows{{"1", "", "", "", "", "", ""}}));
  EXPECT_EQ(Dialog().LoadedFor(), other);

  // Back to the first project: its own section again.
  data.Txt("txtProjDir").SetText(project_);
  EXPECT_EQ(Data().size(), 2u);
  EXPECT_FALSE(fs::exists(fs::path(other) / "Data.vd1"));
}

}  // namespace
}  // namespace pontivo::design_input::test
