// The rules that tie the design window's fields together: option rules, the discharge fields,
// the manual overrides and the key filters of the numeric boxes.
#include "design_input/frm_data.h"

namespace pontivo::design_input {

void FrmData::AttachOptionRules() {}

// Catchment area and discharge: the labels stay as they are until the rules are built.
void FrmData::AConv() {}
void FrmData::EnGl() {}

}  // namespace pontivo::design_input
