#pragma once
// The OFL sheet "For OFL Calculation.": the river section cut at the ordinary flood level, one
// compartment per tab, and the Manning results at that level. It is a plain result window: the
// section preparation copies the ground points into its grids, the OFL step of the Calculate run
// inserts the water edges and fills the rest; the window itself only lays out its grids when it
// loads. Once loaded it stays loaded: its OK button and its close box only hide it.
//
// Controls (by name and index):
//   SSTab2                   tabs "Compartment-I" to "Compartment-IV"
//   MSFG(k)                  the compartment table k: "SNo", "Chn.", "GRL", "DtHFL", "AvgDt",
//                            "DifGL", "Len.", "Area", "Wt.Pr" (the depth is below the OFL)
//   lblArea(k), lblPeri(k)   wetted area and perimeter of compartment k
//   lblVelocity(k), lblTotDischarge(k)   its velocity and discharge
//   lblAvgVl, lblTotDis, lblTotWetArea   average velocity, total discharge, total wetted area
//   lblMaxDtHFL              maximum depth below the OFL
//   lblLn                    length of the water surface at the OFL
//   cmdOK                    "OK"

#include "platform/formkit/form.h"

namespace pontivo::hydraulics {

class FrmOFL : public formkit::Form {
 public:
  FrmOFL() : Form("frmOFL") {}

  static constexpr int kCompartments = 4;

 private:
  void Build() override;
  void FormLoad() override;
  void FormQueryUnload(int& cancel, formkit::UnloadMode mode) override;
};

}  // namespace pontivo::hydraulics
