// What keeps the design window from writing over a project it did not read, and another copy of
// the program from waiting on this one's questions:
// - a load that did not read the project (Cancel while another copy holds the folder's lock)
//   leaves Save, and Yes to the question before leaving, refused for that folder, until a load
//   of it succeeds;
// - the folder's lock is held only while files are read or written: Save's and the gradient
//   dialog's questions are on the screen without it, and the load lets go of it before it fills
//   the window;
// - a Save into a folder that holds another project asks first, No the default.
//
// The other copy holding the lock is a child process that takes the file system's lock on the
// folder through a descriptor of its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/folder_lock.h"
#include "design_input/frm_hgrade2.h"
#include "design_input/input_dialogs.h"
#include "platform/formkit/host.h"
#include "save_run.h"
#include "support/control_watch.h"
#include "support/file_bytes.h"
#include "support/lock_holder.h"
#include "workspace_fixture.h"

namespace pontivo::design_input::test {
namespace {

using Folder = std::map<std::string, std::string>;  // entry name -> bytes
using pontivo::test::FolderBytes;
using pontivo::test::OtherCopyHoldingTheLock;

// Whether another process could take the folder's lock now: a descriptor of its own is refused
// while any holder, this process included, has it.
bool LockIsFree(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);  // lets go of it again
  return free;
}

// The engineer's prompts, each asked while `during` runs first (what happens on the disc while
// the question is on the screen), then answered by the scripted prompts.
class PromptsWithProbe final : public fk::Prompts {
 public:
  PromptsWithProbe(fk::Prompts& scripted, std::function<void(const std::string&)> during)
      : scripted_(scripted), during_(std::move(during)) {
    previous_ = fk::InstallPrompts(this);
  }
  ~PromptsWithProbe() override { fk::InstallPrompts(previous_); }
  PromptsWithProbe(const PromptsWithProbe&) = delete;
  PromptsWithProbe& operator=(const PromptsWithProbe&) = delete;

  fk::Answer Message(const fk::MessageRequest& request) override {
    during_(request.text);
    return scripted_.Message(request);
  }
  std::string Input(const fk::InputRequest& r) override { return scripted_.Input(r); }
  std::string OpenFile(const fk::FileRequest& r) override { return scripted_.OpenFile(r); }
  std::string SaveFile(const fk::FileRequest& r) override { return scripted_.SaveFile(r); }
  std::string PickFolder(const std::string& t, const std::string& d) override {
    return scripted_.PickFolder(t, d);
  }
  void ShellOpen(const std::string& target) override { scripted_.ShellOpen(target); }

 private:
  fk::Prompts& scripted_;
  std::function<void(const std::string&)> during_;
  fk::Prompts* previous_ = nullptr;
};

class WriteGuardsTest : public WorkspaceTest {
 protected:
  void SetUp() override {
    WorkspaceTest::SetUp();
    InstallInputDialogs();
    project_ = MakeProject("A", {{1, "Work A"}, {21, "101.5"}});
    PutBytes(project_ / kVd3File, "report of A\r\n");
    PutBytes(project_ / kProjectDrawingFile, "0\r\nEOF\r\n");  // the browser copies none
    PutBytes(LastProject(), project_.string() + "/\r\n");
  }
  void TearDown() override {
    app::SetLockPatience({});
    fk::Forms::Reset();
    for (const char* name :
         {"frmSilt", "frmSurface", "frmFormulas", "frmHGrade2", "frmStream", "frmGrge"}) {
      ProvideWindow(name, {});
    }
    WorkspaceTest::TearDown();
  }

  std::string A() const { return project_.string(); }
  std::string WaitQuestion() const {
    return "Another copy of the program is working on the project in " + A() +
           ". Wait until it has finished?";
  }
  // What the load says after Cancel at the question.
  std::string CancelledLoad() const {
    return "Permission denied: another copy of the program is working on the project in " + A() +
           ", and nothing was done here. Try again when it has finished. The project was not "
           "opened: the window shows its defaults, and Save is refused for " +
           A() + " until the project is opened again (File > New/Open, or Exit and open it).";
  }
  // What Save, and Yes to the question before leaving, say afterwards.
  std::string RefusedSave() const {
    return "The project in " + A() +
           " was not opened: Save is refused for this folder, since saving would overwrite the "
           "project's files with what the window holds. Open the project again (File > "
           "New/Open).";
  }

