#pragma once
// The drawing context: what the drawing routines and the Draw run pass to one another instead
// of arguments (points, vertex lists, levels, the last entity created). One record, kept for
// the life of the process; each routine sets what it reads before it reads it, except where it
// says otherwise.
//
// Model space is in metres. In the elevation x runs along the road (bridge centre line at
// gMidX) and y is the reduced level; the plans lie below it, placed from gDatum. Points are
// (x, y, z) with z 0; a two-point vertex list is (x1, y1, x2, y2).
//
// Also part of the context but kept elsewhere: the points of the dimension being drawn,
// design_input::gDimP1, gDimP2 and gDimTxtPt (design_input/design_globals.h, z set to 0 when
// the design window loads), and the design window's RetLPts, RetRPts, PirX, PirY, AbtLX, AbtLY,
// AbtRX, AbtRY, TotLen, CompHt, BrgOff and SkewRad (design_input/frm_data.h).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "cad/document.h"

namespace pontivo::component_drawing {

// A batter note of a face drawn ("1:6"): its text, turned by `rotation` (radians), for the face
// drawn from (x1, y1) to (x2, y2).
struct FaceNote {
  std::string text;
  double rotation = 0;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct DrawingContext {
  std::array<double, 3> gInsPt{};  // working point of texts, notes, blocks and the plans
  double gTxtHt = 0.2;             // text height, metres
  std::int16_t gPtCount = 0;       // vertices of the vertex list being collected
  std::int16_t gPtIdx = 0;         // running vertex index while collecting
  std::array<double, 3> gPt2{};    // lower-left corner of the drawn extents
  std::array<double, 3> gPt3{};    // upper-right corner of the drawn extents
  std::array<double, 4> gLinePts{};   // single segments
  std::array<double, 4> gLinePts2{};  // a second single-segment list
  float gDimColor = 0;             // colour number of every dimension (txtDmC)
  // The polyline created last. A point entity created since empties it.
  cad::EntitySlot<cad::LightWeightPolyline> gPline;
  // The one-line or paragraph text created last.
  cad::EntitySlot<cad::TextBase> gTxt;
  double gMidX = 0;   // x of the bridge centre line in the elevation
  double gDatum = 0;  // datum level of the elevation
  double gBoxRTL = 0;  // road top level of a box-cell culvert
  // The ground profile's own: left end, right end and last x of its chainage labels.
  double gLSecMinX = 0;
  double gLSecMaxX = 0;
  double gLSecLastX = 0;
  // The first entity of the model space that the current Draw run drew: a layout step keeps
  // clear of what this run drew, from here on (0 outside a run: everything).
  int gRunFrom = 0;
  // What a layout step could not place clear of everything else, one line each
  // (clear_place.h).
  std::vector<std::string> gGivenUp;
  // Set by the Draw run: a routine that writes a batter note on a face (the pier's "1:n")
  // leaves it in gFaceNotes for the run to place once every view is drawn, instead of writing
  // it at once.
  bool gNotesLast = false;
  std::vector<FaceNote> gFaceNotes;
};

// The context of the process.
DrawingContext& Ctx();

// Starts the context afresh (a new process, for tests).
void ResetContext();

}  // namespace pontivo::component_drawing
