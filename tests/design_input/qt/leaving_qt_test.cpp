// Leaving and replacing the project on the Qt binding, with the program's own rule that it ends
// when no window is left, real message boxes and real mouse and key events through the window
// system: the browser's Exit over the design window asks about changed inputs first, and a
// project that cannot be read, opened from the design window's New/Open, is told while the
// program stays on a design window the engineer can use.

// Mouse events go through the window system (and its modal blocking), not straight to the
// widget.
#define QTEST_QPA_MOUSE_HANDLING
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../save_run.h"
#include "app/frm_help.h"
#include "app/frm_login.h"
#include "app/num_helper.h"
#include "app/paths.h"
#include "design_input/design_globals.h"
#include "design_input/frm_data.h"
#include "design_input/frm_new_proj.h"
#include "design_input/frm_open.h"
#include "design_input/input_dialogs.h"
#include "design_input/placeholders.h"
#include "design_input/project_files.h"
#include "design_input/workspace.h"
#include "platform/formkit/forms.h"
#include "platform/qt/form_window.h"
#include "platform/qt/qt_host.h"
#include "platform/qt/qt_prompts.h"

namespace pontivo::design_input::test {
namespace {

namespace fk = formkit;
namespace fs = std::filesystem;

std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void PutBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Runs Qt's events until `done` holds, at most `seconds`.
bool PumpQt(const std::function<bool()>& done, int seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done() && std::chrono::steady_clock::now() < end) {
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  QCoreApplication::processEvents();
  return done();
}

// The program's desktop for the workspace: the Qt host that ends the program when no window is
// left (a new one for each start of the program, NewDesktop), the real message boxes, and a
// per-user folder, a home of projects with project "A" and a template drawing of their own.
// Each message box that opens is read and answered by a click on the button the test names (OK
// when none is left), as the engineer would.
class LeavingQt : public ::testing::Test {
 protected:
  LeavingQt() {
    previous_host_ = fk::InstallHost(nullptr);
    previous_prompts_ = fk::InstallPrompts(&prompts_);
    NewDesktop();
    dir_ = fs::temp_directory_path() / ("pontivo-leaving-qt-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "user");
    fs::create_directories(dir_ / "program");
    home_ = dir_ / "Pontivo";
    fs::create_directories(home_);
    SetUserDataDir(dir_ / "user");
    app::SetProjectsHome(home_);
    PutBytes(dir_ / "program" / "Pontiv.dxf", "0\r\nEOF\r\n");
    SetTemplateDrawingPath(dir_ / "program" / "Pontiv.dxf");
    SetProjectListPath(dir_ / "program" / "VPD.VPD");
    app::gNumHelper = std::make_unique<app::NumHelper>();
    InstallWorkspace();
    project_ = home_ / "A";
    fs::create_directories(project_);
    WriteProjectFiles(project_,
                      {{kVpdFile, VpdFileText(WithTheWholeRun({{1, "Work A"}, {21, "101.5"}}))}});
    PutBytes(dir_ / "user" / "Vorlen.tmp", project_.string() + "/\r\n");

    QObject::connect(&answerer_, &QTimer::timeout, [this] { AnswerBox(); });
    answerer_.start(20);
  }

  ~LeavingQt() override {
    answerer_.stop();
    EndDesktop();
    SetWorkspaceCommands({});
    app::gNumHelper.reset();
    SetUserDataDir({});
    app::SetProjectsHome({});
    SetTemplateDrawingPath({});
    SetProjectListPath({});
    fk::InstallPrompts(previous_prompts_);
    fs::remove_all(dir_);
  }

  // The desktop of a new start of the program: every window gone, a host of its own.
  void NewDesktop() {
    EndDesktop();
    host_ = std::make_unique<qtbind::QtHost>();
    host_->SetQuitWhenNoWindow(true);
    fk::InstallHost(host_.get());
  }

  void EndDesktop() {
    if (!host_) return;
    fk::Forms::Reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // An ended program has told every event loop of the thread to end; one turn of the
    // application's own loop takes that back.
    if (host_->Ended()) {
      QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
      QCoreApplication::exec();
    }
    fk::InstallHost(previous_host_);
    host_.reset();
  }

  // The design window on project A, on the screen.
  FrmData& ShowDesignWindow() {
    auto& data = fk::Forms::Get<FrmData>();
    data.Show();
    QWidget* window = host_->WindowOf(data);
    EXPECT_NE(window, nullptr);
    if (window != nullptr) {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    return data;
  }

  // Types a value into the HFL box as the engineer does: a click, Ctrl+A, the keys.
  void TypeHfl(FrmData& data, const char* value) {
    ASSERT_NE(TypeOver(data.Txt("txtHFL"), value), nullptr);
  }

  QWidget* Widget(const fk::Control& control) {
    QWidget* w = host_->WidgetOf(control);
    EXPECT_NE(w, nullptr) << control.Name();
    return w;
  }

  // Replaces the text of a text box as the engineer does: a click into it, Ctrl+A, the keys.
  // Returns its widget.
  QWidget* TypeOver(const fk::Control& control, const char* text) {
    QWidget* w = Widget(control);
    if (w == nullptr) return nullptr;
    QTest::mouseClick(w, Qt::LeftButton);
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w, text);
    return w;
  }

  // A click of the left mouse button in the middle of a control's widget.
  void ClickOn(const fk::Control& control) {
    if (QWidget* w = Widget(control)) QTest::mouseClick(w, Qt::LeftButton);
  }

  // File > New/Open from the design window's menu bar; `in_browser` runs once the browser is up,
  // inside its modal loop. Returns when the browser has gone.
  void NewOpen(FrmData& data, std::function<void(FrmOpen&)> in_browser) {
    QAction* action = nullptr;
    auto* bar = host_->WindowOf(data)->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    for (QAction* top : bar->actions()) {
      if (top->menu() == nullptr) continue;
      for (QAction* item : top->menu()->actions()) {
        if (item->text() == QStringLiteral("&New/Open")) action = item;
      }
    }
    ASSERT_NE(action, nullptr);
    QTimer::singleShot(0, [this, in_browser = std::move(in_browser)] {
      auto& browser = fk::Forms::Get<FrmOpen>();
      ASSERT_TRUE(browser.Shown());
      ASSERT_TRUE(QTest::qWaitForWindowExposed(host_->WindowOf(browser)));
      in_browser(browser);
    });
    action->trigger();
  }

  // Reads the message box up now (if any) and clicks the next scripted answer.
  void AnswerBox() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible() || box->property("answered").toBool()) return;
    box->setProperty("answered", true);
    messages_.push_back(box->text().toStdString());
    defaults_.push_back(box->defaultButton() == nullptr
                            ? QMessageBox::NoButton
                            : box->standardButton(box->defaultButton()));
    ended_while_asking_ = ended_while_asking_ || host_->Ended();
    if (!grab_as_.empty()) {
      // For review: the box as the engineer sees it.
      fs::create_directories(PONTIVO_SCREEN_DIR);
      box->grab().save(QString::fromStdString(std::string(PONTIVO_SCREEN_DIR "/") + grab_as_));
      grab_as_.clear();
    }
    QMessageBox::StandardButton button = QMessageBox::Ok;
    if (!answers_.empty()) {
      button = answers_.front();
      answers_.pop_front();
    }
    QAbstractButton* b = box->button(button);
    ASSERT_NE(b, nullptr) << "no such button on \"" << messages_.back() << "\"";
    QTest::mouseClick(b, Qt::LeftButton);
  }

