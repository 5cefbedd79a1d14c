// The design window on the Qt binding (offscreen platform): a section copied to the desktop's
// clipboard and pasted with Ctrl+V over existing points replaces them, digits typed into a cell
// are appended as they are typed, and the window's close button asks before changed inputs are
// lost (Cancel keeps the window on the screen).
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QTableWidget>
#include <filesystem>
#include <string>

#include "design_input/frm_data.h"
#include "platform/formkit/clipboard.h"
#include "platform/formkit/forms.h"
#include "platform/formkit/testing/test_host.h"
#include "platform/qt/form_window.h"
#include "platform/qt/qt_host.h"
#include "platform/qt/qt_prompts.h"
#include "qt_desktop_fixture.h"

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

  qtbind::QtClipboard clipboard_;
  fk::Clipboard* previous_clipboard_ = nullptr;
};

TEST_F(FrmDataEditingQt, PasteReplacesTypingAppendsAndTheCloseButtonAsks) {
  auto& f = fk::Forms::Get<FrmData>();
  f.Show();
  QCoreApplication::processEvents();
  qtbind::FormWindow* w = host_.WindowOf(f);
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(f.InputsChanged()) << "showing the window changed a stored input";
  auto& g = f.Grid("MSFG1", 0);
  g.SetRows(3);
  g.SetTextMatrix(1, 1, "8").SetTextMatrix(1, 2, "60.50");
  g.SetTextMatrix(2, 0, "2").SetTextMatrix(2, 1, "12").SetTextMatrix(2, 2, "61.00");
  g.SetRow(1).SetCol(1);
  auto* table = qobject_cast<QTableWidget*>(w->WidgetOf(g));
  ASSERT_NE(table, nullptr);
  table->setFocus();
  QCoreApplication::processEvents();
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

}  // namespace
}  // namespace pontivo::design_input
