// The processes around a test, read from /proc: the children of this process, those of them that
// run its own program (copies made by fork that have not started another program), with the
// memory each holds. Header-only, standard library and POSIX.
#pragma once

#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace pontivo::test {

struct ProcessInfo {
  int pid = 0;
  int ppid = 0;
  char state = '?';  // R, S, Z (ended, not yet waited for) ...
  std::string exe;   // the program it runs; empty when that cannot be read
  long rss_kb = 0;   // resident memory
  long pss_kb = 0;   // its share of it (pages shared with other processes split among them)
};

namespace detail {

inline bool ReadProcess(int pid, ProcessInfo& p) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  // "pid (name) state ppid ...": the name may hold blanks and parentheses.
  const auto close = line.rfind(')');
  if (close == std::string::npos) return false;
  std::istringstream rest(line.substr(close + 1));
  p.pid = pid;
  if (!(rest >> p.state >> p.ppid)) return false;
  std::error_code ec;
  p.exe = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec).string();
  std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
  for (std::string l; std::getline(rollup, l);) {
    std::istringstream in(l);
    std::string key;
    long kb = 0;
    in >> key >> kb;
    if (key == "Rss:") p.rss_kb = kb;
    if (key == "Pss:") p.pss_kb = kb;
  }
  return true;
}

}  // namespace detail

// Every process that can be read now.
inline std::vector<ProcessInfo> AllProcesses() {
  std::vector<ProcessInfo> out;
  std::error_code ec;
  for (std::filesystem::directory_iterator it("/proc", ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.empty() || !std::isdigit(static_cast<unsigned char>(name[0]))) continue;
    ProcessInfo p;
    if (detail::ReadProcess(std::stoi(name), p)) out.push_back(std::move(p));
  }
  return out;
}

// The children of this process, ended ones not yet waited for included.
inline std::vector<ProcessInfo> ChildProcesses() {
  std::vector<ProcessInfo> out;
  for (ProcessInfo& p : AllProcesses()) {
    if (p.ppid == ::getpid()) out.push_back(std::move(p));
  }
  return out;
}

// The children of this process that run its own program: copies made by fork that have not
// started another program.
inline std::vector<ProcessInfo> CopiesOfThisProcess() {
  std::error_code ec;
  const std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  std::vector<ProcessInfo> out;
  for (ProcessInfo& p : ChildProcesses()) {
    if (!self.empty() && p.exe == self) out.push_back(std::move(p));
  }
  return out;
}

// The threads of this process.
inline int ThreadsOfThisProcess() {
  std::ifstream status("/proc/self/status");
  for (std::string l; std::getline(status, l);) {
    if (l.rfind("Threads:", 0) == 0) return std::stoi(l.substr(8));
  }
  return 0;
}

}  // namespace pontivo::test
