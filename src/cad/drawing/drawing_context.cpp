/*
 * Holds one process-wide drawing context, which a reset overwrites in place.
 */
#include "cad/drawing/drawing_context.h"

namespace pontivo::cad::drawing {

DrawingContext& Ctx() {
  static DrawingContext context;
  return context;
}

void ResetContext() { Ctx() = DrawingContext{}; }

}  // namespace pontivo::cad::drawing
