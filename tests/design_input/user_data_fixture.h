#pragma once
// The per-user data folder shared by the design window's test fixtures (the desktop ones and the
// Qt screen grabs): an empty project named by the last-project file, and the number helper.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/num_helper.h"
#include "design_input/design_globals.h"
#include "design_input/project_files.h"

namespace pontivo::design_input::test {

// Replaces the last-project file of the per-user data folder `dir` with exactly these bytes.
inline void WriteLastProjectFile(const std::filesystem::path& dir, const std::string& bytes) {
  std::ofstream out(dir / "Vorlen.tmp", std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Makes the existing folder `dir` the per-user data folder, its last-project file naming the
// folder "Bridge7" inside it, whose "Data.vpd" is a new project's with an empty name of work (the
// load finds a project and keeps every stored default), and creates the number helper. Returns the
// project folder as ProjDir is written (ending with "/").
inline std::string UseUserDataWithEmptyProject(const std::filesystem::path& dir) {
  SetUserDataDir(dir);
  const std::string project = (dir / "Bridge7").string() + "/";
  std::filesystem::create_directories(project);
  WriteProjectFiles(project, {{kVpdFile, NewProjectVpdText("", "", "")}});
  WriteLastProjectFile(dir, project + "\r\n");
  app::gNumHelper = std::make_unique<app::NumHelper>();
  return project;
}

// Undoes UseUserDataWithEmptyProject (the folder itself is left to the caller).
inline void ClearUserData() {
  app::gNumHelper.reset();
  SetUserDataDir({});
}

}  // namespace pontivo::design_input::test