  std::unique_ptr<qtbind::QtHost> host_;
  qtbind::QtPrompts prompts_;
  fk::Host* previous_host_ = nullptr;
  fk::Prompts* previous_prompts_ = nullptr;
  fs::path dir_;
  fs::path home_;
  fs::path project_;
  QTimer answerer_;
  std::deque<QMessageBox::StandardButton> answers_;
  std::vector<std::string> messages_;
  std::vector<QMessageBox::StandardButton> defaults_;  // each box's default button
  bool ended_while_asking_ = false;
  std::string grab_as_;  // the file name of the next box's picture, if any
};

// Exit on the browser shown by the design window's New/Open, after an HFL was typed: the
// design window's question first; Cancel keeps the program with the typed value, No ends it
// leaving the file as it was, Yes saves and ends it.
TEST_F(LeavingQt, BrowserExitAsksAboutTheTypedInputsFirst) {
  const struct {
    const char* name;
    QMessageBox::StandardButton answer;
    bool ends;
    bool saved;
  } cases[] = {
      {"Cancel", QMessageBox::Cancel, false, false},
      {"No", QMessageBox::No, true, false},
      {"Yes", QMessageBox::Yes, true, true},
  };
  const std::string stored = Bytes(project_ / kVpdFile);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    messages_.clear();
    answers_ = {c.answer};
    grab_as_ = "browser_exit_question.png";
    auto& data = ShowDesignWindow();
    TypeHfl(data, "123.45");
    ASSERT_EQ(data.Txt("txtHFL").Text(), "123.45");

    bool browser_stays = false;
    NewOpen(data, [&](FrmOpen& browser) {
      ClickOn(browser.Cmd("cmdExit"));
      browser_stays = browser.Shown();
      // Back to the design window by the browser's close box.
      if (browser.Shown()) host_->WindowOf(browser)->close();
    });
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0], "Save changes to " + project_.string() + "?");
    EXPECT_EQ(host_->Ended(), c.ends);
    EXPECT_EQ(browser_stays, !c.ends);
    const std::string now = Bytes(project_ / kVpdFile);
    if (c.saved) {
      EXPECT_NE(now.find("123.45"), std::string::npos);
    } else {
      EXPECT_EQ(now, stored);
    }
    if (!c.ends) {
      ASSERT_TRUE(data.Shown());
      EXPECT_EQ(data.Txt("txtHFL").Text(), "123.45");
      EXPECT_TRUE(host_->WindowOf(data)->isVisible());
      // The unchanged ways out still ask: the design window's own Exit, here with No.
      answers_ = {QMessageBox::No};
      ClickOn(data.Cmd("cmdExit"));
      ASSERT_EQ(messages_.size(), 2u);
      EXPECT_EQ(messages_[1], messages_[0]);
      EXPECT_TRUE(fk::Forms::Get<FrmOpen>().Shown());
    }
    NewDesktop();
  }
}

