#pragma once
// Small drawing steps shared by the component drawings (private to the drawing library).
#ifndef PONTIVO_BUILDING_COMPONENT_DRAWING
#error "component_drawing/detail headers are private to the drawing library"
#endif

#include <initializer_list>
#include <span>
#include <string>

#include "cad/entities.h"

namespace pontivo::design_input {
class FrmData;
}

namespace pontivo::component_drawing::detail {

// A polyline through the flat list x0, y0, x1, y1, ... in the model space, made gPline.
cad::LightWeightPolyline& AddPline(std::span<const double> xy);
// The same, flagged closed.
cad::LightWeightPolyline& AddClosed(std::span<const double> xy);
// A closed polyline in linetype "DASHED" (hidden edges).
cad::LightWeightPolyline& AddHidden(std::span<const double> xy);

// Leading-number value of a caption or a text of the window.
double LabelVal(design_input::FrmData& f, const char* name, int index = -1);
double TextVal(design_input::FrmData& f, const char* name, int index = -1);

// A single-precision size as the decimal number it shows (0.3f reads 0.3).
double Decimal(float v);

// The skew of txtSkew in radians, single precision.
float SkewOf(design_input::FrmData& f);

}  // namespace pontivo::component_drawing::detail
