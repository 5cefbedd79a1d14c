/*
 * Stands in for the desktop in tests by running queued scripts and handing out queued answers
 * instead of waiting for a person. TestHost::ShowForm runs a modal window's script inside the
 * call, so the code under test sees the show return only after the window is closed, as on a
 * desktop. ScriptedPrompts records each prompt, then Take() matches it against the front of one
 * queue shared by all prompt kinds, so answers must be queued in the order the prompts appear.
 * Surprises go through Fail(), which records them and lets the run continue.
 */
#include "platform/formkit/testing/test_host.h"

#include <iostream>
#include <utility>

namespace pontivo::formkit::testing {
namespace {

std::string_view KindText(PromptKind kind) {
  switch (kind) {
    case PromptKind::kMessage:
      return "message box";
    case PromptKind::kInput:
      return "input box";
    case PromptKind::kOpenFile:
      return "open-file dialog";
    case PromptKind::kSaveFile:
      return "save-file dialog";
    case PromptKind::kFolder:
      return "folder picker";
  }
  return "prompt";
}

}  // namespace

// ---- TestHost ---------------------------------------------------------------------------------

TestHost::TestHost(FailureReporter on_failure) : on_failure_(std::move(on_failure)) {}

// Recorded before it is reported, so Failures() holds the message even when a reporter is
// installed.
void TestHost::Fail(const std::string& message) {
  failures_.push_back(message);
  if (on_failure_) {
    on_failure_(message);
  } else {
    std::cerr << "TestHost: " << message << '\n';
  }
}

TestHost& TestHost::WhenShown(std::string form_name, std::function<void(Form&)> script) {
  scripts_[std::move(form_name)].push_back(std::move(script));
  return *this;
}

// A window whose scripts have all run keeps an empty queue in the map and adds 0 here.
std::size_t TestHost::PendingScripts() const {
  std::size_t n = 0;
  for (const auto& [name, queue] : scripts_) n += queue.size();
  return n;
}

// Activation comes first and the script second, so the script finds the window as its activate
// handler left it. A modeless show ends after activation, leaving the form as the active one.
void TestHost::ShowForm(Form& form, bool modal) {
  shown_.push_back({form.Name(), modal});
  Form* previous = active_;
  active_ = &form;
  form.RaiseActivate();
  // The activate handler may already have hidden or unloaded the form, and then there is nothing
  // to focus.
  if (form.Shown()) form.FocusFirstControl();
  if (!modal) return;

  auto it = scripts_.find(form.Name());
  if (it == scripts_.end() || it->second.empty()) {
    Fail("the modal window '" + form.Name() + "' was shown, but no test script expects it");
  } else {
    // Taken off the queue before it runs, so a script that leads to the same window being shown
    // again gets the next script and not itself.
    auto script = std::move(it->second.front());
    it->second.pop_front();
    // An exception from the script becomes a reported failure and doesn't escape into the code
    // that showed the window, so the clean-up below still runs.
    try {
      script(form);
    } catch (const std::exception& e) {
      Fail("the script for the modal window '" + form.Name() + "' failed: " + e.what());
    } catch (...) {
      Fail("the script for the modal window '" + form.Name() + "' failed");
    }
    if (form.Shown()) {
      Fail("the modal window '" + form.Name() +
           "' is still shown after its script; the script must hide or unload it");
    }
  }
  // Closes a window that had no script or was left open by it; otherwise the caller would go on
  // with a modal window still visible.
  if (form.Shown()) form.Hide();
  // Closing a modal window activates the window beneath it again.
  active_ = previous;
  // With frmSilt shown modally over frmData, frmData gets its activate event again here, unless it
  // was hidden in the meantime.
  if (previous != nullptr && previous->Shown()) previous->RaiseActivate();
}

// Forgets the form only if it is the active one; hiding a window in the background leaves the
// active one as it is.
void TestHost::HideForm(Form& form) {
  if (active_ == &form) active_ = nullptr;
}

void TestHost::UnloadForm(Form& form) {
  if (active_ == &form) active_ = nullptr;
}

// Keeps the set equal to the running timers; repeated calls in the same state change nothing.
void TestHost::TimerChanged(Timer& timer) {
  if (timer.Running()) {
    timers_.insert(&timer);
  } else {
    timers_.erase(&timer);
  }
}

void TestHost::TimerRemoved(Timer& timer) { timers_.erase(&timer); }

// ---- ScriptedPrompts --------------------------------------------------------------------------

ScriptedPrompts::ScriptedPrompts(FailureReporter on_failure) : on_failure_(std::move(on_failure)) {}

void ScriptedPrompts::Fail(const std::string& message) {
  failures_.push_back(message);
  if (on_failure_) {
    on_failure_(message);
  } else {
    std::cerr << "ScriptedPrompts: " << message << '\n';
  }
}

ScriptedPrompts& ScriptedPrompts::AnswerMsgBox(Answer answer) {
  // nullopt as the expected text means that Take() accepts whatever the box says.
  answers_.push_back({PromptKind::kMessage, std::nullopt, answer, {}});
  return *this;
}

ScriptedPrompts& ScriptedPrompts::ExpectMsgBox(std::string text, Answer answer) {
  answers_.push_back({PromptKind::kMessage, std::move(text), answer, {}});
  return *this;
}

ScriptedPrompts& ScriptedPrompts::AnswerInput(std::string typed) {
  // Only the typed text matters for this kind: Input() never reads the answer field, and an empty
  // text is what makes it a cancel.
  answers_.push_back({PromptKind::kInput, std::nullopt, Answer::kOk, std::move(typed)});
  return *this;
}

ScriptedPrompts& ScriptedPrompts::ExpectInput(std::string prompt, std::string typed) {
  answers_.push_back({PromptKind::kInput, std::move(prompt), Answer::kOk, std::move(typed)});
  return *this;
}

ScriptedPrompts& ScriptedPrompts::AnswerOpenFile(std::string path) {
  answers_.push_back({PromptKind::kOpenFile, std::nullopt, Answer::kOk, std::move(path)});
  return *this;
}

ScriptedPrompts& ScriptedPrompts::AnswerSaveFile(std::string path) {
  answers_.push_back({PromptKind::kSaveFile, std::nullopt, Answer::kOk, std::move(path)});
  return *this;
}

ScriptedPrompts& ScriptedPrompts::AnswerFolder(std::string path) {
  answers_.push_back({PromptKind::kFolder, std::nullopt, Answer::kOk, std::move(path)});
  return *this;
}

std::vector<std::string> ScriptedPrompts::Messages() const {
  std::vector<std::string> out;
  for (const auto& r : shown_) {
    if (r.kind == PromptKind::kMessage) out.push_back(r.text);
  }
  return out;
}

// Matches by kind first and text second, and the two mismatches differ: a wrong kind gives no
// answer, a wrong text still gives one.
std::optional<ScriptedPrompts::Scripted> ScriptedPrompts::Take(PromptKind kind,
                                                               const std::string& shown_text,
                                                               const std::string& title) {
  const std::string what =
      std::string(KindText(kind)) + " \"" + shown_text + "\" (title \"" + title + "\")";
  if (answers_.empty()) {
    Fail("unexpected " + what + ": no answer was scripted");
    return std::nullopt;
  }
  // The answer stays queued for a later prompt of its own kind. With only an input "0.5" queued,
  // an unexpected message box is reported and dismissed, and the next input box still gets "0.5".
  if (answers_.front().kind != kind) {
    Fail("unexpected " + what + ": the next scripted answer is for another kind of prompt (" +
         std::string(KindText(answers_.front().kind)) + ")");
    return std::nullopt;
  }
  Scripted s = std::move(answers_.front());
  answers_.pop_front();
  // Reported, but the answer is used up and returned all the same, so one changed wording doesn't
  // shift the answers of the prompts that follow.
  if (s.expected && *s.expected != shown_text) {
    Fail("the " + what + " was shown where the test expected \"" + *s.expected + "\"");
  }
  return s;
}

Answer ScriptedPrompts::Message(const MessageRequest& request) {
  // Recorded before an answer is sought, so Shown() and Messages() include prompts that nobody
  // scripted.
  shown_.push_back({PromptKind::kMessage,
                    request.text,
                    request.title,
                    request.buttons,
                    request.icon,
                    {},
                    {},
                    request.default_button});
  auto s = Take(PromptKind::kMessage, request.text, request.title);
  // Without an answer the box counts as dismissed: a Yes/No box gives No, an OK/Cancel box gives
  // Cancel.
  return s ? s->answer : DismissAnswer(request.buttons);
}

std::string ScriptedPrompts::Input(const InputRequest& request) {
  shown_.push_back({PromptKind::kInput,
                    request.prompt,
                    request.title,
                    MsgButtons::kOkCancel,
                    MsgIcon::kNone,
                    request.default_text,
                    {}});
  auto s = Take(PromptKind::kInput, request.prompt, request.title);
  return s ? s->text : std::string();
}

std::string ScriptedPrompts::OpenFile(const FileRequest& request) {
  // A file dialog has no message, so its title fills both text fields and is what a failure report
  // quotes; the filter goes into default_text.
  shown_.push_back({PromptKind::kOpenFile, request.title, request.title, MsgButtons::kOkCancel,
                    MsgIcon::kNone, request.filter, request.initial_dir});
  auto s = Take(PromptKind::kOpenFile, request.title, request.title);
  return s ? s->text : std::string();
}

std::string ScriptedPrompts::SaveFile(const FileRequest& request) {
  shown_.push_back({PromptKind::kSaveFile, request.title, request.title, MsgButtons::kOkCancel,
                    MsgIcon::kNone, request.filter, request.default_path});
  auto s = Take(PromptKind::kSaveFile, request.title, request.title);
  return s ? s->text : std::string();
}

std::string ScriptedPrompts::PickFolder(const std::string& title, const std::string& initial_dir) {
  shown_.push_back(
      {PromptKind::kFolder, title, title, MsgButtons::kOkCancel, MsgIcon::kNone, {}, initial_dir});
  auto s = Take(PromptKind::kFolder, title, title);
  return s ? s->text : std::string();
}

// Needs no scripted answer and reports no failure; a test checks the targets through
// ShellOpened().
void ScriptedPrompts::ShellOpen(const std::string& target) { shell_opened_.push_back(target); }

}  // namespace pontivo::formkit::testing
