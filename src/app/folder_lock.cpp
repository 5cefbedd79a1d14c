#include "app/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <map>
#include <thread>

#include "platform/formkit/host.h"
#include "platform/formkit/prompts.h"
#include "platform/vb/error.h"

namespace pontivo::app {

namespace fs = std::filesystem;

namespace {

// How long a lock is waited for before the engineer is asked, and how often it is tried.
constexpr std::chrono::milliseconds kDefaultLockPatience{5000};
constexpr std::chrono::milliseconds kLockRetry{20};

std::chrono::milliseconds& LockPatience() {
  static std::chrono::milliseconds patience = kDefaultLockPatience;
  return patience;
}

// The locks this process holds, by the folder's device and inode, with how often each is taken.
std::map<std::string, int>& HeldLocks() {
  static std::map<std::string, int> held;
  return held;
}

std::string FolderKey(const struct stat& st) {
  return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
}

}  // namespace

void SetLockPatience(std::chrono::milliseconds patience) {
  LockPatience() = patience.count() > 0 ? patience : kDefaultLockPatience;
}

std::string FolderAsShown(const fs::path& folder) {
  std::string text = folder.string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

FolderLock::FolderLock(const fs::path& folder, const std::function<void()>& on_wait) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;  // not there or not readable: the work that follows tells what is wrong
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return;
  }
  const std::string key = FolderKey(st);
  if (auto held = HeldLocks().find(key); held != HeldLocks().end()) {
    ++held->second;  // this process holds it already
    ::close(fd);
    key_ = key;
    return;
  }
  bool waiting = false;
  auto asked_at = std::chrono::steady_clock::now();
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) break;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) {
      // A file system without such locks: the writer's own checks still guard.
      if (waiting) formkit::SetWaitCursor(false);
      waited_ = waiting;
      ::close(fd);
      return;
    }
    if (!waiting) {
      waiting = true;
      asked_at = std::chrono::steady_clock::now();
      formkit::SetWaitCursor(true);
      if (on_wait) on_wait();
    }
    if (std::chrono::steady_clock::now() - asked_at >= LockPatience()) {
      formkit::SetWaitCursor(false);
      const formkit::Answer answer =
          formkit::MsgBox("Another copy of the program is working on the project in " +
                              FolderAsShown(folder) + ". Wait until it has finished?",
                          formkit::MsgButtons::kRetryCancel, formkit::MsgIcon::kExclamation);
      if (answer != formkit::Answer::kRetry) {
        ::close(fd);
        throw vb::VbError(vb::kPermissionDenied,
                          vb::ErrorDescription(vb::kPermissionDenied) +
                              ": another copy of the program is working on the project in " +
                              FolderAsShown(folder) +
                              ", and nothing was done here. Try again when it has finished.");
      }
      formkit::SetWaitCursor(true);
      asked_at = std::chrono::steady_clock::now();
    }
    std::this_thread::sleep_for(kLockRetry);
  }
  if (waiting) formkit::SetWaitCursor(false);
  waited_ = waiting;
  fd_ = fd;
  key_ = key;
  HeldLocks()[key] = 1;
}

FolderLock::~FolderLock() {
  if (key_.empty()) return;
  auto held = HeldLocks().find(key_);
  if (held != HeldLocks().end() && --held->second == 0) HeldLocks().erase(held);
  if (fd_ >= 0) ::close(fd_);  // closing the descriptor releases the lock
}

}  // namespace pontivo::app
