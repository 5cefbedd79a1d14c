// The Qt host's rule that the program ends when no window is left, on the offscreen platform
// with real message boxes and real mouse events: a handler that unloads its window and asks
// something before it shows the next window (or before the next window's load has shown it)
// keeps the program; the box is shown and answered. Once no handler runs and no window is
// left, the program ends.

// Mouse events go through the window system (and its modal blocking), not straight to the
// widget.
#define QTEST_QPA_MOUSE_HANDLING
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/formkit/forms.h"
#include "platform/formkit/host.h"
#include "platform/formkit/prompts.h"
#include "platform/qt/form_window.h"
#include "platform/qt/qt_host.h"
#include "platform/qt/qt_prompts.h"

namespace pontivo::qtbind {
namespace {

namespace fk = formkit;

// What the window of the next step does when it loads: nothing, or ask first.
bool gAskOnLoad = false;

class FirstForm : public fk::Form {
 public:
  FirstForm() : Form("frmFirst") {}
  std::function<void()> on_go;

 private:
  void Build() override {
    SetCaption("First");
    SetClientSize(3000, 1500);
    Add<fk::CommandButton>("cmdGo").Move(120, 120, 1800, 495).SetCaption("Go");
    OnClick("cmdGo", [this] {
      if (on_go) on_go();
    });
  }
};

class NextForm : public fk::Form {
 public:
  NextForm() : Form("frmNext") {}

 private:
  void Build() override {
    SetCaption("Next");
    SetClientSize(3000, 1500);
  }
  void FormLoad() override {
    if (gAskOnLoad) fk::MsgBox("The next window has something to say.");
  }
};

bool PumpQt(const std::function<bool()>& done, int milliseconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (!done() && std::chrono::steady_clock::now() < end) {
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  QCoreApplication::processEvents();
  return done();
}

TEST(QtHostWithoutWindows, ABoxRaisedWhileNoWindowIsShownIsAnsweredAndTheProgramGoesOn) {
  const struct {
    const char* name;
    bool ask_in_handler;  // the handler asks after unloading its window
    bool ask_on_load;     // the next window asks during its load
    bool show_next;
    bool ends;  // the program ends once the handler is over
  } cases[] = {
      {"unload, ask, show the next window", true, false, true, false},
      {"unload, the next window asks while it loads", false, true, true, false},
      {"unload, ask, show nothing", true, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QtHost host;
    QtPrompts prompts;
    fk::Host* previous_host = fk::InstallHost(&host);
    fk::Prompts* previous_prompts = fk::InstallPrompts(&prompts);
    host.SetQuitWhenNoWindow(true);
    gAskOnLoad = c.ask_on_load;

    std::vector<std::string> asked;
    bool ended_while_asking = false;
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr || !box->isVisible() || box->property("answered").toBool()) return;
      box->setProperty("answered", true);
      asked.push_back(box->text().toStdString());
      ended_while_asking = ended_while_asking || host.Ended();
      QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    answerer.start(20);

    auto& first = fk::Forms::Get<FirstForm>();
    first.on_go = [&first, &c] {
      first.Unload();
      if (c.ask_in_handler) fk::MsgBox("Something to say before the next window.");
      if (c.show_next) fk::Forms::Get<NextForm>().Show();
    };
    first.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.WindowOf(first)));
    QTest::mouseClick(host.WidgetOf(first.Cmd("cmdGo")), Qt::LeftButton);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_FALSE(ended_while_asking) << "the program ended while its box waited for an answer";
    PumpQt([&] { return host.Ended(); }, 300);
    EXPECT_EQ(host.Ended(), c.ends);
    EXPECT_EQ(fk::Forms::Get<NextForm>().Shown(), c.show_next);
    if (c.ends) {
      EXPECT_EQ(host.ExitStatus(), 0);
    }

    answerer.stop();
    fk::Forms::Reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (host.Ended()) {
      // An ended program has told every event loop of the thread to end; one turn of the
      // application's own loop takes that back for the next case.
      QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
      QCoreApplication::exec();
    }
    fk::InstallPrompts(previous_prompts);
    fk::InstallHost(previous_host);
  }
  gAskOnLoad = false;
}

// End with a status: every modal loop and the application's loop end, and the status is kept
// for the program's exit.
TEST(QtHostWithoutWindows, EndKeepsItsExitStatus) {
  QtHost host;
  fk::Host* previous_host = fk::InstallHost(&host);
  auto& first = fk::Forms::Get<FirstForm>();
  first.on_go = [] { fk::End(1); };
  first.Show();
  QTimer::singleShot(0, [&first] { first.Cmd("cmdGo").Click(); });
  fk::Forms::Get<NextForm>().Show(fk::ShowMode::kModal);  // returns once the program has ended
  EXPECT_TRUE(host.Ended());
  EXPECT_EQ(host.ExitStatus(), 1);
  EXPECT_FALSE(first.Loaded());
  fk::Forms::Reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
  QCoreApplication::exec();
  fk::InstallHost(previous_host);
}

}  // namespace
}  // namespace pontivo::qtbind
