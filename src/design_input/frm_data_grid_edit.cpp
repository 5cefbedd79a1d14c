// Editing the design window's grids from the keyboard and the clipboard, and the imports of the
// obstruction-area files.
#include "design_input/frm_data.h"

namespace pontivo::design_input {

void FrmData::AttachGridEditing() {}

// Inserts a row marked with CalcRowColor; nothing is inserted until grid editing is built.
void FrmData::inSrw(formkit::FlexGrid& grid, std::int32_t& row) {
  (void)grid;
  (void)row;
}

}  // namespace pontivo::design_input
