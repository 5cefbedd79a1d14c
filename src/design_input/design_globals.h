#pragma once
// Module-level state of the design side that the main design window sets and that the
// calculation, the drawing and the report read, plus the few settings the window takes from
// the desktop layer (the per-user data folder and the contact number of the title bar).

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/formkit/color.h"

namespace pontivo::design_input {

// Design check state shown by the lamp shpSign: 1 unsafe (red), 0 safe (green), any other
// value undecided (yellow). The window's load sets it to -1; the obstruction-area imports and
// the report builder set it, and only the report builder paints the lamp.
extern std::int16_t gSafeState;

// Box-cell choice and the member sizes taken from the fixed box-cell table (metres).
//   gBoxArrange  0 single, 1 two, 2 three, 3 multi cell (Index of the chosen optBoxCell)
//   gBoxSizeIdx  0 to 5 for cells of 2 x 2 to 7 x 7 m (Index of the chosen optBoxSize)
//   gBoxCells    the arrangement again (number of cells - 1); gBoxHgt the clear height
extern std::int16_t gBoxArrange;
extern std::int16_t gBoxSizeIdx;
extern float gBoxSpan;
extern float gBoxT1;
extern float gBoxT2;
extern float gBoxT3;
extern float gBoxT4;
extern float gBoxHunch;
extern float gBoxHunch2;
extern float gBoxCells;
extern float gBoxHgt;

// Index of the roughness box txtCo that receives the pick of the rugosity dialog.
extern std::int16_t gSurfaceIdx;

// Points of the dimension being drawn (x, y, z); their z is 0 from every load of the window.
extern std::array<double, 3> gDimP1;
extern std::array<double, 3> gDimP2;
extern std::array<double, 3> gDimTxtPt;

// Set by the section preparation (B4Cal) when the working section is ready for a calculation.
extern bool gCalcReady;

// Back colour of the grid rows that the calculation inserts, RGB(250, 200, 200) = 13158650;
// the next calculation finds and removes them by it.
inline constexpr formkit::Color CalcRowColor = formkit::Rgb(250, 200, 200);

// The last-project file "Vorlen.tmp": its first line is the folder of the project last opened
// or created. It lives in the per-user data folder, which only the desktop layer knows; the
// start-up sets that folder before the design window is first shown. While no folder is set,
// LastProjectFile() is empty and the window's load treats the file as missing.
inline constexpr const char* kLastProjectFileName = "Vorlen.tmp";
void SetUserDataDir(std::filesystem::path dir);
const std::filesystem::path& UserDataDir();
std::filesystem::path LastProjectFile();

// The contact telephone number at the end of the design window's title. It is a setting of
// the installation; without one the title shows "-".
void SetContactPhone(std::string phone);
const std::string& ContactPhone();

// The project folder: the text of frmData.txtProjDir (loads the window when it is not loaded,
// as every use of one of its controls does). It ends with a path separator.
std::string ProjDir();

}  // namespace pontivo::design_input
