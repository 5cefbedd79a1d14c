// The box-cell culvert in sectional elevation and in plan.
#include <array>
#include <cmath>
#include <vector>

#include "component_drawing/components.h"
#include "component_drawing/cad_link.h"
#include "component_drawing/dimensions.h"
#include "component_drawing/drawing_context.h"
#include "component_drawing/detail/draw_prims.h"
#include "design_input/design_globals.h"
#include "design_input/frm_data.h"
#include "platform/vb/number.h"

namespace pontivo::component_drawing {


using design_input::FrmData;
using detail::AddClosed;
using detail::Decimal;
using detail::TextVal;

namespace {

// Member sizes of the box-cell table and the layout of the cells about Ctx().gMidX.
struct Box {
  // s is the clear span and h the clear height of a cell; t1 and t2 are the top and bottom slabs,
  // t3 an outer wall, t4 a wall between cells. h1 is the horizontal leg of a hunch, h2 the
  // vertical one.
  double s, t1, t2, t3, t4, h1, h2, h;
  int n;        // number of cells
  double c1;    // centre of the first cell
  double x0;    // outer left face
  double x3;    // outer right face
};

// Reads gMidX as the centre of the whole culvert, so it must run before the callers set gMidX to
// the first cell's centre.
Box Layout(FrmData& f) {
  Box b{};
  b.s = Decimal(design_input::gBoxSpan);
  b.t1 = Decimal(design_input::gBoxT1);
  b.t2 = Decimal(design_input::gBoxT2);
  b.t3 = Decimal(design_input::gBoxT3);
  b.t4 = Decimal(design_input::gBoxT4);
  b.h1 = Decimal(design_input::gBoxHunch);
  b.h2 = Decimal(design_input::gBoxHunch2);
  b.h = Decimal(design_input::gBoxHgt);
  b.n = static_cast<int>(vb::RoundHalfEven(TextVal(f, "txtBoxCellNo")));
  const double width =
      b.n <= 1 ? b.s + 2 * b.t3 : b.n * b.s + (b.n - 1) * b.t4 + 2 * b.t3;
  // The first centre lies half of (n - 1) pitches left of the middle. With gMidX = 100, three
  // cells of 4, inner walls 0.3 and outer walls 0.4, c1 is 95.7, x0 93.3 and, with a width of
  // 13.4, x3 106.7.
  b.c1 = Ctx().gMidX - (b.n - 1) * (b.s + b.t4) / 2;
  b.x0 = b.c1 - b.s / 2 - b.t3;
  b.x3 = b.x0 + width;
  return b;
}

// Puts the outer faces and the top where the abutment tables keep the back face at the bottom (2)
// and the slab top (6). The arrays are only ever lengthened, so the other entries keep their
// values.
void StoreEnds(FrmData& f, const Box& b, double top) {
  for (auto* v : {&f.AbtLX, &f.AbtRX, &f.AbtLY, &f.AbtRY}) {
    if (v->size() < 7) v->resize(7, 0.0);
  }
  f.AbtLX[2] = b.x0;
  f.AbtRX[2] = b.x3;
  f.AbtLY[6] = top;
  f.AbtRY[6] = top;
}

// The corners must follow one another round the outline, or its sides would cross. They need not
// be square: the plan passes skewed parallelograms.
void Rect(double xa, double ya, double xb, double yb, double xc, double yc, double xd, double yd) {
  const std::array<double, 8> xy = {xa, ya, xb, yb, xc, yc, xd, yd};
  AddClosed(xy);
}

}  // namespace

// Draws the section from the outside in: outer outline, cut-off walls with their beds, then the
// cells. gMidX must hold the culvert's centre on entry and is left one pitch beyond the last
// cell's centre.
void BxCl(FrmData& f) {
  f.Tab("SSTab1").SetTab(FrmData::kPageBox);
  // The top level is kept as a single-precision value, as the box sizes are.
  Ctx().gBoxRTL = Decimal(static_cast<float>(TextVal(f, "txtBoxRTL")));
  const Box b = Layout(f);
  const double yt = Ctx().gBoxRTL;
  // Underside of the bottom slab: a top level of 100 with h = 3, t1 = 0.3 and t2 = 0.35 gives
  // 96.35.
  const double yb = yt - b.h - b.t1 - b.t2;
  Ctx().gMidX = b.c1;
  const double x0 = b.x0;
  const double x3 = b.x3;

  Rect(x0, yt, x0, yb, x3, yb, x3, yt);
  DrawDim(true, x0, x3, yb, -0.3f);
  DrawDim(false, x3, yt, yb, 0.3f);
  StoreEnds(f, b, yt);

  // Each wall stands against the outer face on its outer side, from the top of the bottom slab to
  // d below its underside. With t = 0.3 its bed is 0.5 wide.
  const double t = TextVal(f, "txtCutWallThk");
  const double d = TextVal(f, "txtCutoffDep");
  // Cut-off walls under both outer walls, each on a bed 0.1 wider on each side, 0.15 deep.
  Rect(x0 - t, yb + b.t2, x0 - t, yb - d, x0, yb - d, x0, yb + b.t2);
  DrawDim(true, x0 - t, x0, yb - d, 0.3f);
  DrawDim(false, x0, yb + b.t2, yb - d, 0.3f);
  Rect(x0 - t - 0.1, yb - d, x0 - t - 0.1, yb - d - 0.15, x0 + 0.1, yb - d - 0.15, x0 + 0.1,
       yb - d);
  Rect(x3 + t, yb + b.t2, x3 + t, yb - d, x3, yb - d, x3, yb + b.t2);
  Rect(x3 + t + 0.1, yb - d, x3 + t + 0.1, yb - d - 0.15, x3 - 0.1, yb - d - 0.15, x3 - 0.1,
       yb - d);
  DrawDim(true, x3 + t + 0.1, x3 - 0.1, yb - d - 0.15, -0.3f);
  DrawDim(false, x3 - 0.1, yb - d, yb - d - 0.15, -0.3f);

  // The cells with their hunches.
  const double ya = yt - b.t1;
  const double yc = ya - b.h;
  for (int k = 1; k <= b.n; ++k) {
    const double cx = Ctx().gMidX;
    const double l = cx - b.s / 2;
    const double r = cx + b.s / 2;
    // Eight corners, anticlockwise from the top left, two at each hunch. With both hunch legs 0
    // the pairs coincide and the cell is a plain rectangle.
    const std::array<double, 16> cell = {l + b.h1, ya,       l,        ya - b.h2, l, yc + b.h2,
                                         l + b.h1, yc,       r - b.h1, yc,        r, yc + b.h2,
                                         r,        ya - b.h2, r - b.h1, ya};
    AddClosed(cell);
    // Moves on to the next cell; l and r are already fixed, so the dimensions below still belong
    // to this one.
    Ctx().gMidX = cx + b.s + b.t4;
    DrawDim(false, l, ya - b.h2, yc + b.h2, 0.3f);
    DrawDim(true, l + b.h1, r - b.h1, yc, 0.3f);
    DrawDim(false, r - b.h1, yc, ya, -0.5f);
    DrawDim(true, l, r, ya - b.h2, -0.3f);
  }
}

// Draws the plan with y running up the sheet: the upstream face lies at yt and the barrel runs
// down from it. As in BxCl, gMidX must hold the culvert's centre on entry; here it is left at the
// first cell's centre.
void BxClPln(FrmData& f) {
  f.Tab("SSTab1").SetTab(FrmData::kPageBox);
  const Box b = Layout(f);
  Ctx().gMidX = b.c1;
  // In plan gBoxRTL holds the drawing height of the upstream face, 10 below gDatum, and replaces
  // the level BxCl keeps there.
  Ctx().gBoxRTL = Decimal(static_cast<float>(Ctx().gDatum - 10));
  const double yt = Ctx().gBoxRTL;
  const double ow = vb::CDbl(f.Lbl("lblOW").Caption());
  // The caller has to set SkewRad first: barrel, aprons and cells use the value read here, while
  // the return walls use the one computed again before them.
  const double skew = f.SkewRad;
  // Sideways shift of the downstream face over the length ow, measured square to the faces: ow =
  // 10 at 30 degrees gives 5.77 to the left.
  const double e = ow * std::tan(skew);
  const double sn = std::sin(skew);
  const double cs = std::cos(skew);
  const double x0 = b.x0;
  const double x3 = b.x3;

  // Barrel.
  Rect(x0, yt, x0 - e, yt - ow, x3 - e, yt - ow, x3, yt);
  DrawDim(true, x0 - e, x3 - e, yt - ow, 0.3f);
  DrawDim(false, x3 - e, yt, yt - ow, -0.7f);

  // Aprons: the barrel's sides carried on along the skew, a upstream and b downstream.
  const double a = TextVal(f, "txtApnU");
  // An apron's length is measured along the skewed side, hence sine and cosine here and not the
  // tangent: 5 at 30 degrees goes 2.5 sideways and 4.33 up.
  const double ua = a * sn;
  const double va = a * cs;
  Rect(x0, yt, x0 + ua, yt + va, x3 + ua, yt + va, x3, yt);
  DrawDim(true, x0 + ua, x3 + ua, yt + va, 0.3f);
  DrawDimPts(false, x3, yt, x3 + ua, yt + va, -0.6f);
  const double bd = TextVal(f, "txtApnD");
  const double ub = bd * sn;
  const double vb_ = bd * cs;
  const double p1x = x0 - e, p2x = x3 - e, py = yt - ow;
  Rect(p1x, py, p1x - ub, py - vb_, p2x - ub, py - vb_, p2x, py);
  DrawDim(true, p1x - ub, p2x - ub, py - vb_, 0.3f);
  DrawDimPts(false, p2x, py, p2x - ub, py - vb_, -0.6f);

  StoreEnds(f, b, yt);

  // Cells, dimensioned at mid-length along the barrel: each clear span and the wall before it.
  const double ym = yt - ow / 2;
  double m = b.c1;
  // At mid-length a skewed side has shifted by half of e, so the chain starts at x0 - e / 2.
  double wall_from = (x0 + x0 - e) / 2;
  for (int k = 1; k <= b.n; ++k) {
    Rect(m - b.s / 2, yt, m - b.s / 2 - e, yt - ow, m + b.s / 2 - e, yt - ow, m + b.s / 2, yt);
    const double left_mid = (m - b.s / 2 + m - b.s / 2 - e) / 2;
    const double right_mid = (m + b.s / 2 + m + b.s / 2 - e) / 2;
    m = m + b.s + b.t4;
    DrawDim(true, left_mid, right_mid, ym, 0.3f);
    DrawDim(true, wall_from, left_mid, ym, -0.3f);
    wall_from = right_mid;
  }
  // Closes the chain with the right outer wall: three cells give three spans and four walls.
  DrawDim(true, wall_from, (x3 + x3 - e) / 2, ym, -0.3f);

  // Return walls at both corners of the upstream face.
  f.SkewRad = detail::SkewOf(f);
  // Declared outside the loop and so shared by both ends, whereas x, y and sang are set afresh for
  // each.
  std::int16_t box = 1;
  for (std::int16_t end : {std::int16_t{1}, std::int16_t{2}}) {
    Ctx().gInsPt = {end == 1 ? x0 : x3, yt, 0};
    double x = Ctx().gInsPt[0];
    double y = Ctx().gInsPt[1];
    float sang = f.SkewRad;
    retwallplan(f, end, x, y, sang, box);
  }
}

}  // namespace pontivo::component_drawing
