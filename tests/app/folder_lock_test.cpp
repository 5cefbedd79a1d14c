// The lock of a project folder: held by this process until its last holder lets go, whatever
// the order in which its holders go, and a wait that ends in an exception keeps nothing open and
// puts the hourglass away. Another process is a forked child that opens the folder itself (a
// lock of its own, as another copy of the program has).
#include "app/folder_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/formkit/testing/gtest_desktop.h"
#include "support/cursor_watch.h"
#include "support/lock_holder.h"
#include "support/temp_dir.h"

namespace pontivo::app {
namespace {

namespace fs = std::filesystem;

// Whether another process finds the folder locked (it tries once, without waiting).
bool LockedForAnotherProcess(const fs::path& folder) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) ::_exit(2);
    ::_exit(::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK ? 0 : 1);
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return false;
  EXPECT_NE(WEXITSTATUS(status), 2) << "the child could not open " << folder;
  return WEXITSTATUS(status) == 0;
}

int OpenDescriptors() {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

// Nested holders of one folder, reached by two spellings of it, let go in either order: the
// folder stays locked for other processes until the last of them goes, and is free then; the
// lock can be taken again afterwards.
TEST(FolderLock, TheFolderStaysLockedUntilItsLastHolderGoes) {
  pontivo::test::TempDir dir("pontivo-lock");
  const fs::path folder = dir / "Bridge";
  fs::create_directories(folder);
  for (const bool outer_first : {true, false}) {
    SCOPED_TRACE(outer_first ? "the outer holder goes first" : "the inner holder goes first");
    const int descriptors = OpenDescriptors();
    std::optional<FolderLock> outer(std::in_place, folder);
    std::optional<FolderLock> inner(std::in_place, folder.string() + "/./");
    EXPECT_TRUE(LockedForAnotherProcess(folder));
    if (outer_first) {
      outer.reset();
    } else {
      inner.reset();
    }
    EXPECT_TRUE(LockedForAnotherProcess(folder)) << "one holder still holds it";
    outer.reset();
    inner.reset();
    EXPECT_FALSE(LockedForAnotherProcess(folder));
    EXPECT_EQ(OpenDescriptors(), descriptors);
  }
  {
    const FolderLock again(folder);
    EXPECT_TRUE(LockedForAnotherProcess(folder));
  }
  EXPECT_FALSE(LockedForAnotherProcess(folder));
}

// Another process holds the lock; the wait for it ends in an exception (here from `on_wait`):
// the exception reaches the caller, no descriptor stays open, the hourglass came and went, and
// once the other process lets go the lock is this process's as before.
TEST(FolderLock, AWaitEndedByAnExceptionKeepsNothingAndPutsTheHourglassAway) {
  formkit::testing::TestDesktop desk;
  pontivo::test::TempDir dir("pontivo-lock");
  const fs::path folder = dir / "Bridge";
  fs::create_directories(folder);
  pontivo::test::OtherCopyHoldingTheLock holder(folder);
  ASSERT_TRUE(holder.locked());

  const int descriptors = OpenDescriptors();
  std::vector<bool> hourglass;
  {
    pontivo::test::CursorWatch watch([&](bool busy) { hourglass.push_back(busy); });
    EXPECT_THROW(FolderLock(folder, [] { throw std::runtime_error("stopped while waiting"); }),
                 std::runtime_error);
  }
  EXPECT_EQ(OpenDescriptors(), descriptors);
  EXPECT_EQ(hourglass, (std::vector<bool>{true, false}));

  ASSERT_TRUE(holder.Release());
  {
    const FolderLock lock(folder);
    EXPECT_FALSE(lock.waited());
    EXPECT_TRUE(LockedForAnotherProcess(folder));
  }
  EXPECT_FALSE(LockedForAnotherProcess(folder));
}

}  // namespace
}  // namespace pontivo::app
