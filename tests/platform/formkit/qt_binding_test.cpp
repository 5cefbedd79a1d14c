// The Qt binding on the offscreen platform: a small window model shown as real widgets, user
// input reaching the model with its events, model changes reaching the widgets, a modal window
// in the nested event loop closed by a model action, timers, and a grab of the window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QRadioButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTimer>
#include <QWheelEvent>
#include <filesystem>

#include "platform/formkit/forms.h"
#include "platform/formkit/keys.h"
#include "platform/formkit/testing/test_host.h"
#include "platform/qt/form_window.h"
#include "platform/qt/qt_host.h"
#include "platform/qt/qt_prompts.h"
#include "support/grid_views.h"

namespace pontivo::qtbind {
namespace {

namespace fk = formkit;

class DemoForm : public fk::Form {
 public:
  DemoForm() : Form("frmDemo") {}
  std::vector<std::string> log;
  int ticks = 0;

 private:
  void Build() override {
    SetCaption("Binding test");
    SetClientSize(6000, 4320);
    SetBackColor(fk::Rgb(192, 255, 255));
    SetBorderStyle(fk::BorderStyle::kFixedSingle);
    SetStartUpPosition(fk::StartUpPosition::kCenterScreen);
    Add<fk::MenuItem>("mnuFile").SetCaption("&File");
    Add<fk::MenuItem>("mnuExit").SetContainer("mnuFile").SetCaption("E&xit");
    Add<fk::Label>("lblName")
        .Move(120, 135, 1440, 255)
        .SetCaption("&Name:")
        .SetBackStyle(fk::Label::BackStyle::kTransparent);
    Add<fk::TextBox>("txtName").Move(1680, 120, 2400, 285);
    Add<fk::Shape>("shpSign")
        .Move(5280, 120, 495, 495)
        .SetShape(fk::Shape::Type::kCircle)
        .SetFillStyle(fk::Shape::FillStyle::kSolid)
        .SetFillColor(fk::kYellow);
    Add<fk::CheckBox>("chkNew").Move(120, 600, 1500, 285).SetCaption("New").SetValue(1);
    Add<fk::CommandButton>("cmdOpen").Move(4680, 720, 1200, 375).SetCaption("&Open...");
    Add<fk::Frame>("fra").Move(120, 1000, 2800, 1200).SetCaption("Bridge type");
    Add<fk::OptionButton>("optType", 0)
        .SetContainer("fra")
        .Move(120, 300, 2400, 285)
        .SetCaption("High-Level")
        .SetValue(true);
    Add<fk::OptionButton>("optType", 1)
        .SetContainer("fra")
        .Move(120, 720, 2400, 285)
        .SetCaption("Submersible");
    auto& g = Add<fk::FlexGrid>("MSFG").Move(3100, 1200, 2780, 1000).SetRows(3).SetCols(4);
    const char* heads[] = {"SNo", "Chn.", "GRL", "GRL"};
    for (int c = 0; c < 4; ++c) {
      g.SetTextMatrix(0, c, heads[c]).SetColWidth(c, c == 0 ? 500 : 740);
      g.SetRow(0).SetCol(c).SetCellFontBold(true);
    }
    g.SetMergeCells(fk::FlexGrid::kMergeFree).SetMergeRow(0, true);
    g.SetTextMatrix(1, 0, "1").SetTextMatrix(1, 1, "0").SetTextMatrix(1, 2, "100.5");
    g.SetRow(2).SetCol(1).SetCellBackColor(fk::Rgb(250, 200, 200));
    g.SetRow(1).SetCol(1);
    Add<fk::TabControl>("SSTab1")
        .Move(120, 2400, 5760, 1800)
        .SetTabs(2)
        .SetTabCaption(0, "&Data")
        .SetTabCaption(1, "Result");
    Add<fk::Label>("lblPage0")
        .SetContainer("SSTab1")
        .SetTabPage(0)
        .Move(120, 420, 1400, 255)
        .SetCaption("on Data")
        .SetBorderStyle(fk::BorderStyle::kFixedSingle)
        .SetAlignment(fk::Alignment::kCenter);
    Add<fk::PictureBox>("pic")
        .SetContainer("SSTab1")
        .SetTabPage(0)
        .Move(1680, 420, 3900, 1260)
        .SetBackColor(fk::kWhite);
    Add<fk::Label>("lblPage1")
        .SetContainer("SSTab1")
        .SetTabPage(1)
        .Move(120, 420, 1400, 255)
        .SetCaption("on Result");
    Add<fk::Timer>("tmr").SetInterval(20).SetEnabled(false);

    Pic("pic").SetPaintHandler([](fk::Canvas& c) {
      c.DrawLine(0, c.Height() - 150, c.Width(), 150, {fk::kBlue, 2});
      c.DrawRect(150, 150, 600, 450, fk::Pen{fk::kBlack}, fk::kGreen);
      c.DrawText(1100, 1150, "Rotated", {"DejaVu Sans", 8}, fk::kRed, 90);
    });
    OnChange("txtName", [this] { log.push_back("Change " + Txt("txtName").Text()); });
    OnKeyPress("txtName", [this](int& key) {
      if (key == '#') key = 0;    // discarded
      if (key == '*') key = '+';  // replaced
      log.push_back("KeyPress");
    });
    OnClick("chkNew",
            [this] { log.push_back("Click chkNew=" + std::to_string(Chk("chkNew").Value())); });
    OnClick("optType",
            [this](int i) { log.push_back("Click optType(" + std::to_string(i) + ")"); });
    OnClick("SSTab1",
            [this] { log.push_back("Click SSTab1=" + std::to_string(Tab("SSTab1").Tab())); });
    OnClick("cmdOpen", [this] { OpenDialog(); });
    OnTimer("tmr", [this] { ++ticks; });
  }
  void OpenDialog();
};

class DialogForm : public fk::Form {
 public:
  DialogForm() : Form("frmDialog") {}

