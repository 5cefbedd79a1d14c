/*
 * Paints the catchment map in layers from bottom to top, each covering the one before. RedrawMap
 * checks the view, tries the basemap tiles, lets DrawMapLayer add the raster background, outline,
 * overlay and markers, and finishes with the decorations. MapPainter turns pixel positions into
 * canvas twips for these steps. They share the global view state (zone, centre, scale), which has
 * to be valid before anything is projected, and gTilesShown, which has to be settled before the
 * footer is written. RenderMapRgb is a separate path that returns a hillshade as bytes and draws
 * on no canvas.
 */
#include "catchment/ui/map_draw.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>

#include "catchment/core/proj.h"
#include "catchment/core/records.h"
#include "catchment/core/util.h"
#include "catchment/ui/basemap_tiles.h"
#include "catchment/ui/map_view.h"

namespace pontivo::catchment::ui {

namespace fk = formkit;

namespace {

constexpr fk::Color kHintText = fk::Rgb(90, 90, 90);
constexpr fk::Color kCatchFill = fk::Rgb(30, 144, 255);
constexpr int kCatchFillAlpha = 70;
constexpr fk::Color kBoundary = fk::Rgb(11, 94, 215);
constexpr fk::Color kStream = fk::Rgb(0, 119, 182);
constexpr fk::Color kNearStream = fk::Rgb(122, 166, 194);
constexpr fk::Color kEnteredOutlet = fk::Rgb(230, 57, 70);
constexpr fk::Color kSnappedOutlet = fk::Rgb(42, 157, 143);
constexpr fk::Color kOutletLink = fk::Rgb(40, 40, 40);
constexpr fk::Color kDemOutline = fk::Rgb(85, 85, 85);
constexpr fk::Color kLegendSwatch = fk::Rgb(170, 205, 245);
constexpr fk::Color kLegendFrame = fk::Rgb(160, 160, 160);

// Bounds the coordinates handed to the canvas when the view is zoomed far in: 100000 pixels become
// 1500000 twips.
constexpr double kClampPx = 100000;
// Margin around the picture, so that a line just outside the edge is still drawn and its stroke is
// not cut off visibly.
constexpr double kFarPx = 50;
constexpr double kMergePx = 0.5;

const char* const kHint =
    "Load a DEM (Browse... or Download) to show the map. Click on the map to pick the outlet.";

double T(double px) { return px * fk::kTwipsPerPixel; }

// A drawing off the window's thread that is no longer wanted.
bool Stopped(const std::atomic<bool>* stop) {
  // Relaxed order is enough because the flag only says to give up; no other data is read on the
  // strength of it.
  return stop != nullptr && stop->load(std::memory_order_relaxed);
}
fk::PointF TP(double x, double y) { return {T(x), T(y)}; }

// Pixels of the map surface with the helpers the map draws with.
class MapPainter {
 public:
  MapPainter(fk::Canvas& canvas, std::int32_t w, std::int32_t h) : c_(canvas), w_(w), h_(h) {}

  fk::Canvas& Canvas() { return c_; }
  std::int32_t W() const { return w_; }
  std::int32_t H() const { return h_; }

