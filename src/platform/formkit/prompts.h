#pragma once
// Message boxes, input boxes, file and folder dialogs and opening a file or address with the
// desktop's program: one interface for the whole program. The Qt binding installs QtPrompts;
// tests install testing::ScriptedPrompts, which answers from a queue and fails the test on a
// prompt nobody expected.
//
//   formkit::SetAppTitle("Pontivo");
//   formkit::MsgBox("Enter Valid HFL...");                          // OK only, app title
//   if (formkit::MsgBox("Adjust HFL?", formkit::MsgButtons::kYesNo, formkit::MsgIcon::kQuestion,
//                       "HFL") == formkit::Answer::kYes) { ... }
//   std::string v = formkit::InputBox("Enter value to Add :", "Plus + Value", "0");  // "" = Cancel
//   std::string f = formkit::OpenFileDialog("Select DEM", "GeoTIFF (*.tif)|*.tif", dir);
//
// File filters are written as alternating descriptions and patterns separated by "|":
// "GeoTIFF (*.tif;*.tiff)|*.tif;*.tiff|All files (*.*)|*.*".

#include <exception>
#include <string>
#include <string_view>

namespace pontivo::formkit {

// Button sets and icons with the classic runtime's values.
enum class MsgButtons {
  kOk = 0,
  kOkCancel = 1,
  kAbortRetryIgnore = 2,
  kYesNoCancel = 3,
  kYesNo = 4,
  kRetryCancel = 5,
};
enum class MsgIcon {
  kNone = 0,
  kCritical = 16,
  kQuestion = 32,
  kExclamation = 48,
  kInformation = 64
};

// The button pressed (vbOK = 1 ... vbNo = 7).
enum class Answer { kOk = 1, kCancel = 2, kAbort = 3, kRetry = 4, kIgnore = 5, kYes = 6, kNo = 7 };

struct MessageRequest {
  std::string text;
  std::string title;  // never empty: the application title stands in
  MsgButtons buttons = MsgButtons::kOk;
  MsgIcon icon = MsgIcon::kNone;
  // The button that Enter presses, counted from 1 in the set's order (Yes, No, Cancel ...), as
  // the classic runtime's vbDefaultButton1 to 3; one the set does not have is the first.
  int default_button = 1;
};

struct InputRequest {
  std::string prompt;
  std::string title;
  std::string default_text;
};

struct FileRequest {
  std::string title;
  std::string filter;        // "Description|pattern|Description|pattern"
  std::string initial_dir;   // open dialog: starting folder
  std::string default_path;  // save dialog: proposed file (its folder is the start)
  std::string default_ext;   // save dialog: appended when the name has none (without dot)
};

class Prompts {
 public:
  virtual ~Prompts() = default;
  virtual Answer Message(const MessageRequest& request) = 0;
  // The text typed, or "" when cancelled.
  virtual std::string Input(const InputRequest& request) = 0;
  // The chosen path, or "" when cancelled. The open dialog takes only existing files; the save
  // dialog asks before replacing a file.
  virtual std::string OpenFile(const FileRequest& request) = 0;
  virtual std::string SaveFile(const FileRequest& request) = 0;
  virtual std::string PickFolder(const std::string& title, const std::string& initial_dir) = 0;
  // Opens a file or an address with the desktop's program; failures are silent.
  virtual void ShellOpen(const std::string& target) = 0;
};

// The installed prompts; until one is installed, a headless one that writes every message to
// standard error and answers as if cancelled. InstallPrompts returns the previous one.
Prompts& CurrentPrompts();
Prompts* InstallPrompts(Prompts* prompts);

// The application title, shown by every prompt without a title of its own.
void SetAppTitle(std::string title);
const std::string& AppTitle();

Answer MsgBox(std::string_view text, MsgButtons buttons = MsgButtons::kOk,
              MsgIcon icon = MsgIcon::kNone, std::string_view title = {}, int default_button = 1);

// Shows a failure as the design side reports a trapped run-time error: its description for a
// vb::VbError, else what(); OK only, the application title.
void MsgBoxError(const std::exception& error);
std::string InputBox(std::string_view prompt, std::string_view title = {},
                     std::string_view default_text = {});
std::string OpenFileDialog(std::string_view title, std::string_view filter,
                           std::string_view initial_dir = {});
std::string SaveFileDialog(std::string_view title, std::string_view filter,
                           std::string_view default_path = {}, std::string_view default_ext = {});
std::string BrowseFolder(std::string_view title, std::string_view initial_dir = {});
void ShellOpen(std::string_view target);

// The answer a dismissed box gives (Cancel where there is one, else No, Abort or OK).
Answer DismissAnswer(MsgButtons buttons);

}  // namespace pontivo::formkit