 private:
  void Build() override {
    SetCaption("Dialog");
    SetClientSize(3000, 1500);
    SetBorderStyle(fk::BorderStyle::kFixedDialog);
    Add<fk::CommandButton>("cmdClose").Move(120, 120, 1200, 375).SetCaption("Close");
    OnClick("cmdClose", [this] {
      fk::Forms::Get<DemoForm>().log.push_back("closed");
      Unload();
    });
  }
  void FormLoad() override { fk::Forms::Get<DemoForm>().log.push_back("dialog loaded"); }
};

void DemoForm::OpenDialog() {
  log.push_back("before Show");
  fk::Forms::Get<DialogForm>().Show(fk::ShowMode::kModal);
  log.push_back("after Show");
}

// A grid of more rows and columns than it can show, with a heading row and a serial-number
// column fixed. Typed characters are added to the current cell, as the design window's grid
// handlers edit their grids.
class LongGridForm : public fk::Form {
 public:
  LongGridForm() : Form("frmLongGrid") {}
  static constexpr int kRows = 40;
  static constexpr int kCols = 6;

 private:
  void Build() override {
    SetCaption("Long grid");
    SetClientSize(4000, 2400);
    auto& g = Add<fk::FlexGrid>("MSFG").Move(120, 120, 3000, 1500).SetRows(kRows).SetCols(kCols);
    const char* heads[kCols] = {"SNo", "Chn.", "GRL", "DtHFL", "AvgDt", "Area"};
    for (int c = 0; c < kCols; ++c) {
      g.SetTextMatrix(0, c, heads[c]).SetColWidth(c, c == 0 ? 500 : 900);
      g.SetRow(0).SetCol(c).SetCellFontBold(true);
    }
    for (int r = 1; r < kRows; ++r) {
      g.SetTextMatrix(r, 0, std::to_string(r));
      for (int c = 1; c < kCols; ++c) {
        g.SetTextMatrix(r, c, std::to_string(r) + "." + std::to_string(c));
      }
    }
    g.SetRow(1).SetCol(1);
    OnKeyPress("MSFG", [this](int& key) {
      auto& grid = Grid("MSFG");
      grid.SetText(grid.Text() + static_cast<char>(key));
    });
  }
};

class QtBinding : public ::testing::Test {
 protected:
  QtBinding() : prompts_([](const std::string& m) { ADD_FAILURE() << m; }) {
    previous_host_ = fk::InstallHost(&host_);
    previous_prompts_ = fk::InstallPrompts(&prompts_);
  }
  ~QtBinding() override {
    fk::Forms::Reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    fk::InstallHost(previous_host_);
    fk::InstallPrompts(previous_prompts_);
  }

