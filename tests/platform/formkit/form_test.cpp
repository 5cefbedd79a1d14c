// Window life cycle, the registry, modal windows through the test host, and the failure
// detection of the test desktop itself.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/formkit/testing/gtest_desktop.h"
#include "support/vb_error.h"
#include "test_forms.h"

namespace pontivo::formkit {
namespace {

using test::EventForm;
using testing::TestDesktop;

// The main window opens the dialog modally; the dialog writes its answer into the main
// window, as the silt-factor dialog does.
class MainWindow : public Form {
 public:
  MainWindow() : Form("frmMain") {}
  // A member of the window object, not a control, so Unload does not empty it. The dialog and the
  // test scripts write to it too, which gives one common order of events.
  std::vector<std::string> log;
  int activations = 0;

 private:
  void Build() override;
  void FormActivate() override { ++activations; }
};

// Returns its answer by writing to the main window, not through a result of Show.
class SiltDialog : public Form {
 public:
  // The test scripts look for the window by this name, so it must match the one given to
  // WhenShown.
  SiltDialog() : Form("frmSilt") {}

 private:
  void Build() override;
};

void MainWindow::Build() {
  // The value that remains if the dialog closes without OK.
  Add<TextBox>("txtSilt").SetText("2.75");
  Add<CommandButton>("cmdSilt").SetCaption("...");
  Add<CommandButton>("cmdWarn").SetCaption("Warn");
  OnClick("cmdSilt", [this] {
    log.push_back("before Show");
    // A modal Show comes back only when the dialog is closed, so the next line can read the
    // answer.
    Forms::Get<SiltDialog>().Show(ShowMode::kModal);
    log.push_back("after Show, txtSilt=" + Txt("txtSilt").Text());
  });
  OnClick("cmdWarn", [] { MsgBox("Careful"); });
}

void SiltDialog::Build() {
  SetCaption("Silt Factor");
  SetBorderStyle(BorderStyle::kFixedDialog);
  Add<TextBox>("txtX").Move(120, 120, 1200, 285);
  // As the default button it is also pressed by Enter in txtX, which the modal test uses.
  Add<CommandButton>("cmdOK").Move(120, 600, 1200, 375).SetCaption("OK").SetDefault(true);
  OnClick("cmdOK", [this] {
    auto& main = Forms::Get<MainWindow>();
    main.log.push_back("OK clicked");
    // Must come before Unload, which discards the dialog's controls: a later read of txtX would
    // load the window again and find its default text.
    main.Txt("txtSilt").SetText(Txt("txtX").Text());
    Unload();
    // Code after Unload in the same handler still runs, safely.
    main.log.push_back("OK done");
  });
}

// The first use of a control builds and loads the window; reading txtA after Unload does so again,
// hence two builds and two loads. The values set before are gone: the list is back to two items,
// without "three".
TEST(FormLifecycle, UnloadDiscardsControlsAndTheNextUseRebuildsTheDefaults) {
  TestDesktop desk;
  auto& f = Forms::Get<EventForm>();
  EXPECT_FALSE(f.Loaded());
  f.Txt("txtA").SetText("12");  // any use loads the window
  f.Chk("chkA").SetValue(1);
  f.Lst("lstA").AddItem("three");
  EXPECT_TRUE(f.Loaded());
  EXPECT_EQ(f.loads, 1);
  EXPECT_TRUE(f.Unload());
  EXPECT_FALSE(f.Loaded());
  EXPECT_EQ(f.Txt("txtA").Text(), "start");
  EXPECT_EQ(f.Chk("chkA").Value(), 0);
  EXPECT_EQ(f.Lst("lstA").ListCount(), 2);
  EXPECT_EQ(f.builds, 2);
  EXPECT_EQ(f.loads, 2);
  EXPECT_EQ(&Forms::Get<EventForm>(), &f) << "one instance per window class";
  EXPECT_EQ(Forms::Find("frmEvents"), &f);
}

// The number logged is the reason for closing: 0 for the title bar, 1 for Unload called by code.
// The refused attempt logs its query but no Unload, and the window stays shown.
TEST(FormLifecycle, QueryUnloadCanRefuseAndTheTitleBarCloseSaysSo) {
  TestDesktop desk;
  auto& f = Forms::Get<EventForm>();
  f.Show();
  f.refuse_unload = true;
  f.log.clear();
  EXPECT_FALSE(f.UserClose());
  EXPECT_TRUE(f.Shown());
  f.refuse_unload = false;
  EXPECT_TRUE(f.Unload());
  EXPECT_EQ(f.log, (std::vector<std::string>{"QueryUnload 0", "QueryUnload 1", "Unload"}));
}

TEST(FormLifecycle, ModalShowReturnsAfterTheScriptClosedTheWindow) {
  TestDesktop desk;
  auto& main = Forms::Get<MainWindow>();
  main.Show();
  // Registered before the click, because the modal Show inside the click handler runs the script
  // and does not return until the dialog is closed.
  desk.host().WhenShown("frmSilt", [&main](Form& dialog) {
    main.log.push_back("script");
    EXPECT_TRUE(dialog.IsModal());
    dialog.Txt("txtX").SetText("1");
    dialog.Txt("txtX").PressKey(13);  // Enter: the default button
  });
  main.Cmd("cmdSilt").Click();
  EXPECT_EQ(main.log, (std::vector<std::string>{"before Show", "script", "OK clicked", "OK done",
                                                "after Show, txtSilt=1"}));
  EXPECT_FALSE(Forms::Get<SiltDialog>().Loaded());
  EXPECT_EQ(main.activations, 2) << "closing the dialog activates the main window again";
}

// The window is already shown without a mode, and asking for it modally raises error 400.
TEST(FormLifecycle, ShowingAVisibleWindowModallyIsAnError) {
  TestDesktop desk;
  auto& main = Forms::Get<MainWindow>();
  main.Show();
  EXPECT_TRUE(pontivo::test::RaisesVbError([&] { main.Show(ShowMode::kModal); }, 400));
}

// The handler uses the captured f after Unload, so both the window object and the running handler
// have to outlive the discarded controls.
TEST(FormLifecycle, HandlerMayUnloadItsOwnWindow) {
  TestDesktop desk;
  auto& f = Forms::Get<EventForm>();
  f.OnClick("cmdOK", [&f] {
    f.Unload();
    f.log.push_back("still running");
  });
  f.Cmd("cmdOK").Click();
  EXPECT_FALSE(f.Loaded());
  EXPECT_EQ(f.log.back(), "still running");
}

TEST(TestDesktop, UnexpectedModalWindowFailsTheTestAndIsClosed) {
  TestDesktop desk;
  auto& main = Forms::Get<MainWindow>();
  main.Show();
  // The macro passes only if the statement causes exactly one non-fatal failure with this text,
  // and keeps that failure from failing the test itself.
  EXPECT_NONFATAL_FAILURE(main.Cmd("cmdSilt").Click(),
                          "the modal window 'frmSilt' was shown, but no test script expects it");
  EXPECT_FALSE(Forms::Get<SiltDialog>().Shown());
  EXPECT_EQ(main.log.back(), "after Show, txtSilt=2.75") << "the caller goes on";
}

TEST(TestDesktop, ModalWindowLeftOpenByItsScriptFailsTheTest) {
  TestDesktop desk;
  auto& main = Forms::Get<MainWindow>();
  // An empty script closes nothing, so the host must report the window once the script has
  // returned.
  desk.host().WhenShown("frmSilt", [](Form&) {});
  EXPECT_NONFATAL_FAILURE(main.Cmd("cmdSilt").Click(), "is still shown after its script");
}

// The steps build on each other. The box that differs from "Be careful" uses up that expectation,
// so the input answer is next in line for the third click. That click fails without taking it, and
// InputBox then receives "x".
TEST(TestDesktop, UnexpectedMessageBoxFailsTheTest) {
  TestDesktop desk;
  auto& main = Forms::Get<MainWindow>();
  EXPECT_NONFATAL_FAILURE(main.Cmd("cmdWarn").Click(),
                          "unexpected message box \"Careful\" (title \"Pontivo\")");
  desk.prompts().ExpectMsgBox("Be careful");
  EXPECT_NONFATAL_FAILURE(main.Cmd("cmdWarn").Click(), "where the test expected \"Be careful\"");
  desk.prompts().AnswerInput("x");
  EXPECT_NONFATAL_FAILURE(main.Cmd("cmdWarn").Click(),
                          "the next scripted answer is for another kind of prompt (input box)");
  EXPECT_EQ(InputBox("?"), "x") << "the answer stays for the prompt it was meant for";
  // The inner desktop is destroyed at the end of the block, while the macro is still watching; its
  // destructor reports the unused answer.
  EXPECT_NONFATAL_FAILURE(
      {
        TestDesktop inner;
        inner.prompts().AnswerMsgBox();
      },
      "1 scripted prompt answer(s) were never used");
}

// Width and Height are outer sizes, ScaleWidth and ScaleHeight the area inside the border and
// title. An inner width of 6000 therefore means 6000 plus the decoration outside, and an outer
// height of 7000 leaves 7000 less the decoration inside. Without a border the two agree.
TEST(FormLifecycle, WindowPropertiesAndDecorations) {
  TestDesktop desk;
  auto& f = Forms::Get<EventForm>();
  EXPECT_EQ(f.Caption(), "Events");
  EXPECT_EQ(f.ScaleWidth(), 6000);
  EXPECT_EQ(f.Width(), 6000 + f.DecorationWidth());
  f.Move(0, 0, 9000, 7000);
  EXPECT_EQ(f.Width(), 9000);
  EXPECT_EQ(f.ScaleHeight(), 7000 - f.DecorationHeight());
  f.SetBorderStyle(BorderStyle::kNone);
  EXPECT_EQ(f.DecorationWidth(), 0);
  EXPECT_EQ(f.DecorationHeight(), 0);
}

// Unlike Unload, End asks no window, so none can refuse. The log is cleared after Show to make
// sure that an empty one speaks for End alone.
TEST(FormLifecycle, EndDiscardsEveryWindowWithoutEvents) {
  TestDesktop desk;
  auto& f = Forms::Get<EventForm>();
  f.Show();
  f.log.clear();
  End();
  EXPECT_FALSE(f.Loaded());
  EXPECT_TRUE(f.log.empty()) << "no QueryUnload or Unload";
  EXPECT_TRUE(desk.host().Ended());
}

}  // namespace
}  // namespace pontivo::formkit
