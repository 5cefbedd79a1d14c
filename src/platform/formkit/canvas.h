#pragma once
// The drawing surface of a picture box, in twips from the top-left corner of its client area
// (y grows downwards). The desktop binding implements it on its painter; DrawingList records
// the calls so that a picture keeps its drawing ("persistent drawing") and tests can read it.
//
//   pic.SetPaintHandler([this](formkit::Canvas& c) {
//     c.DrawLine(0, 0, c.Width(), c.Height(), {formkit::kBlue, 2});
//     c.DrawText(600, 5180, "12.50", {"Arial", 8}, formkit::kBlack, 90);  // reads upwards
//   });
//
// Text is placed by the top-left corner of its unrotated box and turned counter-clockwise by
// `angle` degrees about that corner (90 reads bottom to top), as the platform's escapement does.
// Pen widths are in pixels (1 pixel = 15 twips), everything else in twips.
//
// A map-style picture also uses: an RGB pixel buffer laid out at a rectangle, an image file
// mapped onto a parallelogram, polylines, paths of several rings filled with the even-odd rule,
// translucent pens and fills, antialiasing switched on or off (on by default), and layers: a
// recorded drawing shown moved and scaled, which the desktop keeps as an image, so that a
// costly drawing can follow a pan or a zoom at the price of copying that image:
//
//   auto layer = std::make_shared<formkit::DrawingList>(c.Width(), c.Height());
//   DrawCostlyMap(*layer);
//   c.DrawLayer(layer, 300, -150, 1);  // the whole layer, 20 pixels right and 10 up

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/formkit/color.h"
#include "platform/formkit/font.h"

namespace pontivo::formkit {

enum class LineStyle { kSolid = 0, kDash = 1, kDot = 2 };

inline constexpr double kTwipsPerPixel = 15;

struct Pen {
  Color color = kBlack;
  double width = 1;  // pixels, fractions allowed
  LineStyle style = LineStyle::kSolid;
  int alpha = 255;          // 0 transparent .. 255 opaque
  bool round_join = false;  // round joins between the segments of a polyline
};

struct PointF {
  double x = 0;
  double y = 0;
};

class DrawingList;

struct TextExtent {
  double width = 0;   // twips
  double height = 0;  // twips
};

class Canvas {
 public:
  virtual ~Canvas() = default;

  virtual double Width() const = 0;   // twips
  virtual double Height() const = 0;  // twips

  virtual void Clear(Color back) = 0;
  virtual void DrawLine(double x1, double y1, double x2, double y2, const Pen& pen) = 0;
  // Outline and fill are each optional.
  virtual void DrawRect(double x, double y, double w, double h, const std::optional<Pen>& outline,
                        std::optional<Color> fill) = 0;
  virtual void DrawEllipse(double x, double y, double w, double h,
                           const std::optional<Pen>& outline, std::optional<Color> fill) = 0;
  virtual void DrawPolygon(const std::vector<PointF>& points, const std::optional<Pen>& outline,
                           std::optional<Color> fill) = 0;
  virtual void DrawText(double x, double y, std::string_view text, const Font& font, Color color,
                        double angle = 0) = 0;
  virtual TextExtent MeasureText(std::string_view text, const Font& font) const = 0;