  DemoForm& ShowDemo() {
    auto& f = fk::Forms::Get<DemoForm>();
    f.Show();
    QCoreApplication::processEvents();
    f.log.clear();
    return f;
  }
  template <class W>
  W* Widget(const fk::Control& c) {
    auto* w = dynamic_cast<W*>(host_.WidgetOf(c));
    EXPECT_NE(w, nullptr) << c.FullName();
    return w;
  }
  // Runs the event loop until `done` or the time is up.
  static bool Wait(const std::function<bool()>& done, int ms = 3000) {
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
      if (done()) loop.quit();
    });
    poll.start(5);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    if (!done()) loop.exec();
    return done();
  }

  QtHost host_;
  fk::testing::ScriptedPrompts prompts_;
  fk::Host* previous_host_ = nullptr;
  fk::Prompts* previous_prompts_ = nullptr;
};

TEST_F(QtBinding, UserEditsReachTheModelAndModelChangesReachTheWidgets) {
  auto& f = ShowDemo();
  auto* edit = Widget<QLineEdit>(f.Txt("txtName"));
  ASSERT_NE(edit, nullptr);
  edit->setFocus();
  QCoreApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), edit);
  EXPECT_TRUE(f.Txt("txtName").HasFocus()) << "the focus reached the model";

  for (const char* key : {"A", "#", "*"}) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromLatin1(key));
    QCoreApplication::sendEvent(edit, &press);
  }
  EXPECT_EQ(f.Txt("txtName").Text(), "A+");
  EXPECT_EQ(edit->text(), "A+");
  EXPECT_EQ(f.log, (std::vector<std::string>{"KeyPress", "Change A", "KeyPress", "KeyPress",
                                             "Change A+"}));

  f.log.clear();
  f.Txt("txtName").SetText("Bridge 7");
  EXPECT_EQ(edit->text(), "Bridge 7");
  EXPECT_EQ(f.log, std::vector<std::string>{"Change Bridge 7"}) << "the widget did not echo";

  // Buttons clicked by the user: the model's value and events follow, the group stays exclusive.
  f.log.clear();
  Widget<QCheckBox>(f.Chk("chkNew"))->click();
  Widget<QRadioButton>(f.Opt("optType", 1))->click();
  EXPECT_EQ(f.Chk("chkNew").Value(), 0);
  EXPECT_TRUE(f.Opt("optType", 1).Value());
  EXPECT_FALSE(Widget<QRadioButton>(f.Opt("optType", 0))->isChecked());
  EXPECT_EQ(f.log, (std::vector<std::string>{"Click chkNew=0", "Click optType(1)"}));

  // Pages: the user's tab switch runs Click and shows only that page's controls.
  auto* page0 = Widget<QLabel>(f.Lbl("lblPage0"));
  auto* page1 = Widget<QLabel>(f.Lbl("lblPage1"));
  EXPECT_TRUE(page0->isVisible());
  EXPECT_FALSE(page1->isVisible());
  host_.WidgetOf(f.Tab("SSTab1"))->findChild<QTabBar*>()->setCurrentIndex(1);
  EXPECT_EQ(f.Tab("SSTab1").Tab(), 1);
  EXPECT_FALSE(page0->isVisible());
  EXPECT_TRUE(page1->isVisible());
  EXPECT_EQ(f.log.back(), "Click SSTab1=1");
  f.Tab("SSTab1").SetTab(0);
  EXPECT_TRUE(page0->isVisible());

  // The grid shows the model's cells, colours, bold headings and merges.
  auto* table = Widget<QTableWidget>(f.Grid("MSFG"));
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->rowCount(), 3);
  EXPECT_EQ(table->item(1, 2)->text(), "100.5");
  EXPECT_TRUE(table->item(0, 1)->font().bold());
  EXPECT_EQ(table->item(2, 1)->background().color(), QColor(250, 200, 200));
  EXPECT_EQ(table->columnSpan(0, 2), 2) << "the two equal headings merge";
  f.Grid("MSFG").SetTextMatrix(2, 2, "99.2");
  EXPECT_EQ(table->item(2, 2)->text(), "99.2");
  EXPECT_EQ(table->currentRow(), 1);
  EXPECT_EQ(table->currentColumn(), 1);

  // Timers run on QTimer while enabled.
  f.Tmr("tmr").SetEnabled(true);
  EXPECT_TRUE(Wait([&] { return f.ticks >= 2; }));
  f.Tmr("tmr").SetEnabled(false);
}

