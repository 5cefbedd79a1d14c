// Two copies of the program on one project folder: a Save's look at the files on disc and its
// writes are one step the other copy's Save or load does not enter (it waits for the folder's
// lock, then finds the first Save's files changed and asks), nothing removes the temporary files
// of a Save under way, a program that takes no lock (an editor) writing between the look and the
// renames is caught by the last look, and the record of what was loaded follows the folder
// however its name is typed.
//
// The second copy is this test program started again on the disabled case SaveRace.SecondCopy,
// told what to do through the environment, reporting through a pipe: a copy made by fork alone
// would share the first copy's lock.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/folder_lock.h"
#include "design_input/project_files.h"
#include "design_input/project_stamp.h"
#include "platform/formkit/prompts.h"
#include "platform/formkit/testing/gtest_desktop.h"
#include "platform/textfile/textfile.h"
#include "platform/vb/error.h"
#include "save_run.h"
#include "support/temp_dir.h"

namespace pontivo::design_input::test {
namespace {

namespace fs = std::filesystem;
namespace fk = formkit;

constexpr const char* kFolderVar = "PONTIVO_RACE_FOLDER";
constexpr const char* kModeVar = "PONTIVO_RACE_MODE";
constexpr const char* kReportVar = "PONTIVO_RACE_REPORT_FD";

std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A Data.vpd whose name of work is `name`, as Save gives it to the writer.
std::vector<ProjectFile> VpdOf(const std::string& name) {
  return {{kVpdFile, VpdFileText(WithTheWholeRun({{1, name}}))}};
}

// The temporary files of Save in the folder.
std::vector<std::string> TemporaryFiles(const fs::path& folder) {
  std::vector<std::string> temps;
  for (const auto& e : fs::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    if (!textfile::WriterTemporaryTarget(name).empty()) temps.push_back(name);
  }
  return temps;
}

std::string Question(const fs::path& folder) {
  return (folder / kVpdFile).string() +
         " was changed by another program since it was opened. Save over it?";
}

// The record of a design window that has just loaded the project of `proj_dir` whole.
ProjectRecord LoadedRecord(const std::string& proj_dir) {
  ProjectRecord record;
  record.BeginLoad(proj_dir);
  record.TakeStamps();
  record.Settle();
  return record;
}

// ---- The second copy ----------------------------------------------------------------------------

// Its prompts: waiting on is answered Retry, every other question No (the other copy's work is
// kept); each is reported with its default button.
class SecondCopyPrompts final : public fk::Prompts {
 public:
  explicit SecondCopyPrompts(int report) : report_(report) {}
  fk::Answer Message(const fk::MessageRequest& request) override {
    if (request.buttons == fk::MsgButtons::kRetryCancel) return fk::Answer::kRetry;
    Report("ask " + std::to_string(request.default_button) + " " + request.text);
    return fk::Answer::kNo;
  }
  std::string Input(const fk::InputRequest&) override { return {}; }
  std::string OpenFile(const fk::FileRequest&) override { return {}; }
  std::string SaveFile(const fk::FileRequest&) override { return {}; }
  std::string PickFolder(const std::string&, const std::string&) override { return {}; }
  void ShellOpen(const std::string&) override {}

  void Report(const std::string& line) const {
    const std::string text = line + "\n";
    [[maybe_unused]] const ssize_t n = ::write(report_, text.data(), text.size());
  }

