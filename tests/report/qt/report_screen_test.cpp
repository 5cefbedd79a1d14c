// The report box on the Qt binding (offscreen platform): a calculated project's report shows as
// the rich text the RTF reader makes of it, with its coloured headings and bordered tables, and
// the window's result page is grabbed to a PNG in the build folder for review. An export that
// nothing shows is told in a real message box.
// Mouse events go through the window system (and its modal blocking), not straight to the
// widget.
#define QTEST_QPA_MOUSE_HANDLING
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QImage>
#include <QMessageBox>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextTable>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "app/design_db.h"
#include "app/num_helper.h"
#include "design_input/design_globals.h"
#include "design_input/frm_data.h"
#include "design_input/input_dialogs.h"
#include "design_input/placeholders.h"
#include "hydraulics/calculate_run.h"
#include "platform/formkit/forms.h"
#include "platform/formkit/testing/test_host.h"
#include "platform/qt/form_window.h"
#include "platform/qt/qt_host.h"
#include "platform/qt/qt_prompts.h"
#include "report/export.h"
#include "report/frm_reports.h"
#include "report/report.h"

namespace pontivo::report {
namespace {

namespace fk = formkit;
using design_input::FrmData;

class ReportScreen : public ::testing::Test {
 protected:
  ReportScreen() : prompts_([](const std::string& m) { ADD_FAILURE() << m; }) {
    previous_host_ = fk::InstallHost(&host_);
    previous_prompts_ = fk::InstallPrompts(&prompts_);
    previous_reader_ = fk::InstallRtfInterpreter(nullptr);
    design_input::SetUserDataDir({});
    app::gNumHelper = std::make_unique<app::NumHelper>();
    app::OpenDesignTables(PONTIVO_RUNTIME_DIR);
    hydraulics::InstallHydraulics();
    design_input::InstallInputDialogs();
    InstallReport();
  }
  ~ReportScreen() override {
    fk::Forms::Reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    design_input::SetReportBuilder({});
    design_input::SetCalculateHandler({});
    for (const char* name : {"frmOFL", "frmScore", "frmSilt", "frmSurface", "frmFormulas",
                             "frmHGrade2", "frmStream", "frmGrge"}) {
      design_input::ProvideWindow(name, {});
    }
    app::gNumHelper.reset();
    app::CloseDesignTables();
    fk::InstallRtfInterpreter(previous_reader_);
    fk::InstallHost(previous_host_);
    fk::InstallPrompts(previous_prompts_);
  }

  qtbind::QtHost host_;
  fk::testing::ScriptedPrompts prompts_;
  fk::Host* previous_host_ = nullptr;
  fk::Prompts* previous_prompts_ = nullptr;
  const fk::RtfInterpreter* previous_reader_ = nullptr;
};

TEST_F(ReportScreen, TheReportOfACalculatedProjectShowsWithItsTablesAndIsGrabbed) {
  prompts_.ExpectMsgBox("File not found: Vorlen.tmp");
  auto& f = fk::Forms::Get<FrmData>();
  f.Show();
  QCoreApplication::processEvents();
  // The trapezoid of the Calculate tests: bed 100 m, 10 m wide, banks rising 3 m over 10 m.
  auto& g = f.Grid("MSFG1", 0);
  g.SetRows(5);
  const char* points[4][2] = {{"0", "103"}, {"10", "100"}, {"20", "100"}, {"30", "103"}};
  for (int r = 1; r <= 4; ++r) {
    g.SetTextMatrix(r, 0, std::to_string(r));
    g.SetTextMatrix(r, 1, points[r - 1][0]);
    g.SetTextMatrix(r, 2, points[r - 1][1]);
  }
  f.Txt("txtCo", 0).SetText("0.04");
  f.Txt("txtCatchment").SetText("1");
  f.Txt("txtHFL").SetText("101.5");
  f.Txt("txtName").SetText("Minor bridge at km 12/400 \xE2\x80\x93 30\xC2\xB0 skew {A}");
  prompts_.ExpectMsgBox("Your velocity is less then 3, so it will take 3");
  f.Cmd("cmdCal").Click();
  f.Tab("SSTab1").SetTab(FrmData::kPageResult);
  QCoreApplication::processEvents();

  auto* edit = dynamic_cast<QTextEdit*>(host_.WidgetOf(f.Rtb("rtbRes")));
  ASSERT_NE(edit, nullptr);
  QTextDocument* doc = edit->document();
  // The name of work in blue, the title in red, the first compartment as a bordered table of
  // nine columns with its numbers right-aligned.
  const QTextCursor name = doc->find(QStringLiteral("skew {A}"));
  ASSERT_FALSE(name.isNull());
  EXPECT_EQ(name.charFormat().foreground().color(), QColor(0, 0, 255));
  const QTextCursor title = doc->find(QStringLiteral("HYDRAULIC"));
  ASSERT_FALSE(title.isNull());
  EXPECT_EQ(title.charFormat().foreground().color(), QColor(255, 0, 0));
  EXPECT_EQ(title.charFormat().fontWeight(), QFont::Bold);
  const QTextCursor heading = doc->find(QStringLiteral("Wt.Pr"));
  ASSERT_FALSE(heading.isNull());
  QTextTable* table = heading.currentTable();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->columns(), 9);
  EXPECT_EQ(table->rows(), 7);  // the heading, the four points and the two water edges
  EXPECT_GT(table->format().border(), 0);
  EXPECT_EQ(table->cellAt(2, 1).firstCursorPosition().block().text(), QStringLiteral("05.00"));
  EXPECT_EQ(table->cellAt(2, 1).firstCursorPosition().blockFormat().alignment() &
                Qt::AlignHorizontal_Mask,
            Qt::AlignRight);

