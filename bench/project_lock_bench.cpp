// project_lock_bench question [SECONDS] | load [MB]: two copies of the program on one project
// folder, timed from the second copy's side.
//
//   question  Copy A's Save finds Data.vpd changed by another program and shows "... Save over
//             it?" for SECONDS (60 unless given), then the gradient dialog's write does the same;
//             while each question is on the screen, copy B opens the project (the load's lock
//             and read) and saves it. Prints how long B's open and Save took and whether B had to
//             wait for the folder's lock, and what A is asked once it answers Yes.
//   load      Copy A opens a project whose Data.vd3 holds a report of MB megabytes (200 unless
//             given) in the design window on the Qt binding (offscreen); copy B starts its Save
//             the moment A holds the folder's lock. Prints how long B waited for the lock, how
//             long A's read took alone, and how long A's whole load took until its window was
//             drawn.
//
// Copy B is a child process forked before anything else, with a lock descriptor of its own.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../tests/design_input/save_run.h"
#include "app/folder_lock.h"
#include "app/num_helper.h"
#include "design_input/design_globals.h"
#include "design_input/frm_data.h"
#include "design_input/project_files.h"
#include "design_input/project_read.h"
#include "design_input/project_stamp.h"
#include "large_report.h"
#include "platform/formkit/forms.h"
#include "platform/formkit/prompts.h"
#include "platform/formkit/testing/test_host.h"
#include "platform/qt/qt_host.h"
#include "platform/textfile/textfile.h"

