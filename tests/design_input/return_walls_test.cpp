// The return walls the design window shows are the walls that will be designed and drawn: the
// derivation from the mirrors and a box return's cells (return_walls.h) on its own, then through
// the window's rules as the engineer types and ticks, and on opening a project.
#include "design_input/return_walls.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "design_input/project_files.h"
#include "rules_fixture.h"
#include "save_run.h"

namespace pontivo::design_input::test {
namespace {

using Walls = std::array<std::string, 8>;

// Puts the eight walls on one line so that a failed comparison prints both sides in full. An empty
// wall is written as a pair of quotes, which keeps it visible and also leaves `out` non-empty, so
// the separator before the next wall is still added.
std::string Joined(const Walls& w) {
  std::string out;
  for (const std::string& s : w) out += (out.empty() ? "" : " ") + (s.empty() ? "\"\"" : s);
  return out;
}

// The rows call the derivation directly with no window, so a failure here lies in the derivation
// and not in how the window's boxes are wired to it.
TEST(DerivedReturnWalls, EachReturnTypeAndMirrorAndAppliedTwiceChangesNothing) {
  // Walls 0 to 3 are the U/S end and 4 to 7 the D/S end, with left at the even indices and right
  // at the odd ones. Left to right therefore copies i to i + 1, and U/s to D/s copies i to i + 4.
  // The eight values all differ, so a copy from the wrong wall shows in the result.
  const Walls typed = {"6", "7", "3.5", "4", "8", "9", "4.5", "5"};
  struct Case {
    const char* what;
    bool box, left_to_right, up_to_down;
    const char* cells;
    const char* height;
    Walls want;
    // The cells and height come back as text too. They differ from the input only where a default
    // steps in: empty or "0" cells become "2", and an empty, "0" or non-numeric height becomes
    // "3.2".
    const char* want_cells;
    const char* want_height;
  };
  // For a box return the expected U/S lengths depend on the cells alone: 3.96 for one, 6.7 for two
  // and 9.44 for three, so 2.74 more for each further cell. Walls 2, 3, 6 and 7 take the cell
  // height. With both mirrors and a solid return, wall 0 fills 1, 4 and 5, and wall 2 fills 3, 6
  // and 7.
  const Case cases[] = {
      {"solid, no mirror", false, false, false, "1", "3", typed, "1", "3"},
      {"solid, both mirrors",
       false,
       true,
       true,
       "1",
       "3",
       {"6", "6", "3.5", "3.5", "6", "6", "3.5", "3.5"},
       "1",
       "3"},
      {"solid, U/s to D/s",
       false,
       false,
       true,
       "1",
       "3",
       {"6", "7", "3.5", "4", "6", "7", "3.5", "4"},
       "1",
       "3"},
      {"solid, left to right",
       false,
       true,
       false,
       "1",
       "3",
       {"6", "6", "3.5", "3.5", "8", "8", "4.5", "4.5"},
       "1",
       "3"},
      // The D/S lengths of a box return are the engineer's unless a mirror fills them.
      {"box, one cell, no mirror",
       true,
       false,
       false,
       "1",
       "3",
       {"3.96", "3.96", "3", "3", "8", "9", "3", "3"},
       "1",
       "3"},
      {"box, two cells, both mirrors",
       true,
       true,
       true,
       "2",
       "2.5",
       {"6.7", "6.7", "2.5", "2.5", "6.7", "6.7", "2.5", "2.5"},
       "2",
       "2.5"},
      {"box, U/s to D/s",
       true,
       false,
       true,
       "3",
       "4",
       {"9.44", "9.44", "4", "4", "9.44", "9.44", "4", "4"},
       "3",
       "4"},
      {"box, left to right",
       true,
       true,
       false,
       "1",
       "3",
       {"3.96", "3.96", "3", "3", "8", "8", "3", "3"},
       "1",
       "3"},
      {"box, cells and height empty: the drawing's defaults",
       true,
       false,
       false,
       "",
       "",
       {"6.7", "6.7", "3.2", "3.2", "8", "9", "3.2", "3.2"},
       "2",
       "3.2"},
      {"box, cells and height 0",
       true,
       false,
       false,
       "0",
       "0",
       {"6.7", "6.7", "3.2", "3.2", "8", "9", "3.2", "3.2"},
       "2",
       "3.2"},
      {"box, cells 1.7 are one whole cell",
       true,
       false,
       false,
       "1.7",
       "abc",
       {"3.96", "3.96", "3.2", "3.2", "8", "9", "3.2", "3.2"},
       "1.7",
       "3.2"},
      {"solid, empty cells take their defaults too", false, false, false, "", "0", typed, "2",
       "3.2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReturnWallInputs in;
    in.walls = typed;
    in.cells = c.cells;
    in.cell_height = c.height;
    in.box_return = c.box;
    in.mirror_left_to_right = c.left_to_right;
    in.mirror_up_to_down = c.up_to_down;
    const ReturnWallInputs once = DerivedReturnWalls(in);
    EXPECT_EQ(Joined(once.walls), Joined(c.want));
    // Compared as text, because a usable entry must come back as it was typed: "1.7" sizes the
    // walls as one cell, yet is not rewritten to "1".
    EXPECT_EQ(once.cells, c.want_cells);
    EXPECT_EQ(once.cell_height, c.want_height);
    EXPECT_EQ(once.box_return, c.box);
    // Feeding the result back in must leave the whole struct unchanged, so that running the rule
    // again on values already shown cannot shift them. Defaults meet this because they are written
    // out: empty cells become "2", which then gives 6.7 again.
    EXPECT_EQ(DerivedReturnWalls(once), once);
  }
}

class ReturnWallRulesTest : public RulesTest {
 protected:
  // Reads the boxes in the same index order as the expected arrays, 0 to 3 for U/S and 4 to 7 for
  // D/S.
  static Walls WallsOf(FrmData& f) {
    Walls w;
    for (int i = 0; i < 8; ++i) w[static_cast<std::size_t>(i)] = f.Txt("txtRW", i).Text();
    return w;
  }
  // Sets the state outright instead of toggling it, so the result does not depend on how the box
  // stood before. The window's rules must respond to this as they would to the engineer.
  static void Untick(FrmData& f, const char* mirror) {
    f.Chk(mirror).SetValue(fk::CheckBox::kUnchecked);
  }
  static void Tick(FrmData& f, const char* mirror) {
    f.Chk(mirror).SetValue(fk::CheckBox::kChecked);
  }
  // Types into the boxes that are open to typing; a disabled box is passed over.
  static void Type(FrmData& f, std::vector<std::pair<int, const char*>> walls) {
    for (const auto& [i, text] : walls) {
      // ASSERT_TRUE returns from this helper only. On a disabled box the test is marked as failed
      // and the remaining pairs are not typed, but the caller carries on with its next step.
      ASSERT_TRUE(f.Txt("txtRW", i).Enabled()) << "txtRW(" << i << ") is disabled";
      f.Txt("txtRW", i).SetText(text);
    }
  }
};

TEST_F(ReturnWallRulesTest, TheDisabledBoxesShowWhatWillBeDesigned) {
  struct Case {
    const char* what;
    std::function<void(FrmData&)> act;  // from the window as it opens: both mirrors, solid
    Walls want;
    // Rows that leave these two out expect the cells and height the window opens with.
    const char* want_cells = "1";
    const char* want_height = "3";
  };
  // The window opens with lengths of 5 in walls 0, 1, 4 and 5, and with 4 in the others. Any 5 or
  // 4 that a row expects without typing it comes from there, directly or through a mirror.
  const std::vector<Case> cases = {
      {"as the window opens", [](FrmData&) {}, {"5", "5", "4", "4", "5", "5", "4", "4"}},
      {"the U/S left wall typed fills every other wall",
       [](FrmData& f) {
         Type(f, {{0, "6"}, {2, "3.5"}});
       },
       {"6", "6", "3.5", "3.5", "6", "6", "3.5", "3.5"}},
      {"U/s to D/s alone: each D/S wall follows its side",
       [](FrmData& f) {
         // The mirror has to go first: it opens walls 1 and 3, which Type requires to be enabled.
         // The D/S walls are left to the mirror that stays ticked.
         Untick(f, "chkMirLtoR");
         Type(f, {{0, "6"}, {1, "7"}, {2, "3.5"}, {3, "4.5"}});
       },
       {"6", "7", "3.5", "4.5", "6", "7", "3.5", "4.5"}},
      {"left to right alone: each right wall follows its end",
       [](FrmData& f) {
         Untick(f, "chkMirUtoD");
         Type(f, {{0, "6"}, {2, "3.5"}, {4, "8"}, {6, "4.5"}});
       },
       {"6", "6", "3.5", "3.5", "8", "8", "4.5", "4.5"}},
      {"no mirror: nothing copied",
       [](FrmData& f) {
         Untick(f, "chkMirLtoR");
         Untick(f, "chkMirUtoD");
         Type(f, {{1, "7"}, {5, "9"}, {7, "6"}});
       },
       {"5", "7", "4", "4", "5", "9", "4", "6"}},
      {"unticking a mirror keeps what the boxes it frees show",
       [](FrmData& f) {
         // Wall 0 fills 1, 4 and 5 with 6 while both mirrors are on. Unticking then leaves 6 in
         // walls 4 and 5 and does not bring back the opening 5.
         Type(f, {{0, "6"}});
         Untick(f, "chkMirUtoD");
       },
       {"6", "6", "4", "4", "6", "6", "4", "4"}},
      {"ticking a mirror copies at once",
       [](FrmData& f) {
         Untick(f, "chkMirLtoR");
         Untick(f, "chkMirUtoD");
         Type(f, {{1, "7"}, {3, "4.5"}, {4, "8"}, {5, "9"}, {6, "3.5"}, {7, "6"}});
         // Before this tick the walls read 5 7 4 4.5 8 9 3.5 6. The copy takes the left wall of
         // each pair, so 7, 4.5, 9 and 6 are overwritten without any further typing.
         Tick(f, "chkMirLtoR");
       },
       {"5", "5", "4", "4", "8", "8", "3.5", "3.5"}},
      {"ticking U/s to D/s after left to right",
       [](FrmData& f) {
         Untick(f, "chkMirLtoR");
         Untick(f, "chkMirUtoD");
         Type(f, {{0, "6"}, {4, "8"}, {6, "3.5"}});
         Tick(f, "chkMirLtoR");
         // The first tick gives 6 6 4 4 8 8 3.5 3.5. The second then copies the U/S end over the
         // D/S end, so the typed 8 and 3.5 are lost.
         Tick(f, "chkMirUtoD");
       },
       {"6", "6", "4", "4", "6", "6", "4", "4"}},
      {"a disabled box written by code shows its mirror again",
       [](FrmData& f) { f.Txt("txtRW", 5).SetText("9"); },
       {"5", "5", "4", "4", "5", "5", "4", "4"}},
      {"Box Return sizes the walls from the window's one cell of 3 m",
       [](FrmData& f) { f.Opt("optReturn", 1).SetValue(true); },
       {"3.96", "3.96", "3", "3", "3.96", "3.96", "3", "3"}},
      {"the box return's cells and height typed",
       [](FrmData& f) {
         f.Opt("optReturn", 1).SetValue(true);
         // The return type is already chosen here, so each of these edits has to resize the walls
         // by itself: two cells give 6.7, and the height gives 2.5.
         f.Txt("txtNCell").SetText("2");
         f.Txt("txtHCell").SetText("2.5");
       },
       {"6.7", "6.7", "2.5", "2.5", "6.7", "6.7", "2.5", "2.5"},
       "2",
       "2.5"},
      {"without U/s to D/s the D/S lengths of a box return stay as typed",
       [](FrmData& f) {
         Untick(f, "chkMirUtoD");
         // Left to right is still ticked, so the 8 typed into wall 4 also fills wall 5. Box Return
         // then replaces the U/S lengths and the heights, but neither of these two.
         Type(f, {{4, "8"}});
         f.Opt("optReturn", 1).SetValue(true);
       },
       {"3.96", "3.96", "3", "3", "8", "8", "3", "3"}},
      {"empty cells and 0 height show the drawing's defaults",
       [](FrmData& f) {
         f.Opt("optReturn", 1).SetValue(true);
         // Neither box has been given the focus here, so the default appears in it at once. While
         // the engineer is typing in the cells box, its text is left alone instead.
         f.Txt("txtNCell").SetText("");
         f.Txt("txtHCell").SetText("0");
       },
       {"6.7", "6.7", "3.2", "3.2", "6.7", "6.7", "3.2", "3.2"},
       "2",
       "3.2"},
      {"Solid Return again keeps the walls the box return gave",
       [](FrmData& f) {
         f.Opt("optReturn", 1).SetValue(true);
         // Going back to solid does not restore the lengths from before the box return. The
         // derived values simply become ordinary walls, still subject to the mirrors.
         f.Opt("optReturn", 0).SetValue(true);
       },
       {"3.96", "3.96", "3", "3", "3.96", "3.96", "3", "3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A window is opened for each row and unloaded at the end, so every row starts from the
    // opening values and not from what the previous row left.
    auto& f = Open();
    c.act(f);
    EXPECT_EQ(Joined(WallsOf(f)), Joined(c.want));
    EXPECT_EQ(f.Txt("txtNCell").Text(), c.want_cells);
    EXPECT_EQ(f.Txt("txtHCell").Text(), c.want_height);
    EXPECT_EQ(Messages(), 0u);
    f.Unload();
  }
}

// Keys typed into a wall reach it where the caret is, while the walls that follow it fill.
TEST_F(ReturnWallRulesTest, TypingAWallKeepsTheCaret) {
  auto& f = Open();
  f.Tab("SSTab1").SetTab(FrmData::kPageReturns);
  auto& wall = f.Txt("txtRW", 0);
  wall.SetFocus();
  wall.SetText("");
  // The keys arrive one at a time and the rule runs while the text is incomplete. If it rewrote
  // this box and moved the caret, the characters would not come out as "6.25".
  wall.Type("6.25");
  EXPECT_EQ(wall.Text(), "6.25");
  // Wall 5 is the opposite corner, D/S right, so the text reaches it only when both mirrors are
  // applied.
  EXPECT_EQ(f.Txt("txtRW", 5).Text(), "6.25");
}

// A cells box emptied to type anew keeps its text while the engineer types, the walls taking
// the default meanwhile; left empty, it shows the default.
TEST_F(ReturnWallRulesTest, ACellsBoxBeingTypedShowsItsDefaultWhenLeft) {
  auto& f = Open();
  f.Tab("SSTab1").SetTab(FrmData::kPageReturns);
  f.Opt("optReturn", 1).SetValue(true);
  auto& cells = f.Txt("txtNCell");
  cells.SetFocus();
  cells.SetText("");
  EXPECT_EQ(cells.Text(), "");
  EXPECT_EQ(f.Txt("txtRW", 0).Text(), "6.7");
  cells.Type("3");
  EXPECT_EQ(cells.Text(), "3");
  EXPECT_EQ(f.Txt("txtRW", 0).Text(), "9.44");
  cells.SetText("");
  // Moving the focus away is what puts the default into the emptied box. Until then only the walls
  // used it.
  f.Txt("txtHCell").SetFocus();
  EXPECT_EQ(cells.Text(), "2");
  EXPECT_EQ(f.Txt("txtRW", 1).Text(), "6.7");
}

// A project opened shows the walls it will be designed with: the mirrors and the box return it
// was saved with are applied after every item is back, and a wall the mirrors leave open keeps
// its stored value whatever the order of the items.
TEST_F(ReturnWallRulesTest, AnOpenedProjectShowsTheDerivedWalls) {
  struct Case {
    const char* what;
    const char* box_return;
    const char* left_to_right;
    const char* up_to_down;
    const char* cells;
    const char* height;
    Walls want;
    const char* want_cells;
    const char* want_height;
  };
  const Case cases[] = {
      {"both mirrors, solid",
       "0",
       "1",
       "1",
       "1",
       "3",
       {"6", "6", "3.5", "3.5", "6", "6", "3.5", "3.5"},
       "1",
       "3"},
      {"both mirrors, box return of two cells",
       "1",
       "1",
       "1",
       "2",
       "2.5",
       {"6.7", "6.7", "2.5", "2.5", "6.7", "6.7", "2.5", "2.5"},
       "2",
       "2.5"},
      {"box return, cells and height left empty",
       "1",
       "1",
       "1",
       "",
       "",
       {"6.7", "6.7", "3.2", "3.2", "6.7", "6.7", "3.2", "3.2"},
       "2",
       "3.2"},
      {"no mirror, box return: the D/S lengths as stored",
       "1",
       "0",
       "0",
       "1",
       "3",
       {"3.96", "3.96", "3", "3", "8", "9", "3", "3"},
       "1",
       "3"},
      {"no mirror, solid: every wall as stored",
       "0",
       "0",
       "0",
       "1",
       "3",
       {"6", "7", "3.5", "4", "8", "9", "4.5", "5"},
       "1",
       "3"},
      {"U/s to D/s alone",
       "0",
       "0",
       "1",
       "1",
       "3",
       {"6", "7", "3.5", "4", "6", "7", "3.5", "4"},
       "1",
       "3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Item 42 is the return type, 51 and 52 the cells and height, and 83 and 84 the two mirrors.
    // The walls, items 43 to 50, are added after the mirrors in this list, so mirroring as soon as
    // a tick is read would not be enough.
    std::vector<VpdItem> items = {{42, c.box_return},
                                  {51, c.cells},
                                  {52, c.height},
                                  {83, c.left_to_right},
                                  {84, c.up_to_down}};
    const char* stored[] = {"6", "7", "3.5", "4", "8", "9", "4.5", "5"};
    for (int i = 0; i < 8; ++i) items.push_back({43 + i, stored[i]});
    // Stops the test if the project cannot be written, since the window would then open on other
    // data and the comparisons below would mean nothing.
    ASSERT_TRUE(WriteProjectFiles(project_, {{kVpdFile, VpdFileText(WithTheWholeRun(items))}}));
    auto& f = OpenSilently();
    EXPECT_EQ(Joined(WallsOf(f)), Joined(c.want));
    EXPECT_EQ(f.Txt("txtNCell").Text(), c.want_cells);
    EXPECT_EQ(f.Txt("txtHCell").Text(), c.want_height);
    // What the load showed is what "unchanged" means.
    EXPECT_FALSE(f.InputsChanged());
    f.Unload();
  }
}

}  // namespace
}  // namespace pontivo::design_input::test
