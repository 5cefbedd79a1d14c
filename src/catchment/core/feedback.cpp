#include "catchment/core/feedback.h"

#include "catchment/core/errors.h"
#include "catchment/core/records.h"

namespace pontivo::catchment {
namespace {
Feedback* g_feedback = nullptr;
}  // namespace

Feedback* SetFeedback(Feedback* feedback) {
  Feedback* previous = g_feedback;
  g_feedback = feedback;
  return previous;
}

Feedback* CurrentFeedback() { return g_feedback; }

void AddLog(std::string_view text) {
  if (g_feedback) g_feedback->LogMsg(text);
}

void ShowProgress(std::int32_t percent) {
  if (g_feedback) g_feedback->SetProgress(percent);
}

void CheckCancel() {
  if (g_feedback) g_feedback->ProcessEvents();
  if (gCancel) RaiseCancelled();
}

}  // namespace pontivo::catchment
