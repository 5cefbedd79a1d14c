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

namespace pontivo::app {
class NumHelper;
}

namespace pontivo::design_input::detail {

// The design side's trap: a run-time failure is shown as its text in a plain message box and
// the step ends, keeping what it had done. Returns whether the step ran to its end.
template <class F>
bool Trapped(F&& step) {
  try {
    step();
    return true;
  } catch (const vb::VbError& e) {
    formkit::MsgBox(e.description());
  } catch (const std::exception& e) {
    formkit::MsgBox(e.what());
  }
  return false;
}

// Makes every cell of one heading row bold and centred; the current cell is left on the row's
// last cell.
void BoldCentredRow(formkit::FlexGrid& g, int row);

// The number helper; raises vb::VbError 91 when the start-up has not created it.
const app::NumHelper& Num();

// A file of the open project: the folder named by ProjDir (a full path to an existing folder)
// and the file name. Empty when there is no such folder.
std::filesystem::path ProjectFileIfFolderExists(std::string_view name);
// As above, for writing: raises vb::VbError 76 naming the path when the project folder does not
// exist (or ProjDir is not a full path), so that nothing is written beside the program.
std::filesystem::path ProjectFileForWriting(std::string_view name);

}  // namespace pontivo::design_input::detail
