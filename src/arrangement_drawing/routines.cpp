#include "arrangement_drawing/routines.h"

#include "cad/drawing/cad_link.h"
#include "cad/drawing/dimensions.h"

namespace pontivo::arrangement_drawing {

LinkRoutines CadLinkRoutines() {
  LinkRoutines r;
  r.ConnectCAD = [](const std::string& path, std::string& layer, int app) {
    cad::drawing::ConnectCAD(path, layer, app);
  };
  r.DrawDim = [](int horz, double a, double b, double c, float off) {
    cad::drawing::DrawDim(horz, a, b, c, off);
  };
  return r;
}

LinkRoutines& Link() {
  static LinkRoutines routines = CadLinkRoutines();
  return routines;
}

}  // namespace pontivo::arrangement_drawing
