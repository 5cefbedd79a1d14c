#pragma once
// The design window's "..." button beside the Draw button (cmdConect): connects to the project
// drawing (cad_link.h) and opens it with the drawing viewer, a program of the desktop that
// shows DXF files. The viewer command is a setting ("xdg-open" unless set; an empty command
// opens nothing). Programs are started only through the installed launcher, so tests record
// the call instead.

#include <filesystem>
#include <string>

#include "platform/formkit/show_file.h"

namespace pontivo::component_drawing {

// Starts the viewer on a file (formkit::FileLauncher).
using ViewerLauncher = formkit::FileLauncher;

// The launcher in use: the one installed, else formkit::WatchedLauncher(), which starts the
// program as a process of its own, without a shell. Installing nullptr puts that one back;
// returns the previous one.
ViewerLauncher* InstallViewerLauncher(ViewerLauncher* launcher);

inline constexpr const char* kDefaultViewerCommand = formkit::kXdgOpen;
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

// Opens the file with the viewer command through the launcher (formkit::ShowWrittenFile). When
// nothing shows it, a message box says so, with the file's path and, after a Draw, that the
// drawing was written: the command cannot be started (told at once), or the command is
// xdg-open and ends with a failure status (told when it ends; status 3: no program for the
// file's type). A viewer of the engineer's own ends when it is closed: its status tells nothing.
void ShowInViewer(const std::filesystem::path& file, DrawingShown what);

// The Click of cmdConect: ConnectCAD with the project drawing, a copy of txtLayer and the list
// index of cmbApplication (txtLayer is left as it is), then the drawing shown in the viewer
// when the connection holds it.
void ConnectClick();

// Installs ConnectClick behind cmdConect.
void InstallCadLink();

}  // namespace pontivo::component_drawing
