// The new-standard return walls of one end of the structure, in plan.
#include <array>
#include <cmath>

#include "component_drawing/components.h"
#include "component_drawing/cad_link.h"
#include "component_drawing/dimensions.h"
#include "component_drawing/drawing_context.h"
#include "component_drawing/detail/draw_prims.h"
#include "design_input/frm_data.h"
#include "platform/vb/number.h"

namespace pontivo::component_drawing {

using design_input::FrmData;
using detail::AddClosed;
using detail::AddHidden;
using detail::AddPline;
using detail::LabelVal;

void retwallplan(FrmData& f, std::int16_t& qus, double& insptx, double& inspty, float& sang,
                 std::int16_t& bx) {
  f.SkewRad = sang;
  const double skew = f.SkewRad;
  const double t = std::tan(skew);
  const double c = std::cos(skew);
  // The wall section: outer projection of the base (d), wall width at the deck edge (e), base
  // inside the wall (f) and the face line inside the deck edge (i).
  const double r3 = LabelVal(f, "lblRetvl", 3);
  const double r4 = LabelVal(f, "lblRetvl", 4);
  const double r5 = LabelVal(f, "lblRetvl", 5);
  const double r8 = LabelVal(f, "lblRetvl", 8);
  const double y0 = inspty;
  const double y1 = y0 - LabelVal(f, "lblOW");
  const double len = detail::TextVal(f, "txtRW", 0);
  const bool left = qus == 1;

  double n = insptx;
  if (bx == 0) {
    if (f.AbtLX.size() < 5) f.AbtLX.resize(5, 0.0);
    const double d2 = std::abs(f.AbtLX[2] - f.AbtLX[4]) / c;
    n = left ? insptx - d2 : insptx + d2;
  }
  // The skewed start line.
  auto start = [n, y0, t](double y) { return n + (y - y0) * t; };
  const double xu = left ? start(y0 - r4 - r5) - len : start(y0 + r3) + len;
  const double xd = left ? start(y1 - r3) - len : start(y1 + r4 + r5) + len;

  std::array<double, 4> line{};
  auto wall_line = [&](double far_x, double y) {
    line = {far_x, y, start(y), y};
    AddPline(line);
  };

  wall_line(xu, y0);
  wall_line(xu, y0 - r8);
  const bool rcc = f.Opt("optRet", 0).Value();
  if (rcc) {
    wall_line(xu, y0 - r4);
  } else {
    wall_line(xu, y0 + r3 - 0.3);
    wall_line(xu, y0 - r4 - r5 + 0.3);
    wall_line(xd, y1 - r3 + 0.3);
  }
  wall_line(xd, rcc ? y1 + r4 : y1 + r4 + r5 - 0.3);
  wall_line(xd, y1 + r8);
  wall_line(xd, y1);

  // Footings stand 0.1 out of their bases on every side; at the start line they move along x.
  const double grow_start = left ? 0.1 : -0.1;
  const double grow_far = -grow_start;

  const double up_out = y0 + r3;
  const double up_in = y0 - r4 - r5;
  std::array<double, 8> base = {start(up_out), up_out, xu, up_out, xu, up_in, start(up_in), up_in};
  AddClosed(base);
  DrawDim(true, start(up_out), xu, up_out, 0.4f);
  DrawDim(false, xu, up_out, up_in, left ? -0.3f : 0.3f);
  std::array<double, 8> footing = {start(up_out) + grow_start, up_out + 0.1, xu + grow_far,
                                   up_out + 0.1, xu + grow_far, up_in - 0.1,
                                   start(up_in) + grow_start, up_in - 0.1};
  AddHidden(footing);

  const double dn_in = y1 + r4 + r5;
  const double dn_out = y1 - r3;
  base = {start(dn_in), dn_in, xd, dn_in, xd, dn_out, start(dn_out), dn_out};
  AddClosed(base);
  footing = {start(dn_in) + grow_start, dn_in + 0.1, xd + grow_far, dn_in + 0.1,
             xd + grow_far, dn_out - 0.1, start(dn_out) + grow_start, dn_out - 0.1};
  AddHidden(footing);
  DrawDim(true, footing[0], footing[2], dn_in + 0.1, 0.4f);
  DrawDim(false, footing[2], dn_in + 0.1, dn_out - 0.1, left ? -0.3f : 0.3f);
}

}  // namespace pontivo::component_drawing
