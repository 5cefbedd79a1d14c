/*
 * Builds a borderless start window and passes on to the login window at the first timer tick.
 * Build lays out the controls and hooks up the logo painter and the timer, while FormLoad fills
 * the two captions that depend on the program's own data.
 */
#include "app/frm_splash.h"

#include "app/frm_login.h"
#include "app/startup.h"
#include "platform/formkit/forms.h"

namespace pontivo::app {

namespace fk = formkit;

namespace {

// The logo: a solid-slab deck on two abutments and a pier over a river, drawn in the picture's
// own twips so it scales with the frame.
void PaintLogo(fk::Canvas& c) {
  // All positions are fractions of the size. In a picture of 2400 by 1800 the deck starts at 450,
  // is 180 deep and ends at 630 (0.35 of the height), just where the abutments and the pier begin.
  const double w = c.Width();
  const double h = c.Height();
  const fk::Color deck = fk::Rgb(70, 70, 90);
  const fk::Color water = fk::Rgb(60, 120, 200);
  const fk::Color ground = fk::Rgb(150, 110, 70);
  c.Clear(0x00FFC0FF);
  // The water goes first, because the shapes drawn after it must cover it where they overlap.
  c.DrawRect(0, h * 0.72, w, h * 0.28, std::nullopt, water);
  c.DrawPolygon({{0, h * 0.35}, {w * 0.18, h * 0.35}, {w * 0.30, h}, {0, h}}, std::nullopt, ground);
  c.DrawPolygon({{w, h * 0.35}, {w * 0.82, h * 0.35}, {w * 0.70, h}, {w, h}}, std::nullopt, ground);
  c.DrawRect(w * 0.05, h * 0.25, w * 0.90, h * 0.10, std::nullopt, deck);
  // The pier widens downwards from 0.06 to 0.10 of the width, centred on the middle.
  c.DrawPolygon({{w * 0.47, h * 0.35}, {w * 0.53, h * 0.35}, {w * 0.55, h}, {w * 0.45, h}},
                std::nullopt, deck);
  c.DrawLine(w * 0.05, h * 0.20, w * 0.95, h * 0.20, fk::Pen{deck, 2});
}

}  // namespace

void FrmSplash::Build() {
  SetBorderStyle(fk::BorderStyle::kNone);
  SetClientSize(7380, 4245);
  SetStartUpPosition(fk::StartUpPosition::kCenterScreen);
  SetShowInTaskbar(false);
  SetBackColor(0x00FF00FF);

  // Leaves a strip of the form's own colour around the frame: 150 at the left and right (150 +
  // 7080 = 7230 of 7380), 60 above and 105 below.
  Add<fk::Frame>("Frame1").Move(150, 60, 7080, 4080).SetBackColor(0x00FFC0FF);
  Add<fk::PictureBox>("imgLogo")
      .SetBorderStyle(fk::BorderStyle::kNone)
      .SetStretch(true)
      .SetPaintHandler(PaintLogo)
      .SetContainer("Frame1")
      .Move(240, 360, 2400, 1800);
  Add<fk::Label>("lblProductName")
      .SetBackStyle(fk::Label::BackStyle::kTransparent)
      .SetAlignment(fk::Alignment::kCenter)
      .SetFont({"Arial", 32.25, true})
      .SetContainer("Frame1")
      .Move(2760, 600, 4080, 900);
  Add<fk::Label>("lblVersion")
      .SetBackStyle(fk::Label::BackStyle::kTransparent)
      .SetAlignment(fk::Alignment::kRight)
      .SetFont({"Arial", 12, true})
      .SetContainer("Frame1")
      .Move(2760, 1740, 4080, 360);
  Add<fk::Label>("lblCompanyProduct")
      .SetBackStyle(fk::Label::BackStyle::kTransparent)
      .SetCaption("Quorvelsoft")
      .SetAlignment(fk::Alignment::kCenter)
      .SetFont({"Arial", 18, true})
      .SetContainer("Frame1")
      .Move(240, 3000, 6600, 540);
  Add<fk::Timer>("Timer1").SetInterval(2000);

  // The timer fires once: the splash is gone after its first tick.
  OnTimer("Timer1", [this] {
    // After Unload the handler uses nothing of this window; the login window is reached through
    // Forms::Get.
    Unload();
    fk::Forms::Get<FrmLogin>().Show(fk::ShowMode::kModeless);
  });
}

void FrmSplash::FormLoad() {
  Lbl("lblVersion").SetCaption(VersionText());
  Lbl("lblProductName").SetCaption(Program().product_name);
}

}  // namespace pontivo::app
