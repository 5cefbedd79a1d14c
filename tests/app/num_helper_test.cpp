// The number helper: display formats, report layout and key filters.
#include "app/num_helper.h"

#include <gtest/gtest.h>

#include "platform/vb/number.h"

namespace pontivo::app {
namespace {

TEST(NumHelper, DisplayFormats) {
  const NumHelper h;
  struct Case {
    float value;
    const char* a;  // FmtA and FmtC
    const char* b;
  } cases[] = {
      {101.5f, "101.500", "101.50"},
      {0.0f, "0.000", "0.00"},
      {2.675f, "2.675", "2.68"},
      {1.0005f, "1.001", "1.00"},
      {0.125f, "0.125", "0.13"},
      {-3.3f, "-3.300", "-3.30"},
      {12345.678f, "12345.680", "12345.68"},  // a Single holds seven digits
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a);
    EXPECT_EQ(h.FmtA(c.value), c.a);
    EXPECT_EQ(h.FmtC(c.value), c.a);
    EXPECT_EQ(h.FmtB(c.value), c.b);
    // Read back with the leading-number parse, the text gives the rounded value.
    EXPECT_NEAR(vb::Val(h.FmtB(c.value)), c.value, 0.005 + 1e-3);
  }
}

TEST(NumHelper, FmtDigitsLayoutCodes) {
  const NumHelper h;
  EXPECT_EQ(h.FmtDigits("95.5", 3.3f), "95.500");
  EXPECT_EQ(h.FmtDigits("0.6", 4.3f), "0.600");
  EXPECT_EQ(h.FmtDigits("0.45", 5.3f), "0.450");
  EXPECT_EQ(h.FmtDigits("101.2345", 3.3f), "101.235");  // tie away from zero
  EXPECT_EQ(h.FmtDigits("-2.5", 3.3f), "-2.500");
  EXPECT_EQ(h.FmtDigits("", 3.3f), "0.000");
  EXPECT_EQ(h.FmtDigits("12.5 m", 4.3f), "12.500");
  EXPECT_EQ(h.FmtDigits("7", 8.2f), "7.00    ");  // width 8: padded on the right
  EXPECT_EQ(h.FmtDigits("7.4", 3.0f), "7  ");
}

TEST(NumHelper, FilterNumKey) {
  const NumHelper h;
  struct Case {
    int key;
    const char* before;
    int kept;
  } cases[] = {
      {'5', "", '5'}, {'0', "12", '0'}, {'.', "12", '.'}, {'.', "1.2", 0}, {'-', "", '-'},
      {'-', "-1", 0}, {'a', "", 0},     {'+', "12", 0},   {',', "12", 0},  {' ', "", 0},
      {'e', "1", 0},  {8, "12", 8},     {13, "12", 13},   {27, "", 27},    {3, "1", 3},
      {22, "1", 22},  {127, "", 0},     {200, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.key) + " after \"" + c.before + "\"");
    EXPECT_EQ(h.FilterNumKey(static_cast<std::int16_t>(c.key), c.before), c.kept);
    EXPECT_EQ(h.FilterChnKey(static_cast<std::int16_t>(c.key), c.before), c.kept);
  }
}

TEST(NumHelper, GlobalInstanceIsMadeByTheStartUp) {
  gNumHelper = std::make_unique<NumHelper>();
  EXPECT_EQ(gNumHelper->FmtB(1.0f), "1.00");
  gNumHelper.reset();
}

}  // namespace
}  // namespace pontivo::app
