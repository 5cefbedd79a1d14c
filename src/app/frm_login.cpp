#include "app/frm_login.h"

#include "platform/formkit/host.h"

namespace pontivo::app {

namespace fk = formkit;

void FrmLogin::Build() {
  SetCaption("Login");
  SetBackColor(0x00FFC0C0);
  SetBorderStyle(fk::BorderStyle::kFixedDialog);
  SetClientSize(3750, 2640);
  SetStartUpPosition(fk::StartUpPosition::kCenterScreen);

  Add<fk::Label>("lblLabels", 2)
      .SetCaption("Signing in is not available in this version of Pontivo yet.")
      .SetAlignment(fk::Alignment::kCenter)
      .SetForeColor(0x00C00000)
      .Move(240, 600, 3240, 972);
  Add<fk::CommandButton>("cmdCancel")
      .SetCaption("Cancel")
      .SetCancel(true)
      .SetDefault(true)
      .Move(1305, 2100, 1140, 390);
  OnClick("cmdCancel", [] { fk::End(); });
}

}  // namespace pontivo::app
