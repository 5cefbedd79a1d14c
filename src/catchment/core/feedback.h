// Log, progress and cancel hooks between the analysis and the catchment window.
//
// The analysis never talks to a window directly. Two kinds of hooks:
//  - RunFeedback, one object per call of a long operation that may run on a worker thread (the
//    delineation run): log and progress callbacks and an atomic cancel flag that any thread may
//    set. The operation installs it for its own thread with ScopedRunFeedback.
//  - Feedback, the window's hooks for operations on its own thread (DEM loading, downloads),
//    installed with SetFeedback while the window is open; tests install a fake.
// AddLog, ShowProgress and CheckCancel use the RunFeedback of the calling thread when one is
// installed, and the Feedback otherwise. Without either, log lines and progress are dropped and
// CheckCancel only reads gCancel.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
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

// The hooks of one call of a long operation. The callbacks run on the thread that does the work;
// an empty callback is skipped. cancel may be set from any thread at any time: the next cancel
// check of the operation then throws CatchmentError 1001. The flag is left set.
struct RunFeedback {
  std::function<void(std::string_view)> on_log;   // one log line, without a line end
  std::function<void(std::int32_t)> on_progress;  // progress percentage, 0..100
  std::function<void()> on_cancel_check;          // called at every cancel check, first
  std::atomic<bool> cancel{false};                // stop at the next cancel check
};

// Installs a RunFeedback for the calling thread for the lifetime of a scope (it takes
// precedence over the window's Feedback there) and puts the previous one back afterwards.
class ScopedRunFeedback {
 public:
  explicit ScopedRunFeedback(RunFeedback* feedback);
  ~ScopedRunFeedback();
  ScopedRunFeedback(const ScopedRunFeedback&) = delete;
  ScopedRunFeedback& operator=(const ScopedRunFeedback&) = delete;

 private:
  RunFeedback* previous_;
};

// Installs the hooks (nullptr removes them) and returns the previous ones.
Feedback* SetFeedback(Feedback* feedback);
Feedback* CurrentFeedback();

// Passes the text unchanged to the window's LogMsg.
void AddLog(std::string_view text);

// Passes the percentage unchanged to the window's SetProgress.
void ShowProgress(std::int32_t percent);

// Lets the window process its pending events, as a long step on the window's own thread does
// before it blocks. Does nothing on a thread with a RunFeedback: a worker never runs the
// window's events.
void ProcessWindowEvents();

// Cooperative cancel check. With a RunFeedback on this thread: calls its on_cancel_check, then
// throws CatchmentError 1001 "Processing cancelled by user." when its cancel flag is set.
// Otherwise: lets the window process its pending events, then throws the same error when
// gCancel is set. The flag is left set;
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
