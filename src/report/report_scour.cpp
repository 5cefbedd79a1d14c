// Scour depth: the normal scour depth by the chosen formula, then the raft treatment (regime
// width, D2 and the cut-off wall) or the open-foundation scour depths and levels, and always the
// velocity at road top level. Writes lblHRTL.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "hydraulics/deck_rules.h"
#include "hydraulics/frm_ofl.h"
#include "hydraulics/lacey.h"
#include "platform/formkit/forms.h"
#include "platform/vb/error.h"
#include "platform/vb/number.h"
#include "report/detail/report_context.h"

namespace pontivo::report::detail {

namespace fk = formkit;

namespace {

// Lacey's regime width of a stream (hydraulics::LaceyRegimeWidth), with the runtime's failure
// for a negative discharge.
float RegimeWidth(float q) {
  if (q < 0) throw vb::VbError(vb::kInvalidProcedureCall);
  return vb::CSng(hydraulics::LaceyRegimeWidth(q));
}

// Lacey's normal scour depth D1 = 0.473 Q^(1/3) / f^(1/3) (hydraulics::LaceyScourByDischarge),
// with the runtime's failure for a silt factor of 0.
float NormalScourD1(float q, float silt) {
  if (silt == 0) throw vb::VbError(vb::kDivisionByZero);
  return hydraulics::LaceyScourByDischarge(q, silt);
}

// The discharge the Calculate run took for the scour: at the OFL when O.F.L. is ticked (the
// OFL sheet's total), else at the HFL (the design window's). The sheet is stale with O.F.L.
// clear, so it is not read then.
std::string RunDischargeCaption(const ReportContext& c) {
  if (c.Checked("chkOFL")) return fk::Forms::Get<hydraulics::FrmOFL>().Lbl("lblTotDis").Caption();
  return c.f.Lbl("lblTotDis").Caption();
}

}  // namespace

void WriteScour(ReportContext& c) {
  auto& f = c.f;
  std::string& o = c.out;
  const bool raft = f.Opt("optRaft", 1).Value();
  const std::string silt_text = c.Txt("txtSiltFactor");
  const float silt = vb::CSng(vb::Val(f.Txt("txtSiltFactor").Text()));
  const std::string q_caption = RunDischargeCaption(c);
  const float q = vb::CSng(vb::Val(q_caption));
  const std::string score = c.Cap("lblScore");

  // The heading and the foundation line are kept with the first line of the formula.
  o += "\\par " + std::string(kKeepNext) + "\\b * Scour Depth Calculations * \\b0 \\par ";
  o += raft ? "\\par  *     Raft Foundation      *  \\par "
            : "\\par  *     Open Foundation      *  \\par ";

  if (c.Checked("chkScore")) {
    NormalScourD1(q, silt);  // fails as the line below would for a silt factor of 0
    o += std::string(kParPlain) + " Normal Scour Depth =D1\\tab = 0.473 X (Q^1/3)/(f^1/3) \\par ";
    o += "\\par                         \\tab        Where Qb = Total Discharge";
    o += "\\par                                       f = Silt factor = " + silt_text + "\\par ";
    o += "\\par                         \\tab = 0.473 X (" + c.FmtB(q) + "^1/3) / (" + silt_text +
         ")^1/3 \\par ";
    o += "\\par                         \\tab = " + score + " m. \\par ";
  } else {
    const float qb = vb::CSng(vb::Divide(q, vb::Val(f.Lbl("lblWaterWay").Caption())));
    o += std::string(kParPlain) + "     Scour Depth  = dsm \\tab = 1.34 X [(Qb^2)/ksf]^1/3 \\par ";
    o += "\\par                                  Where Qb\\tab  = Design Discharge / linear "
         "waterway";
    o += "\\par                               \\tab           \\tab  = " + RtfEsc(q_caption) +
         " / " + c.Cap("lblWaterWay");
    o += "\\par                               \\tab           \\tab  = " + c.FmtB(qb);
    o += "\\par                               \\tab        ksf\\tab  = Silt factor = " + silt_text +
         "\\par ";
    o += "\\par                        \\tab \\tab = 1.34 X [(" + c.FmtB(qb) + "^2)/" + silt_text +
         "]^1/3 \\par ";
    o += "\\par                        \\tab \\tab = " + score + " m. \\par ";
  }

  if (raft) {
    if (c.Checked("chkD1D2")) {
      const float w = RegimeWidth(q);
      const float p = vb::CSng(vb::Val(f.Lbl("lblWaterWay").Caption()));
      o += "\\par  Regime width(W) of Stream \\tab = 4.84 X (Q^1/2) \\par ";
      o += "\\par                            \\tab = 4.84 X (" + RtfEsc(q_caption) + "^1/2) \\par ";
      o += "\\par                            \\tab = " + c.FmtB(w) + "\\par ";
      o += "\\par  Actual width of Steram(P) \\tab = " + c.Cap("lblWaterWay") + "\\par ";
      o += "\\par    (Design water way)         \\par ";
      if (p < w) {
        // The waterway provided, kept as the 16-bit whole number it always was.
        const std::int16_t l = vb::CInt(static_cast<double>(vb::CSng(f.Txt("txtNos", 1).Text())) *
                                        vb::CSng(f.Txt("txtSpanDist").Text()));
        // D1 by its formula, whichever formula gave the normal scour depth.
        const float d1 = NormalScourD1(q, silt);
        const float d2 = vb::CSng(std::pow(vb::Divide(w, l), 0.61) * d1);
        o += "\\par     Here P<W D2 corresponds to P \\par ";
        o += "\\par              D2 = D1x(W/L)^0.61  \\par ";
        o += "\\par                       Where W = Regime width of Stream \\par ";
        o += "\\par                             L = The WaterWay provided  \\par ";
        o += "\\par                 = " + c.FmtB(d1) + " x(" + RtfEsc(vb::CStr(w)) + "/" +
             std::to_string(l) + ")^0.61  \\par ";
        o += "\\par                 = " + c.FmtB(d2) + "\\par ";
        o += "\\par              D3 = 1.34 x (Q^2)^(1/3)/f \\par ";
        o += "\\par                Where Q = unit discharge per meter width \\par ";
        o += "\\par    D3 is applicable where nala is not confined.";
        o += "\\par    here nala is confined therefore D3 will be not applicable";
        o += "\\par    Now normal score depth D will be greator of D1,D2.";
        o += "\\par    after making an extra allowance of 5% to 10% \\par ";
        // D is the greater of the normal scour depth and D2, as the lines above say.
        const float normal = vb::CSng(vb::Val(f.Lbl("lblScore").Caption()));
        const bool d2_governs = d2 > normal;
        const std::string d_text = d2_governs ? c.FmtB(d2) : score;
        const float d = d2_governs ? d2 : vb::CSng(f.Lbl("lblScore").Caption());
        const float allowance = vb::CSng(static_cast<double>(d) / 10);
        const float d_total = vb::CSng(1.1 * static_cast<double>(d2_governs ? d2 : normal));
        o += "\\par    D = " + d_text + " + " + c.FmtC(allowance) + "\\par ";
        o += "\\par      = " + c.FmtC(d_total) + "\\par ";
        const float rl1 = vb::CSng(vb::Val(f.Txt("txtHFL").Text()) - static_cast<double>(d_total));
        const float rl2 = vb::CSng(vb::Val(f.Lbl("lblmnGL").Caption()) -
                                   ((vb::Val(f.Txt("txtRaftThk").Text()) + 0.3) + 2.0));
        o += "\\par    so, cutoff wall RL = HFL(tallied) - D \\par ";
        o +=
            "\\par                       = " + c.Txt("txtHFL") + " - " + c.FmtC(d_total) + "\\par ";
        o += "\\par                       = " + c.FmtC(rl1) + "\\par ";
        o += "\\par    OR = LBL - (0.3 + raft thickness + 2.0) \\par ";
        o += "\\par       = " + c.Cap("lblmnGL") + " - (0.3 + " + c.Txt("txtRaftThk") +
             " + 2.0 ) \\par ";
        o += "\\par       = " + c.FmtB(rl2) + "\\par ";
        o += "\\par   so cutoff bottom RL = " + c.FmtB(rl1 > rl2 ? rl2 : rl1) + "\\par ";
      }
    }
  } else {
    const bool piers = vb::Val(f.Txt("txtNos", 1).Text()) > 1;
    const std::string hfl_site = f.Lbl("lblHFL").Caption();
    o += "\\par      Max. Score Depth ";
    o += "\\par             For Abutment    \\tab = " + score + " X " + c.Txt("txtAScore") + " = " +
         c.Cap("lblAScore");
    if (piers) {
      o += "\\par             For Pier        \\tab = " + score + " X " + c.Txt("txtPScore") +
           " = " + c.Cap("lblPScore") + "\\par ";
    }
    o += "\\par      Max Scour R.L.         \\tab = HFL - Max. Score Depth";
    o += "\\par             For Abutment    \\tab = " + c.FmtDigits(hfl_site, 3.3F) + " - " +
         c.FmtDigits(f.Lbl("lblAScore").Caption(), 3.3F) + " = " + c.Cap("lblAScRl");
    if (piers) {
      o += "\\par             For Pier        \\tab = " + c.FmtDigits(hfl_site, 3.3F) + " - " +
           c.FmtDigits(f.Lbl("lblPScore").Caption(), 3.3F) + " = " + c.Cap("lblPScRl") + "\\par ";
    }
  }

  const float hrtl =
      vb::CSng(vb::Val(f.Lbl("lblARTLc").Caption()) - vb::Val(f.Lbl("lblAScRl").Caption()));
  o += "\\par      To find velocity at R T L from Manning's velocity at H F L";
  o += "\\par         i)   Velocity at HFL ( V )                              \\tab = " +
       c.Cap("lblAvgVl");
  o += "\\par         ii)  YH = Max. scour depth of HFL above scour level (m) \\tab = " +
       c.Cap("lblAScore");
  o += "\\par         iii) YR = Height of RTL above scour level (m)           \\tab = " +
       c.FmtDigits(f.Lbl("lblARTLc").Caption(), 4.3F) + " - " + c.Cap("lblAScRl") + " = " +
       c.FmtB(hrtl);
  f.Lbl("lblHRTL").SetCaption(c.num.FmtC(hrtl));
  o += "\\par      Velocity at RTL  =  Vr  \\tab = 1.4 X ( YR / YH )^1/2 X V";
  o += "\\par                              \\tab = 1.4 X (" + c.Cap("lblHRTL") + " / " +
       c.Cap("lblAScore") + ")^1/2 X " + c.Cap("lblAvgVl");
  o += "\\par                              \\tab = " + c.Cap("lblVRTL") + " m./sec \\par ";
}

}  // namespace pontivo::report::detail
