// Checks a text against a shape such as "####-##-## ##:##:##": "#" stands for one digit, "#+"
// for one or more, every other character for itself. std::regex would do, but with GCC 12 its
// code gives a false "maybe-uninitialized" warning under the sanitizers, which stops a build
// that treats warnings as errors.
#pragma once

#include <string_view>

namespace pontivo::test {

inline bool MatchesDigitPattern(std::string_view text, std::string_view pattern) {
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (pattern.empty()) return text.empty();
  if (pattern[0] == '#') {
    if (text.empty() || !digit(text[0])) return false;
    if (pattern.size() > 1 && pattern[1] == '+') {
      // One digit taken; the rest of a run of digits may belong to "#+" or to what follows.
      std::size_t n = 1;
      while (n < text.size() && digit(text[n])) ++n;
      for (; n >= 1; --n) {
        if (MatchesDigitPattern(text.substr(n), pattern.substr(2))) return true;
      }
      return false;
    }
    return MatchesDigitPattern(text.substr(1), pattern.substr(1));
  }
  return !text.empty() && text[0] == pattern[0] &&
         MatchesDigitPattern(text.substr(1), pattern.substr(1));
}

}  // namespace pontivo::test
