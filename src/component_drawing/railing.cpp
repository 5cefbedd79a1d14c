/*
 * Turns the length between X1 and X2 into a whole number of equal bays, then works from left to
 * right, adding each post and the rails that join it to the next as polylines in gCadSpace. The
 * checks on the bay count come before the first post, so a refused length leaves nothing half
 * drawn.
 */
#include "component_drawing/railing.h"

#include <array>
#include <cmath>
#include <span>

#include "component_drawing/cad_link.h"
#include "component_drawing/drawing_context.h"
#include "platform/formkit/prompts.h"
#include "platform/formkit/trap.h"
#include "platform/vb/error.h"

namespace pontivo::component_drawing {

namespace {

constexpr double kPostWidth = 0.26;
constexpr double kBay = 1.48;
constexpr double kRails[] = {0.15, 0.35, 0.55, 0.75};

}  // namespace

void DrawRailing(int UptoReturn, double X1, double X2, float ExtL, float ExtR, double BaseY) {
  DrawingContext& c = Ctx();
  formkit::Trapped([&] {
    double start = X1;
    // Positions are left faces, so one post width comes off: from 0 to 10 the length is 9.74,
    // giving 7 bays of about 1.391 and a last post from 9.74 to 10.
    double length = X2 - X1 - kPostWidth;
    if (UptoReturn != 0) {
      start = X1 - ExtL;
      length = X2 - X1 - kPostWidth + ExtL + ExtR;
    }
    const double bays = std::nearbyint(length / kBay);  // a half to the even neighbour
    // NaN fails every comparison below, so the loop would end silently without this test.
    if (std::isnan(bays)) throw vb::VbError(vb::kOverflow);
    if (bays > kMaxRailingBays) {
      formkit::MsgBox(kMsgTooManyBays);
      return;
    }
    if (bays < 0) return;
    if (bays == 0) throw vb::VbError(vb::kDivisionByZero);
    if (gCadSpace == nullptr) throw vb::VbError(vb::kObjectVariableNotSet);
    cad::Block& space = *gCadSpace;
    const double pitch = length / bays;
    for (double i = 0; i <= bays; i += 1) {
      const double x0 = start + pitch * i;
      const std::array<double, 10> post = {x0,          BaseY,         x0,          BaseY + 0.825,
                                           x0 + 0.13,   BaseY + 0.885, x0 + 0.26,   BaseY + 0.825,
                                           x0 + 0.26,   BaseY};
      c.gPline.Create([&]() -> cad::LightWeightPolyline& {
        return space.AddLightWeightPolyline(std::span<const double>(post));
      });
      // The last post has no right-hand neighbour to carry rails to.
      if (i == bays) break;
      for (double rail : kRails) {
        c.gLinePts = {x0 + kPostWidth, BaseY + rail, x0 + pitch, BaseY + rail};
        c.gPline.Create([&]() -> cad::LightWeightPolyline& {
          return space.AddLightWeightPolyline(std::span<const double>(c.gLinePts));
        });
      }
    }
  });
}

}  // namespace pontivo::component_drawing
