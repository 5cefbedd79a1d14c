// The Qt painter behind the canvas: pixel buffers, images stretched onto parallelograms,
// even-odd paths with translucent fills, dashed polylines, antialiasing off, and which image
// files it agrees to decode.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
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
