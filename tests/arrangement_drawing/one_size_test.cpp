// One size, one figure: the elevation, the side view and the foundation plan of one Draw draw
// each member with the same sizes and label the batters they draw; and a Draw of a project with
// members of length 0 (an apron of 0, sizes of the new standard left empty) runs through
// without a message box.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "component_drawing/abutment_outlines.h"
#include "draw_fixture.h"

namespace pontivo::arrangement_drawing::test {
namespace {

using OneSizeTest = DrawTest;

// The texts "1:..." of the run's drawing, in drawing order.
std::vector<std::string> BatterLabels(const cad::Block& space) {
  std::vector<std::string> out;
  for (int i = 0; i < space.Count(); ++i) {
    const auto* t = dynamic_cast<const cad::Text*>(&space.Item(i));
    if (t != nullptr && t->TextString().rfind("1:", 0) == 0) out.push_back(t->TextString());
  }
  return out;
}

// A New-type slab bridge: the side view works its abutment out again from the plans the
// elevation used, so the stations the foundation plan reads after it are the elevation's.
TEST_F(OneSizeTest, TheFoundationPlanReadsTheElevationsAbutmentStations) {
  FrmData& f = Calculated();
  ProjectFolder(f);
  for (int new_type : {0, 1}) {
    SCOPED_TRACE(new_type);
    f.Chk("chkNew").SetValue(new_type);
    RunDraw(f);
    const std::vector<double> lx = f.AbtLX, ly = f.AbtLY, rx = f.AbtRX;
    // What the elevation computed: the same plans once more.
    if (new_type == 1) {
      component_drawing::vlVlvNew(f);
    } else {
      component_drawing::vlVlv(f);
    }
    EXPECT_EQ(f.AbtLX, lx);
    EXPECT_EQ(f.AbtLY, ly);
    EXPECT_EQ(f.AbtRX, rx);
  }
}

// A batter's label is the batter drawn: a standard abutment's front face takes lblAFB (not the
// new standard's n, lblAbt(2)); a New-type pier stands upright and has no batter label even
// when lblPBatter holds a PCC pier's n.
TEST_F(OneSizeTest, BatterLabelsStateTheBattersDrawn) {
  FrmData& f = Calculated();
  ProjectFolder(f);
  f.Chk("chkNew").SetValue(0);
  f.Lbl("lblAFB").SetCaption("6");
  f.Lbl("lblAbt", 2).SetCaption("3");
  f.Lbl("lblPBatter").SetCaption("12");
  RunDraw(f);
  std::vector<std::string> labels = BatterLabels(*component_drawing::gCadSpace);
  for (const std::string& l : labels) EXPECT_NE(l, "1:3");
  EXPECT_EQ(std::count(labels.begin(), labels.end(), "1:6"), 2);
  EXPECT_EQ(std::count(labels.begin(), labels.end(), "1:12"), 1);  // one pier, battered

  f.Chk("chkNew").SetValue(1);
  f.Lbl("lblPBatter").SetCaption("12");
  const int before = component_drawing::gCadSpace->Count();
  RunDraw(f);
  int pier_labels = 0;
  const cad::Block& space = *component_drawing::gCadSpace;
  for (int i = before; i < space.Count(); ++i) {
    const auto* t = dynamic_cast<const cad::Text*>(&space.Item(i));
    if (t != nullptr && t->TextString() == "1:12") ++pier_labels;
  }
  EXPECT_EQ(pier_labels, 0);
}

// Members of length 0 measure nothing: a raft whose aprons are 0 long and a New-type pier whose
// sizes are empty are drawn without a single message box.
TEST_F(OneSizeTest, MembersOfLengthZeroStopNoDraw) {
  FrmData& f = Calculated();
  ProjectFolder(f);
  f.Opt("optRaft", 1).SetValue(true);
  f.Txt("txtApnU").SetText("0");
  f.Txt("txtApnD").SetText("0");
  f.Chk("chkNew").SetValue(1);
  for (int k = 0; k <= 13; ++k) f.Lbl("lblPvl", k).SetCaption("");
  const std::size_t shown = desk_.prompts().Shown().size();
  RunDraw(f);
  EXPECT_EQ(desk_.prompts().Shown().size(), shown);
  EXPECT_EQ(desk_.prompts().Pending(), 0u);
  EXPECT_TRUE(fs::exists(folder_ / "Pontivo.dxf"));
}

}  // namespace
}  // namespace pontivo::arrangement_drawing::test
