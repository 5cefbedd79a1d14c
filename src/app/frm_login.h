#pragma once
// The login window. Until signing in is built, it only says so; Cancel ends the program.

#include "platform/formkit/form.h"

namespace pontivo::app {

class FrmLogin : public formkit::Form {
 public:
  FrmLogin() : Form("frmLogin") {}

 private:
  void Build() override;
};

}  // namespace pontivo::app
