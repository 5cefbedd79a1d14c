// The key models of the section grids (MSFG1) and of the foundation table (MSFG3): tables of key
// sequences with the cells, current cell, row count, clipboard and messages they leave.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "grid_edit_fixture.h"

namespace pontivo::design_input::test {
namespace {

// Key notation: "\x03" Ctrl+C, "\x16" Ctrl+V, "\b" Backspace, "\r" Enter, "\x7f" Delete.
struct KeyCase {
  // The name also becomes part of the test's name, where each character other than a letter or
  // digit turns into an underscore, so two names must differ in more than punctuation.
  const char* name;
  Rows before;
  // Grid coordinates, heading row included: row 1 is the first data row. Column 0 holds the row
  // number, 1 the chainage and 2 the ground level.
  int row, col;                    // current cell before the keys
  // The test looks only at row_sel to decide whether to select, so a case that sets it must set
  // col_sel as well. Cases without a selection still write -1, -1, because keys follows by
  // position and has no default.
  int row_sel = -1, col_sel = -1;  // other corner of the selection, when one is made
  const char* keys;
  std::vector<std::string> answers;  // input boxes, in order ("" is Cancel)
  // No value leaves the clipboard as the fixture provides it, whereas "" sets it to empty text
  // explicitly.
  std::optional<std::string> clipboard_in;
  // Data rows only, but all of them: a blank numbered row added by Enter must be listed too.
  Rows after;
  int cur_row, cur_col;
  // When set, the test also checks the selection left after the copy; when not set, neither the
  // clipboard nor the selection is compared.
  std::optional<std::string> clipboard_out = {};
  std::vector<std::string> messages = {};
  // Compared in full, so the empty default means that no input box may appear. A cancelled box
  // still counts as shown and has to be listed.
  std::vector<std::string> prompts = {};  // expected input-box prompts, in order
};

const std::string kAdjust = "Enter + or - Number to change all G.R.L's :";
const std::string kAdd = "Enter value to Add :";
const std::string kSubtract = "Enter value to Subtract :";

// Used both as before and as after where a key must leave the cells alone.
const Rows kTwoPoints = {{"1", "0", "100.5"}, {"2", "5", "99.2"}};
const Rows kThreePoints = {{"1", "0", "100"}, {"2", "5", "99"}, {"3", "10", "98"}};

// The values are positional, in the field order of KeyCase. In the row-by-row case,
// "0\r100.5\r5\r99.2\r" starts at (1, 1): Enter goes to column 2, the next Enter adds row 2 and
// returns to column 1, and the last one leaves a blank row 3 with the current cell at (3, 1). In
// the mixed row ends case, "\r", "\n" and "\r\n" each end one row, and the extra line end adds
// none, so three rows result.
std::vector<KeyCase> SectionCases() {
  // clang-format off
  return {
      // Typing.
      {"digits and one point", {{"1", "", ""}}, 1, 1, -1, -1, "12.5.3", {}, {},
       {{"1", "12.53", ""}}, 1, 1},
      {"other letters and signs do nothing", {{"1", "7", ""}}, 1, 1, -1, -1, "xZ,q=*", {}, {},
       {{"1", "7", ""}}, 1, 1},
      {"backspace removes the last character, nothing on an empty cell", {{"1", "12.5", ""}},
       1, 1, -1, -1, "\b\b\b\b\b", {}, {},
       {{"1", "", ""}}, 1, 1},
      {"delete empties the cell", kTwoPoints, 2, 2, -1, -1, "\x7f", {}, {},
       {{"1", "0", "100.5"}, {"2", "5", ""}}, 2, 2},
      {"s copies the cell above", {{"1", "0", "100"}, {"2", "5", ""}}, 2, 2, -1, -1, "S", {}, {},
       {{"1", "0", "100"}, {"2", "5", "100"}}, 2, 2},
      {"s on the first data row does nothing", kTwoPoints, 1, 2, -1, -1, "s", {}, {},
       kTwoPoints, 1, 2},

      // Enter.
      {"entering points row by row adds numbered rows", {{"1", "", ""}}, 1, 1, -1, -1,
       "0\r100.5\r5\r99.2\r", {}, {},
       {{"1", "0", "100.5"}, {"2", "5", "99.2"}, {"3", "", ""}}, 3, 1},
      {"enter on a GRL cell above the last row moves down", kThreePoints, 1, 2, -1, -1, "\r\r",
       {}, {},
       kThreePoints, 3, 2},
      {"enter on the Chn. cell goes to the GRL cell", kThreePoints, 2, 1, -1, -1, "\r", {}, {},
       kThreePoints, 2, 2},

      // "-" and "+".
      {"minus in Chn. toggles the sign", {{"1", "5", ""}}, 1, 1, -1, -1, "-", {}, {},
       {{"1", "-5", ""}}, 1, 1},
      {"minus twice gives the number back", {{"1", "5", ""}}, 1, 1, -1, -1, "--", {}, {},
       {{"1", "5", ""}}, 1, 1},
      {"minus on an empty cell starts a negative number", {{"1", "", ""}}, 1, 1, -1, -1, "-12",
       {}, {},
       {{"1", "-12", ""}}, 1, 1},
      {"minus in GRL subtracts the typed value", kTwoPoints, 1, 2, -1, -1, "-", {"0.5"}, {},
       {{"1", "0", "100"}, {"2", "5", "99.2"}}, 1, 2, {}, {}, {kSubtract}},
      {"cancelled subtraction changes nothing", {{"1", "0", "100.000"}}, 1, 2, -1, -1, "-", {""},
       {},
       {{"1", "0", "100.000"}}, 1, 2, {}, {}, {kSubtract}},
      {"plus adds unrounded and moves down", kTwoPoints, 1, 2, -1, -1, "+", {"0.2"}, {},
       {{"1", "0", "100.7"}, {"2", "5", "99.2"}}, 2, 2, {}, {}, {kAdd}},
      {"plus gives 0.3 for 0.1 and 0.2", {{"1", "0.1", ""}}, 1, 1, -1, -1, "+", {"0.2"}, {},
       {{"1", "0.3", ""}}, 1, 1, {}, {}, {kAdd}},
      {"plus on an empty last cell with Cancel writes 0 and stays", {{"1", "", ""}}, 1, 2, -1, -1,
       "+", {""}, {},
       {{"1", "", "0"}}, 1, 2, {}, {}, {kAdd}},

      // "a": every ground level at once.
      {"a adds to every non-empty level, rounded to three decimals",
       {{"1", "0", "100.0004"}, {"2", "5", ""}, {"3", "10", "99.2"}}, 1, 1, -1, -1, "a", {"0.5"},
       {},
       {{"1", "0", "100.5"}, {"2", "5", ""}, {"3", "10", "99.7"}}, 3, 2, {}, {}, {kAdjust}},
      {"a with 0 rewrites the levels rounded, ties to even",
       {{"1", "0", "100.000"}, {"2", "5", "100.0005"}, {"3", "10", "100.0015"}}, 2, 1, -1, -1,
       "A", {"0"}, {},
       {{"1", "0", "100"}, {"2", "5", "100"}, {"3", "10", "100.002"}}, 3, 2, {}, {}, {kAdjust}},
      {"a cancelled changes nothing", {{"1", "0", "100.000"}, {"2", "5", "99.20"}}, 1, 1, -1, -1,
       "a", {""}, {},
       {{"1", "0", "100.000"}, {"2", "5", "99.20"}}, 1, 1, {}, {}, {kAdjust}},

      // Clipboard.
      {"copy of a block selected upwards", kTwoPoints, 2, 2, 1, 1, "\x03", {}, {},
       kTwoPoints, 1, 1, "0\t100.5\r5\t99.2\r"},
      {"copy of one column", kThreePoints, 1, 2, 3, 2, "\x03", {}, {},
       kThreePoints, 1, 2, "100\r99\r98\r"},
      // Paste: the block replaces the cells it covers and nothing else.
      {"paste of two rows into the last row adds one numbered row", {{"1", "", ""}}, 1, 1,
       -1, -1, "\x16", {}, "0\t100.5\r5\t99.2\r",
       {{"1", "0", "100.5"}, {"2", "5", "99.2"}}, 2, 2},
      {"paste over a point replaces it, the row below stays", {{"1", "8", "60.50"},
       {"2", "12", "61.00"}}, 1, 1, -1, -1, "\x16", {}, "5\t61.20\n",
       {{"1", "5", "61.20"}, {"2", "12", "61.00"}}, 1, 2},
      {"paste of one value replaces the cell, not appended", {{"1", "1", "7"}}, 1, 1, -1, -1,
       "\x16", {}, "2",
       {{"1", "2", "7"}}, 1, 1},
      {"paste of a column into GRL leaves the chainages", kThreePoints, 1, 2, -1, -1, "\x16",
       {}, "90\r\n91\r\n",
       {{"1", "0", "90"}, {"2", "5", "91"}, {"3", "10", "98"}}, 2, 2},
      {"an empty pasted value empties its cell", kTwoPoints, 1, 1, -1, -1, "\x16", {}, "3\t\r",
       {{"1", "3", ""}, {"2", "5", "99.2"}}, 1, 2},
      {"paste past the last row adds numbered rows", kTwoPoints, 2, 1, -1, -1, "\x16", {},
       "6\t98\r\n7\t97\r\n8\t96\r\n",
       {{"1", "0", "100.5"}, {"2", "6", "98"}, {"3", "7", "97"}, {"4", "8", "96"}}, 4, 2},
      // A section copied from a spreadsheet on a Linux desktop: rows end with LF or CR LF.
      {"paste with LF ends each row", {{"1", "", ""}}, 1, 1, -1, -1,
       "\x16", {}, "0\t1\n5\t2\n10\t3",
       {{"1", "0", "1"}, {"2", "5", "2"}, {"3", "10", "3"}}, 3, 2},
      {"paste with mixed row ends and trailing line ends", {{"1", "", ""}}, 1, 1, -1, -1,
       "\x16", {}, "0\t1\r5\t2\n10\t3\r\n\r\n",
       {{"1", "0", "1"}, {"2", "5", "2"}, {"3", "10", "3"}}, 3, 2},
      {"a block wider than the grid is refused and nothing changes", kTwoPoints, 1, 1, -1,
       -1, "\x16", {}, "1\t2\r4\t5\t6",
       kTwoPoints, 1, 1, {}, {"Invalid Col value (MSFG1(0)): the pasted rows hold 3 values, the "
       "grid has room for 2 from the current column; nothing was pasted"}},
      {"line ends alone paste nothing", kTwoPoints, 1, 1, -1, -1, "\x16", {}, "\r\n",
       kTwoPoints, 1, 1},
      {"paste with an empty clipboard changes nothing", kTwoPoints, 1, 1, -1, -1, "\x16", {}, "",
       kTwoPoints, 1, 1},
  };
  // clang-format on
}

// GoogleTest builds a new fixture object for each case, so answers queued in one case do not reach
// the next.
class SectionKeys : public GridEditTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(SectionKeys, LeaveTheExpectedGrid) {
  const KeyCase& k = GetParam();
  auto& f = Open();
  auto& g = f.Grid("MSFG1", 0);
  Fill(g, k.before);
  // This comes after Fill, which sets the row count, so that the row of the case exists.
  g.SetRow(k.row).SetCol(k.col);
  // The current cell is one corner and this the other. Current cell (2, 2) with corner (1, 1)
  // covers rows 1 to 2 and columns 1 to 2, selected upwards.
  if (k.row_sel >= 0) g.SetRowSel(k.row_sel).SetColSel(k.col_sel);
  if (k.clipboard_in) desk_.clipboard().SetText(*k.clipboard_in);
  // Answers and expected messages are queued before typing, because the boxes open while a key is
  // being handled.
  for (const std::string& a : k.answers) desk_.prompts().AnswerInput(a);
  for (const std::string& m : k.messages) desk_.prompts().ExpectMsgBox(m);

