/*
 * Carries the drawing calls of a formkit canvas out on a QPainter, converting twips to pixels on
 * the way. Shapes, text and pictures go to the painter directly, while a layer is a recording that
 * is replayed through a second canvas, either in place or into an image. Such images can be made
 * ahead of a paint, possibly on another thread, and wait in a small store guarded by a mutex. A
 * paint that has an image cache looks there first, then takes the image out of the store, and
 * renders it itself only when both fail.
 */
#include "platform/qt/qt_canvas.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <mutex>

#include <QFontMetricsF>
#include <QImage>
#include <QImageReader>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>

#include "platform/qt/detail/convert.h"

namespace pontivo::qtbind {

using detail::PxF;

namespace {

// The width goes to Qt as it stands, not converted from twips. Zero or less becomes 1, since Qt
// would take a width of 0 as a cosmetic pen that ignores scaling.
QPen ToQPen(const formkit::Pen& pen) {
  QColor color = detail::ToQColor(pen.color);
  color.setAlpha(std::clamp(pen.alpha, 0, 255));
  QPen p(color);
  p.setWidthF(pen.width <= 0 ? 1.0 : pen.width);
  if (pen.round_join) p.setJoinStyle(Qt::RoundJoin);
  p.setStyle(pen.style == formkit::LineStyle::kDash  ? Qt::DashLine
             : pen.style == formkit::LineStyle::kDot ? Qt::DotLine
                                                     : Qt::SolidLine);
  return p;
}

// At four bytes a pixel, a picture of 4096 x 4096 takes 64 MB, half the allocation limit.
constexpr int kMaxImageSide = 4096;
constexpr int kImageAllocationLimitMb = 128;

// Reads an image file under the allocation limit; a null image when it cannot be read.
QImage ReadImage(const std::string& path) {
  // The limit is a static setting of Qt, so it holds for every image reader in the program from
  // here on.
  QImageReader::setAllocationLimit(kImageAllocationLimitMb);
  QImageReader reader(QString::fromStdString(path));
  // The size is asked for before the pixels are decoded, so an oversized picture is refused
  // without its memory being spent. A format that cannot tell its size beforehand gives an invalid
  // one and is refused too.
  const QSize size = reader.size();
  if (!size.isValid() || size.width() > kMaxImageSide || size.height() > kMaxImageSide) {
    return {};
  }
  return reader.read();
}

}  // namespace

// Applies the same size bounds as ReadImage, so the two must change together. The pixels are not
// decoded here: a file damaged further in can pass, and DrawImage then draws nothing.
bool CanDecodeImage(const std::string& path) {
  QImageReader::setAllocationLimit(kImageAllocationLimitMb);
  QImageReader reader(QString::fromStdString(path));
  const QSize size = reader.size();
  return reader.canRead() && size.isValid() && size.width() <= kMaxImageSide &&
         size.height() <= kMaxImageSide;
}

namespace {

// With `stop` set before the end, the image is left unfinished and null is returned.
QImage RenderLayer(const formkit::DrawingList& layer, double dpr,
                   const std::atomic<bool>* stop = nullptr) {
  // Rounding up keeps the last partial pixel: 1000 twips are 66.67 pixels, which gives 67 at a
  // ratio of 1. An empty layer still gets one pixel, because a QImage without area is null and
  // null means failure to the callers.
  const int w = static_cast<int>(std::ceil(PxF(layer.Width()) * dpr));
  const int h = static_cast<int>(std::ceil(PxF(layer.Height()) * dpr));
  QImage image(std::max(w, 1), std::max(h, 1), QImage::Format_ARGB32_Premultiplied);
  // Must be set before the painter is opened, so that drawing in logical pixels fills the larger
  // image.
  image.setDevicePixelRatio(dpr);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  // This canvas gets no image cache, so layers nested in this one are replayed straight into the
  // image and a rendering on another thread touches no paint's cache.
  QtCanvas canvas(painter, layer.Width(), layer.Height());
  if (!layer.Replay(canvas, stop)) return {};
  return image;
}

// Images rendered ahead of their paint, possibly on other threads.
struct Prepared {
  std::weak_ptr<const formkit::DrawingList> layer;
  // The address that lookups compare. It is meaningful only while the weak pointer beside it has
  // not expired, and it is not dereferenced.
  const formkit::DrawingList* key = nullptr;
  double dpr = 1;
  QImage image;
};
constexpr std::size_t kPreparedKept = 3;
std::mutex g_prepared_mutex;
std::vector<Prepared> g_prepared;  // the most recent last
std::atomic<int> g_rendered_at_paint{0};

// The prepared image of `layer`, taken out of the store; a null image when there is none.
QImage TakePrepared(const formkit::DrawingList* key, double dpr) {
  const std::lock_guard<std::mutex> lock(g_prepared_mutex);
  std::erase_if(g_prepared, [](const Prepared& p) { return p.layer.expired(); });
  for (auto it = g_prepared.begin(); it != g_prepared.end(); ++it) {
    // The ratio has to match exactly: an image prepared for 1 is not used on a screen at 1.5, and
    // stays until its layer dies or newer images push it out.
    if (it->key == key && it->dpr == dpr) {
      QImage image = std::move(it->image);
      g_prepared.erase(it);
      return image;
    }
  }
  return {};
}

}  // namespace

void PrepareLayerImage(const std::shared_ptr<const formkit::DrawingList>& layer, double dpr,
                       const std::atomic<bool>* stop) {
  // Written as a negation so that a NaN ratio is turned away as well.
  if (!layer || !(dpr > 0)) return;
  // Rendered before the lock is taken, so a paint looking into the store waits only for the short
  // list update below, not for a whole drawing.
  QImage image = RenderLayer(*layer, dpr, stop);
  if (image.isNull()) return;
  const std::lock_guard<std::mutex> lock(g_prepared_mutex);
  std::erase_if(g_prepared, [](const Prepared& p) { return p.layer.expired(); });
  if (g_prepared.size() >= kPreparedKept) g_prepared.erase(g_prepared.begin());
  g_prepared.push_back({layer, layer.get(), dpr, std::move(image)});
}

int LayerImagesRenderedAtPaint() { return g_rendered_at_paint.load(); }

// The layer must not be null. The returned reference points into the kept list, so it holds only
// until the next call, which may erase or move the entries.
const QImage& LayerImages::ImageOf(const std::shared_ptr<const formkit::DrawingList>& layer,
                                   double dpr) {
  // Forget the images of layers that are gone; a new layer may reuse an old one's address.
  std::erase_if(kept_, [](const Kept& k) { return k.layer.expired(); });
  for (Kept& k : kept_) {
    if (k.key == layer.get() && k.dpr == dpr) return k.image;
  }
  QImage image = TakePrepared(layer.get(), dpr);
  if (image.isNull()) {
    image = RenderLayer(*layer, dpr);
    ++rendered_;
    ++g_rendered_at_paint;
  }
  // With A and B kept, drawing C drops A; drawing A again then needs another prepared image or a
  // new rendering.
  if (kept_.size() >= 2) kept_.erase(kept_.begin());
  kept_.push_back({layer, layer.get(), dpr, std::move(image)});
  return kept_.back().image;
}

QtCanvas::QtCanvas(QPainter& painter, double width, double height, LayerImages* layers)
    : painter_(painter), width_(width), height_(height), layers_(layers) {
  painter_.setRenderHint(QPainter::Antialiasing, true);
  painter_.setRenderHint(QPainter::TextAntialiasing, true);
}

// Sets both pen and brush each time, since the painter would otherwise go on using those of the
// previous shape.
void QtCanvas::Prepare(const std::optional<formkit::Pen>& outline,
                       std::optional<formkit::Color> fill) {
  painter_.setPen(outline ? ToQPen(*outline) : QPen(Qt::NoPen));
  painter_.setBrush(fill ? QBrush(detail::ToQColor(*fill)) : QBrush(Qt::NoBrush));
}

// Fills this canvas's own size from the painter's current origin, so a layer replayed in place
// clears its own area and not the whole picture box.
void QtCanvas::Clear(formkit::Color back) {
  painter_.fillRect(QRectF(0, 0, PxF(width_), PxF(height_)), detail::ToQColor(back));
}

void QtCanvas::DrawLine(double x1, double y1, double x2, double y2, const formkit::Pen& pen) {
  painter_.setPen(ToQPen(pen));
  painter_.drawLine(QPointF(PxF(x1), PxF(y1)), QPointF(PxF(x2), PxF(y2)));
}

void QtCanvas::DrawRect(double x, double y, double w, double h,
                        const std::optional<formkit::Pen>& outline,
                        std::optional<formkit::Color> fill) {
  Prepare(outline, fill);
  painter_.drawRect(QRectF(PxF(x), PxF(y), PxF(w), PxF(h)));
}

void QtCanvas::DrawEllipse(double x, double y, double w, double h,
                           const std::optional<formkit::Pen>& outline,
                           std::optional<formkit::Color> fill) {
  Prepare(outline, fill);
  painter_.drawEllipse(QRectF(PxF(x), PxF(y), PxF(w), PxF(h)));
}

void QtCanvas::DrawPolygon(const std::vector<formkit::PointF>& points,
                           const std::optional<formkit::Pen>& outline,
                           std::optional<formkit::Color> fill) {
  QPolygonF polygon;
  for (const auto& p : points) polygon << QPointF(PxF(p.x), PxF(p.y));
  Prepare(outline, fill);
  painter_.drawPolygon(polygon);
}

// The point is the upper left corner of the text and also the pivot, which is why the move comes
// before the rotation.
void QtCanvas::DrawText(double x, double y, std::string_view text, const formkit::Font& font,
                        formkit::Color color, double angle) {
  painter_.save();
  painter_.translate(PxF(x), PxF(y));
  painter_.rotate(-angle);  // counter-clockwise on screen, y growing downwards
  painter_.setFont(detail::ToQFont(font));
  painter_.setPen(detail::ToQColor(color));
  const QFontMetricsF metrics(painter_.font());
  // Qt places text by its baseline, so it is lowered by the ascent: with an ascent of 12 the
  // baseline lies 12 pixels below the given point.
  painter_.drawText(QPointF(0, metrics.ascent()), detail::Q(text));
  painter_.restore();
}

void QtCanvas::DrawPolyline(const std::vector<formkit::PointF>& points,
                            const formkit::Pen& pen) {
  if (points.size() < 2) return;
  QPolygonF line;
  for (const auto& p : points) line << QPointF(PxF(p.x), PxF(p.y));
  painter_.setPen(ToQPen(pen));
  painter_.setBrush(Qt::NoBrush);
  painter_.drawPolyline(line);
}

void QtCanvas::DrawPath(const std::vector<std::vector<formkit::PointF>>& rings,
                        const std::optional<formkit::Pen>& outline,
                        std::optional<formkit::Color> fill, int fill_alpha) {
  QPainterPath path;
  // All rings share one path, so a ring inside another cuts a hole. With squares from 0 to 100 and
  // from 20 to 80, the point (10, 10) lies in one and is filled, while (50, 50) lies in two and
  // stays empty.
  path.setFillRule(Qt::OddEvenFill);
  for (const auto& ring : rings) {
    if (ring.empty()) continue;
    QPolygonF polygon;
    for (const auto& p : ring) polygon << QPointF(PxF(p.x), PxF(p.y));
    path.addPolygon(polygon);
    // A polygon is added to a path unclosed; without this the outline would lack the edge from the
    // last point to the first.
    path.closeSubpath();
  }
  painter_.setPen(outline ? ToQPen(*outline) : QPen(Qt::NoPen));
  if (fill) {
    QColor color = detail::ToQColor(*fill);
    color.setAlpha(std::clamp(fill_alpha, 0, 255));
    painter_.setBrush(QBrush(color));
  } else {
    painter_.setBrush(Qt::NoBrush);
  }
  painter_.drawPath(path);
}

void QtCanvas::DrawRgb(double x, double y, int width_px, int height_px,
                       std::shared_ptr<const std::vector<std::int32_t>> pixels) {
  // The product is formed in std::size_t because two large int sides, such as 50000 x 50000, would
  // overflow an int and defeat the comparison.
  if (!pixels || width_px <= 0 || height_px <= 0 ||
      pixels->size() < static_cast<std::size_t>(width_px) * static_cast<std::size_t>(height_px)) {
    return;
  }
  QImage image(width_px, height_px, QImage::Format_RGB32);
  for (int row = 0; row < height_px; ++row) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
    const std::int32_t* src = pixels->data() + static_cast<std::size_t>(row) * width_px;
    for (int col = 0; col < width_px; ++col) {
      // This image format expects the top byte to be FF, so whatever the source holds there is
      // replaced: 0x00FF8000 becomes 0xFFFF8000.
      line[col] = 0xFF000000u | (static_cast<std::uint32_t>(src[col]) & 0x00FFFFFFu);
    }
  }
  painter_.drawImage(QPointF(PxF(x), PxF(y)), image);
}

