/*
 * Adds polylines and texts to the model space and reads numbers from the form's controls. The
 * drawing helpers work on the context of component_drawing and fetch the space through Space() at
 * the moment of creation, so a missing connection raises there.
 */
#include "arrangement_drawing/detail/draw_ops.h"

#include "platform/vb/error.h"
#include "platform/vb/number.h"

namespace pontivo::arrangement_drawing::detail {

cad::Block& Space() {
  if (component_drawing::gCadSpace == nullptr) throw vb::VbError(vb::kObjectVariableNotSet);
  return *component_drawing::gCadSpace;
}

void Pline(std::span<const double> xy) {
  component_drawing::Ctx().gPline.Create(
      [&]() -> cad::LightWeightPolyline& { return Space().AddLightWeightPolyline(xy); });
}

void Label(std::string_view text, double x, double y) {
  Label(text, x, y, component_drawing::Ctx().gTxtHt);
}

void Label(std::string_view text, double x, double y, double height) {
  component_drawing::DrawingContext& ctx = component_drawing::Ctx();
  // Set before the text is created, so the working point has moved even when Space() raises.
  ctx.gInsPt = {x, y, 0};
  ctx.gTxt.Create([&]() -> cad::TextBase& {
    return Space().AddText(text, cad::Point{x, y, 0}, height);
  });
}

double CaptionVal(design_input::FrmData& f, std::string_view name, int index) {
  return vb::Val(f.Lbl(name, index).Caption());
}

double TextVal(design_input::FrmData& f, std::string_view name, int index) {
  return vb::Val(f.Txt(name, index).Text());
}

}  // namespace pontivo::arrangement_drawing::detail
