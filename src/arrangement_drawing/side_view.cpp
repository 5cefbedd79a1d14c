// The return walls of the sectional elevation with its strips and title, and the side view
// across the road at the right abutment: abutment and foundation, deck section, the New-type
// pier, and the return walls (solid, RCC, PCC) with their dimensioned detail copies.
#include "arrangement_drawing/side_view.h"

#include <algorithm>
#include <span>
#include <string>

#include "arrangement_drawing/detail/draw_ops.h"
#include "arrangement_drawing/elevation.h"
#include "arrangement_drawing/sheet_layout.h"
#include "arrangement_drawing/skip.h"
#include "platform/vb/number.h"

namespace pontivo::arrangement_drawing {

using namespace detail;
using design_input::FrmData;

namespace {

// Callers run these three form queries inside Skip with a default set beforehand, so a control
// that cannot be read leaves that default standing instead of ending the drawing.
bool NewType(FrmData& f) { return f.Chk("chkNew").Value() != 0; }
bool BoxCulvert(FrmData& f) { return f.Chk("chkBoxCell").Value() != 0; }
bool OpenFoundation(FrmData& f) { return f.Opt("optRaft", 0).Value(); }

// A dimension through the link's routine (none when the link has none).
void Dim(bool horz, double a, double b, double c, float off) {
  // The arguments change meaning with horz. A horizontal dimension takes two x values and then the
  // level they share; an upright one takes the shared x and then two levels. The sign of off picks
  // the side: the left return wall passes -0.6 and the right one 0.6 to keep both figures outside
  // the walls.
  LinkRoutines& link = Link();
  if (!link.DrawDim) return;
  Skip([&] { link.DrawDim(horz ? 1 : 0, a, b, c, off); });
}

void Poly(std::span<const double> xy) {
  Skip([&] { Pline(xy); });
}

// Closing acts on gPline, the shared current polyline. When Pline fails, gPline may still be an
// earlier outline, so the function returns before closing anything.
void ClosedPoly(std::span<const double> xy) {
  if (!Skip([&] { Pline(xy); })) return;
  Skip([&] { component_drawing::Ctx().gPline->Closed(true); });
}

// The end points stay behind in the shared gLinePts after the call, and later functions read them
// from there. Which Segment call comes last in a function therefore matters.
void Segment(double x0, double y0, double x1, double y1) {
  auto& p = component_drawing::Ctx().gLinePts;
  p = {x0, y0, x1, y1};
  Poly(p);
}

// Copies a five-vertex outline into a design-window array (RetLPts, RetRPts).
void Store(std::vector<double>& to, const std::array<double, 10>& from) {
  // The target only grows, never shrinks. Entries beyond the tenth keep their old values when the
  // array was longer.
  if (to.size() < from.size()) to.resize(from.size(), 0.0);
  std::copy(from.begin(), from.end(), to.begin());
}

// The checked at() throws for a short array. Called inside Skip, that leaves the caller's variable
// at its default rather than reading past the end.
double At(const std::vector<double>& v, std::size_t i) { return v.at(i); }

// A caption converted strictly; false when it is not a number.
bool StrictCaption(FrmData& f, std::string_view name, int index, double& out) {
  // The assignment happens only after CDbl succeeds, so on failure out keeps what it held before.
  // Callers rely on this to keep their starting zero.
  return Skip([&] { out = vb::CDbl(f.Lbl(name, index).Caption()); });
}

// The level of a title under what was drawn from entity `from` on: where the Parts put it
// (`otherwise`), or lower, so that its top stays kTitleGap below the lowest of it.
double TitleLevel(int from, double otherwise) {
  // A negative index means the entity count could not be taken, so there is nothing to measure and
  // the usual level stands.
  if (from < 0) return otherwise;
  double y = otherwise;
  Skip([&] {
    const Box drawn = BoxOfDrawn(Space(), from, component_drawing::gCadDoc);
    if (drawn.empty) return;
    // The title is 3 * gTxtHt high and is placed by its foot, so the text height comes off as well
    // as the gap. With a gap of 1, gTxtHt 0.2 and the lowest drawn point at 90, the foot goes to
    // 88.4, unless the usual level is already lower.
    y = std::min(y, drawn.min_y - kTitleGap - 3 * component_drawing::Ctx().gTxtHt);
  });
  return y;
}

void Title(std::string_view text, double x, double y) {
  component_drawing::DrawingContext& ctx = component_drawing::Ctx();
  ctx.gInsPt = {x, y, 0};
  Skip([&] {
    ctx.gTxt.Create([&]() -> cad::TextBase& {
      return Space().AddText(text, cad::Point{x, y, 0}, 3 * ctx.gTxtHt);
    });
  });
}

}  // namespace

// Five vertices with the first repeated, starting at the wall's inner top corner. s is -1 for a
// wall running left and +1 for one running right: xa 10, l 4 and s -1 put the outer end at 6.
// Callers index the result directly: [2] is the outer end, [3] the top level, and [5] and [7] the
// foot level.
std::array<double, 10> ElevationWall(double xa, double ya, double l, double s, double hw) {
  const double xe = xa + s * l;
  return {xa, ya, xe, ya, xe, ya - hw, xa, ya - hw, xa, ya};
}

// The strip lies directly under a wall of height h and runs e past its outer end only, staying
// flush at xa. For xa 10, ya 100, l 4, s -1, h 5 and e 0.3 it spans x 10 to 5.7 and levels 95 to
// 94.7.
std::array<double, 10> ElevationStrip(double xa, double ya, double l, double s, double h,
                                      double e) {
  const double xe = xa + s * l;
  return {xa, ya - h, xe + s * e, ya - h, xe + s * e, ya - h - e, xa, ya - h - e, xa, ya - h};
}

// Six vertices from the inner foot over the top to the outer foot, without a base line. sigma
// points away from the road, so -1 mirrors the wall. The outer face starts 0.6 from xi, spreads
// h/5 over the first 4h/5 of depth, then another h/5 over the last h/5. For h 4 it stands 1.4 out
// at depth 3.2 and 2.2 out at the foot.
std::array<double, 12> SolidWall(double sigma, double xi, double y0, double h, double b) {
  std::array<double, 12> k{};
  // Up to 2.5 the inner face is upright, and the first two vertices coincide so that the indices
  // stay the same for every height.
  if (h < 2.5) {
    k[0] = xi;
    k[1] = y0 - h;
    k[2] = xi;
    k[3] = y0 - h;
  } else {
    // Below 2.5 the inner face leans towards the road by 1 in b: h 4 and b 10 move the foot by
    // 0.15. A b of zero, as when its caption could not be read, gives an upright face instead of a
    // division by zero.
    k[0] = b > 0 ? xi - sigma * (h - 2.5) / b : xi;
    k[1] = y0 - h;
    k[2] = xi;
    k[3] = y0 - 2.5;
  }
  k[4] = xi;
  k[5] = y0;
  k[6] = xi + sigma * 0.6;
  k[7] = y0;
  k[8] = xi + sigma * (0.6 + h / 5);
  k[9] = y0 - 4 * h / 5;
  k[10] = xi + sigma * (0.6 + 2 * h / 5);
  k[11] = y0 - h;
  return k;
}

// k must come from SolidWall with the same sigma, y0 and h, since its first and last vertices are
// taken as the two feet. The footing reaches 0.3 beyond each and is 0.3 deep.
std::array<double, 10> SolidFooting(const std::array<double, 12>& k, double sigma, double y0,
                                    double h) {
  const double xo = k[10] + sigma * 0.3;
  const double xin = k[0] - sigma * 0.3;
  return {xo, y0 - h, xin, y0 - h, xin, y0 - h - 0.3, xo, y0 - h - 0.3, xo, y0 - h};
}

// Eight vertices starting at the outer lower corner, with levels measured up from the base at y0 -
// A. With y0 100, A 5, H 0.3 and G 0.5, the base is at 95, the slab edges at 95.3 and the stem
// begins at 95.5. The first vertex is not repeated, so an open polyline lacks the base edge; the
// top of the bed drawn under it covers that line.
std::array<double, 16> RccWall(double sigma, double x0, double y0, const RccSizes& s) {
  return {x0 + sigma * s.D,         y0 - s.A,         x0 + sigma * s.D, y0 - s.A + s.H,
          x0,                       y0 - (s.A - s.G), x0,               y0,
          x0 - sigma * s.I,         y0,               x0 - sigma * s.E, y0 - (s.A - s.G),
          x0 + sigma * (s.D - s.B), y0 - s.A + s.H,   x0 + sigma * (s.D - s.B), y0 - s.A};
}

// Nine vertices, the first not repeated. The outer side has a step 0.3 high and then a 45 degree
// slope up to 1.6 above the base. The inner face leans 1 in n above the lowest 0.3: h 4 and n 5
// put x6 at 1.04 and x7 at 1.34 from x0. n is a divisor, so the caller must deal with a batter it
// could not read.
std::array<double, 18> PccWall(double sigma, double x0, double y0, double h, double n) {
  const double x6 = x0 - sigma * (0.3 + (h - 0.3) / n);
  const double x7 = x6 - sigma * 0.3;
  return {x0 + sigma * 1.6, y0 - h,       x0 + sigma * 1.6, y0 - h + 0.3,
          x0 + sigma * 1.3, y0 - h + 0.3, x0,               y0 - h + 1.6,
          x0,               y0,           x0 - sigma * 0.3, y0,
          x6,               y0 - h + 0.3, x7,               y0 - h + 0.3,
          x7,               y0 - h};
}

std::array<double, 8> WallBed(double sigma, double xt, double xh, double y) {
  return {xt + sigma * 0.1, y, xh - sigma * 0.1, y, xh - sigma * 0.1, y - 0.1,
          xt + sigma * 0.1, y - 0.1};
}

// Fifteen vertices running from the left end of the soffit over the left kerb and the crown to the
// right end of the soffit. The soffit itself, at y5, is not part of the outline; the abutment's
// top edge lies at that level. xr has to equal xl + ow, because the crown is placed from xl while
// the right side is placed from xr.
std::array<double, 30> StandardDeck(double xl, double xr, double ow, double bw, double y5,
                                    double te, double tc) {
  const double yb = y5 + te;
  std::array<double, 30> v{};
  v[0] = (ow - bw) / 2 + xl;
  v[1] = y5;
  v[2] = xl;
  v[3] = yb - 0.15;
  v[4] = xl;
  v[5] = yb + 1;
  v[6] = xl + 0.2;
  v[7] = yb + 1;
  v[8] = xl + 0.2;
  v[9] = yb + 0.2;
  v[10] = xl + 0.375;
  v[11] = yb + 0.2;
  v[12] = xl + 0.375;
  v[13] = yb;
  v[14] = ow / 2 + xl;
  v[15] = y5 + tc;
  v[16] = xr - 0.375;
  v[18] = xr - 0.375;
  v[20] = xr - 0.2;
  v[22] = xr - 0.2;
  v[24] = xr;
  v[26] = xr;
  // The levels are mirrored about the crown, vertex 7: vertex 8 takes the level of vertex 6, and
  // vertex 13 that of vertex 1. A change to a left-hand level therefore carries over to the right,
  // but a change to a left-hand x does not.
  for (int i = 8; i <= 13; ++i) v[2 * i + 1] = v[2 * (14 - i) + 1];
  v[28] = bw + v[0];
  v[29] = y5;
  return v;
}

// A band of even depth te rising 2.5 percent from each edge to the middle, so ow 12 gives a rise
// of 0.15. Entries 2 and 3 are the upper left corner and 6 and 7 the upper right one, where the
// callers stand the barriers.
std::array<double, 14> NewDeckBand(double xl, double ow, double y5, double te) {
  const double yb = y5 + te;
  const double c = ow / 2 * 0.025;
  return {xl,          y5, xl,          yb,          ow / 2 + xl, yb + c, ow + xl,
          yb,          ow + xl, y5,     ow / 2 + xl, y5 + c,      xl,     y5};
}

std::array<double, 12> BarrierProfile(double x_edge, double yb, double dir) {
  std::array<double, 12> v{};
  const double steps[6] = {0.05, 0.05, 0.175, 0.05, 0.05, 0};
  const double ys[6] = {0, 1.15, 1.15, 0.405, 0.15, 0};
  double x = x_edge;
  for (int i = 0; i < 6; ++i) {
    // The steps are increments, not offsets from the edge: they add up to 0.05, 0.1, 0.275, 0.325
    // and 0.375, and the final zero drops straight to the deck. dir points inwards from the edge,
    // +1 at the left and -1 at the right.
    x = x + dir * steps[i];
    v[2 * i] = x;
    v[2 * i + 1] = yb + ys[i];
  }
  return v;
}

// ---- the sectional elevation's return walls, strips and title ----

void DrawReturnWallsElevation(FrmData& f, int elevation_from) {
  component_drawing::DrawingContext& ctx = component_drawing::Ctx();
  bool new_type = false, rcc = false;
  Skip([&] { new_type = NewType(f); });
  Skip([&] { rcc = f.Opt("optRet", 0).Value(); });
  double xa_l = 0, ya_l = 0, xa_r = 0, ya_r = 0, len_l = 0, len_r = 0, h_l = 0, h_r = 0;
  // Each reading has its own Skip, so one that fails leaves only its own value at zero and the
  // others still count.
  Skip([&] { xa_l = At(f.AbtLX, 2); });
  Skip([&] { ya_l = At(f.AbtLY, 6); });
  Skip([&] { xa_r = At(f.AbtRX, 2); });
  Skip([&] { ya_r = At(f.AbtRY, 6); });
  Skip([&] { len_l = TextVal(f, "txtRW", 0); });
  Skip([&] { len_r = TextVal(f, "txtRW", 1); });
  if (new_type) {
    Skip([&] { h_l = h_r = CaptionVal(f, "lblRetvl", 0); });
  } else {
    Skip([&] { h_l = TextVal(f, "txtRW", 2); });
    Skip([&] { h_r = TextVal(f, "txtRW", 3); });
  }
  const auto wall_l = ElevationWall(xa_l, ya_l, len_l, -1, h_l);
  const auto wall_r = ElevationWall(xa_r, ya_r, len_r, +1, h_r);
  Store(f.RetLPts, wall_l);
  Store(f.RetRPts, wall_r);

  if (new_type) {
    // Level lines across both walls: a level whose caption is not a number is not drawn.
    auto level_lines = [&](double k) {
      // k is measured up from the wall's foot, not from the datum: a foot at 95 and k 1.6 give a
      // line at 96.6.
      Segment(wall_l[2], wall_l[5] + k, wall_l[0], wall_l[5] + k);
      Segment(wall_r[2], wall_r[5] + k, wall_r[0], wall_r[5] + k);
    };
    double k = 0;
    if (StrictCaption(f, "lblRetvl", 7, k)) level_lines(k);
    if (rcc) {
      if (StrictCaption(f, "lblRetvl", 6, k)) level_lines(k);
    } else {
      // 1.6 is the height above the base at which the slope in PccWall meets the upright face, so
      // the two have to change together.
      level_lines(1.6);
    }
  }
  Poly(wall_l);
  Poly(wall_r);
  Dim(true, wall_l[0], wall_l[2], wall_l[1], 0.3f);
  Dim(true, wall_r[0], wall_r[2], wall_r[1], 0.3f);
  Dim(false, wall_l[2], wall_l[7], wall_l[3], -0.6f);
  Dim(false, wall_r[2], wall_r[7], wall_r[3], 0.6f);

  // The thickness matches what the side view draws under the same walls: 0.1 as in WallBed, 0.3 as
  // in SolidFooting.
  const double e = new_type ? 0.1 : 0.3;
  const auto strip_l = ElevationStrip(xa_l, ya_l, len_l, -1, h_l, e);
  const auto strip_r = ElevationStrip(xa_r, ya_r, len_r, +1, h_r, e);
  // The strips replace the wall outlines stored above. Entry 8 of RetRPts, the inner end of the
  // right wall, is what DrawAbutmentSideView later places the side view from, so this function has
  // to run first.
  Store(f.RetLPts, strip_l);
  Store(f.RetRPts, strip_r);
  // gPt2[0] is only ever lowered here, so it keeps the leftmost x reached so far; gPt3[0] is
  // raised in the same way for the right side.
  if (strip_l[2] < ctx.gPt2[0]) ctx.gPt2[0] = strip_l[2];
  Poly(strip_l);
  Poly(strip_r);
  Dim(true, strip_l[6], strip_l[4], strip_l[7], -0.3f);
  Dim(true, strip_r[6], strip_r[4], strip_r[7], -0.3f);
  Dim(false, strip_l[2], strip_l[3], strip_l[7], -0.3f);
  Dim(false, strip_r[2], strip_r[7], strip_r[3], 0.3f);

  Title("SECTIONAL ELEVATION", ctx.gMidX - 5, TitleLevel(elevation_from, ctx.gDatum + 5.6));
}

// ---- the side view ----

double DrawAbutmentSideView(FrmData& f) {
  component_drawing::DrawingContext& ctx = component_drawing::Ctx();
  LinkRoutines& link = Link();
  double xc = 0;
  // The centre line of the side view stands 25 to the right of the right return wall's inner end.
  // It must be read before the outlines below overwrite RetRPts.
  Skip([&] { xc = At(f.RetRPts, 8) + 25; });
  // A box culvert's abutment levels are found without a bearing offset.
  bool box = false;
  Skip([&] { box = BoxCulvert(f); });
  // This has to come before the link routine below, and the form keeps the zero afterwards.
  if (box) f.BrgOff = 0;
  // The side view shows the abutment the elevation drew: a New-type slab bridge's outlines come
  // from the new standard's plans again, so that the side view and the foundation plan after it
  // read the stations and levels the elevation used.
  bool new_slab = false;
  Skip([&] { new_slab = !box && NewType(f); });
  if (new_slab) {
    // When the link lacks this routine, vlVlv is not used in its place; the outlines then stay as
    // they are.
    if (link.vlVlvNew) Skip([&] { link.vlVlvNew(f); });
  } else if (link.vlVlv) {
    Skip([&] { link.vlVlv(f); });
  }

  double ow = 0, au = 0, ad = 0, ct = 0, cd = 0;
  Skip([&] { ow = CaptionVal(f, "lblOW"); });
  Skip([&] { au = TextVal(f, "txtApnU"); });
  Skip([&] { ad = TextVal(f, "txtApnD"); });
  Skip([&] { ct = TextVal(f, "txtCutWallThk"); });
  Skip([&] { cd = TextVal(f, "txtCutoffDep"); });
  double y[6] = {0, 0, 0, 0, 0, 0};
  // The indices match those of AbtRY, so y[0] is left unused. A level that cannot be read stays
  // zero without holding up the rest.
  for (int i = 1; i <= 5; ++i) Skip([&] { y[i] = At(f.AbtRY, i); });
  bool new_type = false, open = true;
  Skip([&] { new_type = NewType(f); });
  Skip([&] { open = OpenFoundation(f); });
  const double l = xc - ow / 2, r = xc + ow / 2;

  if (!new_type) {
    Store(f.RetLPts, {l, y[2], r, y[2], r, y[5], l, y[5], l, y[2]});
    Poly(f.RetLPts);
  } else {
    Segment(l, y[2], l, y[5]);
    Segment(r, y[2], r, y[5]);
  }
  if (open) {
    Store(f.RetLPts, {l - 0.15, y[2], r + 0.15, y[2], r + 0.15, y[1], l - 0.15, y[1], l - 0.15,
                      y[2]});
    Poly(f.RetLPts);
    Segment(l, y[3], r, y[3]);
    if (r > ctx.gPt3[0]) ctx.gPt3[0] = r;
  } else {
    // The outer edge lies beyond the apron by the 0.45 width of the upright at its end. With xc
    // 100, ow 12 and au 3, xu is 90.55, and the upright runs in to 91, where the apron begins.
    const double xu = xc - ow / 2 - (au + 0.45);
    const double xd = xc + ow / 2 + (ad + 0.45);
    Segment(xu, y[3], xd, y[3]);
    // The cut-off walls stand just outside the abutment's edges, ct thick, and go cd below the
    // underside y[1].
    Store(f.RetRPts, {l - ct, y[2], l, y[2], l, y[1] - cd, l - ct, y[1] - cd, l - ct, y[2]});
    Poly(f.RetRPts);
    Store(f.RetRPts, {r + ct, y[2], r, y[2], r, y[1] - cd, r + ct, y[1] - cd, r + ct, y[2]});
    Poly(f.RetRPts);
    Dim(true, r + ct, r, y[2], 0.3f);
    Dim(false, r + ct, y[1] - cd, y[2], 0.3f);
    Store(f.RetRPts, {xu, y[2], xu + 0.45, y[2], xu + 0.45, y[1] - 0.6, xu, y[1] - 0.6, xu, y[2]});
    Poly(f.RetRPts);
    Dim(true, xu, xu + 0.45, y[2], 0.3f);
    Dim(false, xu, y[2], y[1] - 0.6, -0.3f);
    Store(f.RetRPts, {xd, y[2], xd - 0.45, y[2], xd - 0.45, y[1] - 0.6, xd, y[1] - 0.6, xd, y[2]});
    Poly(f.RetRPts);
    // A surround for the lower part of the end upright, 0.15 wider on each side and 0.15 deeper:
    // it runs from xu - 0.15 to xu + 0.6 and ends at y[1] - 0.75, under the upright's foot at y[1]
    // - 0.6.
    Store(f.RetRPts, {xu - 0.15, y[2] - 0.6, xu + 0.6, y[2] - 0.6, xu + 0.6, y[1] - 0.75,
                      xu - 0.15, y[1] - 0.75, xu - 0.15, y[2] - 0.6});
    Poly(f.RetRPts);
    Store(f.RetRPts, {xd - 0.6, y[2] - 0.6, xd + 0.15, y[2] - 0.6, xd + 0.15, y[1] - 0.75,
                      xd - 0.6, y[1] - 0.75, xd - 0.6, y[2] - 0.6});
    Poly(f.RetRPts);
    Segment(xc - ow / 2 - au, y[2] - 0.6, xc - ow / 2 - ct, y[2] - 0.6);
    Segment(xc + ow / 2 + ad, y[2] - 0.6, xc + ow / 2 + ct, y[2] - 0.6);
    if (xc + ow / 2 + ad > ctx.gPt3[0]) ctx.gPt3[0] = xc + ow / 2 + ad;
  }
  // This must remain the last Segment of the function. It leaves l and r in gLinePts[0] and [2],
  // from which DrawDeckSection takes the edges of the deck; another segment after it would move
  // the deck.
  Segment(l, y[4], r, y[4]);
  return xc;
}

void DrawDeckSection(FrmData& f) {
  component_drawing::DrawingContext& ctx = component_drawing::Ctx();
  const double xl = ctx.gLinePts[0], xr = ctx.gLinePts[2];
  double y2 = 0, y5 = 0, ow = 0, bw = 0, te = 0, tc = 0;
  Skip([&] { y2 = At(f.AbtRY, 2); });
  Skip([&] { y5 = At(f.AbtRY, 5); });
  Skip([&] { ow = CaptionVal(f, "lblOW"); });
  Skip([&] { bw = CaptionVal(f, "lblBW"); });
  Skip([&] { te = CaptionVal(f, "lblSlbThkE"); });
  Skip([&] { tc = CaptionVal(f, "lblSlbThkC"); });
  bool new_type = false;
  Skip([&] { new_type = NewType(f); });
  if (!new_type) {
    Poly(StandardDeck(xl, xr, ow, bw, y5, te, tc));
    // The width comes from whatever outline was stored last in RetLPts. On an open foundation that
    // is the foundation's, so the figure runs from r + 0.15 to l - 0.15 at its underside.
    Skip([&] { Dim(true, At(f.RetLPts, 4), At(f.RetLPts, 6), At(f.RetLPts, 5), -0.5f); });
    Dim(true, xl, xr, y2, -0.6f);
    return;
  }
  const auto band = NewDeckBand(xl, ow, y5, te);
  Poly(band);
  Dim(true, xl, xr, y2, -0.6f);
  Poly(BarrierProfile(band[2], band[3], +1));
  Poly(BarrierProfile(band[6], band[7], -1));
}

void DrawPierSideView(FrmData& f) {
  component_drawing::DrawingContext& ctx = component_drawing::Ctx();
  // gLinePts[0] still holds the left edge of the abutment's side view, and the pier view starts 20
  // to the right of it. The shifted value is copied to xl at once because Segment overwrites the
  // array further down.
  ctx.gLinePts[0] = ctx.gLinePts[0] + 20;
  const double xl = ctx.gLinePts[0];
  double y1 = 0, y5 = 0, ow = 0, te = 0, a = 0, cc = 0, g1 = 0, g2 = 0, frl = 0;
  Skip([&] { y1 = At(f.AbtRY, 1); });
  Skip([&] { y5 = At(f.AbtRY, 5); });
  Skip([&] { ow = CaptionVal(f, "lblOW"); });
  Skip([&] { te = CaptionVal(f, "lblSlbThkE"); });
  Skip([&] { a = CaptionVal(f, "lblPvl", 0); });
  Skip([&] { cc = CaptionVal(f, "lblPvl", 2); });
  Skip([&] { g1 = CaptionVal(f, "lblPvl", 12); });
  Skip([&] { g2 = CaptionVal(f, "lblPvl", 13); });
  Skip([&] { frl = CaptionVal(f, "lblPRL", 4); });
  double e = 0, run = 0;
  // Without a shaft width and cap run there is no cap.
  const bool cap = StrictCaption(f, "lblPvl", 5, e) & StrictCaption(f, "lblPvl", 8, run);
  bool open = true;
  Skip([&] { open = OpenFoundation(f); });

  const auto band = NewDeckBand(xl, ow, y5, te);
  Poly(band);
  Poly(BarrierProfile(band[2], band[3], +1));
  Poly(BarrierProfile(band[6], band[7], -1));
  const double xp = ow / 2 + xl;
  // On an open foundation the footing rises cc from frl, so frl 90 and cc 1.5 put the shaft's foot
  // at 91.5. Otherwise the shaft stands on y1 and the cap below it hangs down by cc. The footing's
  // top near the end of the function uses the same rule and must agree.
  const double shaft_foot = open ? frl + cc : y1;
  // A submersible bridge's PCC pier is a wall of length e across the road under a coping g
  // deep, without a cantilevered cap: it is drawn from its own sizes.
  bool pcc = false;
  Skip([&] { pcc = !f.Opt("optSubmurge", 0).Value() && f.Chk("chkPCC").Value() == 1; });
  double g = 0;
  Skip([&] { g = CaptionVal(f, "lblPvl", 7); });
  // e keeps its zero when its caption is not a number, so such a pier falls through to the cap
  // branch, which then draws nothing either.
  if (pcc && e > 0) {
    const double xa = xp - e / 2, xb = xp + e / 2;
    Poly(std::array<double, 10>{xa, y5, xa, shaft_foot, xb, shaft_foot, xb, y5, xa, y5});
    if (g > 0) Segment(xa, y5 - g, xb, y5 - g);
    Dim(true, xa, xb, shaft_foot, 0.5f);
    Dim(false, xa, y5, y5 - g, -0.5f);
  } else if (cap) {
    // The shaft is placed by run from the left edge, while the footing is centred on xp. The two
    // line up when run is (ow - e) / 2, for example 3 for ow 12 and e 6.
    const double p2x = run + xl;
    const std::array<double, 12> p{xl,          y5,           xl,      y5 - g1,
                                   p2x,         y5 - g1 - g2, e + p2x, y5 - g1 - g2,
                                   xl + ow,     y5 - g1,      xl + ow, y5};
    Poly(p);
    Dim(true, p[0], p[10], y5, -0.25f);
    Dim(true, p[4], p[6], p[5], -0.5f);
    Dim(true, p[2], p[4], p[5], -0.3f);
    Dim(true, p[6], p[8], p[7], -0.3f);
    Dim(false, p[0], p[1], p[3], -0.5f);
    Dim(false, p[0], p[3], p[5], -0.5f);
    Segment(p[4], p[5], p[4], shaft_foot);
    Segment(p[6], p[7], p[6], shaft_foot);
  }
  const double top = open ? frl + cc : y1;
  const double bottom = open ? frl : y1 - cc;
  Store(f.RetLPts, {xp - a / 2, top, xp + a / 2, top, xp + a / 2, bottom, xp - a / 2, bottom,
                    xp - a / 2, top});
  Poly(f.RetLPts);
}

namespace {

void DrawSolidWalls(FrmData& f, double xc, double yt, int side_from) {
  component_drawing::DrawingContext& ctx = component_drawing::Ctx();
  double bw = 0, h_l = 0, h_r = 0, b = 0;
  Skip([&] { bw = CaptionVal(f, "lblBW"); });
  Skip([&] { h_l = TextVal(f, "txtRW", 2); });
  Skip([&] { h_r = TextVal(f, "txtRW", 7); });
  Skip([&] { b = CaptionVal(f, "lblRRL", 10); });
  const auto left = SolidWall(-1, xc - bw / 2, yt, h_l, b);
  Poly(left);
  Store(f.RetLPts, SolidFooting(left, -1, yt, h_l));
  Poly(f.RetLPts);
  const auto right = SolidWall(+1, xc + bw / 2, yt, h_r, b);
  if (right[6] > ctx.gPt3[0]) ctx.gPt3[0] = right[6];
  Poly(right);
  Store(f.RetLPts, SolidFooting(right, +1, yt, h_r));
  Poly(f.RetLPts);

  // The detail copy repeats the right wall 15 lower, and it alone carries the dimensions.
  const double y0 = yt - 15;
  const auto k = SolidWall(+1, xc + bw / 2, y0, h_r, b);
  Poly(k);
  const auto foot = SolidFooting(k, +1, y0, h_r);
  Store(f.RetLPts, foot);
  Poly(f.RetLPts);
  Dim(true, foot[4], foot[6], foot[5], -0.5f);
  Dim(true, k[0], k[10], foot[1], -0.6f);
  Dim(true, k[4], k[6], k[5], 0.3f);
  Dim(true, k[6], k[8], k[7], 0.3f);
  Dim(true, k[8], k[10], k[7], 0.3f);
  // The three figures up the inner side add up to the wall's height: for h 4 they are 0.8, 0.7 and
  // 2.5, the last being the upright part.
  Dim(false, k[0], k[1], k[9], -0.6f);
  Dim(false, k[0], k[9], k[3], -0.6f);
  Dim(false, k[0], k[3], k[5], -0.6f);
  // Under the detail copy too.
  Title("SIDE VIEW", xc - 3, TitleLevel(side_from, ctx.gDatum + 6));
}

void DrawRccWalls(FrmData& f, double xc, double yt) {
  double ow = 0;
  RccSizes s;
  Skip([&] { ow = CaptionVal(f, "lblOW"); });
  Skip([&] { s.A = CaptionVal(f, "lblRetvl", 0); });
  Skip([&] { s.B = CaptionVal(f, "lblRetvl", 1); });
  Skip([&] { s.D = CaptionVal(f, "lblRetvl", 3); });
  Skip([&] { s.E = CaptionVal(f, "lblRetvl", 4); });
  Skip([&] { s.G = CaptionVal(f, "lblRetvl", 6); });
  Skip([&] { s.H = CaptionVal(f, "lblRetvl", 7); });
  Skip([&] { s.I = CaptionVal(f, "lblRetvl", 8); });
  for (double sigma : {-1.0, 1.0}) {
    const auto k = RccWall(sigma, xc + sigma * ow / 2, yt, s);
    Poly(k);
    ClosedPoly(WallBed(sigma, k[0], k[14], k[1]));
  }
  // The dimensioned copy stands 5 to the left of the right wall and 10 below it.
  const auto k = RccWall(+1, xc + ow / 2 - 5, yt - 10, s);
  Poly(k);
  Dim(true, k[8], k[6], k[9], 0.3f);
  Dim(true, k[4], k[10], k[5], -0.3f);
  Dim(true, k[10], k[12], k[11], 0.3f);
  Dim(true, k[2], k[4], k[5], 0.3f);
  Dim(true, k[0], k[14], k[1], -0.4f);
  // These three heights add up to A: with A 5, H 0.3 and G 0.5 they read 0.3, 0.2 and 4.5.
  Dim(false, k[2], k[3], k[1], -0.3f);
  Dim(false, k[2], k[3], k[5], 0.3f);
  Dim(false, k[4], k[5], k[7], 0.3f);
  const auto bed = WallBed(+1, k[0], k[14], k[1]);
  ClosedPoly(bed);
  Dim(true, bed[4], bed[6], bed[5], -0.5f);
  Dim(false, bed[2], bed[3], bed[5], -0.3f);
}

void DrawPccWalls(FrmData& f, double xc, double yt) {
  double ow = 0, h = 0, n = 0;
  Skip([&] { ow = CaptionVal(f, "lblOW"); });
  Skip([&] { h = TextVal(f, "txtRW", 2); });
  // n stays zero when the caption is not a number. PccWall then divides by zero, which in floating
  // point raises nothing, and the lambda below overwrites the three vertices affected before they
  // are drawn.
  const bool batter = StrictCaption(f, "lblRetvl", 10, n);
  auto wall = [&](double sigma, double x0, double y0) {
    auto k = PccWall(sigma, x0, y0, h, n);
    // Without a batter the inner-face vertices are not computed.
    if (!batter) std::fill(k.begin() + 12, k.end(), 0.0);
    return k;
  };
  for (double sigma : {-1.0, 1.0}) {
    const auto k = wall(sigma, xc + sigma * ow / 2, yt);
    ClosedPoly(k);
    ClosedPoly(WallBed(sigma, k[0], k[16], k[1]));
  }
  const auto k = wall(+1, xc + ow / 2, yt - 10);
  Poly(k);
  const auto bed = WallBed(+1, k[0], k[16], k[1]);
  ClosedPoly(bed);
  Dim(true, k[8], k[10], k[9], 0.3f);
  Dim(true, k[2], k[4], k[3], 0.3f);
  Dim(true, k[12], k[14], k[15], 0.3f);
  Dim(true, k[4], k[6], k[7], 0.3f);
  // This height and the next two add up to h: for h 4 they are 0.3, 1.3 and 2.4. The figures on
  // the inner side give the whole height and the base step again.
  Dim(false, k[0], k[1], k[3], 0.25f);
  Dim(false, k[6], k[5], k[7], -0.3f);
  Dim(false, k[6], k[7], k[9], -0.3f);
  Dim(false, k[16], k[11], k[17], -0.5f);
  Dim(false, k[16], k[15], k[17], -0.2f);
  Dim(true, k[0], k[16], k[1], -0.4f);
  Dim(true, bed[4], bed[6], bed[7], -0.6f);
}

}  // namespace

void DrawSideReturnWalls(FrmData& f, double xc, int side_from) {
  component_drawing::DrawingContext& ctx = component_drawing::Ctx();
  bool new_type = false, solid = false, rcc = false;
  Skip([&] { new_type = NewType(f); });
  Skip([&] { solid = f.Opt("optReturn", 0).Value(); });
  Skip([&] { rcc = f.Opt("optRet", 0).Value(); });
  double yt = 0;
  Skip([&] { yt = At(f.AbtRY, 6); });
  if (!new_type) {
    // This is the one branch that writes the title, which is why side_from goes no further than
    // here. Old-type walls of another kind are not drawn at all.
    if (solid) DrawSolidWalls(f, xc, yt, side_from);
  } else if (rcc) {
    DrawRccWalls(f, xc, yt);
  } else {
    DrawPccWalls(f, xc, yt);
  }
  // This comes last because Title also sets gInsPt, and would otherwise replace the x left here
  // for later use.
  Skip([&] { ctx.gInsPt[0] = At(f.AbtLX, 4); });
}

void DrawSideView(FrmData& f) {
  int side_from = -1;
  // The count is taken before anything of the side view is drawn, so it marks the view's first
  // entity. If it fails, -1 tells TitleLevel to keep the usual level.
  Skip([&] { side_from = Space().Count(); });
  // The order is fixed: this call refreshes the abutment levels and leaves the deck's edges in
  // gLinePts, the deck section reads them, and the pier view then shifts them.
  const double xc = DrawAbutmentSideView(f);
  DrawDeckSection(f);
  bool new_type = false, box = false;
  Skip([&] { new_type = NewType(f); });
  Skip([&] { box = BoxCulvert(f); });
  // A bridge of one span has no pier to show.
  if (new_type && !box && HasPiers(f)) DrawPierSideView(f);
  DrawSideReturnWalls(f, xc, side_from);
}

}  // namespace pontivo::arrangement_drawing
