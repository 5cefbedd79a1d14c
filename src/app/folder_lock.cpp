#include "app/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <map>
#include <thread>
#include <utility>
#include <vector>

#include "platform/formkit/host.h"
#include "platform/formkit/prompts.h"
#include "platform/textfile/textfile.h"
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

// The locks this process holds, by the folder's device and inode: the locked descriptor and how
// many FolderLocks hold it. The descriptor belongs to the count, not to the first holder: the
// folder stays locked until the last holder of this process lets go, in whatever order they go.
struct HeldLock {
  int fd = -1;
  int holders = 0;
};

std::map<std::string, HeldLock>& HeldLocks() {
  static std::map<std::string, HeldLock> held;
  return held;
}

// What a wait for the lock has taken until the lock is held: the folder's descriptor and the
// hourglass. Whatever ends the wait before that (Cancel, an exception from `on_wait` or from the
// question) closes the one and puts the other away.
class Waiting {
 public:
  explicit Waiting(int fd) : fd_(fd) {}
  ~Waiting() {
    Hourglass(false);
    if (fd_ >= 0) ::close(fd_);
  }
  Waiting(const Waiting&) = delete;
  Waiting& operator=(const Waiting&) = delete;

  bool began() const { return began_; }
  void Began() { began_ = true; }
  void Hourglass(bool on) {
    if (on == hourglass_) return;
    hourglass_ = on;
    formkit::SetWaitCursor(on);
  }
  // The descriptor goes to the held locks.
  int Release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
  bool began_ = false;
  bool hourglass_ = false;
};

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

int RemoveStoppedWritersFiles(
    const fs::path& folder, const std::function<bool(std::string_view name)>& written_under_lock) {
  const FolderLock lock(folder);
  std::error_code ec;
  std::vector<fs::path> stopped;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const std::string_view target = textfile::WriterTemporaryTarget(name);
    std::error_code type_ec;
    if (!target.empty() && written_under_lock(target) &&
        it->symlink_status(type_ec).type() == fs::file_type::regular) {
      stopped.push_back(it->path());
    }
  }
  int removed = 0;
  for (const fs::path& file : stopped) {
    if (::unlink(file.c_str()) == 0) ++removed;
  }
  if (removed > 0) {
    // The removals are made durable, as the writers' renames are.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      ::fsync(dir);
      ::close(dir);
    }
  }
  return removed;
}

FolderLock::FolderLock(const fs::path& folder, const std::function<void()>& on_wait) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;  // not there or not readable: the work that follows tells what is wrong
  Waiting wait(fd);
  struct stat st {};
  if (::fstat(fd, &st) != 0) return;
  const std::string key = FolderKey(st);
  if (auto held = HeldLocks().find(key); held != HeldLocks().end()) {
    ++held->second.holders;  // this process holds it already
    key_ = key;
    return;
  }
  auto asked_at = std::chrono::steady_clock::now();
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) break;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) {
      // A file system without such locks: the writer's own checks still guard.
      waited_ = wait.began();
      return;
    }
    if (!wait.began()) {
      wait.Began();
      asked_at = std::chrono::steady_clock::now();
      wait.Hourglass(true);
      if (on_wait) on_wait();
    }
    if (std::chrono::steady_clock::now() - asked_at >= LockPatience()) {
      wait.Hourglass(false);
      const formkit::Answer answer =
          formkit::MsgBox("Another copy of the program is working on the project in " +
                              FolderAsShown(folder) + ". Wait until it has finished?",
                          formkit::MsgButtons::kRetryCancel, formkit::MsgIcon::kExclamation);
      if (answer != formkit::Answer::kRetry) {
        throw vb::VbError(vb::kPermissionDenied,
                          vb::ErrorDescription(vb::kPermissionDenied) +
                              ": another copy of the program is working on the project in " +
                              FolderAsShown(folder) +
                              ", and nothing was done here. Try again when it has finished.");
      }
      wait.Hourglass(true);
      asked_at = std::chrono::steady_clock::now();
    }
    std::this_thread::sleep_for(kLockRetry);
  }
  wait.Hourglass(false);
  waited_ = wait.began();
  HeldLocks().emplace(key, HeldLock{fd, 1});
  wait.Release();
  key_ = key;
}

FolderLock::~FolderLock() {
  if (key_.empty()) return;
  auto held = HeldLocks().find(key_);
  if (held == HeldLocks().end() || --held->second.holders > 0) return;
  // The last holder: closing the descriptor releases the lock.
  ::close(held->second.fd);
  HeldLocks().erase(held);
}

}  // namespace pontivo::app
