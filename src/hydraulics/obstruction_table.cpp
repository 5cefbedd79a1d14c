// The obstruction table: the working section's water edges at the final HFL, the check of the
// entered HFL against the lowest ground, the total wetted areas of the obstruction page, and the
// table MSFGL of the section's points with the faces of the abutments and piers, split into
// obstructed and unobstructed stretches with their depths and areas.
//
// Along the road, for one pier (faces at the HFL marked "0" in column 8):
//
//     left abutment face        pier faces         right abutment face
//           |  \   opening 1   / |  | \   opening 2   / |
//   ~~~~~~~~|~~~\~~~~~~~~~~~~~/~~|~~|~~\~~~~~~~~~~~~~/~~|~~~~~~~~  HFL
//           |    toe        toe      toe       toe      |
// Walking from the left bank, each face toggles between an obstructed and an open stretch.
#include <cstdint>
#include <string>
#include <vector>

#include "design_input/design_globals.h"
#include "design_input/frm_data.h"
#include "hydraulics/frm_ofl.h"
#include "hydraulics/run_steps.h"
#include "platform/formkit/control.h"
#include "platform/formkit/forms.h"
#include "platform/formkit/prompts.h"
#include "platform/formkit/trap.h"
#include "platform/vb/error.h"
#include "platform/vb/number.h"

