// The "Manual Change" overrides of result labels and the key filters of the numeric boxes.
#include <gtest/gtest.h>

#include <string>

#include "platform/formkit/prompts.h"
#include "rules_fixture.h"

namespace pontivo::design_input::test {
namespace {

constexpr int kNo = fk::kNoIndex;

class OverridesTest : public RulesTest {};

TEST_F(OverridesTest, PlainOverridesTakeTheAnswerAsTypedAndCancelKeepsTheLabel) {
  auto& f = Open();
  const struct {
    const char* label;
    int index;
    const char* prompt;
  } cases[] = {
      {"lblATW", kNo, "Enter Top Width for Abutment"},
      {"lblAFB", kNo, "Enter Front Batter for Abutment"},
      {"lblABB", kNo, "Enter Back Batter for Abutment"},
      {"lblPTW", kNo, "Enter Pier Top Width"},
      {"lblPBatter", kNo, "Enter Batter for Pier"},
      {"lblPFLen", kNo, "Enter Length of Pier Foundation"},
      {"lblPFWid", kNo, "Enter Width of Pier Foundation"},
      {"lblRRL", 9, "Enter Top width for Return"},
      {"lblRRL", 10, "Enter Back Batter for Return"},
  };
  auto& prompts = desk_.prompts();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.label) + "(" + std::to_string(c.index) + ")");
    auto& label = f.Lbl(c.label, c.index);
    label.SetCaption("0.90");
    prompts.ExpectInput(c.prompt, "1.25");
    label.Click();
    EXPECT_EQ(label.Caption(), "1.25");
    EXPECT_EQ(Prompts().back().title, "Manual Change");
    EXPECT_EQ(Prompts().back().default_text, "0.90");
    // Not a number: kept as typed.
    prompts.AnswerInput("as drawn");
    label.Click();
    EXPECT_EQ(label.Caption(), "as drawn");
    // Cancel keeps the label as it was.
    prompts.AnswerInput("");
    label.Click();
    EXPECT_EQ(label.Caption(), "as drawn");
  }
  EXPECT_EQ(Messages(), 0u);
}

TEST_F(OverridesTest, ReturnWallDefaultsOnOfferAndTheOtherLevelsTakeNoChange) {
  auto& f = Open();
  desk_.prompts().AnswerInput("").AnswerInput("");
  f.Lbl("lblRRL", 9).Click();
  f.Lbl("lblRRL", 10).Click();
  ASSERT_EQ(Prompts().size(), 2u);
  EXPECT_EQ(Prompts()[0].default_text, "0.6");
  EXPECT_EQ(Prompts()[1].default_text, "6");
  EXPECT_EQ(f.Lbl("lblRRL", 9).Caption(), "0.6");
  EXPECT_EQ(f.Lbl("lblRRL", 10).Caption(), "6");
  for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 8}) f.Lbl("lblRRL", i).Click();
  EXPECT_EQ(Prompts().size(), 2u);
}

TEST_F(OverridesTest, DeckWidthsOfferFixedDefaultsAndKeepTheOverallWidthAboveTheClear) {
  const struct {
    const char* what;
    const char* label;
    const char* clear_before;
    const char* overall_before;
    const char* answer;
    const char* clear;
    const char* overall;
  } cases[] = {
      {"clear 0 falls back", "lblBW", "10.00", "11.00", "0", "7.50", "11.00"},
      {"clear not a number", "lblBW", "10.00", "11.00", "wide", "7.50", "11.00"},
      {"clear above overall is not checked", "lblBW", "7.50", "8.25", "9", "9", "8.25"},
      {"clear cancelled", "lblBW", "10.00", "11.00", "", "10.00", "11.00"},
      {"overall below clear", "lblOW", "7.50", "8.25", "7", "7.50", "7.50"},
      {"overall not a number", "lblOW", "7.50", "8.50", "abc", "7.50", "8.25"},
      {"overall 0 below a wide deck", "lblOW", "10.00", "11.00", "0", "10.00", "10.00"},
      {"overall equal stays as typed", "lblOW", "7.50", "8.25", "7.5", "7.50", "7.5"},
      {"overall above", "lblOW", "7.50", "8.25", "9.10", "7.50", "9.10"},
      {"overall cancelled", "lblOW", "10.00", "11.00", "", "10.00", "11.00"},
  };
  auto& f = Open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    f.Lbl("lblBW").SetCaption(c.clear_before);
    f.Lbl("lblOW").SetCaption(c.overall_before);
    const bool clear = std::string(c.label) == "lblBW";
    desk_.prompts().ExpectInput(clear ? "Enter Bridge Width : " : "Enter Overall Width : ",
                                c.answer);
    f.Lbl(c.label).Click();
    const auto asked = Prompts().back();
    EXPECT_EQ(asked.title, fk::AppTitle());  // no title of its own
    EXPECT_EQ(asked.default_text, clear ? "7.50" : "8.25");
    EXPECT_EQ(f.Lbl("lblBW").Caption(), c.clear);
    EXPECT_EQ(f.Lbl("lblOW").Caption(), c.overall);
  }
}

