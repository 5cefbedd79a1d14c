// The input dialogs on the Qt binding (offscreen platform): the nala-section plot is painted by
// its picture box from the drawing model, and every dialog is grabbed to a PNG in the build
// folder so that its layout can be looked at.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <string>

#include "app/num_helper.h"
#include "design_input/design_globals.h"
#include "design_input/frm_data.h"
#include "design_input/frm_grge.h"
#include "design_input/input_dialogs.h"
#include "design_input/placeholders.h"
#include "design_input/project_files.h"
#include "platform/formkit/forms.h"
#include "platform/formkit/testing/test_host.h"
#include "platform/qt/form_window.h"
#include "platform/qt/qt_host.h"
#include "qt_desktop_fixture.h"

namespace pontivo::design_input {
namespace {

namespace fk = formkit;

class DialogScreens : public test::QtDesktopTest {
 protected:
  DialogScreens() : QtDesktopTest("pontivo-dialogs-qt") { InstallInputDialogs(); }
  ~DialogScreens() override {
    fk::Forms::Reset();
    for (const char* name :
         {"frmSilt", "frmSurface", "frmFormulas", "frmHGrade2", "frmStream", "frmGrge"}) {
      ProvideWindow(name, {});
    }
  }

  // Shows the window modeless (a modal show would wait for the engineer), grabs its client area
  // to a PNG and returns it.
  QImage Grab(fk::Form& form) {
    form.Show(fk::ShowMode::kModeless);
    QCoreApplication::processEvents();
    qtbind::FormWindow* w = host_.WindowOf(form);
    EXPECT_NE(w, nullptr);
    if (w == nullptr) return {};
    const QImage image = w->Client()->grab().toImage();
    const std::filesystem::path out = PONTIVO_SCREEN_DIR;
    std::filesystem::create_directories(out);
    EXPECT_TRUE(image.save(QString::fromStdString((out / (form.Name() + ".png")).string())));
    return image;
  }

  // Whether a pixel of the colour test lies within `reach` pixels of (x, y).
  static bool Near(const QImage& image, int x, int y, int reach,
                   const std::function<bool(const QColor&)>& test) {
    for (int dy = -reach; dy <= reach; ++dy) {
      for (int dx = -reach; dx <= reach; ++dx) {
        const QPoint p(x + dx, y + dy);
        if (image.valid(p) && test(image.pixelColor(p))) return true;
      }
    }
    return false;
  }

};

TEST_F(DialogScreens, NalaPlotIsPaintedFromItsModel) {
  auto& data = fk::Forms::Get<FrmData>();
  auto& g = data.Grid("MSFG1", 0);
  g.SetRows(4);
  const char* rows[3][3] = {{"1", "0", "100.4"}, {"2", "10", "98.2"}, {"3", "20", "100.9"}};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) g.SetTextMatrix(r + 1, c, rows[r][c]);
  }
  data.Txt("txtHFL").SetText("99.5");

  auto& plot = fk::Forms::Get<FrmGrge>();
  plot.Show(fk::ShowMode::kModeless);
  plot.RaiseActivate();  // the drawing runs once, on the first activation
  ASSERT_EQ(plot.Plot().PointCount(), 3);
  const QImage image = Grab(plot);
  ASSERT_FALSE(image.isNull());

  // Picture at (120, 600) twips with a 2-pixel border; 15 twips to the pixel.
  auto px = [](double twips_in_pic, int offset) {
    return static_cast<int>((offset + twips_in_pic) / 15.0 + 2);
  };
  const auto blue = [](const QColor& c) {
    return c.blue() > 180 && c.red() < 120 && c.green() < 120;
  };
  const auto red = [](const QColor& c) {
    return c.red() > 180 && c.green() < 120 && c.blue() < 120;
  };
  const auto white = [](const QColor& c) { return c == QColor(255, 255, 255); };
  // The level axis and the base line in blue, the band lines in red.
  EXPECT_TRUE(Near(image, px(1000, 120), px(2000, 600), 2, blue));
  EXPECT_TRUE(Near(image, px(6000, 120), px(4000, 600), 2, blue));
  EXPECT_TRUE(Near(image, px(6000, 120), px(4600, 600), 2, red));
  // The HFL line at 99.5 (dashed: somewhere along a short stretch).
  bool hfl = false;
  for (int x = 3000; x < 3600 && !hfl; x += 15)
    hfl = Near(image, px(x, 120), px(2827.5, 600), 1, red);
  EXPECT_TRUE(hfl);
  // The picture's background is white away from the drawing.
  EXPECT_TRUE(white(image.pixelColor(px(8000, 120), px(400, 600))));
  EXPECT_TRUE(prompts_.Messages().empty());
}

TEST_F(DialogScreens, EveryDialogShows) {
  fk::Forms::Get<FrmData>().Load();
  for (const char* name : {"frmSilt", "frmSurface", "frmFormulas", "frmHGrade2", "frmStream"}) {
    SCOPED_TRACE(name);
    fk::Form& form = LinkedWindow(name);
    const QImage image = Grab(form);
    EXPECT_EQ(image.width(), form.ScaleWidth() / 15);
    form.Unload();
  }
  EXPECT_TRUE(prompts_.Messages().empty());
}

}  // namespace
}  // namespace pontivo::design_input
