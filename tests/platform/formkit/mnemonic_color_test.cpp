#include <gtest/gtest.h>

#include "platform/formkit/color.h"
#include "platform/formkit/mnemonic.h"

namespace pontivo::formkit {
namespace {

TEST(FormkitMnemonic, ParsesMarkersLikeThePlatform) {
  struct Case {
    const char* caption;
    const char* text;
    char32_t key;
    int position;
  } cases[] = {
      {"E&xit", "Exit", U'x', 1},
      {"&Calculate", "Calculate", U'c', 0},
      {"take &Bakup", "take Bakup", U'b', 5},
      {"Save && Exit", "Save & Exit", 0, -1},
      {"&&&Open", "&Open", U'o', 1},
      {"A&b&c", "Abc", U'b', 1},          // only the first marker is the access key
      {"Trailing&", "Trailing&", 0, -1},  // a lone final marker is shown
      {"", "", 0, -1},
      {"&\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9", U'\u00E9', 0},  // UTF-8 access key
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    Mnemonic m = ParseMnemonic(c.caption);
    EXPECT_EQ(m.text, c.text);
    EXPECT_EQ(m.key, c.key);
    EXPECT_EQ(m.position, c.position);
  }
}

TEST(FormkitColor, UsesTheBgrLongOfThePlatform) {
  static_assert(Rgb(250, 200, 200) == 13158650);
  static_assert(Rgb(255, 0, 0) == 255);
  static_assert(Rgb(0, 0, 255) == 0xFF0000);
  EXPECT_EQ(RedOf(13158650), 250);
  EXPECT_EQ(GreenOf(13158650), 200);
  EXPECT_EQ(BlueOf(Rgb(1, 2, 3)), 3);
  // System colours are negative longs and resolve to the classic palette.
  EXPECT_TRUE(IsSystemColor(kSysButtonFace));
  EXPECT_EQ(static_cast<std::uint32_t>(kSysButtonFace), 0x8000000Fu);
  EXPECT_EQ(ToRgb(kSysWindow), Rgb(255, 255, 255));
  EXPECT_EQ(ToRgb(Rgb(192, 255, 255)), Rgb(192, 255, 255));
}

}  // namespace
}  // namespace pontivo::formkit
