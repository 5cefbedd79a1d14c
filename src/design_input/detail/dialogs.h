#pragma once
// Small pieces shared by the input dialogs (private to them).

#ifndef PONTIVO_BUILDING_DESIGN_INPUT
#error "design_input/detail/ is private to its library"
#endif

#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/formkit/grid.h"
#include "platform/formkit/prompts.h"
#include "platform/vb/error.h"

namespace pontivo::design_input::detail {

// Makes every cell of one heading row bold and centred; the current cell is left on the row's
// last cell.
void BoldCentredRow(formkit::FlexGrid& g, int row);

// A file of the open project: the folder named by ProjDir (a full path to an existing folder)
// and the file name. Empty when there is no such folder.
std::filesystem::path ProjectFileIfFolderExists(std::string_view name);
// As above, for writing: raises vb::VbError 76 naming the path when the project folder does not
// exist (or ProjDir is not a full path), so that nothing is written beside the program.
std::filesystem::path ProjectFileForWriting(std::string_view name);

}  // namespace pontivo::design_input::detail
