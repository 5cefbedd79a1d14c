#pragma once
// Colours and row pitch shared by the builders of the main design window (private to it).

#ifndef PONTIVO_BUILDING_DESIGN_INPUT
#error "design_input/detail/ is private to its library"
#endif

#include "platform/formkit/color.h"

namespace pontivo::design_input {

// Background of the window, its pages, frames, check boxes and options: RGB(192, 255, 255).
inline constexpr formkit::Color kFormBackColor = formkit::Rgb(192, 255, 255);

// Vertical distance between two rows of fields, twips.
inline constexpr int kRow = 360;

}  // namespace pontivo::design_input
