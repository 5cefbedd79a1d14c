// The number runtime: leading-number parse, strict conversions, rounding, plain number text
// and picture formats. The expected texts are those of the classic runtime the program's
// files and captions were made with.
#include "platform/vb/number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/vb/error.h"

namespace pontivo::vb {
namespace {

// Runs fn and returns the VbError number it raised, or 0.
template <typename Fn>
int ErrorOf(Fn fn) {
  try {
    // Another exception type is not caught here and passes on to the test framework.
    fn();
  } catch (const VbError& e) {
    return e.number();
  }
  return 0;
}

// Hex text that fits 16 bits is read as a signed 16-bit value, so &HFFFF is -1, while &H10000
// needs more bits and is 65536. A bare & means octal: &17 is 1 * 8 + 7 = 15. D works as an
// exponent letter like E, and a value too small for a double, 1e-400, becomes 0 without an error.
TEST(Val, ReadsTheLeadingNumber) {
  struct Case {
    const char* text;
    double expected;
  } cases[] = {
      {"", 0},
      {"abc", 0},
      {"12.5", 12.5},
      {"  12.5 m", 12.5},
      {"-3.25", -3.25},
      {"+7", 7},
      {".5", 0.5},
      {"5.", 5},
      {"-.5", -0.5},
      {"1.2.3", 1.2},
      {"12,5", 12},    // a comma is never a decimal point
      {"1 2 3", 123},  // blanks inside are skipped, as the classic Val does
      {"\t- 4", -4},
      {"1.5E3", 1500},
      {"1.5e-2", 0.015},
      {"2D2", 200},
      {"1E", 1},  // an exponent without digits is not part of the number
      {"1E+x", 1},
      {"--5", 0},
      {"-", 0},
      {".", 0},
      {"00012.5000", 12.5},
      {"-0012.5000", -12.5},
      {"12+345", 12},
      {"&HFF", 255},
      {"&HFFFF", -1},
      {"&H10000", 65536},
      {"&O17", 15},
      {"&17", 15},
      {"&Hxyz", 0},
      {"1e-400", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_DOUBLE_EQ(Val(c.text), c.expected);
  }
}

// Whether a text has a leading number at all: Val's 0 for "abc" and for "0" read alike.
TEST(Val, TellsWhetherATextHasALeadingNumber) {
  // 1e400 and &H123456789 count as numbers although Val raises overflow for them, so the question
  // has to be answered without letting that error out.
  for (const char* text : {"0", "-0", "98.5 m", " 9 9", ".5", "5.", "+7", "&HFF", "1E", "1e-400",
                           "1e400", "&H123456789", "12,5"}) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(HasLeadingNumber(text));
  }
  // A UTF-8 byte order mark is not skipped like a blank, so the number behind it is not a leading
  // one. The literal is split because the digits 99 would otherwise be taken into the hex escape.
  for (const char* text : {"", " ", "abc", "--5", "-", ".", "&Hxyz", "m 12",
                           "\xEF\xBB\xBF"
                           "99.5",
                           "\t"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(HasLeadingNumber(text));
  }
}

// The hex text has nine digits, 36 bits, and so does not fit 32 bits; 1e400 lies above the largest
// double, about 1.8e308.
TEST(Val, OverflowBeyondDoubleRange) {
  EXPECT_EQ(ErrorOf([] { Val("1e400"); }), kOverflow);
  EXPECT_EQ(ErrorOf([] { Val("&H123456789"); }), kOverflow);
}

// Val stops at the first character it cannot use, but these conversions refuse the whole text: "12
// m" is 12 for Val and a type mismatch here. Blanks around the number are accepted, blanks inside
// are not, although Val reads "1 2 3" as 123.
TEST(StrictConversion, AcceptsWholeNumbersOnly) {
  EXPECT_DOUBLE_EQ(CDbl(" 12.5 "), 12.5);
  EXPECT_DOUBLE_EQ(CDbl("-1.5E2"), -150);
  EXPECT_DOUBLE_EQ(CDbl("&H10"), 16);
  EXPECT_FLOAT_EQ(CSng("7.95"), 7.95f);
  EXPECT_EQ(CInt("2.5"), 2);
  EXPECT_EQ(CLng("-100000"), -100000);
  for (const char* bad : {"", " ", "abc", "12 m", "1 2", "12,5", "1.2.3", "-", ".", "1e"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(ErrorOf([&] { CDbl(bad); }), kTypeMismatch);
    EXPECT_EQ(ErrorOf([&] { CSng(bad); }), kTypeMismatch);
    EXPECT_EQ(ErrorOf([&] { CInt(bad); }), kTypeMismatch);
    EXPECT_EQ(ErrorOf([&] { CLng(bad); }), kTypeMismatch);
  }
  EXPECT_FALSE(IsNumeric("12 m"));
  EXPECT_TRUE(IsNumeric(" -0.5 "));
}

// The range is checked after rounding: 32767.4 becomes 32767 and fits, while 32767.5 is a tie
// whose even neighbour, 32768, does not.
TEST(StrictConversion, OverflowAtTheTypeLimits) {
  EXPECT_EQ(CInt(32767.4), 32767);
  EXPECT_EQ(CInt(-32768.5), -32768);  // the even neighbour is in range
  EXPECT_EQ(ErrorOf([] { CInt(32767.5); }), kOverflow);
  EXPECT_EQ(ErrorOf([] { CInt("40000"); }), kOverflow);
  EXPECT_EQ(CLng(2147483647.0), 2147483647);
  // A double holds this value exactly, so it is a true tie and goes to 2147483648, one above the
  // 32-bit maximum.
  EXPECT_EQ(ErrorOf([] { CLng(2147483647.5); }), kOverflow);
  // 1e39 is an ordinary double but exceeds the largest float, about 3.4e38.
  EXPECT_EQ(ErrorOf([] { CSng(1e39); }), kOverflow);
  EXPECT_EQ(ErrorOf([] { CSng("1e39"); }), kOverflow);
  EXPECT_EQ(ErrorOf([] { CDbl("1e400"); }), kOverflow);
  // NaN compares false with both limits, so a check for "below minimum or above maximum" alone
  // would let it through.
  EXPECT_EQ(ErrorOf([] { CInt(std::nan("")); }), kOverflow);
}

// The dividend chooses the error: a non-zero one over zero is a division by zero, but 0 / 0
// reports overflow.
TEST(Divide, FailsOnAZeroDivisorAsTheRuntimeDoes) {
  EXPECT_EQ(Divide(1, 8), 0.125);
  EXPECT_EQ(Divide(-3, 2), -1.5);
  EXPECT_EQ(ErrorOf([] { Divide(1, 0); }), kDivisionByZero);
  EXPECT_EQ(ErrorOf([] { Divide(-1, 0); }), kDivisionByZero);
  EXPECT_EQ(ErrorOf([] { Divide(0, 0); }), kOverflow);
}

TEST(Rounding, WholeNumbersHalfToEven) {
  struct Case {
    double value;
    int expected;
  } cases[] = {{0.5, 0},  {1.5, 2},   {2.5, 2},   {3.5, 4},    {6.5, 6},    {7.5, 8},
               {-0.5, 0}, {-1.5, -2}, {-2.5, -2}, {2.4999, 2}, {2.5001, 3}, {-2.6, -3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(CInt(c.value), c.expected);
    EXPECT_EQ(CLng(c.value), c.expected);
    EXPECT_EQ(RoundHalfEven(c.value), c.expected);
  }
}

TEST(Rounding, IntIsFloorFixTruncates) {
  EXPECT_EQ(Int(2.7), 2);
  EXPECT_EQ(Int(-2.5), -3);
  EXPECT_EQ(Int(-2.0), -2);
  EXPECT_EQ(Fix(-2.5), -2);
  EXPECT_EQ(Fix(2.9), 2);
  EXPECT_EQ(Int(10.99f), 10.0f);
  EXPECT_EQ(Fix(-10.99f), -10.0f);
}

// A double stores 2.675 slightly below that value, so rounding the binary number would give 2.67.
// Taken as the decimal 2.675 it is a tie between 2.67 and 2.68, and the even last digit wins:
// 2.68. In the same way 0.125 gives 0.12.
TEST(Rounding, DecimalPlacesHalfToEvenOnTheDecimalValue) {
  EXPECT_DOUBLE_EQ(Round(0.125, 2), 0.12);
  EXPECT_DOUBLE_EQ(Round(0.135, 2), 0.14);
  EXPECT_DOUBLE_EQ(Round(2.675, 2), 2.68);
  EXPECT_DOUBLE_EQ(Round(100.0005, 3), 100.0);
  EXPECT_DOUBLE_EQ(Round(0.1 + 0.2, 3), 0.3);
  EXPECT_DOUBLE_EQ(Round(-1.2345, 3), -1.234);
  EXPECT_DOUBLE_EQ(Round(2.5), 2);
  EXPECT_DOUBLE_EQ(Round(9.9996, 3), 10.0);
  EXPECT_DOUBLE_EQ(Round(0.0004, 3), 0.0);
  EXPECT_EQ(ErrorOf([] { Round(1.0, -1); }), kInvalidProcedureCall);
}

// Fifteen digits hide binary noise: 0.1 + 0.2 is stored as 0.30000000000000004 and still reads
// 0.3. Exponent form starts at 1E+15 and is also used for 0.00001, while 0.0001 stays plain. The
// exponent has at least two digits, and negative zero loses its sign.
TEST(PlainNumberText, ShortestFormAtMostFifteenDigits) {
  struct Case {
    double value;
    const char* expected;
  } cases[] = {
      {0, "0"},
      {-0.0, "0"},
      {2, "2"},
      {0.3, "0.3"},
      {0.1 + 0.2, "0.3"},
      {-12.5, "-12.5"},
      {100.5, "100.5"},
      {1234567.125, "1234567.125"},
      {0.0001, "0.0001"},
      {0.00001, "1E-05"},
      {0.000015, "1.5E-05"},
      {999999999999999, "999999999999999"},
      {1e15, "1E+15"},
      {1e16, "1E+16"},
      {123456789012345678.0, "1.23456789012346E+17"},
      {1.0 / 3.0, "0.333333333333333"},
      {2.0 / 3.0, "0.666666666666667"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(CStr(c.value), c.expected);
  }
}

// 12345678 has eight digits, one too many, so it is rounded to seven and moves to exponent form;
// 1234567 still fits as it is.
TEST(PlainNumberText, SingleShowsSevenDigits) {
  struct Case {
    float value;
    const char* expected;
  } cases[] = {
      {0.1f, "0.1"},
      {7.95f, "7.95"},
      {1.0f / 3.0f, "0.3333333"},
      {1234567.0f, "1234567"},
      {12345678.0f, "1.234568E+07"},
      {-0.5f, "-0.5"},
      {0.3f, "0.3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(CStr(c.value), c.expected);
  }
  EXPECT_EQ(CStr(std::int32_t{-42}), "-42");
}

TEST(PlainNumberText, NonFiniteIsOverflow) {
  EXPECT_EQ(ErrorOf([] { CStr(std::numeric_limits<double>::infinity()); }), kOverflow);
  EXPECT_EQ(ErrorOf([] { Format(std::nan(""), "#0.00"); }), kOverflow);
}

struct FormatCase {
  double value;
  const char* picture;
  const char* expected;
};

TEST(Format, PicturesAndTies) {
  const FormatCase cases[] = {
      // Ties round away from zero on the decimal value.
      {2.675, "#0.00", "2.68"},
      {0.125, "#0.00", "0.13"},
      {1.0005, "#0.000", "1.001"},
      {-2.675, "#0.00", "-2.68"},
      {-0.125, "#0.00", "-0.13"},
      {2.665, "#0.00", "2.67"},
      {1.005, "#0.00", "1.01"},
      {0.5, "0", "1"},
      {1.5, "0", "2"},
      {2.5, "0", "3"},
      {-2.5, "0", "-3"},
      {9.995, "#0.00", "10.00"},
      {99.9996, "#0.000", "100.000"},
      // Plain pictures.
      {0, "#0.00", "0.00"},
      {12.5, "#0.00", "12.50"},
      {1234.5678, "#0.000", "1234.568"},
      {0.45, "#0.000", "0.450"},
      {1.0 / 3.0, "#0.0000", "0.3333"},
      {0.666666, "0.00", "0.67"},
      {5, "0", "5"},
      {5, "000", "005"},
      {1000, "000", "1000"},
      {7.4, "000", "007"},
      {12.5, "00000.0000", "00012.5000"},
      {-12.5, "0000.0000", "-0012.5000"},
      {123456.5, "00000.0000", "123456.5000"},
      {95.5, "#0.00#", "95.50"},
      {95.125, "#0.00#", "95.125"},
      {0, "#0.00#", "0.00"},
      {96.7, "#0.00#", "96.70"},
      {95.12549, "#0.00#", "95.125"},
      {0.5, "0.0##", "0.5"},
      {0.12345, "0.0##", "0.123"},
      {3, "0.0##", "3.0"},
      {5.25, "#00.00", "05.25"},
      {0.5, "#.00", ".50"},
      {5, "#.##", "5."},
      {0, "#", ""},
      {12, "#", "12"},
      {1e20, "#0.00", "100000000000000000000.00"},
      {0.1 + 0.2, "#0.00000", "0.30000"},
      // Negative values keep their sign when they round to zero.
      {-0.001, "#0.00", "-0.00"},
      {-0.4, "0", "-0"},
      {-0.0, "#0.00", "0.00"},
  };
  for (const auto& c : cases) {
    // The picture belongs in the trace because the same value appears under several pictures.
    SCOPED_TRACE(std::string(c.picture) + " " + c.expected);
    EXPECT_EQ(Format(c.value, c.picture), c.expected);
  }
}

// 2.675f is about 2.67499995 as a double, which would round to 2.67. Reduced to seven digits first
// it reads 2.675, a tie that goes up to 2.68.
TEST(Format, SingleUsesItsSevenDigitValue) {
  EXPECT_EQ(Format(2.675f, "#0.00"), "2.68");
  EXPECT_EQ(Format(0.125f, "#0.00"), "0.13");
  EXPECT_EQ(Format(1.0005f, "#0.000"), "1.001");
  EXPECT_EQ(Format(7.95f, "#0.00"), "7.95");
  EXPECT_EQ(Format(-3.3f, "#0.000"), "-3.300");
  // The Single 100.12345f reads 100.1235 at seven digits, a tie at three decimals.
  EXPECT_EQ(Format(100.12345f, "#0.000"), "100.124");
}

// An empty picture falls back to the plain number text. FormatText formats a text that is a number
// as a whole and hands back other text unchanged, so "12 m" is not cut to 12.
TEST(Format, WholeNumbersEmptyPictureAndText) {
  EXPECT_EQ(Format(std::int32_t{5}, "000"), "005");
  EXPECT_EQ(Format(std::int64_t{-1200}, "#0.00"), "-1200.00");
  EXPECT_EQ(Format(std::int64_t{0}, "#"), "");
  EXPECT_EQ(Format(0.25, ""), "0.25");
  EXPECT_EQ(FormatText("12.5", "00000.0000"), "00012.5000");
  EXPECT_EQ(FormatText(" 2.675 ", "#0.00"), "2.68");
  EXPECT_EQ(FormatText("", "#0.00"), "");
  EXPECT_EQ(FormatText("abc", "#0.00"), "abc");
  EXPECT_EQ(FormatText("12 m", "#0.00"), "12 m");
}

// Thousands separators, percent signs, date pictures, a forced 0 after an optional # in the
// decimals and a second point raise an error instead of giving a doubtful text.
TEST(Format, RejectsUnknownPictures) {
  for (const char* bad : {"#,##0.00", "0.00%", "0.#0", "dd-MM-yyyy", "0..0"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(ErrorOf([&] { Format(1.0, bad); }), kInvalidProcedureCall);
  }
}

// Formatting through a picture and reading back with Val gives the rounded value: the way
// results travel between captions.
TEST(Format, RoundTripsThroughVal) {
  for (double v : {0.0, 0.004, 0.005, 1.23456, -98.7654, 12345.6789, 2.675}) {
    SCOPED_TRACE(v);
    // Half a unit of the third decimal, 0.0005, is the most that rounding can move a value; 1e-12
    // leaves room for binary noise.
    EXPECT_NEAR(Val(Format(v, "#0.000")), v, 0.0005 + 1e-12);
    // These values have far fewer than fifteen digits, so the plain text loses nothing.
    EXPECT_DOUBLE_EQ(Val(CStr(v)), v);
  }
}

}  // namespace
}  // namespace pontivo::vb
