// The check before drawing: mirror copies, length warnings and height refusals.

#include <array>
#include <string>
#include <vector>

#include "component_drawing/return_wall_check.h"
#include "drawing_test_support.h"

namespace pontivo::component_drawing::test {
namespace {

using Fields = std::array<const char*, 8>;

// The eight txtRW fields form two groups, 0 to 3 and 4 to 7, each with two lengths followed by two
// heights. chkMirUtoD copies the first group onto the second, chkMirLtoR each even field onto the
// odd one after it.
class CheckTest : public DrawingTest {
 protected:
  // The texts are written after the boxes are set, so they are what chkB4Draw starts from.
  design_input::FrmData& Set(int u_to_d, int l_to_r, const Fields& fields) {
    auto& f = Window();
    f.Chk("chkMirUtoD").SetValue(u_to_d);
    f.Chk("chkMirLtoR").SetValue(l_to_r);
    for (int i = 0; i < 8; ++i) {
      f.Txt("txtRW", i).SetEnabled(true);
      f.Txt("txtRW", i).SetText(fields[static_cast<std::size_t>(i)]);
    }
    return f;
  }
  static Fields Read(design_input::FrmData& f) {
    // Fields holds bare pointers, so the strings must outlive the call. The next Read overwrites
    // them, so a result is good only until then.
    static std::array<std::string, 8> keep;
    Fields out{};
    for (int i = 0; i < 8; ++i) {
      keep[static_cast<std::size_t>(i)] = f.Txt("txtRW", i).Text();
      out[static_cast<std::size_t>(i)] = keep[static_cast<std::size_t>(i)].c_str();
    }
    return out;
  }
};

struct MirrorCase {
  int u_to_d, l_to_r;
  Fields after;
};

TEST_F(CheckTest, MirrorCopiesInTheirOrder) {
  const Fields before = {"6", "7", "3.5", "4", "8", "9", "4.5", "5"};
  const std::vector<MirrorCase> cases = {
      {1, 1, {"6", "6", "3.5", "3.5", "6", "6", "3.5", "3.5"}},
      {1, 0, {"6", "7", "3.5", "4", "6", "7", "3.5", "4"}},
      {0, 1, {"6", "6", "3.5", "3.5", "8", "8", "4.5", "4.5"}},
      {0, 0, before},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.u_to_d) + std::to_string(c.l_to_r));
    auto& f = Set(c.u_to_d, c.l_to_r, before);
    EXPECT_TRUE(chkB4Draw(f));
    const Fields got = Read(f);
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(std::string(got[static_cast<std::size_t>(i)]), c.after[static_cast<std::size_t>(i)])
          << i;
    }
    // The next case gets a window of its own; f must not be used after this.
    formkit::Forms::Reset();
  }
}

// The limit itself passes: 3.59 is warned about and 3.6 is not. Fields 4 and 5, one empty and one
// not a number, count as too short.
TEST_F(CheckTest, ShortLengthsWarnWithoutRefusing) {
  auto& f = Set(0, 0, {"3.59", "3.6", "4", "4", "", "abc", "4", "4"});
  desk_.prompts()
      .ExpectMsgBox(kShortReturnWall[0].text)
      .ExpectMsgBox(kShortReturnWall[2].text)
      .ExpectMsgBox(kShortReturnWall[3].text);
  EXPECT_TRUE(chkB4Draw(f));
}

// The short length in field 0 only warns; the zero in field 3 and the empty text in field 7
// refuse. The focus ends on field 7 because it is the last one refused.
TEST_F(CheckTest, ZeroHeightsRefuseAfterTheWarningsWithTheFocusOnTheLast) {
  auto& f = Set(0, 0, {"2", "5", "-1", "0", "5", "5", "4", ""});
  desk_.prompts()
      .ExpectMsgBox(kShortReturnWall[0].text)
      .ExpectMsgBox(kNoReturnWallHeight[1].text)
      .ExpectMsgBox(kNoReturnWallHeight[3].text);
  EXPECT_FALSE(chkB4Draw(f));
  EXPECT_EQ(f.ActiveControl(), &f.Txt("txtRW", 7));
  EXPECT_EQ(f.Tab("SSTab1").Tab(), design_input::FrmData::kPageReturns);
}

// Copying comes before the checks and is not undone. The 6 spreads to all four lengths, so none is
// short, and the 0 to all four heights, so every height message appears.
TEST_F(CheckTest, CopiesStayWhenRefused) {
  auto& f = Set(1, 1, {"6", "", "0", "", "", "", "", ""});
  for (const auto& m : kNoReturnWallHeight) desk_.prompts().ExpectMsgBox(m.text);
  EXPECT_FALSE(chkB4Draw(f));
  EXPECT_EQ(f.Txt("txtRW", 5).Text(), "6");
  EXPECT_EQ(f.Txt("txtRW", 7).Text(), "0");
}

}  // namespace
}  // namespace pontivo::component_drawing::test