namespace {

namespace fs = std::filesystem;
namespace fk = pontivo::formkit;
namespace di = pontivo::design_input;
using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Answers every question with a fixed answer after `during` has run; "Wait until it has
// finished?" is answered Retry (wait on).
class BenchPrompts final : public fk::Prompts {
 public:
  std::function<fk::Answer(const std::string&)> on_message;
  fk::Answer Message(const fk::MessageRequest& request) override {
    if (request.buttons == fk::MsgButtons::kRetryCancel) return fk::Answer::kRetry;
    return on_message ? on_message(request.text) : fk::Answer::kOk;
  }
  std::string Input(const fk::InputRequest&) override { return {}; }
  std::string OpenFile(const fk::FileRequest&) override { return {}; }
  std::string SaveFile(const fk::FileRequest&) override { return {}; }
  std::string PickFolder(const std::string&, const std::string&) override { return {}; }
  void ShellOpen(const std::string&) override {}
};

// A whole Data.vpd whose name of work is `name`.
std::vector<di::ProjectFile> VpdOf(const std::string& name) {
  return {{di::kVpdFile, di::VpdFileText(di::test::WithTheWholeRun({{1, name}}))}};
}

// Whether another process holds the folder's lock now.
bool LockHeldElsewhere(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
  ::close(fd);
  return held;
}

// ---- Copy B
// ---------------------------------------------------------------------------------------

// Waits for a byte on `go` ('o': open and save; 'r': take the record of the project as it is;
// 's': save once A holds the lock), does it, and writes one line into `report`.
[[noreturn]] void CopyB(const fs::path& folder, int go, int report) {
  BenchPrompts prompts;
  std::string asked;
  prompts.on_message = [&](const std::string& text) {
    asked += " [asked: " + text + "]";
    return fk::Answer::kYes;
  };
  fk::InstallPrompts(&prompts);
  const std::string proj_dir = folder.string() + "/";
  di::ProjectRecord record;
  const auto open = [&] {
    record.BeginLoad(proj_dir);
    const pontivo::app::FolderLock lock(folder);
    di::FinishInterruptedSave(folder);
    record.TakeStamps();
    di::ReadStoredProject(folder, {});
    record.Settle();
  };
  for (char c = 0; ::read(go, &c, 1) == 1;) {
    std::string line;
    try {
      if (c == 'o') {
        const auto start = Clock::now();
        open();
        const double opened = Since(start);
        bool waited = false;
        const auto save_start = Clock::now();
        di::SaveProjectFiles(record, proj_dir, VpdOf("Saved by copy B"), {},
                             [&](di::SaveStep step, const fs::path&) {
                               if (step == di::SaveStep::kLockBusy) waited = true;
                             });
        char text[256];
        std::snprintf(text, sizeof text,
                      "B opened the project in %.3f s and saved it in %.3f s; %s", opened,
                      Since(save_start), waited ? "its Save waited for the lock" : "no wait");
        line = text;
      } else if (c == 'r') {
        // The record of a project loaded earlier, taken without the lock while nobody writes.
        record.BeginLoad(proj_dir);
        record.TakeStamps();
        record.Settle();
        line = "recorded";
      } else {
        while (!LockHeldElsewhere(folder))
          std::this_thread::sleep_for(std::chrono::microseconds(200));
        Clock::time_point wait_start{};
        double waited = 0;
        const auto start = Clock::now();
        di::SaveProjectFiles(record, proj_dir, VpdOf("Saved by copy B"), {},
                             [&](di::SaveStep step, const fs::path&) {
                               if (step == di::SaveStep::kLockBusy) wait_start = Clock::now();
                               if (step == di::SaveStep::kStaged && waited == 0 &&
                                   wait_start != Clock::time_point{}) {
                                 waited = Since(wait_start);
                               }
                             });
        char text[256];
        std::snprintf(text, sizeof text,
                      "B's Save started while A held the lock: it waited %.3f s for the lock and "
                      "took %.3f s in all",
                      waited, Since(start));
        line = text;
      }
    } catch (const std::exception& e) {
      line = std::string("B failed: ") + e.what();
    }
    line += asked + "\n";
    asked.clear();
    [[maybe_unused]] const ssize_t n = ::write(report, line.data(), line.size());
  }
  ::_exit(0);
}

std::string ReadLine(int fd) {
  std::string line;
  for (char c = 0; ::read(fd, &c, 1) == 1 && c != '\n';) line += c;
  return line;
}

void Questions(const fs::path& folder, double seconds, int go, int report) {
  BenchPrompts prompts;
  fk::InstallPrompts(&prompts);
  const std::string proj_dir = folder.string() + "/";
  di::WriteProjectFiles(folder, VpdOf("Work as loaded"));
  di::WriteProjectFiles(
      folder, {{di::kVd1File, di::GradientFileText({{"1", "100", "101", "0", "100", "", ""},
                                                    {"2", "75", "100.8", "25", "100", "", ""}})}});
  for (const char* what : {"Save", "the gradient dialog's write"}) {
    di::ProjectRecord record;
    record.BeginLoad(proj_dir);
    record.TakeStamps();
    record.Settle();
    const bool save = std::string(what) == "Save";
    // Another program's write that A's question is about.
    di::WriteProjectFiles(
        folder, save ? VpdOf("Work of an editor")
                     : std::vector<di::ProjectFile>{
                           {di::kVd1File,
                            di::GradientFileText({{"1", "90", "101", "0", "100", "", ""},
                                                  {"2", "65", "100.8", "25", "100", "", ""}})}});
    std::string b_line;
    std::vector<std::string> a_asked;
    prompts.on_message = [&](const std::string& text) {
      a_asked.push_back(text);
      if (a_asked.size() > 1) return fk::Answer::kNo;
      const auto shown = Clock::now();
      [[maybe_unused]] const ssize_t n = ::write(go, "o", 1);
      b_line = ReadLine(report);
      const double b_done = Since(shown);
      while (Since(shown) < seconds) std::this_thread::sleep_for(std::chrono::milliseconds(50));
      b_line += " (done " + std::to_string(b_done) + " s after A's question came up)";
      return fk::Answer::kYes;
    };
    const auto start = Clock::now();
    bool written = false;
    if (save) {
      written = di::SaveProjectFiles(record, proj_dir, VpdOf("Work of copy A"));
    } else {
      const std::vector<di::ProjectFile> vd1 = {
          {di::kVd1File,
           di::GradientFileText({{"1", "100", "101", "0", "100", "1", "0.01"},
                                 {"2", "75", "100.8", "25", "100", "0.8", "0.008"}})}};
      di::WriteLooks looks(record, proj_dir, vd1);
      if (looks.First()) {
        const pontivo::app::FolderLock lock(folder);
        written = looks.Again();
      }
    }
    std::printf("A: %s's question shown for %.1f s. %s\n", what, Since(start), b_line.c_str());
    for (std::size_t i = 1; i < a_asked.size(); ++i) {
      std::printf("   then A, under the lock, asked again: %s (answered No: %s)\n",
                  a_asked[i].c_str(), written ? "written" : "nothing written");
    }
  }
}

void Load(const fs::path& dir, double megabytes, int go, int report, int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  pontivo::qtbind::QtHost host;
  fk::testing::ScriptedPrompts prompts(
      [](const std::string& m) { std::fprintf(stderr, "message: %s\n", m.c_str()); });
  fk::InstallHost(&host);
  fk::InstallPrompts(&prompts);
  const fs::path folder = dir / "Bridge";
  di::SetUserDataDir(dir);
  di::WriteProjectFiles(folder, VpdOf("Load bench"));
  pontivo::bench::WriteReport(folder / di::kVd3File, static_cast<std::size_t>(megabytes * 1e6));
  std::ofstream(dir / "Vorlen.tmp", std::ios::binary) << folder.string() << "/\r\n";
  pontivo::app::gNumHelper = std::make_unique<pontivo::app::NumHelper>();

  // A's read alone, as the load does it under the lock (the file then in the page cache, as
  // it is for the load that follows).
  auto start = Clock::now();
  di::ReadStoredProject(folder, {});
  const double read = Since(start);
  start = Clock::now();
  di::ReadStoredProject(folder, {});
  const double read_again = Since(start);

  [[maybe_unused]] ssize_t n = ::write(go, "r", 1);
  ReadLine(report);
  n = ::write(go, "s", 1);
  start = Clock::now();
  auto& f = fk::Forms::Get<di::FrmData>();
  f.Show(fk::ShowMode::kModeless);
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  const double load = Since(start);
  std::printf(
      "A: Data.vd3 of %.0f MB read alone in %.3f s (again %.3f s); A's whole load until "
      "its window was drawn %.3f s. %s\n",
      static_cast<double>(fs::file_size(folder / di::kVd3File)) / 1e6, read, read_again, load,
      ReadLine(report).c_str());
  fk::Forms::Reset();
  pontivo::app::gNumHelper.reset();
  di::SetUserDataDir({});
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "question";
  const double value = argc > 2 ? std::atof(argv[2]) : (mode == "load" ? 200 : 60);
  const fs::path dir =
      fs::temp_directory_path() / ("pontivo-lock-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir / "Bridge");
  int go[2];
  int report[2];
  if (::pipe(go) != 0 || ::pipe(report) != 0) return 1;
  const pid_t b = ::fork();
  if (b == 0) {
    ::close(go[1]);
    ::close(report[0]);
    CopyB(dir / "Bridge", go[0], report[1]);
  }
  ::close(go[0]);
  ::close(report[1]);
  if (mode == "load") {
    Load(dir, value, go[1], report[0], argc, argv);
  } else {
    Questions(dir / "Bridge", value, go[1], report[0]);
  }
  ::close(go[1]);
  ::waitpid(b, nullptr, 0);
  fs::remove_all(dir);
  return 0;
}
