// The obstruction table's face and toe points. Each face of an abutment or pier is a line
// through the point where it cuts the HFL, falling at 1 horizontal to `batter` vertical away
// from the member; the table gets that point (marked "0") and the toe, where the line, walked
// down from the HFL, meets the ground. Every row lies on the ground line, the rows run in
// chainage order, and no distance or area is negative.
//
// The cases worked by hand share the bridge of the worked Calculate projects unless they say
// otherwise: abutment top 102.5 at an HFL of 101.5, front batter 4 (the face runs 1 / 4 = 0.25 m
// from the top to the HFL) and top width 0.9, so a left face stands 0.85 m right of XL and a
// right face 0.85 m left of XR; each abutment toe lies 0.375 m per 1.5 m of depth beyond its
// face on flat ground.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "calc_fixture.h"
#include "hydraulics/run_steps.h"
#include "platform/vb/number.h"

namespace pontivo::hydraulics::test {
namespace {

// The sizes of the bridge as the window holds them when the obstruction step runs.
struct Bridge {
  std::string centre = "15";
  std::string spans = "2";
  std::string span = "8";
  std::string top = "102.500";     // abutment top level
  std::string front_batter = "4";  // abutment
  std::string top_width = "0.9";   // abutment
  std::string pier_width = "1";    // pier top width
  std::string pier_batter = "10";
};

// A ground point as typed: chainage and level texts.
using TypedPoint = std::pair<std::string, std::string>;

struct Point {
  double x;
  double y;
};

// One face of the bridge: where it cuts the HFL, and its fall, positive running down to the
// right (0: a vertical face).
struct Face {
  double x;
  int slope;
};

// The texts of a data row of the obstruction table that the checks read, and whether the run
// inserted the row.
struct TableRow {
  std::string chn;
  std::string grl;
  std::string marker;
  std::string dist;
  std::string obstructed_area;
  std::string open_area;
  bool inserted;
};

// `v` with `decimals` decimals.
std::string Fixed(double v, int decimals) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

double Val(const std::string& s) { return vb::Val(s); }

// The lowest and highest ground of the polyline `ground` over [x - half, x + half].
std::pair<double, double> GroundRange(const std::vector<Point>& ground, double x, double half) {
  double lo = 1e9;
  double hi = -1e9;
  const double a = x - half;
  const double b = x + half;
  for (std::size_t i = 0; i + 1 < ground.size(); ++i) {
    const Point p = ground[i];
    const Point q = ground[i + 1];
    if (q.x < a || p.x > b) continue;
    if (p.x == q.x) {
      lo = std::min({lo, p.y, q.y});
      hi = std::max({hi, p.y, q.y});
      continue;
    }
    for (double at : {std::max(a, p.x), std::min(b, q.x)}) {
      const double y = p.y + (at - p.x) * (q.y - p.y) / (q.x - p.x);
      lo = std::min(lo, y);
      hi = std::max(hi, y);
    }
  }
  return {lo, hi};
}

// Where the face through (face.x, hfl) meets the ground: of all the points where the face's
// line crosses or touches a ground segment beyond the face (in its falling direction), the
// nearest. None when the face stands on ground above the HFL or meets no ground.
std::optional<double> MeetingPoint(const std::vector<Point>& ground, Face face, double hfl) {
  const auto [lo, hi] = GroundRange(ground, face.x, 0);
  if (lo > hfl) return std::nullopt;
  if (face.slope == 0) return face.x;
  const int dir = face.slope > 0 ? 1 : -1;
  auto line = [&](double x) { return hfl - face.slope * (x - face.x); };
  std::optional<double> best;
  auto consider = [&](double x) {
    if (dir * (x - face.x) < -1e-9) return;
    if (!best || dir * (x - *best) < 0) best = x;
  };
  for (std::size_t i = 0; i + 1 < ground.size(); ++i) {
    const Point p = ground[i];
    const Point q = ground[i + 1];
    if (p.x == q.x) {
      const double y = line(p.x);
      if (std::min(p.y, q.y) <= y && y <= std::max(p.y, q.y)) consider(p.x);
      continue;
    }
    const double m = (q.y - p.y) / (q.x - p.x);
    // p.y + m (x - p.x) = hfl - slope (x - face.x)
    const double denom = m + face.slope;
    if (denom == 0) continue;
    const double x = (hfl + face.slope * face.x - p.y + m * p.x) / denom;
    if (p.x - 1e-9 <= x && x <= q.x + 1e-9) consider(x);
  }
  return best;
}

class ObstructionTableTest : public CalcTest {
 protected:
  // Types the working section (the bridge's labels too) and runs the obstruction step.
  void Run(FrmData& f, const std::vector<TypedPoint>& section, const std::string& hfl,
           const Bridge& b) {
    auto& g = f.Grid("MSFG1", 4);
    g.SetRows(1);  // fresh rows: no marks of an earlier case's water edges
    g.SetRows(static_cast<int>(section.size()) + 1);
    for (std::size_t i = 0; i < section.size(); ++i) {
      const int r = static_cast<int>(i) + 1;
      g.SetTextMatrix(r, 0, std::to_string(r));
      g.SetTextMatrix(r, 1, section[i].first);
      g.SetTextMatrix(r, 2, section[i].second);
    }
    f.Txt("txtHFL").SetText(hfl);
    f.Lbl("lblHFL").SetCaption(hfl);
    f.Txt("txtMid").SetText(b.centre);
    f.Txt("txtNos", 1).SetText(b.spans);
    f.Txt("txtSpanDist").SetText(b.span);
    f.Lbl("lblARL", 15).SetCaption(b.top);
    f.Lbl("lblAFB").SetCaption(b.front_batter);
    f.Lbl("lblATW").SetCaption(b.top_width);
    f.Lbl("lblPTW").SetCaption(b.pier_width);
    f.Lbl("lblPBatter").SetCaption(b.pier_batter);
    RunContext run;
    ASSERT_TRUE(detail::ObstructionTable(f, run));
  }

