#pragma once
// Catchment discharge of the main design window, as plain functions free of the window: the
// catchment area turned into square miles, the area constant of the Inglis-type formulas taken
// from the design table Catchment, and the discharge by the chosen formula.
//
// Units and sources. The formulas are the empirical ones of the formula sheet, written for the
// area A in square miles and the discharge in cubic feet per second (cusecs); every discharge
// returned here is in cubic metres per second, converted with 0.0283 m3/s per cusec:
//
//   Inglis, modified Inglis   Q = C A / sqrt(A + 4) x 0.0283   C from the Catchment table,
//                                                              7000 (Inglis) or 4000 beyond it
//   Dicken's                  Q = C A^(3/4) x 0.0283           C typed by the engineer (txtC,
//                                                              default 1400, an FPS constant)
//   fixed area constant       Q = K A / sqrt(A + 4) x 0.0283   K typed by the engineer
//   small catchment, A <= 1   Q = A x 640 x 0.0856075          3.025 cusecs per acre, i.e.
//                                                              54.7888 m3/s per square mile
//
// Dicken's formula is evaluated in the same units as the others. Its metric form
// (Q = C M^(3/4) with M in km2 and Q in m3/s) takes a constant near 20; fed the FPS constant
// 1400 it would overstate the discharge about 72 times.
//
// The window's side of the discharge (the catchment rule and the hand-over from the catchment
// tool) is declared at the end.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pontivo::design_input {

// Positions of the unit list cmbArea.
enum AreaUnit : int { kSqMiles = 0, kSqKms = 1, kHectares = 2, kAcres = 3, kSqMtr = 4 };

// Positions of the formula list cboFormula.
enum CatchmentFormula : int { kInglis = 0, kModifiedInglis = 1, kDickens = 2 };

// The caption of lblCASM for an area typed in the unit at `unit` (a position of cmbArea):
//   square miles  the number itself as plain number text ("12.50" gives "12.5")
//   sq. km        area / 2.589988, "#0.00"
//   hectares      area / 258.9988, "#0.000"
//   acres         area / 640,      "#0.00"
//   sq. metres    area / 2589988,  "#0.000"
// nullopt for any other position (no unit chosen): the caption stays as it is.
std::optional<std::string> SquareMilesText(double area, int unit);

// Areas up to this many square miles take the small-catchment rule.
inline constexpr double kSmallCatchmentLimit = 1.0;

// The caption of lblConst after the small-catchment rule.
inline constexpr const char* kNoAreaConstant = "- N/A -";

// One row of the design table Catchment: area (Arec, square miles) and constant (Constt).
struct CatchmentRow {
  std::int32_t area = 0;
  std::int32_t constant = 0;
};

// The area constant C for an area of more than kSmallCatchmentLimit square miles.
// Precondition: `rows` are in ascending order of area (the table's index "Arec").
// The first row whose area exceeds `area` and the row before it give C by linear interpolation
// (in double precision). When no row lies below that first row, C is that row's constant (the
// table is not extrapolated downwards). When no row exceeds the area, C is 7000 for the Inglis
// formula and 4000 for every other formula position. Raises VbError 3021 when `rows` is empty.
double AreaConstant(double area, const std::vector<CatchmentRow>& rows, int formula);

// Discharge (m3/s) of a small catchment, area <= kSmallCatchmentLimit square miles.
double SmallCatchmentDischarge(double area);

// Q = K A / sqrt(A + 4) x 0.0283 (m3/s), the Inglis form with the constant K. Used by the two
// Inglis formulas (K = C of the table) and by the fixed area constant. Raises VbError 5 when
// A + 4 is negative and VbError 11 when it is 0.
double InglisDischarge(double area, double constant);

// Q = C A^(3/4) x 0.0283 (m3/s), Dicken's formula in square miles and cusecs, converted.
// Precondition: area >= 0 (the window calls it for areas above kSmallCatchmentLimit only).
double DickensDischarge(double area, double constant);

// ---- The design window's side.

// The catchment rule of the design window, run by every change of txtCatchment and called once
// by the Calculate run before it reads the design discharge from lblForDischarge(3): AConv
// (lblCASM, lblConst and CatchDis for the area now in the box), then lblForDischarge(0) and (1)
// show the formula discharge, and lblForDischarge(3) the design discharge (plus the additional
// discharge of lblForDischarge(2) when chkAddDis is ticked). A failure is shown in a message box
// and ends the rule.
void RunCatchmentRule();

// The catchment tool's hand-over of its result: the catchment area in hectares goes into
// txtCatchment as a plain number with two decimals ("1200.00") and "Hectares" is selected in
// cmbArea; afterwards lblCASM, lblConst and the discharge captions all belong to that area in
// hectares under the chosen formula. Raises VbError 6 for an area that is not a finite number.
void HandOverCatchmentArea(double hectares);

}  // namespace pontivo::design_input
