// The OFL step of a tally pass: the OFL sheet's grids, which the section preparation filled with
// the ground points, are cut at the ordinary flood level; Manning's formula runs on them and the
// sheet shows the results. The run's totals then hold the figures at the OFL.
#include <string>
#include <vector>

#include "design_input/frm_data.h"
#include "hydraulics/frm_ofl.h"
#include "hydraulics/run_steps.h"
#include "design_input/section_cut.h"
#include "platform/formkit/forms.h"
#include "platform/formkit/prompts.h"
#include "platform/vb/number.h"

namespace pontivo::hydraulics::detail {

namespace fk = formkit;
using design_input::FrmData;

namespace {

constexpr int kColChn = 1;

// The water surface at the OFL runs from the last falling edge to the last rising edge met in
// the grids; before any, from the first point of the first grid to the last point of the third.
struct Surface {
  float left = 0;
  float right = 0;
};

}  // namespace

bool OflStep(FrmData& f, RunContext& run) {
  auto& sheet = fk::Forms::Get<FrmOFL>();
  Surface surface;
  surface.left = ValSng(sheet.Grid("MSFG", 0).TextMatrix(1, kColChn));
  {
    const auto& third = sheet.Grid("MSFG", 2);
    surface.right = ValSng(third.TextMatrix(third.Rows() - 1, kColChn));
  }
  if (ValSng(f.Txt("txtOFL").Text()) == 0) {
    fk::MsgBox("Enter HFL:");
    return false;
  }
  const float ofl = ValSng(f.Txt("txtOFL").Text());
  for (int k = 0; k < FrmOFL::kCompartments; ++k) f.Grid("MSFG", k).SetTextMatrix(0, 3, "DtOFL");

  const std::string level_text = vb::CStr(ofl);
  for (int k = 0; k < FrmOFL::kCompartments; ++k) {
    auto& g = sheet.Grid("MSFG", k);
    g.SetVisible(false);
    const std::vector<GroundPoint> points = PointsOf(g);
    run.lowest_ground = LowestGround(points, run.lowest_ground);
    const std::vector<WaterEdge> edges = WaterEdges(points, ofl);
    InsertWaterEdges(f, g, edges, level_text);
    for (const WaterEdge& e : edges)
      (e.falling ? surface.left : surface.right) = vb::CSng(e.chainage);
    if (!(ValSng(f.Txt("txtOFL").Text()) > run.lowest_ground)) {
      fk::MsgBox("Your ofl is less than minium GRL so Check it...");
      return false;
    }
    const StripTable table = WriteStripTable(g, ofl);
    g.SetVisible(true);
    sheet.Lbl("lblArea", k).SetCaption(vb::Format(table.area, "#0.00"));
    sheet.Lbl("lblPeri", k).SetCaption(vb::Format(table.perimeter, "#0.00"));
  }

  ManningOfCompartments(sheet, run, /*hide_unused=*/false);
  sheet.Lbl("lblAvgVl").SetCaption(Num().FmtB(run.velocity_sum / (run.last_compartment + 1)));
  const std::string total = Num().FmtC(run.total_discharge);
  sheet.Lbl("lblTotDis").SetCaption(total);
  sheet.Lbl("lblTotWetArea").SetCaption(Num().FmtB(run.total_area));
  f.Lbl("lblMDis", 2).SetCaption(total);
  sheet.Lbl("lblLn").SetCaption(Num().FmtB(surface.right - surface.left));
  sheet.Lbl("lblMaxDtHFL")
      .SetCaption(Num().FmtC(vb::CSng(vb::Val(f.Txt("txtOFL").Text()) - run.lowest_ground)));
  return true;
}

}  // namespace pontivo::hydraulics::detail
