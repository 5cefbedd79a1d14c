// Catchment and discharge: the area in the entered unit, in square miles and square kilometres,
// the formula with its figures put in, the discharge in cusecs and cumecs, and an additional
// discharge when one is taken.
#include "design_input/catchment_discharge.h"
#include "platform/vb/number.h"
#include "report/detail/report_context.h"

namespace pontivo::report::detail {

namespace {

using design_input::kDickens;

constexpr double kSqKmPerSqMile = 2.589988110336;
constexpr double kCumecsPerCusec = 0.0283;  // a divisor, as the discharge is given in cumecs

}  // namespace

void WriteCatchment(ReportContext& c) {
  auto& f = c.f;
  auto& area_unit = f.Cbo("cmbArea");
  const std::string casm = f.Lbl("lblCASM").Caption();
  const double casm_value = vb::Val(casm);
  const std::string sq_km = vb::Format(casm_value * kSqKmPerSqMile, "#0.00");

  if (area_unit.ListIndex() > 0) {
    c.out +=
        "Catchment area = " + c.Txt("txtCatchment") + " " + RtfEsc(area_unit.Text()) + "\\par ";
  }
  c.out += "Catchment area = " + RtfEsc(casm) + " Sq. mile \\par ";
  c.out += "Catchment area = " + sq_km + " Sq.KM. \\par ";
  f.CatchArea = static_cast<float>(casm_value);

  auto& formula = f.Cbo("cboFormula");
  const std::string formula_name = RtfEsc(formula.Text());
  const std::string constant = c.Cap("lblConst");
  auto inglis = [&] {
    c.out += "Constant for catchment area = " + constant + "\\par ";
    c.out += std::string(kKeepNext) + "\\b Discharge by " + formula_name + "\\b0 \\par ";
    c.out += "\\pard    Q \\tab = C X A / (A + 4)^1/2 \\par ";
    c.out += "     \\tab = " + constant + " X " + RtfEsc(casm) + " / (" + RtfEsc(casm) +
             " + 4) ^ 1/2 \\par ";
  };
  // The lines follow the rule the discharge was computed by, so that the substituted line gives
  // the discharge printed under it: a fixed area constant and the small-catchment rule apply
  // whatever formula is chosen.
  const int index = formula.ListIndex();
  if (c.Checked("chkFixAC")) {
    inglis();
  } else if (f.CatchArea <= design_input::kSmallCatchmentLimit) {
    c.out += std::string(kKeepNext) + "\\b Discharge by " + formula_name + "\\b0 \\par ";
    c.out += "\\pard    Q \\tab = 3.025 X (A X 640) \\par ";
    c.out += "     \\tab = 3.025 X (" + RtfEsc(casm) + " X 640) \\par ";
  } else if (index == kDickens) {
    // The run takes Dicken's formula in square miles and cusecs (its constant is an FPS one).
    c.out += "Constant for catchment area = " + c.Txt("txtC") + "\\par ";
    c.out += std::string(kKeepNext) + "\\b Discharge by " + formula_name + "\\b0 \\par ";
    c.out += "\\pard    Q \\tab = C X M^3/4  (M = catchment area in Sq. mile, Q in cusecs) \\par ";
    c.out += "     \\tab = " + c.Txt("txtC") + " X " + RtfEsc(casm) + "^3/4 \\par ";
  } else {
    inglis();
  }

  const std::string discharge = f.Lbl("lblForDischarge", 0).Caption();
  const float cusecs = vb::CSng(vb::CSng(discharge) / kCumecsPerCusec);
  c.out += "     \\tab = " + c.FmtC(cusecs) + " cusecs \\par ";
  c.out += "     \\tab = " + RtfEsc(discharge) + " cumecs \\par  \\par ";

  if (c.Checked("chkAddDis")) {
    c.out += std::string(kKeepNext) + "\\b   *Additional Discharge*\\b0 \\par ";
    c.out += "\\pard    " + c.Txt("txtAddDis") + "\\par ";
    c.out += "   " + c.Cap("lblForDischarge", 2) + " + " + c.Cap("lblForDischarge", 1) + "\\par ";
    c.out += "\\b   Total Discharge = " + c.Cap("lblForDischarge", 3) + " cumecs\\b0 \\par ";
  }
}

}  // namespace pontivo::report::detail
