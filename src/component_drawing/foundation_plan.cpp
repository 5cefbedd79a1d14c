// The foundation plan of a slab bridge: abutments, footings or raft aprons, return walls,
// piers and the title, drawn statement by statement so that a failing one is skipped.
#include "component_drawing/foundation_plan.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "component_drawing/cad_link.h"
#include "component_drawing/components.h"
#include "component_drawing/detail/draw_prims.h"
#include "component_drawing/dimensions.h"
#include "component_drawing/drawing_context.h"
#include "component_drawing/resume_next.h"
#include "design_input/frm_data.h"
#include "platform/vb/error.h"
#include "platform/vb/number.h"

namespace pontivo::component_drawing {

using design_input::FrmData;
using detail::LabelVal;
using detail::TextVal;

namespace {

cad::Block& Space() {
  if (gCadSpace == nullptr) throw vb::VbError(vb::kObjectVariableNotSet);
  return *gCadSpace;
}

// Adds the polyline through the flat list xy and makes it gPline. When it cannot be added,
// gPline is left empty, so a linetype set next fails instead of landing on an older entity.
void Pline(std::span<const double> xy) {
  Ctx().gPline.Create([&]() -> cad::LightWeightPolyline& {
    return Space().AddLightWeightPolyline(xy);
  });
}

void Dashed() { Ctx().gPline->Linetype("DASHED"); }

// Five vertices (the fifth repeats the first) into a ten-value list.
void Outline(std::vector<double>& v, double ax, double ay, double bx, double by, double cx,
             double cy, double dx, double dy) {
  v.assign(10, 0.0);
  v[0] = ax;
  v[1] = ay;
  v[2] = bx;
  v[3] = by;
  v[4] = cx;
  v[5] = cy;
  v[6] = dx;
  v[7] = dy;
  v[8] = ax;
  v[9] = ay;
}

// The values every section of the plan works with.
struct Frame {
  FrmData& f;
  ResumeNext& err;
  double w = 0;   // overall deck width
  double t = 0;   // Tan of the skew
  double cs = 1;  // Cos of the skew
  double y0 = 0;  // upstream deck edge
  double y1() const { return y0 - w; }

