#pragma once
// Statement-level skipping of failures, for the drawing code that goes on past a failing call
// and looks at the error only at fixed points:
//
//   ResumeNext err;
//   err([&] { doc.SetVariable("SDI", 1); });       // a failure is kept as the pending error
//   err([&] { space = &doc.ModelSpace(); });
//   if (err.Pending()) formkit::MsgBox(err.Description());
//   err.Clear();
//
// As with the classic "On Error Resume Next", a later failure replaces the pending one, and a
// statement that succeeds leaves it as it was.

#include <exception>
#include <string>

#include "platform/vb/error.h"

namespace pontivo::component_drawing {

class ResumeNext {
 public:
  // Runs one statement; returns whether it ran to its end.
  template <class F>
  bool operator()(F&& statement) {
    try {
      statement();
      return true;
    } catch (const vb::VbError& e) {
      number_ = e.number();
      description_ = e.description();
    } catch (const std::exception& e) {
      number_ = kOtherFailure;
      description_ = e.what();
    }
    return false;
  }

  bool Pending() const noexcept { return number_ != 0; }
  int Number() const noexcept { return number_; }
  const std::string& Description() const noexcept { return description_; }
  void Clear() noexcept {
    number_ = 0;
    description_.clear();
  }

  // The number kept for a failure that is not a run-time error (out of memory, ...).
  static constexpr int kOtherFailure = 5;

 private:
  int number_ = 0;
  std::string description_;
};

}  // namespace pontivo::component_drawing
