// The box-cell member sizes: the fixed table behind SetBoxSize, and what the "BOX" page shows
// after a click on the arrangement and size options.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>

#include "design_input/box_cell_table.h"
#include "design_input/design_globals.h"
#include "design_input/frm_data.h"
#include "frm_data_fixture.h"

namespace pontivo::design_input::test {
namespace {

// {span, T1, T2, T3, T4, hunch, hunch 2} of every arrangement and size, in the type-plan order.
struct Expected {
  int arrangement;
  int size;
  std::array<float, 7> members;
};

constexpr Expected kTable[] = {
    {0, 0, {2, 0.30f, 0.30f, 0.30f, 0, 0.30f, 0.10f}},
    {0, 1, {3, 0.30f, 0.30f, 0.30f, 0, 0.30f, 0.10f}},
    {0, 2, {4, 0.35f, 0.40f, 0.40f, 0, 0.30f, 0.10f}},
    {0, 3, {5, 0.40f, 0.45f, 0.45f, 0, 0.60f, 0.20f}},
    {0, 4, {6, 0.45f, 0.55f, 0.55f, 0, 0.60f, 0.20f}},
    {0, 5, {7, 0.50f, 0.60f, 0.65f, 0, 0.60f, 0.20f}},
    {1, 0, {2, 0.30f, 0.30f, 0.30f, 0.30f, 0.30f, 0.10f}},
    {1, 1, {3, 0.30f, 0.30f, 0.30f, 0.30f, 0.30f, 0.10f}},
    {1, 2, {4, 0.35f, 0.40f, 0.40f, 0.35f, 0.30f, 0.10f}},
    {1, 3, {5, 0.40f, 0.50f, 0.50f, 0.40f, 0.60f, 0.20f}},
    {1, 4, {6, 0.45f, 0.55f, 0.55f, 0.45f, 0.60f, 0.20f}},
    {1, 5, {7, 0.50f, 0.60f, 0.65f, 0.50f, 0.60f, 0.20f}},
    {2, 0, {2, 0.30f, 0.30f, 0.30f, 0.30f, 0.30f, 0.10f}},
    {2, 1, {3, 0.30f, 0.35f, 0.35f, 0.30f, 0.30f, 0.10f}},
    {2, 2, {4, 0.35f, 0.40f, 0.45f, 0.35f, 0.30f, 0.10f}},
    {2, 3, {5, 0.40f, 0.50f, 0.50f, 0.40f, 0.60f, 0.20f}},
    {2, 4, {6, 0.45f, 0.55f, 0.50f, 0.45f, 0.60f, 0.20f}},
    {2, 5, {7, 0.50f, 0.60f, 0.65f, 0.50f, 0.60f, 0.20f}},
};

std::array<float, 7> Members() {
  return {gBoxSpan, gBoxT1, gBoxT2, gBoxT3, gBoxT4, gBoxHunch, gBoxHunch2};
}

TEST(BoxCellTable, EveryArrangementAndSizeGivesItsRow) {
  for (const Expected& e : kTable) {
    // Multi cell shares the three-cell rows.
    for (int arrangement : {e.arrangement, e.arrangement == 2 ? 3 : e.arrangement}) {
      SCOPED_TRACE("arrangement " + std::to_string(arrangement) + " size " +
                   std::to_string(e.size));
      std::int16_t a = static_cast<std::int16_t>(arrangement);
      std::int16_t s = static_cast<std::int16_t>(e.size);
      SetBoxSize(a, s);
      EXPECT_EQ(Members(), e.members);
      EXPECT_EQ(gBoxCells, static_cast<float>(arrangement));
      EXPECT_EQ(gBoxHgt, static_cast<float>(e.size + 2));
    }
  }
}

TEST(BoxCellTable, IndexOutsideTheTableKeepsTheMembers) {
  std::int16_t a = 1;
  std::int16_t s = 3;
  SetBoxSize(a, s);
  const auto before = Members();
  for (auto [arrangement, size] : {std::pair{4, 0}, {-1, 2}, {0, 6}, {2, -1}}) {
    SCOPED_TRACE(std::to_string(arrangement) + "," + std::to_string(size));
    a = static_cast<std::int16_t>(arrangement);
    s = static_cast<std::int16_t>(size);
    SetBoxSize(a, s);
    EXPECT_EQ(Members(), before);
    EXPECT_EQ(gBoxCells, static_cast<float>(arrangement));
    EXPECT_EQ(gBoxHgt, static_cast<float>(size + 2));
  }
}

using BoxPageTest = FrmDataTest;

// The captions of the page, in the order lblBox(0..7), txtBoxCellNo, txtBoxCellHht,
// txtBoxCellHgt2.
std::array<std::string, 11> Page(FrmData& f) {
  std::array<std::string, 11> out;
  for (int i = 0; i < 8; ++i) out[i] = f.Lbl("lblBox", i).Caption();
  out[8] = f.Txt("txtBoxCellNo").Text();
  out[9] = f.Txt("txtBoxCellHht").Text();
  out[10] = f.Txt("txtBoxCellHgt2").Text();
  return out;
}

TEST_F(BoxPageTest, LoadShowsTheSingleTwoByTwoCell) {
  gBoxArrange = 3;
  gBoxSizeIdx = 5;
  auto& f = Open();
  EXPECT_EQ(Page(f), (std::array<std::string, 11>{"2", "2", "0.3", "0.3", "0.3", "0", "0.3", "0.1",
                                                  "1", "2", "2"}));
}

TEST_F(BoxPageTest, OptionClicksShowTheChosenRowAsPlainNumbers) {
  auto& f = Open();
  struct Case {
    const char* option;
    int index;
    std::array<std::string, 11> page;
  };
  const Case cases[] = {
      // Two cells at 2 x 2: only T4 and the number of cells change.
      {"optBoxCell", 1, {"2", "2", "0.3", "0.3", "0.3", "0.3", "0.3", "0.1", "2", "2", "2"}},
      {"optBoxSize", 2, {"4", "4", "0.35", "0.4", "0.4", "0.35", "0.3", "0.1", "2", "4", "4"}},
      {"optBoxCell", 2, {"4", "4", "0.35", "0.4", "0.45", "0.35", "0.3", "0.1", "3", "4", "4"}},
      {"optBoxSize", 4, {"6", "6", "0.45", "0.55", "0.5", "0.45", "0.6", "0.2", "3", "6", "6"}},
      // Multi cell has the three-cell sizes and shows four cells.
      {"optBoxCell", 3, {"6", "6", "0.45", "0.55", "0.5", "0.45", "0.6", "0.2", "4", "6", "6"}},
      {"optBoxCell", 0, {"6", "6", "0.45", "0.55", "0.55", "0", "0.6", "0.2", "1", "6", "6"}},
      {"optBoxSize", 5, {"7", "7", "0.5", "0.6", "0.65", "0", "0.6", "0.2", "1", "7", "7"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.option) + "(" + std::to_string(c.index) + ")");
    f.Ctl(c.option, c.index).Click();
    EXPECT_EQ(Page(f), c.page);
  }
  // The texts the engineer edits afterwards are overwritten by the next change.
  f.Txt("txtBoxCellNo").SetText("9");
  f.Ctl("optBoxSize", 0).Click();
  EXPECT_EQ(f.Txt("txtBoxCellNo").Text(), "1");
  EXPECT_EQ(f.Lbl("lblBox", 0).Caption(), "2");
}

}  // namespace
}  // namespace pontivo::design_input::test
