#pragma once
// A host without a desktop: the one in use until another is installed, and the base of the
// test host. Modeless windows are only marked visible; a modal window cannot be shown (it
// throws std::logic_error, which a handler's guard turns into a message); posted work runs
// when the outermost event handler returns.

#include <deque>
#include <functional>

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
  void End() override;

  bool Ended() const { return ended_; }
  // Runs the posted work now (each task inside the handler guard).
  void RunPosted();
  std::size_t PendingPosts() const { return posted_.size(); }

 private:
  std::deque<std::function<void()>> posted_;
  bool running_ = false;
  bool ended_ = false;
};

}  // namespace pontivo::formkit
