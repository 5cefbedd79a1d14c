/*
 * Passes messages, questions, file dialogs and requests to open a target to the installed prompts,
 * or to a fallback that answers at once. The free functions turn their string views into owned
 * strings, put the application title where a dialog's title is empty, and return the answer
 * unchanged. DismissAnswer decides what a message counts as answering when nobody chooses a
 * button.
 */
#include "platform/formkit/prompts.h"

#include "platform/vb/error.h"

#include <iostream>
#include <utility>

namespace pontivo::formkit {
namespace {

// Until a desktop installs its prompts, messages go to standard error and every question is
// answered as if cancelled: nothing waits for an answer that cannot come.
class HeadlessPrompts : public Prompts {
 public:
  Answer Message(const MessageRequest& r) override {
    std::cerr << "[" << r.title << "] " << r.text << '\n';
    return DismissAnswer(r.buttons);
  }
  std::string Input(const InputRequest& r) override {
    std::cerr << "[" << r.title << "] " << r.prompt << " (no answer)\n";
    return {};
  }
  std::string OpenFile(const FileRequest&) override { return {}; }
  std::string SaveFile(const FileRequest&) override { return {}; }
  std::string PickFolder(const std::string&, const std::string&) override { return {}; }
  void ShellOpen(const std::string&) override {}
};

// Not owned: whoever installs an object must keep it alive until another, or null for the
// fallback, takes its place.
Prompts* g_prompts = nullptr;

std::string& Title() {
  // Built on first use, so the title can be set or read even while other globals are being
  // initialised.
  static std::string title = "Pontivo";
  return title;
}

std::string TitleOr(std::string_view title) {
  return title.empty() ? AppTitle() : std::string(title);
}

}  // namespace

Prompts& CurrentPrompts() {
  static HeadlessPrompts fallback;
  return g_prompts != nullptr ? *g_prompts : fallback;
}

// Returns the previous prompts, so that a temporary replacement can put them back afterwards.
Prompts* InstallPrompts(Prompts* prompts) { return std::exchange(g_prompts, prompts); }

void SetAppTitle(std::string title) { Title() = std::move(title); }
const std::string& AppTitle() { return Title(); }

Answer DismissAnswer(MsgButtons buttons) {
  // Picks Cancel where the box has that button. Otherwise a lone OK counts as OK, Yes/No as No,
  // and Abort/Retry/Ignore as Abort.
  switch (buttons) {
    case MsgButtons::kOk:
      return Answer::kOk;
    case MsgButtons::kOkCancel:
    case MsgButtons::kYesNoCancel:
    case MsgButtons::kRetryCancel:
      return Answer::kCancel;
    case MsgButtons::kYesNo:
      return Answer::kNo;
    case MsgButtons::kAbortRetryIgnore:
      return Answer::kAbort;
  }
  // Reached only by a value outside the cases above, such as one cast from an integer.
  return Answer::kCancel;
}

Answer MsgBox(std::string_view text, MsgButtons buttons, MsgIcon icon, std::string_view title,
              int default_button) {
  return CurrentPrompts().Message(
      {std::string(text), TitleOr(title), buttons, icon, default_button});
}

void MsgBoxError(const std::exception& error) {
  // The pointer form of the cast gives null for other exception types instead of throwing, and
  // those show their what() text.
  if (const auto* vbe = dynamic_cast<const vb::VbError*>(&error)) {
    MsgBox(vbe->description());
  } else {
    MsgBox(error.what());
  }
}

std::string InputBox(std::string_view prompt, std::string_view title,
                     std::string_view default_text) {
  return CurrentPrompts().Input({std::string(prompt), TitleOr(title), std::string(default_text)});
}

std::string OpenFileDialog(std::string_view title, std::string_view filter,
                           std::string_view initial_dir) {
  FileRequest r;
  r.title = TitleOr(title);
  r.filter = filter;
  r.initial_dir = initial_dir;
  return CurrentPrompts().OpenFile(r);
}

std::string SaveFileDialog(std::string_view title, std::string_view filter,
                           std::string_view default_path, std::string_view default_ext) {
  FileRequest r;
  r.title = TitleOr(title);
  r.filter = filter;
  r.default_path = default_path;
  r.default_ext = default_ext;
  return CurrentPrompts().SaveFile(r);
}

std::string BrowseFolder(std::string_view title, std::string_view initial_dir) {
  return CurrentPrompts().PickFolder(TitleOr(title), std::string(initial_dir));
}

void ShellOpen(std::string_view target) { CurrentPrompts().ShellOpen(std::string(target)); }

}  // namespace pontivo::formkit
