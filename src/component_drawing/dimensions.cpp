#include "component_drawing/dimensions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "cad/dxf.h"
#include "cad/text_room.h"
#include "component_drawing/cad_link.h"
#include "component_drawing/drawing_context.h"
#include "design_input/design_globals.h"
#include "platform/formkit/trap.h"
#include "platform/vb/error.h"
#include "platform/vb/text.h"

namespace pontivo::component_drawing {

namespace {

cad::Point At(const std::array<double, 3>& p) { return {p[0], p[1], p[2]}; }

// Two points closer than this measure nothing: the drawing refuses a dimension between them.
constexpr double kSamePoint = 1e-9;
// How far round a dimension its figure may reach, and the most steps it moves out to be clear.
constexpr double kNear = 1.5;
constexpr int kMaxSteps = 12;

// A dimension already drawn on the layer, as a new one must keep clear of it: its measured
// points, its dimension line and the room its figure takes.
struct DrawnDimension {
  cad::Point p1, p2;
  double ax = 0, ay = 0, bx = 0, by = 0;  // the dimension line
  cad::Quad figure{};
};

// What a dimension being drawn near `region` must keep clear of: the texts and the dimensions
// of the current layer (an older run's layer is switched off and does not count).
struct Surroundings {
  std::vector<cad::Quad> texts;
  std::vector<DrawnDimension> dimensions;
};

struct Region {
  double min_x, min_y, max_x, max_y;
  bool Near(double x, double y, double reach) const { return Meets(x, y, x, y, reach); }
  // The box x0 .. x1, y0 .. y1 comes within reach.
  bool Meets(double x0, double y0, double x1, double y1, double reach) const {
    return x1 >= min_x - reach && x0 <= max_x + reach && y1 >= min_y - reach &&
           y0 <= max_y + reach;
  }
};

// The dimension line through the text point, parallel to the measured points.
void DimensionLine(cad::Point p1, cad::Point p2, cad::Point t, double& ax, double& ay, double& bx,
                   double& by) {
  const double len = std::hypot(p2.x - p1.x, p2.y - p1.y);
  const double nx = -(p2.y - p1.y) / len, ny = (p2.x - p1.x) / len;
  const double off = (t.x - p1.x) * nx + (t.y - p1.y) * ny;
  ax = p1.x + nx * off;
  ay = p1.y + ny * off;
  bx = p2.x + nx * off;
  by = p2.y + ny * off;
}

Surroundings Around(const cad::Block& space, const cad::Drawing* drawing,
                    const std::string& layer, const Region& region) {
  Surroundings out;
  for (int i = 0; i < space.Count(); ++i) {
    const cad::Entity& e = space.Item(i);
    const cad::EntityKind kind = e.Kind();
    if (kind != cad::EntityKind::kText && kind != cad::EntityKind::kDimAligned) continue;
    if (!layer.empty() && e.Layer() != layer) continue;
    if (kind == cad::EntityKind::kText) {
      const auto& t = static_cast<const cad::Text&>(e);
      const cad::Point at = t.InsertionPoint();
      const std::size_t n = vb::Len(t.TextString());
      const double reach =
          static_cast<double>(n) * cad::kCharWidth * t.ScaleFactor() * t.Height() + kNear;
      if (!region.Near(at.x, at.y, reach)) continue;
      out.texts.push_back(
          cad::TextQuad(at.x, at.y, t.Height(), t.ScaleFactor(), t.Rotation(), n));
    } else {
      const auto& d = static_cast<const cad::DimAligned&>(e);
      DrawnDimension k{d.ExtLine1Point(), d.ExtLine2Point()};
      const cad::Point t = d.TextPosition();
      if (!region.Meets(std::min({t.x, k.p1.x, k.p2.x}), std::min({t.y, k.p1.y, k.p2.y}),
                        std::max({t.x, k.p1.x, k.p2.x}), std::max({t.y, k.p1.y, k.p2.y}),
                        kNear)) {
        continue;
      }
      if (std::hypot(k.p2.x - k.p1.x, k.p2.y - k.p1.y) <= kSamePoint) continue;
      DimensionLine(k.p1, k.p2, t, k.ax, k.ay, k.bx, k.by);
      k.figure = cad::FigureQuad(drawing != nullptr ? cad::FigureOf(*drawing, d)
                                                    : cad::FigureOf(cad::DimStyle{}, k.p1, k.p2, t));
      out.dimensions.push_back(k);
    }
  }
  return out;
}

bool SamePoint(cad::Point a, cad::Point b) {
  return std::hypot(a.x - b.x, a.y - b.y) <= kSamePoint;
}

// Two dimension lines lie on one line over a common stretch: within a figure's height of each
// other, parallel, and overlapping along their length (lines that only meet end to end, as a
// chain of dimensions does, do not).
bool ShareALine(double ax, double ay, double bx, double by, const DrawnDimension& d,
                double within) {
  const double len = std::hypot(bx - ax, by - ay);
  const double ux = (bx - ax) / len, uy = (by - ay) / len;
  const double dx = d.bx - d.ax, dy = d.by - d.ay;
  const double dlen = std::hypot(dx, dy);
  if (dlen <= kSamePoint || std::abs(ux * dy - uy * dx) > 1e-6 * dlen) return false;
  // Across: the distance of the other line from this one.
  if (std::abs((d.ax - ax) * -uy + (d.ay - ay) * ux) >= within) return false;
  // Along: the two stretches overlap by more than a rounding.
  const double s0 = (d.ax - ax) * ux + (d.ay - ay) * uy;
  const double s1 = (d.bx - ax) * ux + (d.by - ay) * uy;
  const double lo = std::max(0.0, std::min(s0, s1)), hi = std::min(len, std::max(s0, s1));
  return hi - lo > 1e-6;
}

// The dimension through the three shared points, in the dimension colour. Points that coincide
// (an apron of length 0, a round pier, sizes left empty) measure nothing: no dimension and no
// message, the drawing goes on.
//
// Its figure keeps clear of every figure and text already drawn on the layer, and its line of
// every other dimension line: where the text point puts it on one of them, the dimension line
// moves outwards (away from the measured points, on the side the offset puts it) a figure's
// room at a time. A dimension that measures the same two points on the same side as one already
// drawn is that dimension again and is not drawn twice.
void AddSharedDimension() {
  const auto& p1 = design_input::gDimP1;
  const auto& p2 = design_input::gDimP2;
  const double len = std::hypot(p2[0] - p1[0], p2[1] - p1[1]);
  if (len <= kSamePoint) return;
  if (gCadSpace == nullptr) throw vb::VbError(vb::kObjectVariableNotSet);
  const cad::Drawing* drawing = gCadDoc != nullptr ? &gCadDoc->Content() : nullptr;
  cad::DimStyle style;
  std::string layer;
  if (drawing != nullptr) {
    if (const cad::DimStyle* s = drawing->FindDimStyle(drawing->GetVariable("DIMSTYLE").ToText())) {
      style = *s;
    }
    layer = drawing->CurrentLayer();
  }
  const cad::Point a = At(p1), b = At(p2), t = At(design_input::gDimTxtPt);
  const double nx = -(b.y - a.y) / len, ny = (b.x - a.x) / len;
  const double off = (t.x - a.x) * nx + (t.y - a.y) * ny;
  const double out = off < 0 ? -1 : 1;
  // A figure's height and a gap on either side.
  const double step = (style.text_height + 2 * style.text_gap) * style.scale;
  // As far as the dimension may move out.
  const double far_x = t.x + nx * out * step * kMaxSteps, far_y = t.y + ny * out * step * kMaxSteps;
  const Surroundings near =
      Around(*gCadSpace, drawing, layer,
             Region{std::min({a.x, b.x, t.x, far_x}), std::min({a.y, b.y, t.y, far_y}),
                    std::max({a.x, b.x, t.x, far_x}), std::max({a.y, b.y, t.y, far_y})});
  for (const DrawnDimension& d : near.dimensions) {
    const bool same = (SamePoint(d.p1, a) && SamePoint(d.p2, b)) ||
                      (SamePoint(d.p1, b) && SamePoint(d.p2, a));
    if (!same) continue;
    const double other = (d.ax - a.x) * nx + (d.ay - a.y) * ny;
    if ((other < 0 ? -1 : 1) == out) return;
  }
  cad::Point at = t;
  for (int k = 0; k <= kMaxSteps; ++k) {
    const cad::Point tk{t.x + nx * out * step * k, t.y + ny * out * step * k, t.z};
    const cad::Quad figure =
        cad::GrownQuad(cad::FigureQuad(cad::FigureOf(style, a, b, tk)), style.text_gap / 2);
    double ax = 0, ay = 0, bx = 0, by = 0;
    DimensionLine(a, b, tk, ax, ay, bx, by);
    const auto clear = [&] {
      for (const cad::Quad& q : near.texts) {
        if (cad::QuadsOverlap(figure, q)) return false;
      }
      for (const DrawnDimension& d : near.dimensions) {
        if (cad::QuadsOverlap(figure, d.figure)) return false;
        if (ShareALine(ax, ay, bx, by, d, style.text_height * style.scale)) return false;
      }
      return true;
    };
    if (clear()) {
      at = tk;
      break;
    }
  }
  design_input::gDimTxtPt = {at.x, at.y, at.z};
  cad::DimAligned& dim = gCadSpace->AddDimAligned(a, b, at);
  // The colour number is the dimension colour rounded (a half to the even neighbour); one
  // beyond every colour number is refused by the entity as any invalid number is.
  const double color = std::nearbyint(static_cast<double>(Ctx().gDimColor));
  dim.Color(color >= -1 && color <= 257 ? static_cast<int>(color) : -1);
}

}  // namespace

void DrawDim(int Horz, double A, double B, double C, float Off) {
  formkit::Trapped([&] {
    if (A == 0 && B == 0 && C == 0) return;
    auto& p1 = design_input::gDimP1;
    auto& p2 = design_input::gDimP2;
    auto& t = design_input::gDimTxtPt;
    if (Horz != 0) {
      p1[0] = A;
      p1[1] = C;
      p2[0] = B;
      p2[1] = C;
      t[0] = (A + B) / 2;
      t[1] = C + Off;
    } else {
      p1[0] = A;
      p1[1] = B;
      p2[0] = A;
      p2[1] = C;
      t[0] = A + Off;
      t[1] = (B + C) / 2;
    }
    AddSharedDimension();
  });
}

void DrawDimPts(int Horz, double X1, double Y1, double X2, double Y2, float Off) {
  formkit::Trapped([&] {
    if (X1 == 0 && Y1 == 0 && X2 == 0) return;
    auto& p1 = design_input::gDimP1;
    auto& p2 = design_input::gDimP2;
    auto& t = design_input::gDimTxtPt;
    p1[0] = X1;
    p1[1] = Y1;
    p2[0] = X2;
    p2[1] = Y2;
    t[0] = (X1 + X2) / 2;
    t[1] = (Y1 + Y2) / 2;
    if (Horz != 0) {
      t[1] += Off;
    } else {
      t[0] += Off;
    }
    AddSharedDimension();
  });
}

}  // namespace pontivo::component_drawing
