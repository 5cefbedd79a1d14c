#pragma once
// Log capture for the catchment tool's tests: a fake window that records what the analysis tells
// it (log lines, progress) and counts the event pumps, optionally running a hook at each (a test
// can cancel from there). Header-only; the test links pontivo::catchment_core.
//
//   pontivo::test::CatchmentLogCapture log;
//   catchment::ScopedFeedback installed{&log};
//   ...
//   EXPECT_EQ(log.lines.back(), "Done.");

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "catchment/core/feedback.h"

namespace pontivo::test {

class CatchmentLogCapture : public catchment::Feedback {
 public:
  void LogMsg(std::string_view text) override { lines.emplace_back(text); }
  void SetProgress(std::int32_t percent) override { progress.push_back(percent); }
  void ProcessEvents() override {
    ++events;
    if (on_events) on_events();
  }

  std::vector<std::string> lines;
  std::vector<std::int32_t> progress;
  int events = 0;
  std::function<void()> on_events;
};

}  // namespace pontivo::test
