// Starting a desktop program on a file: a program that starts is left to run on its own; one
// that cannot start is reported with its name and the reason.
#include "platform/formkit/start_detached.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>

#include "support/temp_dir.h"

namespace pontivo::formkit {
namespace {

TEST(StartDetached, RunsTheProgramOnTheFileAndReportsOneThatCannotStart) {
  test::TempDir dir;
  const std::filesystem::path made = dir / "made by touch";
  StartDetached("touch", made.string());
  // The program runs on its own; give it a moment to do its one thing.
  for (int i = 0; i < 200 && !std::filesystem::exists(made); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(std::filesystem::exists(made)) << "the argument reaches the program whole";

  try {
    StartDetached("pontivo-no-such-program", made.string());
    FAIL() << "a missing program must be reported";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "pontivo-no-such-program: No such file or directory");
  }
}

}  // namespace
}  // namespace pontivo::formkit
