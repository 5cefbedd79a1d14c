// The project workspace: the browser after the login, and the design window's commands that
// lead back to it, to the password change, the backup and the help.
#include "design_input/workspace.h"

#include <filesystem>

#include "app/backup.h"
#include "app/frm_help.h"
#include "app/frm_login.h"
#include "app/frm_pwd.h"
#include "design_input/design_globals.h"
#include "design_input/frm_data.h"
#include "design_input/frm_open.h"
#include "design_input/placeholders.h"
#include "design_input/project_files.h"
#include "platform/formkit/forms.h"

namespace pontivo::design_input {

namespace fk = formkit;

namespace {

// Set when the browser, shown modally over the design window, opened a project: the design
// window cannot be replaced while its own menu command waits for the browser, so the command
// does it once the browser has closed.
bool gReopenPending = false;

// Another project replaces the one open; the engineer has been asked about its changed inputs
// (DesignWindowMayBeReplaced) before the other project was recorded as the last one.
// The new window is on the screen while the project's files are read (a large report takes a
// while): the old one is gone by then.
void ReopenDesignWindow() {
  auto& data = fk::Forms::Get<FrmData>();
  data.Unload();
  data.ShowThenLoadProject();
}

void AttachCommands(fk::Form& data) {
  auto leave = [&data] {
    if (!static_cast<FrmData&>(data).AskToSaveChanges()) return;
    data.Unload();
    fk::Forms::Get<FrmOpen>().Show();
  };
  data.OnClick("cmdExit", leave);
  data.OnClick("mnuExit", leave);
  data.OnClick("mnuNew", [] {
    gReopenPending = false;
    auto& browser = fk::Forms::Get<FrmOpen>();
    browser.Hide();
    browser.Show(fk::ShowMode::kModal);
    if (gReopenPending) {
      gReopenPending = false;
      ReopenDesignWindow();
    }
  });
  data.OnClick("mnuPass", [] { app::ChangePassword(); });
  // The backup holds one whole project: a save another copy left stopped is finished first.
  data.OnClick("mnuBak", [] {
    const std::filesystem::path folder(ProjDir());
    app::BackupProject(folder, [&folder] { FinishStoppedSave(folder); });
  });
  data.OnClick("mnuHelp", [] { app::ShowHelp(); });
}

}  // namespace

bool DesignWindowMayBeReplaced() {
  auto& data = fk::Forms::Get<FrmData>();
  return !data.Loaded() || data.AskToSaveChanges();
}

void OpenDesignWindow() {
  auto& data = fk::Forms::Get<FrmData>();
  if (data.Loaded() && fk::Forms::Get<FrmOpen>().IsModal()) {
    gReopenPending = true;
    return;
  }
  // The window is on the screen, with the hourglass, while the project's files are read (a
  // large report takes a while), as when it replaces another project.
  if (data.Loaded()) {
    ReopenDesignWindow();
  } else {
    data.ShowThenLoadProject();
  }
}

void InstallWorkspace() {
  app::SetAfterLogin([] { fk::Forms::Get<FrmOpen>().Show(); });
  SetWorkspaceCommands(AttachCommands);
}

}  // namespace pontivo::design_input
