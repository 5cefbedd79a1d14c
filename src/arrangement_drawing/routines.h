#pragma once
// The routines of the CAD link that the Draw run calls (connection, return-wall check, ground
// profile, dimensions, railing, abutment vertices, piers, box cell), held as replaceable entries
// so that a test can watch or stand in for one. Link() starts with the link's routines; an
// entry that is empty is a step that draws nothing.

#include <functional>
#include <string>

namespace pontivo::design_input {
class FrmData;
}

namespace pontivo::arrangement_drawing {

using design_input::FrmData;

struct LinkRoutines {
  std::function<bool(FrmData&)> chkB4Draw;
  std::function<void(const std::string& dwg_path, std::string& layer, int app_index)> ConnectCAD;
  std::function<void(FrmData&)> DrawLSec;
  std::function<void(FrmData&)> BxCl;
  std::function<void(FrmData&)> vlVlv;
  std::function<void(FrmData&)> vlVlvNew;
  std::function<void(FrmData&)> Pir;
  std::function<void(int horz, double a, double b, double c, float off)> DrawDim;
  std::function<void(int upto_return, double x1, double x2, float ext_l, float ext_r,
                     double base_y)>
      DrawRailing;
};

// The CAD link's routines.
LinkRoutines CadLinkRoutines();

// The routines in use (CadLinkRoutines() until a caller replaces one).
LinkRoutines& Link();

}  // namespace pontivo::arrangement_drawing
