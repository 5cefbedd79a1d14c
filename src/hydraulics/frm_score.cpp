// The scour and afflux sheet: its layout, the two computations and Calc, which reads the
// results of the run from the main design window and the OFL sheet.
#include "hydraulics/frm_score.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "design_input/frm_data.h"
#include "hydraulics/frm_ofl.h"
#include "hydraulics/lacey.h"
#include "hydraulics/run_steps.h"
#include "platform/formkit/forms.h"
#include "platform/formkit/prompts.h"
#include "platform/vb/error.h"
#include "platform/vb/number.h"

namespace pontivo::hydraulics {

namespace fk = formkit;
using design_input::FrmData;

namespace {

constexpr double kTwoG = 19.62;  // m/s2

double Div(double a, double b) {
  if (b == 0) throw vb::VbError(vb::kDivisionByZero);
  return a / b;
}

// A power as the run takes it: a negative base with a fractional exponent is an invalid call.
double Pow(double base, double exponent) {
  if (base < 0 && exponent != std::floor(exponent)) throw vb::VbError(vb::kInvalidProcedureCall);
  return std::pow(base, exponent);
}

float Sng(double v) { return vb::CSng(v); }

// The value of a caption or text by the leading-number parse, in single precision.
float ValOf(const std::string& text) { return vb::CSng(vb::Val(text)); }

// The length of the water surface at the HFL on the design window's compartment tables, as the
// OFL step measures it at the OFL: from the last left water edge to the last right one; before
// any, from the first point of the first table to the last point of the third. The tables hold
// the water-edge rows that the section preparation inserted, which lie on the level; they are
// left out so that the edges are found again between the ground points around them.
float SurfaceLengthAtHfl(FrmData& f) {
  const float hfl = ValOf(f.Txt("txtHFL").Text());
  float left = ValOf(f.Grid("MSFG", 0).TextMatrix(1, 1));
  const auto& third = f.Grid("MSFG", 2);
  float right = ValOf(third.TextMatrix(third.Rows() - 1, 1));
  for (int k = 0; k < 4; ++k) {
    std::vector<GroundPoint> points = detail::PointsOf(f.Grid("MSFG", k));
    std::erase_if(points, [hfl](const GroundPoint& p) { return p.level == hfl; });
    for (const WaterEdge& e : WaterEdges(points, hfl)) {
      (e.falling ? left : right) = vb::CSng(e.chainage);
    }
  }
  return Sng(static_cast<double>(right) - left);
}

// The design window when it is loaded; the sheet never loads it.
fk::Form* LoadedDesignWindow() {
  fk::Form* f = fk::Forms::Find("frmData");
  return f != nullptr && f->Loaded() ? f : nullptr;
}

}  // namespace

void ComputeScour(const ScourInputs& in, ScourSheet& s) {
  s = ScourSheet{};
  // Lacey's formulas (hydraulics/lacey.h) with the sheet's checks: a negative base of a
  // fractional power is an invalid call, a zero silt factor a division by zero.
  if (in.q < 0) throw vb::VbError(vb::kInvalidProcedureCall);
  s.w = Sng(LaceyRegimeWidth(in.q));
  s.done = 1;
  if (in.silt < 0) throw vb::VbError(vb::kInvalidProcedureCall);
  if (in.silt == 0) throw vb::VbError(vb::kDivisionByZero);
  s.d1 = Sng(LaceyScourDepth(in.q, in.silt));
  s.done = 2;
  s.d2 = Sng(Pow(Div(s.w, in.span_total), 0.61) * s.d1);
  s.done = 3;
  s.d3 = Sng(Div(1.34 * Pow(static_cast<double>(in.q) * in.q, 1.0 / 3.0), in.silt));
  s.done = 4;
  s.final_d = std::max(s.d1, s.d2);
  if (!in.confined && s.d3 > s.final_d) s.final_d = s.d3;
  s.done = 5;
  s.cutoff = Sng(in.flood_level - 1.1 * s.final_d);
  s.done = 6;
  s.dr = Sng(in.lowest_ground - (static_cast<double>(in.raft_thickness) + 0.3 + 2.0));
  s.done = 7;
}

void ComputeAfflux(const AffluxInputs& in, AffluxSheet& a) {
  a = AffluxSheet{};
  auto put = [&a](double value) {
    const float v = Sng(value);
    a.v[static_cast<std::size_t>(a.done++)] = v;
    return static_cast<double>(v);
  };
  const double aa = put(static_cast<double>(in.h) * in.len);
  // Water flows over the road only where the flood stands above it: a road top above the
  // flood level leaves no area there (not a negative one).
  const double ab =
      put(std::max(0.0, static_cast<double>(in.flood_level) - in.rtl) * in.len);
  const double ac = put(in.ac);
  const double total_area = put(in.wa + aa);
  const double vm = put(Div(in.q, in.wa));
  const double va = put(Div(in.wa, total_area) * vm);
  const double ha = put(va * va / kTwoG);
  const double head = put(in.h + ha);
  // Len = Aa / h: the free weir spans the water surface over the afflux.
  const double qa =
      put(0.625 * 2.0 / 3.0 * std::sqrt(kTwoG) * Div(aa, in.h) * (Pow(head, 1.5) - Pow(ha, 1.5)));
  const double root = Pow(head * kTwoG, 0.5);
  const double qb = put(root * ab * 0.8);
  const double qc = put(root * ac * 0.9);
  put(qa + qb + qc);
}

void FrmScore::Build() {
  SetCaption("for Score Depth & Afflux");
  SetStartUpPosition(fk::StartUpPosition::kCenterScreen);
  SetBorderStyle(fk::BorderStyle::kFixedDialog);
  SetMinButton(false);
  SetMaxButton(false);
  SetClientSize(12015, 6930);

  constexpr int kRow = 450;
  constexpr fk::Color kRed = fk::Rgb(255, 0, 0);
  constexpr fk::Color kBlue = fk::Rgb(0, 0, 255);
  int caption = 0;
  auto cap = [&](const std::string& text, int left, int top, int width) -> fk::Label& {
    return Add<fk::Label>("lbl", caption++)
        .SetCaption(text)
        .SetFontSize(9.75)
        .SetBackStyle(fk::Label::BackStyle::kTransparent)
        .Move(left, top, width, 285);
  };
  auto value = [&](const char* name, int index, int left, int top) -> fk::Label& {
    return Add<fk::Label>(name, index)
        .SetFontSize(9.75)
        .SetBorderStyle(fk::BorderStyle::kFixedSingle)
        .SetAlignment(fk::Alignment::kCenter)
        .Move(left, top, 1095, 285);
  };

  cap("Score Depth Calculation for Raft Foundation", 120, 120, 5640)
      .SetFontSize(13.5)
      .SetFontBold(true);
  cap("Afflux by Submerged Weir Formula", 6000, 120, 5880).SetFontSize(13.5).SetFontBold(true);
  Add<fk::Shape>("linDivide").Move(5880, 0, 15, 6930);

  const char* const left[] = {
      "Regime width (W) of stream = 4.84 x Q^(1/2)=",
      "Actual width of stream = P =",
      "Normal Score Depth = D1 = 0.473x(Q)^1/3 /(f)^1/3 =",
      "D2 = D1 x (W/L)^0.61 =",
      "D3 = 1.34 x (Q^2)^1/3 / f =",
  };
  int y = 660;
  for (int i = 0; i < 5; ++i) {
    if (i == 4) {
      // The choice is the project's, kept by the design window with its inputs: the sheet
      // shows it and gives the engineer's change back.
      fk::Form* design = LoadedDesignWindow();
      Add<fk::CheckBox>("chkNala")
          .SetCaption("Nala is confined")
          .SetValue(design != nullptr ? design->Chk("chkNala").Value() : fk::CheckBox::kChecked)
          .SetFontSize(9.75)
          .Move(120, y, 2400, 285);
      OnClick("chkNala", [this] {
        if (fk::Form* f = LoadedDesignWindow()) f->Chk("chkNala").SetValue(Chk("chkNala").Value());
      });
      y += kRow;
    }
    auto& c = cap(left[i], 120, y, 4500);
    if (i == 1) c.SetForeColor(kRed);
    value("lblA", i, 4680, y);
    y += kRow;
  }
  cap("Final D  =", 120, y, 1740);
  value("lblA", 5, 1920, y);
  y += kRow;
  cap("Cutoff wall RL = HFL (tallied) - 1.1 x D =", 120, y, 4500);
  value("lblA", 6, 4680, y);
  y += kRow;
  cap("OR", 2520, y, 600);
  y += kRow;
  cap("D = LBL - (0.3 + raft thickness + 2.0) =", 120, y, 4500);
  value("lblA", 7, 4680, y);
  y += kRow;
  cap("So cutoff  wall Bottom RL  (@ define) =", 120, y, 4500);
  value("lblA", 8, 4680, y);
  y += kRow;
  cap("cutoff  wall Bottom RL  (@ actual) =", 120, y, 4500);
  value("lblA", 9, 4680, y);
  y += kRow;
  value("lblTG", fk::kNoIndex, 120, y);
  cap("Say", 3960, y, 600);
  Add<fk::TextBox>("txtBRL").SetFontSize(9.75).Move(4680, y, 1095, 315);

  const char* const right[] = {
      "Wetted Area @HFL = (Wa) =",
      "Design Discharge(Mannings)= Q =",
      "Assume Afflux = h =",
      "Length at HFL =",
      "Additional area due to assumed afflux(Aa)= h x Len.=",
      "Unobstructed flow Area above RTL(Ab)=L x D=",
      "unobstructed area of vent below soffit RL(Ac)=",
      "Total area = Wa + Aa =",
      "Mean Velocity = Vm = Q/Wa =",
      "Velocity of approch = Va = Wa/(Wa+Aa)xVm =",
      "Head due to velocity approch=ha=Va^2/2g=",
      "Total head= H = ha + h =",
      kQaFormula,
      "Qb=Ab x 0.8 x (2gH)^1/2 =",
      "Qc=Ac x 0.9 x (2gH)^1/2 =",
      "Total Q= Qa + Qb + Qc =",
  };
  y = 600;
  for (int i = 0; i < 16; ++i) {
    auto& c = cap(i == 12 ? std::string(right[i]) + " =" : right[i], 6000, y, 4740);
    if (i <= 3) c.SetForeColor(kRed);
    if (i == 6) c.SetForeColor(kBlue);
    value("lblG", i, 10800, y).SetCaption(i == 0 ? "" : std::to_string(i));
    y += 360;
  }
  Add<fk::Label>("lblRem").SetCaption(" ").Move(6000, y, 4740, 285);
  Add<fk::CommandButton>("cmdClose")
      .SetCaption("Close")
      .SetCancel(true)
      .Move(5400, 6420, 1215, 375);
  OnClick("cmdClose", [this] { Hide(); });
}

void FrmScore::ShowScour(const ScourSheet& s) {
  auto& num = detail::Num();
  const float values[] = {s.w, s.d1, s.d2, s.d3, s.final_d, s.cutoff, s.dr};
  const int boxes[] = {0, 2, 3, 4, 5, 6, 7};  // lblA(1) holds the waterway of the tally
  for (int i = 0; i < s.done; ++i) Lbl("lblA", boxes[i]).SetCaption(num.FmtC(values[i]));
}

void FrmScore::Calc() {
  try {
    auto& f = fk::Forms::Get<FrmData>();
    auto& num = detail::Num();
    const bool ofl = f.Chk("chkOFL").Value() == fk::CheckBox::kChecked;

    // With an OFL the sheet works at the OFL; without one, at the HFL of the run, whose
    // discharge and water-surface length the tally left on the design window.
    float q = 0;
    float len = 0;
    float wa = 0;
    if (ofl) {
      auto& sheet = fk::Forms::Get<FrmOFL>();
      q = ValOf(f.Lbl("lblMDis", 2).Caption());
      len = ValOf(sheet.Lbl("lblLn").Caption());
      wa = ValOf(sheet.Lbl("lblTotWetArea").Caption());
    } else {
      q = ValOf(f.Lbl("lblMDis", 1).Caption());
      len = SurfaceLengthAtHfl(f);
      wa = ValOf(f.Lbl("lblTotWetArea").Caption());
    }
    const float h = ValOf(f.Txt("txtAfflux").Text());
    const float dh = ValOf(Lbl("lblTG").Caption());
    const float flood_level = ValOf(f.Txt("txtOFL").Text());

    ScourInputs in;
    in.q = q;
    in.silt = ValOf(f.Txt("txtSiltFactor").Text());
    in.span_total = Sng(static_cast<double>(ValOf(f.Txt("txtSpanDist").Text())) *
                        ValOf(f.Txt("txtNos", 1).Text()));
    in.flood_level = flood_level;
    in.lowest_ground = ValOf(f.Lbl("lblmnGL").Caption());
    in.raft_thickness = ValOf(f.Txt("txtRaftThk").Text());
    in.confined = Chk("chkNala").Value() == fk::CheckBox::kChecked;

    ScourSheet s;
    try {
      ComputeScour(in, s);
    } catch (...) {
      ShowScour(s);
      throw;
    }
    ShowScour(s);
    // The lower of the two levels is adopted, the scour level on a tie.
    if (!(ValOf(Lbl("lblA", 6).Caption()) > s.dr)) {
      Lbl("lblA", 8).SetCaption(Lbl("lblA", 6).Caption());
    } else {
      Lbl("lblA", 8).SetCaption(num.FmtC(s.dr));
    }
    // The whole caption is converted here: a caption that is not a number stops the sheet.
    Lbl("lblA", 9).SetCaption(num.FmtC(Sng(vb::CDbl(Lbl("lblA", 8).Caption()) + dh)));
    Txt("txtBRL").SetText(num.FmtB(ValOf(Lbl("lblA", 9).Caption())));

    AffluxInputs a_in;
    a_in.wa = wa;
    a_in.q = q;
    a_in.h = h;
    a_in.len = len;
    a_in.flood_level = flood_level;
    a_in.rtl = ValOf(f.Txt("txtRTL").Text());
    a_in.ac = ValOf(f.Lbl("lblOArea", 1).Caption());
    Lbl("lblG", 0).SetCaption(num.FmtC(wa));
    Lbl("lblG", 1).SetCaption(num.FmtC(q));
    Lbl("lblG", 2).SetCaption(num.FmtC(h));
    Lbl("lblG", 3).SetCaption(num.FmtC(len));
    AffluxSheet a;
    auto show = [&] {
      for (int i = 0; i < a.done; ++i) {
        Lbl("lblG", 4 + i).SetCaption(num.FmtC(a.v[static_cast<std::size_t>(i)]));
      }
    };
    try {
      ComputeAfflux(a_in, a);
    } catch (...) {
      show();
      throw;
    }
    show();
  } catch (const vb::VbError& e) {
    fk::MsgBox(e.description());
  } catch (const std::exception& e) {
    fk::MsgBox(e.what());
  }
}

}  // namespace pontivo::hydraulics
