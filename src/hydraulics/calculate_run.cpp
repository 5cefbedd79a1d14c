// The frame of the Calculate run: its guards, the section preparation, the design discharge, the
// tally, and the error handler around them all; and the installation of the hydraulic design
// into the main design window.
#include "hydraulics/calculate_run.h"

#include <exception>
#include <string>

#include "design_input/catchment_discharge.h"
#include "design_input/design_globals.h"
#include "design_input/frm_data.h"
#include "design_input/placeholders.h"
#include "hydraulics/frm_ofl.h"
#include "hydraulics/frm_score.h"
#include "hydraulics/run_steps.h"
#include "hydraulics/sizing_phases.h"
#include "platform/formkit/forms.h"
#include "platform/formkit/prompts.h"
#include "platform/formkit/trap.h"
#include "platform/vb/error.h"
#include "platform/vb/number.h"

namespace pontivo::hydraulics {

namespace fk = formkit;
using design_input::FrmData;

namespace detail {

// The scour and afflux sheet receives the level shift and the waterway in every tally pass; a
// sheet without those labels (the stand-in shown until the sheet is part of the program) has
// nowhere to show them.
void WriteScoreSheet(std::string_view label, int index, std::string caption) {
  fk::Form& sheet = design_input::LinkedWindow("frmScore");
  if (sheet.Has(label, index)) sheet.Lbl(label, index).SetCaption(std::move(caption));
}

void ClearLabels(FrmData& f, std::string_view name, std::initializer_list<int> indices) {
  for (int index : indices) f.Lbl(name, index).SetCaption("");
}

bool SectionReady(FrmData& f) {
  design_input::gCalcReady = false;
  f.B4Cal();
  return design_input::gCalcReady;
}

}  // namespace detail

namespace {

// Steps 1 and 2: the catchment area and the roughness of the first compartment. Only the first
// compartment's roughness is checked here; the others may be 0.
bool CheckInputs(FrmData& f) {
  if (!(vb::Val(f.Txt("txtCatchment").Text()) > 0)) {
    fk::MsgBox("Enter Valid Catchment Area...");
    detail::FocusField(f.Txt("txtCatchment"));
    return false;
  }
  if (!(vb::Val(f.Txt("txtCo", 0).Text()) > 0)) {
    fk::MsgBox("Enter Valid Rugossity coefficient...");
    detail::FocusField(f.Txt("txtCo", 0));
    return false;
  }
  return true;
}

// A run without OFL shows no OFL figures: the sheet an earlier run with OFL filled is unloaded
// (the section preparation loads it afresh), and the discharge at the OFL is emptied.
void ForgetOflResults(FrmData& f) {
  fk::Forms::Get<FrmOFL>().Unload();
  detail::ClearLabels(f, "lblMDis", {2});
}

// The catchment discharge for the area now in the box, then the design discharge as its caption
// shows it. A caption that is not a number stops the run (type mismatch).
void TakeDesignDischarge(FrmData& f, RunContext& run) {
  design_input::RunCatchmentRule();
  run.design_discharge = vb::CSng(f.Lbl("lblForDischarge", 3).Caption());
}

// The phases that follow the tally, in their fixed order: spans and span length, vertical
// clearance, slab thickness, scour depth and levels, road top level, founding levels, pier
// sizes, abutment and return-wall sizes, obstruction table, and the new-standard slab, pier,
// abutment, raft and return-wall sizes; then the closing steps: the new-standard copies, the
// scour and afflux sheet, the report, and last the Draw button, which only a run that gets
// this far enables. Returns false when the run is to end.
bool RunPhasesAfterTally(FrmData& f, RunContext& run) {
  detail::WaterwaySpans(f, run);
  detail::SlabThickness(f, run);
  detail::ScourLevels(f, run);
  detail::RoadLevel(f);
  detail::FoundingLevels(f);
  detail::PierSizing(f, run);
  detail::AbutmentSizing(f, run);
  // The obstruction table needs the pier and abutment sizes above it.
  if (!detail::ObstructionTable(f, run)) return false;
  // The new-standard sizing runs on every run, whatever "New" says; its last step also makes
  // the copies into the standard display labels when "New" is ticked.
  detail::NewStandardSlab(f);
  detail::NewStandardPiers(f);
  detail::NewStandardAbutments(f);
  fk::Forms::Get<FrmScore>().Calc();
  // The sheet and the report catch their own errors; the run goes on to the Draw button.
  f.Shw();
  f.Cmd("cmdDraw").SetEnabled(true);
  return true;
}

}  // namespace

void RunCalculation() {
  auto& f = fk::Forms::Get<FrmData>();
  fk::Trapped([&] {
    RunContext run;
    if (!CheckInputs(f)) return;
    if (!detail::FixedSpansAccepted(f)) return;
    if (f.Chk("chkOFL").Value() != 1) ForgetOflResults(f);
    if (!detail::SectionReady(f)) return;
    TakeDesignDischarge(f, run);
    if (!detail::TallyHfl(f, run)) return;
    RunPhasesAfterTally(f, run);
  });
}

void InstallHydraulics() {
  design_input::ProvideWindow("frmOFL", []() -> fk::Form& { return fk::Forms::Get<FrmOFL>(); });
  design_input::ProvideWindow("frmScore", []() -> fk::Form& { return fk::Forms::Get<FrmScore>(); });
  design_input::SetCalculateHandler(RunCalculation);
}

}  // namespace pontivo::hydraulics