  Keys(g, k.keys);

  EXPECT_EQ(DataRows(g), k.after);
  // Rows() counts the heading row and after does not, hence the + 1: three data rows give 4.
  EXPECT_EQ(g.Rows(), static_cast<int>(k.after.size()) + 1);
  EXPECT_EQ(g.Row(), k.cur_row);
  EXPECT_EQ(g.Col(), k.cur_col);
  if (k.clipboard_out) {
    EXPECT_EQ(desk_.clipboard().GetText(), *k.clipboard_out);
    // A copy leaves the current cell at the upper left corner and the selection's end at the lower
    // right. For the block selected from (2, 2) up to (1, 1), Row and Col are 1 while RowSel and
    // ColSel are 2.
    EXPECT_EQ(g.RowSel(), std::max(k.row, k.row_sel));
    EXPECT_EQ(g.ColSel(), std::max(k.col, k.col_sel));
  }
  std::vector<std::string> prompts;
  for (const auto& p : desk_.prompts().Shown()) {
    // Message boxes are left out here; they are announced through ExpectMsgBox above.
    if (p.kind == fk::testing::PromptKind::kInput) prompts.push_back(p.text);
  }
  EXPECT_EQ(prompts, k.prompts);
}

INSTANTIATE_TEST_SUITE_P(FrmData, SectionKeys, ::testing::ValuesIn(SectionCases()),
                         [](const ::testing::TestParamInfo<KeyCase>& info) {
                           // GoogleTest accepts only letters, digits and underscores in a
                           // parameter name and rejects duplicates. "a cancelled changes nothing"
                           // becomes "a_cancelled_changes_nothing".
                           std::string name;
                           for (const char* c = info.param.name; *c != '\0'; ++c) {
                             // The cast is needed because isalnum is undefined for negative
                             // values, which a plain char can hold.
                             name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           }
                           return name;
                         });

TEST_F(GridEditTest, SectionKeyBoxesHaveTheirTitlesAndDefaults) {
  auto& f = Open();
  auto& g = f.Grid("MSFG1", 4);
  Fill(g, kTwoPoints);
  g.SetRow(1).SetCol(2);
  desk_.prompts().AnswerInput("1").AnswerInput("1").AnswerInput("1");
  // The order matters: "+" moves down after adding, so "-" acts on row 2 and stays there, and "a"
  // then changes both rows.
  Keys(g, "+-a");
  const auto& shown = desk_.prompts().Shown();
  // An assertion that stops the test, since the lines below index the three entries.
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].title, "Plus + Value");
  EXPECT_EQ(shown[0].default_text, "0");
  EXPECT_EQ(shown[1].title, "Subtract - Value");
  EXPECT_EQ(shown[1].default_text, "0");
  EXPECT_EQ(shown[2].title, "Modification");
  EXPECT_EQ(shown[2].default_text, "");
  // 100.5 + 1 on row 1, then row 2: 99.2 - 1, then every level + 1.
  EXPECT_EQ(DataRows(g), (Rows{{"1", "0", "102.5"}, {"2", "5", "99.2"}}));
}

