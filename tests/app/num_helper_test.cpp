// The number helper: display formats, report layout and key filters.
#include "app/num_helper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
  struct Case {
    const char* text;
    float code;
    const char* laid_out;
  };
  // w.d: w places before the point, d decimals, right-aligned in w + 1 + d characters.
  for (const Case& c : std::vector<Case>{
           {"95.5", 3.3f, " 95.500"},
           {"0.6", 4.3f, "   0.600"},
           {"0.45", 5.3f, "    0.450"},
           {"101.2345", 3.3f, "101.235"},  // tie away from zero
           {"-2.5", 3.3f, " -2.500"},
           {"", 3.3f, "  0.000"},
           {"12.5 m", 4.3f, "  12.500"},
           {"12345.5", 3.3f, "12345.500"},  // a longer value is not cut
           {"7", 8.2f, "       7.00"},
           {"7.4", 3.0f, "  7"},
       }) {
    SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.code));
    EXPECT_EQ(h.FmtDigits(c.text, c.code), c.laid_out);
    EXPECT_NEAR(vb::Val(h.FmtDigits(c.text, c.code)), vb::Val(c.laid_out), 1e-9);
  }
  // A centre value at 4.3 followed by an edge value at 5.3 (the road-top-level build-up): two
  // columns apart by at least two blanks, their decimal points five and nine places in.
  for (const char* level : {"0.75", "58.42", "101.2"}) {
    const std::string pair = h.FmtDigits(level, 4.3f) + h.FmtDigits(level, 5.3f);
    EXPECT_EQ(pair.size(), 17u) << pair;
    EXPECT_EQ(pair[4], '.') << pair;
    EXPECT_EQ(pair[13], '.') << pair;
    EXPECT_NE(pair.find("  ", 5), std::string::npos) << pair;
  }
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
