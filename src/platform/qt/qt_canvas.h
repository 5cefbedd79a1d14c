#pragma once
// The picture-box canvas on a QPainter: twips in, pixels out (15 twips per pixel). The
// binding paints every picture box through it; it can also paint a model drawing into any
// QPaintDevice (a QImage for an export, for instance):
//
//   QImage img(800, 600, QImage::Format_ARGB32);
//   QPainter p(&img);
//   pontivo::qtbind::QtCanvas canvas(p, 800 * 15, 600 * 15);
//   form.Pic("pic").Render(canvas);

#include <QImage>
#include <QPainter>
#include <atomic>
#include <memory>
#include <vector>

#include "platform/formkit/canvas.h"

namespace pontivo::qtbind {

// Images of layers (Canvas::DrawLayer), kept from one paint to the next: each layer object is
// rendered once (for the painter's device pixel ratio) while it is alive, unless its image was
// prepared beforehand (PrepareLayerImage), which is then taken over. Holds the images of the
// last two layers drawn.
class LayerImages {
 public:
  // The image of `layer`: the kept one, else the prepared one, else rendered now.
  const QImage& ImageOf(const std::shared_ptr<const formkit::DrawingList>& layer, double dpr);
  // How many layers have been rendered into an image here so far (prepared ones not counted).
  int Rendered() const { return rendered_; }

 private:
  struct Kept {
    std::weak_ptr<const formkit::DrawingList> layer;
    const formkit::DrawingList* key = nullptr;
    double dpr = 1;
    QImage image;
  };
  std::vector<Kept> kept_;  // the most recent last
  int rendered_ = 0;
};

class QtCanvas : public formkit::Canvas {
 public:
  // `width` and `height` are the surface's size in twips. With `layers`, layers are drawn from
  // the images kept there; without, each is painted from its recording every time.
  QtCanvas(QPainter& painter, double width, double height, LayerImages* layers = nullptr);

  double Width() const override { return width_; }
  double Height() const override { return height_; }
  void Clear(formkit::Color back) override;
  void DrawLine(double x1, double y1, double x2, double y2, const formkit::Pen& pen) override;
  void DrawRect(double x, double y, double w, double h, const std::optional<formkit::Pen>& outline,
                std::optional<formkit::Color> fill) override;
  void DrawEllipse(double x, double y, double w, double h,
                   const std::optional<formkit::Pen>& outline,
                   std::optional<formkit::Color> fill) override;
  void DrawPolygon(const std::vector<formkit::PointF>& points,
                   const std::optional<formkit::Pen>& outline,
                   std::optional<formkit::Color> fill) override;
  void DrawText(double x, double y, std::string_view text, const formkit::Font& font,
                formkit::Color color, double angle = 0) override;
  formkit::TextExtent MeasureText(std::string_view text, const formkit::Font& font) const override;
  void DrawPolyline(const std::vector<formkit::PointF>& points, const formkit::Pen& pen) override;
  void DrawPath(const std::vector<std::vector<formkit::PointF>>& rings,
                const std::optional<formkit::Pen>& outline, std::optional<formkit::Color> fill,
                int fill_alpha = 255) override;
  void DrawRgb(double x, double y, int width_px, int height_px,
               std::shared_ptr<const std::vector<std::int32_t>> pixels) override;
  void DrawImage(const std::string& path, formkit::PointF upper_left,
                 formkit::PointF upper_right, formkit::PointF lower_left) override;
  void SetAntialias(bool on) override;
  void DrawLayer(std::shared_ptr<const formkit::DrawingList> layer, double x, double y,
                 double scale) override;

 private:
  void Prepare(const std::optional<formkit::Pen>& outline, std::optional<formkit::Color> fill);

  QPainter& painter_;
  double width_;
  double height_;
  LayerImages* layers_;
};

// Renders the image of `layer` for the device pixel ratio `dpr` now, on any thread, and keeps it
// (for a few layers at a time, while each is alive) until a paint takes it over. Once `stop` is
// found set, the rendering ends and nothing is kept.
void PrepareLayerImage(const std::shared_ptr<const formkit::DrawingList>& layer, double dpr,
                       const std::atomic<bool>* stop = nullptr);
// How many layer images all paints have had to render themselves, in the whole program.
int LayerImagesRenderedAtPaint();

// Whether DrawImage can decode the file: an image format Qt reads, at most 4096 x 4096
// pixels, read under an allocation limit.
bool CanDecodeImage(const std::string& path);

// Size of a text in a font, in twips, as Qt lays it out.
formkit::TextExtent MeasureQtText(const formkit::Font& font, std::string_view text);

}  // namespace pontivo::qtbind