  // Only the positions are converted to twips; the pen, with its width, is passed on as given.
  void Line(double x1, double y1, double x2, double y2, const fk::Pen& pen) {
    c_.DrawLine(T(x1), T(y1), T(x2), T(y2), pen);
  }
  // The box from (x1, y1) to (x2, y2).
  void Box(double x1, double y1, double x2, double y2, fk::Color outline,
           std::optional<fk::Color> fill) {
    c_.DrawRect(T(x1), T(y1), T(x2 - x1), T(y2 - y1), fk::Pen{outline, 1}, fill);
  }
  void Print(double x, double y, const std::string& text, fk::Color color) {
    c_.DrawText(T(x), T(y), text, font_, color);
  }
  // The canvas measures in twips, so the width is divided back to pixels for use in layout sums.
  double TextWidth(const std::string& text) const {
    return c_.MeasureText(text, font_).width / fk::kTwipsPerPixel;
  }
  // A filled circle 12 pixels across, centred on the point, with a white rim that sets it off from
  // the map.
  void Marker(double x, double y, fk::Color color) {
    c_.DrawEllipse(T(x - 6), T(y - 6), T(12), T(12), fk::Pen{fk::kWhite, 2}, color);
  }
  // A grid-frame point in pixels.
  void GridToScreen(const GridHeader& grid, double e, double n, double& px, double& py) const {
    // Two steps: from the result grid's frame to the view's frame, then to pixels for this picture
    // size. Grid coordinates must not go to WorldToScreen directly, as it expects the view's
    // frame.
    double ve = 0, vn = 0;
    GridToView(grid, e, n, ve, vn);
    WorldToScreen(ve, vn, w_, h_, px, py);
  }
  // The vertices in twips, each coordinate clamped to +-100000 pixels. A vertex within half a
  // pixel of the one kept before it is left out (the last one always stays): invisible on the
  // screen, and it keeps the antialiased stroking of long lines fast.
  std::vector<fk::PointF> ToScreenPoints(const GridHeader& grid, const std::vector<double>& xs,
                                         const std::vector<double>& ys) const {
    std::vector<fk::PointF> points;
    const std::size_t n = std::min(xs.size(), ys.size());
    points.reserve(n);
    double last_x = 0, last_y = 0;
    for (std::size_t i = 0; i < n; ++i) {
      double px = 0, py = 0;
      GridToScreen(grid, xs[i], ys[i], px, py);
      px = std::clamp(px, -kClampPx, kClampPx);
      py = std::clamp(py, -kClampPx, kClampPx);
      // The distance is taken from the last kept vertex, not the last one seen, so small steps add
      // up. With x at 0, 0.3 and 0.6 and the same y, 0.3 is dropped and 0.6 is kept.
      const bool near = i > 0 && std::fabs(px - last_x) < kMergePx && std::fabs(py - last_y) < kMergePx;
      if (near && i + 1 < n) continue;
      // A line that lies wholly within half a pixel therefore comes out as a single point.
      if (near) points.pop_back();  // the last vertex replaces a kept one next to it
      points.push_back(TP(px, py));
      last_x = px;
      last_y = py;
    }
    return points;
  }
  // A plain polyline; segments with both ends more than 50 pixels beyond the same edge are left
  // out (the line is split there).
  void PlainPolyline(const GridHeader& grid, const std::vector<double>& xs,
                     const std::vector<double>& ys, const fk::Pen& pen) {
    const std::size_t n = std::min(xs.size(), ys.size());
    if (n < 2) return;
    std::vector<fk::PointF> run;
    double px0 = 0, py0 = 0;
    GridToScreen(grid, xs[0], ys[0], px0, py0);
    // Ends the current stretch of visible segments. Clearing the run makes the next visible
    // segment start a polyline of its own, so no stroke bridges the gap.
    auto flush = [&] {
      if (run.size() >= 2) c_.DrawPolyline(run, pen);
      run.clear();
    };
    for (std::size_t i = 1; i < n; ++i) {
      double px1 = 0, py1 = 0;
      GridToScreen(grid, xs[i], ys[i], px1, py1);
      // Both ends must lie beyond the same edge, since a segment from far left to far right may
      // cross the picture. Ends at x = -60 and -80 are skipped, ends at -60 and -40 are drawn.
      const bool far = (px0 < -kFarPx && px1 < -kFarPx) || (px0 > w_ + kFarPx && px1 > w_ + kFarPx) ||
                       (py0 < -kFarPx && py1 < -kFarPx) || (py0 > h_ + kFarPx && py1 > h_ + kFarPx);
      if (far) {
        flush();
      } else {
        // A new run needs the segment's start point as well; later segments share it with the end
        // of the one before.
        if (run.empty()) run.push_back(ClampedT(px0, py0));
        run.push_back(ClampedT(px1, py1));
      }
      // The end moves on after a skipped segment too, so the next one starts from its true
      // neighbour.
      px0 = px1;
      py0 = py1;
    }
    flush();
  }

 private:
  static fk::PointF ClampedT(double px, double py) {
    return TP(std::clamp(px, -kClampPx, kClampPx), std::clamp(py, -kClampPx, kClampPx));
  }