  double Abt(std::size_t i) const {
    if (i >= f.AbtLX.size()) throw vb::VbError(vb::kSubscriptOutOfRange);
    return f.AbtLX[i];
  }
  // Plan distance of the left abutment's section vertex i from its reference line.
  double D(std::size_t i) const { return std::abs(Abt(i) - Abt(4)) / cs; }
};

// One old-type solid return wall: top wall, batter line, base and dashed footing, dimensioned.
void SolidWall(Frame& p, bool left, bool upstream, double x_a, double h, double len) {
  ResumeNext& err = p.err;
  std::vector<double>& pts = p.f.RetRPts;
  DrawingContext& c = Ctx();
  const double t = p.t;
  const double y0 = p.y0;
  const double y1 = p.y1();
  const double b = h / 5;
  const double e = h > 2.5 ? (h - 2.5) / 6 : 0;
  auto back = [&](double y) { return x_a + (y - y0) * t; };
  // Levels towards +y for the upstream wall, towards -y for the downstream one.
  const double sgn = upstream ? 1 : -1;
  const double edge = upstream ? y0 : y1;
  const double top_in = edge - sgn * 0.375;
  const double top_out = edge + sgn * 0.225;
  const double yb = edge + sgn * (0.225 + b);
  const double base_in = edge - sgn * (0.375 + e);
  const double base_out = edge + sgn * (0.225 + 2 * b);
  const double foot_in = base_in - sgn * 0.3;
  const double foot_out = base_out + sgn * 0.3;
  double x_e = 0;
  if (left) {
    x_e = upstream ? x_a - 0.375 * t - len - e * t
                   : x_a - p.w * t - 0.225 * t - len - 2 * b * t;
  } else {
    x_e = upstream ? x_a + 0.225 * t + len + 2 * b * t
                   : x_a - p.w * t + 0.375 * t + len + e * t;
  }
  auto face = [&](double in, double out, double abt_shift, double far_x) {
    err([&] { Outline(pts, back(in) + abt_shift, in, back(out) + abt_shift, out, far_x, out,
                      far_x, in); });
    err([&] { Pline(pts); });
  };
  auto h_dims = [&](float o1, float o2) {
    err([&] { DrawDim(true, pts.at(6), pts.at(0), pts.at(7), o1); });
    err([&] { DrawDim(true, pts.at(2), pts.at(4), pts.at(3), o2); });
  };
  auto batter = [&] {
    err([&] { c.gLinePts2 = {back(yb), yb, x_e, yb}; });
    err([&] { Pline(c.gLinePts2); });
  };
  const float us = upstream ? 1.0f : -1.0f;
  if (left) {
    face(top_in, top_out, 0, x_e);
    h_dims(-0.3f * us, 0.3f * us);
    batter();
    face(base_in, base_out, 0, x_e);
    h_dims(0.3f, 0.3f);
    face(foot_in, foot_out, 0.15, x_e - 0.15);
    err(Dashed);
    h_dims(-0.6f * us, 0.6f * us);
  } else {
    face(top_in, top_out, 0, x_e);
    batter();
    err([&] { DrawDim(false, x_e, yb, top_out, 0.3f); });
    err([&] { DrawDim(false, x_e, top_in, top_out, 0.3f); });
    err([&] { DrawDim(true, pts.at(2), pts.at(4), pts.at(3), 0.3f * us); });
    face(base_in, base_out, 0, x_e);
    err([&] { DrawDim(false, x_e, yb, base_out, 0.3f); });
    err([&] { DrawDim(true, pts.at(2), pts.at(4), pts.at(3), 0.7f * us); });
    err([&] { DrawDim(false, x_e, base_in, base_out, 1.1f); });
    face(foot_in, foot_out, -0.15, x_e + 0.15);
    err(Dashed);
  }
}

// One old-type box return: two 0.3 walls with dashed footings, then the cell walls between them.
void BoxReturn(Frame& p, bool left, double x_a) {
  ResumeNext& err = p.err;
  FrmData& f = p.f;
  std::vector<double>& pts = f.RetRPts;
  DrawingContext& c = Ctx();
  const double t = p.t;
  const double y0 = p.y0;
  const double y1 = p.y1();
  auto back = [&](double y) { return x_a + (y - y0) * t; };
  const double away = left ? -1 : 1;  // along x, away from the abutment
  std::array<double, 2> p0x{};        // the walls' abutment-end inner corners
  std::array<double, 2> p0y{};
  for (int k = 0; k < 2; ++k) {
    const bool upstream = k == 0;
    const double sgn = upstream ? 1 : -1;
    const double outer = upstream ? y0 : y1;
    const double inner = outer - sgn * 0.3;
    double len = 0;
    err([&] { len = TextVal(f, "txtRW", (!left && !upstream) ? 1 : 0); });
    double x_e = 0;
    if (left) {
      x_e = upstream ? x_a - 0.3 * t - len : x_a - p.w * t - len;
    } else {
      x_e = upstream ? x_a + len : x_a - p.w * t + 0.3 * t + len;
    }
    err([&] { Outline(pts, back(inner), inner, back(outer), outer, x_e, outer, x_e, inner); });
    err([&] { Pline(pts); });
    p0x[k] = back(inner);
    p0y[k] = inner;
    const double f0y = inner - sgn * 0.3075;
    const double f1y = outer + sgn * 0.3075;
    const double f2x = x_e + away * 0.075;
    err([&] { Outline(pts, back(inner), f0y, back(outer), f1y, f2x, f1y, f2x, f0y); });
    err([&] { Pline(pts); });
    err(Dashed);
  }
  double n = 0;
  err([&] { n = vb::Int(TextVal(f, "txtNCell")); });
  auto cell_line = [&](double shift) {
    const double dx = away * (0.535 + shift);
    err([&] { c.gLinePts2 = {p0x[0] + dx, p0y[0], p0x[1] + dx, p0y[1]}; });
    err([&] { Pline(c.gLinePts2); });
  };
  for (double k = 0; k <= n; ++k) cell_line(2.74 * k);
  for (double k = n; k >= 0; --k) cell_line(2.74 * k + 0.15);
}

// The return walls of one abutment: side 1 the left, 2 the right. gInsPt(0) holds the
// abutment's reference line.
void ReturnWalls(Frame& p, std::int16_t side) {
  ResumeNext& err = p.err;
  FrmData& f = p.f;
  DrawingContext& c = Ctx();
  bool is_new = false;
  err([&] { is_new = f.Chk("chkNew").Value() == 1; });
  if (is_new) {
    std::int16_t qus = side;
    std::int16_t bx = 0;
    float sang = f.SkewRad;
    err([&] { retwallplan(f, qus, c.gInsPt[0], c.gInsPt[1], sang, bx); });
    return;
  }
  const bool left = side == 1;
  double x_a = 0;
  err([&] { x_a = left ? c.gInsPt[0] - p.D(2) : c.gInsPt[0] + p.D(2); });
  bool solid = false;
  err([&] { solid = f.Opt("optReturn", 0).Value(); });
  if (!solid) {
    BoxReturn(p, left, x_a);
    return;
  }
  double h = 0;
  double len = 0;
  err([&] { h = TextVal(f, "txtRW", left ? 2 : 3); });
  err([&] { len = TextVal(f, "txtRW", left ? 0 : 1); });
  SolidWall(p, left, true, x_a, h, len);
  SolidWall(p, left, false, x_a, h, len);
}

}  // namespace

void Pln(FrmData& f) {
  ResumeNext err;
  DrawingContext& c = Ctx();
  int plan_from = 0;
  err([&] { plan_from = Space().Count(); });
  err([&] { f.SkewRad = detail::SkewOf(f); });
  err([&] { c.gInsPt[1] = c.gDatum - 10; });
  bool box_cell = false;
  err([&] { box_cell = f.Chk("chkBoxCell").Value() == 1; });
  if (box_cell) {
    err([&] { BxClPln(f); });
    return;
  }

  Frame p{f, err};
  const double skew = f.SkewRad;
  p.t = std::tan(skew);
  p.cs = std::cos(skew);
  p.y0 = c.gInsPt[1];
  err([&] { p.w = LabelVal(f, "lblOW"); });
  const double w = p.w;
  const double t = p.t;
  const double y0 = p.y0;
  const double x0 = c.gInsPt[0];

  // Left abutment: reference line, the line through section vertex 5, the body.
  err([&] { c.gLinePts = {x0, y0, x0 - w * t, y0 - w}; });
  err([&] { Pline(c.gLinePts); });
  err([&] { c.gLinePts = {x0 + p.D(5), y0, x0 + p.D(5) - w * t, y0 - w}; });
  err([&] { Pline(c.gLinePts); });
  std::vector<double>& l = f.RetLPts;
  err([&] {
    const double p0x = x0 - p.D(2);
    const double p1x = x0 + p.D(7);
    Outline(l, p0x, y0, p1x, y0, p1x - w * t, y0 - w, p0x - w * t, y0 - w);
  });
  err([&] { Pline(l); });
  err([&] { DrawDim(true, l.at(6), l.at(4), y0 - w, 0.6f); });
  err([&] { DrawDimPts(false, l.at(2), l.at(3), l.at(4), l.at(5), -0.6f); });

  // Left foundation: the open footing, or the start of the raft's aprons.
  bool open = false;
  err([&] { open = f.Opt("optRaft", 0).Value(); });
  std::array<double, 10> up{};    // upstream apron
  std::array<double, 10> down{};  // downstream apron
  if (open) {
    double foot = 0;
    err([&] { foot = LabelVal(f, "lblAFLen"); });
    err([&] {
      const double p0x = x0 - p.D(1) + 0.15 * t;
      const double p1x = x0 + p.D(8) + 0.15 * t;
      const double yt = y0 + 0.15;
      Outline(l, p0x, yt, p1x, yt, p1x - foot * t, yt - foot, p0x - foot * t, yt - foot);
    });
    err([&] { Pline(l); });
    err(Dashed);
  } else {
    err([&] {
      const double ua = TextVal(f, "txtApnU");
      up[0] = up[8] = l.at(0);
      up[1] = up[9] = y0;
      up[6] = up[0] + ua * t;
      up[7] = y0 + ua;
    });
    err([&] {
      const double da = TextVal(f, "txtApnD");
      down[0] = down[8] = l.at(6);
      down[1] = down[9] = y0 - w;
      down[6] = down[0] - da * t;
      down[7] = y0 - w - da;
    });
  }

  ReturnWalls(p, 1);
  err.Clear();

  // Span loop: one pier plan per intermediate support.
  std::int16_t piers = 0;
  err([&] { piers = vb::CInt(vb::Val(f.Txt("txtNos", 1).Text()) - 1); });
  err([&] { c.gInsPt[0] = TextVal(f, "txtSpanDist") + c.gInsPt[0]; });
  for (std::int32_t k = 1; k <= piers; ++k) {
    float px = 0;
    float py = 0;
    err([&] { px = static_cast<float>(c.gInsPt[0] - (w / 2) * (1 / p.cs) * std::sin(skew)); });
    err([&] { py = static_cast<float>((c.gDatum - 10) - w / 2); });
    err([&] { PierPlan(f, px, py, k); });
    err([&] { c.gInsPt[0] = TextVal(f, "txtSpanDist") + c.gInsPt[0]; });
  }

  // Right abutment, mirrored from the left one's distances.
  const double xr = c.gInsPt[0];
  err([&] { c.gLinePts2 = {xr, y0, xr - w * t, y0 - w}; });
  err([&] { Pline(c.gLinePts2); });
  err([&] { c.gLinePts2 = {xr - p.D(5), y0, xr - p.D(5) - w * t, y0 - w}; });
  err([&] { Pline(c.gLinePts2); });
  std::vector<double>& r = f.RetRPts;
  err([&] {
    const double p0x = xr + p.D(2);
    const double p1x = xr - p.D(7);
    Outline(r, p0x, y0, p1x, y0, p1x - w * t, y0 - w, p0x - w * t, y0 - w);
  });
  err([&] { Pline(r); });

  // Right foundation.
  if (open) {
    double foot = 0;
    err([&] { foot = LabelVal(f, "lblAFLen"); });
    err([&] {
      const double p0x = xr + p.D(1) + 0.15 * t;
      const double p1x = xr - p.D(8) + 0.15 * t;
      const double yt = y0 + 0.15;
      Outline(r, p0x, yt, p1x, yt, p1x - foot * t, yt - foot, p0x - foot * t, yt - foot);
    });
    err([&] { Pline(r); });
    err(Dashed);
    err([&] { DrawDim(true, r.at(6), r.at(4), r.at(7), 0.3f); });
    err([&] { DrawDimPts(false, r.at(2), r.at(3), r.at(4), r.at(5), -0.6f); });
  } else {
    err([&] {
      const double ua = TextVal(f, "txtApnU");
      up[2] = r.at(0);
      up[3] = y0;
      up[4] = up[2] + ua * t;
      up[5] = y0 + ua;
    });
    err([&] { Pline(up); });
    err([&] { DrawDim(true, up[6], up[4], y0 + TextVal(f, "txtApnU"), 0.3f); });
    err([&] { DrawDimPts(false, up[2], up[3], up[4], up[5], -0.6f); });
    err([&] {
      const double da = TextVal(f, "txtApnD");
      down[2] = r.at(6);
      down[3] = y0 - w;
      down[4] = down[2] - da * t;
      down[5] = y0 - w - da;
    });
    err([&] { Pline(down); });
    err([&] { DrawDim(true, down[6], down[4], y0 - w - TextVal(f, "txtApnD"), -0.3f); });
    err([&] { DrawDimPts(false, down[2], down[3], down[4], down[5], -0.6f); });
    // Cut-off walls along the raft's upstream and downstream edges.
    auto cut = [&] { return TextVal(f, "txtCutWallThk"); };
    err([&] {
      c.gLinePts = {up[0] + cut() * t, y0 + cut(), up[2] + cut() * t, y0 + cut()};
    });
    err([&] { Pline(c.gLinePts); });
    err([&] {
      c.gLinePts = {down[0] - cut() * t, y0 - w - cut(), down[2] - cut() * t, y0 - w - cut()};
    });
    err([&] { Pline(c.gLinePts); });
  }

  ReturnWalls(p, 2);

  // Title.
  err([&] { c.gInsPt[0] = c.gMidX - 5; });
  err([&] { c.gInsPt[1] = r.at(5) - 3; });
  // Under everything of the plan: skewed walls and aprons may reach below that corner.
  err([&] {
    const cad::Block& space = Space();
    double lowest = c.gInsPt[1] + 1 + 3 * c.gTxtHt;
    for (int i = plan_from; i < space.Count(); ++i) {
      if (const auto* p = dynamic_cast<const cad::LightWeightPolyline*>(&space.Item(i))) {
        const auto& xy = p->Coordinates();
        for (std::size_t k = 1; k < xy.size(); k += 2) lowest = std::min(lowest, xy[k]);
      }
    }
    c.gInsPt[1] = std::min(c.gInsPt[1], lowest - 1 - 3 * c.gTxtHt);
  });
  err([&] { c.gInsPt[2] = 0; });
  err([&] {
    c.gTxt.Create([&]() -> cad::TextBase& {
      return Space().AddText("FOUNDATION PLAN", {c.gInsPt[0], c.gInsPt[1], 0}, c.gTxtHt * 3);
    });
  });
  err([&] { c.gPt2[1] = c.gInsPt[1]; });
}

}  // namespace pontivo::component_drawing
