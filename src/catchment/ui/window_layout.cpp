/*
 * Computes the right area from top to bottom: the lower row's height is settled first, the map
 * takes what remains, and the two boxes share the map's width less a gap of 120.
 */
#include "catchment/ui/window_layout.h"

#include <algorithm>
#include <cmath>

namespace pontivo::catchment::ui {

namespace {

int RoundEven(double x) { return static_cast<int>(std::nearbyint(x)); }

}  // namespace

RightAreaLayout LayOutRightArea(double inner_width, double inner_height) {
  const int sw = RoundEven(inner_width);
  const int sh = RoundEven(inner_height);
  const int w = std::max(3000, sw - kRightAreaLeft - 120);
  int r = 3000;
  // The row gives way before the map does: for sh = 5500 the map would get 1720, so r becomes 2720
  // and the map 2000.
  if (sh - kMapTop - 3000 - 240 < 2000) r = std::max(1200, sh - kMapTop - 2000 - 240);

  RightAreaLayout out;
  out.map = {kRightAreaLeft, kMapTop, w, std::max(1500, sh - kMapTop - r - 240)};
  const int row_top = out.map.top + out.map.height + 120;
  const int results_width = RoundEven(0.48 * w);
  out.results = {kRightAreaLeft, row_top, results_width, r};
  out.log = {kRightAreaLeft + results_width + 120, row_top, w - results_width - 120, r};
  out.coords = {std::max(16320, w + kRightAreaLeft - 2700), 165, 2700, kCoordsDesignHeight};
  return out;
}

}  // namespace pontivo::catchment::ui
