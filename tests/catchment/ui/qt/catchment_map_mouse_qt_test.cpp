// The catchment map's mouse on the Qt binding (offscreen) with real events through the window
// system, as the desktop delivers them: a run that ends with its message box while the left
// button is down on the map. The box takes the release; the map must end its drag then, follow
// no mouse afterwards and pick no outlet from a release or a press that only ends the drag.

// Mouse events go through the window system (and its modal blocking), not straight to the
// widget.
#define QTEST_QPA_MOUSE_HANDLING
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <string>

#include "catchment/core/records.h"
#include "catchment/ui/frm_main_catchment.h"
#include "catchment/ui/map_view.h"
#include "platform/formkit/canvas.h"
#include "platform/qt/qt_host.h"
#include "platform/qt/qt_prompts.h"
#include "qt_session.h"

namespace pontivo::catchment::ui {
namespace {

namespace fk = formkit;

TEST(CatchmentMapMouseQt, RunEndingWithABoxEndsTheDragAndPicksNothing) {
  const std::string dem = PONTIVO_SHARED_DIR "/dem/pyflwdir_rhine_elv0.tif";
  if (!std::filesystem::exists(dem)) GTEST_SKIP() << "missing " << dem;
  qtbind::QtPrompts prompts;  // real message boxes
  test::QtSession session(prompts);
  auto& f = session.ShowCatchmentWindow();
  f.Cbo("cboBase").SetListIndex(2);
  f.OpenDem(dem, "Local file");
  ASSERT_TRUE(test::PumpQt([&f] { return !f.Running(); }, 100));
  ASSERT_TRUE(gMapReady) << f.Txt("txtLog").Text();
  QWidget* map = session.host().WidgetOf(f.Pic("picMap"));
  ASSERT_NE(map, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(map->window()));

  struct Case {
    const char* what;
    int drag_px;  // how far the hand has dragged when the box opens (0: only pressed)
  };
  for (const Case& c : {Case{"pressed", 0}, Case{"dragging", 60}}) {
    SCOPED_TRACE(c.what);
    // The outlet typed; the run on this DEM ends with a box (the catchment reaches the DEM's
    // edge, or no stream lies within the snapping distance).
    f.Txt("txtLat").SetText("51.8242715");
    f.Txt("txtLon").SetText("6.2642055");
    f.Txt("txtSnap").SetText("2000");
    f.Cbo("cboSnapMethod").SetListIndex(1);
    f.Txt("txtThr").SetText("100");
    test::PumpQt([&f] { return !f.MapMoved() && !f.MapRendering(); }, 20);
    const QPoint at(300, 200);
    // The button goes down on the map (and drags) before the run ends.
    QTest::mousePress(map, Qt::LeftButton, {}, at);
    if (c.drag_px > 0) {
      for (int step = 1; step <= 3; ++step) {
        QTest::mouseMove(map, at + QPoint(c.drag_px * step / 3, 10 * step));
      }
      ASSERT_TRUE(f.MapMoved()) << "the map follows the hand";
    }
    // While the box is up, the hand lets go over the map (the box takes that release) and the
    // user closes the box.
    bool box_seen = false;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr || !box->isVisible()) return;
      if (!box_seen) {
        box_seen = true;
        QTest::mouseRelease(map, Qt::LeftButton, {}, at + QPoint(c.drag_px, 30));
      }
      // Its OK button, from the keyboard.
      QTest::keyClick(box, Qt::Key_Return);
    });
    closer.start(20);
    f.Cmd("cmdCalc").Click();
    ASSERT_TRUE(f.Running());
    ASSERT_TRUE(test::PumpQt([&] { return !f.Running() && box_seen; }, 100))
        << f.Txt("txtLog").Text();
    ASSERT_TRUE(test::PumpQt([] { return QApplication::activeModalWidget() == nullptr; }, 10));
    closer.stop();
    const bool have_result = f.HaveResult();
    const double x0 = gViewX, y0 = gViewY;
    // The mouse moves on over the map with no button held, and the user clicks nowhere.
    for (int step = 1; step <= 3; ++step) QTest::mouseMove(map, at + QPoint(-40 * step, 20));
    QCoreApplication::processEvents();
    EXPECT_EQ(gViewX, x0);
    EXPECT_EQ(gViewY, y0);
    const auto& ops = f.Pic("picMap").Drawing().Ops();
    ASSERT_GE(ops.size(), 2u);
    EXPECT_EQ(ops[1].kind, fk::DrawOp::Kind::kLayer);
    EXPECT_EQ(ops[1].a.x, 0) << "the map does not follow the mouse";
    EXPECT_EQ(ops[1].a.y, 0);
    // A late release reaching the map is no click either.
    QTest::mouseRelease(map, Qt::LeftButton, {}, at + QPoint(-120, 20));
    QCoreApplication::processEvents();
    EXPECT_EQ(f.Txt("txtLat").Text(), "51.8242715");
    EXPECT_EQ(f.Txt("txtLon").Text(), "6.2642055");
    EXPECT_EQ(f.Txt("txtLog").Text().find("Outlet picked on map"), std::string::npos);
    EXPECT_EQ(f.HaveResult(), have_result) << "a result stays";
  }
  ASSERT_TRUE(f.Unload());
}

}  // namespace
}  // namespace pontivo::catchment::ui
