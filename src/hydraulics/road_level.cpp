// Road top level: the R.T.L. and A.R.T.L. at the centre and the edge of the carriageway, and the
// height of the centre A.R.T.L. above the abutments' maximum scour level. A high-level bridge
// builds the level up from the HFL at the site; a submersible one takes the level the engineer
// typed.
#include "design_input/frm_data.h"
#include "hydraulics/deck_rules.h"
#include "hydraulics/run_steps.h"
#include "platform/vb/number.h"

namespace pontivo::hydraulics {

float HighLevelRoad(float hfl, float slab, float clearance, float afflux, float wearing) {
  return vb::CSng(static_cast<double>(hfl) + slab + clearance + afflux + wearing);
}

float SubmersibleEdgeRoad(float rtl, float slab_centre, float slab_edge) {
  return vb::CSng(static_cast<double>(slab_centre) + rtl - slab_edge);
}

float SubmersibleSoffit(float rtl, float slab, float wearing) {
  return vb::CSng(static_cast<double>(rtl) - slab - wearing);
}

namespace detail {

void RoadLevel(design_input::FrmData& f) {
  auto& num = Num();
  const float thk_c = ValSng(f.Lbl("lblSlbThkC").Caption());
  const float thk_e = ValSng(f.Lbl("lblSlbThkE").Caption());
  if (f.Opt("optSubmurge", 0).Value()) {
    const float hfl = ValSng(f.Lbl("lblHFL").Caption());
    const float clr = ValSng(f.Txt("txtVClr", 1).Text());
    const float afflux = ValSng(f.Txt("txtAfflux").Text());
    const float wearing = ValSng(f.Txt("txtWearCrse").Text());
    const float centre = HighLevelRoad(hfl, thk_c, clr, afflux, wearing);
    const float edge = HighLevelRoad(hfl, thk_e, clr, afflux, wearing);
    f.Lbl("lblRTLc").SetCaption(num.FmtC(centre));
    f.Lbl("lblRTLe").SetCaption(num.FmtC(edge));
    f.Lbl("lblARTLc").SetCaption(num.FmtC(centre));
    f.Lbl("lblARTLe").SetCaption(num.FmtC(edge));
    f.Lbl("lblHRTL").SetCaption(
        num.FmtC(vb::CSng(static_cast<double>(ValSng(f.Lbl("lblARTLc").Caption())) -
                          ValSng(f.Lbl("lblAScRl").Caption()))));
    const std::string road = f.Lbl("lblRTLc").Caption();
    f.Txt("txtRTL").SetText(road);
    f.Txt("txtBoxRTL").SetText(road);
    return;
  }
  const float rtl = ValSng(f.Txt("txtRTL").Text());
  f.Lbl("lblRTLc").SetCaption(num.FmtC(rtl));
  f.Lbl("lblRTLe").SetCaption(num.FmtC(SubmersibleEdgeRoad(rtl, thk_c, thk_e)));
  f.Lbl("lblARTLc").SetCaption(f.Lbl("lblRTLc").Caption());
  f.Lbl("lblARTLe").SetCaption(f.Lbl("lblRTLe").Caption());
  f.Lbl("lblHRTL").SetCaption(
      num.FmtC(vb::CSng(static_cast<double>(ValSng(f.Lbl("lblARTLc").Caption())) -
                        ValSng(f.Lbl("lblAScRl").Caption()))));
}

}  // namespace detail
}  // namespace pontivo::hydraulics
