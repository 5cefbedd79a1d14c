// Abutment and return-wall sizing by the standard type plans.
#include <string>

#include "design_input/frm_data.h"
#include "hydraulics/deck_rules.h"
#include "hydraulics/run_steps.h"
#include "hydraulics/sizing_phases.h"
#include "platform/vb/number.h"

namespace pontivo::hydraulics {

using design_input::FrmData;

AbutmentBatters AbutmentBattersFor(bool open, int strata_index, int s, float h) {
  // Rows by span: 3 or less, 4, 5, 6, 7, 8, 9, 10 or more. The span 9 and 10+ rows of open
  // foundations on rock or soft rock take a steeper back batter for a low abutment.
  struct Row {
    AbutmentBatters hard, soil, raft;
  };
  static constexpr Row kRows[] = {
      {{12, 8}, {7, 6}, {8, 8}}, {{8, 8}, {6, 6}, {6, 8}}, {{6, 8}, {6, 6}, {5, 8}},
      {{7, 8}, {7, 6}, {5, 8}},  {{8, 6}, {8, 4}, {5, 6}}, {{6, 6}, {7, 4}, {5, 6}},
      {{6, 6}, {6, 4}, {8, 4}},  {{5, 6}, {5, 4}, {7, 4}},
  };
  const int row = s <= 3 ? 0 : s >= 10 ? 7 : s - 3;
  if (!open) return kRows[row].raft;
  if (strata_index >= 2) return kRows[row].soil;
  AbutmentBatters b = kRows[row].hard;
  if (row == 6 && h <= 4.5f) b.back = 5;
  if (row == 7 && h <= 5.0f) b.back = 4;
  return b;
}

namespace detail {

namespace {

constexpr int kRowLeft = 1;   // MSFG3 "Abtmt LS"
constexpr int kRowRight = 2;  // MSFG3 "Abtmt RS"
constexpr int kColGround = 1;
constexpr int kColSite = 3;

std::string Plain(double v) { return vb::CStr(vb::CSng(v)); }

// Foundation, B.C. top and ground level of one abutment from its row of the foundation table;
// the founding level is converted as a whole, so a text that is not a number stops the run.
void AbutmentLevels(FrmData& f, int row, int ground, int bc_top, int founding) {
  const auto& table = f.Grid("MSFG3");
  const std::string site = table.TextMatrix(row, kColSite);
  f.Lbl("lblARL", founding).SetCaption(Num().FmtC(vb::CSng(site)));
  f.Lbl("lblARL", bc_top).SetCaption(Num().FmtC(vb::CSng(vb::Val(site) + 0.4)));
  f.Lbl("lblARL", ground).SetCaption(Plain(vb::Val(table.TextMatrix(row, kColGround))));
}

}  // namespace

void AbutmentSizing(FrmData& f, RunContext& run) {
  auto val = [&f](const char* name, int index = -1) {
    return index < 0 ? vb::Val(f.Lbl(name).Caption()) : vb::Val(f.Lbl(name, index).Caption());
  };
  const float soffit = ValSng(f.Lbl("lblSoffit").Caption());
  f.Lbl("lblARL", 0).SetCaption(f.Lbl("lblSoffit").Caption());
  const std::string top = Num().FmtB(vb::CSng(soffit - 0.3));
  f.Lbl("lblARL", 1).SetCaption(top);
  f.Lbl("lblARL", 15).SetCaption(Plain(vb::CDbl(top) + run.level_shift));
  AbutmentLevels(f, kRowLeft, 2, 3, 4);
  AbutmentLevels(f, kRowRight, 5, 6, 7);
  // The height is measured at the left abutment.
  f.Lbl("lblAHeight").SetCaption(Num().FmtC(vb::CSng(val("lblARL", 15) - val("lblARL", 4))));
  const float height = ValSng(f.Lbl("lblAHeight").Caption());
  f.Lbl("lblAHgt").SetCaption(Num().FmtB(HalfMetre(height)));

  const int s = vb::CInt(vb::CDbl(f.Txt("txtSpanDist").Text()));
  const bool new_standard = f.Chk("chkNew").Value() == 1;
  f.Lbl("lblATW").SetCaption(s >= (new_standard ? 8 : 6) ? "0.9" : "0.75");
  const int strata = f.Cbo("cboStrata").ListIndex();
  const AbutmentBatters b = AbutmentBattersFor(f.Opt("optRaft", 0).Value(), strata, s, height);
  f.Lbl("lblABB").SetCaption(std::to_string(b.back));
  f.Lbl("lblAFB").SetCaption(std::to_string(b.front));

  f.Lbl("lblAFDep").SetCaption(strata == 2 ? "0.60" : "0.40");
  f.Lbl("lblAFLen").SetCaption(Plain(val("lblOW") + 0.3));

  // Return walls: only the up-stream wall heights are used.
  f.Lbl("lblRRL", 0).SetCaption(f.Lbl("lblRTLe").Caption());
  const double wall_top = val("lblRRL", 0);
  f.Lbl("lblRRL", 3).SetCaption(Plain(wall_top - vb::Val(f.Txt("txtRW", 2).Text())));
  f.Lbl("lblRRL", 6).SetCaption(Plain(wall_top - vb::Val(f.Txt("txtRW", 3).Text())));
  f.Lbl("lblRRL", 2).SetCaption(Num().FmtC(vb::CSng(val("lblRRL", 3) + 0.3)));
  f.Lbl("lblRRL", 5).SetCaption(Num().FmtC(vb::CSng(val("lblRRL", 6) + 0.3)));
  f.Lbl("lblRRL", 7).SetCaption(Num().FmtC(vb::CSng(wall_top - val("lblRRL", 3) - 0.3)));
  f.Lbl("lblRRL", 8).SetCaption(Num().FmtC(vb::CSng(wall_top - val("lblRRL", 6) - 0.3)));

  // The levels at the actual section, piers first; the abutment height above is not redone.
  ShiftPierLevels(f, run);
  f.Lbl("lblARL", 14).SetCaption(Num().FmtC(vb::CSng(run.level_shift + val("lblARL", 0))));
  f.Lbl("lblARL", 15).SetCaption(Num().FmtC(vb::CSng(run.level_shift + val("lblARL", 1))));
}

}  // namespace detail
}  // namespace pontivo::hydraulics
