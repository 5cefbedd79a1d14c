/*
 * Runs the numeric helpers, the number formatter and parser, the text escapers and the time stamp
 * against fixed expectations, mostly as tables of named cases. Each table loop puts its case into
 * a trace, so a failed check tells which row broke. Two pieces of process-wide state are touched:
 * the display separators used by FmtThousands and the global C++ locale. The tests that change
 * them put them back before they end, because later tests in the same process expect the defaults.
 */
#include "catchment/core/util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <limits>
#include <locale>
#include <string>

#include "near.h"

namespace pontivo::catchment {
namespace {

TEST(NumericHelpers, FollowTheirDefinitions) {
  EXPECT_EQ(Pi(), 3.14159265358979);
  EXPECT_NE(Pi(), M_PI);  // the tool's pi is the 15-digit value, on purpose
  EXPECT_EQ(Hypot(3, 4), 5);
  EXPECT_EQ(CeilD(2.0), 2.0);
  EXPECT_EQ(CeilD(2.1), 3.0);
  // The ceiling goes towards positive infinity, so a negative value moves closer to zero: -1.5
  // gives -1, not -2.
  EXPECT_EQ(CeilD(-1.5), -1.0);
  // The logarithm is the one result here compared with a tolerance; the others must match exactly.
  EXPECT_CLOSE(3.0, Log10(1000), 1e-15);
  EXPECT_EQ(MaxD(1, 2), 2);
  EXPECT_EQ(MinD(1, 2), 1);
  EXPECT_EQ(MaxL(-3, 2), 2);
  EXPECT_EQ(MinL(-3, 2), -3);
  // The comparisons are the stated ones, which matters for NaN: MaxD(NaN, b) is b,
  // MinD(NaN, b) is NaN.
  EXPECT_EQ(MaxD(std::nan(""), 1), 1);
  // NaN compares unequal to itself, so EXPECT_EQ could not check this result.
  EXPECT_TRUE(std::isnan(MinD(std::nan(""), 1)));
}

// One row of a formatting table, shared by the plain and the grouped formatter. A negative number
// of decimals is a valid input and counts as none.
struct FmtCase {
  const char* name;
  double x;
  int decimals;
  const char* expected;
};

// The rows fix two rules. Rounding goes half away from zero on the value read at 15 significant
// digits: 1.005 is stored slightly below the tie, reads as 1.00500000000000 and gives 1.01. The
// minus sign of a result that rounds to zero is dropped only without decimals: -0.4 gives 0, but
// -0.004 at two decimals gives -0.00.
TEST(FmtNumTest, Table) {
  const FmtCase cases[] = {
      {"two decimals", 234.5, 2, "234.50"},
      {"no grouping", 1234567.891, 2, "1234567.89"},
      {"tie 0.5 rounds away from zero", 0.5, 0, "1"},
      {"tie 1.5", 1.5, 0, "2"},
      {"tie 2.5 (not to even)", 2.5, 0, "3"},
      {"negative tie", -2.5, 0, "-3"},
      {"negative tie -0.5", -0.5, 0, "-1"},
      {"exact binary tie at 2 decimals", 0.125, 2, "0.13"},
      {"decimal tie read at 15 digits", 1.005, 2, "1.01"},
      {"decimal tie 2.675", 2.675, 2, "2.68"},
      {"decimal tie 0.285", 0.285, 2, "0.29"},
      {"just below a tie", 0.4999, 0, "0"},
      {"-0 becomes 0", -0.4, 0, "0"},
      {"-0.49 becomes 0", -0.49, 0, "0"},
      {"minus zero with decimals stays", -0.004, 2, "-0.00"},
      {"minus zero with one decimal stays", -0.04, 1, "-0.0"},
      {"negative zero input is not negative", -0.0, 2, "0.00"},
      {"negative zero input, no decimals", -0.0, 0, "0"},
      {"zero", 0, 3, "0.000"},
      {"negative decimals are none", 7, -1, "7"},
      {"carry into a new digit", 999.5, 0, "1000"},
      {"carry through the point", 9.9996, 3, "10.000"},
      {"tiny value", 0.0005, 3, "0.001"},
      {"tinier value", 0.0004, 3, "0.000"},
      {"far below the last decimal", 1e-20, 2, "0.00"},
      {"large value", 1e20, 1, "100000000000000000000.0"},
      {"15 significant digits", 123456789.123456789, 6, "123456789.123457"},
      {"more decimals than digits", 0.1 + 0.2, 17, "0.30000000000000000"},
      {"central meridian", -177, 1, "-177.0"},
      {"six decimals of a latitude", -33.8688197, 6, "-33.868820"},
      {"NaN", std::nan(""), 2, "NaN"},
      {"infinity", -std::numeric_limits<double>::infinity(), 2, "-Inf"},
  };
  for (const FmtCase& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(FmtNum(k.x, k.decimals), k.expected);
  }
}

// Rounding comes before grouping, so -1234.5 without decimals first becomes -1235 and then -1,235.
// The first table passes no separators and so depends on the comma and the point being set when
// the test starts.
TEST(FmtThousandsTest, GroupsAndUsesDisplaySeparators) {
  const FmtCase cases[] = {
      {"grouped", 1234567.891, 2, "1,234,567.89"},
      {"negative grouped", -1234.5, 0, "-1,235"},
      {"three digits", 999, 0, "999"},
      {"four digits", 1000, 0, "1,000"},
      {"six digits", 100000, 1, "100,000.0"},
      {"no -0 rule here", -0.4, 0, "-0"},
      {"millions with one decimal", 16.05, 1, "16.1"},
  };
  for (const FmtCase& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(FmtThousands(k.x, k.decimals), k.expected);
  }
  // The first argument separates groups, the second is the decimal mark.
  SetDisplaySeparators(".", ",");
  EXPECT_EQ(FmtThousands(1234567.891, 2), "1.234.567,89");
  SetDisplaySeparators("\xC2\xA0", ",");  // a no-break space, as some locales group
  // The literal is split because a hex escape takes in every hex digit that follows; unsplit, 345
  // would become part of the escape. The separator is two bytes long, so it must be inserted as a
  // string and not as one character.
  EXPECT_EQ(FmtThousands(-12345, 0),
            "-12\xC2\xA0"
            "345");
  // The third argument sizes the group next to the decimal mark, the fourth all groups further
  // left: 123456789 splits into 789, then 56, 34 and 12.
  SetDisplaySeparators(",", ".", 3, 2);  // lakh and crore grouping
  EXPECT_EQ(FmtThousands(1234567.891, 2), "12,34,567.89");
  EXPECT_EQ(FmtThousands(123456789, 0), "12,34,56,789");
  // The sign is no digit for the grouping, so no separator may follow it.
  EXPECT_EQ(FmtThousands(-999, 0), "-999");
  EXPECT_EQ(FmtThousands(1000, 0), "1,000");
  // The call without sizes must also bring back groups of three, which the next check proves; it
  // leaves the defaults in place for later tests.
  SetDisplaySeparators(",", ".");
  EXPECT_EQ(FmtThousands(123456789, 0), "123,456,789");
}

TEST(FmtNumTest, IgnoresTheGlobalLocale) {
  // Under this facet an ordinary stream would write 1234.5 as 1.234,5, so use of the global locale
  // would show at once.
  struct CommaPunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
  };
  // The new locale owns the facet and deletes it, so there is no delete here. The former global
  // locale is kept for the end of the test.
  const std::locale previous =
      std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
  EXPECT_EQ(FmtNum(1234.5, 2), "1234.50");
  bool ok = false;
  EXPECT_EQ(ParseNum("1234.5", ok), 1234.5);
  EXPECT_TRUE(ok);
  // The checks above are EXPECT and not ASSERT, so a failed one still reaches this line and the
  // comma locale does not leak into other tests.
  std::locale::global(previous);
}

struct ParseCase {
  const char* text;
  bool ok;
  double value;
};

// Outer spaces are trimmed but a tab is refused, and either comma or point may be the decimal
// mark, once. An exponent mark without digits is ignored, so 5e+ reads as 5, while e5 fails for
// want of a digit before it. Overflow is a failure, not an infinity.
TEST(ParseNumTest, Table) {
  const ParseCase cases[] = {
      {" 12,5 ", true, 12.5}, {"12.5", true, 12.5}, {"1e-3", true, 0.001}, {"1E3", true, 1000},
      {"-.5", true, -0.5},    {".5", true, 0.5},    {"1.", true, 1},       {"+7", true, 7},
      {"-7", true, -7},       {"5e", true, 5},      {"5e+", true, 5},      {"5E-", true, 5},
      {"2.5e+2", true, 250},  {"0.1", true, 0.1},   {"007", true, 7},      {"", false, 0},
      {"   ", false, 0},      {"-", false, 0},      {"+", false, 0},       {"e5", false, 0},
      {"-e5", false, 0},      {".", false, 0},      {"1.2.3", false, 0},   {"1,2,3", false, 0},
      {"1e5.5", false, 0},    {"1e2e3", false, 0},  {"1-2", false, 0},     {"--5", false, 0},
      {"+-5", false, 0},      {"1e--5", false, 0},  {"1 2", false, 0},     {"12a", false, 0},
      {"0x10", false, 0},     {"\t5", false, 0},    {"inf", false, 0},     {"nan", false, 0},
      {"\xD9\xA1", false, 0},  // an Arabic-Indic digit is not a digit here
      {"1e999", false, 0},    {"-1e999", false, 0},
  };
  for (const ParseCase& k : cases) {
    SCOPED_TRACE(std::string("\"") + k.text + "\"");
    // Starts as the opposite of the expected flag, so the row fails if ParseNum leaves it unset on
    // either outcome.
    bool ok = !k.ok;
    const double v = ParseNum(k.text, ok);
    EXPECT_EQ(ok, k.ok);
    // Holds for refused texts too: they must return 0 and not a partly read number.
    EXPECT_EQ(v, k.value);
  }
}

TEST(ParseNumTest, ReadsBackWhatFmtNumWrites) {
  for (double x : {0.0, 1.5, -273.15, 6378137.0, 0.0001, -84.123456}) {
    SCOPED_TRACE(x);
    bool ok = false;
    // Both sides read the same text, so the doubles must be identical; std::stod serves as the
    // independent reader.
    EXPECT_EQ(ParseNum(FmtNum(x, 6), ok), std::stod(FmtNum(x, 6)));
    EXPECT_TRUE(ok);
  }
}

// Holds std::string and not a char pointer, because some inputs contain NUL bytes and need an
// explicit length.
struct EscapeCase {
  const char* name;
  std::string input;
  std::string expected;
};

TEST(JsonEscapeTest, Table) {
  const EscapeCase cases[] = {
      {"backslash doubled", "C:\\dem", "C:\\\\dem"},
      {"quote escaped", "say \"hi\"", "say \\\"hi\\\""},
      {"escaped quote is not escaped twice", "\\\"", "\\\\\\\""},
      {"CR LF becomes \\n", "l1\r\nl2", "l1\\nl2"},
      {"lone CR removed", "a\rb", "ab"},
      {"tab becomes space", "a\tb", "a b"},
      {"script end cannot close a script block", "</script>", "\\u003c/script>"},
      {"other controls",
       std::string("a\x01"
                   "b\x1f",
                   4),
       "a\\u0001b\\u001f"},
      {"NUL", std::string("a\0b", 3), "a\\u0000b"},
      {"UTF-8 kept", "K\xC3\xB6ln \xE2\x82\xAC", "K\xC3\xB6ln \xE2\x82\xAC"},
      {"apostrophe and > kept", "it's > 1", "it's > 1"},
      {"empty", "", ""},
  };
  for (const EscapeCase& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(JsonEscape(k.input), k.expected);
  }
}

// An ampersand is replaced even where it begins an entity, so text that was already escaped comes
// out escaped twice. U+FFFE and U+FFFD differ only in their third UTF-8 byte, so a filter must
// look at the whole sequence before it drops anything.
TEST(XmlEscapeTest, Table) {
  const EscapeCase cases[] = {
      {"the four replacements", "<a & \"b\">", "&lt;a &amp; &quot;b&quot;&gt;"},
      {"apostrophe kept", "it's", "it's"},
      {"entity escaped again", "&amp;", "&amp;amp;"},
      {"forbidden controls dropped",
       std::string("a\x01"
                   "b\x0b"
                   "c\x1f"
                   "d\0e",
                   9),
       "abcde"},
      {"tab, LF and CR kept", "a\tb\nc\rd", "a\tb\nc\rd"},
      {"U+FFFE and U+FFFF dropped", "x\xEF\xBF\xBEy\xEF\xBF\xBFz", "xyz"},
      {"U+FFFD and other UTF-8 kept", "\xEF\xBF\xBD\xC3\xA9\xE2\x82\xAC",
       "\xEF\xBF\xBD\xC3\xA9\xE2\x82\xAC"},
      {"empty", "", ""},
  };
  for (const EscapeCase& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(XmlEscape(k.input), k.expected);
  }
}

TEST(NowStampTest, LocalTimeInTheFixedLayout) {
  // The clock is read before and after the call, so the stamp must fall between the two readings.
  const std::time_t before = std::time(nullptr);
  const std::string s = NowStamp();
  const std::time_t after = std::time(nullptr);
  // An ASSERT, because the fixed positions used below are only valid in a text of 19 characters.
  ASSERT_EQ(s.size(), 19u) << s;
  for (std::size_t i = 0; i < s.size(); ++i) {
    SCOPED_TRACE(i);
    if (i == 4 || i == 7) {
      EXPECT_EQ(s[i], '-');
    } else if (i == 10) {
      EXPECT_EQ(s[i], ' ');
    } else if (i == 13 || i == 16) {
      EXPECT_EQ(s[i], ':');
    } else {
      EXPECT_TRUE(s[i] >= '0' && s[i] <= '9');
    }
  }
  std::tm tm{};
  // std::tm counts years from 1900 and months from 0, hence the two subtractions.
  tm.tm_year = std::stoi(s.substr(0, 4)) - 1900;
  tm.tm_mon = std::stoi(s.substr(5, 2)) - 1;
  tm.tm_mday = std::stoi(s.substr(8, 2));
  tm.tm_hour = std::stoi(s.substr(11, 2));
  tm.tm_min = std::stoi(s.substr(14, 2));
  tm.tm_sec = std::stoi(s.substr(17, 2));
  // A negative value lets mktime work out whether daylight saving time applies; 0 would shift
  // summer stamps by the saving.
  tm.tm_isdst = -1;
  const std::time_t t = std::mktime(&tm);
  EXPECT_GE(t, before - 1);
  EXPECT_LE(t, after + 1);
}

}  // namespace
}  // namespace pontivo::catchment
