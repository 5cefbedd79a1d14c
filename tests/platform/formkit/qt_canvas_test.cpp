// The Qt painter behind the canvas: pixel buffers, images stretched onto parallelograms,
// even-odd paths with translucent fills, dashed polylines, antialiasing off, layers moved and
// scaled (painted directly or from their kept image, alike), and which image files it agrees to
// decode.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <atomic>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/formkit/canvas.h"
#include "platform/qt/qt_canvas.h"
#include "support/temp_dir.h"

namespace pontivo::qtbind {
namespace {

namespace fk = formkit;
constexpr double kTw = fk::kTwipsPerPixel;

class QtCanvasTest : public ::testing::Test {
 protected:
  QtCanvasTest() : image_(40, 40, QImage::Format_RGB32) { image_.fill(Qt::white); }

  // Records with a drawing list and replays onto the image, so the recorder is covered too.
  void Paint(const std::function<void(fk::Canvas&)>& draw) {
    fk::DrawingList list(40 * kTw, 40 * kTw);
    draw(list);
    QPainter painter(&image_);
    QtCanvas canvas(painter, 40 * kTw, 40 * kTw);
    list.Replay(canvas);
  }
  QColor At(int x, int y) const { return image_.pixelColor(x, y); }

  // A 16 x 16 PNG, red on the left half and blue on the right.
  std::string HalfAndHalfPng() {
    QImage tile(16, 16, QImage::Format_RGB32);
    tile.fill(Qt::blue);
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 8; ++x) tile.setPixelColor(x, y, Qt::red);
    }
    const std::string path = (dir_ / "tile.png").string();
    EXPECT_TRUE(tile.save(QString::fromStdString(path)));
    return path;
  }

  test::TempDir dir_;
  QImage image_;
};

TEST_F(QtCanvasTest, PixelBufferAtARectangle) {
  auto pixels = std::make_shared<const std::vector<std::int32_t>>(
      std::vector<std::int32_t>{0x102030, 0x405060, 0x708090, 0xA0B0C0, 0xD0E0F0, 0x010203});
  Paint([&](fk::Canvas& c) { c.DrawRgb(10 * kTw, 5 * kTw, 3, 2, pixels); });
  EXPECT_EQ(At(10, 5), QColor(0x10, 0x20, 0x30));
  EXPECT_EQ(At(12, 5), QColor(0x70, 0x80, 0x90));
  EXPECT_EQ(At(12, 6), QColor(0x01, 0x02, 0x03));
  EXPECT_EQ(At(13, 5), QColor(Qt::white));
  EXPECT_EQ(At(10, 7), QColor(Qt::white));
}

TEST_F(QtCanvasTest, ImageOntoAParallelogram) {
  const std::string path = HalfAndHalfPng();
  // Stretched twice: the red half covers x 0..15.
  Paint([&](fk::Canvas& c) {
    c.DrawImage(path, {0, 0}, {32 * kTw, 0}, {0, 32 * kTw});
  });
  EXPECT_EQ(At(6, 16), QColor(Qt::red));
  EXPECT_EQ(At(26, 16), QColor(Qt::blue));
  EXPECT_EQ(At(36, 16), QColor(Qt::white));
  // Mirrored: the upper-left corner on the right.
  image_.fill(Qt::white);
  Paint([&](fk::Canvas& c) {
    c.DrawImage(path, {32 * kTw, 0}, {0, 0}, {32 * kTw, 32 * kTw});
  });
  EXPECT_EQ(At(6, 16), QColor(Qt::blue));
  EXPECT_EQ(At(26, 16), QColor(Qt::red));
  // A file that is no image draws nothing.
  std::ofstream(dir_ / "bad.png") << "\x89PNG\r\n\x1a\n not really";
  image_.fill(Qt::white);
  Paint([&](fk::Canvas& c) {
    c.DrawImage((dir_ / "bad.png").string(), {0, 0}, {32 * kTw, 0}, {0, 32 * kTw});
  });
  EXPECT_EQ(At(6, 16), QColor(Qt::white));
}

TEST_F(QtCanvasTest, EvenOddPathWithTranslucentFill) {
  auto square = [](double a, double b) {
    return std::vector<fk::PointF>{{a * kTw, a * kTw}, {b * kTw, a * kTw}, {b * kTw, b * kTw},
                                   {a * kTw, b * kTw}};
  };
  Paint([&](fk::Canvas& c) {
    c.SetAntialias(false);
    c.DrawPath({square(0, 30), square(10, 20)}, std::nullopt, fk::Rgb(0, 0, 255), 128);
  });
  const QColor ring = At(5, 5);
  EXPECT_EQ(ring.blue(), 255);
  EXPECT_NEAR(ring.red(), 127, 2);  // half-way from white to blue
  EXPECT_EQ(At(15, 15), QColor(Qt::white));  // the hole stays open
  EXPECT_EQ(At(35, 35), QColor(Qt::white));
}

