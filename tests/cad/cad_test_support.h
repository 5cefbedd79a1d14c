#pragma once
// Helpers of the drawing tests: a temporary folder (the shared one of tests/support), file
// bytes, the outside checker (ezdxf, run through tests/cad/ezdxf_check.py) and the parsing of
// what it prints.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cad/document.h"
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

// bytes with the first from replaced by to (a failure of the test where from is missing).
inline std::string Replaced(std::string bytes, const std::string& from, const std::string& to) {
  const std::size_t at = bytes.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) bytes.replace(at, from.size(), to);
  return bytes;
}

// A fresh folder per test, removed afterwards.
using pontivo::test::TempDir;

struct CheckerRun {
  int status = -1;
  std::string output;
};

// True when the drawings are to be rendered to PNG for a person to look at
// (PONTIVO_RENDER_DRAWINGS=1, as scripts/render-drawings sets it). Otherwise the checker's
// "render" runs the drawing add-on's front end over the drawing and writes no PNG.
inline bool RenderRequested() {
  const char* v = std::getenv("PONTIVO_RENDER_DRAWINGS");
  return v != nullptr && *v != '\0' && std::string_view(v) != "0";
}

namespace detail {

// The checker script running as "ezdxf_check.py serve" (Debian's python, the one that sees
// python3-ezdxf), started on the first command: one process reads every drawing of a test,
// instead of one python and one import of ezdxf per command. Its stderr is the test's.
class CheckerServer {
 public:
  ~CheckerServer() { Stop(); }

  CheckerRun Run(const std::vector<std::string>& args) {
    CheckerRun run;
    if (fd_ < 0 && !Start()) return run;
    std::string line;
    for (const auto& a : args) line += (line.empty() ? "" : "\t") + a;
    line += '\n';
    if (!WriteAll(line)) return Ended(run);
    // The answer: "\x01STATUS LENGTH\n" and LENGTH bytes. Anything before the header is what
    // the script printed before it could serve (ezdxf missing), followed by its exit.
    std::string header;
    while (true) {
      char c = 0;
      if (!ReadExact(&c, 1)) return Ended(run);
      if (c == '\x01') break;
      run.output.push_back(c);
    }
    while (true) {
      char c = 0;
      if (!ReadExact(&c, 1)) return Ended(run);
      if (c == '\n') break;
      header.push_back(c);
    }
    std::istringstream in(header);
    std::size_t length = 0;
    in >> run.status >> length;
    std::string body(length, '\0');
    if (!ReadExact(body.data(), length)) return Ended(run);
    run.output += body;
    return run;
  }

