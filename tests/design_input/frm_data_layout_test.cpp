// The layout of the main design window in twips: every control lies inside its container (below
// the tab row on a page), and no two controls of one container and page overlap, also when the
// controls that the option rules show are shown. Only the frames that take turns in one place
// (the return-wall choices of the two standards, the solid and box return data) share room.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "frm_data_fixture.h"

namespace pontivo::design_input::test {
namespace {

struct Box {
  int left, top, right, bottom;
};

Box BoxOf(const fk::Control& c) {
  return {c.Left(), c.Top(), c.Left() + c.Width(), c.Top() + c.Height()};
}

bool Overlap(const Box& a, const Box& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

TEST_F(FrmDataTest, ControlsStayInsideTheirContainersAndDoNotOverlap) {
  auto& f = Open();
  // Places shared on purpose: the pairs that are never visible together.
  const std::set<std::set<std::string>> take_turns = {{"fraRet1", "fraRet2"}, {"fra(0)", "fra(7)"}};
  std::vector<fk::Control*> placed;
  for (fk::Control* c : f.Controls()) {
    if (c->Kind() == fk::ControlKind::kMenu || c->Kind() == fk::ControlKind::kTimer) continue;
    placed.push_back(c);
  }
  for (fk::Control* c : placed) {
    SCOPED_TRACE(c->FullName());
    EXPECT_GT(c->Width(), 0);
    EXPECT_GT(c->Height(), 0);
    const Box b = BoxOf(*c);
    EXPECT_GE(b.left, 0);
    if (const fk::Control* in = c->Container()) {
      int top = 0;
      if (in->Kind() == fk::ControlKind::kTabControl) {
        top = static_cast<const fk::TabControl*>(in)->TabHeight();
        EXPECT_GE(c->TabPage(), 0) << "a control on a tab control sits on one of its pages";
      }
      EXPECT_GE(b.top, top);
      EXPECT_LE(b.right, in->Width());
      EXPECT_LE(b.bottom, in->Height());
    } else {
      EXPECT_GE(b.top, 0);
      EXPECT_LE(b.right, f.ScaleWidth());
      EXPECT_LE(b.bottom, f.ScaleHeight());
    }
  }
  for (std::size_t i = 0; i < placed.size(); ++i) {
    for (std::size_t j = i + 1; j < placed.size(); ++j) {
      const fk::Control& a = *placed[i];
      const fk::Control& b = *placed[j];
      if (a.Container() != b.Container() || a.TabPage() != b.TabPage()) continue;
      if (take_turns.count({a.FullName(), b.FullName()}) != 0) continue;
      EXPECT_FALSE(Overlap(BoxOf(a), BoxOf(b))) << a.FullName() << " and " << b.FullName();
    }
  }
}

}  // namespace
}  // namespace pontivo::design_input::test
