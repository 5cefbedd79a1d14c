#pragma once
// The stream-data dialog frmStream ("Stream Data"): the discharge of the stream by the rational
// method from the engineer's catchment and rainfall figures, beside the design window's
// discharges by the catchment formula and by Manning's formula, and the highest of the three
// (stream_data.h). Its inputs and results live in the project file "Data.vd5"; nothing else
// reads them.

#include "platform/formkit/form.h"

namespace pontivo::design_input {

class FrmStream : public formkit::Form {
 public:
  FrmStream() : Form("frmStream") {}

  // Writes Data.vd5 from the controls; a failure is shown and the write abandoned.
  void Sv();

 private:
  void Build() override;
  void FormLoad() override;
  void FormActivate() override;
  void Calculate();
};

}  // namespace pontivo::design_input
