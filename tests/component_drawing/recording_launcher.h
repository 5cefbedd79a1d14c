#pragma once
// A viewer launcher that records each call ("<command> <file>") instead of starting a program.
// Installed for the lifetime of the object; the launcher before it is put back afterwards.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "component_drawing/cad_connect.h"

namespace pontivo::component_drawing::test {

class RecordingLauncher : public ViewerLauncher {
 public:
  RecordingLauncher() : previous_(InstallViewerLauncher(this)) {}
  ~RecordingLauncher() override { InstallViewerLauncher(previous_); }
  RecordingLauncher(const RecordingLauncher&) = delete;
  RecordingLauncher& operator=(const RecordingLauncher&) = delete;

  void Open(const std::string& command, const std::filesystem::path& file,
            std::function<void(int status)> ended_call) override {
    opened.push_back(command + " " + file.string());
    ended.push_back(std::move(ended_call));
  }

  std::vector<std::string> opened;
  // What each call is to run when its program ends, for a test to run with a status.
  std::vector<std::function<void(int status)>> ended;

 private:
  ViewerLauncher* previous_;
};

}  // namespace pontivo::component_drawing::test
