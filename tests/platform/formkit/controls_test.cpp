// Controls of a window model under the test desktop: which events code and simulated input
// raise, control arrays, lookup failures and the handler guard.
#include <gtest/gtest.h>

#include "platform/formkit/keys.h"
#include "platform/formkit/testing/gtest_desktop.h"
#include "support/vb_error.h"
#include "test_forms.h"

namespace pontivo::formkit {
namespace {

using test::EventForm;
using testing::TestDesktop;

// Drives the controls of an EventForm under the test desktop, by code and by simulated input, and
// compares what its handlers logged with the expected lines. The desktop is a member, so it exists
// before SetUp shows the form. form() asks the registry at every call, so a test can unload the
// window and go on with the rebuilt one. The log is compared as a whole and in order, so a surplus
// event fails a test just as a missing one does.
class FormkitControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form().Show();
    // Cleared after Show, so that events raised while the window is built and shown do not count
    // in a test.
    form().log.clear();
  }
  EventForm& form() { return Forms::Get<EventForm>(); }
  std::vector<std::string>& log() { return form().log; }

  TestDesktop desk_;
};

// An empty expected list states that the action raises no event at all.
TEST_F(FormkitControlsTest, SettingAValueRaisesItsEventOnlyWhenItChanges) {
  struct Case {
    const char* name;
    // Takes the form as a parameter, because the loop rebuilds the window before each case runs.
    std::function<void(EventForm&)> set;
    std::vector<std::string> expected;
  } cases[] = {
      {"text changes", [](EventForm& f) { f.Txt("txtA").SetText("12"); }, {"Change txtA=12"}},
      {"same text", [](EventForm& f) { f.Txt("txtA").SetText("start"); }, {}},
      {"check ticked", [](EventForm& f) { f.Chk("chkA").SetValue(1); }, {"Click chkA=1"}},
      {"check unchanged", [](EventForm& f) { f.Chk("chkA").SetValue(0); }, {}},
      {"check greyed", [](EventForm& f) { f.Chk("chkA").SetValue(2); }, {"Click chkA=2"}},
      {"option selected", [](EventForm& f) { f.Opt("optA", 1).SetValue(true); }, {"Click optA(1)"}},
      {"option already selected", [](EventForm& f) { f.Opt("optA", 0).SetValue(true); }, {}},
      {"option cleared", [](EventForm& f) { f.Opt("optA", 0).SetValue(false); }, {}},
      {"list selected", [](EventForm& f) { f.Lst("lstA").SetListIndex(1); }, {"Click lstA=two"}},
      {"list unchanged", [](EventForm& f) { f.Lst("lstA").SetListIndex(-1); }, {}},
      {"drop-down list by text",
       [](EventForm& f) { f.Cbo("cboUnit").SetText("Hectares"); },
       {"Click cboUnit=Hectares"}},
      {"editable combo text",
       [](EventForm& f) { f.Cbo("cboFree").SetText("11.00"); },
       {"Change cboFree=11.00"}},
      {"editable combo pick: Click only",
       [](EventForm& f) { f.Cbo("cboFree").SetListIndex(1); },
       {}},
      {"label caption (no handler)",
       [](EventForm& f) { f.Lbl("lblOArea", 2).SetCaption("9"); },
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Unload and Show bring back the default values. Without them "same text" would start from the
    // "12" of the case before instead of "start", and would log a change. The log belongs to the
    // form object and outlives Unload, which writes to it too, hence the clear.
    form().Unload();
    form().Show();
    log().clear();
    c.set(form());
    EXPECT_EQ(log(), c.expected);
  }
}

// The log holds one line for the click: optA(0), switched off by its neighbour, raises no Click of
// its own.
TEST_F(FormkitControlsTest, OptionButtonsAreExclusiveWithinTheirContainerOnly) {
  EXPECT_TRUE(form().Opt("optA", 0).Value());
  EXPECT_TRUE(form().Opt("optOut").Value());
  form().Opt("optA", 1).Click();  // the user's click
  EXPECT_FALSE(form().Opt("optA", 0).Value());
  EXPECT_TRUE(form().Opt("optA", 1).Value());
  EXPECT_TRUE(form().Opt("optOut").Value()) << "an option outside the frame is another group";
  EXPECT_EQ(log(), std::vector<std::string>{"Click optA(1)"});
}

// Indexes 4 to 9 are a hole in the array. The one handler tells the elements apart by the index it
// is given, here 12 and then 3.
TEST_F(FormkitControlsTest, ControlArrayWithSparseIndexesSharesOneHandler) {
  EXPECT_EQ(form().Indexes("lblOArea"), (std::vector<int>{0, 1, 2, 3, 10, 11, 12, 13}));
  form().Lbl("lblOArea", 12).Click();
  form().Lbl("lblOArea", 3).Click();
  EXPECT_EQ(log(), (std::vector<std::string>{"Click lblOArea(12)", "Click lblOArea(3)"}));
}

// Each use must raise the given error number with a description that contains the given text; the
// text is a fragment, not the whole message. The list has two items, so ListIndex 2 is the first
// value past the end, while -1 (nothing selected) is allowed.
TEST_F(FormkitControlsTest, MissingControlsAndWrongKindsRaiseRunTimeErrors) {
  struct Case {
    const char* name;
    std::function<void()> use;
    int number;
    const char* text;
  } cases[] = {
      {"hole in an array", [this] { form().Lbl("lblOArea", 5); }, 340,
       "Control array element 'lblOArea(5)' doesn't exist"},
      {"unknown name", [this] { form().Ctl("txtNope"); }, 340, "'txtNope' doesn't exist"},
      {"array without index", [this] { form().Ctl("optA"); }, 340, "give an index"},
      {"wrong kind", [this] { form().Txt("chkA"); }, 13, "is a check box, not a text box"},
      {"no caption", [this] { form().Ctl("txtA").SetCaption("x"); }, 438, "has no Caption"},
      {"check value", [this] { form().Chk("chkA").SetValue(3); }, 380, "chkA.Value"},
      {"list index", [this] { form().Lst("lstA").SetListIndex(2); }, 380, "ListIndex"},
      {"list item", [this] { form().Lst("lstA").List(5); }, 381, "lstA"},
      {"not in drop-down list", [this] { form().Cbo("cboUnit").SetText("Acres"); }, 383,
       "read-only"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.use();
      // Reached only if the use raised nothing; the failure is recorded and the loop goes on with
      // the next case.
      ADD_FAILURE() << "no error";
    } catch (const vb::VbError& e) {
      EXPECT_EQ(e.number(), c.number);
      EXPECT_NE(e.description().find(c.text), std::string::npos) << e.description();
    }
  }
}

// The handler's error must not leave Click; it ends as a box with the application's title and a
// single OK button.
TEST_F(FormkitControlsTest, UntrappedErrorInAHandlerBecomesAMessageBox) {
  desk_.prompts().ExpectMsgBox("File not found");
  form().Cmd("cmdFail").Click();  // returns normally
  // An ASSERT, since the next lines read element 0 and must not run on an empty list.
  ASSERT_EQ(desk_.prompts().Shown().size(), 1u);
  EXPECT_EQ(desk_.prompts().Shown()[0].title, AppTitle());
  EXPECT_EQ(desk_.prompts().Shown()[0].buttons, MsgButtons::kOk);
}

// Keys go in one at a time, each with its own KeyPress and, if kept, its own Change. "1a2." gives
// the texts 1, 12 and "12."; the "a" is discarded, so it changes nothing and logs only the
// discard.
TEST_F(FormkitControlsTest, TypingRunsKeyPressWhichMayDiscardTheKey) {
  auto& t = form().Txt("txtA");
  t.SetText("");
  log().clear();
  t.Type("1a2.");
  EXPECT_EQ(t.Text(), "12.");
  EXPECT_EQ(log(), (std::vector<std::string>{"Change txtA=1", "discard a", "Change txtA=12",
                                             "Change txtA=12."}));
  // Backspace removes the character before the caret, the point typed last.
  t.Type("\b");
  EXPECT_EQ(t.Text(), "12");
  // Typing goes in at the caret and replaces the selection.
  t.SetSelStart(0);
  // Caret 0 and length 1 select the "1" of "12". The 9 takes its place, giving "92" with the caret
  // behind the new character, at 1.
  t.SetSelLength(1);
  t.Type("9");
  EXPECT_EQ(t.Text(), "92");
  EXPECT_EQ(t.SelStart(), 1);
  // MaxLength limits the user, not the code.
  auto& m = form().Txt("txtMax");
  // Typing stops at three characters and drops the 4 and 5; SetText below stores all six.
  m.Type("12345");
  EXPECT_EQ(m.Text(), "123");
  m.SetText("123456");
  EXPECT_EQ(m.Text(), "123456");
}

// In the text box Enter goes to cmdOK and Esc to cmdCancel. With cmdCancel as the target, Enter
// presses that button instead of the default one, so cmdCancel is logged twice.
TEST_F(FormkitControlsTest, EnterAndEscClickTheDefaultAndCancelButtons) {
  form().Txt("txtA").PressKey(kKeyReturn);
  form().Txt("txtA").PressKey(kKeyEscape);
  form().Cmd("cmdFail").SetEnabled(false);
  form().Cmd("cmdCancel").PressKey(kKeyReturn);  // Enter on a button presses that button
  EXPECT_EQ(log(), (std::vector<std::string>{"Click cmdOK", "Click cmdCancel", "Click cmdCancel"}));
  // Had the handler run, its error would have shown a message box, so an empty prompt list proves
  // that it did not.
  form().Cmd("cmdFail").Click();  // disabled: the user cannot click it
  EXPECT_TRUE(desk_.prompts().Shown().empty());
}

TEST_F(FormkitControlsTest, SentKeysWaitUntilTheHandlerHasReturned) {
  std::vector<std::string> seen;
  // A handler that sends a key sees none of its effect before it returns.
  form().Txt("txtA").SetText("");
  form().OnClick("cmdOK", [&] {
    // The key codes of the digits follow one another, so this is the key 7.
    form().Txt("txtA").SendKey(kKey0 + 7);
    seen.push_back("handler sees '" + form().Txt("txtA").Text() + "'");
  });
  // The waiting key is delivered before Click returns, so the next line already sees the 7.
  form().Cmd("cmdOK").Click();
  seen.push_back("after '" + form().Txt("txtA").Text() + "'");
  EXPECT_EQ(seen, (std::vector<std::string>{"handler sees ''", "after '7'"}));
}

// The handlers are attached after the window was shown, so the first focus on txtA is not
// recorded. Of the four SetFocus calls the third changes nothing, as txtA already has the focus,
// which leaves Lost, Got, Lost.
TEST_F(FormkitControlsTest, FocusMovesWithLostAndGotFocus) {
  std::vector<std::string> seen;
  form().OnGotFocus("txtA", [&] { seen.push_back("Got txtA"); });
  form().OnLostFocus("txtA", [&] { seen.push_back("Lost txtA"); });
  EXPECT_TRUE(form().Txt("txtA").HasFocus()) << "showing focuses the first in tab order";
  form().Chk("chkA").SetFocus();
  form().Txt("txtA").SetFocus();
  form().Txt("txtA").SetFocus();
  form().Chk("chkA").SetFocus();
  EXPECT_EQ(seen, (std::vector<std::string>{"Lost txtA", "Got txtA", "Lost txtA"}));
  EXPECT_TRUE(form().Chk("chkA").HasFocus());
  form().Txt("txtA").SetVisible(false);
  // A hidden control cannot take the focus: the call raises error 5.
  EXPECT_TRUE(pontivo::test::RaisesVbError([&] { form().Txt("txtA").SetFocus(); }, 5));
}

// The test fires the timer by hand through Tick, which returns whether it fired. The first tick
// runs the handler, which disables the timer, so the second does nothing and the log has one line.
TEST_F(FormkitControlsTest, TimerFiresOnlyWhileRunning) {
  auto& t = form().Tmr("tmrA");
  EXPECT_TRUE(desk_.host().TimerActive(t));
  EXPECT_TRUE(t.Tick());
  EXPECT_FALSE(t.Tick()) << "the handler disabled it";
  EXPECT_FALSE(desk_.host().TimerActive(t));
  EXPECT_EQ(log(), std::vector<std::string>{"Timer"});
}

// Inserting at 0 moves "two" from 1 to 2 and the selection goes with it. Removing the selected
// item leaves nothing selected (-1) rather than choosing a neighbour; two of the three items
// remain.
TEST_F(FormkitControlsTest, ListEditingKeepsTheSelectionOnItsItem) {
  auto& l = form().Lst("lstA");
  l.SetListIndex(1);
  l.AddItem("zero", 0);
  EXPECT_EQ(l.ListIndex(), 2);
  EXPECT_EQ(l.Text(), "two");
  l.RemoveItem(2);
  EXPECT_EQ(l.ListIndex(), -1);
  EXPECT_EQ(l.ListCount(), 2);
  l.Clear();
  EXPECT_EQ(l.ListCount(), 0);
  EXPECT_EQ(l.Text(), "");
}

}  // namespace
}  // namespace pontivo::formkit