TEST_F(OverridesTest, FoundationDepthsMoveTheBearingCourseTops) {
  auto& f = Open();
  f.Lbl("lblARL", 4).SetCaption("95.2");
  f.Lbl("lblARL", 7).SetCaption("95.35");
  f.Lbl("lblAFDep").SetCaption("1.2");
  desk_.prompts().ExpectInput("Enter Depth of Abutment Foundation", "1.5");
  f.Lbl("lblAFDep").Click();
  EXPECT_EQ(Prompts().back().title, "Manual Change");
  EXPECT_EQ(Prompts().back().default_text, "1.2");
  EXPECT_EQ(f.Lbl("lblAFDep").Caption(), "1.5");
  EXPECT_EQ(f.Lbl("lblARL", 3).Caption(), "96.70");  // 95.2 + 1.5, "#0.00#"
  EXPECT_EQ(f.Lbl("lblARL", 6).Caption(), "96.85");  // 95.35 + 1.5

  const struct {
    const char* answer;
    const char* depth;
    const char* top;
  } pier[] = {
      {"2.125", "2.125", "92.225"},    // 90.1 + 2.125: three decimals at most
      {"1.2345", "1.2345", "91.335"},  // 91.3345 rounds to three decimals
      {"1.50 m", "1.5", "91.60"},      // the number read from the answer, as plain number text
      {"deep", "0", "90.10"},          // no number reads 0
      {"", "0", "90.10"},              // Cancel keeps the depth and the level
  };
  f.Lbl("lblPRL", 4).SetCaption("90.1");
  for (const auto& c : pier) {
    SCOPED_TRACE(c.answer);
    desk_.prompts().ExpectInput("Enter Depth of Pier Foundation", c.answer);
    f.Lbl("lblPFDep").Click();
    EXPECT_EQ(f.Lbl("lblPFDep").Caption(), c.depth);
    EXPECT_EQ(f.Lbl("lblPRL", 3).Caption(), c.top);
  }
  // Cancel on the abutment: depth and both tops stay.
  desk_.prompts().AnswerInput("");
  f.Lbl("lblAFDep").Click();
  EXPECT_EQ(f.Lbl("lblAFDep").Caption(), "1.5");
  EXPECT_EQ(f.Lbl("lblARL", 3).Caption(), "96.70");
  EXPECT_EQ(f.Lbl("lblARL", 6).Caption(), "96.85");
}

TEST_F(OverridesTest, NumericBoxesFilterTheirKeysThroughTheNumberHelper) {
  auto& f = Open();
  const struct {
    const char* box;
    int index;
    const char* before;
    const char* typed;
    const char* after;
  } cases[] = {
      {"txtHFL", kNo, "", "1a2.3.4-5", "12.34-5"},  // one point, one minus, digits
      {"txtCatchment", kNo, "0.5", "x.7", "0.57"},
      {"txtAfflux", kNo, "", "0,3", "03"},  // no decimal comma
      {"txtDist", kNo, "", "12\b3", "13"},  // Backspace goes through
      {"txtDmC", kNo, "", "5 ", "5"},
      {"txtGradent", kNo, "", "1:120", "1120"},
      {"txtNos", 1, "", "3 spans", "3"},
      {"txtRW", 2, "", "4.5", "4.5"},
      {"txtSBC", kNo, "", "t/m2 25", "225"},
      {"txtSiltFactor", kNo, "", "2.75.", "2.75"},
      {"txtSkew", kNo, "", "-15", "-15"},
      {"txtSpanDist", kNo, "", "e9", "9"},
      {"txtWearCrse", kNo, "", "0.08mm", "0.08"},
      {"txtMid", kNo, "", "12+345", "12345"},  // the chainage as metres
      // Boxes without a filter take every key.
      {"txtOFL", kNo, "", "1,5a", "1,5a"},
      {"txtC", kNo, "", "1.4e3", "1.4e3"},
      {"txtRaftThk", kNo, "", "0.35 m", "0.35 m"},
      {"txtName", kNo, "", "Bridge 7.", "Bridge 7."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.box) + " typed " + c.typed);
    auto& box = f.Txt(c.box, c.index);
    box.SetText(c.before);
    box.SetSelStart(static_cast<int>(box.Text().size()));
    box.Type(c.typed);
    EXPECT_EQ(box.Text(), c.after);
  }
}

TEST_F(OverridesTest, AKeyInAReturnWallBoxIsFilteredAgainstThatBoxsText) {
  auto& f = Open();
  f.Txt("txtRW", 0).SetText("4.5");
  auto& height = f.Txt("txtRW", 2);
  height.SetText("4");
  height.SetSelStart(1);
  height.Type(".5");  // the point goes through: txtRW(2) holds none yet
  EXPECT_EQ(height.Text(), "4.5");
  f.Txt("txtRW", 0).SetSelStart(3);
  f.Txt("txtRW", 0).Type(".1");
  EXPECT_EQ(f.Txt("txtRW", 0).Text(), "4.51");
}

}  // namespace
}  // namespace pontivo::design_input::test
