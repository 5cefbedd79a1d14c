// Founding levels: the foundation table MSFG3 gets each support's maximum scour level, a
// proposed founding level where the engineer gave none, and the verdict of the founding level
// against the scour level; each pier's founding level is copied into the pier table MSFGPier.
// A raft is one slab: every support left empty stands at the left abutment's level, typed or
// proposed, so that the first run founds the piers where every later run does.
#include <string>

#include "design_input/frm_data.h"
#include "hydraulics/deck_rules.h"
#include "hydraulics/run_steps.h"
#include "platform/vb/number.h"

namespace pontivo::hydraulics {

float HalfMetre(float x) {
  return static_cast<float>(vb::CInt(2.0 * static_cast<double>(x))) / 2.0F;
}

float ProposedAbutmentLevel(float abutment_scour_level, float lowest_ground) {
  float x = abutment_scour_level;
  if (!(lowest_ground > 0) && abutment_scour_level > lowest_ground) x = lowest_ground;
  return HalfMetre(x) - 0.5F;
}

float ProposedPierLevel(float abutment_scour_level, float pier_scour_level, float lowest_ground) {
  const float y = abutment_scour_level > lowest_ground ? lowest_ground : pier_scour_level;
  return HalfMetre(y) - 1.0F;
}

std::string FoundingVerdict(float scour_level, float founding_level) {
  return scour_level >= founding_level ? "Safe" : "Unsafe";
}

namespace detail {

namespace {
constexpr int kColScour = 2;
constexpr int kColAsSite = 3;
constexpr int kColResult = 4;
constexpr int kRowRaft = 1;  // the left abutment's row holds the level of a raft
}  // namespace

void FoundingLevels(design_input::FrmData& f) {
  auto& table = f.Grid("MSFG3");
  table.SetVisible(false);
  const std::string a_caption = f.Lbl("lblAScRl").Caption();
  const std::string p_caption = f.Lbl("lblPScRl").Caption();
  const float a_scour = ValSng(a_caption);
  const float p_scour = ValSng(p_caption);
  const float lowest = ValSng(f.Lbl("lblmnGL").Caption());
  const bool raft = f.Opt("optRaft", 1).Value();
  // Fills an empty founding level: the support's own proposal, or on a raft, below its first
  // row, the raft's level in that row.
  auto fill_empty = [&](int r, const auto& own_proposal) {
    if (!table.TextMatrix(r, kColAsSite).empty()) return;
    table.SetTextMatrix(r, kColAsSite,
                        raft && r != kRowRaft ? table.TextMatrix(kRowRaft, kColAsSite)
                                              : vb::CStr(own_proposal()));
  };

  // A founding level is judged by its leading number, the value the sizing founds the support
  // at ("98.5 m" as 98.5); a text without one decides nothing and its row gets no verdict (the
  // abutment sizing, which takes the level as a whole, stops the run at such a level of an
  // abutment row, and at one with a unit too).
  auto judge = [&](int r, float scour) {
    const std::string level = table.TextMatrix(r, kColAsSite);
    table.SetTextMatrix(r, kColResult,
                        vb::HasLeadingNumber(level) ? FoundingVerdict(scour, ValSng(level)) : "");
  };
  for (int r = 1; r <= 2; ++r) {
    table.SetTextMatrix(r, kColScour, a_caption);
    fill_empty(r, [&] { return ProposedAbutmentLevel(a_scour, lowest); });
    judge(r, a_scour);
  }
  auto& piers = f.Grid("MSFGPier");
  for (int r = 3; r < table.Rows(); ++r) {
    table.SetTextMatrix(r, kColScour, p_caption);
    fill_empty(r, [&] { return ProposedPierLevel(a_scour, p_scour, lowest); });
    judge(r, p_scour);
    piers.SetTextMatrix(1, r - 2, table.TextMatrix(r, kColAsSite));
  }
  table.SetVisible(true);
}

}  // namespace detail
}  // namespace pontivo::hydraulics
