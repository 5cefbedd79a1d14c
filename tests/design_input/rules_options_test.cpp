// The option rules of the design window: for each rule, the control set and every control that
// changes with it (captions, visibility, enabled state, list contents, values), including the
// rules that run other rules (chkNew selects a lane, optSubmurge runs the lane rule, chkBoxCell
// selects a foundation, chkAddDis unticks itself).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "design_input/design_globals.h"
#include "rules_fixture.h"

namespace pontivo::design_input::test {
namespace {

// What a test looks at in a control, written as text so that one table holds every kind.
enum class Prop {
  kShown,    // "shown" / "hidden"
  kEnabled,  // "enabled" / "disabled"
  kCaption,
  kText,
  kValue,  // check box 0/1, option button 0/1
  kList,   // list entries joined by "|"
  kListIndex,
  kHeading,  // grid cell row 0, column 3
  kGridRow,  // grid current row
};

struct Seen {
  const char* name;
  int index;
  Prop prop;
  std::string value;
};

std::string Read(FrmData& f, const Seen& s) {
  fk::Control& c = f.Ctl(s.name, s.index);
  switch (s.prop) {
    case Prop::kShown:
      return c.Visible() ? "shown" : "hidden";
    case Prop::kEnabled:
      return c.Enabled() ? "enabled" : "disabled";
    case Prop::kCaption:
      return c.Caption();
    case Prop::kText:
      return c.Text();
    case Prop::kValue:
      if (c.Kind() == fk::ControlKind::kCheckBox) {
        return std::to_string(f.Chk(s.name, s.index).Value());
      }
      return f.Opt(s.name, s.index).Value() ? "1" : "0";
    case Prop::kList: {
      std::string joined;
      for (const std::string& item : f.Cbo(s.name, s.index).Items()) {
        joined += (joined.empty() ? "" : "|") + item;
      }
      return joined;
    }
    case Prop::kListIndex:
      return std::to_string(f.Cbo(s.name, s.index).ListIndex());
    case Prop::kHeading:
      return f.Grid(s.name, s.index).TextMatrix(0, 3);
    case Prop::kGridRow:
      return std::to_string(f.Grid(s.name, s.index).Row());
  }
  return {};
}

struct RuleCase {
  const char* what;
  std::function<void(FrmData&)> act;  // sets the controls, from the window as loaded
  std::vector<Seen> seen;
};

class OptionRulesTest : public RulesTest {
 protected:
  // Each case starts from a freshly loaded window.
  void Run(const std::vector<RuleCase>& cases) {
    for (const RuleCase& c : cases) {
      SCOPED_TRACE(c.what);
      auto& f = Open();
      c.act(f);
      for (const Seen& s : c.seen) {
        EXPECT_EQ(Read(f, s), s.value) << s.name << "(" << s.index << ")";
      }
      f.Unload();
    }
  }
};

constexpr int kNo = fk::kNoIndex;

// All of "shown" or all of "hidden" for these controls.
std::vector<Seen> Shown(std::vector<std::pair<const char*, int>> controls, bool shown) {
  std::vector<Seen> seen;
  for (const auto& [name, index] : controls) {
    seen.push_back({name, index, Prop::kShown, shown ? "shown" : "hidden"});
  }
  return seen;
}

std::vector<Seen> Join(std::vector<std::vector<Seen>> parts) {
  std::vector<Seen> all;
  for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

TEST_F(OptionRulesTest, LaneWidthsByStandardLaneAndBridgeType) {
  auto& f = Open();
  const struct {
    int new_standard;
    int lane;
    int bridge_type;  // 0 high-level, 1 submersible
    const char* clear;
    const char* overall;
  } cases[] = {
      {0, 0, 0, "4.25", "5.00"},   {0, 0, 1, "4.25", "4.70"},   {0, 1, 0, "6.00", "6.75"},
      {0, 1, 1, "6.00", "6.45"},   {0, 2, 0, "7.50", "8.25"},   {0, 2, 1, "7.50", "7.95"},
      {0, 3, 0, "11.25", "12.0"},  {0, 3, 1, "11.25", "12.0"},  {0, 4, 0, "5.5", "5.95"},
      {0, 4, 1, "5.5", "5.95"},    {1, 0, 0, "7.50", "8.50"},   {1, 0, 1, "7.50", "7.95"},
      {1, 1, 0, "10.00", "11.00"}, {1, 1, 1, "10.00", "10.45"}, {1, 2, 0, "11.00", "12.00"},
      {1, 2, 1, "11.00", "11.45"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("new " + std::to_string(c.new_standard) + ", lane " + std::to_string(c.lane) +
                 ", type " + std::to_string(c.bridge_type));
    f.Chk("chkNew").SetValue(c.new_standard);
    f.Opt("optSubmurge", c.bridge_type).SetValue(true);
    f.Cbo("cboBridgeLane").SetListIndex(c.lane);
    EXPECT_EQ(f.Lbl("lblBW").Caption(), c.clear);
    EXPECT_EQ(f.Lbl("lblOW").Caption(), c.overall);
  }
  // No lane chosen: both keep their text.
  f.Lbl("lblBW").SetCaption("9");
  f.Cbo("cboBridgeLane").SetListIndex(-1);
  EXPECT_EQ(f.Lbl("lblBW").Caption(), "9");
  EXPECT_EQ(f.Lbl("lblOW").Caption(), "11.45");
}

TEST_F(OptionRulesTest, LaneListBridgeTypeAndFormula) {
  const std::vector<std::pair<const char*, int>> submersible = {
      {"lblRTL", kNo}, {"txtRTL", kNo}, {"chkPCC", kNo}};
  Run({
      {"as loaded: New ticked, first lane, High-Level",
       [](FrmData&) {},
       {{"cboBridgeLane", kNo, Prop::kList, "7.50|10.00|11.00"},
        {"cboBridgeLane", kNo, Prop::kListIndex, "0"},
        {"lblBW", kNo, Prop::kCaption, "7.50"},
        {"lblOW", kNo, Prop::kCaption, "8.50"},
        {"lblFor", 0, Prop::kCaption, "Inglis Formula"},
        {"lblFor", 1, Prop::kCaption, "Inglis Formula"}}},
      {"New unticked: the old list, its return choices, the first lane",
       [](FrmData& f) { f.Chk("chkNew").Click(); },
       {{"cboBridgeLane", kNo, Prop::kList, "Singal|Intermidate|Double|12m.|Other"},
        {"cboBridgeLane", kNo, Prop::kListIndex, "0"},
        {"cboBridgeLane", kNo, Prop::kText, "Singal"},
        {"fraRet1", kNo, Prop::kShown, "shown"},
        {"fraRet2", kNo, Prop::kShown, "hidden"},
        {"lblBW", kNo, Prop::kCaption, "4.25"},
        {"lblOW", kNo, Prop::kCaption, "5.00"}}},
      {"New ticked again: the new list written as plain numbers",
       [](FrmData& f) {
         f.Chk("chkNew").Click();
         f.Cbo("cboBridgeLane").SetListIndex(3);
         f.Chk("chkNew").Click();
       },
       {{"cboBridgeLane", kNo, Prop::kList, "7.5|10|11"},
        {"cboBridgeLane", kNo, Prop::kListIndex, "0"},
        {"fraRet1", kNo, Prop::kShown, "hidden"},
        {"fraRet2", kNo, Prop::kShown, "shown"},
        {"lblBW", kNo, Prop::kCaption, "7.50"},
        {"lblOW", kNo, Prop::kCaption, "8.50"}}},
      {"Submersible with Double: its fields shown, widths rewritten, a width typed before lost",
       [](FrmData& f) {
         f.Chk("chkNew").Click();
         f.Cbo("cboBridgeLane").SetListIndex(2);
         f.Lbl("lblBW").SetCaption("9");
         f.Opt("optSubmurge", 1).Click();
       },
       Join({Shown(submersible, true),
             {{"optSubmurge", 0, Prop::kValue, "0"},
              {"lblBW", kNo, Prop::kCaption, "7.50"},
              {"lblOW", kNo, Prop::kCaption, "7.95"}}})},
      {"High-Level again: the fields hidden with their values",
       [](FrmData& f) {
         f.Chk("chkNew").Click();
         f.Cbo("cboBridgeLane").SetListIndex(2);
         f.Opt("optSubmurge", 1).Click();
         f.Txt("txtRTL").SetText("101.5");
         f.Chk("chkPCC").Click();
         f.Opt("optSubmurge", 0).Click();
       },
       Join({Shown(submersible, false),
             {{"txtRTL", kNo, Prop::kText, "101.5"},
              {"chkPCC", kNo, Prop::kValue, "1"},
              {"lblBW", kNo, Prop::kCaption, "7.50"},
              {"lblOW", kNo, Prop::kCaption, "8.25"}}})},
      {"Dicken's formula: its name as caption, its constant shown",
       [](FrmData& f) { f.Cbo("cboFormula").SetListIndex(2); },
       {{"lblFor", 0, Prop::kCaption, "Dicken's Formula"},
        {"lblFor", 1, Prop::kCaption, "Dicken's Formula"},
        {"lbl", 4, Prop::kShown, "shown"},
        {"txtC", kNo, Prop::kShown, "shown"},
        {"txtC", kNo, Prop::kText, "1400"}}},
      {"Modified Inglis after Dicken's: the constant hidden again",
       [](FrmData& f) {
         f.Cbo("cboFormula").SetListIndex(2);
         f.Cbo("cboFormula").SetListIndex(1);
       },
       {{"lblFor", 0, Prop::kCaption, "Modified Inglis Formula"},
        {"lblFor", 1, Prop::kCaption, "Modified Inglis Formula"},
        {"lbl", 4, Prop::kShown, "hidden"},
        {"txtC", kNo, Prop::kShown, "hidden"}}},
  });
}

// The return-wall boxes: 0 and 2 are the upstream left side, never mirrored.
std::vector<Seen> WallBoxes(const char* states) {
  std::vector<Seen> seen;
  for (int i = 0; i < 8; ++i) {
    seen.push_back({"txtRW", i, Prop::kEnabled, states[i] == 'e' ? "enabled" : "disabled"});
  }
  return seen;
}

TEST_F(OptionRulesTest, MirrorsReturnTypesClearanceFoundationAndBoxCell) {
  const std::vector<std::pair<const char*, int>> raft = {
      {"lblR", 0},      {"lblR", 1},         {"lblR", 2},           {"lblR", 3},
      {"lblR", 4},      {"txtRaftThk", kNo}, {"txtCutoffDep", kNo}, {"txtCutWallThk", kNo},
      {"txtApnU", kNo}, {"txtApnD", kNo}};
  auto click = [](const char* name, int index = kNo) {
    return [name, index](FrmData& f) { f.Ctl(name, index).Click(); };
  };
  Run({
      // txtRW 0..7, e = enabled, d = disabled.
      {"both mirrors as loaded", [](FrmData&) {},
       WallBoxes("eded"
                 "dddd")},
      {"left-to-right unticked: only the upstream right side", click("chkMirLtoR"),
       WallBoxes("eeee"
                 "dddd")},
      {"both unticked: every box",
       [](FrmData& f) {
         f.Chk("chkMirLtoR").Click();
         f.Chk("chkMirUtoD").Click();
       },
       WallBoxes("eeee"
                 "eeee")},
      {"upstream-to-downstream unticked alone: the downstream left side", click("chkMirUtoD"),
       WallBoxes("eded"
                 "eded")},
      {"left-to-right ticked again after both were off: the right side",
       [](FrmData& f) {
         f.Chk("chkMirLtoR").Click();
         f.Chk("chkMirUtoD").Click();
         f.Chk("chkMirLtoR").Click();
       },
       WallBoxes("eded"
                 "eded")},
      {"upstream-to-downstream ticked again after both were off: the downstream side",
       [](FrmData& f) {
         f.Chk("chkMirLtoR").Click();
         f.Chk("chkMirUtoD").Click();
         f.Chk("chkMirUtoD").Click();
       },
       WallBoxes("eeee"
                 "dddd")},
      {"box return",
       click("optReturn", 1),
       {{"fra", 0, Prop::kShown, "hidden"}, {"fra", 7, Prop::kShown, "shown"}}},
      {"solid return again",
       [](FrmData& f) {
         f.Opt("optReturn", 1).SetValue(true);
         f.Opt("optReturn", 0).SetValue(true);
       },
       {{"fra", 0, Prop::kShown, "shown"}, {"fra", 7, Prop::kShown, "hidden"}}},
      {"fixed clearance ticked", click("chkVClr"), {{"txtVClr", 1, Prop::kShown, "shown"}}},
      {"fixed clearance unticked again",
       [](FrmData& f) {
         f.Chk("chkVClr").Click();
         f.Chk("chkVClr").Click();
       },
       {{"txtVClr", 1, Prop::kShown, "hidden"}, {"txtVClr", 1, Prop::kText, "0.9"}}},
      {"as loaded the raft fields are there with Open selected", [](FrmData&) {},
       Shown(raft, true)},
      {"raft", click("optRaft", 1), Shown(raft, true)},
      {"open after raft",
       [](FrmData& f) {
         f.Opt("optRaft", 1).Click();
         f.Opt("optRaft", 0).Click();
       },
       Shown(raft, false)},
      {"box cell ticked selects a raft",
       [](FrmData& f) {
         f.Opt("optRaft", 1).Click();
         f.Opt("optRaft", 0).Click();
         f.Chk("chkBoxCell").Click();
       },
       Join({Shown(raft, true), {{"optRaft", 1, Prop::kValue, "1"}}})},
      {"box cell unticked selects an open foundation",
       [](FrmData& f) {
         f.Chk("chkBoxCell").Click();
         f.Chk("chkBoxCell").Click();
       },
       Join({Shown(raft, false), {{"optRaft", 0, Prop::kValue, "1"}}})},
      {"two cells",
       click("optBoxCell", 1),
       {{"txtBoxCellNo", kNo, Prop::kText, "2"},
        {"txtBoxCellHht", kNo, Prop::kText, "2"},
        {"txtBoxCellHgt2", kNo, Prop::kText, "2"}}},
      {"two cells of 5 x 5 m",
       [](FrmData& f) {
         f.Opt("optBoxCell", 1).Click();
         f.Opt("optBoxSize", 3).Click();
       },
       {{"txtBoxCellNo", kNo, Prop::kText, "2"},
        {"txtBoxCellHht", kNo, Prop::kText, "5"},
        {"txtBoxCellHgt2", kNo, Prop::kText, "5"}}},
      {"back to a single 2 x 2 cell",
       [](FrmData& f) {
         f.Opt("optBoxCell", 2).Click();
         f.Opt("optBoxSize", 4).Click();
         f.Opt("optBoxCell", 0).Click();
         f.Opt("optBoxSize", 0).Click();
       },
       {{"txtBoxCellNo", kNo, Prop::kText, "1"},
        {"txtBoxCellHht", kNo, Prop::kText, "2"},
        {"lblBox", 0, Prop::kCaption, "2"},
        {"lblBox", 2, Prop::kCaption, "0.3"},
        {"lblBox", 5, Prop::kCaption, "0"},
        {"lblBox", 7, Prop::kCaption, "0.1"}}},
  });
}

TEST_F(OptionRulesTest, BoxCellOptionsSetTheModuleChoice) {
  auto& f = Open();
  f.Opt("optBoxCell", 3).Click();
  f.Opt("optBoxSize", 5).Click();
  EXPECT_EQ(gBoxArrange, 3);
  EXPECT_EQ(gBoxSizeIdx, 5);
  EXPECT_FLOAT_EQ(gBoxCells, 3);
  EXPECT_FLOAT_EQ(gBoxHgt, 7);
}

// The OFL fields, the Manning discharge at HFL beside them, the OFL obstruction frame and the
// depth heading of the four compartment tables.
std::vector<Seen> OflState(bool ticked) {
  std::vector<Seen> seen = Shown({{"txtOFL", kNo},
                                  {"cmdOFL", kNo},
                                  {"lblOFL", kNo},
                                  {"lbl", 142},
                                  {"lbl", 96},
                                  {"lblMDis", 2},
                                  {"fra5", kNo}},
                                 ticked);
  for (int i = 0; i < 4; ++i) {
    seen.push_back({"MSFG", i, Prop::kHeading, ticked ? "DtOFL" : "DtHFL"});
    if (!ticked) seen.push_back({"MSFG", i, Prop::kGridRow, "1"});
  }
  return seen;
}

TEST_F(OptionRulesTest, OflSwitch) {
  Run({
      {"as loaded", [](FrmData&) {}, OflState(false)},
      {"ticked", [](FrmData& f) { f.Chk("chkOFL").Click(); }, OflState(true)},
      {"unticked again: as the load step leaves it",
       [](FrmData& f) {
         f.Chk("chkOFL").Click();
         f.Chk("chkOFL").Click();
       },
       OflState(false)},
  });
}

// The untick of chkOFL and the load step's stored state agree control for control: visibility
// of every control, the heading row of every compartment table and its current row (the load
// step lays the tables out after the O.F.L. state, which moves their current column).
TEST_F(OptionRulesTest, UntickingOflGivesTheLoadedState) {
  auto snapshot = [](FrmData& f) {
    std::vector<std::string> s;
    for (fk::Control* c : f.Controls()) s.push_back(c->FullName() + (c->Visible() ? "+" : "-"));
    for (int i = 0; i < 4; ++i) {
      auto& g = f.Grid("MSFG", i);
      s.push_back("row " + std::to_string(g.Row()));
      for (int col = 0; col < g.Cols(); ++col) s.push_back(g.TextMatrix(0, col));
    }
    return s;
  };
  auto& f = Open();
  const auto loaded = snapshot(f);
  f.Chk("chkOFL").Click();
  EXPECT_NE(snapshot(f), loaded);
  f.Chk("chkOFL").Click();
  const auto after = snapshot(f);
  ASSERT_EQ(after.size(), loaded.size());
  for (std::size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i], loaded[i]) << i;
}

}  // namespace
}  // namespace pontivo::design_input::test
