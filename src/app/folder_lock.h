#pragma once
// The lock of a project folder, which every copy of the program takes before it writes into the
// folder or removes what a writer left there (a Save, the finishing of a stopped save on a load,
// a backup): no copy then sees another's files half-written or removes its temporary files. It
// is the file system's lock (flock) on the folder itself, held through an open descriptor, so a
// killed program leaves nothing behind. A folder that cannot be locked (not there, not readable,
// a file system without such locks) is used without the lock.
//
//   const app::FolderLock lock(folder);   // waits while another copy holds it
//
// Within one process the lock nests: a Save that holds it finishes a stopped save without
// waiting for itself. The folder stays locked until the last FolderLock of the process on it
// goes, whichever went first. The program takes it from one thread.

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace pontivo::app {

class FolderLock {
 public:
  // Takes the lock of `folder`. While another process holds it, the hourglass shows and the
  // lock is waited for (`on_wait` is called once, when the wait begins); after some seconds the
  // engineer is asked whether to wait on, and Cancel raises vb::VbError 70 naming the folder.
  // However the wait ends, the hourglass is put away and nothing of the wait is kept open.
  explicit FolderLock(const std::filesystem::path& folder,
                      const std::function<void()>& on_wait = {});
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  // Whether another process held the lock and it was waited for (the hourglass is then off).
  bool waited() const { return waited_; }

 private:
  std::string key_;  // the folder's device and inode, when locked
  bool waited_ = false;
};

// How long a lock is waited for before the engineer is asked whether to wait on: 5 seconds
// unless set (0 puts the default back). Tests shorten it.
void SetLockPatience(std::chrono::milliseconds patience);

// What a writer stopped before its rename (the program killed, the power cut) left directly
// inside `folder`: its temporary file, a plain file (not a link) named as the file writer names
// the temporary file of a file (textfile::WriterTemporaryPattern) for which `written_under_lock`
// is true. Only files whose writers all hold the folder's lock may be named, so that whoever holds
// it removes no writer's file under way; the caller holds it too. A removal that fails is left
// for the next time. Returns how many files were removed.
int RemoveStoppedWritersFiles(const std::filesystem::path& folder,
                              const std::function<bool(std::string_view name)>& written_under_lock);

// A folder as messages name it: without the separator at the end.
std::string FolderAsShown(const std::filesystem::path& folder);

}  // namespace pontivo::app
