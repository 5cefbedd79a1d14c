/*
 * Keeps the state of the map view (zone, centre, scale), converts between screen pixels, view
 * coordinates and DEM coordinates, and paints the background raster. InitMapZone has to choose the
 * zone before the extent functions can project into it; FitView then sets centre and scale, on
 * which both screen conversions rest. A render thread loads its own state with ApplyMapState
 * before drawing. RenderBackground takes centre and scale as arguments but still reads the zone
 * and the DEM from globals.
 */
#include "catchment/ui/map_view.h"

#include <algorithm>
#include <cmath>

#include "catchment/core/grid.h"
#include "catchment/core/proj.h"

namespace pontivo::catchment::ui {

MAP_STATE_TLS std::int32_t gViewZone = 0;
MAP_STATE_TLS bool gViewSouth = false;
MAP_STATE_TLS double gViewX = 0;
MAP_STATE_TLS double gViewY = 0;
// View metres per screen pixel, so halving it zooms in. It stays 0 until a view is fitted, and
// WorldToScreen divides by it.
MAP_STATE_TLS double gViewScale = 0;
MAP_STATE_TLS bool gMapReady = false;
MAP_STATE_TLS std::int32_t gBasemap = 0;
MAP_STATE_TLS bool gOutletSet = false;
MAP_STATE_TLS double gOutletLat = 0;
MAP_STATE_TLS double gOutletLon = 0;
MAP_STATE_TLS bool gDrawing = false;
MAP_STATE_TLS bool gTilesShown = false;
MAP_STATE_TLS std::vector<std::int32_t> gMapPixels;

namespace {

// Lies below kValidAbove, so a pixel outside the DEM and a void cell inside it fail the same test.
constexpr float kNoData = -99999.0f;
constexpr double kValidAbove = -9000.0;
constexpr double kLargeBound = 1e30;

std::int32_t Round(double x) { return static_cast<std::int32_t>(std::nearbyint(x)); }

// The cell of a raster that holds (x, y), or false when it lies outside.
bool CellOf(const GridHeader& h, double x, double y, std::int64_t& index) {
  const double col = std::floor((x - h.XMin) / h.CellX);
  const double row = std::floor((h.YMax - y) / h.CellY);
  // Written as a negated range test so that a NaN coordinate is rejected too, before the cast to
  // an integer. Row 0 is the northern edge: with YMax 500 and CellY 10, y = 475 falls in row 2.
  if (!(col >= 0 && col < h.NCols && row >= 0 && row < h.NRows)) return false;
  index = static_cast<std::int64_t>(row) * h.NCols + static_cast<std::int64_t>(col);
  return true;
}

}  // namespace

void ResetMapState() {
  gViewZone = 0;
  gViewSouth = false;
  gViewX = gViewY = gViewScale = 0;
  gMapReady = false;
  gBasemap = 0;
  gOutletSet = false;
  gOutletLat = gOutletLon = 0;
  gDrawing = false;
  gTilesShown = false;
  gMapPixels.clear();
}

// The values follow the field order of MapState. gDrawing, gTilesShown and gMapPixels are left
// out: they describe a drawing, not the view, and ApplyMapState leaves them untouched.
MapState CurrentMapState() {
  return {gViewZone, gViewSouth, gViewX,    gViewY,     gViewScale,
          gMapReady, gBasemap,   gOutletSet, gOutletLat, gOutletLon};
}

void ApplyMapState(const MapState& s) {
  gViewZone = s.zone;
  gViewSouth = s.south;
  gViewX = s.x;
  gViewY = s.y;
  gViewScale = s.scale;
  gMapReady = s.ready;
  gBasemap = s.basemap;
  gOutletSet = s.outlet_set;
  gOutletLat = s.outlet_lat;
  gOutletLon = s.outlet_lon;
}

// Taking over the zone of a UTM DEM lets ViewToDem pass coordinates through unchanged. Any other
// DEM gets the zone of its middle longitude and the hemisphere of its middle latitude. Centre and
// scale are not set here.
void InitMapZone() {
  if (gDem.CrsKind == kCrsUtm) {
    gViewZone = gDem.UtmZone;
    gViewSouth = gDem.UtmSouth;
  } else {
    gViewZone = UtmZoneOf((gDemLonMin + gDemLonMax) / 2);
    gViewSouth = (gDemLatMin + gDemLatMax) / 2 < 0;
  }
  gMapReady = true;
}

void FitView(double min_x, double max_x, double min_y, double max_y, std::int32_t w,
             std::int32_t h) {
  if (w < 10 || h < 10) return;
  gViewX = (min_x + max_x) / 2;
  gViewY = (min_y + max_y) / 2;
  // The tighter axis decides, with a margin of 5% on each side. An extent of 9000 by 3000 m in 500
  // by 400 pixels gives max(9000/450, 3000/360) = 20 m per pixel.
  double scale = std::max((max_x - min_x) / (0.9 * w), (max_y - min_y) / (0.9 * h));
  // A single point has no extent and would give scale 0; NaN is caught here as well.
  if (!(scale > 0)) scale = 30;
  gViewScale = scale;
}

void DemExtentView(double& min_x, double& max_x, double& min_y, double& max_y) {
  min_x = min_y = kLargeBound;
  max_x = max_y = -kLargeBound;
  auto add = [&](double lat, double lon) {
    double e = 0;
    double n = 0;
    LatLonToUtm(lat, lon, gViewZone, gViewSouth, e, n);
    ExtendBounds(e, n, min_x, max_x, min_y, max_y);
  };
  // Edges straight in latitude and longitude are curved in UTM, so 21 points along each edge are
  // projected; the four corners alone could miss the bulge.
  for (int i = 0; i <= 20; ++i) {
    const double lon = gDemLonMin + (gDemLonMax - gDemLonMin) * i / 20;
    add(gDemLatMin, lon);
    add(gDemLatMax, lon);
    const double lat = gDemLatMin + (gDemLatMax - gDemLatMin) * i / 20;
    add(lat, gDemLonMin);
    add(lat, gDemLonMax);
  }
}

void ZoomToDem(std::int32_t w, std::int32_t h) {
  double min_x = 0;
  double max_x = 0;
  double min_y = 0;
  double max_y = 0;
  DemExtentView(min_x, max_x, min_y, max_y);
  FitView(min_x, max_x, min_y, max_y, w, h);
}

void ZoomToCatchment(const DelineationResult* result, std::int32_t w, std::int32_t h) {
  if (result == nullptr) return;
  double min_x = kLargeBound;
  double max_x = -kLargeBound;
  double min_y = kLargeBound;
  double max_y = -kLargeBound;
  for (const PolyRing& ring : result->Boundary) {
    for (std::size_t i = 0; i < ring.X.size() && i < ring.Y.size(); ++i) {
      ExtendBounds(ring.X[i], ring.Y[i], min_x, max_x, min_y, max_y);
    }
  }
  // Without boundary points the outlet alone gives a zero extent, and FitView falls back to its
  // default scale.
  ExtendBounds(result->OutletE, result->OutletN, min_x, max_x, min_y, max_y);
  FitView(min_x, max_x, min_y, max_y, w, h);
}

// Screen y grows downwards while northing grows upwards, hence the opposite signs. At 10 m per
// pixel in a window 400 wide, px = 300 lies 1000 m east of the centre. WorldToScreen is the exact
// inverse and must change along with it.
void ScreenToWorld(double px, double py, std::int32_t w, std::int32_t h, double& e, double& n) {
  e = (px - w / 2.0) * gViewScale + gViewX;
  n = gViewY - (py - h / 2.0) * gViewScale;
}

void WorldToScreen(double e, double n, std::int32_t w, std::int32_t h, double& px, double& py) {
  px = (e - gViewX) / gViewScale + w / 2.0;
  py = (gViewY - n) / gViewScale + h / 2.0;
}

// For a DEM that is not in UTM the result is in degrees, x being the longitude and y the latitude,
// to match the axes of its grid header.
void ViewToDem(double e, double n, double& x, double& y) {
  if (gDem.CrsKind == kCrsUtm && gDem.UtmZone == gViewZone && gDem.UtmSouth == gViewSouth) {
    x = e;
    y = n;
    return;
  }
  double lat = 0;
  double lon = 0;
  UtmToLatLon(e, n, gViewZone, gViewSouth, lat, lon);
  if (gDem.CrsKind == kCrsUtm) {
    LatLonToUtm(lat, lon, gDem.UtmZone, gDem.UtmSouth, x, y);
  } else {
    x = lon;
    y = lat;
  }
}

void GridToView(const GridHeader& grid, double e, double n, double& ve, double& vn) {
  if (grid.UtmZone == gViewZone && grid.UtmSouth == gViewSouth) {
    ve = e;
    vn = n;
    return;
  }
  double lat = 0;
  double lon = 0;
  UtmToLatLon(e, n, grid.UtmZone, grid.UtmSouth, lat, lon);
  LatLonToUtm(lat, lon, gViewZone, gViewSouth, ve, vn);
}

// Packs the colour as 0xRRGGBB. Without the clamp an overflowing channel would spill into its
// neighbour; callers rely on it for brightened colours.
std::int32_t Rgb32(std::int32_t r, std::int32_t g, std::int32_t b) {
  r = std::clamp(r, 0, 255);
  g = std::clamp(g, 0, 255);
  b = std::clamp(b, 0, 255);
  return b + 256 * g + 65536 * r;
}

// Three linear ramps that meet without a jump: (220, 210, 60) at 0.33 and (160, 120, 70) at 0.66,
// ending at (250, 250, 250). Changing one end means changing the start of the next ramp.
void ElevColour(double t, std::int32_t& r, std::int32_t& g, std::int32_t& b) {
  if (t < 0) t = 0;
  if (t > 1) t = 1;
  if (t < 0.33) {
    const double d = t / 0.33;
    r = Round(70 + 150 * d);
    g = Round(140 + 70 * d);
    b = Round(80 - 20 * d);
  } else if (t < 0.66) {
    const double d = (t - 0.33) / 0.33;
    r = Round(220 - 60 * d);
    g = Round(210 - 90 * d);
    b = Round(60 + 10 * d);
  } else {
    const double d = (t - 0.66) / 0.34;
    r = Round(160 + 90 * d);
    g = Round(120 + 130 * d);
    b = Round(70 + 180 * d);
  }
}

// Half the difference between the two neighbours, in height per pixel. A neighbour that is missing
// or void counts as the centre, so borders get a gentler slope instead of a cliff: centre 100,
// next 104 and no previous give 2.
double HalfDiff(const std::vector<float>& samples, std::int32_t w, std::int32_t h,
                std::int32_t col, std::int32_t row, std::int32_t d_col, std::int32_t d_row,
                double centre) {
  auto sample = [&](std::int32_t c, std::int32_t r) {
    if (c < 0 || r < 0 || c >= w || r >= h) return centre;
    const double z = samples[static_cast<std::size_t>(r) * w + c];
    return z > kValidAbove ? z : centre;
  };
  const double prev = sample(col - d_col, row - d_row);
  const double next = sample(col + d_col, row + d_row);
  return (next - prev) / 2;
}

// Fills pixels row by row from the top. A stop, polled once per row, returns with the picture half
// done, so the caller must check the flag before using it. A null stop means the drawing runs to
// its end.
void RenderBackground(std::vector<std::int32_t>& pixels, std::int32_t w, std::int32_t h,
                      double cx, double cy, double scale, std::int32_t mode, bool tint,
                      const DelineationResult* result, const std::atomic<bool>* stop) {
  auto stopped = [stop] { return stop != nullptr && stop->load(std::memory_order_relaxed); };
  w = std::max<std::int32_t>(w, 0);
  h = std::max<std::int32_t>(h, 0);
  const std::size_t count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  const std::int32_t background = Rgb32(244, 244, 240);
  pixels.assign(count, background);
  if (!gDemLoaded || count == 0 || !(scale > 0) || !std::isfinite(scale)) return;

  double zmin = gDemZMin;
  double zmax = gDemZMax;
  // Keeps the division by the height range in pass 2 away from zero on a flat DEM.
  if (zmax - zmin < 1) zmax = zmin + 1;

  // Pass 1: the DEM sample under every pixel centre.
  std::vector<float> samples(count, kNoData);
  std::vector<double> dem_x(static_cast<std::size_t>(w));
  std::vector<double> dem_y(static_cast<std::size_t>(w));
  const std::size_t dem_cells = gDemZ.size();
  for (std::int32_t r = 0; r < h; ++r) {
    if (stopped()) return;
    const double y = cy - scale * (r + 0.5 - h / 2.0);
    auto exact = [&](std::int32_t c) {
      const double x = cx + scale * (c + 0.5 - w / 2.0);
      ViewToDem(x, y, dem_x[c], dem_y[c]);
    };
    // Reprojection is costly, so only every eighth column and the last one are converted exactly;
    // those between are interpolated.
    for (std::int32_t c = 0; c < w; c += 8) exact(c);
    exact(w - 1);
    for (std::int32_t c = 0; c < w; ++c) {
      if (c % 8 != 0 && c != w - 1) {
        // The last group may be shorter than 8 columns: with w = 20, c = 18 lies between 16 and
        // 19, so f = 2/3. Column w - 1 is excluded above, so right is greater than left.
        const std::int32_t left = 8 * (c / 8);
        const std::int32_t right = std::min(left + 8, w - 1);
        const double f = static_cast<double>(c % 8) / (right - left);
        dem_x[c] = dem_x[left] + (dem_x[right] - dem_x[left]) * f;
        dem_y[c] = dem_y[left] + (dem_y[right] - dem_y[left]) * f;
      }
      std::int64_t index = 0;
      if (CellOf(gDem, dem_x[c], dem_y[c], index) &&
          static_cast<std::size_t>(index) < dem_cells) {
        samples[static_cast<std::size_t>(r) * w + c] = gDemZ[static_cast<std::size_t>(index)];
      }
    }
  }

  // Pass 2: colours.
  for (std::int32_t r = 0; r < h; ++r) {
    if (stopped()) return;
    for (std::int32_t c = 0; c < w; ++c) {
      const std::size_t i = static_cast<std::size_t>(r) * w + c;
      const double z = samples[i];
      if (!(z > kValidAbove)) continue;
      if (mode == kRenderPlain) {
        pixels[i] = Rgb32(252, 252, 250);
        continue;
      }
      const double gx = HalfDiff(samples, w, h, c, r, 1, 0, z);
      const double gy = HalfDiff(samples, w, h, c, r, 0, 1, z);
      const double p = -2 * gx / scale;
      const double q = 2 * gy / scale;
      // Light from the north-west on relief exaggerated twofold. Flat ground gives 0.7071; a rise
      // of one half towards the east (p = -1, q = 0) faces the light and gives 0.85, the same fall
      // gives 0.15.
      double shade = (-0.5 * p + 0.5 * q + 0.7071) / std::sqrt(p * p + q * q + 1);
      if (shade < 0) shade = 0;
      if (mode == kRenderHillshade) {
        const std::int32_t v = Round(shade * 180 + 70);
        pixels[i] = Rgb32(v, v, v + 4);
      } else {
        std::int32_t red = 0;
        std::int32_t green = 0;
        std::int32_t blue = 0;
        ElevColour((z - zmin) / (zmax - zmin), red, green, blue);
        // Ranges from 0.45 in full shade to 1.1 in full light, about 0.91 on flat ground; Rgb32
        // cuts off what exceeds 255.
        const double f = shade * 0.65 + 0.45;
        pixels[i] = Rgb32(Round(f * red), Round(f * green), Round(f * blue));
      }
    }
  }

  // Pass 3: the catchment tint.
  if (!tint || result == nullptr) return;
  const GridHeader& grid = result->Grid;
  const bool same_zone = grid.UtmZone == gViewZone && grid.UtmSouth == gViewSouth;
  for (std::int32_t r = 0; r < h; ++r) {
    if (stopped()) return;
    const double n = cy - scale * (r + 0.5 - h / 2.0);
    for (std::int32_t c = 0; c < w; ++c) {
      double e = cx + scale * (c + 0.5 - w / 2.0);
      double gn = n;
      if (!same_zone) {
        double lat = 0;
        double lon = 0;
        UtmToLatLon(e, n, gViewZone, gViewSouth, lat, lon);
        LatLonToUtm(lat, lon, grid.UtmZone, grid.UtmSouth, e, gn);
      }
      const double col = std::floor((e - grid.XMin) / grid.CellX);
      const double row = std::floor((grid.YMax - gn) / grid.CellY);
      // The mask's bounding box skips most pixels cheaply and keeps negative or NaN values from
      // the unsigned casts below.
      if (!(col >= result->MaskColMin && col <= result->MaskColMax &&
            row >= result->MaskRowMin && row <= result->MaskRowMax)) {
        continue;
      }
      const std::size_t cell = static_cast<std::size_t>(col) +
                               static_cast<std::size_t>(row) * static_cast<std::size_t>(grid.NCols);
      if (cell >= result->Mask.size() || result->Mask[cell] != 1) continue;
      std::int32_t& px = pixels[static_cast<std::size_t>(r) * w + c];
      const std::int32_t red = (px >> 16) & 0xFF;
      const std::int32_t green = (px >> 8) & 0xFF;
      const std::int32_t blue = px & 0xFF;
      // Blends three quarters of the pixel with one quarter of (30, 144, 255), so the relief shows
      // through: (252, 252, 250) becomes (196, 225, 251).
      px = Rgb32(Round(0.75 * red + 7.5), Round(0.75 * green + 36), Round(0.75 * blue + 63.75));
    }
  }
}

}  // namespace pontivo::catchment::ui
