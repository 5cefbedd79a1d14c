// The map's redraw recorded on a drawing list: what is drawn, in which order and where, the
// smooth overlay and the plain fallback, the guards, and the hillshade image for the report.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "catchment/core/proj.h"
#include "catchment/core/records.h"
#include "catchment/ui/basemap_tiles.h"
#include "catchment/ui/map_draw.h"
#include "catchment/ui/map_view.h"
#include "platform/formkit/canvas.h"
#include "support/temp_dir.h"

namespace pontivo::catchment::ui {
namespace {

namespace fk = formkit;
using Kind = fk::DrawOp::Kind;

constexpr double kTw = fk::kTwipsPerPixel;

class MapDrawTest : public ::testing::Test {
 protected:
  static constexpr int kW = 200;
  static constexpr int kH = 150;

  MapDrawTest() {
    ResetSharedState();
    ResetMapState();
    // A UTM DEM (zone 43 N, 1 m cells) of the picture's size, sloping gently to the east; the
    // view shows it at 1 m per pixel, pixel (c, r) over cell (c, r).
    gDem = GridHeader{};
    gDem.NCols = kW;
    gDem.NRows = kH;
    gDem.XMin = 500000;
    gDem.YMax = 2000000;
    gDem.CellX = gDem.CellY = 1;
    gDem.CrsKind = kCrsUtm;
    gDem.UtmZone = 43;
    gDemZ.resize(kW * kH);
    for (int r = 0; r < kH; ++r) {
      for (int c = 0; c < kW; ++c) gDemZ[r * kW + c] = 100.0f - 0.1f * c;
    }
    gDemZMin = 80;
    gDemZMax = 100;
    gDemLoaded = true;
    gDemSource = "Local file";
    UtmToLatLon(500000, 2000000 - kH, 43, false, gDemLatMin, gDemLonMin);
    UtmToLatLon(500000 + kW, 2000000, 43, false, gDemLatMax, gDemLonMax);
    gViewZone = 43;
    gViewSouth = false;
    gMapReady = true;
    gViewX = 500000 + kW / 2.0;
    gViewY = 2000000 - kH / 2.0;
    gViewScale = 1;
    gBasemap = 2;
    list_.SetSize(kW * kTw, kH * kTw);
  }
  ~MapDrawTest() override {
    ResetSharedState();
    ResetMapState();
  }

  // A result over the DEM: a square catchment (cells 50..99 x 40..89) with a square hole, one
  // drainage line, one nearby stream, and the outlet moved by 3 m when snapped.
  std::shared_ptr<DelineationResult> SmallResult() {
    auto r = std::make_shared<DelineationResult>();
    r->Grid = gDem;
    r->Mask.assign(kW * kH, 0);
    for (int row = 40; row < 90; ++row) {
      for (int col = 50; col < 100; ++col) r->Mask[row * kW + col] = 1;
    }
    r->MaskRowMin = 40;
    r->MaskRowMax = 89;
    r->MaskColMin = 50;
    r->MaskColMax = 99;
    auto ring = [](double x0, double y0, double x1, double y1, bool hole) {
      PolyRing p;
      p.X = {x0, x1, x1, x0, x0};
      p.Y = {y0, y0, y1, y1, y0};
      p.IsHole = hole;
      return p;
    };
    r->Boundary = {ring(500050, 1999910, 500100, 1999960, false),
                   ring(500070, 1999930, 500080, 1999940, true)};
    StreamLine s;
    s.X = {500060, 500075, 500090};
    s.Y = {1999950, 1999935, 1999915};
    s.UpAreaKm2 = 9;
    r->Streams = {s};
    StreamLine near;
    near.X = {500120, 500150};
    near.Y = {1999950, 1999930};
    r->NearStreams = {near};
    r->OutletE = 500090;
    r->OutletN = 1999915;
    r->SnapE = 500093;
    r->SnapN = 1999915;
    return r;
  }

  void Redraw(std::shared_ptr<const DelineationResult> result, bool smooth = true) {
    MapDrawInputs in;
    in.result = std::move(result);
    in.smooth = smooth;
    in.log = [this](const std::string& line) { log_.push_back(line); };
    RedrawMap(list_, kW, kH, in);
  }

