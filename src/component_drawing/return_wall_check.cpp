#include "component_drawing/return_wall_check.h"

#include "design_input/frm_data.h"
#include "design_input/return_walls.h"
#include "platform/formkit/controls.h"
#include "platform/formkit/form.h"
#include "platform/formkit/prompts.h"
#include "platform/vb/error.h"
#include "platform/vb/number.h"

namespace pontivo::component_drawing {

bool chkB4Draw(design_input::FrmData& f) {
  auto rw = [&](int i) -> formkit::TextBox& { return f.Txt("txtRW", i); };
  // The window derives the walls as they are typed; the warnings and refusals below judge
  // exactly what Calculate designed.
  design_input::DeriveReturnWalls(f);

  for (const auto& m : kShortReturnWall) {
    if (vb::Val(rw(m.field).Text()) < 3.6) formkit::MsgBox(m.text);
  }
  bool ok = true;
  for (const auto& m : kNoReturnWallHeight) {
    if (vb::Val(rw(m.field).Text()) == 0) {
      formkit::MsgBox(m.text);
      try {
        // The field is on page "Returns": show that page, so the focus lands where the
        // engineer can see it.
        f.Tab("SSTab1").SetTab(design_input::FrmData::kPageReturns);
        rw(m.field).SetFocus();
      } catch (const vb::VbError&) {
        // A window not shown (or a field disabled) cannot take the focus; the refusal stands.
      }
      ok = false;
    }
  }
  return ok;
}

}  // namespace pontivo::component_drawing