// New/Open > Open of a folder that holds no readable project, from a design window on a sound
// project: the message is shown and answered, and the program goes on with the design window
// on the screen.
TEST_F(LeavingQt, AnUnreadableProjectIsToldAndTheProgramStays) {
  const fs::path cut = home_ / "Cut";
  fs::create_directories(cut);
  WriteProjectFiles(cut, {{kVpdFile, VpdFileText(WithTheWholeRun({{1, "Work Cut"}}))}});
  PutBytes(cut / kVd2File, "G0004\r\n00001.0000,12");  // cut short in its first row
  const fs::path empty = home_ / "Empty";
  fs::create_directories(empty);
  const struct {
    const char* name;
    fs::path folder;
    std::string told;  // a part of the message
    const char* picture;
  } cases[] = {
      {"Data.vd2 cut short", cut, (cut / kVd2File).string(), "unreadable_project_box.png"},
      {"an empty folder", empty, "There is no data in this project DIR", "empty_folder_box.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    messages_.clear();
    ended_while_asking_ = false;
    grab_as_ = c.picture;
    PutBytes(dir_ / "user" / "Vorlen.tmp", project_.string() + "/\r\n");
    auto& data = ShowDesignWindow();
    ASSERT_EQ(data.Txt("txtName").Text(), "Work A");
    NewOpen(data, [&](FrmOpen& browser) {
      ClickOn(browser.Cmd("cmdOpen"));
      browser.SetDir(c.folder);
      ClickOn(browser.Cmd("cmdOK"));
    });
    ASSERT_EQ(messages_.size(), 1u) << testing::PrintToString(messages_);
    EXPECT_NE(messages_[0].find(c.told), std::string::npos) << messages_[0];
    EXPECT_FALSE(ended_while_asking_) << "the box was up when the program ended";
    // The program goes on once the handlers are over, on the design window of that folder.
    PumpQt([this] { return host_->Ended(); }, 1);
    ASSERT_FALSE(host_->Ended());
    ASSERT_TRUE(data.Shown());
    EXPECT_TRUE(host_->WindowOf(data)->isVisible());
    EXPECT_EQ(data.Txt("txtProjDir").Text(), c.folder.string() + "/");
    // It takes typing.
    QWidget* hfl = Widget(data.Txt("txtHFL"));
    ASSERT_NE(hfl, nullptr);
    QTest::mouseClick(hfl, Qt::LeftButton);
    QTest::keyClicks(hfl, "7");
    EXPECT_NE(data.Txt("txtHFL").Text().find('7'), std::string::npos);
    NewDesktop();
  }
}

// The four ways out of the new-project window, through the window system: its Close button (a
// click), Esc (a key press in a box), the title bar's close (QWidget::close, the close event the
// title bar sends) and Alt+F4 (the window manager's close request, which reaches the window
// through its platform window). Each one goes back to the browser as Close does, at start and
// from the design window's New/Open: the program goes on, no folder is made, the last-project
// file stays, and the design window keeps what was typed in it.
TEST_F(LeavingQt, EveryWayOutOfTheNewProjectWindowGoesBackToTheBrowser) {
  enum class Way { kClose, kEsc, kTitleBar, kAltF4 };
  const struct {
    const char* name;
    Way way;
  } ways[] = {
      {"Close", Way::kClose},
      {"Esc", Way::kEsc},
      {"title bar's close", Way::kTitleBar},
      {"Alt+F4", Way::kAltF4},
  };
  const fs::path last = dir_ / "user" / "Vorlen.tmp";
  const std::string last_before = Bytes(last);
  // Types a folder name and a name of work into the window, then leaves it the given way.
  auto type_and_leave = [&](Way way) {
    auto& w = fk::Forms::Get<FrmNewProj>();
    ASSERT_TRUE(w.Shown());
    QWidget* window = host_->WindowOf(w);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QWidget* path = Widget(w.Txt("txtPath"));
    QWidget* name = Widget(w.Txt("txtPName"));
    ASSERT_TRUE(path != nullptr && name != nullptr);
    QTest::mouseClick(path, Qt::LeftButton);
    QTest::keyClick(path, Qt::Key_End);
    QTest::keyClicks(path, "Bridge7");
    QTest::mouseClick(name, Qt::LeftButton);
    QTest::keyClicks(name, "Typed work");
    ASSERT_EQ(w.Txt("txtPath").Text(), (home_ / "Bridge7").string());
    switch (way) {
      case Way::kClose:
        ClickOn(w.Cmd("cmdClose"));
        break;
      case Way::kEsc:
        QTest::keyClick(name, Qt::Key_Escape);
        break;
      case Way::kTitleBar:
        window->close();
        break;
      case Way::kAltF4:
        ASSERT_NE(window->windowHandle(), nullptr);
        window->windowHandle()->close();
        break;
    }
  };
  // The program's check for a window left runs once the handlers are over: a short turn of
  // the event loop sees it.
  auto settle = [] { QTest::qWait(150); };
  auto back_in_the_browser = [&] {
    settle();
    EXPECT_FALSE(host_->Ended()) << "the program ended";
    EXPECT_FALSE(fk::Forms::Get<FrmNewProj>().Loaded());
    auto& browser = fk::Forms::Get<FrmOpen>();
    ASSERT_TRUE(browser.Shown());
    EXPECT_TRUE(host_->WindowOf(browser)->isVisible());
    EXPECT_FALSE(fs::exists(home_ / "Bridge7"));
    EXPECT_EQ(Bytes(last), last_before);
  };

  for (const auto& w : ways) {
    SCOPED_TRACE(std::string("at start, ") + w.name);
    NewDesktop();
    auto& browser = fk::Forms::Get<FrmOpen>();
    browser.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host_->WindowOf(browser)));
    ClickOn(browser.Cmd("cmdNew"));
    type_and_leave(w.way);
    back_in_the_browser();
    // The new-project window opens again with its stored texts.
    ClickOn(fk::Forms::Get<FrmOpen>().Cmd("cmdNew"));
    EXPECT_EQ(fk::Forms::Get<FrmNewProj>().Txt("txtPath").Text(), home_.string() + "/");
    EXPECT_EQ(fk::Forms::Get<FrmNewProj>().Txt("txtPName").Text(), "");
  }
  for (const auto& w : ways) {
    SCOPED_TRACE(std::string("from the design window, ") + w.name);
    NewDesktop();
    auto& data = ShowDesignWindow();
    TypeHfl(data, "123.45");
    NewOpen(data, [&](FrmOpen& browser) { ClickOn(browser.Cmd("cmdNew")); });
    type_and_leave(w.way);
    back_in_the_browser();
    ASSERT_TRUE(data.Shown());
    EXPECT_EQ(data.Txt("txtHFL").Text(), "123.45");
    // The browser's own close box leads back to the design window, as it was.
    host_->WindowOf(fk::Forms::Get<FrmOpen>())->close();
    settle();
    EXPECT_FALSE(host_->Ended());
    EXPECT_FALSE(fk::Forms::Get<FrmOpen>().Loaded());
    ASSERT_TRUE(data.Shown());
    EXPECT_TRUE(host_->WindowOf(data)->isVisible());
    EXPECT_EQ(data.Txt("txtHFL").Text(), "123.45");
  }
  EXPECT_TRUE(messages_.empty()) << messages_.front();
  NewDesktop();
}

