// Backup of a project folder and the help window.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "app/backup.h"
#include "app/frm_help.h"
#include "platform/formkit/forms.h"
#include "platform/formkit/testing/gtest_desktop.h"
#include "platform/textfile/textfile.h"
#include "sqlite_fixture.h"

namespace pontivo::app {
namespace {

namespace fk = formkit;
namespace fs = std::filesystem;
using test::TempDir;

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::set<std::string> Names(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

TEST(BackupFolderName, HasAtLeastThreeDigits) {
  EXPECT_EQ(BackupFolderName(0), "Bak000");
  EXPECT_EQ(BackupFolderName(7), "Bak007");
  EXPECT_EQ(BackupFolderName(42), "Bak042");
  EXPECT_EQ(BackupFolderName(999), "Bak999");
  EXPECT_EQ(BackupFolderName(1000), "Bak1000");
}

class BackupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    project_ = dir_.path() / "Bridge7";
    fs::create_directories(project_ / "Drawings");
    WriteFile(project_ / "Data.vpd", "0001. Bridge at km 12\r\n");
    WriteFile(project_ / "Data.vd2", std::string("\x00\x01\xFF grid", 8));
    WriteFile(project_ / "Pontivo.dwg", "drawing bytes");
    WriteFile(project_ / ".hidden", "not copied");
    WriteFile(project_ / "Drawings" / "old.dwg", "inside a folder");
    WriteFile(dir_.path() / "outside.txt", "reached through a link");
    fs::create_symlink(dir_.path() / "outside.txt", project_ / "link.txt");
  }
  // The project folder as the design window holds it: ending with "/".
  std::string ProjDir() const { return project_.string() + "/"; }