void QtCanvas::DrawImage(const std::string& path, formkit::PointF upper_left,
                         formkit::PointF upper_right, formkit::PointF lower_left) {
  const QImage image = ReadImage(path);
  if (image.isNull() || image.width() <= 0 || image.height() <= 0) return;
  const double iw = image.width();
  const double ih = image.height();
  const QPointF ul(PxF(upper_left.x), PxF(upper_left.y));
  const QPointF ur(PxF(upper_right.x), PxF(upper_right.y));
  const QPointF ll(PxF(lower_left.x), PxF(lower_left.y));
  // Maps image pixels to the three corners; the fourth follows as in a parallelogram. With a width
  // of 200 and upper corners at x = 10 and x = 110, the first factor is 0.5, so column 200 lands
  // at 10 + 100 = 110.
  const QTransform to_corners((ur.x() - ul.x()) / iw, (ur.y() - ul.y()) / iw,
                              (ll.x() - ul.x()) / ih, (ll.y() - ul.y()) / ih, ul.x(), ul.y());
  painter_.save();
  painter_.setRenderHint(QPainter::SmoothPixmapTransform, true);
  // Combined with the current transform, not replacing it, so that the offset and scale of a layer
  // being replayed in place still count.
  painter_.setTransform(to_corners, true);
  painter_.drawImage(QPointF(0, 0), image);
  painter_.restore();
}

