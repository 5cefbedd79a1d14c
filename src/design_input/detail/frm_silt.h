#pragma once
// The silt-factor table frmSilt ("Silt Factor"): bed materials with their mean grain size and
// Lacey's silt factor f. A double-click on a silt factor copies its text into the design
// window's txtSiltFactor and closes the table.

#ifndef PONTIVO_BUILDING_DESIGN_INPUT
#error "design_input/detail/ is private to its library"
#endif

#include "platform/formkit/form.h"

namespace pontivo::design_input {

class FrmSilt : public formkit::Form {
 public:
  FrmSilt() : Form("frmSilt") {}

 private:
  void Build() override;
  void FormLoad() override;
  void Pick();
};

}  // namespace pontivo::design_input
