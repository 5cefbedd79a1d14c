#pragma once
// The limits of the catchment tool's method, stated in seven fixed texts. The Limitations box
// of the window's Help menu lists them and the PDF report prints them; their one home is beside
// the PDF report.

#include "catchment/exports/export_pdf.h"

namespace pontivo::catchment::ui {

// The seven statements, indices 0 to 6, built afresh at every call.
using catchment::LimitationTexts;

}  // namespace pontivo::catchment::ui
