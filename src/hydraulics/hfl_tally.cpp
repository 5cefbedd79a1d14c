// The HFL tally of the Calculate run: each pass takes the Manning discharge of the compartment
// tables at the HFL, writes the compartment and section results, runs the OFL step when the OFL
// is given, and compares the discharge with the design discharge; with the engineer's leave it
// moves the HFL by a step and prepares the section again for the next pass.
#include <cstddef>
#include <string>

#include "design_input/frm_data.h"
#include "hydraulics/manning_tally.h"
#include "hydraulics/run_steps.h"
#include "platform/formkit/form.h"
#include "platform/formkit/prompts.h"
#include "platform/vb/number.h"

namespace pontivo::hydraulics::detail {

namespace fk = formkit;
using design_input::FrmData;

namespace {

constexpr int kCompartments = 4;
constexpr int kColArea = 7;
constexpr int kColWetted = 8;

bool Ticked(fk::CheckBox& box) { return box.Value() == fk::CheckBox::kChecked; }

// The wetted area used for the waterway: the total area, or with "Take Weighted Area" ticked and
// exactly three compartments in use the area weighted by the compartments' discharges, as their
// captions show them.
void WriteWettedArea(FrmData& f, const RunContext& run) {
  f.Lbl("lblTotWetArea").SetCaption(Num().FmtB(run.total_area));
  if (!Ticked(f.Chk("chkWArea")) || f.CompCount != 3) return;
  auto caption = [&](const char* name, int i) { return vb::CSng(f.Lbl(name, i).Caption()); };
  const float weighted = WeightedWettedArea(
      caption("lblArea", 0), caption("lblArea", 1), caption("lblArea", 2),
      caption("lblTotDischarge", 0), caption("lblTotDischarge", 1), caption("lblTotDischarge", 2));
  f.Lbl("lblTotWetArea").SetCaption(Num().FmtB(weighted));
}

enum class PassEnd { kNextPass, kLeaveLoop, kEndRun };

PassEnd OnePass(FrmData& f, RunContext& run) {
  run.gradient = ValSng(f.Txt("txtGradent").Text());
  if (run.gradient == 0) {
    fk::MsgBox("Enter Hyralic gredient....");
    FocusField(f.Txt("txtGradent"));
    return PassEnd::kEndRun;
  }
  if (run.gradient < 10) {
    fk::MsgBox("Hyralic gredient requires 1:Slope not in perceent please check it");
  }
  run.level_shift =
      LevelShift(vb::Val(f.Txt("txtDist").Text()), run.gradient, f.Opt("optupd", 0).Value());
  WriteScoreSheet("lblTG", fk::kNoIndex, Num().FmtC(run.level_shift));
  const float depth = ValSng(f.Lbl("lblMaxDtHFL").Caption());

  for (int i = 0; i < kCompartments; ++i) run.roughness[i] = ValSng(f.Txt("txtCo", i).Text());
  ManningOfCompartments(f, run, /*hide_unused=*/true);
  f.Lbl("lblTTArea").SetCaption(Num().FmtB(run.total_area));
  const std::string total = Num().FmtC(run.total_discharge);
  f.Lbl("lblTotDis").SetCaption(total);
  f.Lbl("lblMDis", 0).SetCaption(total);
  f.Lbl("lblMDis", 1).SetCaption(total);

  // The divisor is the number of compartments up to the last one in use, in use or not.
  f.Lbl("lblAvgVl").SetCaption(Num().FmtB(run.velocity_sum / (run.last_compartment + 1)));
  if (vb::Val(f.Lbl("lblAvgVl").Caption()) > 5) {
    fk::MsgBox("NOTE :- Here Velocity is Greator then 5");
  }

  WriteWettedArea(f, run);
  const float waterway = LinearWaterway(vb::Val(f.Lbl("lblTotWetArea").Caption()), depth);
  f.Lbl("lblWaterWay").SetCaption(Num().FmtC(waterway));
  WriteScoreSheet("lblA", 1, Num().FmtC(waterway));

  if (Ticked(f.Chk("chkOFL")) && !OflStep(f, run)) return PassEnd::kEndRun;

  // The comparison is made at the HFL, whatever the OFL step left in the run's totals.
  f.DisDiff = DischargeDifference(vb::Val(f.Lbl("lblTotDis").Caption()), run.design_discharge);
  if (DifferenceAccepted(f.DisDiff)) return PassEnd::kLeaveLoop;
  fk::MsgBox("There is differance of  " + Num().FmtB(f.DisDiff) +
             "%  between Inglis & Mannings formula");
  if (!Ticked(f.Chk("chkCheck"))) return PassEnd::kLeaveLoop;
  const fk::Answer answer =
      fk::MsgBox("Can I change HFL and recalculate Difference", fk::MsgButtons::kYesNoCancel);
  if (answer != fk::Answer::kYes) return PassEnd::kLeaveLoop;

  const double hfl = MovedHfl(vb::Val(f.Txt("txtHFL").Text()), f.DisDiff);
  f.Txt("txtHFL").SetText(Num().FmtB(vb::CSng(hfl)));
  return SectionReady(f) ? PassEnd::kNextPass : PassEnd::kEndRun;
}

}  // namespace

void ManningOfCompartments(fk::Form& sheet, RunContext& run, bool hide_unused) {
  run.total_area = 0;
  run.total_discharge = 0;
  run.velocity_sum = 0;
  run.last_compartment = 0;
  for (int i = 0; i < kCompartments; ++i) {
    auto& g = sheet.Grid("MSFG", i);
    if (hide_unused) g.SetVisible(false);
    if (g.Rows() == 2) continue;
    run.last_compartment = i;
    float area = 0;
    float perimeter = 0;
    for (int r = 1; r < g.Rows(); ++r) {
      area = vb::CSng(area + vb::Val(g.TextMatrix(r, kColArea)));
      perimeter = vb::CSng(perimeter + vb::Val(g.TextMatrix(r, kColWetted)));
    }
    g.SetVisible(true);
    run.total_area += area;
    const float velocity =
        ManningVelocity(area, perimeter, run.roughness[static_cast<std::size_t>(i)], run.gradient);
    sheet.Lbl("lblVelocity", i).SetCaption(Num().FmtC(velocity));
    run.velocity_sum += velocity;
    const float discharge = area * velocity;
    sheet.Lbl("lblArea", i).SetCaption(Num().FmtB(area));
    sheet.Lbl("lblPeri", i).SetCaption(Num().FmtB(perimeter));
    sheet.Lbl("lblTotDischarge", i).SetCaption(Num().FmtC(discharge));
    run.total_discharge += discharge;
  }
}

bool TallyHfl(FrmData& f, RunContext& run) {
  for (;;) {
    switch (OnePass(f, run)) {
      case PassEnd::kNextPass:
        continue;
      case PassEnd::kLeaveLoop:
        return true;
      case PassEnd::kEndRun:
        return false;
    }
  }
}

}  // namespace pontivo::hydraulics::detail