// The walk of the close buttons: every window the design window opens, closed by its title
// bar's close and by Alt+F4 (the window manager's close request), leaves the program on the
// design window with what was typed in it (the input dialogs, the password and help windows,
// the browser of New/Open, the stand-ins of the windows of other parts); the design window's
// own close asks about the typed inputs first (Cancel keeps it), and ends the program only
// after that answer. At start, the login and the browser end the program when closed, as
// their Cancel and Exit do.
TEST_F(LeavingQt, EveryCloseButtonLeavesTheProgramWhereTheEngineerWentBack) {
  InstallInputDialogs();
  app::SetHelpFilePath(dir_ / "program" / "DesignHelp.rtf");  // not there: the window says so
  app::SetUserDataDir(dir_ / "user");  // the user store, made by the login at start
  enum class Way { kTitleBar, kAltF4 };
  auto close_by = [](QWidget* window, Way way) {
    if (way == Way::kTitleBar) {
      window->close();
    } else if (window->windowHandle() != nullptr) {
      window->windowHandle()->close();
    }
  };
  // Closes the next window of the form kit that is up beside `besides`, once no message box is
  // waiting for its answer; records which one it closed.
  std::vector<std::string> closed;
  Way way = Way::kTitleBar;
  QWidget* besides = nullptr;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr) return;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* form_window = dynamic_cast<qtbind::FormWindow*>(w);
      if (form_window == nullptr || w == besides || !w->isVisible() ||
          form_window->Model() == nullptr || w->property("closed_by_walk").toBool()) {
        continue;
      }
      w->setProperty("closed_by_walk", true);
      closed.push_back(form_window->Model()->Name());
      close_by(w, way);
      return;
    }
  });
  auto menu_item = [this](FrmData& data, const QString& text) -> QAction* {
    auto* bar = host_->WindowOf(data)->findChild<QMenuBar*>();
    if (bar == nullptr) return nullptr;
    for (QAction* top : bar->actions()) {
      if (top->menu() == nullptr) continue;
      for (QAction* item : top->menu()->actions()) {
        if (item->text() == text) return item;
      }
    }
    return nullptr;
  };
  const struct {
    const char* opener;  // a button of the design window, or a menu item ("&...")
    int index;
    const char* window;
  } openers[] = {
      {"cmdStream", fk::kNoIndex, "frmStream"},
      {"cmdFormula", fk::kNoIndex, "frmFormulas"},
      {"cmdHGrade", fk::kNoIndex, "frmHGrade2"},
      {"cmdSlit", fk::kNoIndex, "frmSilt"},
      {"cmdSurface", 2, "frmSurface"},
      {"cmdView", fk::kNoIndex, "frmGrge"},
      {"cmdCatchment", fk::kNoIndex, "frmMainCatchment"},
      {"cmdQty", fk::kNoIndex, "frmQty"},
      {"cmdOFL", fk::kNoIndex, "frmOFL"},
      {"cmdSA", fk::kNoIndex, "frmScore"},
      {"&Password", fk::kNoIndex, "frmPwd"},
      {"&Help", fk::kNoIndex, "frmHelp"},
      {"Reports", fk::kNoIndex, "frmReports"},
      {"&New/Open", fk::kNoIndex, "frmOpen"},
  };
  for (Way w : {Way::kTitleBar, Way::kAltF4}) {
    const char* way_name = w == Way::kTitleBar ? "title bar's close" : "Alt+F4";
    way = w;
    NewDesktop();
    auto& data = ShowDesignWindow();
    besides = host_->WindowOf(data);
    TypeHfl(data, "123.45");
    for (const auto& o : openers) {
      SCOPED_TRACE(std::string(o.window) + ", " + way_name);
      closed.clear();
      closer.start(20);
      if (o.opener[0] == 'c') {
        data.Cmd(o.opener, o.index).Click();
      } else {
        QAction* item = menu_item(data, QString::fromUtf8(o.opener));
        ASSERT_NE(item, nullptr);
        item->trigger();
      }
      // A window shown modelessly is closed once the click is over.
      for (int i = 0; i < 100 && closed.empty(); ++i) QTest::qWait(10);
      QTest::qWait(50);
      closer.stop();
      ASSERT_EQ(closed, std::vector<std::string>{o.window});
      EXPECT_FALSE(host_->Ended()) << "the program ended";
      ASSERT_TRUE(data.Shown());
      EXPECT_TRUE(host_->WindowOf(data)->isVisible());
      EXPECT_EQ(data.Txt("txtHFL").Text(), "123.45");
    }
    // The design window's own close: the question first; Cancel keeps it with the typed value.
    SCOPED_TRACE(std::string("frmData, ") + way_name);
    const std::size_t asked = messages_.size();
    answers_ = {QMessageBox::Cancel};
    close_by(host_->WindowOf(data), w);
    QTest::qWait(150);
    ASSERT_EQ(messages_.size(), asked + 1);
    EXPECT_EQ(messages_.back(), "Save changes to " + project_.string() + "?");
    EXPECT_FALSE(host_->Ended());
    ASSERT_TRUE(data.Shown());
    EXPECT_EQ(data.Txt("txtHFL").Text(), "123.45");
    // No: the engineer chose to leave without saving, and the program ends.
    answers_ = {QMessageBox::No};
    close_by(host_->WindowOf(data), w);
    QTest::qWait(150);
    EXPECT_TRUE(host_->Ended());
    EXPECT_EQ(host_->ExitStatus(), 0);
  }

  // At start: the login and the browser end the program when closed, as their Cancel and Exit
  // do; nothing has been typed into a project yet.
  for (Way w : {Way::kTitleBar, Way::kAltF4}) {
    for (const bool login : {true, false}) {
      SCOPED_TRACE(std::string(login ? "frmLogin" : "frmOpen") + " at start, " +
                   (w == Way::kTitleBar ? "title bar's close" : "Alt+F4"));
      NewDesktop();
      fk::Form& first = login ? static_cast<fk::Form&>(fk::Forms::Get<app::FrmLogin>())
                              : fk::Forms::Get<FrmOpen>();
      first.Show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(host_->WindowOf(first)));
      close_by(host_->WindowOf(first), w);
      QTest::qWait(150);
      EXPECT_TRUE(host_->Ended());
      EXPECT_EQ(host_->ExitStatus(), 0);
      EXPECT_FALSE(fk::Forms::Get<FrmData>().Loaded());
    }
  }
  app::SetHelpFilePath({});
  app::SetUserDataDir({});
  NewDesktop();
}

