// Pier sizing by the standard type plans: the codes of the design table Pier, the velocity at
// the road top level and its class, the pier levels and height class, and the section of the
// chosen record.
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "app/design_db.h"
#include "design_input/frm_data.h"
#include "hydraulics/deck_rules.h"
#include "hydraulics/run_steps.h"
#include "hydraulics/sizing_phases.h"
#include "platform/formkit/prompts.h"
#include "platform/vb/error.h"
#include "platform/vb/number.h"

namespace pontivo::hydraulics {

namespace fk = formkit;
using design_input::FrmData;

std::string PierVelocityClass(const std::string& strata_code, float vrtl) {
  if (strata_code == "S") return vrtl < 3.75f ? "3" : "4.5";
  if (vrtl <= 2) return "2";
  if (vrtl >= 6) return "6";
  return vb::CStr(static_cast<float>(vb::RoundHalfEven(vrtl)));
}

std::string PierHeightClass(float h, float spans) {
  if (spans >= 8) return vb::CStr(HalfMetre(h));
  return vb::CStr(static_cast<float>(vb::RoundHalfEven(h)));
}

namespace detail {

namespace {

constexpr int kFirstPierRow = 3;  // MSFG3: rows 1 and 2 are the abutments
constexpr int kColGround = 1;
constexpr int kColSite = 3;

// A field of the chosen record; a record without the value stops the run.
vb::Variant Required(db::Recordset& rs, const char* name) {
  vb::Variant v = rs.Value(name);
  if (v.IsNull()) {
    throw vb::VbError(vb::kInvalidUseOfNull, "Pier table: field " + std::string(name) +
                                                 " of the chosen record holds no value");
  }
  return v;
}

// Steps 10 to 14: the record of the table Pier for the lane, strata and span, chosen by the
// velocity and height classes after holding them to the classes the table has.
void PierFromTable(FrmData& f, const std::string& lane, const std::string& strata) {
  const float span = vb::CSng(f.Txt("txtSpanDist").Text());
  db::Recordset rs = app::gDesignDb.Query(
      "SELECT Vel, Hgt, Bat, tw, FL, FB, FD FROM Pier WHERE Lane = ? AND Ste = ? AND Spn = ? "
      "ORDER BY Vel, Hgt",
      {vb::Variant(lane), vb::Variant(strata), vb::Variant(span)});
  if (rs.Eof()) return;

  rs.MoveLast();
  const double vel_last = rs.Value("Vel").ToDouble();
  const double hgt_last = rs.Value("Hgt").ToDouble();
  rs.MoveFirst();
  const double vel_first = rs.Value("Vel").ToDouble();
  const double hgt_first = rs.Value("Hgt").ToDouble();

  auto value = [&f](const char* label) { return vb::Val(f.Lbl(label).Caption()); };
  auto text = [](double v) { return vb::CStr(v); };
  if (value("lblVel") > vel_last) f.Lbl("lblVel").SetCaption(text(vel_last));
  if (value("lblVel") < vel_first) f.Lbl("lblVel").SetCaption(text(vel_first));
  if (value("lblHgt") > hgt_last) f.Lbl("lblHgt").SetCaption(text(hgt_last));
  if (value("lblHgt") < hgt_first) f.Lbl("lblHgt").SetCaption(text(hgt_first));

  const double vel = value("lblVel");
  const double hgt = value("lblHgt");
  for (; !rs.Eof(); rs.MoveNext()) {
    if (rs.Value("Vel").ToDouble() != vel || !(rs.Value("Hgt").ToDouble() >= hgt)) continue;
    const std::string fl = Required(rs, "FL").ToText();
    const std::string fb = Required(rs, "FB").ToText();
    const std::string fd = Required(rs, "FD").ToText();
    f.Lbl("lblPBatter").SetCaption(Required(rs, "Bat").ToText());
    f.Lbl("lblPTW").SetCaption(Required(rs, "tw").ToText());
    f.Lbl("lblPFLen").SetCaption(fl);
    f.Lbl("lblPFWid").SetCaption(fb);
    f.Lbl("lblPFDep").SetCaption(fd);
    auto& foot = f.Grid("MSFGPFoot");
    foot.SetTextMatrix(1, 1, fl);
    foot.SetTextMatrix(2, 1, fb);
    foot.SetTextMatrix(3, 1, fd);
    return;
  }
}

}  // namespace

void PierSizing(FrmData& f, RunContext& run) {
  // What the phase writes starts empty: a bridge of one span, a velocity not worked out and a
  // table without a record for the pier show nothing, as in a fresh window.
  ClearLabels(f, "lblVRTL", {fk::kNoIndex});
  ClearLabels(f, "lblVel", {fk::kNoIndex});
  ClearLabels(f, "lblPRL", {0, 1, 2, 3, 4, 9});
  for (const char* name :
       {"lblPHeight", "lblHgt", "lblPBatter", "lblPTW", "lblPFLen", "lblPFWid", "lblPFDep"}) {
    ClearLabels(f, name, {fk::kNoIndex});
  }
  auto& foot = f.Grid("MSFGPFoot");
  for (int r = 1; r <= 3; ++r) foot.SetTextMatrix(r, 1, "");

  const std::string strata = f.Cbo("cboStrata").Text().substr(0, 1);
  const std::string lane = f.Cbo("cboBridgeLane").ListIndex() == 0 ? "S" : "D";

  // The velocity at the road top level grows with the height of the road above the abutment
  // scour level: V x 1.4 x sqrt(HRTL / abutment scour depth).
  if (ValSng(f.Lbl("lblScore").Caption()) != 0) {
    const float a_score = ValSng(f.Lbl("lblAScore").Caption());
    if (a_score == 0) {
      fk::MsgBox(
          "Max. score depth at the abutments is 0: the velocity at R.T.L. and the nearest "
          "velocity are not worked out.");
    } else {
      const float hrtl = ValSng(f.Lbl("lblHRTL").Caption());
      const float v = ValSng(f.Lbl("lblAvgVl").Caption());
      const float vrtl =
          vb::CSng(1.4 * std::sqrt(std::fabs(static_cast<double>(hrtl) / a_score)) * v);
      f.Lbl("lblVRTL").SetCaption(Num().FmtB(vrtl));
      f.Lbl("lblVel").SetCaption(PierVelocityClass(strata, ValSng(f.Lbl("lblVRTL").Caption())));
    }
  }

  if (!(run.span_count > 1)) return;

  const float soffit = ValSng(f.Lbl("lblSoffit").Caption());
  f.Lbl("lblPRL", 0).SetCaption(f.Lbl("lblSoffit").Caption());
  f.Lbl("lblPRL", 1).SetCaption(Num().FmtB(vb::CSng(soffit - 0.3)));
  f.Lbl("lblPRL", 9).SetCaption(Num().FmtB(vb::CSng(soffit - 0.3 + run.level_shift)));
  auto& table = f.Grid("MSFG3");
  f.Lbl("lblPRL", 4).SetCaption(table.TextMatrix(kFirstPierRow, kColSite));
  f.Lbl("lblPHeight")
      .SetCaption(Num().FmtC(vb::CSng(std::fabs(vb::Val(f.Lbl("lblPRL", 9).Caption()) -
                                                vb::Val(f.Lbl("lblPRL", 4).Caption())))));
  f.Lbl("lblHgt").SetCaption(
      PierHeightClass(ValSng(f.Lbl("lblPHeight").Caption()), run.span_count));

  PierFromTable(f, lane, strata);

  f.Lbl("lblPRL", 3)
      .SetCaption(Num().FmtB(
          vb::CSng(vb::Val(f.Lbl("lblPFDep").Caption()) + vb::Val(f.Lbl("lblPRL", 4).Caption()))));
  f.Lbl("lblPRL", 2).SetCaption(table.TextMatrix(kFirstPierRow, kColGround));
  const std::int16_t span = vb::CInt(vb::CDbl(f.Txt("txtSpanDist").Text()));
  f.Lbl("lblPTW").SetCaption(span <= 5 ? "0.75" : "0.9");
}

void ShiftPierLevels(FrmData& f, const RunContext& run) {
  f.Lbl("lblPRL", 8)
      .SetCaption(Num().FmtC(vb::CSng(run.level_shift + vb::Val(f.Lbl("lblPRL", 0).Caption()))));
  f.Lbl("lblPRL", 9)
      .SetCaption(Num().FmtC(vb::CSng(run.level_shift + vb::Val(f.Lbl("lblPRL", 1).Caption()))));
}

}  // namespace detail
}  // namespace pontivo::hydraulics
