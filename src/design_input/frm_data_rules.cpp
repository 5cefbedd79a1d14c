// The rules that tie the design window's fields together: option rules, the discharge fields,
// the manual overrides and the key filters of the numeric boxes.
//
// Every rule is the handler of one control's event. A value set by code raises the same event as
// the engineer's change, so the rules also run when the load step, the project loader or the
// catchment tool set a control, and they nest: chkNew selects a lane (lane rule), optSubmurge
// runs the lane rule, chkBoxCell selects a foundation (foundation rule), and chkAddDis unticking
// itself runs its own rule again.
#include <cstdint>
#include <exception>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "app/design_db.h"
#include "app/num_helper.h"
#include "design_input/box_cell_table.h"
#include "design_input/catchment_discharge.h"
#include "design_input/design_globals.h"
#include "design_input/frm_data.h"
#include "design_input/lanes.h"
#include "design_input/placeholders.h"
#include "design_input/return_walls.h"
#include "platform/formkit/forms.h"
#include "platform/formkit/prompts.h"
#include "platform/formkit/trap.h"
#include "platform/vb/error.h"
#include "platform/vb/number.h"

namespace pontivo::design_input {

namespace fk = formkit;

namespace {

constexpr const char* kManualChange = "Manual Change";

bool Ticked(fk::CheckBox& box) { return box.Value() == fk::CheckBox::kChecked; }

// ---- Lane widths ------------------------------------------------------------------------------

// Rewrites lblBW and lblOW from the lane chosen, the standard and the bridge type. With no lane
// chosen both keep their text.
void LaneRule(FrmData& f) {
  fk::Trapped([&] {
    const bool new_standard = Ticked(f.Chk("chkNew"));
    const int lane = f.Cbo("cboBridgeLane").ListIndex();
    const int count = new_standard ? static_cast<int>(std::size(kNewLanes))
                                   : static_cast<int>(std::size(kOldLanes));
    if (lane < 0 || lane >= count) return;
    const auto i = static_cast<std::size_t>(lane);
    const LaneWidths& w = new_standard ? kNewLanes[i].widths : kOldLanes[i].widths;
    const bool high_level = f.Opt("optSubmurge", 0).Value();
    f.Lbl("lblBW").SetCaption(high_level ? w.clear_high : w.clear_submersible);
    f.Lbl("lblOW").SetCaption(high_level ? w.overall_high : w.overall_submersible);
  });
}

// The new-standard switch: the lane list and the return-wall choices of the standard, then the
// first lane (which runs the lane rule).
void NewStandardRule(FrmData& f) {
  auto& lanes = f.Cbo("cboBridgeLane");
  lanes.Clear();
  const bool new_standard = Ticked(f.Chk("chkNew"));
  if (new_standard) {
    for (const NewLane& lane : kNewLanes) lanes.AddItem(vb::CStr(lane.clear_width));
  } else {
    for (const OldLane& lane : kOldLanes) lanes.AddItem(lane.name);
  }
  f.Ctl("fraRet2").SetVisible(new_standard);
  f.Ctl("fraRet1").SetVisible(!new_standard);
  lanes.SetListIndex(0);
}

// High-level or submersible: the road top level and the PCC pier belong to a submersible
// bridge (their values stay while hidden); the deck widths follow the bridge type.
void BridgeTypeRule(FrmData& f) {
  const char* submersible_fields[] = {"lblRTL", "txtRTL", "chkPCC"};
  if (f.Opt("optSubmurge", 0).Value()) {
    for (const char* name : submersible_fields) f.Ctl(name).SetVisible(false);
  }
  if (f.Opt("optSubmurge", 1).Value()) {
    for (const char* name : submersible_fields) f.Ctl(name).SetVisible(true);
  }
  LaneRule(f);
}

// ---- Discharge fields -------------------------------------------------------------------------

// The formula's name heads the discharge on pages "Hydralics" and "Data"; Dicken's constant is
// shown only with Dicken's formula. Nothing is recomputed: EnGl reads the choice at its next run.
void FormulaRule(FrmData& f) {
  fk::Trapped([&] {
    auto& formula = f.Cbo("cboFormula");
    const std::string name = formula.Text();
    f.Lbl("lblFor", 0).SetCaption(name);
    f.Lbl("lblFor", 1).SetCaption(name);
    const bool dickens = formula.ListIndex() == kDickens;
    f.Ctl("lbl", 4).SetVisible(dickens);
    f.Ctl("txtC").SetVisible(dickens);
  });
}

void CatchmentRule(FrmData& f) {
  fk::Trapped([&] {
    f.AConv();
    const std::string formula_discharge = app::Num().FmtB(f.CatchDis);
    f.Lbl("lblForDischarge", 0).SetCaption(formula_discharge);
    f.Lbl("lblForDischarge", 1).SetCaption(formula_discharge);
    if (Ticked(f.Chk("chkAddDis"))) {
      f.CatchDis = vb::CSng(static_cast<double>(f.CatchDis) +
                            vb::Val(f.Lbl("lblForDischarge", 2).Caption()));
    }
    f.Lbl("lblForDischarge", 3).SetCaption(app::Num().FmtB(f.CatchDis));
  });
}

// The additional discharge and its remark. An answer that reads 0 (Cancel included) unticks the
// box, which runs this rule again and hides the three fields.
void AdditionalDischargeRule(FrmData& f) {
  fk::Trapped([&] {
    auto& box = f.Chk("chkAddDis");
    auto& additional = f.Lbl("lblForDischarge", 2);
    auto& total = f.Lbl("lblForDischarge", 3);
    auto& remark = f.Txt("txtAddDis");
    if (!Ticked(box)) {
      additional.SetVisible(false);
      total.SetVisible(false);
      remark.SetVisible(false);
      return;
    }
    const float added = vb::CSng(vb::Val(
        fk::InputBox("Enter Additional Discharge in Cumecs for Inglish Formula", "Addition", "0")));
    if (added == 0) {
      box.SetValue(fk::CheckBox::kUnchecked);
      return;
    }
    additional.SetCaption(vb::CStr(added));
    const float sum =
        vb::CSng(static_cast<double>(added) + vb::Val(f.Lbl("lblForDischarge", 1).Caption()));
    total.SetCaption(app::Num().FmtC(sum));
    remark.SetText(fk::InputBox("Enter Remark for Additional Discharge", "Remark", " "));
    additional.SetVisible(true);
    total.SetVisible(true);
    remark.SetVisible(true);
  });
}

// The engineer's own area constant. A whole, non-zero answer replaces lblConst; 0 (Cancel
// included) keeps it. EnGl uses it while the box is ticked.
void AreaConstantRule(FrmData& f) {
  if (!Ticked(f.Chk("chkFixAC"))) return;
  auto& constant = f.Lbl("lblConst");
  const std::string answer =
      fk::InputBox("Enter Area Constant : ", "Area Const.", constant.Caption());
  std::int32_t whole = 0;
  try {
    whole = vb::CLng(vb::Val(answer));
  } catch (const vb::VbError&) {
    fk::MsgBox("The area constant " + answer + " is out of range; the constant stays " +
               constant.Caption() + ".");
    return;
  }
  if (whole != 0) constant.SetCaption(vb::CStr(whole));
}

// ---- Return walls, sections, clearance, foundation, box cell ---------------------------------

// A ticked mirror disables the boxes that it fills from their mirror partners: the right side
// (1, 3, 5, 7) or the downstream side (4 to 7), and fills them at once (return_walls.h), so they
// show what will be designed. A box that either mirror covers stays disabled. Unticking copies
// nothing: the boxes it frees keep what they show.
void MirrorLeftToRightRule(FrmData& f) {
  fk::Trapped([&] {
    if (Ticked(f.Chk("chkMirLtoR"))) {
      for (int i : {1, 3, 5, 7}) f.Ctl("txtRW", i).SetEnabled(false);
    } else {
      for (int i : {1, 3}) f.Ctl("txtRW", i).SetEnabled(true);
      if (!Ticked(f.Chk("chkMirUtoD"))) {
        for (int i : {5, 7}) f.Ctl("txtRW", i).SetEnabled(true);
      }
    }
    DeriveReturnWalls(f);
  });
}

void MirrorUpToDownRule(FrmData& f) {
  if (Ticked(f.Chk("chkMirUtoD"))) {
    for (int i : {4, 5, 6, 7}) f.Ctl("txtRW", i).SetEnabled(false);
  } else {
    for (int i : {4, 6}) f.Ctl("txtRW", i).SetEnabled(true);
    if (!Ticked(f.Chk("chkMirLtoR"))) {
      for (int i : {5, 7}) f.Ctl("txtRW", i).SetEnabled(true);
    }
  }
  DeriveReturnWalls(f);
}

// The ordinary-flood-level case: its inputs, the Manning discharge at HFL beside the OFL
// figures, the OFL obstruction frame, and the depth heading of the compartment tables.
void OflRule(FrmData& f) {
  fk::Trapped([&] {
    const bool ofl = Ticked(f.Chk("chkOFL"));
    for (const char* name : {"txtOFL", "cmdOFL", "lblOFL"}) f.Ctl(name).SetVisible(ofl);
    f.Ctl("lbl", 142).SetVisible(ofl);
    for (int i = 0; i < 4; ++i) {
      auto& g = f.Grid("MSFG", i);
      g.SetRow(0).SetCol(3);
      g.SetText(ofl ? "DtOFL" : "DtHFL");
      if (!ofl) g.SetRow(1);
    }
    f.Ctl("lbl", 96).SetVisible(ofl);
    f.Ctl("lblMDis", 2).SetVisible(ofl);
    f.Ctl("fra5").SetVisible(ofl);
  });
}

void FixedClearanceRule(FrmData& f) { f.Ctl("txtVClr", 1).SetVisible(Ticked(f.Chk("chkVClr"))); }

// The raft's data belong to a raft foundation.
void FoundationRule(FrmData& f) {
  fk::Trapped([&] {
    const bool open = f.Opt("optRaft", 0).Value();
    const bool raft = f.Opt("optRaft", 1).Value();
    if (!open && !raft) return;
    const bool show = raft;
    for (int i = 0; i < 5; ++i) f.Ctl("lblR", i).SetVisible(show);
    for (const char* name : {"txtRaftThk", "txtCutoffDep", "txtCutWallThk", "txtApnU", "txtApnD"}) {
      f.Ctl(name).SetVisible(show);
    }
  });
}

// A box-cell structure stands on a raft; unticking it goes back to an open foundation.
void BoxCellRule(FrmData& f) {
  f.Opt("optRaft", Ticked(f.Chk("chkBoxCell")) ? 1 : 0).SetValue(true);
}

// The return type's frame; a box return sizes the walls from its cells at once.
void ReturnTypeRule(FrmData& f) {
  if (f.Opt("optReturn", 0).Value()) {
    f.Ctl("fra", 0).SetVisible(true);
    f.Ctl("fra", 7).SetVisible(false);
  } else if (f.Opt("optReturn", 1).Value()) {
    f.Ctl("fra", 0).SetVisible(false);
    f.Ctl("fra", 7).SetVisible(true);
  }
  DeriveReturnWalls(f);
}

void BoxSizeRule(FrmData& f) {
  SetBoxSize(gBoxArrange, gBoxSizeIdx);
  f.BoxValue();
}

// ---- Manual overrides -------------------------------------------------------------------------
//
// A click on a result label offers its value for a change by hand. Cancel (or an empty answer,
// which the input box cannot tell from Cancel) leaves the label as it was: an empty label would
// later read as 0 in the drawing and the report.

// Labels whose answer is taken as typed: title "Manual Change", the current text on offer.
struct PlainOverride {
  const char* label;
  int index;
  const char* prompt;
};
constexpr PlainOverride kPlainOverrides[] = {
    {"lblATW", fk::kNoIndex, "Enter Top Width for Abutment"},
    {"lblAFB", fk::kNoIndex, "Enter Front Batter for Abutment"},
    {"lblABB", fk::kNoIndex, "Enter Back Batter for Abutment"},
    {"lblPTW", fk::kNoIndex, "Enter Pier Top Width"},
    {"lblPBatter", fk::kNoIndex, "Enter Batter for Pier"},
    {"lblPFLen", fk::kNoIndex, "Enter Length of Pier Foundation"},
    {"lblPFWid", fk::kNoIndex, "Enter Width of Pier Foundation"},
};
constexpr PlainOverride kReturnOverrides[] = {
    {"lblRRL", 9, "Enter Top width for Return"},
    {"lblRRL", 10, "Enter Back Batter for Return"},
};

void PlainOverrideOf(FrmData& f, const PlainOverride& o) {
  auto& label = f.Lbl(o.label, o.index);
  const std::string answer = fk::InputBox(o.prompt, kManualChange, label.Caption());
  if (answer.empty()) return;
  label.SetCaption(answer);
}

// The return wall's top width and back batter; the other members of lblRRL are results that
// take no change by hand.
void ReturnOverride(FrmData& f, int index) {
  fk::Trapped([&] {
    for (const PlainOverride& o : kReturnOverrides) {
      if (o.index == index) PlainOverrideOf(f, o);
    }
  });
}

constexpr const char* kDefaultClearWidth = "7.50";
constexpr const char* kDefaultOverallWidth = "8.25";

// The deck widths offer fixed defaults, not the current text. An answer that reads 0 falls back
// to the default; the overall width is never less than the clear width.
void ClearWidthOverride(FrmData& f) {
  auto& clear = f.Lbl("lblBW");
  const std::string answer = fk::InputBox("Enter Bridge Width : ", {}, kDefaultClearWidth);
  if (answer.empty()) return;
  clear.SetCaption(answer);
  if (vb::Val(clear.Caption()) == 0) clear.SetCaption(kDefaultClearWidth);
}

void OverallWidthOverride(FrmData& f) {
  fk::Trapped([&] {
    auto& overall = f.Lbl("lblOW");
    const std::string answer = fk::InputBox("Enter Overall Width : ", {}, kDefaultOverallWidth);
    if (answer.empty()) return;
    overall.SetCaption(answer);
    if (vb::Val(overall.Caption()) == 0) overall.SetCaption(kDefaultOverallWidth);
    const std::string clear = f.Lbl("lblBW").Caption();
    if (vb::Val(overall.Caption()) < vb::Val(clear)) overall.SetCaption(clear);
  });
}

// A foundation depth moves the bearing-course tops with it: each top is its foundation level
// plus the depth.
struct LevelPair {
  int top;
  int foundation;
};
struct DepthOverride {
  const char* label;
  const char* prompt;
  const char* levels;  // the label array of the levels
  LevelPair pairs[2];
  int pair_count;
};
constexpr DepthOverride kAbutmentDepth{
    "lblAFDep", "Enter Depth of Abutment Foundation", "lblARL", {{3, 4}, {6, 7}}, 2};
constexpr DepthOverride kPierDepth{
    "lblPFDep", "Enter Depth of Pier Foundation", "lblPRL", {{3, 4}, {0, 0}}, 1};

void DepthOverrideOf(FrmData& f, const DepthOverride& o) {
  fk::Trapped([&] {
    auto& label = f.Lbl(o.label);
    const std::string answer = fk::InputBox(o.prompt, kManualChange, label.Caption());
    if (answer.empty()) return;
    const double depth = vb::Val(answer);
    label.SetCaption(vb::CStr(depth));
    for (int k = 0; k < o.pair_count; ++k) {
      const LevelPair& p = o.pairs[k];
      const double level = vb::Val(f.Lbl(o.levels, p.foundation).Caption()) + depth;
      f.Lbl(o.levels, p.top).SetCaption(vb::Format(level, "#0.00#"));
    }
  });
}

// ---- Key filters ------------------------------------------------------------------------------

// Numeric boxes and the filter each one's keys pass through.
constexpr const char* kNumericBoxes[] = {
    "txtAfflux", "txtCatchment", "txtDist",       "txtDmC",  "txtGradent",  "txtHFL",      "txtNos",
    "txtRW",     "txtSBC",       "txtSiltFactor", "txtSkew", "txtSpanDist", "txtWearCrse",
};
constexpr const char* kChainageBox = "txtMid";

// The number helper decides which keys go through; it is handed a copy of the box's text as it
// was before the key. Codes beyond the 16-bit range are no keys a number is typed with.
int FilterKey(int key, const std::string& text_before, bool chainage) {
  if (key < 0 || key > std::numeric_limits<std::int16_t>::max()) return 0;
  const auto code = static_cast<std::int16_t>(key);
  return chainage ? app::Num().FilterChnKey(code, text_before)
                  : app::Num().FilterNumKey(code, text_before);
}

}  // namespace

void FrmData::AttachOptionRules() {
  // Lanes and bridge type.
  OnClick("cboBridgeLane", [this] { LaneRule(*this); });
  OnChange("cboBridgeLane", [this] { LaneRule(*this); });
  OnClick("chkNew", [this] { NewStandardRule(*this); });
  OnClick("optSubmurge", [this] { BridgeTypeRule(*this); });

  // Discharge.
  OnClick("cboFormula", [this] { FormulaRule(*this); });
  OnClick("cmbArea", [this] { AConv(); });
  OnChange("txtCatchment", [this] { CatchmentRule(*this); });
  OnClick("chkAddDis", [this] { AdditionalDischargeRule(*this); });
  OnClick("chkFixAC", [this] { AreaConstantRule(*this); });

  // Return walls, sections, clearance, foundation, box cell.
  OnClick("chkMirLtoR", [this] { MirrorLeftToRightRule(*this); });
  OnClick("chkMirUtoD", [this] { MirrorUpToDownRule(*this); });
  OnClick("chkOFL", [this] { OflRule(*this); });
  OnClick("chkVClr", [this] { FixedClearanceRule(*this); });
  OnClick("optRaft", [this] { FoundationRule(*this); });
  OnClick("chkBoxCell", [this] { BoxCellRule(*this); });
  OnClick("optReturn", [this] { ReturnTypeRule(*this); });
  // A wall typed, or a box return's cells: the walls that follow it. A cells box left empty or
  // at 0 shows its default when the engineer leaves it.
  for (const char* source : {"txtRW", "txtNCell", "txtHCell"}) {
    OnChange(source, [this] { DeriveReturnWalls(*this); });
  }
  for (const char* cells : {"txtNCell", "txtHCell"}) {
    OnLostFocus(cells, [this] { DeriveReturnWalls(*this); });
  }
  OnClick("optBoxCell", [this](int index) {
    gBoxArrange = static_cast<std::int16_t>(index);
    BoxSizeRule(*this);
  });
  OnClick("optBoxSize", [this](int index) {
    gBoxSizeIdx = static_cast<std::int16_t>(index);
    BoxSizeRule(*this);
  });

  // Manual overrides.
  for (const PlainOverride& o : kPlainOverrides) {
    OnClick(o.label, [this, &o] { PlainOverrideOf(*this, o); });
  }
  OnClick("lblRRL", [this](int index) { ReturnOverride(*this, index); });
  OnClick("lblBW", [this] { ClearWidthOverride(*this); });
  OnClick("lblOW", [this] { OverallWidthOverride(*this); });
  OnClick("lblAFDep", [this] { DepthOverrideOf(*this, kAbutmentDepth); });
  OnClick("lblPFDep", [this] { DepthOverrideOf(*this, kPierDepth); });

  // Key filters.
  for (const char* name : kNumericBoxes) {
    OnKeyPress(name, [this, name](int index, int& key) {
      key = FilterKey(key, Txt(name, index).Text(), /*chainage=*/false);
    });
  }
  OnKeyPress(kChainageBox, [this](int index, int& key) {
    key = FilterKey(key, Txt(kChainageBox, index).Text(), /*chainage=*/true);
  });
}

// ---- Catchment area and discharge -------------------------------------------------------------

namespace {

// The rows of the design table Catchment in the order of its index "Arec", up to and including
// the first row whose area exceeds `area` (the rows the interpolation can use). Raises 3021 when
// the table is empty, and the field conversion's error for a value that is no whole number.
std::vector<CatchmentRow> ReadCatchmentRows(double area) {
  db::Recordset& rs = app::gRsCatchment;
  rs.SetIndex("Arec");
  rs.MoveFirst();
  std::vector<CatchmentRow> rows;
  while (!rs.Eof()) {
    rows.push_back({rs.Value("Arec").ToLong(), rs.Value("Constt").ToLong()});
    if (rows.back().area > area) break;
    rs.MoveNext();
  }
  return rows;
}

}  // namespace

void FrmData::AConv() {
  const bool converted = fk::Trapped([this] {
    const double area = vb::Val(Txt("txtCatchment").Text());
    if (auto text = SquareMilesText(area, Cbo("cmbArea").ListIndex())) {
      Lbl("lblCASM").SetCaption(*text);
    }
  });
  if (converted) EnGl();
}

// The area is read back from the rounded caption of lblCASM, so the rounding of the unit
// conversion reaches the discharge, as the engineer sees it.
void FrmData::EnGl() {
  fk::Trapped([this] {
    CatchArea = vb::CSng(vb::Val(Lbl("lblCASM").Caption()));
    const double area = CatchArea;
    auto& constant = Lbl("lblConst");
    if (Ticked(Chk("chkFixAC"))) {
      CatchDis = vb::CSng(InglisDischarge(area, vb::Val(constant.Caption())));
      return;
    }
    if (area <= kSmallCatchmentLimit) {
      CatchDis = vb::CSng(SmallCatchmentDischarge(area));
      constant.SetCaption(kNoAreaConstant);
      return;
    }
    const int formula = Cbo("cboFormula").ListIndex();
    const double c = AreaConstant(area, ReadCatchmentRows(area), formula);
    constant.SetCaption(vb::CStr(vb::CLng(c)));
    if (formula == kInglis || formula == kModifiedInglis) {
      CatchDis = vb::CSng(InglisDischarge(area, c));
    } else {
      CatchDis = vb::CSng(DickensDischarge(area, vb::Val(Txt("txtC").Text())));
    }
  });
}

void RunCatchmentRule() { CatchmentRule(fk::Forms::Get<FrmData>()); }

void HandOverCatchmentArea(double hectares) {
  auto& f = fk::Forms::Get<FrmData>();
  const std::string text = vb::Format(hectares, "0.00");
  f.Txt("txtCatchment").SetText(text);
  f.Cbo("cmbArea").SetListIndex(kHectares);
  // Writing the area ran the catchment rule under the unit chosen before, and selecting
  // "Hectares" runs only the unit rule, which leaves the discharge captions alone: run the
  // catchment rule once more so that they belong to the area in hectares.
  CatchmentRule(f);
}

}  // namespace pontivo::design_input
