// The map view without any drawing surface: fitting, the view zone, the coordinate chains, the
// colour helpers and the background raster (hillshade, elevation colours, plain, tint).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "catchment/core/proj.h"
#include "catchment/core/records.h"
#include "catchment/ui/map_view.h"

namespace pontivo::catchment::ui {
namespace {

struct Colour {
  int r, g, b;
  bool operator==(const Colour&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Colour& c) {
  return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}
Colour Unpack(std::int32_t px) { return {(px >> 16) & 0xFF, (px >> 8) & 0xFF, px & 0xFF}; }

class MapViewTest : public ::testing::Test {
 protected:
  MapViewTest() {
    ResetSharedState();
    ResetMapState();
  }
  ~MapViewTest() override {
    ResetSharedState();
    ResetMapState();
  }

  // A UTM DEM in zone 43 north with 1 m cells, its north-west corner at (500000, 2000000); the
  // view is the same zone at 1 m per pixel, centred on the DEM, so pixel (c, r) of a picture of
  // the DEM's size shows cell (c, r).
  void UseUtmDem(int cols, int rows, const std::vector<float>& z) {
    gDem = GridHeader{};
    gDem.NCols = cols;
    gDem.NRows = rows;
    gDem.XMin = 500000;
    gDem.YMax = 2000000;
    gDem.CellX = gDem.CellY = 1;
    gDem.CrsKind = kCrsUtm;
    gDem.UtmZone = 43;
    gDem.UtmSouth = false;
    gDemZ = z;
    gDemLoaded = true;
    gDemZMin = 1e30;
    gDemZMax = -1e30;
    for (float v : z) {
      if (v > -9000) {
        gDemZMin = std::min<double>(gDemZMin, v);
        gDemZMax = std::max<double>(gDemZMax, v);
      }
    }
    gViewZone = 43;
    gViewSouth = false;
  }
  double CentreX() const { return gDem.XMin + gDem.NCols / 2.0; }
  double CentreY() const { return gDem.YMax - gDem.NRows / 2.0; }
};

TEST(MapColours, Rgb32PacksAndClamps) {
  EXPECT_EQ(Rgb32(0x12, 0x34, 0x56), 0x123456);
  EXPECT_EQ(Rgb32(300, -5, 128), 0xFF0080);
  EXPECT_EQ(Rgb32(244, 244, 240), 16053488);
}

TEST(MapColours, ElevationRamp) {
  struct Case {
    double t;
    Colour want;
  };
  const Case cases[] = {
      {-1, {70, 140, 80}},   {0, {70, 140, 80}},    {0.165, {145, 175, 70}},
      {0.33, {220, 210, 60}}, {0.495, {190, 165, 65}}, {0.66, {160, 120, 70}},
      {0.83, {205, 185, 160}}, {1, {250, 250, 250}},   {2, {250, 250, 250}},
  };
  for (const Case& c : cases) {
    std::int32_t r = 0;
    std::int32_t g = 0;
    std::int32_t b = 0;
    ElevColour(c.t, r, g, b);
    EXPECT_EQ((Colour{r, g, b}), c.want) << "t = " << c.t;
  }
  // The segments meet without a jump.
  for (double edge : {0.33, 0.66}) {
    std::int32_t r1, g1, b1, r2, g2, b2;
    ElevColour(edge - 1e-9, r1, g1, b1);
    ElevColour(edge, r2, g2, b2);
    EXPECT_LE(std::abs(r1 - r2) + std::abs(g1 - g2) + std::abs(b1 - b2), 1) << edge;
  }
}

TEST_F(MapViewTest, FitView) {
  gViewX = 1;
  gViewY = 2;
  gViewScale = 3;
  FitView(0, 900, 0, 450, 9, 100);  // too narrow a picture: nothing changes
  FitView(0, 900, 0, 450, 100, 9);
  EXPECT_EQ(gViewScale, 3);
  EXPECT_EQ(gViewX, 1);
  FitView(0, 900, 0, 450, 100, 100);
  EXPECT_EQ(gViewX, 450);
  EXPECT_EQ(gViewY, 225);
  EXPECT_DOUBLE_EQ(gViewScale, 10);  // 900 / 90: the wider side leaves 5 % each side
  FitView(0, 90, 0, 450, 100, 50);
  EXPECT_DOUBLE_EQ(gViewScale, 10);  // 450 / 45
  // A point: 30 m per pixel, centred on it.
  FitView(7, 7, 8, 8, 100, 100);
  EXPECT_EQ(gViewScale, 30);
  EXPECT_EQ(gViewX, 7);
  EXPECT_EQ(gViewY, 8);
}

TEST_F(MapViewTest, ZoomToCatchmentTakesTheRingsAndTheOutlet) {
  ZoomToCatchment(nullptr, 100, 100);
  EXPECT_EQ(gViewScale, 0);
  DelineationResult result;
  result.OutletE = 1000;
  result.OutletN = 5000;
  ZoomToCatchment(&result, 100, 100);  // the outlet alone
  EXPECT_EQ(gViewScale, 30);
  EXPECT_EQ(gViewX, 1000);
  PolyRing ring;
  ring.X = {1000, 1900, 1900, 1000};
  ring.Y = {4100, 4100, 5000, 4100};
  result.Boundary.push_back(ring);
  ZoomToCatchment(&result, 100, 200);
  EXPECT_EQ(gViewX, 1450);
  EXPECT_EQ(gViewY, 4550);
  EXPECT_DOUBLE_EQ(gViewScale, 10);
}

TEST_F(MapViewTest, ScreenAndWorld) {
  gViewX = 1000;
  gViewY = 2000;
  gViewScale = 2;
  double e = 0;
  double n = 0;
  ScreenToWorld(50.5, 25.5, 101, 51, e, n);  // real halves: the exact centre
  EXPECT_EQ(e, 1000);
  EXPECT_EQ(n, 2000);
  ScreenToWorld(0, 0, 101, 51, e, n);
  EXPECT_EQ(e, 899);
  EXPECT_EQ(n, 2051);
  double px = 0;
  double py = 0;
  WorldToScreen(899, 2051, 101, 51, px, py);
  EXPECT_EQ(px, 0);
  EXPECT_EQ(py, 0);
}

TEST_F(MapViewTest, ViewZoneFromTheDem) {
  gDem.CrsKind = kCrsUtm;
  gDem.UtmZone = 17;
  gDem.UtmSouth = true;
  InitMapZone();
  EXPECT_EQ(gViewZone, 17);
  EXPECT_TRUE(gViewSouth);
  EXPECT_TRUE(gMapReady);
  // A geographic DEM straddling the equator: south only when its centre is south.
  struct Case {
    double lat_min, lat_max;
    bool south;
  };
  for (const Case c : {Case{-1, 0.5, true}, Case{-0.5, 1, false}, Case{-1, 1, false}}) {
    gDem.CrsKind = kCrsGeographic;
    gDemLatMin = c.lat_min;
    gDemLatMax = c.lat_max;
    gDemLonMin = 72;
    gDemLonMax = 74;
    InitMapZone();
    EXPECT_EQ(gViewZone, 43);
    EXPECT_EQ(gViewSouth, c.south) << c.lat_min << " .. " << c.lat_max;
  }
}

TEST_F(MapViewTest, DemExtentFollowsTheCurvedEdges) {
  // A wide DEM around the zone's central meridian (75 E): its southern edge sags south in the
  // middle, so the box's bottom is the edge's middle point, not a corner.
  gDemLatMin = 20;
  gDemLatMax = 30;
  gDemLonMin = 65;
  gDemLonMax = 85;
  gViewZone = 43;
  gViewSouth = false;
  double min_x, max_x, min_y, max_y;
  DemExtentView(min_x, max_x, min_y, max_y);
  double e, n;
  LatLonToUtm(20, 75, 43, false, e, n);
  EXPECT_EQ(min_y, n);
  double corner_e, corner_n;
  LatLonToUtm(20, 65, 43, false, corner_e, corner_n);
  EXPECT_LT(min_y, corner_n);
  EXPECT_EQ(min_x, corner_e);  // the south-west corner is the westernmost point
  ZoomToDem(200, 100);
  EXPECT_DOUBLE_EQ(gViewX, (min_x + max_x) / 2);
  EXPECT_DOUBLE_EQ(gViewScale, std::max((max_x - min_x) / 180, (max_y - min_y) / 90));
}

TEST_F(MapViewTest, CoordinateChains) {
  gViewZone = 43;
  gViewSouth = false;
  // A point near the eastern edge of zone 43, so that the neighbouring zone is near too (the
  // series are not exact inverses of each other: round trips agree to a millimetre here).
  const double lat0 = 19.07609;
  const double lon0 = 77.95;
  double e, n;
  LatLonToUtm(lat0, lon0, 43, false, e, n);
  double x, y;
  // A UTM DEM in the view's zone: unchanged.
  gDem.CrsKind = kCrsUtm;
  gDem.UtmZone = 43;
  ViewToDem(e, n, x, y);
  EXPECT_EQ(x, e);
  EXPECT_EQ(y, n);
  // A geographic DEM: longitude and latitude.
  gDem.CrsKind = kCrsGeographic;
  ViewToDem(e, n, x, y);
  EXPECT_NEAR(x, lon0, 1e-8);
  EXPECT_NEAR(y, lat0, 1e-8);
  // A UTM DEM of the neighbouring zone.
  gDem.CrsKind = kCrsUtm;
  gDem.UtmZone = 44;
  double e44, n44;
  LatLonToUtm(lat0, lon0, 44, false, e44, n44);
  ViewToDem(e, n, x, y);
  EXPECT_NEAR(x, e44, 1e-3);
  EXPECT_NEAR(y, n44, 1e-3);
  // The other hemisphere of the same zone is another frame too.
  gDem.UtmZone = 43;
  gDem.UtmSouth = true;
  ViewToDem(e, n, x, y);
  EXPECT_NEAR(y, n + 10000000, 1e-3);

  GridHeader grid;
  grid.UtmZone = 43;
  double ve, vn;
  GridToView(grid, e, n, ve, vn);
  EXPECT_EQ(ve, e);
  grid.UtmZone = 44;
  GridToView(grid, e44, n44, ve, vn);
  EXPECT_NEAR(ve, e, 1e-3);
  EXPECT_NEAR(vn, n, 1e-3);
}

TEST(MapRaster, HalfDiff) {
  // 3 x 2 samples; -99999 is NoData.
  const std::vector<float> s = {1, 4, 9, 16, -99999, 36};
  struct Case {
    int col, row, d_col, d_row;
    double centre, want;
  };
  const Case cases[] = {
      {1, 0, 1, 0, 4, 4},      // (9 - 1) / 2
      {0, 0, 1, 0, 1, 1.5},    // left border: (4 - 1) / 2
      {2, 0, 1, 0, 9, 2.5},    // right border: (9 - 4) / 2
      {0, 0, 0, 1, 1, 7.5},    // down the column, top border: (16 - 1) / 2
      {0, 1, 0, 1, 16, 7.5},   // bottom border: (16 - 1) / 2
      {1, 0, 0, 1, 4, 0},      // NoData below: the centre stands in, (4 - 4) / 2
      {2, 1, 1, 0, 36, 0},     // NoData left, border right
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HalfDiff(s, 3, 2, c.col, c.row, c.d_col, c.d_row, c.centre), c.want)
        << c.col << "," << c.row << " d " << c.d_col << "," << c.d_row;
  }
}

TEST_F(MapViewTest, WithoutADemEverythingIsBackground) {
  std::vector<std::int32_t> px = {1, 2, 3};
  RenderBackground(px, 4, 3, 0, 0, 1, kRenderHillshade, false, nullptr);
  EXPECT_EQ(px, std::vector<std::int32_t>(12, Rgb32(244, 244, 240)));
}

TEST_F(MapViewTest, FlatDemNoDataAndOutsideInEveryMode) {
  // 8 x 4 cells of 100 m, one NoData cell; the picture is two pixels wider than the DEM, so its
  // first and last columns lie outside.
  std::vector<float> z(32, 100.0f);
  z[9] = -99999.0f;  // row 1, column 1
  z[10] = -9000.0f;  // NoData too (not above -9000)
  UseUtmDem(8, 4, z);
  const double cx = CentreX();
  const double cy = CentreY();
  struct Case {
    std::int32_t mode;
    Colour valid;
  };
  const Colour background{244, 244, 240};
  for (const Case c : {Case{kRenderHillshade, {197, 197, 201}},
                       Case{kRenderElevation, {64, 127, 73}}, Case{kRenderPlain, {252, 252, 250}}}) {
    SCOPED_TRACE(c.mode);
    std::vector<std::int32_t> px;
    RenderBackground(px, 10, 4, cx, cy, 1, c.mode, false, nullptr);
    ASSERT_EQ(px.size(), 40u);
    for (int r = 0; r < 4; ++r) {
      for (int col = 0; col < 10; ++col) {
        const bool outside = col == 0 || col == 9;
        const bool nodata = r == 1 && (col == 2 || col == 3);
        EXPECT_EQ(Unpack(px[r * 10 + col]), outside || nodata ? background : c.valid)
            << "pixel " << col << "," << r;
      }
    }
  }
}

TEST_F(MapViewTest, SlopeFacingAwayFromTheLightIsDarkGrey) {
  // The ground falls steeply towards the south-east, away from the north-western light.
  const int n = 12;
  std::vector<float> z(n * n);
  for (int r = 0; r < n; ++r) {
    for (int c = 0; c < n; ++c) z[r * n + c] = static_cast<float>(1000 - 10 * c - 10 * r);
  }
  UseUtmDem(n, n, z);
  std::vector<std::int32_t> px;
  RenderBackground(px, n, n, CentreX(), CentreY(), 1, kRenderHillshade, false, nullptr);
  EXPECT_EQ(Unpack(px[5 * n + 5]), (Colour{70, 70, 74}));
  // Turned round, the slope faces the light and is lit brighter than flat ground.
  for (float& v : z) v = 2000 - v;
  UseUtmDem(n, n, z);
  RenderBackground(px, n, n, CentreX(), CentreY(), 1, kRenderHillshade, false, nullptr);
  EXPECT_GT(Unpack(px[5 * n + 5]).r, 197);
  // Elevation colours run from green at the lowest cell to near-white at the highest.
  RenderBackground(px, n, n, CentreX(), CentreY(), 1, kRenderElevation, false, nullptr);
  EXPECT_GT(Unpack(px[n * n - 1]).b, Unpack(px[0]).b);
}

TEST_F(MapViewTest, CatchmentTint) {
  UseUtmDem(8, 8, std::vector<float>(64, 50.0f));
  auto result = std::make_shared<DelineationResult>();
  result->Grid = gDem;  // the grid is the DEM itself here
  result->Mask.assign(64, 0);
  for (int r = 2; r <= 3; ++r) {
    for (int c = 2; c <= 4; ++c) result->Mask[r * 8 + c] = 1;
  }
  result->MaskRowMin = 2;
  result->MaskRowMax = 3;
  result->MaskColMin = 2;
  result->MaskColMax = 4;
  std::vector<std::int32_t> px;
  RenderBackground(px, 8, 8, CentreX(), CentreY(), 1, kRenderPlain, true, result.get());
  // 0.75 x 252 + 7.5 = 196.5 rounds to even.
  const Colour tinted{196, 225, 251};
  const Colour plain{252, 252, 250};
  for (int r = 0; r < 8; ++r) {
    for (int c = 0; c < 8; ++c) {
      const bool in = r >= 2 && r <= 3 && c >= 2 && c <= 4;
      EXPECT_EQ(Unpack(px[r * 8 + c]), in ? tinted : plain) << c << "," << r;
    }
  }
  // A mask cell outside the mask's box is not tinted; nor is anything without the flag or the
  // result.
  result->Mask[7 * 8 + 7] = 1;
  RenderBackground(px, 8, 8, CentreX(), CentreY(), 1, kRenderPlain, true, result.get());
  EXPECT_EQ(Unpack(px[63]), plain);
  RenderBackground(px, 8, 8, CentreX(), CentreY(), 1, kRenderPlain, false, result.get());
  EXPECT_EQ(Unpack(px[2 * 8 + 2]), plain);
  RenderBackground(px, 8, 8, CentreX(), CentreY(), 1, kRenderPlain, true, nullptr);
  EXPECT_EQ(Unpack(px[2 * 8 + 2]), plain);
  // Over the background beyond the DEM: 244 -> 190.5 -> 190, 240 -> 243.75 -> 244.
  result->Grid.XMin -= 100;
  result->Grid.NCols = 200;
  result->Mask.assign(200 * 8, 1);
  result->MaskColMin = 0;
  result->MaskColMax = 199;
  result->MaskRowMin = 0;
  result->MaskRowMax = 7;
  RenderBackground(px, 20, 8, CentreX(), CentreY(), 1, kRenderPlain, true, result.get());
  EXPECT_EQ(Unpack(px[0]), (Colour{190, 219, 244}));
}

TEST_F(MapViewTest, ScaleThatIsNoNumberDrawsTheBackground) {
  UseUtmDem(4, 4, std::vector<float>(16, 10.0f));
  for (double scale : {0.0, -1.0, std::nan(""), static_cast<double>(INFINITY)}) {
    std::vector<std::int32_t> px;
    RenderBackground(px, 4, 4, CentreX(), CentreY(), scale, kRenderHillshade, false, nullptr);
    EXPECT_EQ(px, std::vector<std::int32_t>(16, Rgb32(244, 244, 240))) << scale;
  }
}

TEST_F(MapViewTest, GeographicDemIsSampledThroughTheProjection) {
  // A geographic DEM of 0.01 degree cells whose every cell holds its own index; each exactly
  // converted pixel (every 8th column and the last one) must show the cell under its centre.
  const int cols = 40;
  const int rows = 40;
  std::vector<float> z(cols * rows);
  for (int i = 0; i < cols * rows; ++i) z[i] = static_cast<float>(i);
  UseUtmDem(cols, rows, z);
  gDem.CrsKind = kCrsGeographic;
  gDem.XMin = 72.6;
  gDem.YMax = 19.4;
  gDem.CellX = gDem.CellY = 0.01;
  gViewZone = 43;
  double cx, cy;
  LatLonToUtm(19.2, 72.8, 43, false, cx, cy);
  const int w = 21;  // w - 1 = 20 is not a multiple of 8
  const int h = 5;
  const double scale = 150;
  std::vector<std::int32_t> px;
  RenderBackground(px, w, h, cx, cy, scale, kRenderPlain, false, nullptr);
  // In plain mode every valid cell looks alike, so compare through a second DEM in which only
  // the expected cell of the last column is valid.
  for (int col : {0, 8, 16, w - 1}) {
    SCOPED_TRACE(col);
    const double e = cx + scale * (col + 0.5 - w / 2.0);
    const double n = cy - scale * (2 + 0.5 - h / 2.0);
    double lat, lon;
    UtmToLatLon(e, n, 43, false, lat, lon);
    const int c = static_cast<int>(std::floor((lon - gDem.XMin) / gDem.CellX));
    const int r = static_cast<int>(std::floor((gDem.YMax - lat) / gDem.CellY));
    ASSERT_TRUE(c >= 0 && c < cols && r >= 0 && r < rows);
    std::vector<float> only(cols * rows, -99999.0f);
    only[r * cols + c] = 5;
    gDemZ = only;
    RenderBackground(px, w, h, cx, cy, scale, kRenderPlain, false, nullptr);
    EXPECT_EQ(Unpack(px[2 * w + col]), (Colour{252, 252, 250}));
    gDemZ = z;
  }
}

}  // namespace
}  // namespace pontivo::catchment::ui
