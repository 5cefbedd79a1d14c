#pragma once
// The hydraulic calculation report of the main design window (FrmData::Shw): one RTF document,
// built from scratch from what the design window, the OFL sheet, the scour and afflux sheet and
// the hydraulic-gradient dialog show after a Calculate run, and placed into rtbRes in one
// assignment; the lamp shpSign then shows the design check state gSafeState.
//
// Sections, in this order: catchment and discharge; hydraulic gradient; Manning discharge at
// the OFL (O.F.L. ticked) and at the HFL with the tally; "Hence provide"; road top level; scour
// depth; box cell or abutments, return walls, pier; obstruction and afflux.
//
// Before a calculation (the first compartment table MSFG(0) has two rows or fewer) nothing is
// built: "1st Press Calculate Button..." is shown. A run-time error while building shows its
// description; the report box and the lamp keep what they showed (earlier side effects such as
// CatchArea or lblHRTL stay).

#include <string>

namespace pontivo::design_input {
class FrmData;
}

namespace pontivo::report {

// The report document of the window as it stands. Raises the run-time error that stops it
// (vb::VbError, or a form-kit error for a missing control); sets CatchArea, lblHRTL and (for a
// high-level bridge) gSafeState on the way, and shows and unloads the gradient dialog.
std::string ReportRtf(design_input::FrmData& f);

// FrmData::Shw: the guard, ReportRtf, the lamp and rtbRes; errors end in a message box.
void BuildReport(design_input::FrmData& f);

// Installs the report into the design window: BuildReport as what FrmData::Shw does, the
// export (export.h) as the Click of cmdExport, and the quantity sheet (frmQty) and the report
// text viewer (frmReports) in place of their stand-ins. The start-up calls it once.
void InstallReport();

}  // namespace pontivo::report
