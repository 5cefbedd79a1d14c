#pragma once
// Stands in for the project browser "frmOpen" after a correct login until the browser is part
// of the program: it says so plainly and offers Exit, which ends the program.

#include "platform/formkit/form.h"

namespace pontivo::app {

class FrmOpenPlaceholder : public formkit::Form {
 public:
  FrmOpenPlaceholder() : Form("frmOpen") {}

 private:
  void Build() override;
};

}  // namespace pontivo::app
