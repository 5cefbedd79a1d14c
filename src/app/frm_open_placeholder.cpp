/*
 * Builds a fixed, centred window holding one notice and one button that ends the program.
 */
#include "app/frm_open_placeholder.h"

#include "platform/formkit/host.h"

namespace pontivo::app {

namespace fk = formkit;

void FrmOpenPlaceholder::Build() {
  SetCaption("Quorvelsoft Tarsipur.");
  SetBackColor(0x00C0C0FF);
  SetBorderStyle(fk::BorderStyle::kFixedSingle);
  SetMinButton(false);
  SetMaxButton(false);
  // The controls are centred by hand in the width 7005: the label leaves 240 on both sides, the
  // button 2175.
  SetClientSize(7005, 2400);
  SetStartUpPosition(fk::StartUpPosition::kCenterScreen);

  Add<fk::Label>("lblNotYet")
      .SetCaption("The project browser is not available in this version of Pontivo yet.")
      .SetAlignment(fk::Alignment::kCenter)
      .SetFontSize(12)
      .Move(240, 360, 6525, 735);
  // Being both default and cancel button, it answers Enter and Esc alike.
  Add<fk::CommandButton>("cmdExit").SetCaption("E&xit").SetCancel(true).SetDefault(true).Move(
      2175, 1320, 2655, 615);
  OnClick("cmdExit", [] { fk::End(); });
}

}  // namespace pontivo::app
