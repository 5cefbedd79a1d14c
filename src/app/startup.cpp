/*
 * Brings up the shared objects and the first window, and reports a start that fails. Main sets the
 * message title and hook first, then creates the number helper and opens the design tables, and
 * shows the splash last, so the shared objects are in place before a window appears.
 */
#include "app/startup.h"

#include <csignal>
#include <cstdio>
#include <memory>

#include "app/design_db.h"
#include "app/frm_splash.h"
#include "app/num_helper.h"
#include "platform/formkit/forms.h"
#include "platform/formkit/host.h"
#include "platform/formkit/prompts.h"

#ifndef PONTIVO_VERSION_MAJOR
#error "the build defines the program's version"
#endif

namespace pontivo::app {

namespace {
std::filesystem::path gProgramDir;
bool gStartMessagesShown = true;
}

const ProgramInfo& Program() {
  // Built on the first call and kept for the process, so the returned reference stays valid.
  static const ProgramInfo info{"Pontivo", "Pontivo", "Quorvelsoft", PONTIVO_VERSION_MAJOR,
                                PONTIVO_VERSION_MINOR, PONTIVO_VERSION_PATCH};
  return info;
}

std::string VersionText() {
  const ProgramInfo& p = Program();
  return "Version " + std::to_string(p.major) + "." + std::to_string(p.minor) + "." +
         std::to_string(p.revision);
}

void PrepareProcess() { std::signal(SIGXFSZ, SIG_IGN); }

// Empty until Main has run.
const std::filesystem::path& ProgramDir() { return gProgramDir; }

void Main(const std::filesystem::path& programDir) {
  gProgramDir = programDir;
  formkit::SetAppTitle(Program().title);
  SetFldValMessageHook([](const std::string& message) { formkit::MsgBox(message); });

  gNumHelper = std::make_unique<NumHelper>();
  OpenDesignTables(programDir);
  formkit::Forms::Get<FrmSplash>().Show(formkit::ShowMode::kModeless);
}

std::string FatalErrorText(int number, const std::string& description) {
  return "Run-time error '" + std::to_string(number) + "':\n\n" + description;
}

void SetStartMessagesShown(bool shown) { gStartMessagesShown = shown; }

void StartCannotGoOn(const std::string& reason) {
  std::fprintf(stderr, "%s\n", reason.c_str());
  // The reason is written out before the box opens, because the box waits for an answer.
  std::fflush(stderr);
  if (gStartMessagesShown) {
    formkit::MsgBox(reason, formkit::MsgButtons::kOk, formkit::MsgIcon::kCritical);
  }
  formkit::End(1);
}

}  // namespace pontivo::app
