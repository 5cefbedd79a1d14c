/*
 * Sends log lines, progress and cancel checks to one of two receivers. A thread-local pointer is
 * looked up first; the process-wide pointer is used only when the calling thread has none
 * installed.
 */
#include "catchment/core/feedback.h"

#include "catchment/core/errors.h"
#include "catchment/core/records.h"

namespace pontivo::catchment {
namespace {
// Not owned: nothing here deletes it, so the installer keeps the object alive until another
// pointer replaces it.
Feedback* g_feedback = nullptr;
// The hooks of the long operation running on this thread, if any.
thread_local RunFeedback* t_run_feedback = nullptr;
}  // namespace

ScopedRunFeedback::ScopedRunFeedback(RunFeedback* feedback) : previous_(t_run_feedback) {
  t_run_feedback = feedback;
}

// Restoring the saved pointer lets scopes nest; destruction must happen on the constructing
// thread, because the slot is per thread.
ScopedRunFeedback::~ScopedRunFeedback() { t_run_feedback = previous_; }

Feedback* SetFeedback(Feedback* feedback) {
  Feedback* previous = g_feedback;
  g_feedback = feedback;
  return previous;
}

Feedback* CurrentFeedback() { return g_feedback; }

void AddLog(std::string_view text) {
  if (RunFeedback* const run = t_run_feedback) {
    if (run->on_log) run->on_log(text);
    // Returns even when on_log is empty, so a worker's line never falls through to the window.
    return;
  }
  if (g_feedback) g_feedback->LogMsg(text);
}

void ShowProgress(std::int32_t percent) {
  if (RunFeedback* const run = t_run_feedback) {
    if (run->on_progress) run->on_progress(percent);
    return;
  }
  if (g_feedback) g_feedback->SetProgress(percent);
}

void ProcessWindowEvents() {
  if (t_run_feedback != nullptr) return;
  if (g_feedback) g_feedback->ProcessEvents();
}

void CheckCancel() {
  if (RunFeedback* const run = t_run_feedback) {
    // Runs before the flag is read, so a callback that sets cancel stops the operation in this
    // same check.
    if (run->on_cancel_check) run->on_cancel_check();
    if (run->cancel.load(std::memory_order_relaxed)) RaiseCancelled();
    return;
  }
  if (g_feedback) g_feedback->ProcessEvents();
  if (gCancel) RaiseCancelled();
}

}  // namespace pontivo::catchment
