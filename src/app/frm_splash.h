#pragma once
// The splash window: product name, version and maker for two seconds, then the login window.

#include "platform/formkit/form.h"

namespace pontivo::app {

class FrmSplash : public formkit::Form {
 public:
  FrmSplash() : Form("frmSplash") {}

 private:
  void Build() override;
  void FormLoad() override;
};

}  // namespace pontivo::app