  TempDir dir_;
  fs::path project_;
};

TEST_F(BackupTest, CopiesThePlainFilesIntoTheNextFolder) {
  const std::set<std::string> plain = {"Data.vpd", "Data.vd2", "Pontivo.dwg"};

  EXPECT_EQ(TakeBackup(ProjDir()), project_ / "Bak000");
  EXPECT_EQ(Names(project_ / "Bak000"), plain);
  for (const std::string& name : plain) {
    EXPECT_EQ(ReadFile(project_ / "Bak000" / name), ReadFile(project_ / name)) << name;
  }

  // Earlier backups are folders: not copied into the next one.
  EXPECT_EQ(TakeBackup(ProjDir()), project_ / "Bak001");
  EXPECT_EQ(Names(project_ / "Bak001"), plain);
  EXPECT_EQ(TakeBackup(ProjDir()), project_ / "Bak002");
  EXPECT_EQ(Names(project_ / "Bak002"), plain);
  EXPECT_FALSE(fs::is_symlink(project_ / "Bak002" / "link.txt"));
}

TEST_F(BackupTest, CounterSkipsTakenNamesAndReusesFreedOnes) {
  // A plain file named like a backup takes its number (and is copied as a plain file).
  WriteFile(project_ / "Bak001", "a file");
  EXPECT_EQ(TakeBackup(ProjDir()), project_ / "Bak000");
  EXPECT_EQ(TakeBackup(ProjDir()), project_ / "Bak002");
  EXPECT_TRUE(Names(project_ / "Bak002").count("Bak001"));
  // Bak000 deleted by hand while later ones exist: the next backup is Bak000 again.
  fs::remove_all(project_ / "Bak000");
  EXPECT_EQ(TakeBackup(ProjDir()), project_ / "Bak000");
}

// A backup killed during its copy leaves the hidden temporary file of the copy under way in its
// folder; the next backup removes it, and only it: look-alikes of the engineer's (another
// pattern, no backup folder, a folder, a link, a hidden file's name) stay.
TEST_F(BackupTest, TheNextBackupRemovesWhatAKilledBackupLeft) {
  ASSERT_EQ(TakeBackup(ProjDir()), project_ / "Bak000");
  fs::remove(project_ / "Bak000" / "Data.vd2");
  // The copy of Data.vd2 cut short: its writer killed before it was whole.
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    textfile::TextWriter out(project_ / "Bak000" / "Data.vd2");
    out.WriteRaw("part of the gr");
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  std::set<std::string> left;
  for (const std::string& name : Names(project_ / "Bak000")) {
    if (name.starts_with(".Data.vd2.tmp-")) left.insert(name);
  }
  ASSERT_EQ(left.size(), 1u);

  const std::set<std::string> kept_in_bak000 = {
      ".notes.tmp-abc",       // not six letters or digits
      ".notes.tmp-abc$ef",    // nor here
      "Data.vpd.tmp-abcdef",  // not hidden
      "..hidden.tmp-abcdef",  // the temporary file of a hidden file, which no backup copies
      ".link.tmp-abcdef",     // a link
      ".folder.tmp-abcdef",   // a folder
  };
  for (const char* name :
       {".notes.tmp-abc", ".notes.tmp-abc$ef", "Data.vpd.tmp-abcdef", "..hidden.tmp-abcdef"}) {
    WriteFile(project_ / "Bak000" / name, "the engineer's");
  }
  fs::create_symlink(project_ / "Data.vpd", project_ / "Bak000" / ".link.tmp-abcdef");
  fs::create_directory(project_ / "Bak000" / ".folder.tmp-abcdef");
  // The same name outside a backup folder.
  for (const char* folder : {"Drawings", "Bak", "Bak01", "Backup000"}) {
    fs::create_directories(project_ / folder);
    WriteFile(project_ / folder / ".Data.vd2.tmp-abcdef", "the engineer's");
  }

  EXPECT_EQ(TakeBackup(ProjDir()), project_ / "Bak001");
  std::set<std::string> expected = {"Data.vpd", "Pontivo.dwg"};
  expected.insert(kept_in_bak000.begin(), kept_in_bak000.end());
  EXPECT_EQ(Names(project_ / "Bak000"), expected);
  for (const char* folder : {"Drawings", "Bak", "Bak01", "Backup000"}) {
    EXPECT_TRUE(fs::exists(project_ / folder / ".Data.vd2.tmp-abcdef")) << folder;
  }
  EXPECT_EQ(Names(project_ / "Bak001"),
            (std::set<std::string>{"Data.vpd", "Data.vd2", "Pontivo.dwg"}));
}

TEST_F(BackupTest, MenuItemShowsTheFolderOrTheFailure) {
  fk::testing::TestDesktop desk;
  desk.prompts().ExpectMsgBox(project_.string() + "/Bak000, Folder is Created");
  BackupProject(ProjDir());

  desk.prompts().AnswerMsgBox();
  const fs::path missing = dir_.path() / "Gone";
  BackupProject(missing.string() + "/");
  ASSERT_EQ(desk.prompts().Messages().size(), 2u);
  const std::string failure = desk.prompts().Messages()[1];
  EXPECT_NE(failure.find("Path not found"), std::string::npos) << failure;
  EXPECT_NE(failure.find("Gone"), std::string::npos) << failure;
  EXPECT_EQ(failure.find("Folder is Created"), std::string::npos);
  EXPECT_FALSE(fs::exists(missing));
}

// ---- Help window -------------------------------------------------------------------------

class HelpWindow : public ::testing::Test {
 protected:
  HelpWindow() { previous_reader_ = fk::InstallRtfInterpreter(nullptr); }
  ~HelpWindow() override {
    SetHelpFilePath({});
    fk::InstallRtfInterpreter(previous_reader_);
  }
  fk::testing::TestDesktop desk_;
  const fk::RtfInterpreter* previous_reader_ = nullptr;
};

TEST_F(HelpWindow, ShowsTheShippedHelpTextAndFollowsTheWindowSize) {
  SetHelpFilePath(fs::path(PONTIVO_RUNTIME_DIR) / "DesignHelp.rtf");
  desk_.host().WhenShown("frmHelp", [](fk::Form& f) {
    EXPECT_EQ(f.Caption(), "Design Help");
    EXPECT_EQ(f.Width(), 11355);
    EXPECT_EQ(f.Height(), 7770);
    auto& view = f.Rtb("rtbHelp");
    EXPECT_EQ(view.Left(), 0);
    EXPECT_EQ(view.Top(), 0);
    EXPECT_EQ(view.Text().rfind("Pontivo Design Help\r\n", 0), 0u) << view.Text().substr(0, 60);
    EXPECT_NE(view.Text().find("The road of a design"), std::string::npos);
    // The showing laid the view out like a resize does.
    EXPECT_EQ(view.Height(), 7770 - 520);
    EXPECT_EQ(view.Width(), 11355 - 250);

    const int dw = f.DecorationWidth();
    const int dh = f.DecorationHeight();
    f.UserResized(9000 - dw, 6000 - dh);
    EXPECT_EQ(view.Height(), 6000 - 520);
    EXPECT_EQ(view.Width(), 9000 - 250);
    // At or below a limit that dimension stays as it was; the other one follows.
    f.UserResized(5000 - dw, 560 - dh);
    EXPECT_EQ(view.Height(), 6000 - 520);
    EXPECT_EQ(view.Width(), 5000 - 250);
    f.UserResized(120 - dw, 561 - dh);
    EXPECT_EQ(view.Height(), 561 - 520);
    EXPECT_EQ(view.Width(), 5000 - 250);
    EXPECT_TRUE(f.UserClose());
  });
  ShowHelp();
  EXPECT_FALSE(fk::Forms::Get<FrmHelp>().Loaded());
  EXPECT_TRUE(desk_.prompts().Messages().empty());
}

TEST_F(HelpWindow, MissingHelpTextIsReportedAndTheViewStaysEmpty) {
  TempDir dir;
  SetHelpFilePath(dir.path() / "DesignHelp.rtf");
  desk_.prompts().AnswerMsgBox();
  desk_.host().WhenShown("frmHelp", [](fk::Form& f) {
    EXPECT_TRUE(f.Shown());
    EXPECT_EQ(f.Rtb("rtbHelp").Text(), "");
    EXPECT_TRUE(f.UserClose());
  });
  ShowHelp();
  ASSERT_EQ(desk_.prompts().Messages().size(), 1u);
  EXPECT_NE(desk_.prompts().Messages()[0].find("DesignHelp.rtf"), std::string::npos)
      << desk_.prompts().Messages()[0];
}

}  // namespace
}  // namespace pontivo::app
