// The main design window on the Qt binding (offscreen platform): it shows with its client area,
// the lamp and the window colour where the model puts them, and each page of SSTab1 is grabbed
// to a PNG in the build folder so that the layout can be looked at.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <filesystem>
#include <iostream>
#include <string>

#include "app/num_helper.h"
#include "design_input/design_globals.h"
#include "design_input/frm_data.h"
#include "design_input/project_files.h"
#include "platform/formkit/forms.h"
#include "platform/formkit/testing/test_host.h"
#include "platform/qt/form_window.h"
#include "platform/qt/qt_host.h"
#include "qt_desktop_fixture.h"

namespace pontivo::design_input {
namespace {

namespace fk = formkit;

class FrmDataScreens : public test::QtDesktopTest {
 protected:
  FrmDataScreens() : QtDesktopTest("pontivo-frmdata-qt") {}
};

TEST_F(FrmDataScreens, EveryPageShowsAndIsGrabbed) {
  auto& f = fk::Forms::Get<FrmData>();
  f.Show();
  QCoreApplication::processEvents();
  qtbind::FormWindow* w = host_.WindowOf(f);
  ASSERT_NE(w, nullptr);
  // 15 twips to the pixel.
  EXPECT_EQ(w->Client()->size(), QSize(14310 / 15, 9300 / 15));

  const std::filesystem::path out = PONTIVO_SCREEN_DIR;
  std::filesystem::create_directories(out);
  auto& tabs = f.Tab("SSTab1");
  for (int page = 0; page < FrmData::kPageCount; ++page) {
    SCOPED_TRACE(tabs.TabCaption(page));
    tabs.SetTab(page);
    QCoreApplication::processEvents();
    const QImage image = w->grab().toImage();
    const auto file =
        out / ("frmData-" + std::to_string(page) + "-" + tabs.TabCaption(page) + ".png");
    ASSERT_TRUE(image.save(QString::fromStdString(file.string())));
    std::cout << "page grabbed to " << file.string() << '\n';

    const int bar = w->height() - w->Client()->height();
    // The lamp (13680 + 247, 60 + 247 twips) is yellow on every page, and the window's colour
    // shows between the name field and the page control.
    EXPECT_EQ(image.pixelColor((13680 + 247) / 15, bar + (60 + 247) / 15), QColor(255, 255, 0));
    EXPECT_EQ(image.pixelColor(60 / 15, bar + 1050 / 15), QColor(192, 255, 255));
  }

  // For review: the pages "Data" and "Obstruction" with every control that the option rules can
  // show made visible, and the working-section page of SSTab3.
  for (const char* name :
       {"lbl(4)", "txtC", "lblRTL", "txtRTL", "chkPCC", "lbl(142)", "txtOFL", "lblOFL", "cmdOFL",
        "lblForDischarge(2)", "lblFor(3)", "lblForDischarge(3)", "txtAddDis", "lbl(96)",
        "lblMDis(2)", "txtVClr(1)", "lbl(158)", "txtSBC", "fra5"}) {
    for (fk::Control* c : f.Controls()) {
      if (c->FullName() == name) c->SetVisible(true);
    }
  }
  const struct {
    int page;
    int section;
    const char* file;
  } reviews[] = {{FrmData::kPageData, 0, "frmData-0-Data-all.png"},
                 {FrmData::kPageData, 4, "frmData-0-Data-LSect.png"},
                 {FrmData::kPageObstruction, 0, "frmData-6-Obstruction-all.png"}};
  for (const auto& r : reviews) {
    tabs.SetTab(r.page);
    f.Tab("SSTab3").SetTab(r.section);
    QCoreApplication::processEvents();
    ASSERT_TRUE(w->grab().toImage().save(QString::fromStdString((out / r.file).string())));
  }
  EXPECT_TRUE(prompts_.Messages().empty());
}

}  // namespace
}  // namespace pontivo::design_input
