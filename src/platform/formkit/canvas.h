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

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/formkit/color.h"
#include "platform/formkit/font.h"

namespace pontivo::formkit {

enum class LineStyle { kSolid = 0, kDash = 1, kDot = 2 };

struct Pen {
  Color color = kBlack;
  int width = 1;  // pixels
  LineStyle style = LineStyle::kSolid;
};

struct PointF {
  double x = 0;
  double y = 0;
};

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
};

// One recorded drawing call. `a` and `b` are the two points of a line, or the corner and the
// size (width, height) of a rectangle, an ellipse or the surface cleared; `points` holds a
// polygon; `a` is the anchor of a text.
struct DrawOp {
  enum class Kind { kClear, kLine, kRect, kEllipse, kPolygon, kText };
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
  void Replay(Canvas& target) const;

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

 private:
  void Add(DrawOp op);

  double width_ = 0;
  double height_ = 0;
  std::vector<DrawOp> ops_;
  std::function<void()> on_change_;
};

}  // namespace pontivo::formkit
