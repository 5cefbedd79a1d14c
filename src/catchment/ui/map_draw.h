#pragma once
// Drawing the catchment map onto picMap's canvas (pixels in, twips on the canvas, 15 twips per
// pixel), in this order: the background (basemap tiles, else the raster background of
// map_view.h), the dashed outline of the DEM's coverage, the result overlay (catchment fill,
// streams, boundary), the outlet markers, and the decorations (scale bar, north arrow, legend,
// footer). The overlay is drawn smooth (antialiased, translucent fill, fractional widths) or,
// when `smooth` is off, with plain whole-pixel lines over a background tinted under the
// catchment.
//
//   MapDrawInputs in{window.Result(), /*smooth=*/true, &tiles, do_events, log};
//   RedrawMap(pic.Drawing(), w_px, h_px, in);

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catchment/core/run.h"
#include "platform/formkit/canvas.h"

namespace pontivo::catchment::ui {

class BasemapTiles;

inline constexpr formkit::Color kMapBackground = formkit::Rgb(244, 244, 240);
inline constexpr formkit::Color kTileGround = formkit::Rgb(233, 239, 242);

struct MapDrawInputs {
  std::shared_ptr<const DelineationResult> result;  // drawn when set
  bool smooth = true;                         // antialiased overlay; off: the plain fallback
  BasemapTiles* tiles = nullptr;              // null: no online basemap is tried
  std::function<void()> do_events;            // run while tiles load
  std::function<void(const std::string&)> log;
  // Set when a drawing off the window's thread is no longer wanted: DrawMapLayer reads it at
  // each row of the background and each line of the overlay, and gives up once it is set,
  // leaving the layer unfinished.
  const std::atomic<bool>* stop = nullptr;
};

// Redraws the whole map (w x h pixels). Dropped while a redraw runs (gDrawing); a picture
// below 10 pixels either way draws nothing; without a ready map only the hint text. A view
// scale that is not a positive finite number is refitted to the DEM first. An error ends the
// redraw and logs "Map drawing error: " with its description.
void RedrawMap(formkit::Canvas& canvas, std::int32_t w, std::int32_t h, const MapDrawInputs& in);
// The same drawn on two canvases: the map itself (background, DEM outline, overlay, markers)
// on `layers`, which moves with the view, and then the decorations (scale bar, north arrow,
// legend, footer; or the hint text), which keep their place in the picture, on `decorations`.
// With two canvases the decorations start by switching antialiasing off.
void RedrawMap(formkit::Canvas& layers, formkit::Canvas& decorations, std::int32_t w,
               std::int32_t h, const MapDrawInputs& in);

// The two parts of the map itself, for the current view (the picture's scale must be valid):
// the basemap tiles, when the background is an online basemap, the overlay smooth and tiles
// are given (the tiles may let events run); true when a tile was drawn. And the rest of the
// layer: the raster background (kept in gMapPixels) unless tiles were shown, the DEM's
// outline, the overlay and the markers. The second reads only the calling thread's map state,
// the loaded DEM and `in.result`, so a thread of its own can draw it from a copy of the
// window's map state; it returns false when it gave up on `in.stop`.
bool DrawBasemapTiles(formkit::Canvas& layers, std::int32_t w, std::int32_t h,
                      const MapDrawInputs& in);
bool DrawMapLayer(formkit::Canvas& layers, std::int32_t w, std::int32_t h, const MapDrawInputs& in,
                  bool tiles_shown);

// The decorations alone, for the current view, after switching antialiasing off; nothing for a
// picture below 10 pixels either way or without a ready map.
void DrawMapDecorations(formkit::Canvas& canvas, std::int32_t w, std::int32_t h);

// A length of 1, 2 or 5 times a power of ten, never above x (metres); 1 when x is not positive.
double NiceLength(double x);

// Stream widths in pixels from the area drained at the line's end (km2).
float SmoothStreamWidth(double up_area_km2);
std::int32_t PlainStreamWidth(double up_area_km2);

// Hillshade of the view centred at (cx, cy) (metres in the processing grid's zone) at `scale`
// metres per pixel, whatever background the window shows; no tint, overlay or decorations.
// 3*w*h bytes, pixel i (row-major, top row first) = R, G, B at 3i, 3i+1, 3i+2; empty for w or h
// below 1. The map state is left as it was.
std::vector<std::uint8_t> RenderMapRgb(std::int32_t w, std::int32_t h, double cx, double cy,
                                       double scale, const DelineationResult& result);

}  // namespace pontivo::catchment::ui
