// A view of a form that is told of each change of its controls as it happens, and passes every
// change on to the view it replaces for its lifetime.
#pragma once

#include <functional>
#include <utility>

#include "platform/formkit/form.h"
#include "platform/formkit/host.h"

namespace pontivo::test {

class ControlWatch final : public formkit::FormObserver {
 public:
  // `on_change` is called first; what it raises reaches the code that changed the control.
  ControlWatch(formkit::Form& form, std::function<void(formkit::Control& control)> on_change)
      : form_(form), on_change_(std::move(on_change)), previous_(form.Observer()) {
    form.SetObserver(this);
  }
  ~ControlWatch() override { form_.SetObserver(previous_); }
  ControlWatch(const ControlWatch&) = delete;
  ControlWatch& operator=(const ControlWatch&) = delete;

  void ControlChanged(formkit::Control& control, formkit::Property what, int row,
                      int col) override {
    on_change_(control);
    if (previous_ != nullptr) previous_->ControlChanged(control, what, row, col);
  }
  void FormChanged(formkit::Property what) override {
    if (previous_ != nullptr) previous_->FormChanged(what);
  }

 private:
  formkit::Form& form_;
  std::function<void(formkit::Control& control)> on_change_;
  formkit::FormObserver* previous_;
};

}  // namespace pontivo::test