// Ls on a last project whose folder name holds a line break (made outside the program, beside
// a project named like its first part): the box names the problem and the whole name, and the
// program stays on the browser with nothing opened.
TEST_F(LeavingQt, LsOnANameWithALineBreakIsToldAndOpensNothing) {
  const fs::path cut = home_ / "A\nB";
  fs::create_directories(cut);
  PutBytes(dir_ / "user" / "Vorlen.tmp", cut.string() + "/\r\n");
  grab_as_ = "ls_line_break_box.png";
  auto& browser = fk::Forms::Get<FrmOpen>();
  browser.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(host_->WindowOf(browser)));
  ClickOn(browser.Cmd("cmdLast"));
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0],
            "Bad file name or number: the name of the project folder holds a line break or "
            "another control character: \"" + (home_ / "A?B").string() + "/\"");
  QTest::qWait(50);
  EXPECT_FALSE(host_->Ended());
  EXPECT_TRUE(browser.Shown());
  EXPECT_FALSE(fk::Forms::Get<FrmData>().Loaded());
  EXPECT_FALSE(fs::exists(project_ / "Pontivo.dxf"));
}

// Another program (a second copy of this one) saved the project while the design window had it:
// Save names the file in a real message box and asks; No writes nothing and keeps the typed
// value, on the way out as well (the design window stays on the screen); Yes writes. A folder
// that cannot be written is called read-only in the box, naming it.
TEST_F(LeavingQt, AFileChangedByAnotherProgramIsAskedAboutBeforeSave) {
  auto& data = ShowDesignWindow();
  QWidget* hfl = TypeOver(data.Txt("txtHFL"), "123.45");
  ASSERT_NE(hfl, nullptr);
  WriteProjectFiles(project_, {{kVpdFile, VpdFileText(WithTheWholeRun({{1, "Work of B"}}))}});
  const std::string theirs = Bytes(project_ / kVpdFile);
  const std::string question = (project_ / kVpdFile).string() +
                               " was changed by another program since it was opened. Save over it?";

  answers_ = {QMessageBox::No};
  grab_as_ = "changed_on_disc_question.png";
  defaults_.clear();
  ClickOn(data.Cmd("cmdSave"));
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], question);
  // A reflexive Enter keeps the other program's work.
  ASSERT_EQ(defaults_.size(), 1u);
  EXPECT_EQ(defaults_[0], QMessageBox::No);
  EXPECT_EQ(Bytes(project_ / kVpdFile), theirs);

  answers_ = {QMessageBox::Yes, QMessageBox::No};
  ClickOn(data.Cmd("cmdExit"));
  ASSERT_EQ(messages_.size(), 3u);
  EXPECT_EQ(messages_[1], "Save changes to " + project_.string() + "?");
  EXPECT_EQ(messages_[2], question);
  EXPECT_EQ(defaults_[1], QMessageBox::Yes);  // other questions keep their first button
  EXPECT_EQ(defaults_[2], QMessageBox::No);
  PumpQt([this] { return host_->Ended(); }, 1);
  ASSERT_FALSE(host_->Ended());
  ASSERT_TRUE(data.Shown());
  EXPECT_TRUE(host_->WindowOf(data)->isVisible());
  EXPECT_EQ(data.Txt("txtHFL").Text(), "123.45");
  EXPECT_EQ(Bytes(project_ / kVpdFile), theirs);

  answers_ = {QMessageBox::Yes};
  ClickOn(data.Cmd("cmdSave"));
  ASSERT_EQ(messages_.size(), 4u);
  EXPECT_EQ(messages_[3], question);
  EXPECT_NE(Bytes(project_ / kVpdFile).find("0021. 123.45\r\n"), std::string::npos);

  // A read-only project folder.
  QTest::keyClicks(hfl, "6");
  fs::permissions(project_, fs::perms::owner_read | fs::perms::owner_exec);
  const std::string saved = Bytes(project_ / kVpdFile);
  grab_as_ = "read_only_folder_box.png";
  ClickOn(data.Cmd("cmdSave"));
  fs::permissions(project_, fs::perms::owner_all);
  ASSERT_EQ(messages_.size(), 5u);
  EXPECT_EQ(messages_[4].rfind("The project folder " + project_.string() + " is read-only (", 0),
            0u)
      << messages_[4];
  EXPECT_EQ(Bytes(project_ / kVpdFile), saved);
  EXPECT_EQ(data.Txt("txtHFL").Text(), "123.456");
}

