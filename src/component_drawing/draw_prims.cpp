// Small drawing steps shared by the component drawings.
#include "component_drawing/detail/draw_prims.h"

#include "component_drawing/cad_link.h"
#include "component_drawing/dimensions.h"
#include "component_drawing/drawing_context.h"
#include "design_input/frm_data.h"
#include "platform/vb/error.h"
#include "platform/vb/number.h"

namespace pontivo::component_drawing::detail {

// The new polyline goes into the context's gPline slot, which is how AddClosed and AddHidden reach
// it afterwards to set its properties.
cad::LightWeightPolyline& AddPline(std::span<const double> xy) {
  return Ctx().gPline.Create([&]() -> cad::LightWeightPolyline& {
    // Without a drawing this is the run-time error of an unset object, not a crash.
    if (gCadSpace == nullptr) throw vb::VbError(vb::kObjectVariableNotSet);
    return gCadSpace->AddLightWeightPolyline(xy);
  });
}

cad::LightWeightPolyline& AddClosed(std::span<const double> xy) {
  AddPline(xy);
  Ctx().gPline->Closed(true);
  return *Ctx().gPline.get();
}

cad::LightWeightPolyline& AddHidden(std::span<const double> xy) {
  AddClosed(xy);
  Ctx().gPline->Linetype("DASHED");
  return *Ctx().gPline.get();
}

// Val reads the leading number of the caption, so an empty or non-numeric one gives 0 and raises
// no error.
double LabelVal(design_input::FrmData& f, const char* name, int index) {
  return vb::Val(f.Lbl(name, index).Caption());
}

double TextVal(design_input::FrmData& f, const char* name, int index) {
  return vb::Val(f.Txt(name, index).Text());
}

// Going through text keeps the short decimal: 0.1f becomes 0.1, where a direct cast would give
// 0.10000000149.
double Decimal(float v) { return vb::CDbl(vb::CStr(v)); }

// Degrees to radians, then narrowed to single precision: 30 gives about 0.5235988.
float SkewOf(design_input::FrmData& f) {
  return static_cast<float>(TextVal(f, "txtSkew") * 3.14159265358979 / 180);
}

}  // namespace pontivo::component_drawing::detail
