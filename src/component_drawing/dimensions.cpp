#include "component_drawing/dimensions.h"

#include <array>
#include <cmath>

#include "component_drawing/cad_link.h"
#include "component_drawing/drawing_context.h"
#include "design_input/design_globals.h"
#include "platform/formkit/trap.h"
#include "platform/vb/error.h"

namespace pontivo::component_drawing {

namespace {

cad::Point At(const std::array<double, 3>& p) { return {p[0], p[1], p[2]}; }

// Two points closer than this measure nothing: the drawing refuses a dimension between them.
constexpr double kSamePoint = 1e-9;

// The dimension through the three shared points, in the dimension colour. Points that coincide
// (an apron of length 0, a round pier, sizes left empty) measure nothing: no dimension and no
// message, the drawing goes on.
void AddSharedDimension() {
  const auto& p1 = design_input::gDimP1;
  const auto& p2 = design_input::gDimP2;
  if (std::hypot(p2[0] - p1[0], p2[1] - p1[1]) <= kSamePoint) return;
  if (gCadSpace == nullptr) throw vb::VbError(vb::kObjectVariableNotSet);
  cad::DimAligned& dim = gCadSpace->AddDimAligned(
      At(design_input::gDimP1), At(design_input::gDimP2), At(design_input::gDimTxtPt));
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
