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
#include "platform/formkit/prompts.h"
#include "platform/qt/application.h"
#include "platform/vb/error.h"
#include "report/export.h"
#include "report/report.h"

namespace {

// On a display nobody sees (offscreen, minimal) a message box would wait for ever, so the text
// only goes to standard error there.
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

// While the toolkit starts, its messages are held back: a display that is named but cannot be
// opened (no server there, access refused) makes it end the process with a fatal message of
// several lines and an abort. The fatal message is replaced by one line and a plain exit status
// of 1, as without any display; the messages of a start that succeeds are written afterwards.
std::vector<std::string>& HeldMessages() {
  static std::vector<std::string> held;
  return held;
}

void HoldStartMessage(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtFatalMsg) {
    std::fprintf(stderr,
                 "Pontivo needs a graphical desktop session: the display could not be opened "
                 "(%s).\n",
                 DisplayNames().c_str());
    std::fflush(stderr);
    std::_Exit(1);
  }
  HeldMessages().push_back(text.toStdString());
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
  for (const std::string& message : HeldMessages()) std::fprintf(stderr, "%s\n", message.c_str());
  HeldMessages().clear();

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
  try {
    pontivo::app::Main(programDir);
  } catch (const pontivo::vb::VbError& e) {
    const std::string text = pontivo::app::FatalErrorText(e.number(), e.description());
    std::fprintf(stderr, "%s\n", text.c_str());
    if (HasVisibleDesktop()) {
      pontivo::formkit::MsgBox(text, pontivo::formkit::MsgButtons::kOk,
                               pontivo::formkit::MsgIcon::kCritical);
    }
    return 1;
  }
  return desktop.Exec();
}
