#pragma once
// The design window's "..." button beside the Draw button (cmdConect): connects to the project
// drawing (cad_link.h) and opens it with the drawing viewer, a program of the desktop that
// shows DXF files. The viewer command is a setting ("xdg-open" unless set; an empty command
// opens nothing). Programs are started only through the installed launcher, so tests record
// the call instead.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace pontivo::component_drawing {

// Starts a program with one file argument and does not wait for it; `ended` runs on the window
// thread with the program's exit status once it has ended. Raises std::runtime_error with the
// reason when the program cannot be started.
class ViewerLauncher {
 public:
  virtual ~ViewerLauncher() = default;
  virtual void Open(const std::string& command, const std::filesystem::path& file,
                    std::function<void(int status)> ended) = 0;
};

// The launcher in use: the one installed, else one that starts the program as a detached
// process of its own, without a shell. Installing nullptr puts that one back; returns the
// previous one.
ViewerLauncher* InstallViewerLauncher(ViewerLauncher* launcher);

inline constexpr const char* kDefaultViewerCommand = "xdg-open";
// The viewer command; an empty command opens nothing.
void SetViewerCommand(std::string command);
const std::string& ViewerCommand();

// The project drawing's file name in the project folder.
inline constexpr const char* kProjectDrawing = "Pontivo.dxf";

// The path of the project drawing: the project folder (the text of txtProjDir) and
// "Pontivo.dxf", with a separator between them when the folder text does not end with one.
std::string ProjectDrawingPath(const std::string& proj_dir);

// What became of the drawing before it is shown: the Draw run has just written it, or the
// "..." button opened it as it was.
enum class DrawingShown { kJustWritten, kOpened };

// Opens the file with the viewer command through the launcher. When nothing shows it, a
// message box says so, with the file's path and, after a Draw, that the drawing was written:
// the command cannot be started (told at once), or the command is xdg-open and ends with a
// failure status (told when it ends; status 3: no program for the file's type).
void ShowInViewer(const std::filesystem::path& file, DrawingShown what);

// Why xdg-open showed nothing, from its exit status (nothing for 0, which is success).
std::optional<std::string> XdgOpenFailure(int status);

// The Click of cmdConect: ConnectCAD with the project drawing, a copy of txtLayer and the list
// index of cmbApplication (txtLayer is left as it is), then the drawing shown in the viewer
// when the connection holds it.
void ConnectClick();

// Installs ConnectClick behind cmdConect.
void InstallCadLink();

}  // namespace pontivo::component_drawing
