// Start-up: the design tables, the splash and the hand-over to the login window.

#include "app/startup.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/design_db.h"
#include "app/frm_login.h"
#include "app/frm_splash.h"
#include "app/num_helper.h"
#include "app/paths.h"
#include "platform/formkit/forms.h"
#include "platform/formkit/testing/gtest_desktop.h"
#include "platform/vb/error.h"
#include "sqlite_fixture.h"

namespace pontivo::app {
namespace {

namespace fk = formkit;

// Runs Main on a scripted desktop and follows it from the design tables through the splash to the
// login window. Main returns while the splash is still up, and the test fires the splash's timer
// by hand, so no real time passes. The open tables and gNumHelper are global and outlive Main,
// which is why TearDown takes them down between tests.
class StartupTest : public ::testing::Test {
 protected:
  // The login window creates the user store and the home of projects: keep them out of $HOME.
  void SetUp() override {
    SetUserDataDir(home_.path() / "data");
    SetProjectsHome(home_.path() / "Pontivo");
  }
  void TearDown() override {
    CloseDesignTables();
    gNumHelper.reset();
    SetUserDataDir({});
    SetProjectsHome({});
  }
  test::TempDir home_;
  fk::testing::TestDesktop desk_;
};

TEST_F(StartupTest, SplashShowsVersionThenLoginAfterItsTimer) {
  Main(PONTIVO_RUNTIME_DIR);

  ASSERT_NE(gNumHelper, nullptr);
  auto& splash = fk::Forms::Get<FrmSplash>();
  ASSERT_TRUE(splash.Shown());
  EXPECT_FALSE(splash.IsModal());
  EXPECT_EQ(splash.Lbl("lblVersion").Caption(), "Version 1.0.0");
  EXPECT_EQ(splash.Lbl("lblProductName").Caption(), "Pontivo");
  EXPECT_EQ(splash.Lbl("lblCompanyProduct").Caption(), "Quorvelsoft");
  EXPECT_EQ(splash.Tmr("Timer1").Interval(), 2000);
  EXPECT_TRUE(splash.Tmr("Timer1").Running());
  // The login must not be loaded yet: its load would already create the user store.
  EXPECT_FALSE(fk::Forms::Get<FrmLogin>().Loaded());

  // The design tables are open and readable.
  gRsCatchment.MoveFirst();
  EXPECT_FALSE(gRsCatchment.Eof());

  // Stands for the end of the 2000 ms interval; this one tick both unloads the splash and shows
  // the login.
  ASSERT_TRUE(splash.Tmr("Timer1").Tick());
  EXPECT_FALSE(splash.Loaded());
  EXPECT_TRUE(fk::Forms::Get<FrmLogin>().Shown());
  EXPECT_EQ(fk::Forms::Get<FrmLogin>().Caption(), "Login");
}

TEST_F(StartupTest, MissingDesignTablesStopBeforeAnyWindow) {
  const auto empty = std::filesystem::temp_directory_path() / "pontivo-startup-empty";
  std::filesystem::create_directories(empty);
  // The folder has a fixed name and may remain from an earlier run, so a database in it is removed
  // first.
  std::filesystem::remove(empty / kDesignDbFile);

  try {
    Main(empty);
    FAIL() << "Main opened design tables that do not exist";
  } catch (const vb::VbError& e) {
    EXPECT_EQ(e.number(), 3024);
    EXPECT_NE(e.description().find(kDesignDbFile), std::string::npos) << e.description();
    EXPECT_EQ(FatalErrorText(e.number(), e.description()),
              "Run-time error '3024':\n\n" + e.description());
  }
  // The error reaches the caller as an exception only; Main itself shows neither a window nor a
  // message box.
  EXPECT_FALSE(fk::Forms::AnyShown());
  EXPECT_TRUE(desk_.prompts().Messages().empty());
}

}  // namespace
}  // namespace pontivo::app