  static std::vector<TableRow> Table(FrmData& f) {
    const auto& t = f.Grid("MSFGL");
    std::vector<TableRow> rows;
    for (int r = 2; r < t.Rows(); ++r) {
      rows.push_back({t.TextMatrix(r, 1), t.TextMatrix(r, 3), t.TextMatrix(r, 8),
                      t.TextMatrix(r, 2), t.TextMatrix(r, 7), t.TextMatrix(r, 10),
                      t.CellAt(r, 1).back == design_input::CalcRowColor});
    }
    return rows;
  }

  // The working section as the step left it (water edges included), and its texts.
  static std::vector<Point> Ground(FrmData& f) {
    std::vector<Point> ground;
    for (const auto& p : design_input::SectionPoints(f.Grid("MSFG1", 4))) {
      ground.push_back({p.chainage, p.level});
    }
    return ground;
  }
  static std::vector<RowTexts> GroundTexts(FrmData& f) {
    const auto& g = f.Grid("MSFG1", 4);
    std::vector<RowTexts> out;
    for (const auto& p : design_input::SectionPoints(g)) {
      out.push_back({g.TextMatrix(p.row, 1), g.TextMatrix(p.row, 2)});
    }
    return out;
  }

  // The faces of the bridge, from the left bank: abutment, the piers' left and right faces,
  // abutment.
  static std::vector<Face> Faces(const Bridge& b, double hfl) {
    const double spans = Val(b.spans);
    const double span = Val(b.span);
    const double xl = Val(b.centre) - spans * span / 2;
    const double xr = Val(b.centre) + spans * span / 2;
    const double top = Val(b.top);
    const int a = static_cast<int>(vb::RoundHalfEven(Val(b.front_batter)));
    const int pb = static_cast<int>(vb::RoundHalfEven(Val(b.pier_batter)));
    const double a_run = a == 0 ? 0 : (top - hfl) / Val(b.front_batter);
    const double p_run = pb > 0 ? (top - hfl) / Val(b.pier_batter) : 0;
    std::vector<Face> faces{{xl - 0.3 + Val(b.top_width) + a_run, a}};
    for (int k = 1; k <= static_cast<int>(vb::RoundHalfEven(spans - 1)); ++k) {
      const double c = xl + span * k;
      faces.push_back({c - Val(b.pier_width) / 2 - p_run, -pb});
      faces.push_back({c + Val(b.pier_width) / 2 + p_run, pb});
    }
    faces.push_back({xr + 0.3 - Val(b.top_width) - a_run, -a});
    return faces;
  }

