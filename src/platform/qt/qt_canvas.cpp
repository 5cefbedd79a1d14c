#include "platform/qt/qt_canvas.h"

#include <QFontMetricsF>
#include <QPolygonF>

#include "platform/qt/detail/convert.h"

namespace pontivo::qtbind {

using detail::PxF;

namespace {

QPen ToQPen(const formkit::Pen& pen) {
  QPen p(detail::ToQColor(pen.color));
  p.setWidthF(pen.width <= 0 ? 1.0 : pen.width);
  p.setStyle(pen.style == formkit::LineStyle::kDash  ? Qt::DashLine
             : pen.style == formkit::LineStyle::kDot ? Qt::DotLine
                                                     : Qt::SolidLine);
  return p;
}

}  // namespace

QtCanvas::QtCanvas(QPainter& painter, double width, double height)
    : painter_(painter), width_(width), height_(height) {
  painter_.setRenderHint(QPainter::Antialiasing, true);
  painter_.setRenderHint(QPainter::TextAntialiasing, true);
}

void QtCanvas::Prepare(const std::optional<formkit::Pen>& outline,
                       std::optional<formkit::Color> fill) {
  painter_.setPen(outline ? ToQPen(*outline) : QPen(Qt::NoPen));
  painter_.setBrush(fill ? QBrush(detail::ToQColor(*fill)) : QBrush(Qt::NoBrush));
}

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

void QtCanvas::DrawText(double x, double y, std::string_view text, const formkit::Font& font,
                        formkit::Color color, double angle) {
  painter_.save();
  painter_.translate(PxF(x), PxF(y));
  painter_.rotate(-angle);  // counter-clockwise on screen, y growing downwards
  painter_.setFont(detail::ToQFont(font));
  painter_.setPen(detail::ToQColor(color));
  const QFontMetricsF metrics(painter_.font());
  painter_.drawText(QPointF(0, metrics.ascent()), detail::Q(text));
  painter_.restore();
}

formkit::TextExtent QtCanvas::MeasureText(std::string_view text, const formkit::Font& font) const {
  return MeasureQtText(font, text);
}

formkit::TextExtent MeasureQtText(const formkit::Font& font, std::string_view text) {
  const QFontMetricsF metrics(detail::ToQFont(font));
  return {detail::TwipsF(metrics.horizontalAdvance(detail::Q(text))),
          detail::TwipsF(metrics.height())};
}

}  // namespace pontivo::qtbind