  // The canvas is borrowed, so it has to outlive the painter.
  fk::Canvas& c_;
  std::int32_t w_;
  std::int32_t h_;
  fk::Font font_;
};

// Each edge is drawn through 21 points, because a line of constant latitude or longitude is in
// general curved in UTM; joining only the corners would misplace the outline.
void DrawDemOutline(MapPainter& p) {
  const fk::Pen pen{kDemOutline, 1, fk::LineStyle::kDash};
  // South edge west to east, east edge south to north, north edge east to west, west edge
  // north to south.
  const double edges[4][4] = {{gDemLonMin, gDemLatMin, gDemLonMax, gDemLatMin},
                              {gDemLonMax, gDemLatMin, gDemLonMax, gDemLatMax},
                              {gDemLonMax, gDemLatMax, gDemLonMin, gDemLatMax},
                              {gDemLonMin, gDemLatMax, gDemLonMin, gDemLatMin}};
  for (const auto& e : edges) {
    std::vector<fk::PointF> points;
    for (int k = 0; k <= 20; ++k) {
      const double lon = e[0] + (e[2] - e[0]) * k / 20.0;
      const double lat = e[1] + (e[3] - e[1]) * k / 20.0;
      double east = 0, north = 0, px = 0, py = 0;
      // Projects into the view's zone, the frame WorldToScreen works in.
      LatLonToUtm(lat, lon, gViewZone, gViewSouth, east, north);
      WorldToScreen(east, north, p.W(), p.H(), px, py);
      points.push_back(TP(std::clamp(px, -kClampPx, kClampPx), std::clamp(py, -kClampPx, kClampPx)));
    }
    p.Canvas().DrawPolyline(points, pen);
  }
}

// Both overlays give up at the next line once `stop` is set (false then).
bool DrawOverlaySmooth(MapPainter& p, const DelineationResult& r, const std::atomic<bool>* stop) {
  // Drawn as fill, nearby streams, drainage streams and boundary, so the boundary ends on top. An
  // early return skips the last SetAntialias and leaves antialiasing on.
  fk::Canvas& c = p.Canvas();
  c.SetAntialias(true);
  std::vector<std::vector<fk::PointF>> rings;
  for (const PolyRing& ring : r.Boundary) {
    if (Stopped(stop)) return false;
    if (ring.NumPoints() > 2) rings.push_back(p.ToScreenPoints(r.Grid, ring.X, ring.Y));
  }
  // All rings go in as one path, because separate translucent fills would add up wherever rings
  // overlap.
  if (!rings.empty()) c.DrawPath(rings, std::nullopt, kCatchFill, kCatchFillAlpha);

  const fk::Pen near_pen{kNearStream, 1.6, fk::LineStyle::kDash, 230, false};
  for (const StreamLine& s : r.NearStreams) {
    if (Stopped(stop)) return false;
    if (s.NumPoints() > 1) c.DrawPolyline(p.ToScreenPoints(r.Grid, s.X, s.Y), near_pen);
  }
  for (const StreamLine& s : r.Streams) {
    if (Stopped(stop)) return false;
    if (s.NumPoints() <= 1) continue;
    // The width depends on the area drained by each line, so the pen is made anew for each stream.
    const fk::Pen pen{kStream, SmoothStreamWidth(s.UpAreaKm2), fk::LineStyle::kSolid, 255, true};
    c.DrawPolyline(p.ToScreenPoints(r.Grid, s.X, s.Y), pen);
  }
  const fk::Pen boundary_pen{kBoundary, 2.5, fk::LineStyle::kSolid, 255, true};
  for (const PolyRing& ring : r.Boundary) {
    if (Stopped(stop)) return false;
    if (ring.NumPoints() > 1) c.DrawPolyline(p.ToScreenPoints(r.Grid, ring.X, ring.Y), boundary_pen);
  }
  c.SetAntialias(false);
  return true;
}

// Lays no fill of its own: in this mode DrawMapLayer asks RenderBackground for the tint under the
// catchment.
bool DrawOverlayPlain(MapPainter& p, const DelineationResult& r, const std::atomic<bool>* stop) {
  for (const StreamLine& s : r.NearStreams) {
    if (Stopped(stop)) return false;
    p.PlainPolyline(r.Grid, s.X, s.Y, fk::Pen{kNearStream, 1, fk::LineStyle::kDash});
  }
  for (const StreamLine& s : r.Streams) {
    if (Stopped(stop)) return false;
    p.PlainPolyline(r.Grid, s.X, s.Y,
                    fk::Pen{kStream, static_cast<double>(PlainStreamWidth(s.UpAreaKm2))});
  }
  for (const PolyRing& ring : r.Boundary) {
    if (Stopped(stop)) return false;
    p.PlainPolyline(r.Grid, ring.X, ring.Y, fk::Pen{kBoundary, 2});
  }
  return true;
}

// The link is drawn first so that the markers cover its ends, and the snapped marker covers the
// entered one where they coincide. Without a result only the picked outlet is shown, projected
// from latitude and longitude.
void DrawMarkers(MapPainter& p, const DelineationResult* r) {
  if (r != nullptr) {
    double ex = 0, ey = 0, sx = 0, sy = 0;
    p.GridToScreen(r->Grid, r->OutletE, r->OutletN, ex, ey);
    p.GridToScreen(r->Grid, r->SnapE, r->SnapN, sx, sy);
    p.Line(ex, ey, sx, sy, fk::Pen{kOutletLink, 1, fk::LineStyle::kDot});
    p.Marker(ex, ey, kEnteredOutlet);
    p.Marker(sx, sy, kSnappedOutlet);
  } else if (gOutletSet) {
    double e = 0, n = 0, px = 0, py = 0;
    LatLonToUtm(gOutletLat, gOutletLon, gViewZone, gViewSouth, e, n);
    WorldToScreen(e, n, p.W(), p.H(), px, py);
    p.Marker(px, py, kEnteredOutlet);
  }
}

void DrawDecorations(MapPainter& p) {
  const double w = p.W();
  const double h = p.H();
  const double s = gViewScale;

  // Scale bar.
  const double length = NiceLength(w * s * 0.25);
  // The bar takes at most a quarter of the width. At 800 pixels and 10 m per pixel the limit is
  // 2000 m, which NiceLength keeps, giving a bar of 200 pixels.
  const double bar = length / s;
  // Four equal fields, black and white in turn, starting with black.
  for (int i = 0; i < 4; ++i) {
    p.Box(12 + bar * i / 4, h - 26, 12 + bar * (i + 1) / 4, h - 20, fk::kBlack,
          i % 2 == 0 ? fk::kBlack : fk::kWhite);
  }
  p.Print(12, h - 40, "0", fk::kBlack);
  const std::string label =
      length >= 1000 ? FmtNum(length / 1000, 0) + " km" : FmtNum(length, 0) + " m";
  p.Print(12 + bar - p.TextWidth(label) / 2, h - 40, label, fk::kBlack);

  // North arrow.
  const fk::Pen arrow{fk::kBlack, 2};
  p.Line(w - 30, 50, w - 30, 22, arrow);
  p.Line(w - 30, 22, w - 36, 32, arrow);
  p.Line(w - 30, 22, w - 24, 32, arrow);
  p.Print(w - 30 - p.TextWidth("N") / 2, 6, "N", fk::kBlack);

  // Legend.
  p.Box(w - 175, h - 112, w - 8, h - 8, kLegendFrame, fk::kWhite);
  // Legend positions are measured from the lower right corner, so the box follows it when the
  // picture is resized. In the line and marker rows the text starts 7 pixels above the middle of
  // its symbol.
  p.Print(w - 169, h - 109, "Legend", fk::kBlack);
  p.Box(w - 167, h - 90, w - 147, h - 80, kBoundary, kLegendSwatch);
  p.Print(w - 141, h - 93, "Catchment", fk::kBlack);
  p.Line(w - 167, h - 69, w - 147, h - 69, fk::Pen{kStream, 3});
  p.Print(w - 141, h - 76, "Drainage network", fk::kBlack);
  p.Line(w - 167, h - 56, w - 147, h - 56, fk::Pen{kNearStream, 1, fk::LineStyle::kDash});
  p.Print(w - 141, h - 63, "Other nearby streams", fk::kBlack);
  p.Marker(w - 157, h - 42, kEnteredOutlet);
  p.Print(w - 141, h - 49, "Entered outlet", fk::kBlack);
  p.Marker(w - 157, h - 26, kSnappedOutlet);
  p.Print(w - 141, h - 33, "Snapped outlet", fk::kBlack);

  // Footer.
  const std::string grid =
      "  |  grid: UTM " + std::to_string(gViewZone) + (gViewSouth ? "S" : "N");
  // Follows what was really drawn: a chosen online basemap without tiles is credited as DEM
  // background.
  const std::string footer = gTilesShown ? TileAttribution(gBasemap) + grid
                                         : "Background: DEM (" + gDemSource + ")" + grid;
  p.Print(12, h - 14, footer, kHintText);
}

// Holds gDrawing for the length of a redraw and releases it on exceptions too. The tiles may let
// events run, and a redraw started from one of them is turned away by this flag.
struct DrawingFlag {
  DrawingFlag() { gDrawing = true; }
  ~DrawingFlag() { gDrawing = false; }
  DrawingFlag(const DrawingFlag&) = delete;
  DrawingFlag& operator=(const DrawingFlag&) = delete;
};

}  // namespace

double NiceLength(double x) {
  // Written as a negation so that NaN is caught as well.
  if (!(x > 0) || !std::isfinite(x)) return 1;
  // log10 and pow can round to the wrong side of a power of ten; the two loops below then bring p
  // back to the largest power not above x.
  double p = std::pow(10.0, std::floor(std::log10(x)));
  while (p > x) p /= 10;
  while (p * 10 <= x) p *= 10;
  // The larger factor has to be tried first. For 730, p is 100 and 500 fits; for 350 only 200
  // does; for 150 neither, so 100 is returned.
  for (const double m : {5.0, 2.0}) {
    if (m * p <= x) return m * p;
  }
  return p;
}

// Grows with the logarithm of the area: 9 km2 gives 1.6 + 1.2 = 2.8 pixels, and the cap of 5 is
// reached near 236 km2. A width that is not finite becomes 1.2.
float SmoothStreamWidth(double up_area_km2) {
  const double width = std::log10(up_area_km2 + 1) * 1.6 + 1.2;
  return static_cast<float>(std::max(1.2, std::min(5.0, std::isfinite(width) ? width : 1.2)));
}

// Whole pixels from 1 to 4: 9 km2 gives 2.2, rounded to 2, and 99 km2 gives 3.4, rounded to 3.
std::int32_t PlainStreamWidth(double up_area_km2) {
  const double width = std::nearbyint(std::log10(up_area_km2 + 1) * 1.2 + 1);
  return static_cast<std::int32_t>(std::max(1.0, std::min(4.0, std::isfinite(width) ? width : 1.0)));
}

void RedrawMap(fk::Canvas& canvas, std::int32_t w, std::int32_t h, const MapDrawInputs& in) {
  RedrawMap(canvas, canvas, w, h, in);
}

void RedrawMap(fk::Canvas& layers, fk::Canvas& decorations, std::int32_t w, std::int32_t h,
               const MapDrawInputs& in) {
  // Tested before the canvas is cleared, so a nested call leaves the half-drawn picture alone.
  if (gDrawing) return;
  if (w < 10 || h < 10) return;
  layers.Clear(kMapBackground);
  layers.SetAntialias(false);
  // The decorations go on top of the layers drawn by then, however these left the antialiasing.
  const bool apart = &layers != &decorations;
  if (apart) decorations.SetAntialias(false);
  if (!gMapReady) {
    MapPainter hint(decorations, w, h);
    hint.Print(20, 20, kHint, kHintText);
    return;
  }
  MapPainter top(decorations, w, h);
  DrawingFlag drawing;
  try {
    // The centre is checked too, since a NaN in any of the three would spread into the screen
    // positions.
    if (!(gViewScale > 0) || !std::isfinite(gViewScale) || !std::isfinite(gViewX) ||
        !std::isfinite(gViewY)) {
      ZoomToDem(w, h);
    }
    // Reset first, so that an exception from the tiles does not leave the value of an earlier
    // redraw behind.
    gTilesShown = false;
    gTilesShown = DrawBasemapTiles(layers, w, h, in);
    DrawMapLayer(layers, w, h, in, gTilesShown);
    DrawDecorations(top);
  } catch (const std::exception& e) {
    if (in.log) in.log(std::string("Map drawing error: ") + e.what());
  }
}

bool DrawBasemapTiles(fk::Canvas& layers, std::int32_t w, std::int32_t h,
                      const MapDrawInputs& in) {
  if ((gBasemap != kBasemapOsm && gBasemap != kBasemapOtm) || !in.smooth || in.tiles == nullptr) {
    return false;
  }
  // Shows through where a tile is absent. If none is drawn, the raster background covers it.
  layers.DrawRect(0, 0, T(w), T(h), std::nullopt, kTileGround);
  return in.tiles->DrawTiles(layers, w, h, gBasemap, in.do_events);
}

bool DrawMapLayer(fk::Canvas& layers, std::int32_t w, std::int32_t h, const MapDrawInputs& in,
                  bool tiles_shown) {
  MapPainter p(layers, w, h);
  // Keep the result alive even if the window replaces it meanwhile.
  const std::shared_ptr<const DelineationResult> result = in.result;
  if (!tiles_shown) {
    // Online basemaps whose tiles were not drawn fall into the last case and get the hillshade.
    const std::int32_t mode = gBasemap == 3   ? kRenderElevation
                              : gBasemap == 4 ? kRenderPlain
                                              : kRenderHillshade;
    RenderBackground(gMapPixels, w, h, gViewX, gViewY, gViewScale, mode, !in.smooth,
                     result.get(), in.stop);
    // A background that was given up may be incomplete, so it is not put on the canvas.
    if (Stopped(in.stop)) return false;
    // The canvas gets its own copy, because gMapPixels is reused by the next drawing.
    layers.DrawRgb(0, 0, w, h, std::make_shared<const std::vector<std::int32_t>>(gMapPixels));
  }
  DrawDemOutline(p);
  if (result) {
    const bool drawn = in.smooth ? DrawOverlaySmooth(p, *result, in.stop)
                                 : DrawOverlayPlain(p, *result, in.stop);
    if (!drawn) return false;
  }
  DrawMarkers(p, result.get());
  // A stop that arrives during the markers still counts as given up.
  return !Stopped(in.stop);
}

// The footer reads gTilesShown as the last drawing left it.
void DrawMapDecorations(fk::Canvas& canvas, std::int32_t w, std::int32_t h) {
  if (w < 10 || h < 10 || !gMapReady) return;
  canvas.SetAntialias(false);
  MapPainter p(canvas, w, h);
  DrawDecorations(p);
}

std::vector<std::uint8_t> RenderMapRgb(std::int32_t w, std::int32_t h, double cx, double cy,
                                       double scale, const DelineationResult& result) {
  if (w < 1 || h < 1) return {};
  // Puts the view's zone back when the function is left, also by an exception; the grid's zone
  // applies only while the hillshade is made.
  struct ZoneKeeper {
    std::int32_t zone = gViewZone;
    bool south = gViewSouth;
    ~ZoneKeeper() {
      gViewZone = zone;
      gViewSouth = south;
    }
  } keeper;
  gViewZone = result.Grid.UtmZone;
  gViewSouth = result.Grid.UtmSouth;
  std::vector<std::int32_t> pixels;
  RenderBackground(pixels, w, h, cx, cy, scale, kRenderHillshade, false, nullptr);
  // Widening before the multiplication keeps large pictures from overflowing 32 bits.
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
  for (std::size_t i = 0; i < pixels.size() && 3 * i + 2 < rgb.size(); ++i) {
    // Unsigned, so the shifts bring in no sign bits. A pixel of 0x1E90FF is split into 30, 144 and
    // 255.
    const auto v = static_cast<std::uint32_t>(pixels[i]);
    rgb[3 * i] = static_cast<std::uint8_t>((v >> 16) & 0xFF);
    rgb[3 * i + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
    rgb[3 * i + 2] = static_cast<std::uint8_t>(v & 0xFF);
  }
  return rgb;
}

}  // namespace pontivo::catchment::ui
