// Slab thickness: the deck slab's thickness at mid-span and at the span end for the chosen span,
// from the design table NSlab (new standard, by bridge type, clear width and span) or SlabThk
// (by span, one pair of columns per lane type). A span outside the tabulated 3 m to 12 m is
// pulled to the nearer end and looked up once more.
#include <array>
#include <string>
#include <string_view>

#include "app/design_db.h"
#include "design_input/frm_data.h"
#include "design_input/lanes.h"
#include "hydraulics/run_steps.h"
#include "platform/db/database.h"
#include "platform/formkit/prompts.h"
#include "platform/vb/number.h"

namespace pontivo::hydraulics::detail {

namespace {

struct LaneFields {
  const char* centre;
  const char* edge;
};

// The centre and edge thickness columns of SlabThk for the old standard's lanes
// (design_input::kOldLanes), by the list index of cboBridgeLane; "Other" shares the
// intermediate lane's columns.
constexpr std::array<LaneFields, 5> kLaneFields{
    {{"sc", "se"}, {"IC", "IE"}, {"tc", "TE"}, {"bc", "BE"}, {"IC", "IE"}}};
static_assert(kLaneFields.size() == design_input::kOldLanes.size());

constexpr int kMaxTries = 20;

}  // namespace

SlabLookup LookUpSlab(db::Recordset& table, bool new_standard, std::string_view slab_type,
                      float clear_width, float span, int lane) {
  SlabLookup out;
  if (new_standard) {
    table.SetIndex("TWS");
    table.Seek("=", std::string(slab_type), clear_width, span);
    if (table.NoMatch()) return out;
    out.found = true;
    out.centre = app::FldVal(table.Field("Thk")).ToText();
    out.edge = out.centre;
    return out;
  }
  table.SetIndex("Span");
  table.Seek("=", span);
  if (table.NoMatch()) return out;
  out.found = true;
  if (lane < 0 || lane >= static_cast<int>(kLaneFields.size())) return out;
  out.lane_known = true;
  const LaneFields& fields = kLaneFields[static_cast<std::size_t>(lane)];
  // A Null thickness cannot stand as a thickness; the text conversion refuses it.
  out.centre = table.Value(fields.centre).ToText();
  out.edge = table.Value(fields.edge).ToText();
  return out;
}

float ClampSpan(float span) {
  if (span < 3) span = 3;
  if (span > 12) span = 12;
  return span;
}

void SlabThickness(design_input::FrmData& f, RunContext& run) {
  const bool new_standard = f.Chk("chkNew").Value() != 0;
  run.slab_type = "H";
  if (new_standard && !f.Opt("optSubmurge", 0).Value()) run.slab_type = "S";
  db::Recordset& table = new_standard ? app::gRsNSlab : app::gRsSlabThk;
  const float width = ValSng(f.Lbl("lblBW").Caption());
  const int lane = f.Cbo("cboBridgeLane").ListIndex();

  SlabLookup found;
  for (int tries = 1; tries < kMaxTries; ++tries) {
    found = LookUpSlab(table, new_standard, run.slab_type, width,
                       ValSng(f.Txt("txtSpanDist").Text()), lane);
    if (found.found) break;
    const float span = ValSng(f.Txt("txtSpanDist").Text());
    if (span < 3) f.Txt("txtSpanDist").SetText("3");
    if (ValSng(f.Txt("txtSpanDist").Text()) > 12) f.Txt("txtSpanDist").SetText("12");
  }
  if (!found.found) {
    // The labels still hold metres from an earlier run; dividing them again would shrink them.
    const std::string span = f.Txt("txtSpanDist").Text();
    if (new_standard) {
      formkit::MsgBox("No slab thickness in table NSlab for span " + span + ", bridge type " +
                      run.slab_type + " and clear width " + vb::CStr(width) + ".");
    } else {
      const std::string lane_name =
          lane >= 0 && lane < static_cast<int>(kLaneFields.size())
              ? design_input::kOldLanes[static_cast<std::size_t>(lane)].name
              : std::to_string(lane);
      formkit::MsgBox("No slab thickness in table SlabThk for span " + span + " and lane " +
                      lane_name + ".");
    }
    return;
  }
  if (!new_standard && !found.lane_known) return;  // no columns for that lane: labels kept
  f.Lbl("lblSlbThkC").SetCaption(vb::Format(vb::Val(found.centre) / 1000, "#0.000"));
  f.Lbl("lblSlbThkE").SetCaption(vb::Format(vb::Val(found.edge) / 1000, "#0.000"));
}

}  // namespace pontivo::hydraulics::detail
