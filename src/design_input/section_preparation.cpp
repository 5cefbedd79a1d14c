// The section preparation of the main design window (FrmData::B4Cal): the checks of the flood
// levels and the cross-section, the working section, and the compartment tables at the HFL
// from which the Calculate run takes the Manning discharge. The OFL sheet's grids receive the
// same ground points for the OFL step.
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "app/num_helper.h"
#include "design_input/compartment_grid.h"
#include "design_input/design_globals.h"
#include "design_input/frm_data.h"
#include "design_input/placeholders.h"
#include "design_input/section_cut.h"
#include "platform/formkit/prompts.h"
#include "platform/formkit/trap.h"
#include "platform/vb/error.h"
#include "platform/vb/number.h"

namespace pontivo::design_input {

namespace fk = formkit;

namespace {

constexpr int kSections = 4;  // sub-sections MSFG1(0..3); MSFG1(4) is the working section
constexpr int kWorking = 4;
constexpr int kColChn = 1;
constexpr int kColGrl = 2;

// A grid with no points holds its heading row and one blank row. Rows at the end whose chainage
// and level are both empty (the grid adds one when Enter is pressed after the last level) are
// not ground points.
bool HasPoints(const fk::FlexGrid& g) { return PointRows(g) > 2; }

bool Ticked(fk::CheckBox& box) { return box.Value() == fk::CheckBox::kChecked; }

// The working section, rebuilt from the sub-sections when it holds no points: every row of the
// first sub-section, then of each further sub-section with points its rows from the second on
// (its first point repeats the last point of the one before).
void BuildWorkingSection(FrmData& f) {
  auto& work = f.Grid("MSFG1", kWorking);
  if (HasPoints(work)) return;
  const auto& first = f.Grid("MSFG1", 0);
  work.SetRows(PointRows(first));
  for (int r = 1; r < work.Rows(); ++r) {
    for (int c = 0; c < first.Cols(); ++c) work.SetTextMatrix(r, c, first.TextMatrix(r, c));
  }
  for (int k = 1; k < kSections; ++k) {
    const auto& sub = f.Grid("MSFG1", k);
    if (!HasPoints(sub)) continue;
    int row = work.Rows();
    const int sub_rows = PointRows(sub);
    work.SetRows(work.Rows() + sub_rows - 2);
    for (int r = 2; r < sub_rows; ++r, ++row) {
      work.SetTextMatrix(row, 0, vb::CStr(std::int32_t{row}));
      work.SetTextMatrix(row, kColChn, sub.TextMatrix(r, kColChn));
      work.SetTextMatrix(row, kColGrl, sub.TextMatrix(r, kColGrl));
    }
  }
}

// A compartment table (or an OFL sheet grid) refilled with the points of its sub-section.
void CopyPoints(const fk::FlexGrid& from, fk::FlexGrid& to) {
  to.SetRows(2);
  to.SetRows(PointRows(from));
  for (int r = 1; r < to.Rows(); ++r) {
    to.SetTextMatrix(r, 0, vb::CStr(std::int32_t{r}));
    to.SetTextMatrix(r, kColChn, from.TextMatrix(r, kColChn));
    to.SetTextMatrix(r, kColGrl, from.TextMatrix(r, kColGrl));
  }
}

// The running figures of one preparation.
struct Tally {
  float lowest = 20000;  // lowest ground level above 0, m
  float submerged_sum = 0;
  std::int16_t submerged_count = 0;
};

// The preparation itself; returns whether the section is ready.
bool PrepareSection(FrmData& f) {
  const std::string hfl_text = f.Txt("txtHFL").Text();
  const double hfl = vb::Val(hfl_text);
  if (hfl <= 0) {
    fk::MsgBox("Enter Valid HFL...");
    FocusField(f.Txt("txtHFL"));
    return false;
  }
  if (!HasPoints(f.Grid("MSFG1", 0))) {
    fk::MsgBox("1st Fill the gourge portion (River Section)..");
    return false;
  }
  // Where the defined cross-section is the bridge site, the working section always follows the
  // sub-sections.
  if (vb::Val(f.Txt("txtDist").Text()) == 0) f.Cmd("cmdClear").Raise(fk::Event::kClick);
  if (!Ticked(f.Chk("chkOFL"))) f.Txt("txtOFL").SetText(hfl_text);
  const std::string formula = f.Cbo("cboFormula").Text();
  f.Lbl("lblFor", 0).SetCaption(formula);
  f.Lbl("lblFor", 1).SetCaption(formula);

  BuildWorkingSection(f);

  // The OFL sheet gets the same ground points; a sheet without its compartment tables (the
  // stand-in shown until the sheet is part of the program) has nowhere to take them.
  fk::Form& ofl = LinkedWindow("frmOFL");
  f.CompCount = 0;
  for (int k = 0; k < kSections; ++k) {
    const auto& sub = f.Grid("MSFG1", k);
    auto& table = f.Grid("MSFG", k);
    table.SetVisible(false);
    CopyPoints(sub, table);
    if (HasPoints(table)) ++f.CompCount;
    if (ofl.Has("MSFG", k)) CopyPoints(sub, ofl.Grid("MSFG", k));
    table.SetVisible(true);
  }

  Tally tally;
  const std::string level_text = vb::CStr(hfl);
  for (int k = 0; k < kSections; ++k) {
    auto& table = f.Grid("MSFG", k);
    table.SetVisible(false);
    const std::vector<GroundPoint> points = PointsOf(table);
    tally.lowest = LowestGround(points, tally.lowest);
    InsertWaterEdges(f, table, WaterEdges(points, hfl), level_text);
    if (!(vb::CSng(hfl) > tally.lowest)) {
      fk::MsgBox("Your HFL(" + hfl_text + " m.) is less than minimum GRL so Check it...");
      return false;
    }
    for (int r = 1; r < table.Rows(); ++r) {
      const std::string& grl = table.TextMatrix(r, kColGrl);
      const float ground = ValSng(grl);
      // The HFL in the precision of the ground levels: a water-edge row holds the HFL itself
      // and is never submerged, whatever the HFL's digits.
      if (!grl.empty() && vb::CSng(hfl) > ground) {
        ++tally.submerged_count;
        tally.submerged_sum = vb::CSng(static_cast<double>(tally.submerged_sum) + ground);
      }
    }
    const StripTable strips = WriteStripTable(table, hfl);
    table.SetVisible(true);
    f.Lbl("lblArea", k).SetCaption(vb::Format(strips.area, "#0.00"));
    f.Lbl("lblPeri", k).SetCaption(vb::Format(strips.perimeter, "#0.00"));
  }

  // 0 / 0 fails as the runtime's division does; once the HFL lies above a ground point, that
  // point is submerged, so this cannot happen.
  if (tally.submerged_count == 0) throw vb::VbError(vb::kOverflow);
  const float mean_ground = tally.submerged_sum / tally.submerged_count;
  f.Lbl("lblADpt").SetCaption(vb::Format(mean_ground, "#0.000"));
  f.Lbl("lblmnGL").SetCaption(vb::Format(tally.lowest, "#0.00#"));
  const char* bed = Ticked(f.Chk("chkGL")) ? "lblADpt" : "lblmnGL";
  const double max_depth = vb::Val(f.Txt("txtHFL").Text()) - vb::Val(f.Lbl(bed).Caption());

  if (Ticked(f.Chk("chkOFL")) &&
      vb::Val(f.Txt("txtOFL").Text()) > vb::Val(f.Txt("txtHFL").Text())) {
    fk::MsgBox("Wrong Entry,  Here HFL " + f.Txt("txtHFL").Text() + " is less then OFL " +
               f.Txt("txtOFL").Text() + " SO Check it.");
    return false;
  }
  f.Lbl("lblMaxDtHFL").SetCaption(app::Num().FmtC(vb::CSng(max_depth)));
  return true;
}

}  // namespace

void FrmData::B4Cal() {
  fk::Trapped([this] {
    if (PrepareSection(*this)) gCalcReady = true;
  });
}

}  // namespace pontivo::design_input
