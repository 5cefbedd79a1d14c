// Helpers of the DEM and processing-grid tests: a fake window that records the log and the
// progress, a scratch folder, and small DEMs installed straight into the shared state.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "catchment/core/errors.h"
#include "catchment/core/feedback.h"
#include "catchment/core/proj.h"
#include "catchment/core/records.h"
#include "catchment/core/run.h"

namespace pontivo::catchment::test {

// Records what the analysis tells the window.
class LogCapture : public Feedback {
 public:
  void LogMsg(std::string_view text) override { lines.emplace_back(text); }
  void SetProgress(std::int32_t percent) override { progress.push_back(percent); }
  void ProcessEvents() override { ++events; }

  std::vector<std::string> lines;
  std::vector<std::int32_t> progress;
  int events = 0;
};

// Points the callbacks of a RunFeedback at a LogCapture: log lines, progress and one event per
// cancel check.
inline void CaptureInto(RunFeedback& feedback, LogCapture& log) {
  feedback.on_log = [&log](std::string_view text) { log.LogMsg(text); };
  feedback.on_progress = [&log](std::int32_t percent) { log.SetProgress(percent); };
  feedback.on_cancel_check = [&log] { log.ProcessEvents(); };
}

// Runs a delineation over the loaded DEM of the shared state (none when gDemLoaded is false),
// recording into log.
inline DelineationResult RunOnLoadedDem(const RunSettings& s, LogCapture& log) {
  RunFeedback feedback;
  CaptureInto(feedback, log);
  return RunDelineation(gDem, gDemLoaded ? std::span<const float>(gDemZ) : std::span<const float>(),
                        s, feedback);
}

// Every test starts from and leaves the program-start state, with a LogCapture installed.
class SharedStateTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetSharedState(); }
  void TearDown() override { ResetSharedState(); }

  LogCapture log_;
  ScopedFeedback feedback_{&log_};
};

// A fresh folder under the system's temporary folder, removed with the object.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "pontivo-dem-XXXXXX").string();
    path_ = ::mkdtemp(tmpl.data()) ? tmpl : std::string();
    EXPECT_FALSE(path_.empty());
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // Writes the bytes to a file of the folder and returns its path.
  std::string Write(const std::string& name, std::string_view bytes) const {
    const std::string p = path_ + "/" + name;
    std::ofstream out(p, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    EXPECT_TRUE(out.good()) << p;
    return p;
  }
  std::string Path(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline GridHeader UtmHeader(std::int32_t ncols, std::int32_t nrows, double xmin, double ymax,
                            double cell, std::int32_t zone, bool south) {
  GridHeader h;
  h.NCols = ncols;
  h.NRows = nrows;
  h.XMin = xmin;
  h.YMax = ymax;
  h.CellX = cell;
  h.CellY = cell;
  SetCrsFromEpsg(h, UtmEpsg(zone, south));
  return h;
}

inline GridHeader GeoHeader(std::int32_t ncols, std::int32_t nrows, double xmin, double ymax,
                            double cell) {
  GridHeader h;
  h.NCols = ncols;
  h.NRows = nrows;
  h.XMin = xmin;
  h.YMax = ymax;
  h.CellX = cell;
  h.CellY = cell;
  SetCrsFromEpsg(h, 4326);
  return h;
}

// Puts a DEM in place as the loader would before its checks (gDemLoaded stays as it is).
inline void InstallDem(const GridHeader& h, std::vector<float> z) {
  gDem = h;
  gDemZ = std::move(z);
  gDemSource = "Local file";
}

// The number and message of the CatchmentError that `f` throws; {0, ""} when it throws none.
template <typename F>
std::pair<int, std::string> ErrorOf(F&& f) {
  try {
    f();
  } catch (const CatchmentError& e) {
    return {e.number(), e.description()};
  }
  return {0, ""};
}

}  // namespace pontivo::catchment::test