  // What the engineer must be able to rely on in the table, whatever the section: the rows of
  // the working section, all of them and in their order, with the faces and toes between them;
  // chainages that never fall; every row on the ground line; every face inside the section
  // marked at its place; a toe where each face meets the ground and nowhere else; no negative
  // distance or area.
  static void ExpectSound(FrmData& f, const Bridge& b, double hfl) {
    const std::vector<TableRow> rows = Table(f);
    const std::vector<Point> ground = Ground(f);
    std::string listing = "table:";
    for (const TableRow& row : rows) {
      listing += " " + row.chn + ":" + row.grl + (row.marker == "0" ? "|" : "");
    }
    SCOPED_TRACE(listing);
    ASSERT_GE(ground.size(), 2u);

    std::vector<RowTexts> kept;
    std::vector<double> faces_found;
    std::vector<double> toes_found;
    double last = -1e9;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const TableRow& row = rows[i];
      SCOPED_TRACE("row " + std::to_string(i + 2) + " at " + row.chn);
      const double x = vb::CSng(Val(row.chn));
      EXPECT_GE(x, last) << "chainages out of order";
      last = x;
      const auto [lo, hi] = GroundRange(ground, Val(row.chn), 0.006);
      EXPECT_GE(Val(row.grl), lo - 0.006) << "below the ground line";
      EXPECT_LE(Val(row.grl), hi + 0.006) << "above the ground line";
      for (const std::string* cell : {&row.dist, &row.obstructed_area, &row.open_area}) {
        if (*cell == "--") continue;
        EXPECT_TRUE(cell->empty() || ((*cell)[0] != '-' && Val(*cell) >= 0)) << *cell;
      }
      if (!row.inserted) {
        kept.push_back({row.chn, row.grl});
      } else if (row.marker == "0") {
        faces_found.push_back(Val(row.chn));
      } else {
        toes_found.push_back(Val(row.chn));
      }
    }
    // Nothing of the working section is lost or moved.
    EXPECT_EQ(kept, GroundTexts(f));

    // The faces inside the section, and the toes they reach.
    std::vector<double> faces_expected;
    std::vector<double> toes_expected;
    std::vector<double> toes_either;  // a face standing within rounding of the water's edge
    for (const Face& face : Faces(b, hfl)) {
      if (face.x < ground.front().x || face.x > ground.back().x) continue;
      faces_expected.push_back(face.x);
      const auto [lo, hi] = GroundRange(ground, face.x, 0.006);
      const std::optional<double> toe = MeetingPoint(ground, face, hfl);
      if (hi > hfl - 0.01 && lo < hfl + 0.01) {
        toes_either.push_back(toe.value_or(face.x));
      } else if (toe) {
        toes_expected.push_back(*toe);
      }
    }
    std::sort(faces_expected.begin(), faces_expected.end());
    ASSERT_EQ(faces_found.size(), faces_expected.size());
    for (std::size_t i = 0; i < faces_found.size(); ++i) {
      EXPECT_NEAR(faces_found[i], faces_expected[i], 0.006) << "face " << i;
    }
    // Each toe found takes the nearest toe expected (within the rounding of the shown
    // chainage), else one of a face at the water's edge.
    auto take_nearest = [](std::vector<double>& from, double x) {
      auto best = from.end();
      for (auto it = from.begin(); it != from.end(); ++it) {
        if (std::abs(*it - x) <= 0.006 &&
            (best == from.end() || std::abs(*it - x) < std::abs(*best - x)))
          best = it;
      }
      if (best == from.end()) return false;
      from.erase(best);
      return true;
    };
    for (double found : toes_found) {
      if (take_nearest(toes_expected, found)) continue;
      EXPECT_TRUE(take_nearest(toes_either, found))
          << "a toe where no face meets the ground: " << found;
    }
    for (double missing : toes_expected)
      ADD_FAILURE() << "no toe where a face meets the ground at " << missing;
  }