 private:
  int report_;
};

// Run only as the second copy: "save" loads the record of the folder as it is and saves another
// Data.vpd into it; "load" finishes a stopped save as a load does. Reports "w" when it finds the
// lock held, then what was asked and how it ended.
TEST(SaveRace, DISABLED_SecondCopy) {
  const char* folder_text = std::getenv(kFolderVar);
  const char* mode = std::getenv(kModeVar);
  const char* report_text = std::getenv(kReportVar);
  if (folder_text == nullptr || mode == nullptr || report_text == nullptr) GTEST_SKIP();
  SecondCopyPrompts prompts(std::atoi(report_text));
  fk::Prompts* previous = fk::InstallPrompts(&prompts);
  const fs::path folder(folder_text);
  const auto waiting = [&] { prompts.Report("w"); };
  try {
    if (std::string(mode) == "save") {
      ProjectRecord record = LoadedRecord(folder.string());
      const bool written =
          SaveProjectFiles(record, folder.string(), VpdOf("Work of the second copy"), {},
                           [&](SaveStep step, const fs::path&) {
                             if (step == SaveStep::kLockBusy) waiting();
                           });
      prompts.Report(written ? "written" : "not written");
    } else {
      const app::FolderLock lock(folder, waiting);
      FinishStoppedSave(folder);
      prompts.Report("loaded");
    }
  } catch (const vb::VbError& e) {
    prompts.Report("error " + e.description());
  }
  fk::InstallPrompts(previous);
}

// Starts the second copy in `mode` on `folder`; it writes its report into `report`.
pid_t StartSecondCopy(const fs::path& folder, const char* mode, int report) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  ::setenv(kFolderVar, folder.c_str(), 1);
  ::setenv(kModeVar, mode, 1);
  ::setenv(kReportVar, std::to_string(report).c_str(), 1);
  const int null = ::open("/dev/null", O_WRONLY);
  if (null >= 0) ::dup2(null, STDOUT_FILENO);
  ::execl("/proc/self/exe", "second-copy", "--gtest_filter=SaveRace.DISABLED_SecondCopy",
          "--gtest_also_run_disabled_tests", static_cast<char*>(nullptr));
  ::_exit(127);
}

// The next line of the report, or "" at its end.
std::string ReadLine(int fd) {
  std::string line;
  char c = 0;
  while (::read(fd, &c, 1) == 1) {
    if (c == '\n') return line;
    line += c;
  }
  return line;
}

// Save A is held after its look at the files, with its files staged; the second copy's Save (or
// load) starts then. It waits for A's lock without removing A's temporary files; A completes
// (no "Path not found"); then the second copy's Save finds Data.vpd changed since it loaded it
// and asks, No the default, and its No keeps A's work.
TEST(SaveRace, ASaveOfAnotherCopyWaitsForTheSaveUnderWayAndThenAsks) {
  for (const char* mode : {"save", "load"}) {
    SCOPED_TRACE(mode);
    fk::testing::TestDesktop desk;  // the first copy's: any prompt fails the test
    pontivo::test::TempDir dir("pontivo-race");
    const fs::path folder = dir / "Bridge";
    fs::create_directories(folder);
    WriteProjectFiles(folder, VpdOf("Work as loaded"));
    ProjectRecord record = LoadedRecord(folder.string());

    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    pid_t second = -1;
    std::string first_report;
    std::vector<std::string> temps_while_waiting;
    const std::vector<ProjectFile> ours = VpdOf("Work of the first copy");
    bool written = false;
    try {
      written =
          SaveProjectFiles(record, folder.string(), ours, {}, [&](SaveStep step, const fs::path&) {
            if (step != SaveStep::kStaged || second != -1) return;
            second = StartSecondCopy(folder, mode, pipe_fds[1]);
            ::close(pipe_fds[1]);
            first_report = ReadLine(pipe_fds[0]);  // "w" once the second copy waits for the lock
            temps_while_waiting = TemporaryFiles(folder);
          });
    } catch (const vb::VbError& e) {
      ADD_FAILURE() << "the first copy's Save failed: " << e.description();
    }
    std::vector<std::string> report;
    for (std::string line = ReadLine(pipe_fds[0]); !line.empty(); line = ReadLine(pipe_fds[0])) {
      report.push_back(line);
    }
    ::close(pipe_fds[0]);
    ASSERT_GT(second, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(second, &status, 0), second);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    EXPECT_TRUE(written);
    EXPECT_EQ(first_report, "w") << "the second copy did not wait for the lock";
    EXPECT_EQ(temps_while_waiting.size(), 1u) << "the Save's temporary file went while it was held";
    const std::vector<std::string> expected =
        std::string(mode) == "save"
            ? std::vector<std::string>{"ask 2 " + Question(folder), "not written"}
            : std::vector<std::string>{"loaded"};
    EXPECT_EQ(report, expected);
    EXPECT_TRUE(Bytes(folder / kVpdFile) == textfile::Utf8ToCp1252(ours[0].text))
        << "the first copy's work is lost";
    EXPECT_TRUE(TemporaryFiles(folder).empty());
    EXPECT_FALSE(fs::exists(folder / kSaveJournalFile));
  }
}

// An editor (a plain write, no lock) rewrites a project file after the Save's first look, at
// each step before the first rename: while the files are staged and once the journal is on
// disc, right before the renames. The last look asks, No the default. No writes nothing (the
// other file of the save included) and leaves neither a temporary file nor a journal, so no
// later load completes the save; Yes writes the Save's files. Without the editor nothing is
// asked.
TEST(SaveRace, AnEditorWritingBeforeTheFirstRenameIsAskedAbout) {
  const struct {
    const char* name;
    SaveStep step;        // the editor writes at the first such step
    const char* at_file;  // ... that names this file (nullptr: any)
    const char* edited;   // the file the editor writes (nullptr: no editor)
    fk::Answer answer;
  } cases[] = {
      {"no editor", SaveStep::kStaged, nullptr, nullptr, fk::Answer::kOk},
      {"Data.vpd while it is staged", SaveStep::kStaged, kVpdFile, kVpdFile, fk::Answer::kNo},
      {"Data.vpd while Data.vd3 is staged", SaveStep::kStaged, kVd3File, kVpdFile, fk::Answer::kNo},
      {"Data.vd3 while it is staged", SaveStep::kStaged, kVd3File, kVd3File, fk::Answer::kNo},
      {"Data.vpd with the journal on disc", SaveStep::kJournalWritten, nullptr, kVpdFile,
       fk::Answer::kNo},
      {"Data.vd3 with the journal on disc", SaveStep::kJournalWritten, nullptr, kVd3File,
       fk::Answer::kNo},
      {"Data.vpd with the journal on disc, written over at Yes", SaveStep::kJournalWritten, nullptr,
       kVpdFile, fk::Answer::kYes},
      {"Data.vd3 while it is staged, written over at Yes", SaveStep::kStaged, kVd3File, kVd3File,
       fk::Answer::kYes},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fk::testing::TestDesktop desk;
    pontivo::test::TempDir dir("pontivo-race");
    const fs::path folder = dir / "Bridge";
    fs::create_directories(folder);
    std::vector<ProjectFile> loaded = VpdOf("Work as loaded");
    loaded.push_back({kVd3File, "Report as loaded\r\n"});
    WriteProjectFiles(folder, loaded);
    ProjectRecord record = LoadedRecord(folder.string());
    const std::string editors = "typed in an editor\r\n";
    if (c.edited != nullptr) {
      desk.prompts().ExpectMsgBox((folder / c.edited).string() +
                                      " was changed by another program since it was opened. "
                                      "Save over it?",
                                  c.answer);
    }
    std::vector<ProjectFile> ours = VpdOf("Work of the Save");
    ours.push_back({kVd3File, "Report of the Save\r\n"});
    bool edited = false;
    const bool written = SaveProjectFiles(
        record, folder.string(), ours, {}, [&](SaveStep step, const fs::path& file) {
          if (c.edited == nullptr || edited || step != c.step) return;
          if (c.at_file != nullptr && file.filename() != c.at_file) return;
          edited = true;
          std::ofstream(folder / c.edited, std::ios::binary | std::ios::trunc) << editors;
        });
    const bool kept = c.edited != nullptr && c.answer == fk::Answer::kNo;
    EXPECT_EQ(written, !kept);
    for (std::size_t i = 0; i < ours.size(); ++i) {
      const std::string& name = ours[i].name;
      const std::string expected = !kept              ? textfile::Utf8ToCp1252(ours[i].text)
                                   : name == c.edited ? editors
                                                      : textfile::Utf8ToCp1252(loaded[i].text);
      EXPECT_TRUE(Bytes(folder / name) == expected) << name;
    }
    EXPECT_TRUE(TemporaryFiles(folder).empty());
    EXPECT_FALSE(fs::exists(folder / kSaveJournalFile));
    if (c.edited != nullptr) {
      ASSERT_EQ(desk.prompts().Shown().size(), 1u);
      EXPECT_EQ(desk.prompts().Shown()[0].default_button, 2) << "Yes is the default";
    }
  }
}

// The change record is found again whatever way the folder is typed: with a separator at the
// end or not, through "..", "." or a link, and after a Save into another folder typed in and
// back.
TEST(SaveRace, TheRecordFollowsTheFolderHoweverItIsTyped) {
  pontivo::test::TempDir dir("pontivo-race");
  const fs::path folder = dir / "Bridge";
  fs::create_directories(folder);
  fs::create_directories(dir / "other");
  fs::create_directory_symlink(folder, dir / "link");
  const std::string p = folder.string();
  const std::string spellings[] = {p,
                                   p + "/",
                                   p + "//",
                                   p + "/./",
                                   (dir / "other" / ".." / "Bridge").string(),
                                   (dir / "link").string() + "/"};
  const std::vector<ProjectFile> ours = VpdOf("Work of the Save");
  for (const std::string& loaded : spellings) {
    for (const std::string& saved : spellings) {
      SCOPED_TRACE(loaded + " loaded, saved as " + saved);
      WriteProjectFiles(folder, VpdOf("Work as loaded"));
      const ProjectRecord record = LoadedRecord(loaded);
      EXPECT_TRUE(record.Knows(saved));
      EXPECT_TRUE(ChangedSinceRecorded(record, saved, ours).empty());
      WriteProjectFiles(folder, VpdOf("Work of another program"));
      EXPECT_EQ(ChangedSinceRecorded(record, saved, ours).size(), 1u);
    }
  }

  // A Save into another folder and back: the loaded folder's record stays.
  WriteProjectFiles(folder, VpdOf("Work as loaded"));
  ProjectRecord record = LoadedRecord(p + "/");
  record.RecordOwnSave((dir / "other").string() + "/", ours);
  EXPECT_TRUE(record.Knows((dir / "other").string()));
  WriteProjectFiles(folder, VpdOf("Work of another program"));
  EXPECT_EQ(ChangedSinceRecorded(record, p, ours).size(), 1u);

  const struct {
    std::string a, b;
    bool same;
  } folders[] = {
      {p, p + "/", true},
      {p, (dir / "link").string(), true},
      {p, (dir / "other").string(), false},
      {"/no/such/folder/", "/no/such/folder", true},
      {"/no/such/../such/folder", "/no/such/folder", true},
      {"/no/such/folder", "/no/such/other", false},
  };
  for (const auto& f : folders) {
    EXPECT_EQ(SameProjectFolder(f.a, f.b), f.same) << f.a << " and " << f.b;
  }
}

}  // namespace
}  // namespace pontivo::design_input::test