TEST_F(QtBinding, ModalWindowRunsInANestedLoopUntilTheModelClosesIt) {
  auto& f = ShowDemo();
  bool dialog_was_visible = false;
  QTimer::singleShot(100, [&] {
    auto& dialog = fk::Forms::Get<DialogForm>();
    FormWindow* w = host_.WindowOf(dialog);
    dialog_was_visible = w != nullptr && w->isVisible() && w->isModal();
    dialog.Cmd("cmdClose").Click();
  });
  // A safety net: should the dialog stay up, close it so the test fails instead of hanging.
  QTimer::singleShot(10000, [] { fk::Forms::Get<DialogForm>().Hide(); });
  f.Cmd("cmdOpen").Click();  // returns only when the dialog is gone
  EXPECT_TRUE(dialog_was_visible);
  EXPECT_EQ(f.log,
            (std::vector<std::string>{"before Show", "dialog loaded", "closed", "after Show"}));
  EXPECT_FALSE(fk::Forms::Get<DialogForm>().Loaded());
}

TEST_F(QtBinding, ControlsSitWhereTheTwipsSay) {
  auto& f = ShowDemo();
  FormWindow* w = host_.WindowOf(f);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Client()->size(), QSize(400, 288));
  EXPECT_EQ(host_.WidgetOf(f.Txt("txtName"))->geometry(), QRect(112, 8, 160, 19));
  EXPECT_EQ(host_.WidgetOf(f.Opt("optType", 1))->geometry(), QRect(8, 48, 160, 19));
  EXPECT_EQ(host_.WidgetOf(f.Pic("pic"))->geometry(), QRect(112, 28, 260, 84));

  QCoreApplication::processEvents();
  const QImage image = w->grab().toImage();
  const auto out = std::filesystem::temp_directory_path() / "pontivo_formkit_qt_grab.png";
  ASSERT_TRUE(image.save(QString::fromStdString(out.string())));
  std::cout << "window grabbed to " << out << '\n';
  const int bar = w->height() - w->Client()->height();
  // The form's back colour, and the yellow lamp at (5280 + 247, 120 + 247) twips.
  EXPECT_EQ(image.pixelColor(395, bar + 150), QColor(192, 255, 255));
  EXPECT_EQ(image.pixelColor(352 + 16, bar + 8 + 16), QColor(255, 255, 0));
}

