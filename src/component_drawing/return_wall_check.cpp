#include "component_drawing/return_wall_check.h"

#include <utility>
#include <vector>

#include "design_input/frm_data.h"
#include "platform/formkit/controls.h"
#include "platform/formkit/form.h"
#include "platform/formkit/prompts.h"
#include "platform/vb/error.h"
#include "platform/vb/number.h"

namespace pontivo::component_drawing {

namespace {

using Copies = std::vector<std::pair<int, int>>;  // (target, source)

}  // namespace

bool chkB4Draw(design_input::FrmData& f) {
  auto rw = [&](int i) -> formkit::TextBox& { return f.Txt("txtRW", i); };
  const bool u_to_d = f.Chk("chkMirUtoD").Value() == 1;
  const bool l_to_r = f.Chk("chkMirLtoR").Value() == 1;
  Copies copies;
  if (u_to_d && l_to_r) {
    copies = {{1, 0}, {4, 0}, {5, 0}, {3, 2}, {6, 2}, {7, 2}};
  } else if (u_to_d) {
    copies = {{4, 0}, {6, 2}, {5, 1}, {7, 3}};
  } else if (l_to_r) {
    copies = {{1, 0}, {3, 2}, {5, 4}, {7, 6}};
  }
  for (const auto& [target, source] : copies) rw(target).SetText(rw(source).Text());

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
