// The handlers' error trap: what it shows, what it lets pass, and what it returns.
#include "platform/formkit/trap.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/formkit/testing/gtest_desktop.h"
#include "platform/vb/error.h"

namespace pontivo::formkit {
namespace {

// The result tells whether the body reached its end. The failing body raises steps from 1 to 2 and
// then throws; a count of 3 would mean that it went on.
TEST(Trap, ShowsTheFailureAndEndsTheBody) {
  testing::TestDesktop desk;
  int steps = 0;
  EXPECT_TRUE(Trapped([&] { ++steps; }));
  EXPECT_EQ(steps, 1);

  // The expected message is registered before the call, because the box is shown while Trapped
  // runs.
  desk.prompts().ExpectMsgBox("Path not found: /nowhere");
  EXPECT_FALSE(Trapped([&] {
    ++steps;
    throw vb::VbError(vb::kPathNotFound, "Path not found: /nowhere");
    ++steps;
  }));
  EXPECT_EQ(steps, 2) << "the body ends at the failure";

  desk.prompts().ExpectMsgBox("disk full");
  EXPECT_FALSE(Trapped([] { throw std::runtime_error("disk full"); }));
  EXPECT_EQ(desk.prompts().Pending(), 0u);
}

TEST(Trap, LetsTheOneErrorNumberPassSilently) {
  testing::TestDesktop desk;
  // A passed error is silent but still returns false, since the body did not finish.
  EXPECT_FALSE(TrappedPassing(vb::kPermissionDenied,
                              [] { throw vb::VbError(vb::kPermissionDenied, "Permission denied"); }));
  EXPECT_TRUE(desk.prompts().Messages().empty());

  // Any other error, and any other failure, is still shown.
  desk.prompts().ExpectMsgBox("Overflow");
  EXPECT_FALSE(TrappedPassing(vb::kPermissionDenied,
                              [] { throw vb::VbError(vb::kOverflow, "Overflow"); }));
  desk.prompts().ExpectMsgBox("bad");
  // A logic_error carries no VB number, so it cannot match the one let through.
  EXPECT_FALSE(TrappedPassing(vb::kPermissionDenied, [] { throw std::logic_error("bad"); }));
  EXPECT_EQ(desk.prompts().Pending(), 0u);
  EXPECT_TRUE(TrappedPassing(vb::kPermissionDenied, [] {}));
}

}  // namespace
}  // namespace pontivo::formkit
