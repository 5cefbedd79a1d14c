/*
 * Fills a table of drawing steps with calls that pass straight through to component_drawing, and
 * keeps one shared copy of it. CadLinkRoutines builds a fresh table on each call, so changing its
 * result leaves the shared one alone. Link hands the shared table out by reference, so an entry
 * replaced through it stays replaced for later callers.
 */
#include "arrangement_drawing/routines.h"

#include "component_drawing/abutment_outlines.h"
#include "component_drawing/cad_link.h"
#include "component_drawing/components.h"
#include "component_drawing/dimensions.h"
#include "component_drawing/ground_profile.h"
#include "component_drawing/railing.h"
#include "component_drawing/return_wall_check.h"

namespace pontivo::arrangement_drawing {

LinkRoutines CadLinkRoutines() {
  LinkRoutines r;
  r.chkB4Draw = [](FrmData& f) { return component_drawing::chkB4Draw(f); };
  r.DrawLSec = [](FrmData& f) { component_drawing::DrawLSec(f); };
  r.DrawRailing = [](int upto_return, double x1, double x2, float ext_l, float ext_r,
                     double base_y) {
    component_drawing::DrawRailing(upto_return, x1, x2, ext_l, ext_r, base_y);
  };
  r.ConnectCAD = [](const std::string& path, std::string& layer, int app) {
    component_drawing::ConnectCAD(path, layer, app);
  };
  r.DrawDim = [](int horz, double a, double b, double c, float off) {
    component_drawing::DrawDim(horz, a, b, c, off);
  };
  r.vlVlv = [](FrmData& f) { component_drawing::vlVlv(f); };
  r.vlVlvNew = [](FrmData& f) { component_drawing::vlVlvNew(f); };
  r.Pir = [](FrmData& f) { component_drawing::Pir(f); };
  r.BxCl = [](FrmData& f) { component_drawing::BxCl(f); };
  return r;
}

LinkRoutines& Link() {
  // Built on the first call and kept until the program ends; putting a replaced entry back means
  // assigning it again.
  static LinkRoutines routines = CadLinkRoutines();
  return routines;
}

}  // namespace pontivo::arrangement_drawing
