// Login and password change against a user store in a throwaway per-user folder: first start,
// the comparison rules (blanks, letter case, Null, plain and protected values), every message of
// the password change, and that the store never keeps a changed password in the clear.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <fstream>
#include <filesystem>
#include <optional>
#include <string>

#include "app/frm_login.h"
#include "app/frm_open_placeholder.h"
#include "app/frm_pwd.h"
#include "app/paths.h"
#include "app/user_store.h"
#include "platform/db/database.h"
#include "platform/formkit/forms.h"
#include "platform/formkit/testing/gtest_desktop.h"
#include "platform/vb/variant.h"
#include "sqlite_fixture.h"

namespace pontivo::app {
namespace {

namespace fk = formkit;
using test::MakeSqliteDb;
using test::TempDir;

// Drives the login window and the password-change window on a scripted desktop, against a real
// SQLite user store in a temporary folder. Tests write the stored value with MakeStore or
// MakeStoreWith, type or click in the forms, then look at three things: the row in the store, the
// recorded message boxes, and after_login_, which the after-login hook raises. Expected boxes are
// queued before the action that raises them. PasswordChange adds the modal window, whose script
// has to be in place before ChangePassword() is called.
class UserStoreTest : public ::testing::Test {
 protected:
  // Both paths point into dir_, so the store and projects of whoever runs the tests are not
  // touched. Neither folder is made here: the first-start test needs them to be absent.
  void SetUp() override {
    SetUserDataDir(dir_.path() / "data");
    SetProjectsHome(dir_.path() / "Pontivo");
    SetAfterLogin([this] { ++after_login_; });
  }
  // The hook holds a pointer to this fixture, so it has to be cleared before the fixture is
  // destroyed. The paths are reset because the folder they name goes away with dir_.
  void TearDown() override {
    SetAfterLogin({});
    SetUserDataDir({});
    SetProjectsHome({});
  }

  // A store whose first row holds `value` (SQL literal: 'text' or NULL).
  void MakeStore(const std::string& value_sql) {
    // SQLite creates a missing file but not a missing folder, so the parent has to exist before
    // MakeSqliteDb runs.
    std::filesystem::create_directories(UserStorePath().parent_path());
    ASSERT_NO_FATAL_FAILURE(
        MakeSqliteDb(UserStorePath(),
                     "CREATE TABLE Pwd (pwd TEXT); INSERT INTO Pwd VALUES (" + value_sql + ");"));
  }
  // The text goes between SQL quotes as it is, so "" stores an empty text and not Null; for Null
  // use MakeStore("NULL").
  void MakeStoreWith(const std::string& text) {
    MakeStore("'" + text + "'");  // the tests' texts hold no quote
  }

  // Opens the store anew on each call, so the result is what the file holds and not what a form
  // remembers. A Variant keeps Null and empty text apart, which a plain string could not.
  static vb::Variant StoredValue() {
    db::Database store = db::Database::Open(UserStorePath(), true);
    db::Recordset rs = store.OpenTable("Pwd");
    rs.MoveFirst();
    return rs.Value("pwd");
  }

  // The form loads inside Show(), and that is where the store is created or read. A test that
  // expects a message from the load has to queue its answer before calling this.
  FrmLogin& ShowLogin() {
    auto& login = fk::Forms::Get<FrmLogin>();
    login.Show();
    return login;
  }

  // Types the password into the login window and presses Enter (the OK button).
  void TryLogin(const std::string& typed) {
    auto& login = ShowLogin();
    login.Txt("txtPassword").SetFocus();
    login.Txt("txtPassword").Type(typed + "\r");
  }

  // Queues one box, so call it before the attempt and once for each attempt that is to be refused.
  void ExpectRefused() { desk_.prompts().ExpectMsgBox("Invalid Password, try again!"); }

