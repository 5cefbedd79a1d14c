// The map of the catchment window: its redraw and its mouse and toolbar events.
//
// A press arms a drag; a move of more than 4 pixels along x or y turns it into a pan, applied
// to the view at the release; otherwise the release is a click, and a left click picks the
// outlet when the window is not busy. Panning and zooming work during a run as well. A drag
// whose release cannot come (a modal box opened; a move arrives with no button held; another
// press) ends without moving the view, and neither that release nor the press that ended it
// is a click.
//
// A redraw of a large result takes a while, most of it in painting the overlay. The map is
// therefore kept as one layer (an image on the desktop) under the decorations: while the mouse
// drags, and at once after a pan or a zoom, that layer is shown moved and scaled; the map is
// redrawn in full when the view has settled (tmrMapSettle), on a thread of its own, which draws
// the layer from a copy of the map state and has the desktop render its image; the window
// meanwhile keeps answering, and shows the new picture once it is ready and still wanted.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "catchment/core/proj.h"
#include "catchment/core/records.h"
#include "catchment/core/util.h"
#include "catchment/ui/catchment_settings.h"
#include "catchment/ui/frm_main_catchment.h"
#include "catchment/ui/map_draw.h"
#include "catchment/ui/map_view.h"
#include "platform/formkit/controls.h"
#include "platform/formkit/host.h"
#include "platform/formkit/keys.h"

