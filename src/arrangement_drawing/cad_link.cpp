/*
 * Holds the one drawing context and routine table, each built on first use.
 */
#include "arrangement_drawing/cad_link.h"

namespace pontivo::arrangement_drawing {

DrawContext& Context() {
  static DrawContext context;
  return context;
}

CadLink& Link() {
  static CadLink link;
  return link;
}

}  // namespace pontivo::arrangement_drawing