  // The chainage, level and column-8 texts of the table's data rows.
  static std::vector<RowTexts> Points(FrmData& f) {
    std::vector<RowTexts> out;
    for (const TableRow& row : Table(f)) out.push_back({row.chn, row.grl, row.marker});
    return out;
  }
};

struct HandCase {
  const char* name;
  std::vector<TypedPoint> section;
  Bridge bridge;
  std::vector<RowTexts> rows;  // chainage, level, column 8
};

TEST_F(ObstructionTableTest, FacesAndToesOfSectionsWorkedByHand) {
  Bridge one_span;
  one_span.spans = "1";
  one_span.span = "12";  // XL 9, XR 21: faces at 9.85 and 20.15
  Bridge dry_banks = one_span;
  dry_banks.span = "28";  // XL 1, XR 29: faces at 1.85 and 28.15, on ground above the HFL
  Bridge toe_on_a_point;
  toe_on_a_point.pier_batter = "4";  // pier faces 15 -/+ (0.5 + 0.25): 14.25 and 15.75
  Bridge vertical_piers;
  vertical_piers.pier_batter = "0";  // pier faces at 14.5 and 15.5

  const std::vector<HandCase> cases = {
      // Trapezoid, one span: both faces stand on the banks just above the bed (level 100.045);
      // each toe falls on the bed 0.375 m beyond its face, the right one in the bed segment
      // before its face: 20.15 - 0.375 = 19.775.
      {"toes of both face slopes on the bed",
       {{"0", "103"}, {"10", "100"}, {"20", "100"}, {"30", "103"}},
       one_span,
       {{"0", "103", ""},
        {"5.00", "101.5", ""},
        {"9.85", "100.05", "0"},
        {"10", "100", "1.500"},
        {"10.23", "100.00", "1.500"},
        {"19.78", "100.00", "1.500"},
        {"20", "100", "1.500"},
        {"20.15", "100.05", "0"},
        {"25.00", "101.5", ""},
        {"30", "103", ""}}},
      // Pier batter 4: its faces at 14.25 and 15.75 stand on the bed at 100 and fall 1.5 m to
      // the bed points 13.875 and 16.125 just as they reach them. The left toe follows the
      // point 13.875 (shown as 13.88); the right one goes in before the point 16.125 and takes
      // that point's own text rather than the rounded 16.13 beyond it. Past 16.125 the bed
      // rises to 100.5 at 20 and the bank to 103 at 30 (water edge 24): the right abutment's
      // face 22.15 stands at 100.5 + 2.15 x 0.25 = 101.0375 and meets the bank where
      // 101.5 - 4 u = 101.0375 - 0.25 u, u = 0.4625 / 3.75 = 0.123: 22.03, level 101.01.
      {"one pier, toes on ground points",
       {{"0", "103"},
        {"10", "100"},
        {"13.875", "100"},
        {"16.125", "100"},
        {"20", "100.5"},
        {"30", "103"}},
       toe_on_a_point,
       {{"0", "103", ""},
        {"5.00", "101.5", ""},
        {"7.85", "100.65", "0"},
        {"8.08", "100.58", "0.920"},
        {"10", "100", "1.500"},
        {"13.875", "100", "1.500"},
        {"13.88", "100.00", "1.500"},
        {"14.25", "100.00", "0"},
        {"15.75", "100.00", "0"},
        {"16.125", "100.00", "1.500"},
        {"16.125", "100", "1.500"},
        {"20", "100.5", "1.000"},
        {"22.03", "101.01", "0.490"},
        {"22.15", "101.04", "0"},
        {"24.00", "101.5", ""},
        {"30", "103", ""}}},
      // The section ends at 10 (level 100.2): the left face at 9.85 (ground 100.215) is at
      // 100.9 there, above the ground all the way; the right face lies beyond the section.
      {"a face running right meets no ground",
       {{"0", "103"}, {"9", "100.3"}, {"10", "100.2"}},
       one_span,
       {{"0", "103", ""},
        {"5.00", "101.5", ""},
        {"9", "100.3", ""},
        {"9.85", "100.22", "0"},
        {"10", "100.2", "1.300"}}},
      // Its mirror: the section starts at 20 (level 100.2), the right face at 20.15 falls to
      // the left above the ground. (The only face in the section opens a stretch that no face
      // closes: the rows after it count as unobstructed.)
      {"a face running left meets no ground",
       {{"20", "100.2"}, {"21", "100.3"}, {"30", "103"}},
       one_span,
       {{"20", "100.2", ""},
        {"20.15", "100.22", "0"},
        {"21", "100.3", "1.200"},
        {"25.00", "101.5", "0.000"},
        {"30", "103", "0.000"}}},
      // Faces at 1.85 (ground 102.445) and 28.15 stand on the banks above the HFL: no toes.
      {"abutments on the dry banks",
       {{"0", "103"}, {"10", "100"}, {"20", "100"}, {"30", "103"}},
       dry_banks,
       {{"0", "103", ""},
        {"1.85", "102.45", "0"},
        {"5.00", "101.5", "0.000"},
        {"10", "100", "1.500"},
        {"20", "100", "1.500"},
        {"25.00", "101.5", "0.000"},
        {"28.15", "102.45", "0"},
        {"30", "103", ""}}},
      // A step at 8 rises from 100.5 to 101.2; the left face (7.85, ground 100.5) is at 100.9
      // there: its toe is on the step, at 8, level 100.9. The piers' faces are vertical: a foot
      // row after each face at its own chainage, a segment of length 0 (the left foot, under the
      // pier, keeps its depth as "1.50"; the right one, in the opening, shows it as a depth).
      {"a toe on a ground step, vertical pier faces",
       {{"0", "103"},
        {"5", "100.5"},
        {"8", "100.5"},
        {"8", "101.2"},
        {"12", "101.2"},
        {"14", "100"},
        {"20", "100"},
        {"30", "103"}},
       vertical_piers,
       {{"0", "103", ""},
        {"3.00", "101.5", ""},
        {"5", "100.5", ""},
        {"7.85", "100.50", "0"},
        {"8", "100.5", "1.000"},
        {"8.00", "100.90", "0.600"},
        {"8", "101.2", "0.300"},
        {"12", "101.2", "0.300"},
        {"14", "100", "1.500"},
        {"14.50", "100.00", "0"},
        {"14.50", "100.00", "1.50"},
        {"15.50", "100.00", "0"},
        {"15.50", "100.00", "1.500"},
        {"20", "100", "1.500"},
        {"21.92", "100.58", "0.920"},
        {"22.15", "100.65", "0"},
        {"25.00", "101.5", ""},
        {"30", "103", ""}}},
  };

  FrmData& f = Open();
  for (const HandCase& c : cases) {
    SCOPED_TRACE(c.name);
    Run(f, c.section, "101.500", c.bridge);
    EXPECT_EQ(Points(f), c.rows);
    ExpectSound(f, c.bridge, 101.5);
  }
}

// Sections drawn at random, seeded: beds from 80 to 120 m with the HFL 0.3 to 4 m above; 4 to
// 10 ground points from a chainage of 0 to 20 onwards in steps of 0.5 to 15 m (now and then a
// vertical step), levels between 1 m under the bed and 1 m over the HFL with both ends above
// it; bridges of 1 to 4 spans of 3 to 15 m centred in the middle part of the section (faces
// may fall outside it), abutment tops 0.2 to 3 m above the HFL, front batters 3 to 10, pier
// batters 4 to 12 or now and then 0 (vertical faces).
TEST_F(ObstructionTableTest, GeneratedSectionsGiveASoundTable) {
  std::mt19937 rng(53);
  auto uniform = [&](double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(rng);
  };
  auto whole = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };

  FrmData& f = Open();
  for (int n = 0; n < 600; ++n) {
    const double bed = 100 + whole(-200, 200) / 10.0;
    const double hfl = Val(Fixed(bed + uniform(0.3, 4), 3));
    const int points = whole(4, 10);
    std::vector<TypedPoint> section;
    double x = whole(0, 200) / 10.0;
    for (int i = 0; i < points; ++i) {
      if (i > 0) x += whole(0, 9) == 0 ? 0 : whole(5, 150) / 10.0;
      const bool end = i == 0 || i == points - 1;
      const double y = end ? hfl + uniform(0.05, 3) : uniform(bed - 1, hfl + 1);
      section.push_back({Fixed(x, 1), Fixed(y, 2)});
    }
    section[static_cast<std::size_t>(whole(1, points - 2))].second = Fixed(bed, 2);

    const double first = Val(section.front().first);
    const double last = Val(section.back().first);
    Bridge b;
    b.centre = Fixed(first + (last - first) * uniform(0.3, 0.7), 2);
    b.spans = std::to_string(whole(1, 4));
    b.span = std::to_string(whole(3, 15));
    b.top = Fixed(hfl + uniform(0.2, 3), 3);
    b.front_batter = std::to_string(whole(3, 10));
    b.top_width = Fixed(whole(5, 15) / 10.0, 2);
    b.pier_width = Fixed(whole(5, 15) / 10.0, 2);
    b.pier_batter = whole(0, 6) == 0 ? "0" : std::to_string(whole(4, 12));

    std::string trace = "case " + std::to_string(n) + ": HFL " + Fixed(hfl, 3) + ", section";
    for (const TypedPoint& p : section) trace += " " + p.first + ":" + p.second;
    trace += "; centre " + b.centre + ", " + b.spans + " x " + b.span + ", top " + b.top +
             ", batters " + b.front_batter + " / " + b.pier_batter + ", widths " + b.top_width +
             " / " + b.pier_width;
    SCOPED_TRACE(trace);
    Run(f, section, Fixed(hfl, 3), b);
    ExpectSound(f, b, hfl);
    if (HasFailure()) break;
  }
}

