// Starting a desktop program on a file: a program that starts is left to run on its own; one
// that cannot start is reported with its name and the reason.
#include "platform/formkit/start_detached.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/formkit/testing/gtest_desktop.h"
#include "support/temp_dir.h"

namespace pontivo::formkit {
namespace {

// A shell script in `dir` that writes its process id to `pid_file`, waits until the file `go` is
// there and then ends with `last_line`.
std::filesystem::path WaitingScript(const std::filesystem::path& dir,
                                    const std::filesystem::path& pid_file,
                                    const std::filesystem::path& go, const std::string& last_line) {
  const std::filesystem::path script = dir / "script.sh";
  std::ofstream out(script);
  out << "echo $$ > '" << pid_file.string() << "'\nwhile [ ! -e '" << go.string()
      << "' ]; do sleep 0.02; done\n" << last_line;
  return script;
}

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

// A watched program tells how it ended, on the window thread: its exit code, or 128 plus the
// signal that ended it; one that cannot start is told at once and never reports an end.
TEST(StartWatched, TellsTheExitStatusOnTheWindowThread) {
  testing::TestDesktop desk;
  test::TempDir dir;
  struct Case {
    const char* script;
    int status;
  };
  const Case cases[] = {{"exit 0", 0}, {"exit 3", 3}, {"kill -KILL $$", 128 + 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const std::filesystem::path script = dir / "script.sh";
    {
      std::ofstream out(script);
      out << c.script << "\n";
    }
    int seen = -1;
    std::thread::id on;
    StartWatched("sh", script.string(), [&](int status) {
      seen = status;
      on = std::this_thread::get_id();
    });
    EXPECT_TRUE(desk.host().PumpUntil([&] { return seen >= 0; }, std::chrono::seconds(30)));
    EXPECT_EQ(seen, c.status);
    EXPECT_EQ(on, std::this_thread::get_id());
  }
  EXPECT_THROW(StartWatched("pontivo-no-such-program", "x", [](int) { ADD_FAILURE(); }),
               std::runtime_error);
}

// A program that ends after the desktop it was started on is gone (the window layer or the whole
// program has ended since): its end is dropped, and nothing of it is left.
TEST(StartWatched, AnEndAfterItsDesktopIsGoneIsDropped) {
  test::TempDir dir;
  const std::filesystem::path pid_file = dir / "pid";
  const std::filesystem::path go = dir / "go";
  const std::filesystem::path script = WaitingScript(dir.path(), pid_file, go, "exit 3\n");
  int told = 0;
  auto first = std::make_unique<testing::TestDesktop>();
  StartWatched("sh", script.string(), [&](int) { ++told; });
  first.reset();
  testing::TestDesktop second;
  int pid = 0;
  ASSERT_TRUE(second.host().PumpUntil(
      [&] {
        std::ifstream in(pid_file);
        return static_cast<bool>(in >> pid);
      },
      std::chrono::seconds(30)));
  { std::ofstream touch(go); }
  // The program is waited for (its process is gone, not left ended and unwaited), and what the
  // second desktop runs from then on never includes its end.
  const std::filesystem::path proc = "/proc/" + std::to_string(pid);
  EXPECT_TRUE(second.host().PumpUntil([&] { return !std::filesystem::exists(proc); },
                                      std::chrono::seconds(30)));
  second.host().PumpUntil([] { return false; }, std::chrono::milliseconds(200));
  EXPECT_EQ(told, 0);
}

// The program runs on its own: nothing here waits for it, and once it ends nothing of it is left,
// however long it ran.
TEST(StartDetached, LeavesNothingOnceTheProgramHasEnded) {
  test::TempDir dir;
  const std::filesystem::path pid_file = dir / "pid";
  const std::filesystem::path go = dir / "go";
  const std::filesystem::path script = WaitingScript(dir.path(), pid_file, go, "");
  StartDetached("sh", script.string());
  int pid = 0;
  for (int i = 0; i < 3000 && pid == 0; ++i) {
    std::ifstream in(pid_file);
    if (!(in >> pid)) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_NE(pid, 0);
  const std::filesystem::path proc = "/proc/" + std::to_string(pid);
  EXPECT_TRUE(std::filesystem::exists(proc));
  { std::ofstream touch(go); }
  for (int i = 0; i < 3000 && std::filesystem::exists(proc); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(std::filesystem::exists(proc)) << "the ended program was never waited for";
}

}  // namespace
}  // namespace pontivo::formkit
