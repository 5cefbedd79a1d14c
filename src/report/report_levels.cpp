// The decision that closes the hydraulic part ("Hence provide" spans or box cells) and the
// build-up of the road top level from the flood level, or the entered road top level of a
// submersible bridge.
#include "platform/vb/number.h"
#include "report/detail/report_context.h"

namespace pontivo::report::detail {

namespace {

constexpr float kSingle = 3.3F;  // FmtDigits layout of a single value
constexpr float kCentre = 4.3F;  // the centre column of the build-up
constexpr float kEdge = 5.3F;    // the edge column

}  // namespace

// The lane bracket of the bridge: the lane type, or the clear width for the lane type "Other"
// (compared exactly).
std::string LaneText(const ReportContext& c) {
  const std::string lane = c.f.Cbo("cboBridgeLane").Text();
  if (lane == "Other") return c.Cap("lblBW") + " m. Width Bridge";
  return RtfEsc(lane);
}

void WriteDecision(ReportContext& c) {
  auto& f = c.f;
  if (f.Chk("chkBoxCell").Value() == 0) {
    c.out += "\\par \\b     Hence provide " + c.Txt("txtNos", 1) + " Spans of " +
             c.Txt("txtSpanDist") + " m. C/C (";
    if (f.Cbo("cboBridgeLane").Text() != "Other") {
      c.out += RtfEsc(f.Cbo("cboBridgeLane").Text()) + " Lane Bridge)\\b0 \\par ";
    } else {
      c.out += c.Cap("lblBW") + " m. Width Bridge)\\b0 \\par ";
    }
  } else {
    c.out += "\\par  \\b    Hence provide " + c.Txt("txtBoxCellNo") + " Cells of BOX CELL " +
             c.Txt("txtBoxCellHht") + "m. Width" + " RCC BOX CELL. (" +
             RtfEsc(f.Cbo("cboBridgeLane").Text()) + " Lane Bridge)\\b0 \\par ";
  }
}

void WriteRoadTopLevel(ReportContext& c) {
  auto& f = c.f;
  auto digits = [&](const std::string& text, float code) { return c.FmtDigits(text, code); };
  if (!f.Opt("optSubmurge", 0).Value()) {
    c.out += "\\par \\b Road Top Level (R.T.L.) = " + c.Txt("txtRTL") + "\\b0 \\par ";
    // A submersible deck hangs from the road top level: its soffit is the level read backwards.
    if (f.Chk("chkBoxCell").Value() != 0) return;
    c.out += "\\par      - Wearing course     \\tab : - " +
             digits(f.Txt("txtWearCrse").Text(), kSingle) +
             "\\par      - Thickness of slab  \\tab : - " +
             digits(f.Lbl("lblSlbThkC").Caption(), kSingle) +
             "\\par      = Soffit of Slab     \\tab : = " +
             digits(f.Lbl("lblSoffit").Caption(), kSingle) + "\\par ";
    return;
  }
  const std::string hfl_site = f.Lbl("lblHFL").Caption();
  c.out += "\\par " + std::string(kKeepNext) + "\\b Calculation of Road Top Level (R.T.L.)\\b0 ";
  // The values are the HFL at the defined and at the actual cross-section, with or without an
  // OFL, so the lines say HFL.
  if (vb::Val(f.Txt("txtDist").Text()) != 0) {
    c.out += std::string(kParPlain) +
             "       HFL at Define C/s  \\tab :   " + digits(f.Txt("txtHFL").Text(), kSingle) +
             "\\par        HFL at Actual C/s  \\tab :   " + digits(hfl_site, kSingle);
  } else {
    c.out +=
        std::string(kParPlain) + "       HFL                \\tab :   " + digits(hfl_site, kSingle);
  }
  const std::string wearing = f.Txt("txtWearCrse").Text();
  c.out +=
      "\\par      + Vertical clearance \\tab : + " + digits(f.Txt("txtVClr", 1).Text(), kSingle);
  c.out +=
      "\\par      + Afflux             \\tab : + " + digits(f.Txt("txtAfflux").Text(), kSingle);
  c.out +=
      "\\par      = Soffit of Slab     \\tab : = " + digits(f.Lbl("lblSoffit").Caption(), kSingle) +
      "\\par ";
  c.out += "\\par                        At Center   At Edge";
  c.out +=
      "\\par     + Thickness of slab \\tab : " + digits(f.Lbl("lblSlbThkC").Caption(), kCentre) +
      digits(f.Lbl("lblSlbThkE").Caption(), kEdge) +
      " Ref. For slab thickness-Standard plans for Road";
  c.out += "\\par     + Wearing course    \\tab : " + digits(wearing, kCentre) +
           digits(wearing, kEdge) + " Bridges Vol-I Drawing No. BR-II/2002";
  c.out += "\\par     = Road Top Level    \\tab : " + digits(f.Lbl("lblARTLc").Caption(), kCentre) +
           digits(f.Lbl("lblARTLe").Caption(), kEdge) + "\\par ";
  if (c.Checked("chkVClr")) {
    c.out += "\\par     Here Design Vertical Clearance = " + c.Txt("txtVClr", 0) +
             "\\par     But Site Condition it taken as = " + c.Txt("txtVClr", 1);
  }
}

}  // namespace pontivo::report::detail
