#pragma once
// Start-up of the design side: the objects shared for the life of the process (the number
// helper and the design tables) and the first window.
//
//   app::Main(programDir);   // raises vb::VbError when the design tables cannot be opened
//   ...run the desktop's event loop...

#include <filesystem>
#include <string>

namespace pontivo::app {

// What the program says about itself: the product name and the version of this build.
struct ProgramInfo {
  std::string product_name;  // "Pontivo"
  std::string title;         // the title of message boxes without a title of their own
  std::string maker;         // "Quorvelsoft"
  int major = 0;
  int minor = 0;
  int revision = 0;
};
const ProgramInfo& Program();
// "Version 1.0.0": major, minor and revision joined by ".".
std::string VersionText();

// Settings of the process, made first thing in main. The signal of the file-size limit (SIGXFSZ,
// `ulimit -f`) is ignored: a write beyond the limit then fails with EFBIG, which the writers
// report as they report a full disc, and the program stays up with the engineer's input instead
// of being ended by the signal.
void PrepareProcess();

// The folder of the executable, where the design tables and the other shipped files live.
const std::filesystem::path& ProgramDir();

// Creates gNumHelper, opens the design tables of `programDir` and shows the splash window
// (modeless), then returns. Nothing is shown when the design tables cannot be opened: the
// VbError (the engine's number and description) goes to the caller, which ends the program.
void Main(const std::filesystem::path& programDir);

// "Run-time error '3024':\n\nCould not find file '...'." as the runtime words a fatal error.
std::string FatalErrorText(int number, const std::string& description);

// A start that cannot go on (the design tables, the user store or the home of projects cannot
// be opened or made): `reason` goes to standard error and into a message box, then the program
// ends with exit status 1.
void StartCannotGoOn(const std::string& reason);
// Whether StartCannotGoOn shows its message box too; on unless set. The desktop turns it off on
// a display nobody sees, where the box would wait for an answer for ever.
void SetStartMessagesShown(bool shown);

}  // namespace pontivo::app