  std::vector<Kind> Kinds() const {
    std::vector<Kind> kinds;
    for (const auto& op : list_.Ops()) kinds.push_back(op.kind);
    return kinds;
  }
  const fk::DrawOp* Text(const std::string& text) const {
    for (const auto& op : list_.Ops()) {
      if (op.kind == Kind::kText && op.text == text) return &op;
    }
    return nullptr;
  }
  std::size_t IndexOf(const fk::DrawOp* op) const { return static_cast<std::size_t>(op - list_.Ops().data()); }

  fk::DrawingList list_;
  std::vector<std::string> log_;
};

TEST(MapScale, NiceLengthIsNeverAboveX) {
  struct Case {
    double x;
    double want;
  };
  const Case cases[] = {{555, 500},  {6000, 5000}, {1000, 1000}, {999.9999, 500},
                        {1, 1},      {0.03, 0.02}, {0, 1},       {-4, 1},
                        {19.99, 10}, {2, 2},       {4.99, 2},    {1e-7, 1e-7}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(NiceLength(c.x), c.want) << c.x;
  EXPECT_EQ(NiceLength(std::nan("")), 1);
  for (double x = 0.001; x < 1e7; x *= 1.37) EXPECT_LE(NiceLength(x), x) << x;
}

TEST(MapStyle, StreamWidths) {
  struct Case {
    double area;
    float smooth;
    int plain;
  };
  // log10(10) = 1: 2.8 and round(2.2) = 2; log10(1000) = 3: 6 -> 5 and round(4.6) -> 4.
  const Case cases[] = {{0, 1.2f, 1}, {9, 2.8f, 2}, {999, 5.0f, 4}, {-0.5, 1.2f, 1}};
  for (const Case& c : cases) {
    EXPECT_NEAR(SmoothStreamWidth(c.area), c.smooth, 1e-6) << c.area;
    EXPECT_EQ(PlainStreamWidth(c.area), c.plain) << c.area;
  }
  // 0.5 rounds to even: log10(A + 1) x 1.2 + 1 = 2.5 gives 2.
  EXPECT_EQ(PlainStreamWidth(std::pow(10.0, 1.5 / 1.2) - 1), 2);
}

TEST_F(MapDrawTest, TooSmallDrawsNothingAndNoDemShowsTheHint) {
  MapDrawInputs in;
  RedrawMap(list_, 9, 100, in);
  RedrawMap(list_, 100, 9, in);
  EXPECT_TRUE(list_.Ops().empty());

  gMapReady = false;
  Redraw(nullptr);
  const fk::DrawOp* hint = Text(
      "Load a DEM (Browse... or Download) to show the map. Click on the map to pick the outlet.");
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(hint->a.x, 20 * kTw);
  EXPECT_EQ(hint->a.y, 20 * kTw);
  EXPECT_EQ(hint->color, fk::Rgb(90, 90, 90));
  EXPECT_EQ(list_.Ops().front().kind, Kind::kClear);
  EXPECT_EQ(list_.Ops().front().color, fk::Rgb(244, 244, 240));
  EXPECT_EQ(list_.Ops().size(), 3u);  // clear, antialiasing off, the hint
}

TEST_F(MapDrawTest, SmoothLayersInOrder) {
  Redraw(SmallResult());
  ASSERT_TRUE(log_.empty()) << log_.front();
  const auto& ops = list_.Ops();
  const std::vector<Kind> head = {Kind::kClear,    Kind::kAntialias, Kind::kRgb,
                                  Kind::kPolyline, Kind::kPolyline,  Kind::kPolyline,
                                  Kind::kPolyline, Kind::kAntialias, Kind::kPath,
                                  Kind::kPolyline, Kind::kPolyline,  Kind::kPolyline,
                                  Kind::kPolyline, Kind::kAntialias, Kind::kLine,
                                  Kind::kEllipse,  Kind::kEllipse};
  ASSERT_GT(ops.size(), head.size());
  const std::vector<Kind> kinds = Kinds();
  EXPECT_EQ(std::vector<Kind>(kinds.begin(), kinds.begin() + head.size()), head);

  // Background: the whole picture, one pixel per pixel.
  EXPECT_EQ(ops[2].b.x, kW);
  EXPECT_EQ(ops[2].b.y, kH);
  ASSERT_EQ(ops[2].pixels->size(), static_cast<std::size_t>(kW * kH));
  // DEM outline: four dashed grey edges of 21 points; the south edge runs along the bottom row.
  for (int i = 3; i <= 6; ++i) {
    EXPECT_EQ(ops[i].points.size(), 21u);
    EXPECT_EQ(ops[i].pen->style, fk::LineStyle::kDash);
    EXPECT_EQ(ops[i].pen->color, fk::Rgb(85, 85, 85));
  }
  EXPECT_NEAR(ops[3].points.front().x, 0, 0.5 * kTw);
  EXPECT_NEAR(ops[3].points.front().y, kH * kTw, 0.5 * kTw);
  EXPECT_NEAR(ops[3].points.back().x, kW * kTw, 0.5 * kTw);
  // Overlay: antialiased, the catchment with its hole as one translucent even-odd path.
  EXPECT_TRUE(ops[7].flag);
  ASSERT_EQ(ops[8].rings.size(), 2u);
  EXPECT_EQ(ops[8].fill, fk::Rgb(30, 144, 255));
  EXPECT_EQ(ops[8].fill_alpha, 70);
  EXPECT_FALSE(ops[8].pen.has_value());
  EXPECT_NEAR(ops[8].rings[0][0].x, 50 * kTw, 1e-6);  // grid (500050, 1999910) -> pixel (50, 90)
  EXPECT_NEAR(ops[8].rings[0][0].y, 90 * kTw, 1e-6);
  // Nearby stream, drainage line, then the two boundary rings.
  EXPECT_EQ(ops[9].pen->color, fk::Rgb(122, 166, 194));
  EXPECT_EQ(ops[9].pen->alpha, 230);
  EXPECT_DOUBLE_EQ(ops[9].pen->width, 1.6);
  EXPECT_EQ(ops[9].pen->style, fk::LineStyle::kDash);
  EXPECT_EQ(ops[10].pen->color, fk::Rgb(0, 119, 182));
  EXPECT_NEAR(ops[10].pen->width, 2.8, 1e-6);
  EXPECT_TRUE(ops[10].pen->round_join);
  EXPECT_EQ(ops[11].pen->color, fk::Rgb(11, 94, 215));
  EXPECT_DOUBLE_EQ(ops[11].pen->width, 2.5);
  EXPECT_EQ(ops[11].points.size(), 5u);
  EXPECT_FALSE(ops[13].flag);
  // Markers: dotted link, entered (red) then snapped (green) on top, radius 6, white rim.
  EXPECT_EQ(ops[14].pen->style, fk::LineStyle::kDot);
  EXPECT_EQ(ops[15].fill, fk::Rgb(230, 57, 70));
  EXPECT_EQ(ops[16].fill, fk::Rgb(42, 157, 143));
  EXPECT_EQ(ops[16].a.x, (93 - 6) * kTw);
  EXPECT_EQ(ops[16].b.x, 12 * kTw);
  EXPECT_EQ(ops[16].pen->color, fk::kWhite);
  EXPECT_EQ(ops[16].pen->width, 2);

  // Decorations after the markers; the footer is the last call.
  const fk::DrawOp* legend = Text("Legend");
  ASSERT_NE(legend, nullptr);
  EXPECT_GT(IndexOf(legend), 16u);
  EXPECT_EQ(legend->a.x, (kW - 169) * kTw);
  EXPECT_EQ(legend->a.y, (kH - 109) * kTw);
  for (const char* entry :
       {"Catchment", "Drainage network", "Other nearby streams", "Entered outlet", "Snapped outlet"}) {
    ASSERT_NE(Text(entry), nullptr) << entry;
    EXPECT_EQ(Text(entry)->a.x, (kW - 141) * kTw) << entry;
  }
  // Scale bar: a quarter of 200 m is 50 m, four boxes of 12.5 px from x = 12, black and white.
  const fk::DrawOp* label = Text("50 m");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->a.y, (kH - 40) * kTw);
  int boxes = 0;
  for (const auto& op : ops) {
    if (op.kind == Kind::kRect && op.a.y == (kH - 26) * kTw) {
      EXPECT_EQ(op.a.x, (12 + 12.5 * boxes) * kTw);
      EXPECT_EQ(op.fill, boxes % 2 == 0 ? fk::kBlack : fk::kWhite);
      ++boxes;
    }
  }
  EXPECT_EQ(boxes, 4);
  ASSERT_NE(Text("N"), nullptr);
  EXPECT_EQ(ops.back().kind, Kind::kText);
  EXPECT_EQ(ops.back().text, "Background: DEM (Local file)  |  grid: UTM 43N");
  EXPECT_EQ(ops.back().a.y, (kH - 14) * kTw);
  EXPECT_FALSE(gDrawing);
}

// A drawing of the layer that is no longer wanted gives up where it is once its stop flag is set:
// at the next row of the background or the next line of the overlay, leaving the layer
// unfinished, and says so.
TEST_F(MapDrawTest, LayerGivesUpMidwayOnceStopped) {
  // A layer that sets the flag once it has taken a call of one kind.
  class StopAt : public fk::DrawingList {
   public:
    StopAt(std::atomic<bool>& stop, Kind at) : fk::DrawingList(kW * kTw, kH * kTw), stop_(stop), at_(at) {}
    void DrawRgb(double x, double y, int w, int h,
                 std::shared_ptr<const std::vector<std::int32_t>> pixels) override {
      fk::DrawingList::DrawRgb(x, y, w, h, std::move(pixels));
      if (at_ == Kind::kRgb) stop_.store(true);
    }
    void DrawPath(const std::vector<std::vector<fk::PointF>>& rings,
                  const std::optional<fk::Pen>& outline, std::optional<fk::Color> fill,
                  int fill_alpha) override {
      fk::DrawingList::DrawPath(rings, outline, fill, fill_alpha);
      if (at_ == Kind::kPath) stop_.store(true);
    }

   private:
    std::atomic<bool>& stop_;
    Kind at_;
  };
  auto kinds = [](const fk::DrawingList& l) {
    std::vector<Kind> out;
    for (const auto& op : l.Ops()) out.push_back(op.kind);
    return out;
  };
  const auto result = SmallResult();
  for (const bool smooth : {true, false}) {
    SCOPED_TRACE(smooth ? "smooth" : "plain");
    MapDrawInputs in;
    in.result = result;
    in.smooth = smooth;
    std::atomic<bool> stop{false};
    in.stop = &stop;
    StopAt whole(stop, Kind::kClear);  // never stops
    EXPECT_TRUE(DrawMapLayer(whole, kW, kH, in, false));
    const std::vector<Kind> all = kinds(whole);
    ASSERT_EQ(all.front(), Kind::kRgb);
    EXPECT_EQ(all.back(), Kind::kEllipse);  // the snapped outlet's marker, last

    // Stopped as the background is drawn: the DEM's outline is all that follows, no line of the
    // overlay and no marker.
    StopAt after_background(stop, Kind::kRgb);
    EXPECT_FALSE(DrawMapLayer(after_background, kW, kH, in, false));
    for (const Kind k : kinds(after_background)) {
      EXPECT_TRUE(k == Kind::kRgb || k == Kind::kPolyline || k == Kind::kAntialias);
    }
    const std::vector<Kind> stopped = kinds(after_background);
    EXPECT_EQ(std::count(stopped.begin(), stopped.end(), Kind::kPolyline), 4)
        << "the DEM's four edges only";
    EXPECT_GT(std::count(all.begin(), all.end(), Kind::kPolyline), 4);

    // Stopped before it starts: the raster is never sampled, nothing is drawn.
    stop.store(true);
    StopAt nothing(stop, Kind::kClear);
    gMapPixels.clear();
    EXPECT_FALSE(DrawMapLayer(nothing, kW, kH, in, false));
    EXPECT_TRUE(nothing.Ops().empty());
    EXPECT_TRUE(std::all_of(gMapPixels.begin(), gMapPixels.end(),
                            [](std::int32_t px) { return px == Rgb32(244, 244, 240); }))
        << "the background of the DEM's cells was sampled";
  }
  // In the smooth overlay, stopped at the catchment's fill: no stream or boundary line after it.
  MapDrawInputs in;
  in.result = result;
  std::atomic<bool> stop{false};
  in.stop = &stop;
  StopAt after_fill(stop, Kind::kPath);
  EXPECT_FALSE(DrawMapLayer(after_fill, kW, kH, in, false));
  const std::vector<Kind> drawn = kinds(after_fill);
  EXPECT_EQ(drawn.back(), Kind::kPath);
}

TEST_F(MapDrawTest, SmoothLinesDropVerticesWithinHalfAPixel) {
  auto result = SmallResult();
  StreamLine dense;  // 0.1 px steps along x for 10 px, then one step of 0.2 px
  for (int i = 0; i <= 100; ++i) {
    dense.X.push_back(500020 + 0.1 * i);
    dense.Y.push_back(1999950);
  }
  dense.X.push_back(500030.2);
  dense.Y.push_back(1999950);
  result->Streams = {dense};
  Redraw(result);
  const auto& line = list_.Ops()[10];
  ASSERT_EQ(line.kind, Kind::kPolyline);
  // Kept: about every 5th vertex, and the true end instead of the one next to it.
  EXPECT_LE(line.points.size(), 22u);
  EXPECT_GE(line.points.size(), 17u);
  EXPECT_NEAR(line.points.front().x, 20 * kTw, 1e-6);
  EXPECT_NEAR(line.points.back().x, 30.2 * kTw, 1e-6);
  for (std::size_t i = 1; i < line.points.size(); ++i) {
    EXPECT_GE(line.points[i].x - line.points[i - 1].x, 0.5 * kTw - 1e-6) << i;
  }
}

TEST_F(MapDrawTest, PlainFallbackTintsTheCatchmentAndDrawsWholePixelLines) {
  auto result = SmallResult();
  // A nearby stream far beyond the left edge and back: only the segments near the picture stay.
  StreamLine far;
  far.X = {500010, 499900, 499890, 500010};
  far.Y = {1999950, 1999950, 1999950, 1999940};
  result->NearStreams.push_back(far);
  Redraw(result, /*smooth=*/false);
  ASSERT_TRUE(log_.empty());
  for (const auto& op : list_.Ops()) {
    EXPECT_NE(op.kind, Kind::kPath);
    if (op.kind == Kind::kAntialias) {
      EXPECT_FALSE(op.flag);
    }
  }
  const auto& px = *list_.Ops()[2].pixels;
  std::vector<std::int32_t> untinted;
  RenderBackground(untinted, kW, kH, gViewX, gViewY, 1, kRenderHillshade, false, nullptr);
  const std::size_t inside = 60 * kW + 60;
  const std::size_t outside = 60 * kW + 20;
  EXPECT_EQ(px[outside], untinted[outside]);
  EXPECT_GT(px[inside] & 0xFF, untinted[inside] & 0xFF);                  // bluer
  EXPECT_LT((px[inside] >> 16) & 0xFF, (untinted[inside] >> 16) & 0xFF);  // less red
  // Polylines after the outline: nearby streams (1 px dashed; the far one split in two runs),
  // the drainage line at its whole-pixel width, the boundary rings at 2 px.
  std::vector<fk::Pen> pens;
  std::vector<std::size_t> sizes;
  for (std::size_t i = 7; i < list_.Ops().size() && list_.Ops()[i].kind == Kind::kPolyline; ++i) {
    pens.push_back(*list_.Ops()[i].pen);
    sizes.push_back(list_.Ops()[i].points.size());
  }
  ASSERT_EQ(pens.size(), 6u);
  EXPECT_EQ(sizes[1], 2u);  // 500010 -> 499900 (x -90 px, only one end beyond -50)
  EXPECT_EQ(sizes[2], 2u);  // 499890 -> 500010 back; the segment between lies far out
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(pens[i].style, fk::LineStyle::kDash);
    EXPECT_EQ(pens[i].width, 1);
  }
  EXPECT_EQ(pens[3].width, 2);
  EXPECT_EQ(pens[3].color, fk::Rgb(0, 119, 182));
  EXPECT_EQ(pens[4].width, 2);
  EXPECT_EQ(pens[4].color, fk::Rgb(11, 94, 215));
  EXPECT_EQ(pens[4].style, fk::LineStyle::kSolid);
}

TEST_F(MapDrawTest, EnteredOutletWithoutResult) {
  gOutletSet = true;
  UtmToLatLon(500040, 1999980, 43, false, gOutletLat, gOutletLon);
  Redraw(nullptr);
  std::vector<const fk::DrawOp*> markers;
  for (const auto& op : list_.Ops()) {
    if (op.kind == Kind::kEllipse && op.a.y < (kH - 60) * kTw) markers.push_back(&op);
    EXPECT_NE(op.kind, Kind::kPath);
  }
  ASSERT_EQ(markers.size(), 1u);
  EXPECT_EQ(markers[0]->fill, fk::Rgb(230, 57, 70));
  EXPECT_NEAR(markers[0]->a.x, (40 - 6) * kTw, 0.01 * kTw);
  EXPECT_NEAR(markers[0]->a.y, (20 - 6) * kTw, 0.01 * kTw);
}

TEST_F(MapDrawTest, RedrawWhileDrawingIsDropped) {
  gDrawing = true;
  Redraw(SmallResult());
  EXPECT_TRUE(list_.Ops().empty());
  gDrawing = false;
  Redraw(SmallResult());
  EXPECT_FALSE(list_.Ops().empty());
  EXPECT_FALSE(gDrawing);
}

TEST_F(MapDrawTest, ScaleThatIsNoNumberRefitsToTheDem) {
  for (double scale : {0.0, -2.0, std::nan(""), static_cast<double>(INFINITY)}) {
    gViewScale = scale;
    Redraw(nullptr);
    EXPECT_TRUE(std::isfinite(gViewScale) && gViewScale > 0) << scale;
    ASSERT_TRUE(log_.empty());
    for (const auto& op : list_.Ops()) {
      for (const auto& p : op.points) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
      if (op.kind == Kind::kText) {
        EXPECT_EQ(op.text.find("nan"), std::string::npos) << op.text;
      }
    }
  }
}

// A drawing surface that fails on its first polyline.
class FailingCanvas : public fk::DrawingList {
 public:
  using DrawingList::DrawingList;
  void DrawPolyline(const std::vector<fk::PointF>&, const fk::Pen&) override {
    throw std::runtime_error("out of pens");
  }
};

TEST_F(MapDrawTest, ErrorEndsTheRedrawWithALogLine) {
  FailingCanvas canvas(kW * kTw, kH * kTw);
  MapDrawInputs in;
  in.result = SmallResult();
  in.log = [this](const std::string& line) { log_.push_back(line); };
  RedrawMap(canvas, kW, kH, in);
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_EQ(log_[0], "Map drawing error: out of pens");
  EXPECT_FALSE(gDrawing);
  EXPECT_EQ(canvas.Ops().back().kind, Kind::kRgb);  // what was drawn before stays
}

// Every request fails; counts them.
class OfflineHttp : public HttpClient {
 public:
  HttpResult Get(const std::string&, const std::string&, const HttpLimits& = {}) override {
    ++requests;
    HttpResult r;
    r.reason = "offline";
    return r;
  }
  int requests = 0;
};

TEST_F(MapDrawTest, TilesFromTheCacheWithGapsAndTheAttribution) {
  pontivo::test::TempDir cache;
  OfflineHttp http;
  BasemapTiles tiles(http, {"http://127.0.0.1:9/{z}/{x}/{y}.png", "", cache.path().string()},
                     [this](const std::string& line) { log_.push_back(line); });
  // Zoom out until the view spans more than one tile.
  auto range_of_view = [] {
    double west = 1000, east = -1000, south = 1000, north = -1000;
    for (double x : {0.0, double{kW}}) {
      for (double y : {0.0, double{kH}}) {
        double e = 0, n = 0, lat = 0, lon = 0;
        ScreenToWorld(x, y, kW, kH, e, n);
        UtmToLatLon(e, n, 43, false, lat, lon);
        west = std::min(west, lon);
        east = std::max(east, lon);
        south = std::min(south, lat);
        north = std::max(north, lat);
      }
    }
    return ChooseTiles(west, east, south, north, gViewScale, kBasemapOsm);
  };
  TileRange range;
  for (gViewScale = 30; gViewScale < 1e5; gViewScale *= 1.2) {
    range = range_of_view();
    if (range.Count() >= 4) break;
  }
  ASSERT_GE(range.Count(), 2);
  // Only the first tile of the range is cached.
  const std::string first = tiles.CachePath(kBasemapOsm, range.z, range.x0, range.y0);
  std::filesystem::create_directories(std::filesystem::path(first).parent_path());
  std::ofstream(first, std::ios::binary) << std::string("\x89PNG\r\n\x1a\n", 8) << std::string(80, 'x');

  int events = 0;
  MapDrawInputs in;
  in.result = SmallResult();
  in.tiles = &tiles;
  in.log = [this](const std::string& line) { log_.push_back(line); };
  in.do_events = [&] {
    ++events;
    RedrawMap(list_, kW, kH, in);  // a redraw asked for meanwhile is dropped
  };
  gBasemap = kBasemapOsm;
  RedrawMap(list_, kW, kH, in);

  EXPECT_TRUE(gTilesShown);
  EXPECT_EQ(events, static_cast<int>(range.Count() / 4));
  EXPECT_EQ(http.requests, 1);  // the first failure starts the back-off
  ASSERT_EQ(log_.size(), 4u);
  const auto& ops = list_.Ops();
  ASSERT_GE(ops.size(), 4u);
  EXPECT_EQ(ops[2].kind, Kind::kRect);  // the ground the missing tiles leave
  EXPECT_EQ(ops[2].fill, fk::Rgb(233, 239, 242));
  EXPECT_EQ(ops[2].b.x, kW * kTw);
  EXPECT_EQ(ops[3].kind, Kind::kImage);
  EXPECT_EQ(ops[3].text, first);
  int images = 0;
  for (const auto& op : ops) {
    images += op.kind == Kind::kImage;
    EXPECT_NE(op.kind, Kind::kRgb);
  }
  EXPECT_EQ(images, 1);
  EXPECT_EQ(ops.back().text, "\u00A9 OpenStreetMap contributors  |  grid: UTM 43N");

  // No tile at all: the hillshade, and the footer names the DEM.
  std::filesystem::remove(first);
  tiles.ResetTileErrors();
  RedrawMap(list_, kW, kH, in);
  EXPECT_FALSE(gTilesShown);
  EXPECT_EQ(list_.Ops()[3].kind, Kind::kRgb);
  EXPECT_EQ(list_.Ops().back().text.rfind("Background: DEM (", 0), 0u);
}

TEST_F(MapDrawTest, RenderMapRgbIsTheHillshadeInTheGridZone) {
  auto result = SmallResult();
  gViewZone = 44;  // the window shows another zone; the image is in the grid's
  gBasemap = 4;
  const std::vector<std::uint8_t> rgb = RenderMapRgb(kW, kH, gViewX, gViewY, 1, *result);
  ASSERT_EQ(rgb.size(), static_cast<std::size_t>(3 * kW * kH));
  EXPECT_EQ(gViewZone, 44);
  gViewZone = 43;
  std::vector<std::int32_t> want;
  RenderBackground(want, kW, kH, gViewX, gViewY, 1, kRenderHillshade, false, nullptr);
  for (std::size_t i : {std::size_t{0}, std::size_t{60 * kW + 60}, want.size() - 1}) {
    EXPECT_EQ(rgb[3 * i], (want[i] >> 16) & 0xFF);
    EXPECT_EQ(rgb[3 * i + 1], (want[i] >> 8) & 0xFF);
    EXPECT_EQ(rgb[3 * i + 2], want[i] & 0xFF);
  }
  EXPECT_TRUE(RenderMapRgb(0, 10, gViewX, gViewY, 1, *result).empty());
}

}  // namespace
}  // namespace pontivo::catchment::ui
