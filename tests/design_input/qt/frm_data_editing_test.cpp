// The design window on the Qt binding (offscreen platform): a section copied to the desktop's
// clipboard and pasted with Ctrl+V over existing points replaces them, digits typed into a cell
// are appended as they are typed, and the window's close button asks before changed inputs are
// lost (Cancel keeps the window on the screen).
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QImage>
#include <QPixmap>
#include <QTableWidget>
#include <filesystem>
#include <iostream>
#include <string>

#include "design_input/frm_data.h"
#include "platform/formkit/clipboard.h"
#include "platform/formkit/forms.h"
#include "platform/formkit/testing/test_host.h"
#include "platform/qt/form_window.h"
#include "platform/qt/qt_host.h"
#include "platform/qt/qt_prompts.h"
#include "qt_desktop_fixture.h"
#include "support/grid_views.h"

namespace pontivo::design_input {
namespace {

namespace fk = formkit;

class FrmDataEditingQt : public test::QtDesktopTest {
 protected:
  FrmDataEditingQt() : QtDesktopTest("pontivo-frmdata-editing-qt") {
    previous_clipboard_ = fk::InstallClipboard(&clipboard_);
  }
  ~FrmDataEditingQt() override { fk::InstallClipboard(previous_clipboard_); }

  void Key(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(target, &release);
  }

  // Shows the design window on the empty project and gives its Qt window.
  qtbind::FormWindow* ShowDesignWindow() {
    fk::Forms::Get<FrmData>().Show();
    QCoreApplication::processEvents();
    return host_.WindowOf(fk::Forms::Get<FrmData>());
  }
  // Puts the focus on a grid's widget as a click does.
  static void Focus(QTableWidget* table) {
    table->setFocus();
    QCoreApplication::processEvents();
  }

  qtbind::QtClipboard clipboard_;
  fk::Clipboard* previous_clipboard_ = nullptr;
};

TEST_F(FrmDataEditingQt, PasteReplacesTypingAppendsAndTheCloseButtonAsks) {
  qtbind::FormWindow* w = ShowDesignWindow();
  ASSERT_NE(w, nullptr);
  auto& f = fk::Forms::Get<FrmData>();
  EXPECT_FALSE(f.InputsChanged()) << "showing the window changed a stored input";
  auto& g = f.Grid("MSFG1", 0);
  g.SetRows(3);
  g.SetTextMatrix(1, 1, "8").SetTextMatrix(1, 2, "60.50");
  g.SetTextMatrix(2, 0, "2").SetTextMatrix(2, 1, "12").SetTextMatrix(2, 2, "61.00");
  g.SetRow(1).SetCol(1);
  auto* table = qobject_cast<QTableWidget*>(w->WidgetOf(g));
  ASSERT_NE(table, nullptr);
  Focus(table);
  ASSERT_EQ(QApplication::focusWidget(), table);

  // A row copied from a spreadsheet: its line end adds nothing and touches no other row.
  QGuiApplication::clipboard()->setText(QStringLiteral("5\t61.20\n"));
  Key(table, Qt::Key_V, Qt::ControlModifier, QString(QChar(22)));
  EXPECT_EQ(g.TextMatrix(1, 1), "5");
  EXPECT_EQ(g.TextMatrix(1, 2), "61.20");
  EXPECT_EQ(g.TextMatrix(2, 1), "12");
  EXPECT_EQ(g.Rows(), 3);
  EXPECT_EQ(table->item(1, 1)->text(), QStringLiteral("5"));

  // Typed digits are appended to the cell as they are typed.
  g.SetRow(2).SetCol(2);
  Key(table, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
  EXPECT_EQ(g.TextMatrix(2, 2), "61.005");

  // The close button: Cancel keeps the window and its inputs; No lets it go.
  const std::string question =
      "Save changes to " + project_.substr(0, project_.size() - 1) + "?";
  prompts_.ExpectMsgBox(question, fk::Answer::kCancel);
  w->close();
  QCoreApplication::processEvents();
  EXPECT_TRUE(f.Loaded());
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(f.Grid("MSFG1", 0).TextMatrix(1, 1), "5");

  prompts_.ExpectMsgBox(question, fk::Answer::kNo);
  w->close();
  QCoreApplication::processEvents();
  EXPECT_FALSE(f.Loaded());
  EXPECT_EQ(prompts_.Pending(), 0u);
}

// A long river section typed down the grid: the heading row and the serial numbers stay in
// view while the rows scroll under them, and the digits typed go to the row the keys reached.
TEST_F(FrmDataEditingQt, TheSectionGridKeepsItsHeadingsInViewAsTypingGoesDown) {
  qtbind::FormWindow* w = ShowDesignWindow();
  ASSERT_NE(w, nullptr);
  auto& f = fk::Forms::Get<FrmData>();
  auto& g = f.Grid("MSFG1", 0);
  constexpr int kPoints = 30;
  g.SetRows(kPoints + 1);
  for (int r = 1; r <= kPoints; ++r) {
    g.SetTextMatrix(r, 0, std::to_string(r));
    g.SetTextMatrix(r, 1, std::to_string(10 * (r - 1)));
    g.SetTextMatrix(r, 2, "100.5");
  }
  g.SetRow(1).SetCol(2);
  auto* table = qobject_cast<QTableWidget*>(w->WidgetOf(g));
  ASSERT_NE(table, nullptr);
  Focus(table);
  ASSERT_EQ(QApplication::focusWidget(), table);

  for (int i = 0; i < 24; ++i) Key(table, Qt::Key_Down, Qt::NoModifier, {});
  Key(table, Qt::Key_7, Qt::NoModifier, QStringLiteral("7"));
  QCoreApplication::processEvents();
  EXPECT_EQ(g.Row(), 25);
  EXPECT_EQ(g.TextMatrix(25, 2), "100.57");
  EXPECT_EQ(table->item(25, 2)->text(), QStringLiteral("100.57"));
  ASSERT_GT(g.TopRow(), 1) << "the grid scrolled";
  QWidget* vp = table->viewport();
  EXPECT_TRUE(vp->rect().contains(table->visualRect(table->model()->index(25, 2))))
      << "the row typed into is in view";

  // The text of the cell shown at a point of the grid, in whichever of its views shows it.
  auto text_at = [&](QPoint in_table) {
    const auto hit = pontivo::test::GridViewAt(table, in_table);
    if (hit.view == nullptr) return std::string("(none)");
    return hit.view->indexAt(hit.at).data().toString().toStdString();
  };
  const QRect cells = vp->geometry();
  const int chainage_x = table->visualRect(table->model()->index(25, 1)).center().x() + cells.left();
  EXPECT_EQ(text_at(QPoint(chainage_x, cells.top() - 4)), "Chn.") << "the heading row shows";
  EXPECT_EQ(text_at(QPoint(cells.left() - 8, cells.top() + 4)), std::to_string(g.TopRow()))
      << "the serial number of the top row shows beside it";
  EXPECT_EQ(text_at(QPoint(chainage_x, cells.top() + 4)), std::to_string(10 * (g.TopRow() - 1)));

  const auto out = std::filesystem::temp_directory_path() / "pontivo_frmdata_section_scrolled.png";
  EXPECT_TRUE(w->grab().toImage().save(QString::fromStdString(out.string())));
  std::cout << "design window grabbed to " << out << '\n';

  prompts_.ExpectMsgBox("Save changes to " + project_.substr(0, project_.size() - 1) + "?",
                        fk::Answer::kNo);
  w->close();
  QCoreApplication::processEvents();
  EXPECT_FALSE(f.Loaded());
}

}  // namespace
}  // namespace pontivo::design_input
