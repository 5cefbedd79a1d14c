// One pier of a slab bridge: in the sectional elevation (Pir) and in the foundation plan
// (PierPlan).
#include <array>
#include <cmath>
#include <exception>
#include <string>

#include "component_drawing/components.h"
#include "component_drawing/cad_link.h"
#include "component_drawing/dimensions.h"
#include "component_drawing/drawing_context.h"
#include "component_drawing/detail/draw_prims.h"
#include "design_input/frm_data.h"
#include "platform/formkit/grid.h"
#include "platform/formkit/prompts.h"
#include "platform/vb/error.h"
#include "platform/vb/number.h"
#include "platform/vb/text.h"

namespace pontivo::component_drawing {

using design_input::FrmData;
using detail::AddClosed;
using detail::AddHidden;
using detail::AddPline;
using detail::LabelVal;

namespace {

// Runs a drawing routine that ends at its first error with a plain message box.
template <class Fn>
void ShowingErrors(Fn&& draw) {
  try {
    draw();
  } catch (const vb::VbError& e) {
    formkit::MsgBox(e.description());
  } catch (const std::exception& e) {
    formkit::MsgBox(e.what());
  }
}

// A five-vertex outline whose last vertex repeats the first, kept in RetLPts.
void Outline(FrmData& f, double xa, double ya, double xb, double yb, double xc, double yc,
             double xd, double yd) {
  f.RetLPts.assign({xa, ya, xb, yb, xc, yc, xd, yd, xa, ya});
  AddPline(f.RetLPts);
}

void Line(double x1, double y1, double x2, double y2) {
  Ctx().gLinePts = {x1, y1, x2, y2};
  AddPline(Ctx().gLinePts);
}

void DrawPir(FrmData& f) {
  if (f.PirX.size() < 8) f.PirX.resize(8, 0.0);
  if (f.PirY.size() < 7) f.PirY.resize(7, 0.0);
  const auto& x = f.PirX;
  const auto& y = f.PirY;
  if (f.Chk("chkNew").Value() != 0) {
    Outline(f, x[2], y[3], x[2], y[4], x[6], y[4], x[6], y[3]);
    DrawDim(false, x[2], y[4], y[3], -0.2f);
    DrawDim(true, x[2], x[6], y[3], -0.2f);
    Line(x[5], y[3], x[5], y[2]);
    DrawDim(false, x[5], y[3], y[2], 0.3f);
    DrawDim(true, x[3], x[5], y[2], 0.3f);
    Line(x[3], y[3], x[3], y[2]);
    Line(x[2], y[6], x[6], y[6]);
  } else {
    Outline(f, x[3], y[3], x[3], y[4], x[5], y[4], x[5], y[3]);
    DrawDim(false, x[3], y[4], y[3], -0.2f);
    DrawDim(true, x[3], x[5], y[3], -0.2f);
    Line(x[5], y[3], x[6], y[2]);
    DrawDim(false, x[6], y[3], y[2], 0.3f);
    DrawDim(true, x[2], x[6], y[2], -0.3f);
    Line(x[3], y[3], x[2], y[2]);
  }
  // The note stands at the last single line drawn above.
  const std::array<double, 4> last = Ctx().gLinePts;

  if (f.Opt("optRaft", 0).Value()) {
    Outline(f, x[1], y[1], x[1], y[2], x[7], y[2], x[7], y[1]);
    DrawDim(false, x[1], y[2], y[1], -0.2f);
    DrawDim(true, x[1], x[7], y[1], -0.2f);
    // Extra steps of a stepped footing hang below the founding level, centred on the axis.
    auto& steps = f.Grid("MSFGPFoot");
    if (steps.Visible() && steps.Cols() > 2) {
      const double xc = x[4];
      double yb = y[1];
      for (int i = 2; i <= steps.Cols() - 1; ++i) {
        steps.SetCol(i).SetRow(2);
        const double w = vb::Val(steps.Text());
        steps.SetRow(3);
        const double d = vb::Val(steps.Text());
        Outline(f, xc - w / 2, yb, xc - w / 2, yb - d, xc + w / 2, yb - d, xc + w / 2, yb);
        yb = yb - d;
        DrawDim(false, xc - w / 2, yb, yb + d, -0.2f);
        DrawDim(true, xc - w / 2, xc + w / 2, yb, -0.2f);
      }
    }
  }

  // The note states the batter the stem is drawn with: a New-type stem stands upright, so it
  // carries none.
  const std::string batter = f.Lbl("lblPBatter").Caption();
  if (f.Chk("chkNew").Value() == 0 && vb::Val(batter) > 0) {
    const std::string note = "1:" + batter;
    // In a Draw run the note waits for the run to place it on its face with the other batter
    // labels, clear of everything drawn after it too.
    if (Ctx().gNotesLast) {
      Ctx().gFaceNotes.push_back(FaceNote{note, 0, last[0], last[1], last[2], last[3]});
      // The whole caption as a number: "6a" leaves the note unturned and ends the routine.
      Ctx().gFaceNotes.back().rotation = std::atan(vb::CDbl(batter));
    } else {
      double nx = last[2], ny = (last[1] + last[3]) / 2;
      // A note that would stand on a figure drawn above (a short stem brings the top block's
      // height up to it) slides along its face, within the face.
      try {
        NoteClearOfFigures(note, Ctx().gTxtHt, std::atan(vb::CDbl(batter)),
                           std::hypot(last[2] - last[0], last[3] - last[1]) / 2, nx, ny);
      } catch (const vb::VbError&) {
        // The note is written unturned where it stands (below).
      }
      Ctx().gInsPt = {nx, ny, 0};
      Ctx().gTxt.Create([&]() -> cad::TextBase& {
        return gCadSpace->AddText(note, {Ctx().gInsPt[0], Ctx().gInsPt[1], Ctx().gInsPt[2]},
                                  Ctx().gTxtHt);
      });
      // The whole caption as a number: "6a" leaves the note unturned and ends the routine.
      Ctx().gTxt->Rotation(std::atan(vb::CDbl(batter)));
    }
  }

  // The joint between the two deck slabs over the pier.
  Line(x[4] - 0.0125, y[4], x[4] - 0.0125, y[5]);
  Line(x[4] + 0.0125, y[4], x[4] + 0.0125, y[5]);
}

// Index of a rotated-rectangle corner in the working lists.
struct Corners {
  std::array<double, 10> x{};
  std::array<double, 10> y{};
};

// Rectangle of width u across the pier axis and length v along it, centred on (px, py), as
// the vertex list V0 (upstream, +x side), V1 (downstream, +x side), V2, V3.
std::array<double, 8> Rotated(double px, double py, double s, double c, double u, double v) {
  Corners k;
  k.x[4] = px + c * u / 2;
  k.y[4] = py - s * u / 2;
  k.x[1] = k.x[4] - s * v / 2;
  k.y[1] = k.y[4] - c * v / 2;
  k.x[3] = k.x[1] - c * u;
  k.y[3] = k.y[1] + s * u;
  k.x[7] = k.x[4] + s * v / 2;
  k.y[7] = k.y[4] + c * v / 2;
  k.x[9] = k.x[7] - c * u;
  k.y[9] = k.y[7] + s * u;
  return {k.x[7], k.y[7], k.x[1], k.y[1], k.x[3], k.y[3], k.x[9], k.y[9]};
}

void DrawPierPlan(FrmData& f, double px, double py, int pier) {
  f.SkewRad = detail::SkewOf(f);
  const double skew = f.SkewRad;
  const double s = std::sin(skew);
  const double c = std::cos(skew);
  // The footing as the elevation draws it (with "New" these captions hold the new standard's
  // a and b).
  const double a = LabelVal(f, "lblPFLen");
  const double b = LabelVal(f, "lblPFWid");
  double d = 0, e = 0, fw = 0;
  if (f.Chk("chkNew").Value() != 0) {
    d = LabelVal(f, "lblPvl", 3);
    e = LabelVal(f, "lblPvl", 5);
    fw = LabelVal(f, "lblPvl", 10);
  } else {
    // A standard pier: the shaft at its foot, where the batter has widened it, with the
    // footing projecting as far along the pier as across it; the top block as wide as the top.
    d = PierFootWidth(f, pier);
    e = a - (b - d);
    fw = LabelVal(f, "lblPTW");
  }
  const double w = LabelVal(f, "lblOW");
  const double lf = a / c;
  const double ls = (e - d) / c;
  const double wc = w / c;
  const double fc = fw / c;

  if (f.Opt("optRaft", 0).Value()) {
    const auto v = Rotated(px, py, s, c, b, lf);
    AddHidden(v);
    DrawDimPts(true, v[4], v[5], v[2], v[3], -0.4f);
    DrawDimPts(false, v[2], v[3], v[0], v[1], 0.3f);
  }

  // Shaft: the ends V1-V2 and V3-V0 turn clockwise into half circles, outwards.
  const auto v = Rotated(px, py, s, c, d, ls);
  AddClosed(v);
  Ctx().gPline->SetBulge(1, -1);
  Ctx().gPline->SetBulge(3, -1);
  DrawDimPts(true, v[4], v[5], v[2], v[3], 0.4f);
  DrawDimPts(false, v[2], v[3], v[0], v[1], -0.3f);

  // Cap over the full deck width, its upstream and downstream edges along the road.
  const double x4 = px + c * fc / 2;
  const double x1 = x4 - s * wc / 2;
  const double x3 = x1 - c * fc;
  const double x7 = x4 + s * wc / 2;
  const double x9 = x7 - c * fc;
  const double y1 = py - w / 2;
  const double y7 = w / 2 + py;
  const std::array<double, 8> cap = {x7, y7, x1, y1, x3, y1, x9, y7};
  AddHidden(cap);
  DrawDimPts(true, cap[4], cap[5], cap[2], cap[3], -0.4f);
  DrawDimPts(false, cap[2], cap[3], cap[0], cap[1], 0.3f);
}

}  // namespace

void Pir(FrmData& f) {
  ShowingErrors([&] { DrawPir(f); });
}

void PierPlan(FrmData& f, float& px, float& py, int pier) {
  ShowingErrors([&] { DrawPierPlan(f, px, py, pier); });
}

PierLevels PierLevelsOf(FrmData& f, int pier) {
  PierLevels l;
  l.top = LabelVal(f, "lblPRL", 9);
  auto& g = f.Grid("MSFG3");
  // A pier without its row in the foundation table stands on the pier foundation level.
  if (pier + 2 >= g.Rows() || g.Cols() <= 3) {
    l.found = LabelVal(f, "lblPRL", 4);
  } else {
    l.found = vb::Val(g.TextMatrix(pier + 2, 3));
  }
  l.footing_top = f.Opt("optRaft", 0).Value() ? l.found + LabelVal(f, "lblPFDep")
                                              : LabelVal(f, "lblPRL", 4);
  return l;
}

double PierLean(FrmData& f, int pier) {
  if (f.Chk("chkNew").Value() != 0) return 0;
  const double batter = LabelVal(f, "lblPBatter");
  if (batter == 0) return 0;
  const PierLevels l = PierLevelsOf(f, pier);
  // The height in single precision, as the elevation keeps it.
  const double height = static_cast<float>(l.top - l.footing_top);
  return height / batter;
}

double PierFootWidth(FrmData& f, int pier) {
  return LabelVal(f, "lblPTW") + 2 * PierLean(f, pier);
}

}  // namespace pontivo::component_drawing
