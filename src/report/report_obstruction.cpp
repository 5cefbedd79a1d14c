// Obstruction and afflux: the obstructed share of the flow area at the HFL (and at the OFL with
// O.F.L. ticked), the OFL verdict against 30 %, then the afflux check of a high-level bridge,
// which sets gSafeState, or the submerged-weir afflux sheet of a submersible one.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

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
  o += std::string(kParPlain) + (openings ? "    UnObstruction Area" : "    Obstruction Area");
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

// The lines of the submerged-weir sheet, lblG(0) to lblG(15): the text before the value, each
// ending in "= " at the same column, and the unit after it.
struct WeirLine {
  const char* text;
  const char* unit;
};
constexpr WeirLine kWeirLines[16] = {
    {"                            Wetted Area @HFL (Wa) = ", " Sqm."},
    {"                            Design Discharge  (Q) = ", " Cumec."},
    {"                                Assume Afflux (h) = ", " m."},
    {"                                   Length of HFL  = ", " m."},
    {" Additional area due to assumed afflux(Aa)=h x Len= ", " Sqm."},
    {"      Unobstructed flow Area above RTL(Ab)= L x D = ", " Sqm."},
    {"     Unobstructed area of vent below soffit RL(Ac)= ", " Sqm."},
    {"                             Total Area = Wa + Aa = ", " Sqm."},
    {"                      Mean Velocity (Vm) = Q / Wa = ", " m/sec."},
    {"          Velocity of Approch (Va) =Wa/(Wa+Aa)xVm = ", " m/sec."},
    {"       Head due to velocity approch (ha)= Va^2/2g = ", " m."},
    {"                          Total Head (H) = ha + h = ", " m."},
    {nullptr, " Cumec."},  // Qa: the sheet's own formula text
    {"                          Qb=Ab x 0.8 x (2gH)^1/2 = ", " Cumec."},
    {"                          Qc=Ac x 0.9 x (2gH)^1/2 = ", " Cumec."},
    {"                            Total Q= Qa + Qb + Qc = ", " Cumec."},
};

// The RTF of weir line i up to its value.
std::string WeirLineText(int i) {
  const WeirLine& line = kWeirLines[i];
  // The first line ends the run of kept paragraphs that the heading of the sheet begins.
  const std::string par(i == 0 ? kParPlain : "\\par ");
  if (line.text != nullptr) return par + line.text;
  // Qa's formula as the sheet shows it, set to end at the column of the others.
  const std::string formula = std::string(hydraulics::kQaFormula) + " = ";
  const std::size_t column = std::string_view(kWeirLines[0].text).size();
  const std::size_t pad = formula.size() < column ? column - formula.size() : 0;
  return par + std::string(pad, ' ') + RtfEsc(formula);
}

// What a verdict says while the obstruction areas have not been imported.
constexpr const char* kNoAreas = "no obstruction areas imported yet: no verdict";

// A verdict of the section: its figure may be missing (nothing imported yet), over the limit or
// within it.
enum class Verdict { kNone, kSafe, kUnsafe };

// Whether a caption holds a figure (the area imports fill them; before that they are empty).
bool HasFigure(const std::string& caption) {
  return caption.find_first_not_of(" \t") != std::string::npos;
}

// The verdict of an obstruction percentage, after its substituted line: the percentage and
// what it means against the limit, or that there is none yet.
Verdict WritePercentVerdict(ReportContext& c, int percent_label, const char* lead) {
  const std::string percent = c.f.Lbl("lblOArea", percent_label).Caption();
  if (!HasFigure(percent)) {
    c.out += std::string(lead) + kNoAreas + "\\b0 ";
    return Verdict::kNone;
  }
  const bool over = vb::Val(percent) > kObstructionLimit;
  c.out += std::string(lead) + RtfEsc(percent) +
           (over ? " %  is more than 30 %, Hence UnSafe\\b0 "
                 : " %  is less than 30 %, Hence Safe\\b0 ");
  return over ? Verdict::kUnsafe : Verdict::kSafe;
}

// The afflux through the waterway from the areas at the HFL, against the afflux provided.
Verdict WriteAfflux(ReportContext& c) {
  auto& f = c.f;
  std::string& o = c.out;
  o += "\\par      ";
  o += "\\par      Afflux = (V^2/17.88 + 0.0153) X [(A/a1)^2 -1]";
  o += "\\par             = (" + c.Cap("lblAvgVl") + "^2/17.86 + 0.0153) X [(" +
       c.Cap("lblTotArea") + "/" + c.Cap("lblOArea", 1) + ")^2 -1]";
  const std::string afflux = f.Lbl("lblOArea", 3).Caption();
  if (!HasFigure(afflux)) {
    o += "\\par             = \\b no afflux computed, " + std::string(kNoAreas) + "\\b0 ";
    return Verdict::kNone;
  }
  const bool safe = vb::Val(f.Txt("txtAfflux").Text()) >= vb::Val(afflux);
  o += "\\par             = \\b " + RtfEsc(afflux) +
       (safe ? " m. is less than " : " m. is more than ") + c.Txt("txtAfflux") +
       (safe ? " provided, Hence safe\\b0 " : " provided, Hence unsafe\\b0 ");
  return safe ? Verdict::kSafe : Verdict::kUnsafe;
}

}  // namespace

void WriteObstruction(ReportContext& c) {
  auto& f = c.f;
  std::string& o = c.out;
  const bool ofl = c.Checked("chkOFL");
  o += "\\par " + std::string(kKeepNext) +
       (ofl ? "\\cf1\\b Percentage Obstruction at HFL \\b0 \\cf0"
            : "\\cf1\\b Percentage Obstruction \\b0 \\cf0");
  // Every verdict is printed with the figure behind it, and the lamp shows what they say
  // together: unsafe when one of them is, undecided while a figure is missing, else safe.
  std::vector<Verdict> verdicts;
  WriteAreaBlock(c, kAtHfl);
  verdicts.push_back(WritePercentVerdict(c, 2, "\\par                              =\\b "));
  if (ofl) {
    WriteAreaBlock(c, kAtOfl);
    verdicts.push_back(WritePercentVerdict(c, 12, "\\par                              = \\b "));
  }
  verdicts.push_back(WriteAfflux(c));
  if (!f.Opt("optSubmurge", 0).Value()) {
    auto& sheet = fk::Forms::Get<hydraulics::FrmScore>();
    o += "\\par      ";
    o += "\\par " + std::string(kKeepNext) + " \\b  * Afflux by Submerged Weir Formula * \\b0 ";
    o += "\\par      ";
    for (int i = 0; i < 16; ++i) {
      o += WeirLineText(i) + ReportContext::Cap(sheet, "lblG", i) + kWeirLines[i].unit;
    }
  }
  if (std::ranges::find(verdicts, Verdict::kUnsafe) != verdicts.end()) {
    design_input::gSafeState = 1;
  } else if (std::ranges::find(verdicts, Verdict::kNone) != verdicts.end()) {
    design_input::gSafeState = -1;
  } else {
    design_input::gSafeState = 0;
  }
}

}  // namespace pontivo::report::detail
