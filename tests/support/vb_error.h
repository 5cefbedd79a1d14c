#pragma once
// Expected run-time errors in tests: the error a piece of code raises, and an assertion on its
// number and, when given, its text.
//
//   EXPECT_TRUE(test::RaisesVbError([&] { db.OpenTable("x"); }, vb::kDbTableNotFound));
//   EXPECT_TRUE(test::RaisesVbError([&] { AreaConstant(5, {}, 0); }, vb::kNoCurrentRecord,
//                                   "The design table Catchment has no rows."));
//   EXPECT_EQ(test::ErrorOf([&] { Val("1e999"); }).number(), vb::kOverflow);

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "platform/vb/error.h"

namespace pontivo::test {

// Runs fn and returns the VbError it raised; VbError(0, "no error") when it raised none.
template <typename Fn>
vb::VbError ErrorOf(Fn&& fn) {
  try {
    std::forward<Fn>(fn)();
  } catch (const vb::VbError& e) {
    return e;
  }
  return vb::VbError(0, "no error");
}

// Success when fn raises the VbError `number` (with the description `text`, when given).
template <typename Fn>
::testing::AssertionResult RaisesVbError(Fn&& fn, int number,
                                         std::optional<std::string> text = std::nullopt) {
  try {
    std::forward<Fn>(fn)();
  } catch (const vb::VbError& e) {
    if (e.number() != number) {
      return ::testing::AssertionFailure() << "raised error " << e.number() << " (\""
                                           << e.description() << "\"), expected " << number;
    }
    if (text && e.description() != *text) {
      return ::testing::AssertionFailure() << "raised error " << number << " with \""
                                           << e.description() << "\", expected \"" << *text << "\"";
    }
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "no error raised, expected " << number;
}

}  // namespace pontivo::test
