// Another copy of the program holding a folder's lock: a child process that takes the file
// system's lock on the folder through a descriptor of its own. Header-only, POSIX.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace pontivo::test {

// The child takes the lock and keeps it until Release, or for `hold` when given (it then lets
// go by itself).
class OtherCopyHoldingTheLock {
 public:
  explicit OtherCopyHoldingTheLock(const std::filesystem::path& folder,
                                   std::chrono::milliseconds hold = std::chrono::milliseconds(0)) {
    int ready[2];
    int release[2];
    if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
    const std::string path = folder.string();
    const long hold_us = static_cast<long>(hold.count()) * 1000;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      ::close(release[1]);
      const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY);
      if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
      char c = 'l';
      if (::write(ready[1], &c, 1) != 1) ::_exit(1);
      if (hold_us > 0) {
        ::usleep(static_cast<useconds_t>(hold_us));
      } else {
        [[maybe_unused]] const ssize_t n = ::read(release[0], &c, 1);  // 0 once released
      }
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    release_ = release[1];
    char c = 0;
    locked_ = pid_ > 0 && ::read(ready[0], &c, 1) == 1;
    ::close(ready[0]);
  }
  ~OtherCopyHoldingTheLock() { Release(); }
  OtherCopyHoldingTheLock(const OtherCopyHoldingTheLock&) = delete;
  OtherCopyHoldingTheLock& operator=(const OtherCopyHoldingTheLock&) = delete;

  // Whether the child holds the lock (until Release, or until its `hold` is over).
  bool locked() const { return locked_; }
  // Tells the child to let go and waits for it to end. Returns whether it ended as it should,
  // having held the lock (false when it was released already).
  bool Release() {
    if (release_ >= 0) ::close(release_);
    release_ = -1;
    int status = 0;
    const bool ended = pid_ > 0 && ::waitpid(pid_, &status, 0) == pid_;
    pid_ = -1;
    return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
  bool locked_ = false;
};

}  // namespace pontivo::test