  // Declared before desk_, so it is destroyed after it: the folder still exists while the desktop
  // is taken down.
  TempDir dir_;
  fk::testing::TestDesktop desk_;
  // 1 after a login that opened, 0 after a refusal. A test that logs in several times has to reset
  // it itself, as SetUp runs once per test.
  int after_login_ = 0;
};

// Between the checks for absence and those for presence only the login window is shown, so its
// load is what makes both. The new store holds an empty text, which an empty box matches, so the
// very first Enter opens.
TEST_F(UserStoreTest, FirstStartCreatesTheStoreAndTheHomeFolderAndAnEmptyPasswordOpens) {
  ASSERT_FALSE(std::filesystem::exists(UserStorePath()));
  ASSERT_FALSE(std::filesystem::exists(ProjectsHome()));

  auto& login = ShowLogin();
  EXPECT_EQ(login.Caption(), "Login");
  EXPECT_TRUE(std::filesystem::is_directory(ProjectsHome()));
  ASSERT_TRUE(std::filesystem::exists(UserStorePath()));
  EXPECT_EQ(StoredValue(), vb::Variant(""));
  struct stat st {};
  ASSERT_EQ(::stat(UserStorePath().c_str(), &st), 0);
  // st_mode also carries the file type; the mask 0777 keeps the nine permission bits, and 0600 is
  // read and write for the owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "the store is for its owner only";
  // Nothing but the store itself is left in the folder.
  int entries = 0;
  for ([[maybe_unused]] const auto& e :
       std::filesystem::directory_iterator(UserStorePath().parent_path())) {
    ++entries;
  }
  // A journal or temporary file left beside the store would make this 2.
  EXPECT_EQ(entries, 1);

  login.Txt("txtPassword").SetFocus();
  login.Txt("txtPassword").Type("\r");
  EXPECT_EQ(after_login_, 1);
  EXPECT_FALSE(login.Loaded());
  EXPECT_TRUE(desk_.prompts().Messages().empty());
}

// Other tests lean on two of these properties: IsDefault lets a typed "\r" press OK, and IsCancel
// lets key 27 press Cancel.
TEST_F(UserStoreTest, LoginWindowAsStored) {
  auto& login = ShowLogin();
  EXPECT_EQ(login.Txt("txtPassword").PasswordChar(), "*");
  EXPECT_TRUE(login.Cmd("cmdOK").IsDefault());
  EXPECT_TRUE(login.Cmd("cmdCancel").IsCancel());
  EXPECT_EQ(login.BackColor(), 0x00FFC0C0u);
  EXPECT_EQ(login.Lbl("lblLabels", 1).Caption(), "&Password:");
  // The notice promises no particular CAD program: the drawings are DXF files.
  EXPECT_NE(login.Lbl("lblLabels", 2).Caption().find("Please Note : Drawings are made as DXF files"),
            std::string::npos);
}

// One row of the table in the next test. When `stored` is nullopt, `protect` is not looked at.
struct LoginCase {
  const char* name;
  std::optional<std::string> stored;  // nullopt: Null
  bool protect;                       // store the protected form of `stored`
  std::string typed;
  bool opens;
};

// Blanks around a stored plain value do not count, but typed ones do: "  Secret  " in the store
// opens with "Secret", while "Secret " typed against "Secret" is refused. Null opens like an empty
// text.
TEST_F(UserStoreTest, ComparesAsThePasswordRulesSay) {
  const LoginCase cases[] = {
      {"plain, same", "Secret", false, "Secret", true},
      {"plain, other case", "Secret", false, "secret", false},
      {"plain, typed with a leading blank", "Secret", false, " Secret", false},
      {"plain, typed with a trailing blank", "Secret", false, "Secret ", false},
      {"plain stored with blanks around it", "  Secret  ", false, "Secret", true},
      {"plain, other text", "Secret", false, "Secrets", false},
      {"empty stored, empty typed", "", false, "", true},
      {"empty stored, text typed", "", false, "x", false},
      {"Null stored, empty typed", std::nullopt, false, "", true},
      {"Null stored, text typed", std::nullopt, false, "x", false},
      {"protected, same", "Secret", true, "Secret", true},
      {"protected, other case", "Secret", true, "SECRET", false},
      {"protected, trailing blank", "Secret", true, "Secret ", false},
      {"protected empty, empty typed", "", true, "", true},
  };
  for (const LoginCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The script creates the table, which would fail if the store of the previous row were still
    // there. On the first row there is nothing to remove, and remove() then simply returns false.
    std::filesystem::remove(UserStorePath());
    if (!c.stored) {
      MakeStore("NULL");
    } else {
      MakeStoreWith(c.protect ? ProtectPassword(*c.stored) : *c.stored);
    }
    after_login_ = 0;
    if (!c.opens) ExpectRefused();
    TryLogin(c.typed);
    auto& login = fk::Forms::Get<FrmLogin>();
    if (c.opens) {
      EXPECT_EQ(after_login_, 1);
      EXPECT_FALSE(login.Loaded());
    } else {
      EXPECT_EQ(after_login_, 0);
      ASSERT_TRUE(login.Shown());
      EXPECT_EQ(desk_.prompts().Shown().back().title, "Login");
      EXPECT_TRUE(login.Txt("txtPassword").HasFocus());
      EXPECT_EQ(login.Txt("txtPassword").Text(), c.typed);
      // Unloading makes the next row's Show() load the form again and so read the new store. In
      // the other branch the login has already unloaded itself.
      login.Unload();
    }
  }
}

// None of the three stores yields a value to compare with. Even the empty password is refused, so
// a store that gave no value is not treated like one holding an empty text or Null, which an empty
// box would open.
TEST_F(UserStoreTest, UnreadableStoreIsReportedAndRefusesEveryPassword) {
  struct StoreCase {
    const char* name;
    std::string sql;  // empty: a file that is no database
    bool message;     // the load reports an error
  };
  const StoreCase cases[] = {
      {"no table Pwd", "CREATE TABLE Other (pwd TEXT);", true},
      {"empty Pwd", "CREATE TABLE Pwd (pwd TEXT);", false},
      {"no database", "", true},
  };
  for (const StoreCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(UserStorePath());
    std::filesystem::create_directories(UserStorePath().parent_path());
    if (c.sql.empty()) {
      std::FILE* f = std::fopen(UserStorePath().c_str(), "wb");
      ASSERT_NE(f, nullptr);
      // The file needs some content: SQLite takes a file of zero bytes for a valid empty database,
      // and this row would then only repeat the one without the table.
      std::fputs("this is not a database, only some text that is long enough to be a header", f);
      std::fclose(f);
    } else {
      ASSERT_NO_FATAL_FAILURE(MakeSqliteDb(UserStorePath(), c.sql));
    }
    // The desktop keeps its messages from row to row, so the load's own message is counted as a
    // difference.
    const std::size_t before = desk_.prompts().Messages().size();
    if (c.message) desk_.prompts().AnswerMsgBox();
    auto& login = ShowLogin();
    EXPECT_EQ(desk_.prompts().Messages().size() - before, c.message ? 1u : 0u);
    ExpectRefused();
    login.Txt("txtPassword").SetFocus();
    login.Txt("txtPassword").Type("\r");
    ExpectRefused();
    // No SetFocus is needed for the second try, because a refusal leaves the focus in the password
    // box.
    login.Txt("txtPassword").Type("anything\r");
    EXPECT_EQ(after_login_, 0);
    EXPECT_TRUE(login.Shown());
    login.Unload();
  }
}

TEST_F(UserStoreTest, CancelEndsTheProgramWithoutAnotherWindow) {
  MakeStoreWith("Secret");
  auto& login = ShowLogin();
  login.Txt("txtPassword").SetFocus();
  login.Txt("txtPassword").PressKey(27);  // Esc is the Cancel button
  EXPECT_TRUE(desk_.host().Ended());
  EXPECT_EQ(after_login_, 0);
  // The one window is the login itself, so nothing was shown after it.
  EXPECT_EQ(desk_.host().Shown().size(), 1u);
}

// A first start that cannot make the user store or the home of projects cannot go on: the login
// says why (the folder and the system's reason), on standard error too, and the program ends
// with a failure status, before any window is shown.
TEST_F(UserStoreTest, AFirstStartThatCannotMakeItsFoldersSaysWhyAndEnds) {
  // A regular file where a folder is needed: nothing can be created beneath it, even by root, so
  // the rows that use it fail on any account.
  const std::filesystem::path file = dir_.path() / "a-file";
  { std::ofstream(file) << "x"; }
  const struct {
    const char* name;
    std::filesystem::path data;
    std::filesystem::path home;
    long size_limit;  // bytes a file may take (0: no limit)
    std::string told;
  } cases[] = {
      {"home of projects under a file", dir_.path() / "data1", file / "Pontivo", 0,
       "Pontivo cannot start: the home of the projects " + (file / "Pontivo").string() +
           " cannot be created.\nPath not found: " + (file / "Pontivo").string() +
           "\nName a folder that can be made as ProjectsHome in Pontivo's settings."},
      {"per-user folder under a file", file / "data", dir_.path() / "Pontivo2", 0,
       "Pontivo cannot start: its user store " + (file / "data" / "suprt.db").string() +
           " cannot be created.\nPath not found: " + (file / "data").string()},
      {"files limited to 4 KB", dir_.path() / "data3", dir_.path() / "Pontivo3", 4096,
       "Pontivo cannot start: its user store " + (dir_.path() / "data3" / "suprt.db").string() +
           " cannot be created.\nThe user store " + (dir_.path() / "data3" / "suprt.db").string() +
           " cannot be created: disk I/O error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUserDataDir(c.data);
    SetProjectsHome(c.home);
    // Each row gets its own desktop, as the messages and the end of the program are read from it
    // and must not come from the row before.
    fk::testing::TestDesktop desk;
    desk.prompts().AnswerMsgBox();
    rlimit old_limit{};
    ::getrlimit(RLIMIT_FSIZE, &old_limit);
    // Writing past the file size limit raises SIGXFSZ, which by default kills the process. With
    // the signal ignored the write fails with an error instead, and SQLite reports that as "disk
    // I/O error".
    const auto old_signal = std::signal(SIGXFSZ, SIG_IGN);
    if (c.size_limit > 0) {
      rlimit limit = old_limit;
      // Only the soft limit is lowered, because a process without privileges could not raise a
      // lowered hard limit again. At SQLite's usual page size of 4096 bytes a store with one table
      // takes two pages, 8192 bytes, and so cannot fit.
      limit.rlim_cur = static_cast<rlim_t>(c.size_limit);
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    testing::internal::CaptureStderr();
    auto& login = ShowLogin();
    const std::string err = testing::internal::GetCapturedStderr();
    ::setrlimit(RLIMIT_FSIZE, &old_limit);
    // Limit and signal handling belong to the whole process. Both are put back before the checks,
    // since a failing ASSERT leaves the test at once.
    std::signal(SIGXFSZ, old_signal);
    ASSERT_EQ(desk.prompts().Messages().size(), 1u);
    const std::string told = desk.prompts().Messages()[0];
    // Compared as a prefix, so a message may go on after the part the row gives.
    EXPECT_EQ(told.substr(0, c.told.size()), c.told);
    EXPECT_EQ(desk.prompts().Shown()[0].icon, fk::MsgIcon::kCritical);
    EXPECT_EQ(err, told + "\n");
    EXPECT_TRUE(desk.host().Ended());
    EXPECT_EQ(desk.host().ExitStatus(), 1);
    EXPECT_FALSE(login.Loaded());
    EXPECT_TRUE(desk.host().Shown().empty()) << "no window is shown";
    EXPECT_EQ(after_login_, 0);
    // Only the row with a size limit can fail here; for the others the second condition is false,
    // whether or not a store exists.
    EXPECT_FALSE(std::filesystem::exists(c.data / "suprt.db") && c.size_limit > 0)
        << "no store cut short is left";
  }
}

// With the hook of SetUp cleared, a successful login shows its own next window instead of raising
// after_login_.
TEST_F(UserStoreTest, WithoutAHookTheLoginLeadsToThePlaceholderBrowser) {
  SetAfterLogin({});
  MakeStoreWith("");
  TryLogin("");
  auto& browser = fk::Forms::Get<FrmOpenPlaceholder>();
  ASSERT_TRUE(browser.Shown());
  EXPECT_EQ(browser.Name(), "frmOpen");
  EXPECT_NE(browser.Lbl("lblNotYet").Caption().find("not available"), std::string::npos);
  browser.Cmd("cmdExit").Click();
  EXPECT_TRUE(desk_.host().Ended());
}

// ---- Password change ---------------------------------------------------------------------

class PasswordChange : public UserStoreTest {
 protected:
  // Runs ChangePassword() with the script acting on the modal window.
  void Change(std::function<void(fk::Form&)> script) {
    // The script has to be registered first: the window is modal, so ChangePassword() returns only
    // once the script has closed it, by a successful change or by Cancel.
    desk_.host().WhenShown("frmPwd", std::move(script));
    ChangePassword();
    EXPECT_FALSE(fk::Forms::Get<FrmPwd>().Loaded());
  }
  // Needs both boxes and both labels to be visible. The tests take it as the sign that the old
  // password was accepted.
  static bool NewBoxesShown(fk::Form& f) {
    return f.Txt("txtNew").Visible() && f.Txt("txtREnt").Visible() && f.Lbl("lbl", 1).Visible() &&
           f.Lbl("lbl", 2).Visible();
  }
};

// The old value is plain text and the change replaces it with the protected form. The typed "  Old
// Pw " is accepted here, whereas the login refuses a password typed with extra blanks.
TEST_F(PasswordChange, FromAPlainValueToTheProtectedForm) {
  MakeStoreWith("Old Pw");
  desk_.prompts().ExpectMsgBox("Your Passward is successfully changed");
  Change([](fk::Form& f) {
    EXPECT_EQ(f.Caption(), "Password...");
    EXPECT_EQ(f.Lbl("lbl", 0).Caption(), "Enter old Passward:");
    EXPECT_FALSE(NewBoxesShown(f));
    f.Txt("txtOld").SetFocus();
    f.Txt("txtOld").Type("  Old Pw \r");  // blanks around the old password do not count here
    ASSERT_TRUE(NewBoxesShown(f));
    f.Txt("txtNew").SetText("  N3w Secret ");
    f.Txt("txtREnt").SetText("  N3w Secret ");
    f.Cmd("cmdOK").Click();
  });

  const std::string stored = StoredValue().ToText();
  EXPECT_TRUE(IsProtectedPassword(stored)) << stored;
  // rfind with position 0 can match only at the start, so this is a test for the prefix, the tag
  // of an Argon2id hash.
  EXPECT_EQ(stored.rfind("$argon2id$", 0), 0u);
  EXPECT_EQ(stored.find("N3w"), std::string::npos);
  EXPECT_LE(stored.size(), 255u);
  // The blanks around the new password were dropped.
  EXPECT_TRUE(PasswordMatches("N3w Secret", stored));
  // PasswordMatches does not drop blanks from what it is given; the window dropped them before the
  // password was protected.
  EXPECT_FALSE(PasswordMatches("  N3w Secret ", stored));
  EXPECT_FALSE(PasswordMatches("Old Pw", stored));
  // Nothing of the new password is anywhere in the file.
  std::FILE* f = std::fopen(UserStorePath().c_str(), "rb");
  ASSERT_NE(f, nullptr);
  std::string bytes;
  // The raw bytes are searched because a query shows only the live row, not what may remain in
  // unused parts of the file.
  for (int ch = std::fgetc(f); ch != EOF; ch = std::fgetc(f))
    bytes.push_back(static_cast<char>(ch));
  std::fclose(f);
  EXPECT_EQ(bytes.find("N3w Secret"), std::string::npos);

  TryLogin("N3w Secret");
  EXPECT_EQ(after_login_, 1);
}

TEST_F(PasswordChange, WrongOldPasswordByEnterOrOk) {
  MakeStoreWith("Abc");
  // One box for each attempt: "abc" by Enter, then "Abd" by OK.
  desk_.prompts()
      .ExpectMsgBox("Your Password is wrong...Try again")
      .ExpectMsgBox("Your Password is wrong...Try again");
  Change([](fk::Form& f) {
    f.Txt("txtOld").SetFocus();
    f.Txt("txtOld").Type("abc\r");  // letter case counts
    EXPECT_FALSE(NewBoxesShown(f));
    EXPECT_TRUE(f.Txt("txtOld").HasFocus());
    f.Txt("txtOld").SetText("Abd");
    f.Cmd("cmdOK").Click();  // OK checks the old password while the new boxes are hidden
    EXPECT_FALSE(NewBoxesShown(f));
    // Cancel closes the modal window; without it ChangePassword() would not return.
    f.Cmd("cmdCancel").Click();
  });
  // Still the plain text: a refused attempt does not turn it into the protected form either.
  EXPECT_EQ(StoredValue(), vb::Variant("Abc"));
}

// The two new boxes are compared with their blanks, although blanks around an accepted password
// are dropped before it is stored: "xyz" and "xyz " differ here. The store begins with a protected
// value, so the old password is checked against that form too.
TEST_F(PasswordChange, ReEnteredPasswordMustBeExactlyTheSame) {
  MakeStoreWith(ProtectPassword("Abc"));
  const std::string before = StoredValue().ToText();
  desk_.prompts()
      .ExpectMsgBox("Your ReEntered Passward is wrong..., try again")
      .ExpectMsgBox("Your ReEntered Passward is wrong..., try again");
  Change([](fk::Form& f) {
    f.Txt("txtOld").SetText("Abc");
    f.Cmd("cmdOK").Click();
    ASSERT_TRUE(NewBoxesShown(f));
    f.Txt("txtNew").SetText("xyz");
    f.Txt("txtREnt").SetText("xyz ");  // a trailing blank is a difference here
    f.Cmd("cmdOK").Click();
    EXPECT_TRUE(f.Shown());
    f.Txt("txtREnt").SetText("XYZ");
    f.Cmd("cmdOK").Click();
    EXPECT_TRUE(f.Shown());
    f.Cmd("cmdCancel").Click();
  });
  EXPECT_EQ(StoredValue().ToText(), before);
}

// The first OK checks the old password and shows the new boxes, the second accepts them. An empty
// password is stored in protected form, not as an empty text.
TEST_F(PasswordChange, EmptyNewPasswordThenOpensWithAnEmptyBox) {
  MakeStoreWith("Abc");
  desk_.prompts().ExpectMsgBox("Your Passward is successfully changed");
  Change([](fk::Form& f) {
    f.Txt("txtOld").SetText("Abc");
    f.Cmd("cmdOK").Click();
    f.Cmd("cmdOK").Click();  // both new boxes empty
  });
  const std::string stored = StoredValue().ToText();
  EXPECT_TRUE(IsProtectedPassword(stored)) << stored;
  TryLogin("");
  EXPECT_EQ(after_login_, 1);
}

// Unlike at the login, Null does not count as an empty password here. The boxes are expected in
// this order: the report of the Null, then the refusal.
TEST_F(PasswordChange, NullStoredValueIsReportedAndRefusesEveryOldPassword) {
  MakeStore("NULL");
  desk_.prompts().ExpectMsgBox("Invalid use of Null");
  desk_.prompts().ExpectMsgBox("Your Password is wrong...Try again");
  Change([](fk::Form& f) {
    f.Cmd("cmdOK").Click();  // the empty old password is refused too
    EXPECT_FALSE(NewBoxesShown(f));
    f.Cmd("cmdCancel").Click();
  });
}

TEST_F(PasswordChange, MissingStoreIsReported) {
  // Answered without giving its text; further down only the name of the store file is looked for
  // in it.
  desk_.prompts().AnswerMsgBox();
  desk_.prompts().ExpectMsgBox("Your Password is wrong...Try again");
  Change([](fk::Form& f) {
    f.Cmd("cmdOK").Click();
    f.Cmd("cmdCancel").Click();
  });
  ASSERT_FALSE(desk_.prompts().Messages().empty());
  EXPECT_NE(desk_.prompts().Messages().front().find(kUserStoreFile), std::string::npos)
      << desk_.prompts().Messages().front();
  EXPECT_FALSE(std::filesystem::exists(UserStorePath())) << "only the login creates the store";
}

TEST_F(PasswordChange, FailedWriteKeepsTheStoredPassword) {
  MakeStoreWith("Abc");
  // MakeSqliteDb opens the existing file and adds to it. The trigger aborts every UPDATE of Pwd
  // but leaves reading alone, so the old password is still accepted and only the write fails.
  ASSERT_NO_FATAL_FAILURE(MakeSqliteDb(
      UserStorePath(),
      "CREATE TRIGGER keep BEFORE UPDATE ON Pwd BEGIN SELECT RAISE(ABORT, 'store is locked'); "
      "END;"));
  desk_.prompts().AnswerMsgBox();
  Change([](fk::Form& f) {
    f.Txt("txtOld").SetText("Abc");
    f.Cmd("cmdOK").Click();
    f.Txt("txtNew").SetText("new");
    f.Txt("txtREnt").SetText("new");
    f.Cmd("cmdOK").Click();
    EXPECT_TRUE(f.Shown()) << "the window stays after a failed write";
    f.Cmd("cmdCancel").Click();
  });
  // The failure is the only message, so no report of success came with it.
  ASSERT_EQ(desk_.prompts().Messages().size(), 1u);
  EXPECT_NE(desk_.prompts().Messages()[0].find("store is locked"), std::string::npos)
      << desk_.prompts().Messages()[0];
  EXPECT_EQ(StoredValue(), vb::Variant("Abc"));
}

}  // namespace
}  // namespace pontivo::app
