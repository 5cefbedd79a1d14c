/*
 * Keeps one process-wide record; a reset assigns over it, so references stay valid.
 */
#include "component_drawing/drawing_context.h"

namespace pontivo::component_drawing {

DrawingContext& Ctx() {
  static DrawingContext context;
  return context;
}

void ResetContext() { Ctx() = DrawingContext{}; }

}  // namespace pontivo::component_drawing
