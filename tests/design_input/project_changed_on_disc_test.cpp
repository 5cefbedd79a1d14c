// Save and another program that wrote the project files meanwhile (a second copy of this program
// on the same project, here or on another machine over a share): Save names each file changed
// since the design window loaded it or last saved it, and asks before writing over it; No writes
// nothing, and on the way out of the window keeps the typed inputs. The program's own writes are
// never taken for another's. A project folder that cannot be written is called read-only.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "design_input/input_dialogs.h"
#include "design_input/project_stamp.h"
#include "save_run.h"
#include "workspace_fixture.h"

namespace pontivo::design_input::test {
namespace {

using Folder = std::map<std::string, std::string>;  // file name -> bytes

// Every plain file of a folder with its bytes.
Folder FolderBytes(const fs::path& folder) {
  Folder files;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (entry.is_regular_file()) files[entry.path().filename().string()] = Bytes(entry.path());
  }
  return files;
}

class ChangedOnDiscTest : public WorkspaceTest {
 protected:
  void SetUp() override {
    WorkspaceTest::SetUp();
    InstallInputDialogs();
  }
  void TearDown() override {
    fk::Forms::Reset();
    for (const char* name :
         {"frmSilt", "frmSurface", "frmFormulas", "frmHGrade2", "frmStream", "frmGrge"}) {
      ProvideWindow(name, {});
    }
    WorkspaceTest::TearDown();
  }

  // Project A made afresh and opened in the design window, then saved once with a section
  // point, a foundation cell and a report, so that all of Data.vpd, .vd2, .vd3 and .vd4 are
  // there and are the window's own.
  FrmData& OpenSavedProject() {
    fs::remove_all(home_ / "A");
    project_ = MakeProject("A", WithTheWholeRun({{1, "Work A"}, {21, "101.5"}}));
    PutBytes(LastProject(), project_.string() + "/\r\n");
    auto& data = fk::Forms::Get<FrmData>();
    const std::size_t shown = desk_.prompts().Shown().size();
    data.Show();
    data.Grid("MSFG1", 4).SetTextMatrix(1, 1, "12.5");
    data.Grid("MSFG3").SetTextMatrix(1, 3, "95.5");
    data.Rtb("rtbRes").SetText("report line");
    data.Cmd("cmdSave").Click();
    EXPECT_EQ(desk_.prompts().Shown().size(), shown) << "its own files asked about";
    EXPECT_TRUE(fs::exists(project_ / kVd4File));
    return data;
  }

  std::string File(const char* name) const { return (project_ / name).string(); }
  std::string Question() const { return "Save changes to " + project_.string() + "?"; }