TEST_F(QtCanvasTest, DashedPolylineWithoutAntialiasing) {
  Paint([&](fk::Canvas& c) {
    c.SetAntialias(false);
    c.DrawPolyline({{0, 10 * kTw}, {20 * kTw, 10 * kTw}, {39 * kTw, 10 * kTw}},
                   fk::Pen{fk::Rgb(0, 0, 0), 1, fk::LineStyle::kDash});
    c.DrawPolyline({{0, 20 * kTw}, {39 * kTw, 20 * kTw}}, fk::Pen{fk::Rgb(255, 0, 0), 1});
  });
  int dark = 0, light = 0;
  for (int x = 0; x < 39; ++x) {
    const QColor c = At(x, 10);
    EXPECT_TRUE(c == QColor(Qt::black) || c == QColor(Qt::white)) << x;  // no blending
    (c == QColor(Qt::black) ? dark : light)++;
    EXPECT_EQ(At(x, 20), QColor(Qt::red)) << x;
  }
  EXPECT_GT(dark, 10);
  EXPECT_GT(light, 5);
}

// A layer of 20 x 20 pixels: a grey ground, a translucent antialiased disc and a red cross.
std::shared_ptr<fk::DrawingList> SampleLayer() {
  auto layer = std::make_shared<fk::DrawingList>(20 * kTw, 20 * kTw);
  layer->Clear(fk::Rgb(200, 200, 200));
  layer->DrawPath({{{2 * kTw, 2 * kTw}, {17 * kTw, 3 * kTw}, {9 * kTw, 18 * kTw}}}, std::nullopt,
                  fk::Rgb(30, 144, 255), 70);
  layer->SetAntialias(false);
  layer->DrawLine(0, 10 * kTw, 20 * kTw, 10 * kTw, fk::Pen{fk::Rgb(255, 0, 0), 1});
  layer->DrawLine(10 * kTw, 0, 10 * kTw, 20 * kTw, fk::Pen{fk::Rgb(255, 0, 0), 1});
  return layer;
}

TEST_F(QtCanvasTest, LayerFromItsImageIsTheLayerDrawnDirectly) {
  const auto layer = SampleLayer();
  // Directly: the layer's calls painted where it lies.
  QImage direct(40, 40, QImage::Format_ARGB32_Premultiplied);
  direct.fill(Qt::white);
  {
    QPainter painter(&direct);
    QtCanvas canvas(painter, 40 * kTw, 40 * kTw);
    fk::DrawingList moved(40 * kTw, 40 * kTw);
    moved.DrawLayer(layer, 7 * kTw, 11 * kTw, 1);
    moved.Replay(canvas);
  }
  // From the kept image, twice (the second paint renders nothing new).
  LayerImages images;
  for (int paint = 0; paint < 2; ++paint) {
    QImage kept(40, 40, QImage::Format_ARGB32_Premultiplied);
    kept.fill(Qt::white);
    {
      QPainter painter(&kept);
      QtCanvas canvas(painter, 40 * kTw, 40 * kTw, &images);
      canvas.DrawLayer(layer, 7 * kTw, 11 * kTw, 1);
      // The painter's antialiasing is as it was before the layer (which switched it off).
      EXPECT_TRUE(painter.testRenderHint(QPainter::Antialiasing));
    }
    EXPECT_EQ(kept, direct) << paint;
    EXPECT_EQ(images.Rendered(), 1);
  }
  EXPECT_EQ(direct.pixelColor(17, 11), QColor(255, 0, 0));  // the cross, moved by (7, 11)
  EXPECT_EQ(direct.pixelColor(5, 5), QColor(Qt::white));    // outside the layer
  EXPECT_EQ(direct.pixelColor(8, 29), QColor(200, 200, 200));
}

TEST_F(QtCanvasTest, LayerScaledAboutItsCorner) {
  const auto layer = SampleLayer();
  for (const bool kept : {false, true}) {
    SCOPED_TRACE(kept);
    image_.fill(Qt::white);
    LayerImages images;
    {
      QPainter painter(&image_);
      QtCanvas canvas(painter, 40 * kTw, 40 * kTw, kept ? &images : nullptr);
      canvas.DrawLayer(layer, 0, 0, 2);  // 40 x 40 pixels
    }
    EXPECT_EQ(At(1, 38), QColor(200, 200, 200));  // the ground reaches the far corner
    // The vertical bar, two pixels wide now (blended at its edges when smooth).
    int red_columns = 0;
    for (int x = 17; x < 24; ++x) red_columns += At(x, 38).red() > 220 && At(x, 38).green() < 120;
    EXPECT_GE(red_columns, 1);
    EXPECT_LE(red_columns, 2);
    EXPECT_EQ(At(36, 4), QColor(200, 200, 200));
    EXPECT_EQ(images.Rendered(), kept ? 1 : 0);
    // Half the size: the rest stays as it was.
    image_.fill(Qt::white);
    {
      QPainter painter(&image_);
      QtCanvas canvas(painter, 40 * kTw, 40 * kTw, kept ? &images : nullptr);
      canvas.DrawLayer(layer, 20 * kTw, 20 * kTw, 0.5);
    }
    EXPECT_EQ(At(21, 29), QColor(200, 200, 200));
    EXPECT_EQ(At(31, 31), QColor(Qt::white));
    EXPECT_EQ(At(19, 25), QColor(Qt::white));
    EXPECT_EQ(images.Rendered(), kept ? 1 : 0);
  }
}