 private:
  bool Start() {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return false;
    const pid_t pid = ::fork();
    if (pid < 0) {
      ::close(fds[0]);
      ::close(fds[1]);
      return false;
    }
    if (pid == 0) {
      ::dup2(fds[1], 0);
      ::dup2(fds[1], 1);
      ::execl("/usr/bin/python3", "python3", PONTIVO_EZDXF_CHECK, "serve",
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    fd_ = fds[0];
    pid_ = pid;
    return true;
  }

  void Stop() {
    if (fd_ >= 0) ::close(fd_);  // the script ends at the end of its input
    fd_ = -1;
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

  // The script ended (or could not start): its exit status, and a new one for the next command.
  CheckerRun Ended(CheckerRun run) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    int rc = 0;
    run.status = -1;
    if (pid_ > 0 && ::waitpid(pid_, &rc, 0) == pid_ && WIFEXITED(rc)) run.status = WEXITSTATUS(rc);
    pid_ = -1;
    return run;
  }

  bool WriteAll(const std::string& s) {
    std::size_t done = 0;
    while (done < s.size()) {
      const ssize_t n = ::send(fd_, s.data() + done, s.size() - done, MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
    }
    return true;
  }

  bool ReadExact(char* out, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
      if (pos_ == end_) {
        const ssize_t n = ::read(fd_, buf_.data(), buf_.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        pos_ = 0;
        end_ = static_cast<std::size_t>(n);
      }
      const std::size_t k = std::min(size - done, end_ - pos_);
      std::memcpy(out + done, buf_.data() + pos_, k);
      pos_ += k;
      done += k;
    }
    return true;
  }

  int fd_ = -1;
  pid_t pid_ = -1;
  std::array<char, 65536> buf_{};
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
};

}  // namespace detail

// Runs one command of the checker script (see ezdxf_check.py): its exit status (2: ezdxf
// missing) and what it printed, stdout and stderr together.
inline CheckerRun RunChecker(const std::vector<std::string>& args) {
  static detail::CheckerServer server;
  return server.Run(args);
}

// True when python3-ezdxf is installed.
inline bool EzdxfAvailable() {
  static const bool available = RunChecker({"ping"}).status == 0;
  return available;
}

// Renders the drawing to png (optionally only the window x0, y0, x1, y1) for a person to look
// at when RenderRequested(); otherwise the drawing add-on's front end still reads it. Expects
// either to succeed.
inline void RenderForLooking(const std::string& file, const std::string& png,
                             const std::vector<std::string>& window = {}) {
  std::vector<std::string> args{"render", file, png};
  args.insert(args.end(), window.begin(), window.end());
  const CheckerRun r = RunChecker(args);
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("rendered"), std::string::npos) << r.output;
  if (RenderRequested()) {
    EXPECT_TRUE(std::filesystem::exists(png)) << png;
  }
}

// ezdxf's reading of the drawing's paragraph texts and table cells as a CAD program that does
// not wrap paragraph texts shows them ("text-fit"): one finding a line for a line longer than
// its text's width by the character estimate, a cell text outside its cell or a paragraph text
// outside the window x0, y0, x1, y1; none when all is well. Expects the check to run.
inline std::vector<std::string> TextFitFindings(const std::string& file, double x0, double y0,
                                                double x1, double y1) {
  const CheckerRun r = RunChecker({"text-fit", file, std::to_string(x0), std::to_string(y0),
                                   std::to_string(x1), std::to_string(y1)});
  EXPECT_EQ(r.status, 0) << r.output;
  std::vector<std::string> findings;
  std::istringstream in(r.output);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("checked ", 0) != 0) findings.push_back(line);
  }
  return findings;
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

// One entity of each kind, on a fresh layer, as a drawing run makes them (the linetypes loaded
// where the drawing lacks them).
inline void AddOneOfEach(Document& doc) {
  constexpr double kPi = std::numbers::pi;
  Layer& layer = doc.Layers().Add("Pontivo-000");
  layer.Color(3);
  doc.ActiveLayer(layer);
  doc.Layers().Item("0").LayerOn(false);
  for (const char* name : {"CENTER", "DASHED"}) {
    if (doc.Linetypes().Find(name) == nullptr) doc.Linetypes().Load(name, "acad.lin");
  }
  doc.SetVariable("PDMODE", 2);
  doc.SetVariable("PDSIZE", 0.09);
  Block& ms = doc.ModelSpace();

  LightWeightPolyline& outline = ms.AddLightWeightPolyline({0, 0, 10, 0, 10, 5, 0, 5});
  outline.Closed(true);
  outline.SetBulge(1, 0.5);
  outline.Color(1);
  outline.Linetype("DASHED");
  ms.AddLightWeightPolyline({-1.25, 0.1, 12.5, 0.1});

  Text& label = ms.AddText("R.L. 102.50 é Ω ^ %%u{a}", {1, 1, 0}, 0.2);
  label.Rotation(kPi / 2);
  label.ScaleFactor(0.8);
  MText& name = ms.AddMText({2, 4, 0}, 13, "Name of Work:Bridge {km 12\\3} ^\nsecond line");
  name.Height(0.41);
  DimAligned& dim = ms.AddDimAligned({0, 0, 0}, {1.5, 0, 0}, {0.75, -1, 0});
  dim.Color(2);
  Table& table = ms.AddTable({20, 20, 0}, 3, 4, 0.5, 3);
  table.SetText(0, 0, "HYDRAULICS TABLE");
  table.SetText(1, 0, "SrNo.");
  table.SetText(2, 1, "CATCHMENT AREA");
  table.SetText(2, 2, "125.00");
  table.SetColumnWidth(0, 0.7);
  ms.AddPoint({3, 3, 0});
  Block& plate = doc.Blocks().Add({0, 0, 0}, "Plate");
  plate.AddLightWeightPolyline({-4, 0, 0, 0, 0, 2, -4, 2}).Closed(true);
  plate.AddText("PLATE", {-3.5, 0.5, 0}, 0.3);
  ms.InsertBlock({30, 0, 0}, "Plate", 2, 2, 1, kPi / 6);
}

}  // namespace pontivo::cad::test
