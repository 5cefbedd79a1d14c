#pragma once
// The file dialogs, folder picker, temporary folder and shell open of the catchment window.
// The dialogs and ShellOpen go through the program's prompts (formkit/prompts.h), so tests
// answer them from a script. None of them throws: a cancelled dialog and a failure both give
// an empty text, and the callers end their command quietly on it.
//
// Filters are written as alternating descriptions and patterns separated by "|":
// "GeoTIFF (*.tif)|*.tif|All files (*.*)|*.*".

#include <string>
#include <string_view>

namespace pontivo::catchment::ui {

// The chosen existing file, or "".
std::string OpenFileDialog(std::string_view title, std::string_view filter,
                           std::string_view initial_dir);

// The chosen file, or "". The dialog starts in the default path's folder with its name filled
// in, appends `default_ext` (without dot) to a name typed without an extension and asks before
// replacing an existing file.
std::string SaveFileDialog(std::string_view title, std::string_view filter,
                           std::string_view default_path, std::string_view default_ext);

// The chosen folder, or "". The picker starts in `initial_dir` ("": where the desktop chooses).
std::string BrowseFolder(std::string_view title, std::string_view initial_dir = {});

// Opens a file or an address with the desktop's program; failures are silent.
void ShellOpen(std::string_view target);

// The tool's private temporary folder, without a trailing separator: "rivolan-<uid>" in the
// system's temporary folder, created with mode 0700 when missing. A folder of that name that is
// a symbolic link, not a folder, or owned by another user is refused (the result is ""), so
// another user of the machine cannot plant a link or a folder there to catch the files the
// tool writes; one of ours with wider permissions is narrowed to 0700.
std::string TempFolder();

// The same inside `base` instead of the system's temporary folder.
std::string TempFolderIn(const std::string& base);

}  // namespace pontivo::catchment::ui
