// A host that tells each change of the hourglass as it happens, and passes everything else to
// the host it replaces for its lifetime.
#pragma once

#include <functional>
#include <utility>

#include "platform/formkit/host.h"

namespace pontivo::test {

class CursorWatch final : public formkit::Host {
 public:
  explicit CursorWatch(std::function<void(bool busy)> on_change)
      : on_change_(std::move(on_change)), inner_(formkit::CurrentHost()) {
    formkit::InstallHost(this);
  }
  ~CursorWatch() override { formkit::InstallHost(&inner_); }
  CursorWatch(const CursorWatch&) = delete;
  CursorWatch& operator=(const CursorWatch&) = delete;

  void SetWaitCursor(bool busy, formkit::WaitCursor) override { on_change_(busy); }
  void ShowForm(formkit::Form& form, bool modal) override { inner_.ShowForm(form, modal); }
  void HideForm(formkit::Form& form) override { inner_.HideForm(form); }
  void UnloadForm(formkit::Form& form) override { inner_.UnloadForm(form); }
  void TimerChanged(formkit::Timer& timer) override { inner_.TimerChanged(timer); }
  void TimerRemoved(formkit::Timer& timer) override { inner_.TimerRemoved(timer); }
  void Post(std::function<void()> task) override { inner_.Post(std::move(task)); }
  void EventsDone() override { inner_.EventsDone(); }
  void DoEvents() override { inner_.DoEvents(); }

 private:
  std::function<void(bool busy)> on_change_;
  formkit::Host& inner_;
};

}  // namespace pontivo::test