// The worked trapezoid calculated by its button, centred at 15: two spans of 8 m. When the
// obstruction step runs, the standard tables have given abutment top 102.4, front batter 6, top
// width 0.9, pier top width 0.9 and pier batter 8 (the run's closing step shows the new-standard
// sizes in some of these labels afterwards). Faces: 7 - 0.3 + 0.9 + 0.9 / 6 = 7.75 and, mirrored,
// 22.25; the pier's 15 -/+ (0.45 + 0.9 / 8) = 14.44 and 15.56. The abutment toes lie where
// 101.5 - 6 u = 100.675 - 0.3 u, u = 0.145 beyond the faces (7.89 and 22.11, level 100.63), the
// pier's 1.5 / 8 = 0.19 beyond its faces on the bed (14.25 and 15.75).
TEST_F(ObstructionTableTest, TheCalculatedTrapezoidsTableIsSound) {
  FrmData& f = OpenTrapezoid("1", "101.5");
  f.Txt("txtMid").SetText("15");
  desk_.prompts().ExpectMsgBox("Your velocity is less then 3, so it will take 3");
  Calculate(f);
  Bridge b;
  b.top = "102.400";
  b.front_batter = "6";
  b.top_width = "0.9";
  b.pier_width = "0.9";
  b.pier_batter = "8";
  ASSERT_EQ(f.Txt("txtNos", 1).Text(), b.spans);
  ASSERT_EQ(f.Txt("txtSpanDist").Text(), b.span);
  ExpectSound(f, b, 101.5);
  EXPECT_EQ(Points(f), (std::vector<RowTexts>{{"0", "103", ""},
                                              {"5.00", "101.5", ""},
                                              {"7.75", "100.68", "0"},
                                              {"7.89", "100.63", "0.870"},
                                              {"10", "100", "1.500"},
                                              {"14.25", "100.00", "1.500"},
                                              {"14.44", "100.00", "0"},
                                              {"15.56", "100.00", "0"},
                                              {"15.75", "100.00", "1.500"},
                                              {"20", "100", "1.500"},
                                              {"22.11", "100.63", "0.870"},
                                              {"22.25", "100.68", "0"},
                                              {"25.00", "101.5", ""},
                                              {"30", "103", ""}}));
}

}  // namespace
}  // namespace pontivo::hydraulics::test
