// The one tolerance check of the catchment core tests: on failure it prints the expected and
// actual values and their difference with enough digits to see what went wrong.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace pontivo::catchment::test {

inline ::testing::AssertionResult NearPred(const char* expected_expr, const char* actual_expr,
                                           const char* /*tol_expr*/, double expected, double actual,
                                           double tol) {
  const double diff = actual - expected;
  if (std::fabs(diff) <= tol) return ::testing::AssertionSuccess();
  char buf[256];
  std::snprintf(buf, sizeof buf, "expected %.17g, actual %.17g, difference %.3g (tolerance %.3g)",
                expected, actual, diff, tol);
  return ::testing::AssertionFailure()
         << actual_expr << " vs " << expected_expr << ": " << std::string(buf);
}

}  // namespace pontivo::catchment::test

#define EXPECT_CLOSE(expected, actual, tol) \
  EXPECT_PRED_FORMAT3(::pontivo::catchment::test::NearPred, expected, actual, tol)