namespace pontivo::catchment::ui {

namespace fk = formkit;

namespace {

constexpr double kDragPixels = 4;

double Px(double twips) { return twips / fk::kTwipsPerPixel; }

}  // namespace

void FrmMainCatchment::SetTileHttpClient(std::unique_ptr<HttpClient> http) {
  tile_http_ = std::move(http);
  TileSettings settings = tiles_ ? tiles_->Settings() : TileSettings{};
  // A tile request may close the window; what the tiles log after that goes nowhere (a log
  // line would otherwise load the window again).
  tiles_ = std::make_unique<BasemapTiles>(*tile_http_, std::move(settings),
                                          [this](const std::string& line) {
                                            if (Loaded()) LogMsg(line);
                                          });
}

std::int32_t FrmMainCatchment::MapWidthPx() {
  return static_cast<std::int32_t>(std::nearbyint(Px(Pic("picMap").ScaleWidth())));
}

std::int32_t FrmMainCatchment::MapHeightPx() {
  return static_cast<std::int32_t>(std::nearbyint(Px(Pic("picMap").ScaleHeight())));
}

MapDrawInputs FrmMainCatchment::MapInputs() {
  tiles_->SetSettings({TileAddressOf(NetworkAddress::kTilesOpenStreetMap),
                       TileAddressOf(NetworkAddress::kTilesOpenTopoMap),
                       TileCacheRoot(UserProfileDir())});
  MapDrawInputs in;
  in.result = result_;
  in.smooth = smooth_map_;
  in.tiles = tiles_.get();
  in.do_events = [] { fk::DoEvents(); };
  in.log = [this](const std::string& line) {
    if (Loaded()) LogMsg(line);
  };
  return in;
}

// A command that arrives while the tiles let events run waits for the end of the redraw, then
// runs after the handler under way, on a window still loaded.
struct FrmMainCatchment::Redrawing {
  FrmMainCatchment& f;
  explicit Redrawing(FrmMainCatchment& form) : f(form) { f.redrawing_ = true; }
  ~Redrawing() {
    f.redrawing_ = false;
    std::vector<std::function<void()>> later;
    later.swap(f.after_redraw_);
    if (!f.Loaded()) return;
    const std::weak_ptr<int> alive = f.alive_;
    for (auto& command : later) {
      fk::CurrentHost().Post([form = &f, alive, command = std::move(command)] {
        if (!alive.expired() && form->Loaded()) command();
      });
    }
  }
  Redrawing(const Redrawing&) = delete;
  Redrawing& operator=(const Redrawing&) = delete;
};

void FrmMainCatchment::RedrawMap() {
  if (!Loaded()) return;
  const MapDrawInputs in = MapInputs();
  const std::int32_t w = MapWidthPx();
  const std::int32_t h = MapHeightPx();
  if (gDrawing || w < 10 || h < 10) return;
  // This picture replaces whatever a render under way would bring.
  SupersedeMapRenders();
  // The map is drawn aside and shown at once when done. The tiles let the window's events run,
  // and one of them may close the window, taking picMap with it.
  auto layer = std::make_shared<fk::DrawingList>(w * fk::kTwipsPerPixel, h * fk::kTwipsPerPixel);
  fk::DrawingList decorations(w * fk::kTwipsPerPixel, h * fk::kTwipsPerPixel);
  MapLayer drawn{layer, in.result, gViewX, gViewY, gViewScale, gViewZone, gViewSouth, w, h};
  {
    const Redrawing redrawing(*this);
    ::pontivo::catchment::ui::RedrawMap(*layer, decorations, w, h, in);
  }
  if (!Loaded() || layer->Ops().empty()) return;
  // The view the layer shows is the one it was drawn for, unless the redraw refitted it.
  drawn.cx = gViewX;
  drawn.cy = gViewY;
  drawn.scale = gViewScale;
  map_layer_ = gMapReady ? std::move(drawn) : MapLayer{};
  map_moved_ = false;
  fk::DrawingList& shown = Pic("picMap").Drawing();
  shown.Reset();
  shown.Clear(kMapBackground);
  shown.DrawLayer(std::move(layer), 0, 0, 1);
  decorations.Replay(shown);
  Pic("picMap").Refresh();
}

void FrmMainCatchment::ShowMapMoved(double cx, double cy, double scale) {
  if (!Loaded()) return;
  const std::int32_t w = MapWidthPx();
  const std::int32_t h = MapHeightPx();
  const MapLayer& l = map_layer_;
  if (!gMapReady || !l.drawing || l.w != w || l.h != h || l.zone != gViewZone ||
      l.south != gViewSouth || l.result != result_ || !(scale > 0) || !std::isfinite(scale) ||
      !(l.scale > 0)) {
    RedrawMap();
    return;
  }
  // A pixel u of the layer shows the view point l.cx + (u - w/2) * l.scale; on the new view
  // that point lies at w/2 + (point - cx) / scale, i.e. at x0 + k * u.
  const double k = l.scale / scale;
  double x0 = w / 2.0 * (1 - k) + (l.cx - cx) / scale;
  double y0 = h / 2.0 * (1 - k) + (cy - l.cy) / scale;
  // Unscaled, the layer moves by whole pixels (a pan does), so its picture stays sharp.
  if (k == 1) {
    x0 = std::nearbyint(x0);
    y0 = std::nearbyint(y0);
  }
  fk::DrawingList& shown = Pic("picMap").Drawing();
  shown.Reset();
  shown.Clear(kMapBackground);
  shown.DrawLayer(l.drawing, x0 * fk::kTwipsPerPixel, y0 * fk::kTwipsPerPixel, k);
  DrawMapDecorations(shown, w, h);
  map_moved_ = true;
  Pic("picMap").Refresh();
}

void FrmMainCatchment::ViewChanged() {
  // A render under way draws the view that was; the new one is rendered when it settles.
  SupersedeMapRenders();
  ShowMapMoved(gViewX, gViewY, gViewScale);
  auto& settle = Tmr("tmrMapSettle");
  // Enabled again, the timer counts its interval afresh.
  settle.SetEnabled(false);
  if (map_moved_) settle.SetEnabled(true);
}

void FrmMainCatchment::MapSettled() {
  // A drag under way settles at its release.
  if (DragArmed && Dragging) return;
  Tmr("tmrMapSettle").SetEnabled(false);
  if (map_moved_) RenderSettledMap();
}

void FrmMainCatchment::RenderSettledMap() {
  if (!Loaded()) return;
  const std::int32_t w = MapWidthPx();
  const std::int32_t h = MapHeightPx();
  if (gDrawing || w < 10 || h < 10) return;
  if (!gMapReady || !(gViewScale > 0) || !std::isfinite(gViewScale) || !std::isfinite(gViewX) ||
      !std::isfinite(gViewY)) {
    RedrawMap();
    return;
  }
  MapDrawInputs in = MapInputs();
  SupersedeMapRenders();
  const std::uint64_t generation = render_generation_;
  auto layer = std::make_shared<fk::DrawingList>(w * fk::kTwipsPerPixel, h * fk::kTwipsPerPixel);
  layer->Clear(kMapBackground);
  layer->SetAntialias(false);
  bool tiles_shown = false;
  {
    const Redrawing redrawing(*this);
    try {
      tiles_shown = DrawBasemapTiles(*layer, w, h, in);
    } catch (const std::exception& e) {
      if (Loaded()) LogMsg(std::string("Map drawing error: ") + e.what());
      return;
    }
  }
  // The tiles' events may have closed the window or drawn another picture.
  if (!Loaded() || generation != render_generation_) return;
  // The thread sees only its own copies: the map state, the result and the inputs without the
  // window's tiles, events and log. The DEM it reads stays as it is until StopMapRenders.
  const MapState state = CurrentMapState();
  in.tiles = nullptr;
  in.do_events = nullptr;
  in.log = nullptr;
  const std::weak_ptr<int> alive = alive_;
  MapRender& render = renders_.emplace_back();
  render.request = ++render_requests_;
  render.stop = std::make_shared<std::atomic<bool>>(false);
  in.stop = render.stop.get();
  // The thread holds its stop flag as long as it runs; its completion always comes (to join
  // it), unless the window is gone, whose unload has joined it already.
  render.thread = std::thread([this, alive, stop = render.stop, request = render.request, layer,
                               state, in, w, h, tiles_shown] {
    std::string error;
    std::vector<std::int32_t> pixels;
    bool finished = false;
    try {
      ApplyMapState(state);
      if (DrawMapLayer(*layer, w, h, in, tiles_shown)) {
        pixels = std::move(gMapPixels);
        fk::CurrentHost().PrepareLayer(layer, stop.get());
        finished = !stop->load();
      }
    } catch (const std::exception& e) {
      error = e.what();
      finished = !stop->load();
    }
    if (stop->load()) {
      // Given up: nothing of it is kept.
      pixels.clear();
      error.clear();
    }
    fk::CurrentHost().Post([this, alive, request, finished,
                            layer = std::shared_ptr<const fk::DrawingList>(layer), state,
                            result = in.result, w, h, tiles_shown, pixels = std::move(pixels),
                            error]() mutable {
      if (alive.expired() || !Loaded()) return;
      FinishMapRender(request, finished, std::move(layer), state, std::move(result), w, h,
                      tiles_shown, std::move(pixels), error);
    });
  });
}

void FrmMainCatchment::FinishMapRender(std::uint64_t request, bool finished,
                                       std::shared_ptr<const fk::DrawingList> layer,
                                       const MapState& state,
                                       std::shared_ptr<const DelineationResult> result,
                                       std::int32_t w, std::int32_t h, bool tiles_shown,
                                       std::vector<std::int32_t> pixels,
                                       const std::string& error) {
  auto it = std::find_if(renders_.begin(), renders_.end(),
                         [request](const MapRender& r) { return r.request == request; });
  // Joined already (StopMapRenders): its picture was dropped there.
  if (it == renders_.end()) return;
  // A newer view or picture has come since it ended, if not before.
  const bool superseded = it->stop->load();
  if (it->thread.joinable()) it->thread.join();
  renders_.erase(it);
  // Given up, or no longer the picture wanted: this one is never shown.
  if (!finished || superseded || !gMapReady || result != result_ || w != MapWidthPx() ||
      h != MapHeightPx()) {
    return;
  }
  if (!error.empty()) LogMsg("Map drawing error: " + error);
  gTilesShown = tiles_shown;
  gMapPixels = std::move(pixels);
  map_layer_ = {layer, result, state.x, state.y, state.scale, state.zone, state.south, w, h};
  if (DragArmed && Dragging) {
    // The hand is moving the map: the new picture follows it from here on.
    ShowMapMoved(DragViewX - (MouseX - DragStartX) * gViewScale,
                 DragViewY + (MouseY - DragStartY) * gViewScale, gViewScale);
    return;
  }
  map_moved_ = false;
  fk::DrawingList& shown = Pic("picMap").Drawing();
  shown.Reset();
  shown.Clear(kMapBackground);
  shown.DrawLayer(std::move(layer), 0, 0, 1);
  DrawMapDecorations(shown, w, h);
  Pic("picMap").Refresh();
}

void FrmMainCatchment::SupersedeMapRenders() {
  ++render_generation_;
  for (MapRender& r : renders_) r.stop->store(true);
}

void FrmMainCatchment::StopMapRenders() {
  SupersedeMapRenders();
  for (MapRender& r : renders_) {
    if (r.thread.joinable()) r.thread.join();
  }
  renders_.clear();
}

void FrmMainCatchment::BuildMapEvents() {
  OnMouseDown("picMap", [this](const fk::MouseArgs& m) { MapMouseDown(m); });
  OnMouseMove("picMap", [this](const fk::MouseArgs& m) { MapMouseMove(m); });
  // A release or a toolbar click during a redraw acts once the redraw is done (its own redraw
  // would otherwise be dropped and the map left showing the old view).
  OnMouseUp("picMap", [this](const fk::MouseArgs& m) { MapEvent([this, m] { MapMouseUp(m); }); });
  OnDblClick("picMap", [this] { MapEvent([this] { MapDblClick(); }); });
  OnClick("cmdZoomIn", [this] { MapEvent([this] { ZoomBy(0.5); }); });
  OnClick("cmdZoomOut", [this] { MapEvent([this] { ZoomBy(2); }); });
  OnClick("cmdZoomDem", [this] {
    MapEvent([this] {
      if (!gMapReady) return;
      ZoomToDem(MapWidthPx(), MapHeightPx());
      ViewChanged();
    });
  });
  OnClick("cmdZoomCatch", [this] {
    MapEvent([this] {
      if (!HaveResult()) return;
      ZoomToCatchment(result_.get(), MapWidthPx(), MapHeightPx());
      ViewChanged();
    });
  });
  OnClick("cboBase", [this] { MapEvent([this] { BasemapChosen(); }); });
  OnTimer("tmrMapSettle", [this] { MapEvent([this] { MapSettled(); }); });
  OnMouseCancel("picMap", [this] { MapEvent([this] { EndDrag(); }); });
}

void FrmMainCatchment::EndDrag() {
  if (!DragArmed) return;
  const bool moved = Dragging;
  DragArmed = false;
  Dragging = false;
  if (moved) ViewChanged();
}

void FrmMainCatchment::MapMouseDown(const fk::MouseArgs& m) {
  if (!gMapReady) return;
  // A press while a drag is armed: the release of that drag was lost. This press only ends it.
  if (DragArmed) {
    EndDrag();
    return;
  }
  DragArmed = true;
  Dragging = false;
  DragStartX = static_cast<float>(Px(m.x));
  DragStartY = static_cast<float>(Px(m.y));
  DragViewX = gViewX;
  DragViewY = gViewY;
}

void FrmMainCatchment::MapMouseMove(const fk::MouseArgs& m) {
  const double x = Px(m.x);
  const double y = Px(m.y);
  MouseX = static_cast<float>(x);
  MouseY = static_cast<float>(y);
  if (!gMapReady) return;
  double e = 0, n = 0, lat = 0, lon = 0;
  ScreenToWorld(x, y, MapWidthPx(), MapHeightPx(), e, n);
  UtmToLatLon(e, n, gViewZone, gViewSouth, lat, lon);
  Lbl("lblCoords").SetCaption(FmtNum(lat, 6) + ", " + FmtNum(lon, 6) + " (WGS84)");
  // No button held any more: the drag's release went elsewhere.
  if (DragArmed && m.button == 0) {
    EndDrag();
    return;
  }
  if (DragArmed && (std::fabs(x - DragStartX) > kDragPixels ||
                    std::fabs(y - DragStartY) > kDragPixels)) {
    Dragging = true;
  }
  // The map follows the hand; the view itself moves at the release.
  if (DragArmed && Dragging) {
    ShowMapMoved(DragViewX - (x - DragStartX) * gViewScale, DragViewY + (y - DragStartY) * gViewScale,
                 gViewScale);
  }
}

void FrmMainCatchment::MapMouseUp(const fk::MouseArgs& m) {
  if (!gMapReady || !DragArmed) return;
  DragArmed = false;
  const double x = Px(m.x);
  const double y = Px(m.y);
  if (Dragging) {
    gViewX = DragViewX - (x - DragStartX) * gViewScale;
    gViewY = DragViewY + (y - DragStartY) * gViewScale;
    ViewChanged();
    return;
  }
  if (m.button != fk::kLeftButton || gBusy) return;
  PickOutlet(x, y);
}

void FrmMainCatchment::PickOutlet(double px, double py) {
  double e = 0, n = 0, lat = 0, lon = 0;
  ScreenToWorld(px, py, MapWidthPx(), MapHeightPx(), e, n);
  UtmToLatLon(e, n, gViewZone, gViewSouth, lat, lon);
  Txt("txtLat").SetText(FmtNum(lat, 7));
  Txt("txtLon").SetText(FmtNum(lon, 7));
  gOutletSet = true;
  gOutletLat = lat;
  gOutletLon = lon;
  LogMsg("Outlet picked on map: " + FmtNum(lat, 7) + ", " + FmtNum(lon, 7));
  if (HaveResult()) {
    SetResult(nullptr);
    Txt("txtResults").SetText("Outlet changed - press 'Calculate Catchment'.");
    SetBusy(false);
  }
  RedrawMap();
}

void FrmMainCatchment::MapDblClick() {
  if (!gMapReady) return;
  double e = 0, n = 0;
  ScreenToWorld(MouseX, MouseY, MapWidthPx(), MapHeightPx(), e, n);
  gViewX = e;
  gViewY = n;
  gViewScale /= 2;
  ViewChanged();
}

void FrmMainCatchment::ZoomBy(double factor) {
  if (!gMapReady) return;
  gViewScale *= factor;
  ViewChanged();
}

void FrmMainCatchment::BasemapChosen() {
  auto& base = Cbo("cboBase");
  gBasemap = base.ListIndex();
  tiles_->ResetTileErrors();
  if (!gMapReady) return;
  if (gBasemap == kBasemapOsm || gBasemap == kBasemapOtm) {
    LogMsg("Basemap: " + base.List(gBasemap) +
           " (online tiles, cached; internet needed the first time an area is viewed).");
  }
  RedrawMap();
}

}  // namespace pontivo::catchment::ui
