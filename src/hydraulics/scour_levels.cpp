// Scour depth and levels: the normal scour depth below the HFL by one of Lacey's two formulas,
// the HFL and OFL moved to the bridge site, the soffit of the deck, and the maximum scour depths
// and levels at the abutments and piers. Each label is read back as displayed, so the rounding
// of a caption carries into the values built on it.
#include <cmath>

#include "design_input/frm_data.h"
#include "hydraulics/deck_rules.h"
#include "hydraulics/lacey.h"
#include "hydraulics/run_steps.h"
#include "hydraulics/sizing_phases.h"
#include "platform/vb/error.h"
#include "platform/vb/number.h"

namespace pontivo::hydraulics {

float LaceyScourByDischarge(float q, float silt) { return vb::CSng(LaceyScourDepth(q, silt)); }

float LaceyScourByWaterway(float q, float waterway, float silt) {
  return vb::CSng(LaceyScourDepthPerMetre(q / waterway, silt));
}

namespace detail {

namespace {

// The soffit of the deck slab, from which the supports' heights are measured. A high-level
// deck clears the HFL at the site and the afflux by the vertical clearance. A submersible slab
// deck hangs from the road top level the engineer typed: the wearing course and the slab the
// run ends with (the new-standard slab when its table has one, else the slab of this run) lie
// below it, and the flood may pass over it. A box culvert has no slab deck on abutments: its
// top slab and road level are the box cells' own, so it keeps the clearance soffit, and the
// abutment and pier lookups keyed by heights from it are not thrown off by a shallow road.
float DeckSoffit(design_input::FrmData& f, const RunContext& run, float hfl) {
  const bool slab_deck = f.Chk("chkBoxCell").Value() == 0;
  if (f.Opt("optSubmurge", 0).Value() || !slab_deck) {
    return run.vertical_clearance + hfl + ValSng(f.Txt("txtAfflux").Text());
  }
  const auto new_slab = NewStandardSlabThickness(f, /*high_level=*/false);
  const float slab = ValSng(new_slab ? *new_slab : f.Lbl("lblSlbThkC").Caption());
  return SubmersibleSoffit(ValSng(f.Txt("txtRTL").Text()), slab,
                           ValSng(f.Txt("txtWearCrse").Text()));
}

}  // namespace

void ScourLevels(design_input::FrmData& f, RunContext& run) {
  const float silt = ValSng(f.Txt("txtSiltFactor").Text());
  if (run.waterway != 0) {
    // A zero silt factor has no regime depth: both formulas would divide by it.
    if (silt == 0) {
      throw vb::VbError(vb::kDivisionByZero);
    }
    run.scour_depth = f.Chk("chkScore").Value() != 0
                          ? LaceyScourByDischarge(run.total_discharge, silt)
                          : LaceyScourByWaterway(run.total_discharge, run.waterway, silt);
  }
  auto& num = Num();
  const float shift = run.level_shift;
  f.Lbl("lblHFL").SetCaption(num.FmtA(shift + ValSng(f.Txt("txtHFL").Text())));
  f.Lbl("lblOFL").SetCaption(num.FmtA(shift + ValSng(f.Txt("txtOFL").Text())));
  const float hfl = ValSng(f.Lbl("lblHFL").Caption());
  f.Lbl("lblSoffit").SetCaption(num.FmtC(DeckSoffit(f, run, hfl)));
  f.Lbl("lblScore").SetCaption(num.FmtB(run.scour_depth));
  f.Lbl("lblScoreLvl").SetCaption(num.FmtB(hfl - run.scour_depth));
  f.Lbl("lblAScore").SetCaption(num.FmtB(run.scour_depth * ValSng(f.Txt("txtAScore").Text())));
  f.Lbl("lblPScore").SetCaption(num.FmtB(run.scour_depth * ValSng(f.Txt("txtPScore").Text())));
  f.Lbl("lblAScRl").SetCaption(num.FmtB(hfl - ValSng(f.Lbl("lblAScore").Caption())));
  f.Lbl("lblPScRl").SetCaption(num.FmtB(hfl - ValSng(f.Lbl("lblPScore").Caption())));
}

}  // namespace detail
}  // namespace pontivo::hydraulics
