// Log, progress and cancel hooks between the analysis and the catchment window.
//
// The analysis never talks to a window directly. The window implements Feedback and installs it
// with SetFeedback while it is open; tests install a fake. Without one, log lines and progress
// are dropped and CheckCancel only reads gCancel.
#pragma once

#include <cstdint>
#include <string_view>

namespace pontivo::catchment {

class Feedback {
 public:
  virtual ~Feedback() = default;
  // Adds one log line; the window prefixes the time of day and ends the line.
  virtual void LogMsg(std::string_view text) = 0;
  // Shows a progress percentage; the window clamps it to 0..100.
  virtual void SetProgress(std::int32_t percent) = 0;
  // Lets the window handle its pending user-interface events (painting, the Cancel button,
  // a close request). Called at every cancel check; may set gCancel.
  virtual void ProcessEvents() = 0;
};

// Installs the hooks (nullptr removes them) and returns the previous ones.
Feedback* SetFeedback(Feedback* feedback);
Feedback* CurrentFeedback();

// Passes the text unchanged to the window's LogMsg.
void AddLog(std::string_view text);

// Passes the percentage unchanged to the window's SetProgress.
void ShowProgress(std::int32_t percent);

// Cooperative cancel check: lets the window process its pending events, then throws
// CatchmentError 1001 "Processing cancelled by user." when gCancel is set. The flag is left set;
// the window clears it when the next long operation starts. Long loops call it every few tens
// of thousands of cells or every hundred rows.
void CheckCancel();

// Installs a Feedback for the lifetime of a scope and puts the previous one back afterwards.
class ScopedFeedback {
 public:
  explicit ScopedFeedback(Feedback* feedback) : previous_(SetFeedback(feedback)) {}
  ~ScopedFeedback() { SetFeedback(previous_); }
  ScopedFeedback(const ScopedFeedback&) = delete;
  ScopedFeedback& operator=(const ScopedFeedback&) = delete;

 private:
  Feedback* previous_;
};

}  // namespace pontivo::catchment