TEST_F(QtCanvasTest, NewLayerIsRenderedAgain) {
  LayerImages images;
  QImage target(20, 20, QImage::Format_ARGB32_Premultiplied);
  auto paint = [&](const std::shared_ptr<const fk::DrawingList>& layer) {
    QPainter painter(&target);
    QtCanvas canvas(painter, 20 * kTw, 20 * kTw, &images);
    canvas.DrawLayer(layer, 0, 0, 1);
  };
  auto first = SampleLayer();
  paint(first);
  paint(first);
  EXPECT_EQ(images.Rendered(), 1);
  auto second = std::make_shared<fk::DrawingList>(20 * kTw, 20 * kTw);
  second->Clear(fk::Rgb(0, 128, 0));
  paint(second);
  EXPECT_EQ(target.pixelColor(3, 3), QColor(0, 128, 0));
  EXPECT_EQ(images.Rendered(), 2);
  // A layer gone and a new one made in its place is not taken for the old one.
  first.reset();
  second.reset();
  auto third = std::make_shared<fk::DrawingList>(20 * kTw, 20 * kTw);
  third->Clear(fk::Rgb(0, 0, 128));
  paint(third);
  EXPECT_EQ(target.pixelColor(3, 3), QColor(0, 0, 128));
  EXPECT_EQ(images.Rendered(), 3);
}

// A layer's image prepared on another thread is what its first paint shows, without rendering
// it again; an image prepared for another pixel ratio is not taken.
TEST_F(QtCanvasTest, PreparedLayerImageIsTakenByThePaint) {
  const auto layer = SampleLayer();
  std::thread([&] { PrepareLayerImage(layer, 1); }).join();
  LayerImages images;
  QImage target(40, 40, QImage::Format_ARGB32_Premultiplied);
  auto paint = [&](LayerImages* kept) {
    target.fill(Qt::white);
    QPainter painter(&target);
    QtCanvas canvas(painter, 40 * kTw, 40 * kTw, kept);
    canvas.DrawLayer(layer, 7 * kTw, 11 * kTw, 1);
  };
  const int at_paint = LayerImagesRenderedAtPaint();
  paint(&images);
  EXPECT_EQ(images.Rendered(), 0);
  EXPECT_EQ(LayerImagesRenderedAtPaint(), at_paint);
  const QImage prepared = target;
  paint(nullptr);
  EXPECT_EQ(prepared, target) << "the prepared image is the layer drawn directly";
  // Taken once: another set of kept images renders it itself.
  LayerImages others;
  paint(&others);
  EXPECT_EQ(others.Rendered(), 1);

  // Prepared for a ratio of 2: not taken at 1.
  auto second = std::make_shared<fk::DrawingList>(20 * kTw, 20 * kTw);
  second->Clear(fk::Rgb(0, 128, 0));
  PrepareLayerImage(second, 2);
  LayerImages fresh;
  {
    QPainter painter(&target);
    QtCanvas canvas(painter, 40 * kTw, 40 * kTw, &fresh);
    canvas.DrawLayer(second, 0, 0, 1);
  }
  EXPECT_EQ(fresh.Rendered(), 1);
  EXPECT_EQ(target.pixelColor(3, 3), QColor(0, 128, 0));
}

// A preparation whose picture is no longer wanted gives up and keeps no image: the paint renders
// the layer itself.
TEST_F(QtCanvasTest, StoppedPreparationKeepsNoImage) {
  const auto layer = SampleLayer();
  std::atomic<bool> stop{true};
  std::thread([&] { PrepareLayerImage(layer, 1, &stop); }).join();
  LayerImages images;
  QImage target(40, 40, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&target);
  QtCanvas canvas(painter, 40 * kTw, 40 * kTw, &images);
  canvas.DrawLayer(layer, 0, 0, 1);
  EXPECT_EQ(images.Rendered(), 1);
}

TEST_F(QtCanvasTest, DecodesOnlyReadableImagesOfSaneSize) {
  EXPECT_TRUE(CanDecodeImage(HalfAndHalfPng()));
  QImage wide(5000, 1, QImage::Format_RGB32);
  wide.fill(Qt::green);
  const std::string wide_path = (dir_ / "wide.png").string();
  ASSERT_TRUE(wide.save(QString::fromStdString(wide_path)));
  EXPECT_FALSE(CanDecodeImage(wide_path));
  std::ofstream(dir_ / "text.png") << "<html>not an image</html>";
  EXPECT_FALSE(CanDecodeImage((dir_ / "text.png").string()));
  EXPECT_FALSE(CanDecodeImage((dir_ / "missing.png").string()));
}

}  // namespace
}  // namespace pontivo::qtbind
