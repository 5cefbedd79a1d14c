// Pontivo: the executable. Everything happens in window event handlers once Main has shown the
// splash; a failure before that (the design tables missing or damaged) ends the program with
// the run-time error's number and description and a non-zero exit status.

#include <QCoreApplication>
#include <QtGlobal>
#include <QGuiApplication>
#include <QSettings>
#include <QStandardPaths>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/paths.h"
#include "app/startup.h"
#include "arrangement_drawing/draw_run.h"
#include "arrangement_drawing/frame.h"
#include "component_drawing/cad_connect.h"
#include "catchment/ui/install.h"
#include "design_input/design_globals.h"
#include "design_input/input_dialogs.h"
#include "design_input/workspace.h"
#include "hydraulics/calculate_run.h"
#include "platform/qt/application.h"
#include "platform/vb/error.h"
#include "report/export.h"
#include "report/report.h"

namespace {

// On a display nobody sees (offscreen, minimal) a message box would wait for ever, so the text of
// a start that cannot go on only goes to standard error there.
bool HasVisibleDesktop() {
  const QString platform = QGuiApplication::platformName();
  return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// Whether the toolkit has a display to open: an X11 or Wayland session, or a platform chosen
// through QT_QPA_PLATFORM or the -platform argument. Without one the toolkit would abort.
bool HasDisplay(int argc, char** argv) {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "-platform" || arg == "--platform" || arg.starts_with("-platform=") ||
        arg.starts_with("--platform=")) {
      return true;
    }
  }
  return false;
}

// What names the display the toolkit tried, for the message when it could not be opened:
// "DISPLAY=:99", with the other variables that choose one when they are set.
std::string DisplayNames() {
  std::string names;
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') continue;
    if (!names.empty()) names += ", ";
    names += std::string(name) + "=" + value;
  }
  return names;
}

// While the toolkit starts, its messages are held back, formatted as the toolkit would write
// them. A display that is named but cannot be opened (no server there, access refused) makes the
// toolkit end the process with a fatal message of several lines and an abort; that is replaced
// by one line and a plain exit status of 1, as without any display. Any other fatal start (a
// platform that does not exist, a platform plugin that cannot be loaded because a library is
// missing) keeps the toolkit's own reason: the held messages and the fatal one are written and
// the exit status is 1. The messages of a start that succeeds are written afterwards.
struct StartMessages {
  std::vector<std::string> held;
  bool display_unreachable = false;
};

StartMessages& HeldStart() {
  static StartMessages start;
  return start;
}

// Whether a message of the platform plugin says that it could not reach the display it was given:
// the X11 plugin's "could not connect to display :N" and the Wayland plugin's "Failed to create
// wl_display (...)".
bool SaysDisplayUnreachable(const QString& text) {
  return text.contains(QLatin1String("could not connect to display"), Qt::CaseInsensitive) ||
         text.contains(QLatin1String("Failed to create wl_display"), Qt::CaseInsensitive);
}

void HoldStartMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  StartMessages& start = HeldStart();
  if (type != QtFatalMsg) {
    if (SaysDisplayUnreachable(text)) start.display_unreachable = true;
    start.held.push_back(qFormatLogMessage(type, context, text).toStdString());
    return;
  }
  if (start.display_unreachable) {
    std::fprintf(stderr,
                 "Pontivo needs a graphical desktop session: the display could not be opened "
                 "(%s).\n",
                 DisplayNames().c_str());
  } else {
    std::fprintf(stderr, "Pontivo could not start its desktop toolkit:\n");
    for (const std::string& message : start.held) std::fprintf(stderr, "%s\n", message.c_str());
    std::fprintf(stderr, "%s\n", qFormatLogMessage(type, context, text).toStdString().c_str());
  }
  std::fflush(stderr);
  std::_Exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  pontivo::app::PrepareProcess();
  if (!HasDisplay(argc, argv)) {
    std::fprintf(stderr,
                 "Pontivo needs a graphical desktop session: no display was found (neither "
                 "DISPLAY nor WAYLAND_DISPLAY is set).\n");
    return 1;
  }
  QCoreApplication::setOrganizationName(QStringLiteral("Quorvelsoft"));
  QCoreApplication::setApplicationName(QStringLiteral("Pontivo"));
  const QtMessageHandler previous_handler = qInstallMessageHandler(HoldStartMessage);
  pontivo::qtbind::Application desktop(argc, argv);
  qInstallMessageHandler(previous_handler);
  for (const std::string& message : HeldStart().held) {
    std::fprintf(stderr, "%s\n", message.c_str());
  }
  HeldStart() = {};

  // Per-user files (the last-project file, the user store) live in the platform's
  // application-data folder.
  const std::filesystem::path userData =
      QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString();
  pontivo::app::SetUserDataDir(userData);
  pontivo::design_input::SetUserDataDir(userData);

  // Settings of the installation: the home of projects (~/Pontivo unless set) and the contact
  // number in the design window's title.
  const QSettings settings;
  const QString projectsHome = settings.value(QStringLiteral("ProjectsHome")).toString();
  if (!projectsHome.isEmpty()) pontivo::app::SetProjectsHome(projectsHome.toStdString());
  pontivo::design_input::SetContactPhone(
      settings.value(QStringLiteral("ContactPhone")).toString().toStdString());
  // The program that opens an exported report ("xdg-open" unless set).
  pontivo::report::SetOpenCommand(
      settings.value(QStringLiteral("OpenCommand")).toString().toStdString());

  // The program that shows the project drawing after a connection and after a Draw
  // ("xdg-open" unless set; an empty setting shows nothing).
  const QString viewerKey = QStringLiteral("DrawingViewer");
  if (settings.contains(viewerKey)) {
    pontivo::component_drawing::SetViewerCommand(settings.value(viewerKey).toString().toStdString());
  }
  // The font file the drawing's current text style takes at each Draw (empty: left as it is).
  pontivo::arrangement_drawing::TitleFontFile() =
      settings.value(QStringLiteral("TitleFontFile")).toString().toStdString();

  const std::filesystem::path programDir =
      QCoreApplication::applicationDirPath().toStdString();
  // The project workspace (browser, new project, the design window's menus), the input dialogs,
  // the windows of the hydraulic design, the report, the catchment tool, the CAD link and the Draw
  // run take the places the design window keeps for them.
  pontivo::hydraulics::InstallHydraulics();
  pontivo::report::InstallReport();
  pontivo::catchment::ui::InstallCatchmentWindow();
  pontivo::component_drawing::InstallCadLink();
  pontivo::design_input::InstallInputDialogs();
  pontivo::arrangement_drawing::InstallDrawing();
  pontivo::design_input::InstallWorkspace();
  // A start that cannot go on is told on standard error, and in a message box where somebody
  // sees the desktop.
  pontivo::app::SetStartMessagesShown(HasVisibleDesktop());
  try {
    pontivo::app::Main(programDir);
  } catch (const pontivo::vb::VbError& e) {
    pontivo::app::StartCannotGoOn(pontivo::app::FatalErrorText(e.number(), e.description()));
    return 1;
  }
  return desktop.Exec();
}
