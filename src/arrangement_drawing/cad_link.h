#pragma once
// What the Draw run takes from the CAD link: the drawing context it shares with the helpers and
// plan routines (connection, working point, text height, datum, extents, the last entities), and
// the routines of the link it calls (connection, ground profile, dimensions, railing, abutment
// vertices, piers, box cell). The routines are installed at start-up by the CAD link; until one
// is installed the step that calls it draws nothing.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "cad/document.h"
#include "cad/entities.h"

namespace pontivo::design_input {
class FrmData;
}

namespace pontivo::arrangement_drawing {

using design_input::FrmData;

// The drawing context of one connection (kept between runs, like the CAD link's module state).
struct DrawContext {
  cad::Document* gCadDoc = nullptr;
  cad::Block* gCadSpace = nullptr;
  bool gCadConnected = false;
  std::string gCadLayer;
  std::array<double, 3> gInsPt{};
  double gTxtHt = 0.2;
  std::int16_t gPtCount = 0;
  std::int16_t gPtIdx = 0;
  std::array<double, 3> gPt2{};  // lower left extent
  std::array<double, 3> gPt3{};  // upper right extent
  std::array<double, 4> gLinePts{};
  std::array<double, 4> gLinePts2{};
  float gDimColor = 0;
  double gMidX = 0;
  double gDatum = 5000;
  cad::EntitySlot<cad::LightWeightPolyline> gPline;
  cad::EntitySlot<cad::TextBase> gTxt;
};

// The one drawing context of the program.
DrawContext& Context();

// The routines of the CAD link the run calls. Each may raise vb::VbError; the routines that
// trap their own failures show them and return.
struct CadLink {
  std::function<bool(FrmData&)> chkB4Draw;
  std::function<void(const std::string& dwg_path, std::string layer, int app_index)> ConnectCAD;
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

// The installed routines (empty members until installed).
CadLink& Link();

}  // namespace pontivo::arrangement_drawing
