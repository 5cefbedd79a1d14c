// Stations and levels of the abutments in the sectional elevation.
#include "component_drawing/abutment_outlines.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "component_drawing/detail/draw_prims.h"
#include "component_drawing/drawing_context.h"
#include "design_input/design_globals.h"
#include "design_input/frm_data.h"
#include "platform/vb/number.h"

namespace pontivo::component_drawing {

using design_input::FrmData;

namespace {

constexpr std::size_t kStations = 9;  // 1 to 8, element 0 unused
constexpr std::size_t kLevels = 8;    // 1 to 7

using detail::Decimal;
using detail::LabelVal;

// One abutment being written: the left one adds offsets towards the river (+x), the right one
// subtracts them.
struct Side {
  std::vector<double>& x;
  std::vector<double>& y;
  double dir;
};

enum class Plan { kStandard, kNew };

struct Sizes {
  bool open = true;
  bool box = false;
  double h_box = 0;           // box height + top and bottom slab
  double found[2] = {0, 0};   // foundation levels, left and right (read when needed)
  bool found_read = false;
};

// Foundation levels of both sides, converted as whole texts.
void ReadFoundations(FrmData& f, Sizes& s) {
  if (s.found_read) return;
  s.found[0] = vb::CDbl(f.Lbl("lblARL", 4).Caption());
  s.found[1] = vb::CDbl(f.Lbl("lblARL", 7).Caption());
  s.found_read = true;
}

void Outlines(FrmData& f, Plan plan) {
  for (auto* v : {&f.AbtLX, &f.AbtRX}) {
    if (v->size() < kStations) v->resize(kStations, 0.0);
  }
  for (auto* v : {&f.AbtLY, &f.AbtRY}) {
    if (v->size() < kLevels) v->resize(kLevels, 0.0);
  }
  Sizes s;
  s.open = f.Opt("optRaft", 0).Value();
  s.box = f.Chk("chkBoxCell").Value() != 0;

  const double soffit = LabelVal(f, "lblARL", 14);
  const double top = soffit - 0.3;  // level 4
  // Footing top (level 2) above the foundation level of the open foundation.
  const double footing = plan == Plan::kStandard ? LabelVal(f, "lblAFDep")
                                                 : LabelVal(f, "lblAbt", 4);

  // Body heights: a box culvert's own height on both sides; a slab bridge's abutments from
  // their footing top (a raft: the founding level) to the abutment top.
  double h[2];
  if (s.box) {
    s.h_box = vb::Val(f.Txt("txtBoxCellHht").Text()) + LabelVal(f, "lblBox", 2) +
              LabelVal(f, "lblBox", 3);
    h[0] = h[1] = s.h_box;
    f.CompHt = static_cast<float>(s.h_box);
  } else {
    ReadFoundations(f, s);
    for (int i = 0; i < 2; ++i) h[i] = top - (s.found[i] + (s.open ? footing : 0.0));
    f.CompHt = static_cast<float>(h[0]);
  }

  Ctx().gMidX = vb::Val(f.Txt("txtMid").Text());
  if (s.box) {
    f.TotLen = Decimal(design_input::gBoxSpan) * Decimal(design_input::gBoxCells) +
               2 * Decimal(design_input::gBoxT3);
  } else {
    f.TotLen = vb::Val(f.Txt("txtNos", 1).Text()) * vb::CDbl(f.Txt("txtSpanDist").Text());
  }
  const double e = f.TotLen / 2;
  const double brg = Decimal(f.BrgOff);
  f.AbtLX[5] = Ctx().gMidX - e + brg;
  f.AbtRX[5] = Ctx().gMidX + e - brg;

  Side sides[2] = {{f.AbtLX, f.AbtLY, 1.0}, {f.AbtRX, f.AbtRY, -1.0}};
  // Each row of the tables is written for the left side, then for the right.
  auto row = [&sides](int station, auto offset) {
    for (int i = 0; i < 2; ++i) sides[i].x[station] = offset(i, sides[i]);
  };

  if (plan == Plan::kStandard) {
    const double a = LabelVal(f, "lblAFB");
    const double b = LabelVal(f, "lblABB");
    const double w = LabelVal(f, "lblATW");
    const double proj = f.Cbo("cboStrata").ListIndex() > 1 ? 0.6 : 0.3;
    // Share of the body height over which the batters run: above the 0.3 H step of an open
    // footing, the full height on a raft.
    const double k = s.open ? 0.7 : 1.0;
    // A batter of 0 is a vertical face.
    auto run = [k, &h](int i, double batter) { return batter > 0 ? k * h[i] / batter : 0.0; };
    row(6, [&](int i, Side& d) { return d.x[5] + d.dir * run(i, a); });
    row(7, [&](int i, Side& d) { return d.x[6] + d.dir * (s.open ? 0.3 * h[i] : 0.0); });
    row(8, [&](int, Side& d) { return d.x[7] + d.dir * proj; });
    row(3, [&](int, Side& d) { return d.x[5] - d.dir * w; });
    row(4, [&](int, Side& d) { return d.x[3] + d.dir * 0.3; });
    row(2, [&](int i, Side& d) { return d.x[3] - d.dir * run(i, b); });
    row(1, [&](int, Side& d) { return d.x[2] - d.dir * (s.open ? proj : 0.0); });
    ReadFoundations(f, s);
    for (int i = 0; i < 2; ++i) {
      sides[i].y[1] = s.found[i];
      sides[i].y[2] = s.open ? s.found[i] + footing : s.found[i];
      sides[i].y[3] = s.open ? sides[i].y[2] + 0.3 * h[i] : s.found[i];
    }
  } else {
    // The type plan's row is drawn at the abutment's own height. Its footing depth d and step
    // h2 stand as tabulated on the founding level; the front face keeps the batter 1:n and runs
    // over the height left between the step and the abutment top. The row's face height h1 is
    // that height only when the abutment is as tall as its height class; a shorter one (the
    // class is its height rounded up) gets a shorter face, so that what the batter label says
    // is what is drawn. Where the step would reach over the top, the face has no height and the
    // step, still 1:1, ends at the top; a footing over the top ends there too.
    // The open footing is a designed member and stays the row's: heel x2 behind the back face
    // and toe where the row puts it, h1 / n + h2 + x1 out from the top's front edge, whatever the
    // abutment's height; the toe projection takes what a shorter face leaves. Only a face that
    // reaches further than the row's (a row typed over by hand) pushes the toe out, x1 beyond
    // its foot, so that the body never overhangs its footing.
    const double h1 = LabelVal(f, "lblAbt", 0);
    const double h2 = LabelVal(f, "lblAbt", 1);
    const double n = LabelVal(f, "lblAbt", 2);
    const double x1 = LabelVal(f, "lblAbt", 5);
    const double x2 = LabelVal(f, "lblAbt", 6);
    ReadFoundations(f, s);
    for (int i = 0; i < 2; ++i) {
      auto& y = sides[i].y;
      y[1] = s.found[i];
      y[2] = s.open ? std::min(s.found[i] + footing, top) : s.found[i];
      y[3] = s.open ? std::min(y[2] + h2, top) : s.found[i];
    }
    // An n of 0 is a vertical front face.
    row(6, [&](int, Side& d) { return d.x[5] + d.dir * (n != 0 ? std::max(top - d.y[3], 0.0) / n : 0.0); });
    // The step is 1:1 on an open footing; on a raft it lies on the raft, h2 long.
    row(7, [&](int, Side& d) { return d.x[6] + d.dir * (s.open ? d.y[3] - d.y[2] : h2); });
    row(8, [&](int, Side& d) {
      if (!s.open) return d.x[7] + d.dir * x1;
      const double row_reach = (n != 0 ? h1 / n : 0.0) + h2;
      const double drawn_reach = d.dir * (d.x[7] - d.x[5]);
      return d.x[5] + d.dir * (std::max(row_reach, drawn_reach) + x1);
    });
    row(3, [&](int, Side& d) { return d.x[5] - d.dir * (brg + 0.3); });
    row(4, [&](int, Side& d) { return d.x[3] + d.dir * 0.3; });
    row(2, [&](int, Side& d) { return d.x[3]; });
    row(1, [&](int, Side& d) { return d.x[2] - d.dir * (s.open ? x2 : 0.0); });
  }

  const double slab = LabelVal(f, "lblSlbThkC");
  const double wearing = vb::Val(f.Txt("txtWearCrse").Text());
  for (Side& d : sides) {
    d.y[5] = soffit;
    d.y[4] = top;
    d.y[6] = soffit + slab;
    d.y[7] = d.y[6] + wearing;
  }
}

}  // namespace

void vlVlv(FrmData& f) { Outlines(f, Plan::kStandard); }

void vlVlvNew(FrmData& f) { Outlines(f, Plan::kNew); }

}  // namespace pontivo::component_drawing
