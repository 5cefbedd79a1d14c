// The shape check that the run tests use for times and durations.
#include "../../support/digit_pattern.h"

#include <gtest/gtest.h>

#include <string>

namespace pontivo::test {
namespace {

// The pattern must cover the whole text: "#" takes exactly one digit, "#+" one or more, and other
// characters stand for themselves. In "1234" against "#+4" the run has to stop after 123 so the
// literal 4 still finds its digit; a run that swallowed every digit would fail that case.
TEST(DigitPatternTest, DigitsRunsAndLiterals) {
  const struct {
    const char* text;
    const char* pattern;
    bool match;
  } cases[] = {
      {"2026-12-17 04:43:10", "####-##-## ##:##:##", true},
      {"2026-12-17 04:43:1", "####-##-## ##:##:##", false},
      {"2026-12-17 04:43:100", "####-##-## ##:##:##", false},
      {"2026-12-17T04:43:10", "####-##-## ##:##:##", false},
      {"Done in 0.4 s", "Done in #+.# s", true},
      {"Done in 123.4 s", "Done in #+.# s", true},
      {"Done in .4 s", "Done in #+.# s", false},
      {"Done in 12.45 s", "Done in #+.# s", false},
      {"1234", "#+4", true},
      {"", "", true},
      {"x", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " ~ " + c.pattern);
    EXPECT_EQ(MatchesDigitPattern(c.text, c.pattern), c.match);
  }
}

}  // namespace
}  // namespace pontivo::test
