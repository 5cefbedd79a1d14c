#include "arrangement_drawing/routines.h"

#include "cad/drawing/abutment_outlines.h"
#include "cad/drawing/cad_link.h"
#include "cad/drawing/components.h"
#include "cad/drawing/dimensions.h"
#include "cad/drawing/ground_profile.h"
#include "cad/drawing/railing.h"
#include "cad/drawing/return_wall_check.h"

namespace pontivo::arrangement_drawing {

LinkRoutines CadLinkRoutines() {
  LinkRoutines r;
  r.chkB4Draw = [](FrmData& f) { return cad::drawing::chkB4Draw(f); };
  r.DrawLSec = [](FrmData& f) { cad::drawing::DrawLSec(f); };
  r.DrawRailing = [](int upto_return, double x1, double x2, float ext_l, float ext_r,
                     double base_y) {
    cad::drawing::DrawRailing(upto_return, x1, x2, ext_l, ext_r, base_y);
  };
  r.ConnectCAD = [](const std::string& path, std::string& layer, int app) {
    cad::drawing::ConnectCAD(path, layer, app);
  };
  r.DrawDim = [](int horz, double a, double b, double c, float off) {
    cad::drawing::DrawDim(horz, a, b, c, off);
  };
  r.vlVlv = [](FrmData& f) { cad::drawing::vlVlv(f); };
  r.vlVlvNew = [](FrmData& f) { cad::drawing::vlVlvNew(f); };
  r.Pir = [](FrmData& f) { cad::drawing::Pir(f); };
  r.BxCl = [](FrmData& f) { cad::drawing::BxCl(f); };
  return r;
}

LinkRoutines& Link() {
  static LinkRoutines routines = CadLinkRoutines();
  return routines;
}

}  // namespace pontivo::arrangement_drawing
