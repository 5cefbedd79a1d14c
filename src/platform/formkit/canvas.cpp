/*
 * Records drawing calls as a list of self-contained operations and plays them back later onto
 * another canvas. Each drawing method packs its arguments into one DrawOp and hands it to Add,
 * which appends it and notifies the listener, if one is set. Replay walks the list in recorded
 * order and turns each operation back into the matching call, so the fields a method fills and
 * those its case reads must stay in step. Order matters, because later operations paint over
 * earlier ones and antialiasing switches affect what follows.
 */
#include "platform/formkit/canvas.h"

#include <utility>

#include "platform/formkit/host.h"

namespace pontivo::formkit {

// Leaves the recorded operations as they are and does not notify the listener; only a later Clear
// records the new size.
void DrawingList::SetSize(double width, double height) {
  width_ = width;
  height_ = height;
}

// Unlike Clear, this records nothing and does not call the listener.
void DrawingList::Reset() { ops_.clear(); }

void DrawingList::Add(DrawOp op) {
  // The operation is stored before the listener runs, so a repaint started from the callback
  // already sees it.
  ops_.push_back(std::move(op));
  if (on_change_) on_change_();
}

// The target must not be this same list, since its Add would grow ops_ while the loop iterates
// over it.
bool DrawingList::Replay(Canvas& target, const std::atomic<bool>* stop) const {
  for (const DrawOp& op : ops_) {
    // Relaxed order is enough because the flag carries no other data. A stop leaves the target
    // with the operations played so far.
    if (stop != nullptr && stop->load(std::memory_order_relaxed)) return false;
    switch (op.kind) {
      case DrawOp::Kind::kClear:
        target.Clear(op.color);
        break;
      case DrawOp::Kind::kLine:
        // The pen can be dereferenced unchecked here and for polylines, because those two
        // recording methods always set it; shapes pass the optional on, possibly empty.
        target.DrawLine(op.a.x, op.a.y, op.b.x, op.b.y, *op.pen);
        break;
      case DrawOp::Kind::kRect:
        target.DrawRect(op.a.x, op.a.y, op.b.x, op.b.y, op.pen, op.fill);
        break;
      case DrawOp::Kind::kEllipse:
        target.DrawEllipse(op.a.x, op.a.y, op.b.x, op.b.y, op.pen, op.fill);
        break;
      case DrawOp::Kind::kPolygon:
        target.DrawPolygon(op.points, op.pen, op.fill);
        break;
      case DrawOp::Kind::kText:
        target.DrawText(op.a.x, op.a.y, op.text, op.font, op.color, op.angle);
        break;
      case DrawOp::Kind::kPolyline:
        target.DrawPolyline(op.points, *op.pen);
        break;
      case DrawOp::Kind::kPath:
        target.DrawPath(op.rings, op.pen, op.fill, op.fill_alpha);
        break;
      case DrawOp::Kind::kRgb:
        target.DrawRgb(op.a.x, op.a.y, static_cast<int>(op.b.x), static_cast<int>(op.b.y),
                       op.pixels);
        break;
      case DrawOp::Kind::kImage:
        target.DrawImage(op.text, op.points[0], op.points[1], op.points[2]);
        break;
      case DrawOp::Kind::kAntialias:
        target.SetAntialias(op.flag);
        break;
      case DrawOp::Kind::kLayer:
        target.DrawLayer(op.layer, op.a.x, op.a.y, op.scale);
        break;
    }
  }
  return true;
}

void DrawingList::Clear(Color back) {
  // Earlier antialiasing switches are dropped along with the drawing, so replay then starts from
  // the target's own setting.
  ops_.clear();
  DrawOp op;
  op.kind = DrawOp::Kind::kClear;
  // The size is kept for readers of Ops(); Replay passes on only the colour.
  op.b = {width_, height_};
  op.color = back;
  Add(std::move(op));
}

void DrawingList::DrawLine(double x1, double y1, double x2, double y2, const Pen& pen) {
  DrawOp op;
  op.kind = DrawOp::Kind::kLine;
  op.a = {x1, y1};
  op.b = {x2, y2};
  op.pen = pen;
  Add(std::move(op));
}

void DrawingList::DrawRect(double x, double y, double w, double h,
                           const std::optional<Pen>& outline, std::optional<Color> fill) {
  DrawOp op;
  op.kind = DrawOp::Kind::kRect;
  op.a = {x, y};
  op.b = {w, h};
  op.pen = outline;
  op.fill = fill;
  Add(std::move(op));
}

void DrawingList::DrawEllipse(double x, double y, double w, double h,
                              const std::optional<Pen>& outline, std::optional<Color> fill) {
  DrawOp op;
  op.kind = DrawOp::Kind::kEllipse;
  op.a = {x, y};
  op.b = {w, h};
  op.pen = outline;
  op.fill = fill;
  Add(std::move(op));
}

void DrawingList::DrawPolygon(const std::vector<PointF>& points, const std::optional<Pen>& outline,
                              std::optional<Color> fill) {
  DrawOp op;
  op.kind = DrawOp::Kind::kPolygon;
  op.points = points;
  op.pen = outline;
  op.fill = fill;
  Add(std::move(op));
}

void DrawingList::DrawText(double x, double y, std::string_view text, const Font& font, Color color,
                           double angle) {
  DrawOp op;
  op.kind = DrawOp::Kind::kText;
  op.a = {x, y};
  // Copies the characters, so the caller's buffer need not outlive the call.
  op.text = text;
  op.font = font;
  op.color = color;
  op.angle = angle;
  Add(std::move(op));
}

void DrawingList::DrawPolyline(const std::vector<PointF>& points, const Pen& pen) {
  DrawOp op;
  op.kind = DrawOp::Kind::kPolyline;
  op.points = points;
  op.pen = pen;
  Add(std::move(op));
}

void DrawingList::DrawPath(const std::vector<std::vector<PointF>>& rings,
                           const std::optional<Pen>& outline, std::optional<Color> fill,
                           int fill_alpha) {
  DrawOp op;
  op.kind = DrawOp::Kind::kPath;
  op.rings = rings;
  op.pen = outline;
  op.fill = fill;
  op.fill_alpha = fill_alpha;
  Add(std::move(op));
}

void DrawingList::DrawRgb(double x, double y, int width_px, int height_px,
                          std::shared_ptr<const std::vector<std::int32_t>> pixels) {
  DrawOp op;
  op.kind = DrawOp::Kind::kRgb;
  op.a = {x, y};
  // Any 32-bit int fits a double exactly, so the cast back in Replay returns the same pixel
  // counts.
  op.b = {static_cast<double>(width_px), static_cast<double>(height_px)};
  // The buffer is shared, not copied, so changing its pixels afterwards would change what replay
  // draws.
  op.pixels = std::move(pixels);
  Add(std::move(op));
}

void DrawingList::DrawImage(const std::string& path, PointF upper_left, PointF upper_right,
                            PointF lower_left) {
  DrawOp op;
  op.kind = DrawOp::Kind::kImage;
  op.text = path;
  // Exactly three corners in this order, which Replay reads by index.
  op.points = {upper_left, upper_right, lower_left};
  Add(std::move(op));
}

void DrawingList::SetAntialias(bool on) {
  DrawOp op;
  op.kind = DrawOp::Kind::kAntialias;
  op.flag = on;
  Add(std::move(op));
}

void DrawingList::DrawLayer(std::shared_ptr<const DrawingList> layer, double x, double y,
                            double scale) {
  DrawOp op;
  op.kind = DrawOp::Kind::kLayer;
  op.a = {x, y};
  // Shared ownership keeps the layer alive for as long as this operation is in the list.
  op.layer = std::move(layer);
  op.scale = scale;
  Add(std::move(op));
}

TextExtent DrawingList::MeasureText(std::string_view text, const Font& font) const {
  // Answers at once from the current host and records nothing.
  return CurrentHost().MeasureText(font, text);
}

}  // namespace pontivo::formkit
