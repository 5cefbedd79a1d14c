#pragma once
// A viewer launcher that records each call ("<command> <file>") instead of starting a program.
// Installed for the lifetime of the object; the launcher before it is put back afterwards.

#include <filesystem>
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

  void Open(const std::string& command, const std::filesystem::path& file) override {
    opened.push_back(command + " " + file.string());
  }

  std::vector<std::string> opened;

 private:
  ViewerLauncher* previous_;
};

}  // namespace pontivo::component_drawing::test
