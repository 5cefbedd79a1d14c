#pragma once
// The nala-section plot frmGrge ("NalaSection"): draws the stream's cross-section from the four
// sub-section grids of the design window (nala_plot.h) when it is activated, and lets the
// engineer drag a point with the mouse; on release a point of MSFG1(0), the gorge portion, gets
// its new chainage and level written back into its row of that grid.

#include "design_input/nala_plot.h"
#include "platform/formkit/form.h"

namespace pontivo::design_input {

class FrmGrge : public formkit::Form {
 public:
  FrmGrge() : Form("frmGrge") {}

  // The plot as it stands (empty before the drawing or after a refusal).
  const NalaPlot& Plot() const { return plot_; }

 private:
  void Build() override;
  void FormActivate() override;
  void DrawSection();
  void Release();

  NalaPlot plot_;
  bool drawn_ = false;
};

}  // namespace pontivo::design_input