TEST_F(GridEditTest, CopyThenPasteRoundTripsBetweenSubSections) {
  auto& f = Open();
  auto& from = f.Grid("MSFG1", 0);
  Fill(from, kThreePoints);
  from.SetRow(1).SetCol(1);
  // With Shift held, two Downs and one Right stretch the selection from (1, 1) to (3, 2). Column 0
  // stays outside it, so the row numbers are not copied.
  from.PressKey(fk::kKeyDown, fk::kShiftMask);
  from.PressKey(fk::kKeyDown, fk::kShiftMask);
  from.PressKey(fk::kKeyRight, fk::kShiftMask);
  Keys(from, "\x03");
  auto& to = f.Grid("MSFG1", 2);
  // The target is not filled beforehand; the test expects exactly three data rows after the paste.
  to.SetRow(1).SetCol(1);
  Keys(to, "\x16");
  EXPECT_EQ(DataRows(to), (Rows{{"1", "0", "100"}, {"2", "5", "99"}, {"3", "10", "98"}}));
  // The current cell ends on the last pasted cell, not where the paste began.
  EXPECT_EQ(to.Row(), 3);
  EXPECT_EQ(to.Col(), 2);
}

// ---- Foundation table ------------------------------------------------------------------------

struct FoundationCase {
  const char* name;
  int row, col;
  // A hex escape takes in every hex digit that follows it, so a key such as "a" cannot directly
  // follow "\x16" within one literal.
  const char* keys;
  // Only the cells listed here are compared; a change elsewhere in the table goes unnoticed.
  std::vector<std::pair<std::pair<int, int>, std::string>> cells;  // (row, col) -> text
  int cur_row, cur_col;
};