  const std::filesystem::path out = PONTIVO_SCREEN_DIR;
  std::filesystem::create_directories(out);
  qtbind::FormWindow* w = host_.WindowOf(f);
  ASSERT_NE(w, nullptr);
  const auto file = out / "frmData-5-Result-report.png";
  ASSERT_TRUE(w->grab().toImage().save(QString::fromStdString(file.string())));
  std::cout << "report grabbed to " << file.string() << '\n';
  // Further down: the scour, components and obstruction sections.
  edit->moveCursor(QTextCursor::End);
  edit->ensureCursorVisible();
  QCoreApplication::processEvents();
  const auto end_file = out / "frmData-5-Result-report-end.png";
  ASSERT_TRUE(edit->grab().toImage().save(QString::fromStdString(end_file.string())));

  // The lamp: no obstruction areas imported yet, so no afflux and no verdict; the report says
  // so and the lamp stays undecided (yellow).
  EXPECT_FALSE(doc->find(QStringLiteral("no obstruction areas imported yet: no verdict")).isNull());
  EXPECT_EQ(design_input::gSafeState, -1);
  EXPECT_EQ(f.Shp("shpSign").FillColor(), fk::Rgb(255, 255, 0));
  EXPECT_TRUE(prompts_.Pending() == 0);
}

// The quantity sheet and the report text viewer, shown modeless for the grab (the design window
// opens them modally), with a calculated-looking foundation and the shipped texts.
TEST_F(ReportScreen, TheQuantitySheetAndTheViewerAreGrabbed) {
  prompts_.ExpectMsgBox("File not found: Vorlen.tmp");
  auto& f = fk::Forms::Get<FrmData>();
  f.Show();
  f.Txt("txtName").SetText("Minor bridge at km 12/400");
  f.Lbl("lblAFLen").SetCaption("3.50");
  f.Lbl("lblAFWid").SetCaption("1.20");
  f.Lbl("lblAFDep").SetCaption("0.60");
  SetReportTextsFolder(PONTIVO_RUNTIME_DIR);
  const std::filesystem::path out = PONTIVO_SCREEN_DIR;
  std::filesystem::create_directories(out);
  for (const char* name : {"frmQty", "frmReports"}) {
    SCOPED_TRACE(name);
    fk::Form& w = design_input::LinkedWindow(name);
    w.Show();
    QCoreApplication::processEvents();
    qtbind::FormWindow* window = host_.WindowOf(w);
    ASSERT_NE(window, nullptr);
    const auto file = out / (std::string(name) + ".png");
    ASSERT_TRUE(window->grab().toImage().save(QString::fromStdString(file.string())));
    std::cout << name << " grabbed to " << file.string() << '\n';
  }
  auto* sf = dynamic_cast<QTextEdit*>(
      host_.WidgetOf(design_input::LinkedWindow("frmReports").Rtb("rtbSF")));
  ASSERT_NE(sf, nullptr);
  EXPECT_TRUE(sf->isVisible());
  EXPECT_TRUE(sf->toPlainText().startsWith(
      QStringLiteral("Name of Work : Minor bridge at km 12/400\n\nSALIENT FEATURES\n")))
      << sf->toPlainText().left(80).toStdString();
  SetReportTextsFolder({});
  EXPECT_TRUE(prompts_.Pending() == 0);
}

// Export with no program for RTF files (xdg-open, a stand-in first on PATH, ends with its
// status 3): the end of the started program comes through the window's event queue, and a real
// message box on the design window says that the report was written, where, and why it is not
// shown; the engineer answers it with a click.
TEST_F(ReportScreen, AnExportNothingShowsIsToldInABoxOverTheWindow) {
  prompts_.ExpectMsgBox("File not found: Vorlen.tmp");
  auto& f = fk::Forms::Get<FrmData>();
  f.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(host_.WindowOf(f)));
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("pontivo-export-qt-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "bin");
  {
    std::ofstream script(dir / "bin" / "xdg-open");
    script << "#!/bin/sh\nexit 3\n";
  }
  std::filesystem::permissions(dir / "bin" / "xdg-open", std::filesystem::perms::owner_all);
  const std::string path_before = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
  ::setenv("PATH", ((dir / "bin").string() + ":" + path_before).c_str(), 1);
  f.Txt("txtProjDir").SetText(dir.string() + "/");
  f.Tab("SSTab1").SetTab(FrmData::kPageResult);
  QCoreApplication::processEvents();

  qtbind::QtPrompts real_prompts;
  fk::Prompts* scripted = fk::InstallPrompts(&real_prompts);
  std::string told;
  QTimer answerer;
  QObject::connect(&answerer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible() || !told.empty()) return;
    told = box->text().toStdString();
    std::filesystem::create_directories(PONTIVO_SCREEN_DIR);
    box->grab().save(QStringLiteral(PONTIVO_SCREEN_DIR "/export_not_shown_box.png"));
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
  });
  answerer.start(20);
  QTest::mouseClick(host_.WidgetOf(f.Cmd("cmdExport")), Qt::LeftButton);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (told.empty() && std::chrono::steady_clock::now() < end) {
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  answerer.stop();
  fk::InstallPrompts(scripted);
  ::setenv("PATH", path_before.c_str(), 1);
  const std::string hyd = (dir / "Hyd.rtf").string();
  EXPECT_TRUE(std::filesystem::exists(hyd));
  EXPECT_EQ(told, "The report was written to " + hyd +
                      ".\nIt could not be shown: no program to show RTF files was found (xdg-open "
                      "status 3).\nOpen it in a word processor, or name one in the setting "
                      "OpenCommand.");
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the box was answered";
  EXPECT_TRUE(f.Shown());
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace pontivo::report
