// Saving the design window into the project files and loading them back.
#include "design_input/frm_data.h"

namespace pontivo::design_input {

void FrmData::AttachProjectCommands() {}

// Project loading: nothing is read yet, so the window keeps its defaults.
void FrmData::ImpData() {}

}  // namespace pontivo::design_input
