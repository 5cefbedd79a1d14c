// The outside programs that read our files: a command line run through the shell with what it
// prints, whether a program is installed, and the skip of a test whose program is missing.
// Header-only, standard library and POSIX.
#pragma once

#include <stdio.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace pontivo::test {

struct ShellOutput {
  int status = -1;   // exit status; -1 when the command did not start or did not exit normally
  std::string text;  // standard output and standard error together
};

// Runs one of our own fixed command lines (paths quoted with ShellQuote) through the shell.
inline ShellOutput RunShell(const std::string& command) {
  ShellOutput out;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return out;
  char buf[4096];
  std::size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.text.append(buf, n);
  const int rc = ::pclose(pipe);
  out.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return out;
}

inline bool HaveProgram(const std::string& name) {
  return RunShell("command -v " + name).status == 0;
}

// A path as one shell word (the paths of our temporary folders hold no apostrophe).
inline std::string ShellQuote(const std::string& path) { return "'" + path + "'"; }

}  // namespace pontivo::test

#define REQUIRE_TOOL(ok, what) \
  if (!(ok)) GTEST_SKIP() << what << " is not installed (scripts/install-deps installs it)"