  fs::path project_;
};

// What another program does to the project folder while the window has it open.
struct Change {
  const char* name;
  std::function<void(const fs::path& project)> make;
  std::string question;  // after the folder; empty: nothing is asked
};

std::string Changed(const char* file) {
  return std::string("/") + file +
         " was changed by another program since it was opened. Save over it?";
}

// A byte of the file replaced in place, the file's time of last change put back: a second
// copy's save within the same second over a share, which the time alone does not show.
void SameSizeSameTime(const fs::path& file, const std::string& from, const std::string& to) {
  const auto written = fs::last_write_time(file);
  std::string bytes = Bytes(file);
  const std::size_t at = bytes.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  ASSERT_EQ(from.size(), to.size());
  bytes.replace(at, from.size(), to);
  PutBytes(file, bytes);
  fs::last_write_time(file, written);
}

std::vector<Change> Changes() {
  return {
      {"Data.vpd saved by a second copy",
       [](const fs::path& p) {
         WriteProjectFiles(p, {{kVpdFile, VpdFileText(WithTheWholeRun({{1, "Work of B"}}))}});
       },
       Changed(kVpdFile)},
      {"Data.vd2 changed in place within the same second",
       [](const fs::path& p) { SameSizeSameTime(p / kVd2File, "00012.5000", "00013.5000"); },
       Changed(kVd2File)},
      {"Data.vd4 removed",
       [](const fs::path& p) { fs::remove(p / kVd4File); },
       std::string("/") + kVd4File +
           " was removed by another program since it was opened. Save it again?"},
      {"Data.vpd and Data.vd3 changed, Data.vd4 removed",
       [](const fs::path& p) {
         PutBytes(p / kVpdFile, Bytes(p / kVpdFile) + "0101. note of B\r\n");
         PutBytes(p / kVd3File, "report of B\r\n");
         fs::remove(p / kVd4File);
       },
       " : Data.vpd, Data.vd3 and Data.vd4 (removed)"},
      {"the project folder removed",
       [](const fs::path& p) { fs::remove_all(p); },
       " : Data.vpd (removed), Data.vd2 (removed), Data.vd3 (removed) and Data.vd4 "
       "(removed)"},
      // Nothing of another program's work would be lost: nothing is asked.
      {"every file rewritten with the same bytes",
       [](const fs::path& p) {
         for (const char* f : {kVpdFile, kVd2File, kVd3File, kVd4File}) {
           const std::string bytes = Bytes(p / f);
           fs::remove(p / f);
           PutBytes(p / f, bytes);
         }
       },
       ""},
      {"Data.vd4 written by another program as this save writes it",
       [](const fs::path& p) { PutBytes(p / kVd4File, FoundationFileText({"95.5", "96"})); },
       ""},
      {"a Data.vd5 of the stream dialog, which Save does not write",
       [](const fs::path& p) { PutBytes(p / "Data.vd5", "stream\r\n"); },
       ""},
  };
}

// The question names the file (or the files in their folder) as another program left them; No
// leaves every file of the folder as that program left it (the folder and the drawing too), Yes
// writes the window's inputs over them, and the next Save asks nothing.
TEST_F(ChangedOnDiscTest, SaveAsksBeforeWritingOverAnotherProgramsWork) {
  for (const Change& change : Changes()) {
    for (const fk::Answer answer : {fk::Answer::kNo, fk::Answer::kYes}) {
      SCOPED_TRACE(std::string(change.name) + (answer == fk::Answer::kYes ? ", Yes" : ", No"));
      auto& data = OpenSavedProject();
      const std::size_t shown = desk_.prompts().Shown().size();
      data.Txt("txtName").SetText("Work A, typed");
      data.Grid("MSFG3").SetRows(3);
      data.Grid("MSFG3").SetTextMatrix(2, 3, "96");
      change.make(project_);
      const bool folder_there = fs::exists(project_);
      const Folder left = folder_there ? FolderBytes(project_) : Folder{};

      std::string question;
      if (change.question.rfind(" : ", 0) == 0) {
        question = change.question.substr(3) + " in " + project_.string() +
                   " were changed by another program since the project was opened. Save "
                   "over them?";
      } else if (!change.question.empty()) {
        question = project_.string() + change.question;
      }
      if (!question.empty()) desk_.prompts().ExpectMsgBox(question, answer);
      data.Cmd("cmdSave").Click();
      EXPECT_EQ(desk_.prompts().Pending(), 0u);
      if (!question.empty()) {
        ASSERT_EQ(desk_.prompts().Shown().size(), shown + 1);
        EXPECT_EQ(desk_.prompts().Shown().back().buttons, fk::MsgButtons::kYesNo);
      }
      const bool written = question.empty() || answer == fk::Answer::kYes;
      if (written) {
        EXPECT_NE(Bytes(project_ / kVpdFile).find("0001. Work A, typed\r\n"), std::string::npos);
        EXPECT_EQ(Bytes(project_ / kVd4File), FoundationFileText({"95.5", "96"}));
        EXPECT_TRUE(fs::exists(project_ / kProjectDrawingFile));
        EXPECT_FALSE(data.InputsChanged());
      } else {
        EXPECT_EQ(fs::exists(project_), folder_there);
        if (folder_there) {
          EXPECT_EQ(FolderBytes(project_), left);
        }
        EXPECT_TRUE(data.InputsChanged());
        EXPECT_EQ(data.Txt("txtName").Text(), "Work A, typed");
      }
      // What this window wrote is its own from now on; after No, the question comes again.
      const std::size_t asked = desk_.prompts().Shown().size();
      if (!written) desk_.prompts().ExpectMsgBox(question, fk::Answer::kYes);
      data.Txt("txtHFL").SetText("102");
      data.Cmd("cmdSave").Click();
      data.Txt("txtHFL").SetText("103");
      data.Cmd("cmdSave").Click();
      EXPECT_EQ(desk_.prompts().Shown().size(), asked + (written ? 0 : 1));
      EXPECT_EQ(desk_.prompts().Pending(), 0u);
      data.Unload();
    }
  }
}

// The gradient dialog's "&Cal" writes Data.vd1 itself; the following Save (which writes it
// again) asks nothing. One written by another program after that is asked about.
TEST_F(ChangedOnDiscTest, TheProgramsOwnWritesAreNotAskedAbout) {
  auto& data = OpenSavedProject();
  auto& dialog = LinkedWindow("frmHGrade2");
  CalculateTwoRowGradient(dialog);
  auto& g = dialog.Grid("MSFG");
  ASSERT_TRUE(fs::exists(project_ / kVd1File));
  g.SetTextMatrix(3, 2, "100.7");  // typed, not worked out: Save writes it
  data.Cmd("cmdSave").Click();
  EXPECT_TRUE(desk_.prompts().Shown().empty()) << desk_.prompts().Shown()[0].text;
  EXPECT_NE(Bytes(project_ / kVd1File).find("00100.7000"), std::string::npos);

  PutBytes(project_ / kVd1File, GradientFileText({{"1", "0", "9", "0", "9", "", ""},
                                                  {"2", "5", "9", "5", "9", "", ""}}));
  desk_.prompts().ExpectMsgBox(File(kVd1File) +
                                   " was changed by another program since it was opened. Save "
                                   "over it?",
                               fk::Answer::kNo);
  data.Cmd("cmdSave").Click();
  EXPECT_EQ(desk_.prompts().Pending(), 0u);
  const std::string theirs = Bytes(project_ / kVd1File);
  EXPECT_EQ(theirs.find("00100.7000"), std::string::npos);

  // The dialog's "&Cal" asks too: No leaves the file and the grid, Yes writes.
  for (const fk::Answer answer : {fk::Answer::kNo, fk::Answer::kYes}) {
    desk_.prompts().ExpectMsgBox(File(kVd1File) +
                                     " was changed by another program since it was opened. "
                                     "Save over it?",
                                 answer);
    dialog.Cmd("cmdCal").Click();
    EXPECT_EQ(desk_.prompts().Pending(), 0u);
    if (answer == fk::Answer::kNo) {
      EXPECT_EQ(Bytes(project_ / kVd1File), theirs);
      EXPECT_EQ(g.TextMatrix(3, 6), "0.0080");  // the slope worked out before, not for 100.7
    } else {
      EXPECT_NE(Bytes(project_ / kVd1File).find("00100.7000"), std::string::npos);
    }
  }
  data.Cmd("cmdSave").Click();  // its own again
  EXPECT_EQ(desk_.prompts().Pending(), 0u);
}

// Leaving the window: Yes to "Save changes to ...?" runs the Save, whose question about the
// changed file comes next. No to it writes nothing and keeps the window with what was typed, so
// that nothing typed goes without the engineer's word; Exit and No then leave it.
TEST_F(ChangedOnDiscTest, NoOnTheWayOutKeepsTheTypedInputs) {
  const std::pair<const char*, std::function<void(FrmData&)>> ways[] = {
      {"Exit", [](FrmData& d) { d.Cmd("cmdExit").Click(); }},
      {"menu Exit", [](FrmData& d) { d.Mnu("mnuExit").Click(); }},
      {"close box", [](FrmData& d) { d.UserClose(); }},
  };
  for (const auto& [name, leave] : ways) {
    SCOPED_TRACE(name);
    auto& data = OpenSavedProject();
    data.Txt("txtName").SetText("Work A, typed");
    WriteProjectFiles(project_, {{kVpdFile, VpdFileText(WithTheWholeRun({{1, "Work of B"}}))}});
    const std::string theirs = Bytes(project_ / kVpdFile);
    desk_.prompts()
        .ExpectMsgBox(Question(), fk::Answer::kYes)
        .ExpectMsgBox(project_.string() + Changed(kVpdFile), fk::Answer::kNo);
    leave(data);
    EXPECT_EQ(desk_.prompts().Pending(), 0u);
    EXPECT_TRUE(data.Loaded());
    EXPECT_EQ(data.Txt("txtName").Text(), "Work A, typed");
    EXPECT_EQ(Bytes(project_ / kVpdFile), theirs);

    desk_.prompts().ExpectMsgBox(Question(), fk::Answer::kNo);
    leave(data);
    EXPECT_FALSE(data.Loaded());
    EXPECT_EQ(Bytes(project_ / kVpdFile), theirs);
    fk::Forms::Reset();
  }
}

// A project folder that cannot be written: the message leads with the folder and calls it
// read-only, Save writes nothing, and the window keeps what was typed, on the way out too. A
// folder with no write permission at all binds the superuser as well, so this runs as any user.
TEST_F(ChangedOnDiscTest, AReadOnlyFolderIsCalledReadOnly) {
  const bool superuser = ::geteuid() == 0;
  const std::string why = superuser ? "it has no write permission for anyone"
                                    : "you have no permission to write into it";
  const std::string tail =
      ", and nothing was written. The inputs stay in the window: make the folder writable, or "
      "copy the project into a folder you may write to, and save again.";
  struct Restore {
    fs::path folder;
    ~Restore() {
      std::error_code ec;
      fs::permissions(folder, fs::perms::owner_all, ec);
    }
  };

  // The project's own folder.
  {
    auto& data = OpenSavedProject();
    data.Txt("txtName").SetText("Work A, typed");
    const Folder before = FolderBytes(project_);
    Restore restore{project_};
    fs::permissions(project_, fs::perms::owner_read | fs::perms::owner_exec);
    const std::string told = "The project folder " + project_.string() + " is read-only (" + why +
                             "): the project cannot be saved there" + tail;
    desk_.prompts().ExpectMsgBox(told);
    data.Cmd("cmdSave").Click();
    desk_.prompts().ExpectMsgBox(Question(), fk::Answer::kYes).ExpectMsgBox(told);
    data.Cmd("cmdExit").Click();
    EXPECT_EQ(desk_.prompts().Pending(), 0u);
    EXPECT_TRUE(data.Loaded());
    EXPECT_EQ(data.Txt("txtName").Text(), "Work A, typed");
    EXPECT_EQ(FolderBytes(project_), before);
    fk::Forms::Reset();
  }

  // A project folder that is not there any more, in a read-only folder: Save would make it.
  {
    auto& data = OpenSavedProject();
    fs::remove_all(project_);
    Restore restore{home_};
    fs::permissions(home_, fs::perms::owner_read | fs::perms::owner_exec);
    desk_.prompts().ExpectMsgBox("The folder " + home_.string() + " is read-only (" + why +
                                 "): the project folder " + project_.string() +
                                 " cannot be made there" + tail);
    data.Cmd("cmdSave").Click();
    EXPECT_EQ(desk_.prompts().Pending(), 0u);
    EXPECT_FALSE(fs::exists(project_));
  }
}

// Writes `text` into the file `path` of /proc (a mapping of a user namespace).
bool WriteProcFile(const char* path, const std::string& text) {
  const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  return ok;
}

// A folder on a file system mounted read-only, which binds the superuser too: a tmpfs mounted
// over `folder`, given a project and then made read-only, in a mount namespace of a child
// process of its own (so that nothing of it outlives the child). The child opens the project in
// the design window, types, saves, and sends back the message it was shown. Skipped where the
// system lets no process make a namespace of its own.
TEST_F(ChangedOnDiscTest, AFolderOnAReadOnlyFileSystemIsCalledReadOnly) {
  const fs::path folder = home_ / "Mounted";
  fs::create_directories(folder);
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  const uid_t uid = ::geteuid();
  const gid_t gid = ::getegid();
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(out[0]);
    auto answer = [&](const std::string& text) {
      [[maybe_unused]] const ssize_t n = ::write(out[1], text.data(), text.size());
      ::_exit(0);
    };
    if (uid == 0) {
      if (::unshare(CLONE_NEWNS) != 0) answer("skip: no mount namespace");
    } else if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 ||
               !WriteProcFile("/proc/self/setgroups", "deny") ||
               !WriteProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
               !WriteProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
      answer("skip: no user namespace");
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=1m") != 0) {
      answer("skip: no tmpfs");
    }
    WriteProjectFiles(folder, {{kVpdFile, VpdFileText(WithTheWholeRun({{1, "Work M"}}))}});
    if (::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
      answer("skip: no read-only remount");
    }
    PutBytes(LastProject(), folder.string() + "/\r\n");
    auto& data = fk::Forms::Get<FrmData>();
    data.Show();
    data.Txt("txtName").SetText("Work M, typed");
    desk_.prompts().AnswerMsgBox();
    data.Cmd("cmdSave").Click();
    const std::vector<std::string> shown = desk_.prompts().Messages();
    answer(shown.size() == 1 ? shown[0] : "shown: " + std::to_string(shown.size()));
  }
  ::close(out[1]);
  std::string told;
  char buf[512];
  for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) told.append(buf, static_cast<std::size_t>(n));
  ::close(out[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (told.rfind("skip: ", 0) == 0) GTEST_SKIP() << told;
  EXPECT_EQ(told, "The project folder " + folder.string() +
                      " is read-only (its file system is mounted read-only): the project cannot "
                      "be saved there, and nothing was written. The inputs stay in the window: "
                      "make the folder writable, or copy the project into a folder you may write "
                      "to, and save again.");
  EXPECT_TRUE(fs::is_empty(folder));  // the mount went with the child
}

}  // namespace
}  // namespace pontivo::design_input::test
