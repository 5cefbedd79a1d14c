// The new-standard sizing: slab thickness and road levels from NSlab, the velocity and span
// limits, the pier sections from NPier or NPccPier, the abutment sections from NAbutment, the
// raft lookup in NRaft and the return-wall section from NRetWall; and, with "New" ticked, the
// copies of the new-standard sizes into the display labels of the standard sizing.
#include <cmath>
#include <optional>
#include <string>

#include "app/design_db.h"
#include "design_input/frm_data.h"
#include "hydraulics/run_steps.h"
#include "hydraulics/sizing_phases.h"
#include "platform/formkit/prompts.h"
#include "platform/vb/number.h"

namespace pontivo::hydraulics {

namespace fk = formkit;
using design_input::FrmData;

std::int16_t HeightClassUp(float h) {
  std::int16_t c = vb::CInt(static_cast<double>(h));
  if (c < h) c = vb::CInt(static_cast<double>(c) + 1);
  return c;
}

NewStandardValues& NewStandard() {
  static NewStandardValues values;
  return values;
}

namespace detail {

namespace {

constexpr int kColSite = 3;

std::string Plain(float v) { return vb::CStr(v); }
std::string Plain(std::int16_t v) { return vb::CStr(static_cast<std::int32_t>(v)); }

// The plain text of a field of the current row; in metres from millimetres with `per_mille`.
std::string FieldText(db::Recordset& rs, const char* name, bool per_mille = false) {
  const vb::Variant v = app::FldVal(rs.Field(name));
  if (!per_mille) return v.ToText();
  return Plain(vb::CSng(v.ToDouble() / 1000.0));
}

float LabelValue(FrmData& f, const char* name, int index = fk::kNoIndex) {
  return ValSng(f.Lbl(name, index).Caption());
}

void HoldTo(std::int16_t& value, std::int16_t low, std::int16_t high, const char* what) {
  if (value < low) {
    value = low;
    fk::MsgBox(std::string("Your ") + what + " is less then " + std::to_string(low) +
               ", so it will take " + std::to_string(low));
  }
  if (value > high) {
    value = high;
    fk::MsgBox(std::string("Your ") + what + " is greater then " + std::to_string(high) +
               ", so it will take " + std::to_string(high));
  }
}

// Road levels with the thicknesses now in lblSlbThkC and lblSlbThkE, as the road-level phase
// forms them.
void RoadLevelsWithNewSlab(FrmData& f, bool high_level) {
  auto& num = Num();
  const double thk_c = LabelValue(f, "lblSlbThkC");
  const double thk_e = LabelValue(f, "lblSlbThkE");
  if (high_level) {
    const double base = static_cast<double>(LabelValue(f, "lblHFL")) +
                        ValSng(f.Txt("txtVClr", 1).Text()) + ValSng(f.Txt("txtAfflux").Text()) +
                        ValSng(f.Txt("txtWearCrse").Text());
    const std::string centre = num.FmtC(vb::CSng(base + thk_c));
    const std::string edge = num.FmtC(vb::CSng(base + thk_e));
    f.Lbl("lblRTLc").SetCaption(centre);
    f.Lbl("lblRTLe").SetCaption(edge);
    f.Lbl("lblARTLc").SetCaption(centre);
    f.Lbl("lblARTLe").SetCaption(edge);
  } else {
    const double r = ValSng(f.Txt("txtRTL").Text());
    f.Lbl("lblRTLc").SetCaption(num.FmtC(vb::CSng(r)));
    f.Lbl("lblRTLe").SetCaption(num.FmtC(vb::CSng(r + thk_c - thk_e)));
    f.Lbl("lblARTLc").SetCaption(f.Lbl("lblRTLc").Caption());
    f.Lbl("lblARTLe").SetCaption(f.Lbl("lblRTLe").Caption());
  }
  f.Lbl("lblHRTL").SetCaption(num.FmtC(
      vb::CSng(static_cast<double>(LabelValue(f, "lblARTLc")) - LabelValue(f, "lblAScRl"))));
  if (high_level) {
    f.Txt("txtRTL").SetText(f.Lbl("lblRTLc").Caption());
    f.Txt("txtBoxRTL").SetText(f.Lbl("lblRTLc").Caption());
  }
}

// The piers' variants: high-level and submersible RCC piers from NPier, submersible PCC piers
// from NPccPier.
bool PccPiers(FrmData& f, const NewStandardValues& v) {
  return !v.high_level && f.Chk("chkPCC").Value() == 1;
}

}  // namespace

std::optional<std::string> NewStandardSlabThickness(FrmData& f, bool high_level) {
  db::Recordset& slab = app::gRsNSlab;
  slab.SetIndex("TWS");
  slab.Seek("=", high_level ? "H" : "S", LabelValue(f, "lblBW"),
            vb::CInt(vb::Val(f.Txt("txtSpanDist").Text())));
  if (slab.NoMatch()) return std::nullopt;
  return FieldText(slab, "Thk", /*per_mille=*/true);
}

void NewStandardSlab(FrmData& f) {
  NewStandardValues& v = NewStandard();
  v.high_level = f.Opt("optSubmurge", 0).Value();
  v.overall_width = LabelValue(f, "lblOW");
  v.clear_width = LabelValue(f, "lblBW");
  v.span = vb::CInt(vb::Val(f.Txt("txtSpanDist").Text()));
  v.velocity = vb::CInt(vb::Val(f.Lbl("lblAvgVl").Caption()));

  if (const auto thk = NewStandardSlabThickness(f, v.high_level)) {
    f.Lbl("lblSlbThkC").SetCaption(*thk);
    f.Lbl("lblSlbThkE").SetCaption(*thk);
    RoadLevelsWithNewSlab(f, v.high_level);
  } else {
    fk::MsgBox("Error- Check Slab Datab...");
  }
  v.soffit = LabelValue(f, "lblSoffit");

  // The high-level type plans cover velocities of 3 to 6 m/s and spans of 6 to 12 m; the keys
  // of the later lookups are held to them.
  if (v.high_level) {
    HoldTo(v.velocity, 3, 6, "velocity");
    HoldTo(v.span, 6, 12, "Span Length");
  }
}

void NewStandardPiers(FrmData& f) {
  NewStandardValues& v = NewStandard();
  const bool pcc = PccPiers(f, v);
  db::Recordset& table = pcc ? app::gRsNPccPier : app::gRsNPier;
  const char* type = v.high_level ? "H" : "S";
  const char* prefix = v.high_level ? "Error-Chk HighLevel Width="
                       : pcc        ? "Error-Chk Sub-PCC Width="
                                    : "Error- Check SubRccPier Datab... Sub-RCC Width=";
  // The sections start empty: no pier row, or no table row, shows no section.
  ClearLabels(f, "lblPvl", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
  auto& foundations = f.Grid("MSFG3");
  const int rows = foundations.Rows();
  for (int r = 3; r < rows; ++r) {
    const float fl = ValSng(foundations.TextMatrix(r, kColSite));
    std::int16_t height = HeightClassUp(vb::CSng(static_cast<double>(v.soffit) - fl - 1.0));
    if (v.high_level) {
      HoldTo(height, 4, 10, "Height");
    } else if (v.velocity < 3) {
      v.velocity = 3;
      fk::MsgBox("Your velocity is less then 3, so it will take 3");
    }
    table.SetIndex("TWSHV");
    table.Seek("=", type, v.overall_width, v.span, height, v.velocity);
    if (table.NoMatch()) {
      fk::MsgBox(prefix + Plain(v.overall_width) + ", Span=" + Plain(v.span) +
                 ", Height=" + Plain(height) + ", Velocity=" + Plain(v.velocity));
      continue;
    }
    struct Slot {
      int index;
      const char* field;
    };
    static constexpr Slot kNPier[] = {{0, "a"},  {1, "b"},   {2, "cc"}, {3, "d"},
                                      {5, "e"},  {6, "e1"},  {7, "g"},  {8, "L"},
                                      {10, "f"}, {12, "G1"}, {13, "G2"}};
    static constexpr Slot kNPccPier[] = {{0, "a"},  {1, "b"},  {2, "cc"}, {3, "d"},
                                         {4, "D1"}, {5, "e"},  {6, "e1"}, {7, "g"},
                                         {9, "n"},  {10, "f"}, {11, "j"}};
    if (pcc) {
      for (const Slot& s : kNPccPier)
        f.Lbl("lblPvl", s.index).SetCaption(FieldText(table, s.field));
    } else {
      for (const Slot& s : kNPier) f.Lbl("lblPvl", s.index).SetCaption(FieldText(table, s.field));
    }
  }
}

void NewStandardAbutments(FrmData& f) {
  NewStandardValues& v = NewStandard();
  // The abutment and return-wall sections start empty: a side without a table row shows no
  // section of an earlier run, and the front batter and foundation depth then keep the
  // standard sizing's values.
  ClearLabels(f, "lblAbt", {0, 1, 2, 3, 4, 5, 6});
  ClearLabels(f, "lblRetvl", {1, 2, 3, 4, 5, 6, 7, 8, 9});
  auto& foundations = f.Grid("MSFG3");
  db::Recordset& abutments = app::gRsNAbutment;
  std::int16_t height = 0;
  const struct {
    int row;
    const char* prefix;
  } sides[] = {{1, "Error-Chk Abutment Left Span="}, {2, "Error-Chk Abutment Right Span="}};
  for (const auto& side : sides) {
    const float fl = ValSng(foundations.TextMatrix(side.row, kColSite));
    height = HeightClassUp(vb::CSng(static_cast<double>(v.soffit) - fl));
    abutments.SetIndex("TSH");
    abutments.Seek("=", v.high_level ? "H" : "S", v.span, height);
    if (abutments.NoMatch()) {
      fk::MsgBox(side.prefix + Plain(v.span) + ", Height=" + Plain(height));
      continue;
    }
    const char* fields[] = {"h1", "h2", "n", "b", "d", "x1", "x2"};
    for (int i = 0; i < 7; ++i) f.Lbl("lblAbt", i).SetCaption(FieldText(abutments, fields[i]));
  }

  // The raft table is sought for the right abutment as the type plans list it; no raft size is
  // taken from it yet.
  app::gRsNRaft.SetIndex("SSH");
  app::gRsNRaft.Seek("=", std::int16_t{1}, v.span, height);

  // The return wall is keyed by the height of the up-stream left wall, rounded up.
  const double wall = vb::Val(f.Txt("txtRW", 2).Text());
  double wall_key = std::floor(wall);
  if (wall > wall_key) wall_key += 1;
  db::Recordset& walls = app::gRsNRetWall;
  walls.SetIndex("SH");
  walls.Seek("=", vb::CSng(vb::Val(f.Cbo("cboSBC").Text())), wall_key);
  if (!walls.NoMatch()) {
    const char* fields[] = {"b", "c", "d", "e", "f", "g", "h", "i"};
    for (int i = 0; i < 8; ++i) {
      f.Lbl("lblRetvl", i + 1).SetCaption(FieldText(walls, fields[i], /*per_mille=*/true));
    }
    f.Lbl("lblRetvl", 9).SetCaption(FieldText(walls, "n"));
  }
  f.Lbl("lblRetvl", 0).SetCaption(f.Txt("txtRW", 2).Text());

  // With "New" the display labels of the standard sizing show the new-standard sizes.
  if (f.Chk("chkNew").Value() != 1) return;
  f.Lbl("lblABB").SetCaption("0");
  f.Lbl("lblATW").SetCaption(vb::CInt(vb::Val(f.Txt("txtSpanDist").Text())) > 7 ? "0.9" : "0.75");
  f.Lbl("lblAFLen").SetCaption(Plain(vb::CSng(static_cast<double>(LabelValue(f, "lblOW")) + 0.6)));
  if (!f.Lbl("lblAbt", 2).Caption().empty())
    f.Lbl("lblAFB").SetCaption(f.Lbl("lblAbt", 2).Caption());
  if (!f.Lbl("lblAbt", 4).Caption().empty()) {
    f.Lbl("lblAFDep").SetCaption(f.Lbl("lblAbt", 4).Caption());
  }
  f.Lbl("lblPFLen").SetCaption(f.Lbl("lblPvl", 0).Caption());
  f.Lbl("lblPFWid").SetCaption(f.Lbl("lblPvl", 1).Caption());
  f.Lbl("lblPFDep").SetCaption(f.Lbl("lblPvl", 2).Caption());
  f.Lbl("lblPTW").SetCaption(f.Lbl("lblPvl", 3).Caption());
  // An RCC pier has no face batter (n is a column of the PCC piers only).
  f.Lbl("lblPBatter").SetCaption(PccPiers(f, v) ? Plain(LabelValue(f, "lblPvl", 9)) : "0");
  f.Lbl("lblPRL", 9)
      .SetCaption(Plain(
          vb::CSng(static_cast<double>(LabelValue(f, "lblPRL", 8)) - LabelValue(f, "lblPvl", 7))));
}

}  // namespace detail
}  // namespace pontivo::hydraulics
