#pragma once
// The input dialogs of the main design window: the silt-factor and rugosity tables, the formula
// sheet, the hydraulic-gradient dialog, the stream-data dialog and the nala-section plot. The
// design window opens them by name (LinkedWindow); InstallInputDialogs puts them in place of the
// stand-ins, once at start-up (and in each test that uses them).

namespace pontivo::design_input {

// Installs frmSilt, frmSurface, frmFormulas, frmHGrade2, frmStream and frmGrge.
void InstallInputDialogs();

}  // namespace pontivo::design_input