TEST_F(QtBinding, GridKeysAndClicksGoThroughTheModel) {
  auto& f = ShowDemo();
  auto& g = f.Grid("MSFG");
  std::vector<std::string> seen;
  f.OnKeyPress("MSFG", [&](int& key) { seen.push_back("KeyPress " + std::to_string(key)); });
  f.OnRowColChange("MSFG", [&] {
    seen.push_back("RowColChange " + std::to_string(g.Row()) + "," + std::to_string(g.Col()));
  });
  auto* table = Widget<QTableWidget>(g);
  ASSERT_NE(table, nullptr);
  table->setFocus();
  QCoreApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), table);

  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QCoreApplication::sendEvent(table, &down);
  QKeyEvent digit(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
  QCoreApplication::sendEvent(table, &digit);
  EXPECT_EQ(g.Row(), 2);
  EXPECT_EQ(table->currentRow(), 2);
  EXPECT_EQ(g.TextMatrix(2, 1), "") << "the grid itself edits nothing";

  // A click on the cell at row 1, column 3 (its centre in viewport pixels).
  const QRect cell = table->visualRect(table->model()->index(1, 3));
  QMouseEvent press(QEvent::MouseButtonPress, cell.center(),
                    table->viewport()->mapToGlobal(cell.center()), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, cell.center(),
                      table->viewport()->mapToGlobal(cell.center()), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(table->viewport(), &press);
  QCoreApplication::sendEvent(table->viewport(), &release);
  EXPECT_EQ(g.Row(), 1);
  EXPECT_EQ(g.Col(), 3);
  EXPECT_EQ(g.MouseRow(), 1);
  EXPECT_EQ(table->currentColumn(), 3);
  EXPECT_EQ(seen,
            (std::vector<std::string>{"RowColChange 2,1", "KeyPress 53", "RowColChange 1,3"}));
}

// The fixed heading row and serial-number column of a grid stay in view while its other cells
// scroll; clicks, keys and typing address the cells the user sees.
TEST_F(QtBinding, GridHeadingsStayInViewWhileTheCellsScroll) {
  auto& f = fk::Forms::Get<LongGridForm>();
  f.Show();
  QCoreApplication::processEvents();
  auto& g = f.Grid("MSFG");
  auto* table = Widget<QTableWidget>(g);
  ASSERT_NE(table, nullptr);
  QWidget* vp = table->viewport();
  std::vector<std::string> scrolls;
  f.OnScroll("MSFG", [&] { scrolls.push_back(std::to_string(g.TopRow())); });

  // What the user sees of the grid, and the cell under a point of the grid in the view that
  // shows that point (the table's scrolling cells or a pane of fixed cells).
  auto grab = [&] {
    QCoreApplication::processEvents();
    return table->grab().toImage();
  };
  auto cell_at = [&](QPoint in_table) {
    const auto hit = test::GridViewAt(table, in_table);
    return std::pair{hit.Row(), hit.Col()};
  };
  auto send_mouse = [](QWidget* target, QPoint at, Qt::KeyboardModifiers mods) {
    QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, mods);
    QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, mods);
    QCoreApplication::sendEvent(target, &press);
    QCoreApplication::sendEvent(target, &release);
  };
  // A click at a point of the grid, delivered to the viewport the point is in.
  auto click = [&](QPoint in_table, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    const auto hit = test::GridViewAt(table, in_table);
    ASSERT_NE(hit.view, nullptr);
    send_mouse(hit.view->viewport(), hit.at, mods);
  };
  auto key = [&](Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier, QString text = {}) {
    QKeyEvent press(QEvent::KeyPress, k, mods, text);
    QCoreApplication::sendEvent(table, &press);
  };

  // The heading row's band (from the grid's top to the viewport's top) and the cells below.
  const int heading_bottom = vp->geometry().top();
  const QPoint heading_centre(vp->geometry().left() + 40, heading_bottom - 8);
  const QPoint first_row(vp->geometry().left() + 30, heading_bottom + 8);
  ASSERT_EQ(cell_at(heading_centre), std::pair(0, 1)) << "the heading sits above the cells";
  ASSERT_EQ(cell_at(first_row), std::pair(1, 1));
  // The heading's band, left of the scroll bar (whose arrows change as it moves).
  const QRect band(0, 0, vp->geometry().right() + 1, heading_bottom);
  table->setFocus();
  const QImage before = grab();

  // Three notches of the wheel down over the cells: the cells scroll, the heading stays.
  QWheelEvent wheel(QPointF(first_row - vp->geometry().topLeft()), QPointF(vp->mapToGlobal(first_row)),
                    QPoint(), QPoint(0, -360), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                    false);
  QCoreApplication::sendEvent(vp, &wheel);
  const QImage scrolled = grab();
  const int top = g.TopRow();
  EXPECT_GT(top, 3);
  EXPECT_EQ(scrolls, (std::vector<std::string>{std::to_string(top)}));
  EXPECT_EQ(cell_at(heading_centre), std::pair(0, 1));
  EXPECT_EQ(cell_at(first_row), std::pair(top, 1)) << "the top row follows the heading";
  EXPECT_EQ(scrolled.copy(band), before.copy(band)) << "the heading row looks as it did";
  EXPECT_NE(scrolled.copy(QRect(0, heading_bottom, band.width(), 16)),
            before.copy(QRect(0, heading_bottom, band.width(), 16)));
  // The serial numbers scroll with their rows.
  const QPoint serial(vp->geometry().left() - 10, heading_bottom + 8);
  EXPECT_EQ(cell_at(serial), std::pair(top, 0));

  // A click on the top row selects that cell; typing edits it; a shift-click two rows lower
  // extends the selection to the cell clicked.
  const QPoint second_col(first_row.x() + 60, first_row.y());
  ASSERT_EQ(cell_at(second_col), std::pair(top, 2));
  click(second_col);
  EXPECT_EQ(g.Row(), top);
  EXPECT_EQ(g.Col(), 2);
  EXPECT_EQ(table->currentRow(), top);
  key(Qt::Key_7, Qt::NoModifier, QStringLiteral("7"));
  const std::string typed = std::to_string(top) + ".27";
  EXPECT_EQ(g.TextMatrix(top, 2), typed);
  EXPECT_EQ(table->item(top, 2)->text().toStdString(), typed);
  click(QPoint(second_col.x(), second_col.y() + 32), Qt::ShiftModifier);
  EXPECT_EQ(g.Row(), top);
  EXPECT_EQ(g.RowSel(), top + 2);
  EXPECT_TRUE(table->item(top + 2, 2)->isSelected());

  // A click on the heading makes no heading cell current and tells which cell was hit.
  click(QPoint(second_col.x(), heading_centre.y()));
  EXPECT_EQ(g.Row(), top);
  EXPECT_EQ(g.MouseRow(), 0);
  EXPECT_EQ(g.MouseCol(), 2);
  EXPECT_EQ(g.TopRow(), top);

  // Ctrl+End goes to the last row and scrolls it into view under the heading, above the
  // scroll bar.
  key(Qt::Key_End, Qt::ControlModifier);
  QImage at_end = grab();
  EXPECT_EQ(g.Row(), LongGridForm::kRows - 1);
  const QRect last = table->visualRect(table->model()->index(g.Row(), 1));
  EXPECT_GE(last.top(), 0);
  EXPECT_LE(last.bottom(), vp->height() - 1) << "the current row is in view";
  EXPECT_EQ(cell_at(heading_centre).first, 0);
  const QRect corner(0, 0, vp->geometry().left(), heading_bottom);
  EXPECT_EQ(at_end.copy(corner), before.copy(corner));

  // A wheel turned sideways over the cells: the headings follow the columns, the serial
  // numbers stay.
  QWheelEvent sideways(QPointF(10, 10), QPointF(vp->mapToGlobal(QPoint(10, 10))), QPoint(),
                       QPoint(-360, 0), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(vp, &sideways);
  at_end = grab();
  const int first_col = table->columnAt(1);
  EXPECT_GT(first_col, 2) << "the cells scrolled sideways";
  EXPECT_EQ(cell_at(QPoint(vp->geometry().left() + 1, heading_centre.y())),
            std::pair(0, first_col))
      << "the heading above a column is that column's";
  const QPoint bottom_serial(vp->geometry().left() - 10, vp->geometry().top() + last.center().y());
  EXPECT_EQ(cell_at(bottom_serial), std::pair(g.Row(), 0));
  EXPECT_EQ(at_end.copy(corner), before.copy(corner)) << "the corner stays";
  const auto out = std::filesystem::temp_directory_path() / "pontivo_formkit_qt_grid_scrolled.png";
  EXPECT_TRUE(at_end.save(QString::fromStdString(out.string())));
  std::cout << "scrolled grid grabbed to " << out << '\n';
}

TEST(QtFileFilter, WritesFiltersTheQtWay) {
  EXPECT_EQ(QtFileFilter("GeoTIFF (*.tif)|*.tif"), "GeoTIFF (*.tif)");
  EXPECT_EQ(QtFileFilter("DEM (*.tif;*.tiff;*.asc)|*.tif;*.tiff;*.asc|All files (*.*)|*.*"),
            "DEM (*.tif *.tiff *.asc);;All files (*.*)");
  EXPECT_EQ(QtFileFilter("Text|*.txt"), "Text (*.txt)");
}

}  // namespace
}  // namespace pontivo::qtbind
