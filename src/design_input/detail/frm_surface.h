#pragma once
// The rugosity table frmSurface ("Value of 'N' form Surface"): Manning's n for eight kinds of
// stream surface in four conditions. A double-click on a coefficient copies its text into the
// design window's roughness box txtCo(gSurfaceIdx), the box of the sub-section whose button
// opened the table, and closes the table.

#ifndef PONTIVO_BUILDING_DESIGN_INPUT
#error "design_input/detail/ is private to its library"
#endif

#include "platform/formkit/form.h"

namespace pontivo::design_input {

class FrmSurface : public formkit::Form {
 public:
  FrmSurface() : Form("frmSurface") {}

 private:
  void Build() override;
  void FormLoad() override;
  void Pick();
};

}  // namespace pontivo::design_input