// The folder of another saved project typed into "Project Directory": Save asks in a real box,
// naming the folder and that project's name of work, with No as the default button; No writes
// nothing there, Yes saves over it.
TEST_F(LeavingQt, ASaveIntoAnotherProjectsFolderAsksFirst) {
  const fs::path other = home_ / "B";
  fs::create_directories(other);
  WriteProjectFiles(other, {{kVpdFile, VpdFileText(WithTheWholeRun({{1, "Work B"}}))}});
  const std::string theirs = Bytes(other / kVpdFile);
  auto& data = ShowDesignWindow();
  ASSERT_NE(TypeOver(data.Txt("txtProjDir"), (other.string() + "/").c_str()), nullptr);

  answers_ = {QMessageBox::No};
  grab_as_ = "another_project_question.png";
  defaults_.clear();
  ClickOn(data.Cmd("cmdSave"));
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], other.string() + " holds another project (Work B). Save over it?");
  ASSERT_EQ(defaults_.size(), 1u);
  EXPECT_EQ(defaults_[0], QMessageBox::No);
  EXPECT_EQ(Bytes(other / kVpdFile), theirs);

  answers_ = {QMessageBox::Yes};
  ClickOn(data.Cmd("cmdSave"));
  ASSERT_EQ(messages_.size(), 2u);
  EXPECT_NE(Bytes(other / kVpdFile).find("0001. Work A\r\n"), std::string::npos);
  // The folder is the window's own now: the next Save asks nothing.
  ClickOn(data.Cmd("cmdSave"));
  EXPECT_EQ(messages_.size(), 2u);
}

}  // namespace
}  // namespace pontivo::design_input::test