  // A connected line through the points (nothing for fewer than two).
  virtual void DrawPolyline(const std::vector<PointF>& points, const Pen& pen) = 0;
  // Several rings as one path filled with the even-odd rule (a ring inside another is a hole),
  // the fill `fill_alpha` opaque; each ring is closed.
  virtual void DrawPath(const std::vector<std::vector<PointF>>& rings,
                        const std::optional<Pen>& outline, std::optional<Color> fill,
                        int fill_alpha = 255) = 0;
  // `pixels` (0x00RRGGBB, width_px x height_px, row-major, top row first) one pixel per pixel
  // with its top-left corner at (x, y).
  virtual void DrawRgb(double x, double y, int width_px, int height_px,
                       std::shared_ptr<const std::vector<std::int32_t>> pixels) = 0;
  // The image file stretched onto the parallelogram whose upper-left, upper-right and
  // lower-left corners are given. An image the platform cannot decode draws nothing; ask the
  // host (Host::CanDrawImage) beforehand.
  virtual void DrawImage(const std::string& path, PointF upper_left, PointF upper_right,
                         PointF lower_left) = 0;
  // Antialiasing of everything drawn after the call.
  virtual void SetAntialias(bool on) = 0;
  // The recorded drawing `layer` (its own Width() x Height() from its top-left corner), scaled
  // by `scale` about that corner and placed with the corner at (x, y); what lies beyond its
  // size is not drawn. A desktop may render a layer once into an image and keep that image
  // while the same layer object is drawn again, so the layer must not change once drawn. The
  // canvas's own state (antialiasing) is the same after the call as before it.
  virtual void DrawLayer(std::shared_ptr<const DrawingList> layer, double x, double y,
                         double scale) = 0;
};

// One recorded drawing call. `a` and `b` are the two points of a line, or the corner and the
// size (width, height) of a rectangle, an ellipse or the surface cleared; `points` holds a
// polygon, a polyline or the three corners of an image; `rings` a path; `a` is the anchor of a
// text or the corner of a pixel buffer (`b` then holds its size in pixels); `text` the path of
// an image; `flag` the antialiasing switched to; `layer` a layer, placed at `a` and scaled by
// `scale`.
struct DrawOp {
  enum class Kind {
    kClear, kLine, kRect, kEllipse, kPolygon, kText,
    kPolyline, kPath, kRgb, kImage, kAntialias, kLayer
  };
  Kind kind = Kind::kLine;
  PointF a;
  PointF b;
  std::vector<PointF> points;
  std::optional<Pen> pen;
  std::optional<Color> fill;
  std::string text;
  Font font;
  Color color = kBlack;
  double angle = 0;
  std::vector<std::vector<PointF>> rings;
  int fill_alpha = 255;
  std::shared_ptr<const std::vector<std::int32_t>> pixels;
  bool flag = false;
  std::shared_ptr<const DrawingList> layer;
  double scale = 1;
};

// A canvas that records every call and replays it onto another canvas. Text is measured by
// the installed host. Clear() records a fill and drops everything drawn before it.
class DrawingList : public Canvas {
 public:
  DrawingList() = default;
  DrawingList(double width, double height) : width_(width), height_(height) {}

  void SetSize(double width, double height);
  // Called after every recorded call (a picture box repaints from it).
  void SetOnChange(std::function<void()> on_change) { on_change_ = std::move(on_change); }

  const std::vector<DrawOp>& Ops() const { return ops_; }
  void Reset();  // forget every call
  // Replays every call onto `target`; with `stop`, stops before the next call once it is set
  // (work off the window's thread that is no longer wanted). False when it stopped.
  bool Replay(Canvas& target, const std::atomic<bool>* stop = nullptr) const;

  double Width() const override { return width_; }
  double Height() const override { return height_; }
  void Clear(Color back) override;
  void DrawLine(double x1, double y1, double x2, double y2, const Pen& pen) override;
  void DrawRect(double x, double y, double w, double h, const std::optional<Pen>& outline,
                std::optional<Color> fill) override;
  void DrawEllipse(double x, double y, double w, double h, const std::optional<Pen>& outline,
                   std::optional<Color> fill) override;
  void DrawPolygon(const std::vector<PointF>& points, const std::optional<Pen>& outline,
                   std::optional<Color> fill) override;
  void DrawText(double x, double y, std::string_view text, const Font& font, Color color,
                double angle = 0) override;
  TextExtent MeasureText(std::string_view text, const Font& font) const override;
  void DrawPolyline(const std::vector<PointF>& points, const Pen& pen) override;
  void DrawPath(const std::vector<std::vector<PointF>>& rings, const std::optional<Pen>& outline,
                std::optional<Color> fill, int fill_alpha = 255) override;
  void DrawRgb(double x, double y, int width_px, int height_px,
               std::shared_ptr<const std::vector<std::int32_t>> pixels) override;
  void DrawImage(const std::string& path, PointF upper_left, PointF upper_right,
                 PointF lower_left) override;
  void SetAntialias(bool on) override;
  void DrawLayer(std::shared_ptr<const DrawingList> layer, double x, double y,
                 double scale) override;

 private:
  void Add(DrawOp op);

  double width_ = 0;
  double height_ = 0;
  std::vector<DrawOp> ops_;
  std::function<void()> on_change_;
};

}  // namespace pontivo::formkit
