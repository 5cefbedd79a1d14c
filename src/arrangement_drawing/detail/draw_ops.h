#pragma once
// The entity-creating members the views call on the model space of the drawing context, and
// the readings of the design window's controls they share.
#ifndef PONTIVO_BUILDING_ARRANGEMENT_DRAWING
#error "arrangement_drawing/detail/draw_ops.h is private to the arrangement_drawing library"
#endif

#include <span>
#include <string>
#include <string_view>

#include "arrangement_drawing/routines.h"
#include "component_drawing/cad_link.h"
#include "component_drawing/drawing_context.h"
#include "design_input/frm_data.h"

namespace pontivo::arrangement_drawing::detail {

// The model space; raises 91 when no drawing is connected.
cad::Block& Space();
// An open polyline through the flat x, y list; it becomes gPline.
void Pline(std::span<const double> xy);
// A one-line text at (x, y), of height gTxtHt unless another is given, the working point gInsPt
// moved there; it becomes gTxt.
void Label(std::string_view text, double x, double y);
void Label(std::string_view text, double x, double y, double height);

// Leading-number values of a label's caption and a text box's text.
double CaptionVal(design_input::FrmData& f, std::string_view name, int index = -1);
double TextVal(design_input::FrmData& f, std::string_view name, int index = -1);

}  // namespace pontivo::arrangement_drawing::detail
