// Variant conversions as database fields and generic values use them.
#include "platform/vb/variant.h"

#include <gtest/gtest.h>

#include "platform/vb/error.h"

namespace pontivo::vb {
namespace {

// Turns a thrown VbError into its number, so a failing conversion can be compared like a value. 0
// means that nothing was thrown; an exception of another type passes through and fails the test.
template <typename Fn>
int ErrorOf(Fn fn) {
  try {
    fn();
  } catch (const VbError& e) {
    return e.number();
  }
  return 0;
}

// The type is checked beside the text because the constructor argument picks it: 7.95f gives
// Single, 0.3 gives Double. A date at midnight prints without a time, and the day comes first, so
// 9 March is 09-03.
TEST(Variant, TextOfEachType) {
  struct Case {
    Variant value;
    VarType type;
    const char* text;
  } cases[] = {
      {Variant(), VarType::Empty, ""},
      {Variant(true), VarType::Boolean, "True"},
      {Variant(false), VarType::Boolean, "False"},
      {Variant(std::int16_t{-7}), VarType::Integer, "-7"},
      {Variant(std::int32_t{320}), VarType::Long, "320"},
      {Variant(7.95f), VarType::Single, "7.95"},
      {Variant(0.1f), VarType::Single, "0.1"},
      {Variant(0.3), VarType::Double, "0.3"},
      {Variant::Currency(12.5), VarType::Currency, "12.5"},
      {Variant(DateTime{2001, 1, 1}), VarType::Date, "01-01-2001"},
      {Variant(DateTime{2024, 3, 9, 14, 5, 0}), VarType::Date, "09-03-2024 14:05:00"},
      {Variant("H"), VarType::String, "H"},
      {Variant(std::string("")), VarType::String, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.value.Type(), c.type);
    EXPECT_EQ(c.value.ToText(), c.text);
  }
}

TEST(Variant, NumbersFollowTheStrictConversions) {
  EXPECT_EQ(Variant().ToDouble(), 0);
  EXPECT_EQ(Variant(true).ToDouble(), -1);
  EXPECT_EQ(Variant(" 12.5 ").ToDouble(), 12.5);
  // Halves round to the even neighbour, so 2.5 goes down to 2 while 3.5 goes up to 4.
  EXPECT_EQ(Variant(2.5).ToInteger(), 2);
  EXPECT_EQ(Variant("3.5").ToLong(), 4);
  EXPECT_FLOAT_EQ(Variant(7.95).ToSingle(), 7.95f);
  EXPECT_EQ(Variant(DateTime{2001, 1, 1}).ToDouble(), 36892);  // serial of 1 January 2001
  // Serial 0 is midnight of 30 December 1899, and noon adds half a day.
  EXPECT_EQ(Variant(DateTime{1899, 12, 30, 12}).ToDouble(), 0.5);
  EXPECT_EQ(ErrorOf([] { Variant("12 m").ToDouble(); }), kTypeMismatch);
  // An Integer has 16 bits and ends at 32767.
  EXPECT_EQ(ErrorOf([] { Variant(40000.0).ToInteger(); }), kOverflow);
  EXPECT_TRUE(Variant("true").ToBoolean());
  EXPECT_FALSE(Variant("0").ToBoolean());
  // Any nonzero number is true; rounding 0.5 to an integer first would give 0 and so False.
  EXPECT_TRUE(Variant(0.5).ToBoolean());
  EXPECT_EQ(ErrorOf([] { Variant("maybe").ToBoolean(); }), kTypeMismatch);
}

// Unlike Empty, which converts to 0 and to "", Null raises an error in each conversion tried here.
TEST(Variant, NullCannotBeConverted) {
  const Variant null = Variant::Null();
  EXPECT_TRUE(null.IsNull());
  EXPECT_FALSE(null.IsEmpty());
  EXPECT_EQ(ErrorOf([&] { null.ToText(); }), kInvalidUseOfNull);
  EXPECT_EQ(ErrorOf([&] { null.ToDouble(); }), kInvalidUseOfNull);
  EXPECT_EQ(ErrorOf([&] { null.ToInteger(); }), kInvalidUseOfNull);
  EXPECT_EQ(ErrorOf([&] { null.ToDate(); }), kInvalidUseOfNull);
  EXPECT_EQ(ErrorDescription(kInvalidUseOfNull), "Invalid use of Null");
}

TEST(Variant, EqualityComparesTypeAndValue) {
  EXPECT_EQ(Variant(std::int16_t{0}), Variant(std::int16_t{0}));
  // Equal numbers of different types are unequal, so a Long 0 cannot stand in for an Integer 0 in
  // expected values.
  EXPECT_NE(Variant(std::int16_t{0}), Variant(std::int32_t{0}));
  EXPECT_NE(Variant(false), Variant(std::int16_t{0}));
  EXPECT_EQ(Variant::Null(), Variant::Null());
  EXPECT_NE(Variant::Null(), Variant());
  EXPECT_EQ(Variant("a"), Variant(std::string("a")));
}

}  // namespace
}  // namespace pontivo::vb