void QtCanvas::SetAntialias(bool on) { painter_.setRenderHint(QPainter::Antialiasing, on); }

void QtCanvas::DrawLayer(std::shared_ptr<const formkit::DrawingList> layer, double x, double y,
                         double scale) {
  if (!layer || !(scale > 0) || !std::isfinite(scale) || layer->Width() <= 0 ||
      layer->Height() <= 0) {
    return;
  }
  const QRectF target(PxF(x), PxF(y), PxF(layer->Width()) * scale,
                      PxF(layer->Height()) * scale);
  painter_.save();
  if (layers_ != nullptr) {
    const QImage& image = layers_->ImageOf(layer, painter_.device()->devicePixelRatioF());
    // At scale 1 the image is drawn at its own size. Fitting it into the target would resample it,
    // as its sides were rounded up to whole pixels.
    if (scale == 1) {
      painter_.drawImage(target.topLeft(), image);
    } else {
      painter_.setRenderHint(QPainter::SmoothPixmapTransform, true);
      painter_.drawImage(target, image);
    }
  } else {
    // The clip is set before the move because the target is in the outer coordinates. It cuts off
    // what the recording draws beyond the layer's edges, as the borders of an image would.
    painter_.setClipRect(target, Qt::IntersectClip);
    painter_.translate(target.topLeft());
    painter_.scale(scale, scale);
    QtCanvas canvas(painter_, layer->Width(), layer->Height());
    layer->Replay(canvas);
  }
  painter_.restore();
}

formkit::TextExtent QtCanvas::MeasureText(std::string_view text, const formkit::Font& font) const {
  return MeasureQtText(font, text);
}

// The height comes from the font alone, so an empty text has no width but still a full line's
// height.
formkit::TextExtent MeasureQtText(const formkit::Font& font, std::string_view text) {
  const QFontMetricsF metrics(detail::ToQFont(font));
  return {detail::TwipsF(metrics.horizontalAdvance(detail::Q(text))),
          detail::TwipsF(metrics.height())};
}

}  // namespace pontivo::qtbind
