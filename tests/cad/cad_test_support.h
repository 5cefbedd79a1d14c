#pragma once
// Helpers of the drawing tests: a temporary folder (the shared one of tests/support), file
// bytes, the outside checker (ezdxf, run through tests/cad/ezdxf_check.py) and the parsing of
// what it prints.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cad/errors.h"
#include "support/temp_dir.h"

namespace pontivo::cad::test {

namespace fs = std::filesystem;

inline std::string Bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void PutBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A fresh folder per test, removed afterwards.
using pontivo::test::TempDir;

struct CheckerRun {
  int status = -1;
  std::string output;
};

// Runs the checker script with Debian's python (the one that sees python3-ezdxf).
inline CheckerRun RunChecker(const std::vector<std::string>& args) {
  std::string cmd = "/usr/bin/python3 '" PONTIVO_EZDXF_CHECK "'";
  for (const auto& a : args) cmd += " '" + a + "'";
  cmd += " 2>&1";
  CheckerRun run;
  FILE* pipe = ::popen(cmd.c_str(), "r");
  if (pipe == nullptr) return run;
  std::array<char, 4096> buf{};
  std::size_t n = 0;
  while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) run.output.append(buf.data(), n);
  const int rc = ::pclose(pipe);
  run.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return run;
}

// True when python3-ezdxf is installed.
inline bool EzdxfAvailable() {
  static const bool available =
      std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") == 0;
  return available;
}

#define PONTIVO_REQUIRE_EZDXF()                                                       \
  do {                                                                                \
    if (!::pontivo::cad::test::EzdxfAvailable()) {                                    \
      GTEST_SKIP() << "python3-ezdxf is not installed: the outside check is skipped " \
                      "(scripts/install-deps installs it)";                           \
    }                                                                                 \
  } while (0)

// A drawing written by the program (CRLF, "  0" codes) without the ENDBLK record that closes
// its last block.
inline std::string WithoutLastEndblk(std::string dxf) {
  const std::size_t at = dxf.rfind("  0\r\nENDBLK\r\n");
  EXPECT_NE(at, std::string::npos);
  if (at == std::string::npos) return dxf;
  dxf.erase(at, dxf.find("  0\r\n", at + 1) - at);
  return dxf;
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) out.push_back(line);
  return out;
}

// One line of "dump": the type and its key=value fields.
struct Dumped {
  std::string type;
  std::map<std::string, std::string> f;
};

inline std::vector<Dumped> ParseDump(const std::string& output) {
  std::vector<Dumped> out;
  for (const auto& line : Lines(output)) {
    if (line.rfind("version=", 0) == 0) continue;
    Dumped d;
    std::size_t start = 0;
    bool first = true;
    while (start <= line.size()) {
      std::size_t end = line.find('|', start);
      if (end == std::string::npos) end = line.size();
      const std::string field = line.substr(start, end - start);
      if (first) {
        d.type = field;
        first = false;
      } else {
        const std::size_t eq = field.find('=');
        d.f[field.substr(0, eq)] = eq == std::string::npos ? "" : field.substr(eq + 1);
      }
      start = end + 1;
    }
    out.push_back(std::move(d));
  }
  return out;
}

// The numbers of a field of "dump" ("1,2;3,4": commas within a point, semicolons between
// points), in order.
inline std::vector<double> DumpNumbers(std::string field) {
  std::replace(field.begin(), field.end(), ';', ',');
  std::vector<double> out;
  std::stringstream in(field);
  std::string item;
  while (std::getline(in, item, ',')) out.push_back(std::stod(item));
  return out;
}

// Runs body and expects "Filer error".
template <class Body>
void ExpectFilerError(Body body, const std::string& what) {
  try {
    body();
    ADD_FAILURE() << what << ": no error";
  } catch (const FilerError& e) {
    EXPECT_EQ(e.description(), "Filer error") << what;
    EXPECT_EQ(e.number(), kErrFilerError) << what;
  } catch (const std::exception& e) {
    ADD_FAILURE() << what << ": another error: " << e.what();
  }
}

// The value groups of a DXF text as (code, value) pairs; for byte-level checks of our files.
inline std::vector<std::pair<std::string, std::string>> Groups(const std::string& bytes) {
  std::vector<std::pair<std::string, std::string>> out;
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    std::size_t end = bytes.find('\n', pos);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    pos = end + 1;
  }
  for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
    std::string code = lines[i];
    code.erase(0, code.find_first_not_of(' '));
    out.emplace_back(code, lines[i + 1]);
  }
  return out;
}

// The value of header variable name (its first value group).
inline std::string HeaderValue(const std::string& bytes, const std::string& name, int nth = 0) {
  auto g = Groups(bytes);
  for (std::size_t i = 0; i < g.size(); ++i) {
    if (g[i].first == "9" && g[i].second == name) {
      if (i + 1 + nth < g.size()) return g[i + 1 + nth].second;
    }
  }
  return {};
}

// The bytes of one section, from "SECTION" to its "ENDSEC".
inline std::string SectionText(const std::string& bytes, const std::string& name,
                               const std::string& eol) {
  const std::string start = "SECTION" + eol + "  2" + eol + name + eol;
  std::size_t a = bytes.find(start);
  if (a == std::string::npos) return {};
  std::size_t b = bytes.find(eol + "ENDSEC" + eol, a);
  return bytes.substr(a, b == std::string::npos ? std::string::npos : b - a);
}

}  // namespace pontivo::cad::test
