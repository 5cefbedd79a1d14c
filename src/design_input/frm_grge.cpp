/*
 * Plots the points of the four MSFG1 grids of the data window and lets the mouse move a point and
 * write it back. Activation fills plot_ from the grids, and the paint handler then draws only from
 * plot_. Mouse events change plot_ first and then refresh the picture, so the grid stays untouched
 * until the button is released.
 */
#include "design_input/frm_grge.h"

#include "design_input/detail/dialogs.h"
#include "design_input/compartment_grid.h"
#include "design_input/frm_data.h"
#include "platform/formkit/forms.h"
#include "platform/formkit/trap.h"
#include "platform/vb/number.h"

namespace pontivo::design_input {

namespace fk = formkit;

void FrmGrge::Build() {
  // Clearing both members here makes the first activation after a build read the grids afresh.
  plot_ = NalaPlot();
  drawn_ = false;
  SetCaption("NalaSection");
  SetBorderStyle(fk::BorderStyle::kFixedDialog);
  SetMinButton(false);
  SetMaxButton(false);
  SetShowInTaskbar(false);
  SetClientSize(11055, 6240);
  SetStartUpPosition(fk::StartUpPosition::kCenterScreen);
  SetBackColor(fk::Rgb(128, 128, 255));

  const fk::Font button_font{"MS Sans Serif", 9.75};
  Add<fk::CommandButton>("cmdClose")
      .SetCaption("&Close")
      .SetFont(button_font)
      .Move(9120, 120, 1215, 375);
  // "Apply" has no action: every release writes back at once.
  Add<fk::CommandButton>("cmdApply")
      .SetCaption("&Apply")
      .SetFont(button_font)
      .Move(7800, 120, 1215, 375);
  Add<fk::PictureBox>("pic")
      .SetPaintHandler([this](fk::Canvas& canvas) { plot_.Paint(canvas); })
      .SetBackColor(fk::kWhite)
      .Move(120, 600, 10740, 5500);

  OnClick("cmdClose", [this] { Unload(); });
  OnMouseDown("pic", [this](const fk::MouseArgs& m) {
    plot_.Press(m.x, m.y);
    Pic("pic").Refresh();
  });
  OnMouseMove("pic", [this](const fk::MouseArgs& m) {
    plot_.Move(m.x, m.y);
    Pic("pic").Refresh();
  });
  OnMouseUp("pic", [this](const fk::MouseArgs&) { Release(); });
}

// The section is drawn once per opening, when the window first becomes active.
void FrmGrge::FormActivate() {
  if (drawn_) return;
  // Set before drawing, so a failed draw is not repeated at the next activation.
  drawn_ = true;
  DrawSection();
}

void FrmGrge::DrawSection() {
  fk::Trapped([this] {
    auto& data = fk::Forms::Get<FrmData>();
    NalaGrids grids;
    for (int i = 0; i < 4; ++i) {
      for (const SectionPoint& p : SectionPoints(data.Grid("MSFG1", i))) {
        grids[static_cast<std::size_t>(i)].push_back({p.chainage, p.level});
      }
    }
    // Assigned only after all four grids are read, so an error on the way leaves the previous plot
    // whole.
    plot_ = NalaPlot::Draw(grids, vb::Val(data.Txt("txtHFL").Text()));
  });
  Pic("pic").Refresh();
}

// The picked point of the gorge portion goes back into every row of MSFG1(0) with its serial
// number.
void FrmGrge::Release() {
  const std::optional<NalaPlot::WriteBack> back = plot_.Release();
  Pic("pic").Refresh();
  if (!back) return;
  fk::Trapped([&] {
    fk::FlexGrid& g = fk::Forms::Get<FrmData>().Grid("MSFG1", 0);
    for (int r = 1; r < g.Rows(); ++r) {
      // Compares as numbers, so a serial of 3 matches both "3" and "3.0"; there is no break, so
      // rows sharing a serial stay alike.
      if (vb::Val(g.TextMatrix(r, 0)) != back->sno) continue;
      g.SetTextMatrix(r, 2, back->level);
      g.SetTextMatrix(r, 1, back->chainage);
    }
  });
}

}  // namespace pontivo::design_input
