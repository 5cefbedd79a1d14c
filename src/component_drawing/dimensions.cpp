#include "component_drawing/dimensions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "cad/dxf.h"
#include "cad/text_room.h"
#include "component_drawing/cad_link.h"
#include "component_drawing/clear_place.h"
#include "component_drawing/drawing_context.h"
#include "design_input/design_globals.h"
#include "platform/formkit/trap.h"
#include "platform/vb/error.h"
#include "platform/vb/number.h"
#include "platform/vb/text.h"

namespace pontivo::component_drawing {

namespace {

cad::Point At(const std::array<double, 3>& p) { return {p[0], p[1], p[2]}; }

// Two points closer than this measure nothing: the drawing refuses a dimension between them.
constexpr double kSamePoint = 1e-9;
// How far round a dimension its figure may reach, and the most steps it moves out to be clear.
constexpr double kNear = 1.5;
constexpr int kMaxSteps = 12;
// How far out it goes, in those steps, when nothing within kMaxSteps is clear.
constexpr std::size_t kFarSteps = 48;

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
    return x1 >= min_x - reach && x0 <= max_x + reach && y1 >= min_y - reach && y0 <= max_y + reach;
  }
};

Surroundings Around(const cad::Block& space, const cad::Drawing* drawing, const std::string& layer,
                    const Region& region) {
  Surroundings out;
  // Only what the current run drew: earlier runs' layers are off and do not count.
  for (int i = std::max(Ctx().gRunFrom, 0); i < space.Count(); ++i) {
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
      out.texts.push_back(cad::TextQuad(at.x, at.y, t.Height(), t.ScaleFactor(), t.Rotation(), n));
    } else {
      const auto& d = static_cast<const cad::DimAligned&>(e);
      DrawnDimension k{d.ExtLine1Point(), d.ExtLine2Point()};
      const cad::Point t = d.TextPosition();
      if (!region.Meets(std::min({t.x, k.p1.x, k.p2.x}), std::min({t.y, k.p1.y, k.p2.y}),
                        std::max({t.x, k.p1.x, k.p2.x}), std::max({t.y, k.p1.y, k.p2.y}), kNear)) {
        continue;
      }
      if (std::hypot(k.p2.x - k.p1.x, k.p2.y - k.p1.y) <= kSamePoint) continue;
      const auto [e1, e2] = cad::DimensionLineEnds(k.p1, k.p2, t);
      k.ax = e1.x, k.ay = e1.y, k.bx = e2.x, k.by = e2.y;
      k.figure =
          cad::FigureQuad(drawing != nullptr ? cad::FigureOf(*drawing, d)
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
// The drawing of the link, the dimension style new dimensions take and the current layer (the
// plain style and every layer without a document).
struct Current {
  const cad::Drawing* drawing = nullptr;
  cad::DimStyle style;
  std::string layer;
};

Current CurrentDrawing() {
  Current c;
  if (gCadDoc == nullptr) return c;
  c.drawing = &gCadDoc->Content();
  const cad::Drawing& d = *c.drawing;
  if (const cad::DimStyle* s = d.FindDimStyle(d.GetVariable("DIMSTYLE").ToText())) c.style = *s;
  c.layer = d.CurrentLayer();
  return c;
}

void AddSharedDimension() {
  const auto& p1 = design_input::gDimP1;
  const auto& p2 = design_input::gDimP2;
  const double len = std::hypot(p2[0] - p1[0], p2[1] - p1[1]);
  if (len <= kSamePoint) return;
  if (gCadSpace == nullptr) throw vb::VbError(vb::kObjectVariableNotSet);
  const Current current = CurrentDrawing();
  const cad::Drawing* drawing = current.drawing;
  const cad::DimStyle& style = current.style;
  const std::string& layer = current.layer;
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
    const bool same =
        (SamePoint(d.p1, a) && SamePoint(d.p2, b)) || (SamePoint(d.p1, b) && SamePoint(d.p2, a));
    if (!same) continue;
    const double other = (d.ax - a.x) * nx + (d.ay - a.y) * ny;
    if ((other < 0 ? -1 : 1) == out) return;
  }
  // The places out from the text point, a figure's room at a time: first within the reach
  // measured above, then (rarely) further out, against what stands further out too.
  std::optional<Surroundings> further;
  const auto place = [&](std::size_t k) {
    const double d = step * static_cast<double>(k);
    return cad::Point{t.x + nx * out * d, t.y + ny * out * d, t.z};
  };
  const auto clear = [&](std::size_t k) {
    if (k > static_cast<std::size_t>(kMaxSteps) && !further) {
      const cad::Point f = place(kFarSteps);
      further = Around(*gCadSpace, drawing, layer,
                       Region{std::min({a.x, b.x, t.x, f.x}), std::min({a.y, b.y, t.y, f.y}),
                              std::max({a.x, b.x, t.x, f.x}), std::max({a.y, b.y, t.y, f.y})});
    }
    const Surroundings& around = k > static_cast<std::size_t>(kMaxSteps) ? *further : near;
    const cad::Point tk = place(k);
    const cad::Quad figure =
        cad::GrownQuad(cad::FigureQuad(cad::FigureOf(style, a, b, tk)), style.text_gap / 2);
    const auto [e1, e2] = cad::DimensionLineEnds(a, b, tk);
    for (const cad::Quad& q : around.texts) {
      if (cad::QuadsOverlap(figure, q)) return false;
    }
    for (const DrawnDimension& d : around.dimensions) {
      if (cad::QuadsOverlap(figure, d.figure)) return false;
      if (ShareALine(e1.x, e1.y, e2.x, e2.y, d, style.text_height * style.scale)) return false;
    }
    return true;
  };
  const std::optional<std::size_t> k = FirstClearPlace(
      kFarSteps + 1, clear,
      "the dimension \"" + cad::FigureOf(style, a, b, t).text + "\" at (" + vb::CStr(t.x) +
          ", " + vb::CStr(t.y) + ")");
  // With no clear place at all it stands where it was put (and the give-up is recorded).
  const cad::Point at = k ? place(*k) : t;
  design_input::gDimTxtPt = {at.x, at.y, at.z};
  cad::DimAligned& dim = gCadSpace->AddDimAligned(a, b, at);
  // The colour number is the dimension colour rounded (a half to the even neighbour); one
  // beyond every colour number is refused by the entity as any invalid number is.
  const double color = std::nearbyint(static_cast<double>(Ctx().gDimColor));
  dim.Color(color >= -1 && color <= 257 ? static_cast<int>(color) : -1);
}

}  // namespace

bool NoteClearOfFigures(std::string_view note, double height, double rotation, double reach,
                        double& x, double& y) {
  if (gCadSpace == nullptr) return false;
  const std::size_t characters = vb::Len(note);
  const Current current = CurrentDrawing();
  const double length = static_cast<double>(characters) * cad::kCharWidth * height;
  const Surroundings near = Around(
      *gCadSpace, current.drawing, current.layer,
      Region{x - reach - length, y - reach - length, x + reach + length, y + reach + length});
  const double ux = std::cos(rotation), uy = std::sin(rotation);
  // The places along its line, half a height at a time: where it stands, then backwards and
  // forwards at equal distance, backwards first.
  const double step = height / 2;
  const auto place = [&](std::size_t k) {
    const double side = k % 2 == 1 ? -1.0 : 1.0;
    const double d = static_cast<double>((k + 1) / 2) * step * side;
    return std::pair{x + d * ux, y + d * uy};
  };
  const std::size_t count = 1 + 2 * static_cast<std::size_t>(std::floor(reach / step + 1e-9));
  const auto clear = [&](std::size_t k) {
    const auto [px, py] = place(k);
    const cad::Quad q =
        cad::GrownQuad(cad::TextQuad(px, py, height, 1.0, rotation, characters), height / 8);
    for (const cad::Quad& t : near.texts) {
      if (cad::QuadsOverlap(q, t)) return false;
    }
    for (const DrawnDimension& d : near.dimensions) {
      if (cad::QuadsOverlap(q, d.figure)) return false;
    }
    return true;
  };
  const std::optional<std::size_t> k = FirstClearPlace(
      count, clear,
      "the note \"" + std::string(note) + "\" at (" + vb::CStr(x) + ", " + vb::CStr(y) + ")");
  if (!k) return false;
  std::tie(x, y) = place(*k);
  return true;
}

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
