#pragma once
// Test doubles of the desktop: a host that runs a script for each modal window, prompts that
// answer from a queue, both reporting anything unexpected as a test failure. gtest_desktop.h
// installs them for one test (TestDesktop) and turns their failures into gtest failures.
//
//   TestDesktop desk;                                  // in a test
//   desk.host().WhenShown("frmSilt", [](Form& f) {     // the next modal show of frmSilt
//     f.Txt("txtX").SetText("1");
//     f.Cmd("cmdOK").Click();                          // must hide or unload it
//   });
//   desk.prompts().ExpectMsgBox("Enter Valid HFL...");   // exact text, answered OK
//   desk.prompts().AnswerInput("0.5");                   // next input box gets "0.5"
//   formkit::Forms::Get<FrmData>().Cmd("cmdSlit").Click();
//   EXPECT_EQ(desk.prompts().Messages().size(), 1u);
//
// A modal window without a script, a modal window still shown after its script, and a prompt
// without a queued answer (or with another text than expected) are reported as failures; the
// window is then hidden and the prompt answered as if dismissed (Cancel, No, or OK), so the
// code under test goes on. Modeless windows are only marked visible. Timers never fire by
// themselves: call Timer::Tick().

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/formkit/clipboard.h"
#include "platform/formkit/form.h"
#include "platform/formkit/headless_host.h"
#include "platform/formkit/prompts.h"

namespace pontivo::formkit::testing {

// Receives the description of each unexpected event; without one, failures are collected
// (Failures()) and written to standard error.
using FailureReporter = std::function<void(const std::string&)>;

class TestHost : public HeadlessHost {
 public:
  struct Showing {
    std::string form;
    bool modal = false;
  };

  explicit TestHost(FailureReporter on_failure = {});

  // The script for the next modal showing of `form_name`; scripts of one window run one per
  // showing, in the order given.
  TestHost& WhenShown(std::string form_name, std::function<void(Form&)> script);
  std::size_t PendingScripts() const;
  // Every Show, in order.
  const std::vector<Showing>& Shown() const { return shown_; }
  // Whether the timer control would be ticking on a desktop.
  bool TimerActive(const Timer& timer) const { return timers_.count(&timer) != 0; }
  const std::vector<std::string>& Failures() const { return failures_; }
  // Runs `hook` (on the thread that calls PrepareLayer) for each layer prepared from now on,
  // with the stop flag of the preparation (null: none); an empty one prepares nothing again.
  // Set it while no thread prepares a layer.
  using PrepareHook =
      std::function<void(const std::shared_ptr<const DrawingList>&, const std::atomic<bool>*)>;
  void OnPrepareLayer(PrepareHook hook) { prepare_hook_ = std::move(hook); }
  void PrepareLayer(const std::shared_ptr<const DrawingList>& layer,
                    const std::atomic<bool>* stop) override {
    if (prepare_hook_) prepare_hook_(layer, stop);
  }

  void ShowForm(Form& form, bool modal) override;
  void HideForm(Form& form) override;
  void UnloadForm(Form& form) override;
  void TimerChanged(Timer& timer) override;
  void TimerRemoved(Timer& timer) override;

 private:
  void Fail(const std::string& message);

  FailureReporter on_failure_;
  std::map<std::string, std::deque<std::function<void(Form&)>>, std::less<>> scripts_;
  std::vector<Showing> shown_;
  std::set<const Timer*> timers_;
  std::vector<std::string> failures_;
  Form* active_ = nullptr;
  PrepareHook prepare_hook_;
};

enum class PromptKind { kMessage, kInput, kOpenFile, kSaveFile, kFolder };

// One prompt as it was shown.
struct PromptRecord {
  PromptKind kind = PromptKind::kMessage;
  std::string text;  // message, input prompt, or dialog title
  std::string title;
  MsgButtons buttons = MsgButtons::kOk;
  MsgIcon icon = MsgIcon::kNone;
  std::string default_text;  // input box default; file dialog filter
  std::string start;         // file and folder dialogs: initial folder or default path
  int default_button = 1;    // message box: the button Enter presses (MessageRequest)
};

class ScriptedPrompts : public Prompts {
 public:
  explicit ScriptedPrompts(FailureReporter on_failure = {});

  // Answers for the next prompts, used in order.
  ScriptedPrompts& AnswerMsgBox(Answer answer = Answer::kOk);
  // As AnswerMsgBox, and the box must show exactly `text`.
  ScriptedPrompts& ExpectMsgBox(std::string text, Answer answer = Answer::kOk);
  ScriptedPrompts& AnswerInput(std::string typed);  // "" is Cancel
  ScriptedPrompts& ExpectInput(std::string prompt, std::string typed);
  ScriptedPrompts& AnswerOpenFile(std::string path);  // "" is Cancel
  ScriptedPrompts& AnswerSaveFile(std::string path);
  ScriptedPrompts& AnswerFolder(std::string path);

  const std::vector<PromptRecord>& Shown() const { return shown_; }
  // The texts of the message boxes shown, in order.
  std::vector<std::string> Messages() const;
  std::size_t Pending() const { return answers_.size(); }
  const std::vector<std::string>& ShellOpened() const { return shell_opened_; }
  const std::vector<std::string>& Failures() const { return failures_; }

  Answer Message(const MessageRequest& request) override;
  std::string Input(const InputRequest& request) override;
  std::string OpenFile(const FileRequest& request) override;
  std::string SaveFile(const FileRequest& request) override;
  std::string PickFolder(const std::string& title, const std::string& initial_dir) override;
  void ShellOpen(const std::string& target) override;

 private:
  struct Scripted {
    PromptKind kind;
    std::optional<std::string> expected;
    Answer answer = Answer::kOk;
    std::string text;
  };
  // The queued answer for a prompt of `kind`, or nullopt after reporting a failure.
  std::optional<Scripted> Take(PromptKind kind, const std::string& shown_text,
                               const std::string& title);
  void Fail(const std::string& message);

  FailureReporter on_failure_;
  std::deque<Scripted> answers_;
  std::vector<PromptRecord> shown_;
  std::vector<std::string> shell_opened_;
  std::vector<std::string> failures_;
};

}  // namespace pontivo::formkit::testing