namespace pontivo::hydraulics::detail {

namespace fk = formkit;
using design_input::FrmData;

// The columns of the obstruction table MSFGL.
namespace obstruction_columns {
constexpr int kChn = 1;
constexpr int kDist = 2;
constexpr int kGrl = 3;
constexpr int kHfl = 4;
constexpr int kObsHeight = 5;
constexpr int kObsMean = 6;
constexpr int kObsArea = 7;
constexpr int kMarker = 8;
constexpr int kOpenMean = 9;
constexpr int kOpenArea = 10;
constexpr const char* kFaceMarker = "0";
}  // namespace obstruction_columns

// Inserts into MSFGL one face or toe point on the ground line of the working section, whose
// points are the table's rows that no run inserted. Level 0: the face at the HFL, at `chainage`
// on the first ground segment that holds it, marked "0" in column 8. Otherwise the toe of a face
// that leaves the HFL at `chainage` and `level` (column 8 gets the toe's depth): slope 0, a
// vertical face, its foot right below; slope > 0, a face running down to the right at 1
// horizontal to slope vertical; slope < 0, down to the left. The toe is the first point, walking
// down the face, where it meets the ground. A face outside the section gets no point; a face
// standing on ground above `level`, or one that meets no ground before the section ends, no
// toe. The point goes in among the rows already inserted on its ground segment by chainage, so
// the rows keep their chainage order.
void IRow(FrmData& f, float chainage, float level, std::int16_t slope) {
  using namespace obstruction_columns;
  auto& g = f.Grid("MSFGL");
  g.SetVisible(false);
  fk::Trapped([&] {
    const std::string hfl_text = f.Lbl("lblHFL").Caption();
    const double hfl = vb::Val(hfl_text);
    auto chn = [&](int r) { return static_cast<double>(ValSng(g.TextMatrix(r, kChn))); };
    auto grl = [&](int r) { return static_cast<double>(ValSng(g.TextMatrix(r, kGrl))); };
    std::vector<int> ground_rows;
    for (int r = 2; r < g.Rows(); ++r) {
      if (g.CellAt(r, kChn).back != design_input::CalcRowColor) ground_rows.push_back(r);
    }
    const int segments = static_cast<int>(ground_rows.size()) - 1;
    auto from = [&](int s) { return ground_rows[static_cast<std::size_t>(s)]; };
    auto to = [&](int s) { return ground_rows[static_cast<std::size_t>(s) + 1]; };
    // The ground level at x on segment s.
    auto ground = [&](int s, double x) {
      const double x1 = chn(from(s));
      const double x2 = chn(to(s));
      const double g1 = grl(from(s));
      return x2 == x1 ? g1 : g1 + (x - x1) * (grl(to(s)) - g1) / (x2 - x1);
    };
    auto& num = Num();
    // Inserts the point (x, y) of segment s among the rows inserted on it: after those at
    // chainages below x, and after those at x too when `after_equal`. Its chainage text stays
    // within its neighbours'.
    auto insert = [&](int s, double x, double y, bool after_equal) {
      std::int32_t at = from(s) + 1;
      while (at < to(s) && (chn(at) < x || (after_equal && chn(at) == x))) ++at;
      std::string x_text = num.FmtB(vb::CSng(x));
      if (vb::Val(x_text) < chn(at - 1)) x_text = g.TextMatrix(at - 1, kChn);
      if (vb::Val(x_text) > chn(at)) x_text = g.TextMatrix(at, kChn);
      f.inSrw(g, at);
      g.SetTextMatrix(at, kChn, x_text);
      g.SetTextMatrix(at, kGrl, num.FmtB(vb::CSng(y)));
      g.SetTextMatrix(at, kHfl, hfl_text);
      g.SetTextMatrix(at, kMarker,
                      level == 0 ? std::string(kFaceMarker) : num.FmtB(vb::CSng(hfl - grl(at))));
    };
    auto place = [&] {
      int bracket = -1;
      for (int s = 0; s < segments && bracket < 0; ++s) {
        if (chn(from(s)) <= chainage && chainage <= chn(to(s))) bracket = s;
      }
      if (bracket < 0) return;
      double xs = chainage;
      double gs = ground(bracket, chainage);
      if (level == 0) {
        insert(bracket, xs, gs, true);
        return;
      }
      if (gs > level) return;  // the face stands on ground above the water
      if (slope == 0) {
        insert(bracket, xs, gs, true);
        return;
      }
      // Walk the ground from the face's own point, segment by segment in the face's direction,
      // until it reaches the face.
      const int dir = slope > 0 ? 1 : -1;
      auto face = [&](double x) { return level - slope * (x - chainage); };
      for (int s = bracket; s >= 0 && s < segments; s += dir) {
        const int end = dir > 0 ? to(s) : from(s);
        const double xe = chn(end);
        const double ge = grl(end);
        const double hs = gs - face(xs);
        const double he = ge - face(xe);
        if (he >= 0) {
          const double t = hs >= 0 ? 0.0 : hs / (hs - he);
          insert(s, xs + (xe - xs) * t, gs + (ge - gs) * t, dir > 0);
          return;
        }
        xs = xe;
        gs = ge;
      }
    };
    place();
    g.SetVisible(true);
  });
}

namespace {

constexpr int kSecChn = 1;
constexpr int kSecGrl = 2;

// Removes the water-edge rows an earlier run inserted into the working section, then marks the
// edges at `hfl`; keeps the lowest ground level above 0 in `lowest`.
void MarkWaterEdges(FrmData& f, fk::FlexGrid& g, double hfl, float& lowest) {
  for (int r = 1; r < g.Rows();) {
    if (g.CellAt(r, kSecChn).back != design_input::CalcRowColor) {
      ++r;
      continue;
    }
    const int before = g.Rows();
    g.SetRow(r);
    f.Cmd("cmdDel", 4).Raise(fk::Event::kClick);
    // The last data row is emptied rather than removed; its mark stays, so move past it.
    if (g.Rows() == before) ++r;
  }
  float prev_chn = ValSng(g.TextMatrix(1, kSecChn));
  float prev_lvl = ValSng(g.TextMatrix(1, kSecGrl));
  // Empty rows at the end of the section are not ground points.
  for (int r = 1; r < design_input::PointRows(g); ++r) {
    const float chn = ValSng(g.TextMatrix(r, kSecChn));
    const float lvl = ValSng(g.TextMatrix(r, kSecGrl));
    if ((prev_lvl > hfl && lvl < hfl) || (prev_lvl < hfl && lvl > hfl)) {
      std::int32_t at = r;
      f.inSrw(g, at);
      g.SetTextMatrix(at, kSecGrl, vb::CStr(hfl));
      g.SetTextMatrix(
          at, kSecChn,
          vb::Format(prev_chn + (chn - prev_chn) * (prev_lvl - hfl) / (prev_lvl - lvl), "#0.00"));
    }
    if (lvl > 0 && lvl < lowest) lowest = lvl;
    prev_chn = chn;
    prev_lvl = lvl;
  }
}

// The distances, depths and areas of MSFGL's segments, after all face and toe points.
void SegmentPass(fk::FlexGrid& t, double hfl) {
  using namespace obstruction_columns;
  auto& num = Num();
  float prev_d = 0;
  float prev_u = 0;
  bool open = false;
  for (int r = 1; r <= t.Rows() - 2; ++r) {
    const float x1 = ValSng(t.TextMatrix(r, kChn));
    const float x2 = ValSng(t.TextMatrix(r + 1, kChn));
    const float g = ValSng(t.TextMatrix(r + 1, kGrl));
    const float d = vb::CSng(hfl - g);
    t.SetTextMatrix(r + 1, kDist, num.FmtB(x2 - x1));
    const bool face = t.TextMatrix(r + 1, kMarker) == kFaceMarker;
    bool unobstructed = false;
    float u = 0;
    if (face) {
      open = !open;
      unobstructed = !open;  // the face that closes an opening ends an open stretch
    } else if (open) {
      u = hfl > g ? d : 0;
      t.SetTextMatrix(r + 1, kMarker, num.FmtC(u));
      unobstructed = true;
    }
    if (unobstructed) {
      t.SetTextMatrix(r + 1, kOpenMean, num.FmtC((prev_u + u) / 2));
      t.SetTextMatrix(r + 1, kOpenArea, num.FmtB((x2 - x1) * (prev_u + u) / 2));
      prev_u = u;
    } else if (!(hfl < g)) {
      t.SetTextMatrix(r + 1, kObsHeight, num.FmtC(d));
      t.SetTextMatrix(r + 1, kObsMean, num.FmtC((d + prev_d) / 2));
      t.SetTextMatrix(r + 1, kObsArea, num.FmtC((x2 - x1) * (d + prev_d) / 2));
    } else {
      t.SetTextMatrix(r + 1, kObsMean, "--");
      t.SetTextMatrix(r + 1, kObsArea, "--");
    }
    prev_d = d < 0 ? 0 : d;
  }
}

// Horizontal run of a face from the abutment top down to the HFL at 1 : batter; a batter of 0
// is a vertical face.
float BatterRun(float top, double hfl, float batter) {
  return batter == 0 ? 0.0F : vb::CSng((top - hfl) / batter);
}

}  // namespace

bool ObstructionTable(FrmData& f, RunContext& run) {
  auto& section = f.Grid("MSFG1", 4);
  const double hfl = vb::Val(f.Lbl("lblHFL").Caption());
  MarkWaterEdges(f, section, hfl, run.lowest_ground);

  if (!(ValSng(f.Txt("txtHFL").Text()) > run.lowest_ground)) {
    fk::MsgBox("Your HFL is less than minium GRL so Check it...");
    return false;
  }

  f.Lbl("lblTotArea").SetCaption(f.Lbl("lblTotWetArea").Caption());
  f.Lbl("lblTotArea1").SetCaption(fk::Forms::Get<FrmOFL>().Lbl("lblTotWetArea").Caption());

  auto& t = f.Grid("MSFGL");
  const std::string hfl_text = f.Lbl("lblHFL").Caption();
  t.SetRows(3);
  // The first data row stays from the last run: every cell starts empty, as the rows added
  // below do, so that no column keeps an earlier run's figure.
  for (int c = 0; c < t.Cols(); ++c) t.SetTextMatrix(2, c, "");
  const int section_rows = design_input::PointRows(section);
  t.SetRows(section_rows + 1);
  for (int r = 1; r < section_rows; ++r) {
    t.SetTextMatrix(r + 1, 0, vb::CStr(static_cast<std::int32_t>(r - 1)));
    t.SetTextMatrix(r + 1, obstruction_columns::kChn, section.TextMatrix(r, kSecChn));
    t.SetTextMatrix(r + 1, obstruction_columns::kGrl, section.TextMatrix(r, kSecGrl));
    t.SetTextMatrix(r + 1, obstruction_columns::kHfl,
                    ValSng(section.TextMatrix(r, kSecGrl)) > hfl ? std::string("--") : hfl_text);
  }
  t.SetVisible(false);

  const float centre = ValSng(f.Txt("txtMid").Text());
  const float spans = ValSng(f.Txt("txtNos", 1).Text());
  const float span = ValSng(f.Txt("txtSpanDist").Text());
  const float xl = centre - spans * span / 2;
  const float xr = centre + spans * span / 2;
  const float top = ValSng(f.Lbl("lblARL", 15).Caption());
  const float a = ValSng(f.Lbl("lblAFB").Caption());
  const float w = ValSng(f.Lbl("lblATW").Caption());
  const float p = ValSng(f.Lbl("lblPTW").Caption());
  const float b = ValSng(f.Lbl("lblPBatter").Caption());
  const std::int16_t a_slope = vb::CInt(static_cast<double>(a));
  const std::int16_t b_slope = vb::CInt(static_cast<double>(b));
  const auto h = vb::CSng(hfl);

  const float xa = vb::CSng(xl - 0.3F + w + BatterRun(top, hfl, a));
  IRow(f, xa, 0, 0);
  IRow(f, xa, h, a_slope);
  const int piers = vb::CInt(static_cast<double>(spans - 1));
  for (int k = 1; k <= piers; ++k) {
    const float c = xl + span * static_cast<float>(k);
    const float run_b = b > 0 ? BatterRun(top, hfl, b) : 0.0F;
    const float pl = vb::CSng(c - p / 2 - run_b);
    const float pr = vb::CSng(c + p / 2 + run_b);
    IRow(f, pl, 0, 0);
    IRow(f, pl, h, static_cast<std::int16_t>(-b_slope));
    IRow(f, pr, 0, 0);
    IRow(f, pr, h, b_slope);
  }
  const float xb = vb::CSng(xr + 0.3F - w - BatterRun(top, hfl, a));
  IRow(f, xb, h, static_cast<std::int16_t>(-a_slope));
  IRow(f, xb, 0, 0);

  SegmentPass(t, hfl);
  return true;
}

}  // namespace pontivo::hydraulics::detail
