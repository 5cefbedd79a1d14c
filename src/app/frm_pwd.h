#pragma once
// The password-change window, shown modally from the design window's Tools > Password: the old
// password first (Enter or OK), then the new one twice; the store then keeps the new password
// in protected form. ChangePassword() is what the menu item calls.

#include <optional>
#include <string>

#include "platform/db/database.h"
#include "platform/formkit/form.h"

namespace pontivo::app {

// Shows frmPwd modally and returns when it is closed.
void ChangePassword();

class FrmPwd : public formkit::Form {
 public:
  FrmPwd() : Form("frmPwd") {}

 private:
  void Build() override;
  void FormLoad() override;
  void FormUnload(int& cancel) override;
  void CheckOld();
  void CmdOkClick();

  // While the window is loaded: the connection to the user store (read and write), its "Pwd"
  // recordset and the stored value (none when it could not be read).
  db::Database store_;
  db::Recordset rs_pwd_;
  std::optional<std::string> stored_;
};

}  // namespace pontivo::app
