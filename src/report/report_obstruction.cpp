// Obstruction and afflux: the obstructed share of the flow area at the HFL (and at the OFL with
// O.F.L. ticked), the OFL verdict against 30 %, then the afflux check of a high-level bridge,
// which sets gSafeState, or the submerged-weir afflux sheet of a submersible one.
#include <string>

#include "design_input/design_globals.h"
#include "hydraulics/frm_score.h"
#include "platform/formkit/forms.h"
#include "platform/formkit/grid.h"
#include "platform/vb/number.h"
#include "report/detail/report_context.h"

namespace pontivo::report::detail {

namespace fk = formkit;

namespace {

constexpr double kObstructionLimit = 30;  // per cent of the flow area

// Which labels and grids hold one level's figures.
struct AreaSet {
  const char* openings_grid;      // unobstructed openings (UnObstruction ticked)
  const char* obstructions_grid;  // obstructions
  const char* total_label;        // A
  int obstructed;                 // lblOArea index of a
  int unobstructed;               // lblOArea index of a1
};

constexpr AreaSet kAtHfl = {"MSFGO", "MSFGO2", "lblTotArea", 0, 1};
constexpr AreaSet kAtOfl = {"MSFGO1", "MSFGO3", "lblTotArea1", 10, 11};

// One area block, up to and including the substituted percentage line.
void WriteAreaBlock(ReportContext& c, const AreaSet& s) {
  auto& f = c.f;
  std::string& o = c.out;
  const bool openings = c.Checked("chkObst");
  fk::FlexGrid& grid = f.Grid(openings ? s.openings_grid : s.obstructions_grid);
  o += "\\par  ";
  o += openings ? "\\par     UnObstruction Area" : "\\par     Obstruction Area";
  for (int r = 1; r < grid.Rows(); ++r) {
    grid.SetRow(r).SetCol(1);
    const std::string name = grid.Text();
    grid.SetCol(2);
    o += "\\par         " + RtfEsc(name) + " = " + RtfEsc(grid.Text()) + " Sqm.";
  }
  o += "\\par  ";
  const std::string total = c.Cap(s.total_label);
  const std::string a = c.Cap("lblOArea", s.obstructed);
  const std::string a1 = c.Cap("lblOArea", s.unobstructed);
  const std::string line_a1 = "\\par     UnObstruction Area   a1 = " + a1 + " Sqm.";
  const std::string line_a =
      "\\par     Obstruction Area a = A - a1 = " + total + " - " + a1 + " = " + a + " Sqm.";
  o += "\\par     Total wetted area    A  = " + total + " Sqm.";
  o += openings ? line_a1 + line_a : line_a + line_a1;
  o += "\\par  ";
  o += "\\par      Percentage obstruction  = ( a / A ) X 100";
  o += "\\par      Percentage obstruction  = ( " + a + " / " + total + " ) X 100";
}

// The captions of the submerged-weir sheet with their texts and units, lblG(0) to lblG(15).
struct WeirLine {
  const char* text;
  const char* unit;
};
constexpr WeirLine kWeirLines[16] = {
    {"\\par                             Wetted Area @HFL (Wa) = ", " Sqm."},
    {"\\par                             Design Discharge  (Q) = ", " Cumec."},
    {"\\par                                 Assume Afflux (h) = ", " m."},
    {"\\par                                    Length of HFL  = ", " m."},
    {"\\par  Additional area due to assumed afflux(Aa)=h x Len= ", " Sqm."},
    {"\\par       Unobstructed flow Area above RTL(Ab)= L x D = ", " Sqm."},
    {"\\par      Unobstructed area of vent below soffit RL(Ac)= ", " Sqm."},
    {"\\par                              Total Area = Wa + Aa = ", " Sqm."},
    {"\\par                       Mean Velocity (Vm) = Q / Wa = ", " Cum/Sec."},
    {"\\par           Velocity of Approch (Va) =Wa/(Wa+Aa)xVm = ", " Cum/Sec."},
    {"\\par        Head due to velocity approch (ha)= Va^2/2g = ", " m."},
    {"\\par                           Total Head (H) = ha + h = ", " m."},
    // The braces of the formula are printed, so they are escaped.
    {"\\par  Qa=Aa x 0.625 x 2/3 x 2g^1/2 x \\{(H^3/2-ha^3/2)/H\\}= ", " Cumec."},
    {"\\par                           Qb=Ab x 0.8 x (2gH)^1/2 = ", " Cumec."},
    {"\\par                           Qc=Ac x 0.9 x (2gH)^1/2 = ", " Cumec."},
    {"\\par                             Total Q= Qa + Qb + Qc = ", " Cumec."},
};

}  // namespace

void WriteObstruction(ReportContext& c) {
  auto& f = c.f;
  std::string& o = c.out;
  const bool ofl = c.Checked("chkOFL");
  o += ofl ? "\\par \\cf1\\b Percentage Obstruction at HFL \\b0 \\cf0"
           : "\\par \\cf1\\b Percentage Obstruction \\b0 \\cf0";
  WriteAreaBlock(c, kAtHfl);
  // No verdict at the HFL; the bold runs on to the next "\b0".
  o += "\\par                              =\\b " + c.Cap("lblOArea", 2);
  const bool hfl_over = vb::Val(f.Lbl("lblOArea", 2).Caption()) > kObstructionLimit;
  bool ofl_over = false;
  if (ofl) {
    WriteAreaBlock(c, kAtOfl);
    ofl_over = vb::Val(f.Lbl("lblOArea", 12).Caption()) > kObstructionLimit;
    o += "\\par                              = \\b " + c.Cap("lblOArea", 12) +
         (ofl_over ? " %  is more than 30 %, Hence UnSafe\\b0 "
                   : " %  is less than 30 %, Hence Safe\\b0 ");
  }

  if (f.Opt("optSubmurge", 0).Value()) {
    o += "\\par      ";
    o += "\\par      Afflux = (V^2/17.88 + 0.0153) X [(A/a1)^2 -1]";
    o += "\\par             = (" + c.Cap("lblAvgVl") + "^2/17.86 + 0.0153) X [(" +
         c.Cap("lblTotArea") + "/" + c.Cap("lblOArea", 1) + ")^2 -1]";
    const bool afflux_safe =
        vb::Val(f.Txt("txtAfflux").Text()) >= vb::Val(f.Lbl("lblOArea", 3).Caption());
    o += "\\par             = \\b " + c.Cap("lblOArea", 3) +
         (afflux_safe ? " m. is less than " : " m. is more than ") + c.Txt("txtAfflux") +
         (afflux_safe ? " provided, Hence safe\\b0 " : " provided, Hence unsafe\\b0 ");
    // The design is unsafe when its afflux is, or when a percentage shown is above the limit.
    design_input::gSafeState = (afflux_safe && !hfl_over && !ofl_over) ? 0 : 1;
  } else {
    auto& sheet = fk::Forms::Get<hydraulics::FrmScore>();
    o += "\\par      ";
    o += "\\par  \\b  * Afflux by Submerged Weir Formula * \\b0 ";
    o += "\\par      ";
    for (int i = 0; i < 16; ++i) {
      o += std::string(kWeirLines[i].text) + ReportContext::Cap(sheet, "lblG", i) +
           kWeirLines[i].unit;
    }
  }
}

}  // namespace pontivo::report::detail
