// A save stopped the way a killed program stops: in a child process that ends itself at once
// (no destructor, no clean-up) right after a chosen step of WriteProjectFiles.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "design_input/project_files.h"

namespace pontivo::design_input::test {

inline const char* SaveStepName(SaveStep step) {
  switch (step) {
    case SaveStep::kLockBusy:
      return "lock busy";
    case SaveStep::kStaged:
      return "staged";
    case SaveStep::kJournalWritten:
      return "journal written";
    case SaveStep::kRenamed:
      return "renamed";
    case SaveStep::kFolderSynced:
      return "folder synced";
    case SaveStep::kJournalRemoved:
      return "journal removed";
  }
  return "?";
}

// The steps of a whole save of `files`, as "<step> <file name>", made in `folder`.
inline std::vector<std::string> SaveSteps(const std::filesystem::path& folder,
                                          const std::vector<ProjectFile>& files) {
  std::vector<std::string> steps;
  WriteProjectFiles(folder, files, [&](SaveStep step, const std::filesystem::path& file) {
    steps.push_back(std::string(SaveStepName(step)) + " " + file.filename().string());
  });
  return steps;
}

// Saves `files` into `folder` in a child process that ends itself right after step `stop`
// (counting from 0). Returns "stopped", "finished" (the save had fewer steps) or what failed.
inline std::string SaveStoppedAfter(const std::filesystem::path& folder,
                                    const std::vector<ProjectFile>& files, int stop) {
  const pid_t pid = ::fork();
  if (pid < 0) return "fork failed";
  if (pid == 0) {
    int seen = 0;
    try {
      WriteProjectFiles(folder, files, [&](SaveStep, const std::filesystem::path&) {
        if (seen++ == stop) ::_exit(0);
      });
    } catch (...) {
      ::_exit(2);
    }
    ::_exit(1);
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return "the child crashed";
  switch (WEXITSTATUS(status)) {
    case 0:
      return "stopped";
    case 1:
      return "finished";
    default:
      return "the save failed";
  }
}

}  // namespace pontivo::design_input::test