// All cases run in one test, each with its own window. In the Enter case the keys fill (1, 2), (1,
// 3) and (1, 4), and the third Enter wraps to (2, 1), where "4" lands.
TEST_F(GridEditTest, FoundationTableKeys) {
  const std::vector<FoundationCase> cases = {
      {"digits, one point, backspace", 1, 3, "98.5.2\b", {{{1, 3}, "98.5"}}, 1, 3},
      {"enter moves right, at the last column back to GRL and down",
       1,
       2,
       "1\r2\r3\r4",
       {{{1, 2}, "1"}, {{1, 3}, "2"}, {{1, 4}, "3"}, {{2, 1}, "4"}},
       2,
       1},
      {"no sign, clipboard or adjustment keys", 2, 3, "+-a\x03\x16xs", {{{2, 3}, ""}}, 2, 3},
      {"delete empties", 1, 3, "55\x7f", {{{1, 3}, ""}}, 1, 3},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    auto& f = Open();
    auto& g = f.Grid("MSFG3");
    // Empties whatever the table holds after opening, except column 0. The case that ends with "s"
    // depends on it: the key copies (1, 3) into (2, 3), which must stay empty.
    for (int r = 1; r < g.Rows(); ++r) {
      for (int c = 1; c < g.Cols(); ++c) g.SetTextMatrix(r, c, "");
    }
    // A known text makes both clipboard keys visible: Ctrl+V would have something to paste, and
    // Ctrl+C would replace it.
    desk_.clipboard().SetText("9\t9\r");
    g.SetRow(k.row).SetCol(k.col);
    Keys(g, k.keys);
    for (const auto& [cell, text] : k.cells) {
      EXPECT_EQ(g.TextMatrix(cell.first, cell.second), text)
          << "cell " << cell.first << ", " << cell.second;
    }
    EXPECT_EQ(g.Row(), k.cur_row);
    EXPECT_EQ(g.Col(), k.cur_col);
    // One heading row and three data rows.
    EXPECT_EQ(g.Rows(), 4) << "the foundation table never grows by a key";
    // Covers message boxes as well as input boxes, so "+", "-" and "a" must not ask for a value
    // here.
    EXPECT_TRUE(desk_.prompts().Shown().empty());
    EXPECT_EQ(desk_.clipboard().GetText(), "9\t9\r");
    // Closes the window so that the next case opens it afresh.
    f.Unload();
  }
}

TEST_F(GridEditTest, SCopiesTheCellAboveInTheFoundationTable) {
  auto& f = Open();
  auto& g = f.Grid("MSFG3");
  g.SetTextMatrix(1, 3, "96.4");
  // Same column, one row below the filled cell, so "s" has a value above it to copy.
  g.SetRow(2).SetCol(3);
  Keys(g, "s");
  EXPECT_EQ(g.TextMatrix(2, 3), "96.4");
}

}  // namespace
}  // namespace pontivo::design_input::test
