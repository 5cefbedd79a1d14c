#pragma once
// The login window: it follows the splash, checks the password against the user store and then
// opens the project browser; Cancel ends the program. Its load also creates the user store on
// first start and the home folder of projects when it is missing.
//
// What follows a correct password is a hook, so the project browser can be plugged in where it
// is built:
//   app::SetAfterLogin([] { formkit::Forms::Get<FrmOpen>().Show(); });

#include <functional>
#include <optional>
#include <string>

#include "platform/db/database.h"
#include "platform/formkit/form.h"

namespace pontivo::app {

// Runs after a correct password, once the login window is closed. Until one is set (or after
// setting an empty function) a placeholder "frmOpen" window is shown.
void SetAfterLogin(std::function<void()> next);

class FrmLogin : public formkit::Form {
 public:
  FrmLogin() : Form("frmLogin") {}

 private:
  void Build() override;
  void FormLoad() override;
  void FormUnload(int& cancel) override;
  void CmdOkClick();

  // While the window is loaded: the read-only connection to the user store, its "Pwd"
  // recordset and the stored value (none when it could not be read).
  db::Database store_;
  db::Recordset rs_pwd_;
  std::optional<std::string> stored_;
};

}  // namespace pontivo::app