  fs::path project_;
};

// ---- A load that did not read the project -------------------------------------------------------

// Another copy holds the folder's lock longer than the load waits, and the load is cancelled at
// the question, from the program's start and from File > New/Open: Save, the close box with a
// name typed and Yes, and Save after the second Cancel all write nothing. Once the other copy
// lets go before the question, the load reads the project and Save keeps it.
TEST_F(WriteGuardsTest, ALoadCancelledAtTheLockNeverLetsTheWindowWriteThere) {
  app::SetLockPatience(std::chrono::milliseconds(50));
  const Folder before = FolderBytes(project_);
  auto& data = fk::Forms::Get<FrmData>();
  {
    OtherCopyHoldingTheLock other(project_);
    ASSERT_TRUE(other.locked());

    desk_.prompts().ExpectMsgBox(WaitQuestion(), fk::Answer::kCancel).ExpectMsgBox(CancelledLoad());
    data.Show();
    ASSERT_TRUE(data.Loaded());
    EXPECT_EQ(ProjDir(), A() + "/");
    EXPECT_EQ(data.Txt("txtName").Text(), "");

    desk_.prompts().ExpectMsgBox(RefusedSave());
    data.Cmd("cmdSave").Click();

    data.Txt("txtName").SetText("typed after the cancelled load");
    desk_.prompts()
        .ExpectMsgBox("Save changes to " + A() + "?", fk::Answer::kYes)
        .ExpectMsgBox(RefusedSave());
    EXPECT_FALSE(data.UserClose());
    EXPECT_TRUE(data.Loaded()) << "the window went with what was typed";

    desk_.prompts()
        .ExpectMsgBox("Save changes to " + A() + "?", fk::Answer::kNo)
        .ExpectMsgBox(WaitQuestion(), fk::Answer::kCancel)
        .ExpectMsgBox(CancelledLoad());
    NewOpenFromTheDesignWindow(project_);
    desk_.prompts().ExpectMsgBox(RefusedSave());
    data.Cmd("cmdSave").Click();
    EXPECT_EQ(FolderBytes(project_), before);
  }
  EXPECT_EQ(desk_.prompts().Pending(), 0u);

  // The other copy lets go while this one waits, before the question: the load reads the
  // project, and Save keeps it.
  app::SetLockPatience(std::chrono::seconds(30));
  OtherCopyHoldingTheLock briefly(project_, std::chrono::milliseconds(200));
  ASSERT_TRUE(briefly.locked());
  const std::size_t shown = desk_.prompts().Shown().size();
  NewOpenFromTheDesignWindow(project_);
  EXPECT_EQ(data.Txt("txtName").Text(), "Work A");
  EXPECT_EQ(data.Rtb("rtbRes").Text(), "report of A");
  data.Cmd("cmdSave").Click();
  EXPECT_EQ(desk_.prompts().Shown().size(), shown) << "the load or Save asked or said something";
  const Folder after = FolderBytes(project_);
  EXPECT_EQ(after.at(kVd3File), before.at(kVd3File));
  EXPECT_NE(after.at(kVpdFile).find("0001. Work A\r\n"), std::string::npos);
  EXPECT_NE(after.at(kVpdFile).find("0021. 101.5\r\n"), std::string::npos);
}

// ---- The lock only while files are read or written ---------------------------------------------

// The load holds the lock while it reads the files and lets go of it before it fills the window.
TEST_F(WriteGuardsTest, TheLoadLetsGoOfTheLockBeforeItFillsTheWindow) {
  auto& data = fk::Forms::Get<FrmData>();
  data.Show();
  data.Rtb("rtbRes").SetText("");
  // Whether the folder's lock was free each time the report view changed.
  std::vector<bool> free;
  const pontivo::test::ControlWatch probe(data, [&](fk::Control& control) {
    if (control.FullName() == "rtbRes") free.push_back(LockIsFree(project_));
  });
  data.ImpData();
  ASSERT_EQ(data.Rtb("rtbRes").Text(), "report of A");
  EXPECT_EQ(free, std::vector<bool>{true});
}

// Save and the gradient dialog's "&Cal" ask about another program's work without the folder's
// lock, so that another copy can open and save the project meanwhile; they look again under the
// lock and ask again only when something changed since the first look, and No then keeps what
// the other copy wrote.
TEST_F(WriteGuardsTest, QuestionsAreAskedWithoutTheLockAndAgainOnlyAfterAChange) {
  const std::string vd1 = GradientFileText(
      {{"1", "100", "101", "0", "100", "", ""}, {"2", "75", "100.8", "25", "100", "", ""}});
  const struct {
    const char* name;
    const char* file;          // the file another program changes before the question
    bool changed_while_asked;  // ... and again while it is on the screen
    fk::Answer second;         // the answer to the question asked again
  } cases[] = {
      {"Save, nothing changed meanwhile", kVpdFile, false, fk::Answer::kOk},
      {"Save, changed meanwhile, No", kVpdFile, true, fk::Answer::kNo},
      {"Save, changed meanwhile, Yes", kVpdFile, true, fk::Answer::kYes},
      {"&Cal, nothing changed meanwhile", kVd1File, false, fk::Answer::kOk},
      {"&Cal, changed meanwhile, No", kVd1File, true, fk::Answer::kNo},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const bool save = std::string(c.file) == kVpdFile;
    PutBytes(project_ / kVd1File, vd1);
    auto& data = fk::Forms::Get<FrmData>();
    data.Show();
    data.Txt("txtName").SetText("Work A, typed");
    if (!save) {
      auto& dialog = fk::Forms::Get<FrmHGrade2>();
      dialog.Show(fk::ShowMode::kModeless);
      dialog.Grid("MSFG").SetTextMatrix(3, 2, "100.5");
    }
    const std::string others = std::string(c.file) == kVpdFile
                                   ? VpdFileText(WithTheWholeRun({{1, "Work of another copy"}}))
                                   : vd1 + "\r\n";
    const std::string meanwhile =
        std::string(c.file) == kVpdFile
            ? VpdFileText(WithTheWholeRun({{1, "Work saved while the question was shown"}}))
            : GradientFileText({{"1", "90", "101", "0", "100", "", ""},
                                {"2", "65", "100.8", "25", "100", "", ""}});
    PutBytes(project_ / c.file, others);

    const std::string question =
        A() + "/" + c.file + " was changed by another program since it was opened. Save over it?";
    std::vector<bool> lock_free;
    int asked = 0;
    PromptsWithProbe probe(desk_.prompts(), [&](const std::string& text) {
      if (text != question) return;
      lock_free.push_back(LockIsFree(project_));
      if (++asked == 1 && c.changed_while_asked) PutBytes(project_ / c.file, meanwhile);
    });
    desk_.prompts().ExpectMsgBox(question, fk::Answer::kYes);
    if (c.changed_while_asked) desk_.prompts().ExpectMsgBox(question, c.second);
    if (save) {
      data.Cmd("cmdSave").Click();
    } else {
      fk::Forms::Get<FrmHGrade2>().Cmd("cmdCal").Click();
    }
    EXPECT_EQ(desk_.prompts().Pending(), 0u);
    EXPECT_EQ(lock_free.size(), c.changed_while_asked ? 2u : 1u);
    EXPECT_TRUE(!lock_free.empty() && lock_free[0]) << "the first question held the lock";
    const std::string on_disc = Bytes(project_ / c.file);
    if (c.changed_while_asked && c.second == fk::Answer::kNo) {
      EXPECT_EQ(on_disc, meanwhile) << "the other copy's work is lost";
    } else {
      EXPECT_NE(on_disc, others);
      EXPECT_NE(on_disc, meanwhile);
    }
    fk::Forms::Reset();
    MakeProject("A", {{1, "Work A"}, {21, "101.5"}});
  }
}

// ---- A Save into a folder that holds another project --------------------------------------------

// The folder typed into "Project Directory" holds another project's files: Save asks first, No
// the default, and No writes nothing. The project's own folder, a new or an empty folder, and a
// folder this window has saved into ask nothing.
TEST_F(WriteGuardsTest, ASaveIntoAnotherProjectsFolderAsksFirst) {
  const fs::path b = MakeProject("B", {{1, "Work B"}});
  const fs::path unnamed = MakeProject("Unnamed", {{1, ""}});
  const fs::path sections_only = home_ / "Sections";
  fs::create_directories(sections_only);
  PutBytes(sections_only / kVd2File, Bytes(project_ / kVd2File));
  const fs::path damaged = home_ / "Damaged";
  fs::create_directories(damaged);
  PutBytes(damaged / kVpdFile, std::string(16, '\0'));
  const fs::path empty = home_ / "Empty";
  fs::create_directories(empty);

  const struct {
    std::string folder;
    std::string asked;  // the question, or empty: nothing asked
  } cases[] = {
      {A() + "/", ""},
      {(home_ / "New").string() + "/", ""},
      {empty.string() + "/", ""},
      {b.string() + "/", b.string() + " holds another project (Work B). Save over it?"},
      {b.string(), b.string() + " holds another project (Work B). Save over it?"},
      {unnamed.string() + "/",
       unnamed.string() + " holds another project (without a name of work). Save over it?"},
      {sections_only.string() + "/",
       sections_only.string() + " holds another project (without Data.vpd). Save over it?"},
      {damaged.string() + "/",
       damaged.string() + " holds another project (its Data.vpd cannot be read). Save over it?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    for (const fk::Answer answer : {fk::Answer::kNo, fk::Answer::kYes}) {
      if (c.asked.empty() && answer == fk::Answer::kNo) continue;
      auto& data = fk::Forms::Get<FrmData>();
      data.Show();
      data.Txt("txtProjDir").SetText(c.folder);
      const bool existed = fs::exists(c.folder);
      const Folder before = existed ? FolderBytes(c.folder) : Folder{};
      const std::size_t shown = desk_.prompts().Shown().size();
      if (!c.asked.empty()) desk_.prompts().ExpectMsgBox(c.asked, answer);
      data.Cmd("cmdSave").Click();
      ASSERT_EQ(desk_.prompts().Shown().size(), shown + (c.asked.empty() ? 0 : 1));
      if (!c.asked.empty()) {
        EXPECT_EQ(desk_.prompts().Shown().back().default_button, 2) << "Yes is the default";
        EXPECT_EQ(desk_.prompts().Shown().back().buttons, fk::MsgButtons::kYesNo);
      }
      if (answer == fk::Answer::kNo) {
        EXPECT_EQ(FolderBytes(c.folder), before) << "No wrote something";
      } else {
        EXPECT_NE(Bytes(fs::path(c.folder) / kVpdFile).find("0001. Work A\r\n"), std::string::npos);
        // Saved into once, the folder is this window's: the next Save asks nothing.
        data.Txt("txtName").SetText("Work A, again");
        data.Cmd("cmdSave").Click();
        EXPECT_EQ(desk_.prompts().Shown().size(), shown + (c.asked.empty() ? 0 : 1));
      }
      data.Unload();
      if (existed && answer == fk::Answer::kYes) {
        for (const auto& [name, bytes] : before) PutBytes(fs::path(c.folder) / name, bytes);
      }
    }
  }
  EXPECT_EQ(desk_.prompts().Pending(), 0u);
}

// The gradient dialog's "&Cal" writes Data.vd1 into the folder typed: into another project's
// folder only after the same question, No writing nothing; into a new folder without one, and
// the folder is then this window's, so that Save asks nothing either.
TEST_F(WriteGuardsTest, TheGradientDialogsWriteAsksAsSaveDoes) {
  const fs::path b = MakeProject("B", {{1, "Work B"}});
  const fs::path fresh = home_ / "Fresh";
  fs::create_directories(fresh);
  auto& data = fk::Forms::Get<FrmData>();
  data.Show();
  const auto calculate_in = [&](const fs::path& folder) {
    data.Txt("txtProjDir").SetText(folder.string() + "/");
    auto& dialog = fk::Forms::Get<FrmHGrade2>();
    dialog.Show(fk::ShowMode::kModeless);
    CalculateTwoRowGradient(dialog);
    dialog.Unload();
  };

  desk_.prompts().ExpectMsgBox(b.string() + " holds another project (Work B). Save over it?",
                               fk::Answer::kNo);
  calculate_in(b);
  EXPECT_FALSE(fs::exists(b / kVd1File));
  EXPECT_EQ(desk_.prompts().Shown().back().default_button, 2) << "Yes is the default";

  const std::size_t shown = desk_.prompts().Shown().size();
  calculate_in(fresh);
  EXPECT_TRUE(fs::exists(fresh / kVd1File));
  data.Cmd("cmdSave").Click();
  EXPECT_EQ(desk_.prompts().Shown().size(), shown) << "the window's own folder asked about";
  EXPECT_NE(Bytes(fresh / kVpdFile).find("0001. Work A\r\n"), std::string::npos);
  EXPECT_EQ(desk_.prompts().Pending(), 0u);
}

}  // namespace
}  // namespace pontivo::design_input::test
