#pragma once
// The quantity sheet "Quantity (Measurment Sheet)": the first lines of a measurement sheet of
// the bridge in one grid MSFG of 23 rows and 10 columns (SNo, ItemNo, SubNo., Item Description,
// No., Len, Wid, Hgt, Qty, Unit), filled at each load from the design window: three lump-sum
// items, the PCC foundation with the two abutments (the abutment foundation lblAFLen x lblAFWid
// x lblAFDep) and the left solid returns (txtRW(0) x lblAFWid x lblAFDep), then numbered empty
// rows. The Qty of a line is the volume of one part: No. does not enter it. The Unit column
// stays empty. The design window's cmdQty opens it (and stays hidden in its layout).

#include "platform/formkit/form.h"

namespace pontivo::report {

class FrmQty : public formkit::Form {
 public:
  FrmQty() : Form("frmQty") {}

  static constexpr int kRows = 23;
  static constexpr int kCols = 10;

 private:
  void Build() override;
  void FormLoad() override;
  void Fill();
};

}  // namespace pontivo::report
