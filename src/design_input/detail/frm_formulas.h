#pragma once
// The formula sheet frmFormulas ("Formula"): states the three catchment-discharge formulas that
// the design window's list cboFormula offers. Text only; the engineer closes it with the close
// box.

#ifndef PONTIVO_BUILDING_DESIGN_INPUT
#error "design_input/detail/ is private to its library"
#endif

#include "platform/formkit/form.h"

namespace pontivo::design_input {

class FrmFormulas : public formkit::Form {
 public:
  FrmFormulas() : Form("frmFormulas") {}

 private:
  void Build() override;
};

}  // namespace pontivo::design_input
