#pragma once
// The resize layout of the catchment window's right area, as a pure function of the window's
// inner size in twips. The left column keeps its design places; the map fills the right area
// above a row holding the result box (48 % of the width) and the log box.

namespace pontivo::catchment::ui {

struct Place {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const Place&) const = default;
};

struct RightAreaLayout {
  Place map;          // picMap
  Place results;      // txtResults
  Place log;          // txtLog
  Place coords;       // lblCoords (its height is the design height)
};

// Left edge of the right area and the window's margin, twips.
inline constexpr int kRightAreaLeft = 5760;
inline constexpr int kMapTop = 540;
inline constexpr int kCoordsDesignHeight = 255;

// The places for an inner width and height (twips, rounded to integers first). The width of
// the result box, 0.48 of the right width, is rounded to the nearest twip, halves to even.
RightAreaLayout LayOutRightArea(double inner_width, double inner_height);

}  // namespace pontivo::catchment::ui
