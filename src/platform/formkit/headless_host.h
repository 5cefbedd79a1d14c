#pragma once
// A host without a desktop: the one in use until another is installed, and the base of the
// test host. Modeless windows are only marked visible; a modal window cannot be shown (it
// throws std::logic_error, which a handler's guard turns into a message); posted work runs
// when the outermost event handler returns. Post may be called from any thread: work posted
// from another thread waits for the window thread's next RunPosted (or PumpUntil).

#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/formkit/host.h"

namespace pontivo::formkit {

class HeadlessHost : public Host {
 public:
  void ShowForm(Form& form, bool modal) override;
  void HideForm(Form& form) override;
  void UnloadForm(Form& form) override;
  void Post(std::function<void()> task) override;
  void EventsDone() override;
  void DoEvents() override;
  void End(int exit_status) override;

  bool Ended() const { return ended_; }
  int ExitStatus() const { return exit_status_; }
  // Runs the posted work now (each task inside the handler guard).
  void RunPosted();
  std::size_t PendingPosts() const;
  // Runs posted work on this thread until done() holds or the time limit has passed; returns
  // done(). For operations that post their progress and completion from a worker thread.
  bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);

 private:
  mutable std::mutex mutex_;
  std::thread::id ui_thread_ = std::this_thread::get_id();
  std::deque<std::function<void()>> posted_;
  bool running_ = false;
  bool ended_ = false;
  int exit_status_ = 0;
};

}  // namespace pontivo::formkit
