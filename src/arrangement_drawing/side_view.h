#pragma once
// The end of the sectional elevation (return walls, strips, title) and the side view across the
// road at the right abutment: abutment and foundation, deck section, the New-type pier, and the
// return walls of the three types with their dimensioned detail copies. The vertex builders are
// the views' geometry, flat x, y lists in drawing order.

#include <array>

namespace pontivo::design_input {
class FrmData;
}

namespace pontivo::arrangement_drawing {

// Return-wall outline W0..W4 of the elevation: from (xa, ya) a length l in direction s
// (-1 left, +1 right), height hw.
std::array<double, 10> ElevationWall(double xa, double ya, double l, double s, double hw);
// The strip under that wall: thickness and projection e, its top hw below ya.
std::array<double, 10> ElevationStrip(double xa, double ya, double l, double s, double h, double e);

// Solid return wall of the side view (6 vertices, k0..k5): side sign sigma, inner face xi,
// top y0, height h, back batter b (1 horizontal per b vertical below 2.5 m). A batter of 0 or
// less draws the inner face vertical.
std::array<double, 12> SolidWall(double sigma, double xi, double y0, double h, double b);
// Its footing (5 vertices), 0.3 deep and 0.3 beyond both ends of the base.
std::array<double, 10> SolidFooting(const std::array<double, 12>& k, double sigma, double y0,
                                    double h);

// Sizes of the RCC cantilever wall (the A, B, D, E, G, H, I of the result labels).
struct RccSizes {
  double A = 0, B = 0, D = 0, E = 0, G = 0, H = 0, I = 0;
};
// RCC cantilever wall (8 vertices, k0..k7): outer stem face x0, top y0.
std::array<double, 16> RccWall(double sigma, double x0, double y0, const RccSizes& s);
// PCC gravity wall (9 vertices, k0..k8): height h, inner batter 1 in n.
std::array<double, 18> PccWall(double sigma, double x0, double y0, double h, double n);
// The closed levelling bed (4 vertices) 0.1 thick and 0.1 beyond the base ends xt (toe) and
// xh (heel), its top at y.
std::array<double, 8> WallBed(double sigma, double xt, double xh, double y);

// Standard deck section (15 vertices) over the abutment side view, between the deck edges xl
// and xr (the soffit vertices at the clear-width edges).
std::array<double, 30> StandardDeck(double xl, double xr, double ow, double bw, double y5,
                                    double te, double tc);
// New-type deck band (7 vertices) with 2.5 % crossfall, from the left edge xl.
std::array<double, 14> NewDeckBand(double xl, double ow, double y5, double te);
// Crash-barrier profile (6 vertices) from the edge x0 (left edge: dir +1, right edge: -1).
std::array<double, 12> BarrierProfile(double x_edge, double yb, double dir);

// Vertical room between a view and its title below it.
inline constexpr double kTitleGap = 1;

// Steps of the Draw run, in order. The title "SECTIONAL ELEVATION" stands at the datum + 5.6,
// or lower so that it stays kTitleGap under the lowest thing drawn from entity elevation_from
// on (the elevation; not looked at when negative).
void DrawReturnWallsElevation(design_input::FrmData& f, int elevation_from = -1);
// The abutment side view; returns the view's centre line xc (25 right of RetRPts(8)).
double DrawAbutmentSideView(design_input::FrmData& f);
// The deck over the abutment side view, between the edges left in gLinePts.
void DrawDeckSection(design_input::FrmData& f);
void DrawPierSideView(design_input::FrmData& f);
// The return walls of the side view; gInsPt(0) becomes AbtLX(4) on every path. The title
// "SIDE VIEW" of solid walls stands at the datum + 6, or lower so that it stays kTitleGap under
// the lowest thing of the side view drawn from entity side_from on (not looked at when
// negative).
void DrawSideReturnWalls(design_input::FrmData& f, double xc, int side_from = -1);
// All of the side view: abutment, deck, pier (New-type slab bridge), return walls.
void DrawSideView(design_input::FrmData& f);

}  // namespace pontivo::arrangement_drawing
