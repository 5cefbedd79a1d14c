#pragma once
// What the engineer sees on the sheet of a Draw run, checked on the drawing as the run left it
// in memory, view by view as the run records its views (LastSheet): every text and label with
// its whole box, every dimension with its dimension and extension lines and its figure (the
// text the drawing writes into the dimension's block, cad::FigureOf), every line, table and
// block. Faults, each with its kind:
//   "text over text"   two texts, figures or blocks (tables, name plate) overlap;
//   "text over line"   a text of one view over a line of another, or a title, level label or
//                      batter label over any line at all;
//   "off its line"     a level label (HFL=, OFL=, Score Lvl.=) more than 2 m beyond its own
//                      line's ends, with no leader joining the two;
//   "off its face"     a batter label ("1:N") with no face of its slope under it: no line of its
//                      view parallel to it, beside it and along its whole length;
//   "across its member" a batter label on a leader whose leader runs from its face into the
//                      member the face bounds or across the member's outline
//                      (LeaderIntoMember), where it reads as a label of another face;
//   "view over view"   a piece of one view (a line, a text, a figure) on a piece of another;
//   "outside frame"    anything outside the inner frame;
//   "level 0"          a point at level 0 (unless the project has a level 0);
//   "gave up"          a layout step that found no clear place and said so.
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "arrangement_drawing/draw_run.h"
#include "arrangement_drawing/sheet_layout.h"
#include "cad/document.h"
#include "cad/text_room.h"
#include "cad/entities.h"
#include "platform/vb/number.h"
#include "platform/vb/text.h"

namespace pontivo::arrangement_drawing::test {

struct SheetFault {
  std::string kind;
  std::string what;
};

namespace sheet_check_detail {

struct Piece {
  enum Kind { kSegment, kText, kBlock } kind = kSegment;
  int view = 0;
  int entity = 0;       // its entity in the model space
  bool plain = false;   // a title, level or batter label: clear of every line
  LineSegment seg;      // kSegment
  Quad quad{};          // kText, kBlock
  Box box;
  std::string text;
};

inline bool PlainLabel(const std::string& t) {
  for (const char* p : {"SECTIONAL ELEVATION", "FOUNDATION PLAN", "SIDE VIEW", "Nalla LSection",
                        "HFL=", "Score Lvl.=", "OFL=", "RTL="}) {
    if (t.rfind(p, 0) == 0) return true;
  }
  return false;
}

// A batter label: "1:" and a number.
inline bool BatterLabel(const std::string& t) {
  return t.size() > 2 && t.rfind("1:", 0) == 0 &&
         (std::isdigit(static_cast<unsigned char>(t[2])) != 0 || t[2] == '.');
}

inline std::string At(double x, double y) {
  std::ostringstream o;
  o.precision(6);
  o << "(" << x << ", " << y << ")";
  return o.str();
}

inline Quad QuadOf(const Box& b) {
  return {{{b.min_x, b.min_y}, {b.max_x, b.min_y}, {b.max_x, b.max_y}, {b.min_x, b.max_y}}};
}

inline std::string Describe(const Piece& p) {
  switch (p.kind) {
    case Piece::kSegment:
      return "a line " + At(p.seg.x1, p.seg.y1) + "-" + At(p.seg.x2, p.seg.y2);
    case Piece::kText:
      return "\"" + p.text + "\" at " + At(p.quad[0][0], p.quad[0][1]);
    case Piece::kBlock:
      return "the block " + p.text + " at " + At(p.box.min_x, p.box.min_y);
  }
  return "?";
}

// Buckets of pieces by the cells of a coarse grid their boxes touch.
class Grid {
 public:
  explicit Grid(double cell) : cell_(cell) {}
  template <class F>
  void ForCells(const Box& b, F f) const {
    const auto x0 = Cell(b.min_x), x1 = Cell(b.max_x), y0 = Cell(b.min_y), y1 = Cell(b.max_y);
    // A piece across a huge stretch is put into one cell row per 4096 cells at most.
    if ((x1 - x0 + 1) * (y1 - y0 + 1) > 100000) {
      f(Key(INT32_MIN, INT32_MIN));
      return;
    }
    for (auto x = x0; x <= x1; ++x) {
      for (auto y = y0; y <= y1; ++y) f(Key(x, y));
    }
  }
  void Add(const Box& b, int index) {
    ForCells(b, [&](std::int64_t k) { cells_[k].push_back(index); });
  }
  // Candidates near the box, each once.
  std::vector<int> Near(const Box& b) const {
    std::vector<int> out;
    ForCells(b, [&](std::int64_t k) {
      auto it = cells_.find(k);
      if (it != cells_.end()) out.insert(out.end(), it->second.begin(), it->second.end());
    });
    auto wide = cells_.find(Key(INT32_MIN, INT32_MIN));
    if (wide != cells_.end()) out.insert(out.end(), wide->second.begin(), wide->second.end());
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
  }

 private:
  std::int64_t Cell(double v) const {
    return static_cast<std::int64_t>(std::floor(std::clamp(v / cell_, -1e9, 1e9)));
  }
  static std::int64_t Key(std::int64_t x, std::int64_t y) { return (x << 32) ^ (y & 0xffffffff); }
  double cell_;
  std::unordered_map<std::int64_t, std::vector<int>> cells_;
};

}  // namespace sheet_check_detail

// A level batter label "1:N" joined by a leader (a line from within 0.1 of the label) to a point
// inside a line of slope N: each such leader, from its point on the face to the label, with its
// face.
struct BatterLeader {
  LineSegment leader;
  LineSegment face;
};
inline std::vector<BatterLeader> BatterLeaders(const cad::TextBase& e,
                                               const std::vector<LineSegment>& lines) {
  std::vector<BatterLeader> out;
  if (std::abs(e.Rotation()) > 1e-12) return out;
  const std::string& text = e.TextString();
  const double n = vb::Val(text.substr(2));
  const cad::Point p = e.InsertionPoint();
  const Quad quad =
      TextQuad(p.x, p.y, e.Height(), e.ScaleFactor(), e.Rotation(), vb::Len(text));
  const auto of_slope = [&](const LineSegment& s) {
    const double dx = s.x2 - s.x1, dy = s.y2 - s.y1;
    return std::abs(dx) > 1e-9 && std::abs(std::abs(dy / dx) - n) <= 1e-6 * std::max(1.0, n);
  };
  const Box near_label = BoxOf(quad).Grown(0.1);
  for (const LineSegment& leader : lines) {
    for (const auto& [ax, ay, bx, by] : {std::array{leader.x1, leader.y1, leader.x2, leader.y2},
                                         std::array{leader.x2, leader.y2, leader.x1, leader.y1}}) {
      if (!near_label.Overlaps(BoxFrom(ax, ay, ax, ay).Grown(1e-6))) continue;
      if (near_label.Overlaps(BoxFrom(bx, by, bx, by).Grown(1e-6))) continue;
      for (const LineSegment& s : lines) {
        if (!of_slope(s)) continue;
        const double dx = s.x2 - s.x1, dy = s.y2 - s.y1;
        const double len = std::hypot(dx, dy);
        // A point inside the face, not at an end where other lines of the member meet it.
        const double t = ((bx - s.x1) * dx + (by - s.y1) * dy) / (len * len);
        if (t < 0.01 || t > 0.99) continue;
        if (std::hypot(s.x1 + t * dx - bx, s.y1 + t * dy - by) <= 0.05) {
          out.push_back({{bx, by, ax, ay}, s});
          break;
        }
      }
    }
  }
  return out;
}

// A batter label "1:N" (a text of height h and length L) on a face of its slope, among the
// lines of its view: turned along a line of slope N that lies within 1.5 h of its foot (or
// half the line's run more: a pier's note stands beside the foot of its face at the middle of
// its height) under the whole length of the label; or level, joined by a leader to a point of a
// line of slope N (BatterLeaders).
inline bool BatterLabelOnItsFace(const cad::TextBase& e, const std::vector<LineSegment>& lines) {
  const std::string& text = e.TextString();
  const double n = vb::Val(text.substr(2));
  const double ux = std::cos(e.Rotation()), uy = std::sin(e.Rotation());
  const cad::Point p = e.InsertionPoint();
  const Quad quad =
      TextQuad(p.x, p.y, e.Height(), e.ScaleFactor(), e.Rotation(), vb::Len(text));
  const double length = std::hypot(quad[1][0] - quad[0][0], quad[1][1] - quad[0][1]);
  for (const LineSegment& s : lines) {
    const double dx = s.x2 - s.x1, dy = s.y2 - s.y1;
    const double len = std::hypot(dx, dy);
    if (len < 1e-9 || std::abs(dx * uy - dy * ux) > 1e-6 * len) continue;
    if (std::abs(std::abs(std::tan(e.Rotation())) - n) > 1e-6 * std::max(1.0, n)) continue;
    const double across = std::abs((p.x - s.x1) * dy - (p.y - s.y1) * dx) / len;
    if (across > 1.5 * e.Height() + std::abs(dx) / 2) continue;
    const double a0 = ((p.x - s.x1) * dx + (p.y - s.y1) * dy) / len;
    const double a1 = a0 + length * ((ux * dx + uy * dy) / len);
    const double tol = e.Height() / 2;
    if (std::min(a0, a1) >= -tol && std::max(a0, a1) <= len + tol) return true;
  }
  return !BatterLeaders(e, lines).empty();
}

// The faults of the sheet the last run drew into doc. level_zero_allowed: the project has a
// level 0 of its own.
inline std::vector<SheetFault> CheckSheet(cad::Document& doc, const SheetRecord& record,
                                          bool level_zero_allowed) {
  using namespace sheet_check_detail;
  std::vector<SheetFault> faults;
  for (const std::string& g : record.gave_up) faults.push_back({"gave up", g});
  cad::Block& space = doc.ModelSpace();
  std::vector<Piece> pieces;
  Box frame;
  bool framed = false;
  std::vector<std::string> view_names;
  auto zero = [&](double y, const cad::Entity& e, int v) {
    if (!level_zero_allowed && std::abs(y) < 1e-9) {
      faults.push_back({"level 0", e.DxfName() + " of the " + view_names[v] + " at level 0"});
      return true;
    }
    return false;
  };
  for (std::size_t v = 0; v < record.views.size(); ++v) {
    const SheetView& view = record.views[v];
    view_names.push_back(view.name);
    const bool is_frame = view.name == kViewFrame;
    for (const auto& [from, to] : view.ranges) {
      for (int i = from; i < to && i < space.Count(); ++i) {
        const cad::Entity& e = space.Item(i);
        const int vi = static_cast<int>(v);
        if (is_frame) {
          if (!framed) {
            frame = EntityBox(e, &doc);
            framed = !frame.empty;
          }
          continue;
        }
        auto segment = [&](const LineSegment& s) {
          Piece p;
          p.kind = Piece::kSegment;
          p.view = vi;
          p.entity = i;
          p.seg = s;
          p.box = BoxFrom(s.x1, s.y1, s.x2, s.y2);
          pieces.push_back(p);
        };
        auto text = [&](const Quad& q, const std::string& t, bool plain) {
          Piece p;
          p.kind = Piece::kText;
          p.view = vi;
          p.entity = i;
          p.quad = q;
          p.box = BoxOf(q);
          p.text = t;
          p.plain = plain;
          pieces.push_back(p);
        };
        bool zero_seen = false;
        if (const auto* pl = dynamic_cast<const cad::LightWeightPolyline*>(&e)) {
          const auto& xy = pl->Coordinates();
          for (std::size_t k = 1; k < xy.size(); k += 2) zero_seen = zero_seen || zero(xy[k], e, vi);
          for (std::size_t k = 3; k < xy.size(); k += 2) {
            segment({xy[k - 3], xy[k - 2], xy[k - 1], xy[k]});
          }
          if (pl->Closed() && xy.size() >= 6) segment({xy[xy.size() - 2], xy.back(), xy[0], xy[1]});
        } else if (const auto* l = dynamic_cast<const cad::Line*>(&e)) {
          zero(l->StartPoint().y, e, vi) || zero(l->EndPoint().y, e, vi);
          segment({l->StartPoint().x, l->StartPoint().y, l->EndPoint().x, l->EndPoint().y});
        } else if (const auto* t = dynamic_cast<const cad::TextBase*>(&e)) {
          zero(t->InsertionPoint().y, e, vi);
          text(Quad{}, t->TextString(),
               PlainLabel(t->TextString()) || BatterLabel(t->TextString()));
          // The turned box of the text itself.
          const cad::Point at = t->InsertionPoint();
          if (const auto* m = dynamic_cast<const cad::MText*>(&e)) {
            pieces.back().quad =
                ParagraphQuad(at.x, at.y, m->Height(), m->Width(), m->Rotation(), m->TextString());
          } else {
            pieces.back().quad = TextQuad(at.x, at.y, t->Height(), t->ScaleFactor(),
                                          t->Rotation(), vb::Len(t->TextString()));
          }
          pieces.back().box = BoxOf(pieces.back().quad);
        } else if (const auto* d = dynamic_cast<const cad::DimAligned*>(&e)) {
          zero(d->ExtLine1Point().y, e, vi) || zero(d->ExtLine2Point().y, e, vi);
          for (const LineSegment& s : DimensionLines(*d)) segment(s);
          const cad::DimensionFigure fig = cad::FigureOf(doc.Content(), *d);
          text(FigureQuad(*d, &doc), fig.text, false);
        } else if (const auto* pt = dynamic_cast<const cad::PointEntity*>(&e)) {
          zero(pt->Coordinates().y, e, vi);
          Piece p;
          p.kind = Piece::kSegment;
          p.view = vi;
          p.entity = i;
          p.seg = {pt->Coordinates().x, pt->Coordinates().y, pt->Coordinates().x,
                   pt->Coordinates().y};
          p.box = BoxFrom(p.seg.x1, p.seg.y1, p.seg.x2, p.seg.y2);
          pieces.push_back(p);
        } else {
          const Box b = EntityBox(e, &doc);
          if (b.empty) continue;
          Piece p;
          p.kind = Piece::kBlock;
          p.view = vi;
          p.entity = i;
          p.box = b;
          p.quad = QuadOf(b);
          if (const auto* r = dynamic_cast<const cad::BlockReference*>(&e)) {
            p.text = r->Name();
          } else {
            p.text = "table";
          }
          pieces.push_back(p);
        }
      }
    }
  }
  if (!framed) faults.push_back({"outside frame", "the sheet has no frame"});

  // Outside the inner frame.
  for (const Piece& p : pieces) {
    if (!framed) break;
    const Box& b = p.box;
    if (b.min_x < frame.min_x - 1e-6 || b.max_x > frame.max_x + 1e-6 ||
        b.min_y < frame.min_y - 1e-6 || b.max_y > frame.max_y + 1e-6) {
      faults.push_back({"outside frame", Describe(p) + " of the " + view_names[p.view]});
    }
  }

  Grid grid(2.0);
  for (std::size_t i = 0; i < pieces.size(); ++i) grid.Add(pieces[i].box, static_cast<int>(i));
  // One fault per pair of entities.
  std::map<std::pair<int, int>, bool> seen;
  auto once = [&](const Piece& a, const Piece& b) {
    const auto key = std::minmax(a.entity, b.entity);
    return seen.emplace(key, true).second;
  };
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const Piece& a = pieces[i];
    for (int j : grid.Near(a.box)) {
      if (j <= static_cast<int>(i)) continue;
      const Piece& b = pieces[static_cast<std::size_t>(j)];
      if (a.entity == b.entity || !a.box.Overlaps(b.box)) {
        // Segments that only touch are not faults; a point on a segment's box edge neither.
        if (!(a.kind == Piece::kSegment && b.kind == Piece::kSegment)) continue;
      }
      if (a.entity == b.entity) continue;
      const bool same_view = a.view == b.view;
      const bool a_text = a.kind != Piece::kSegment, b_text = b.kind != Piece::kSegment;
      if (a_text && b_text) {
        if (QuadsOverlap(a.quad, b.quad) && once(a, b)) {
          faults.push_back({same_view ? "text over text" : "view over view",
                            Describe(a) + " of the " + view_names[a.view] + " over " +
                                Describe(b) + " of the " + view_names[b.view]});
        }
        continue;
      }
      if (a_text || b_text) {
        const Piece& t = a_text ? a : b;
        const Piece& s = a_text ? b : a;
        if (same_view && !t.plain) continue;
        if (SegmentCrossesQuad(s.seg.x1, s.seg.y1, s.seg.x2, s.seg.y2, t.quad) && once(a, b)) {
          faults.push_back({same_view ? "text over line" : "view over view",
                            Describe(t) + " of the " + view_names[t.view] + " over " +
                                Describe(s) + " of the " + view_names[s.view]});
        }
        continue;
      }
      // Two lines of different views that cross or touch.
      if (same_view) continue;
      const Box ab = a.box.Grown(1e-6), bb = b.box.Grown(1e-6);
      if (!ab.Overlaps(bb)) continue;
      // Collinear overlaps count too.
      if (SegmentsMeet(a.seg, b.seg) && once(a, b)) {
        faults.push_back({"view over view", Describe(a) + " of the " + view_names[a.view] +
                                                " on " + Describe(b) + " of the " +
                                                view_names[b.view]});
      }
    }
  }
  // Every level label stands by its own line (the dashed line at the level it states): within
  // 2 m of its ends, or joined to it by a leader that runs from the line to the label.
  for (const Piece& t : pieces) {
    if (t.kind != Piece::kText) continue;
    std::size_t eq = std::string::npos;
    for (const char* p : {"HFL=", "OFL=", "Score Lvl.="}) {
      if (t.text.rfind(p, 0) == 0) eq = std::string(p).size();
    }
    if (eq == std::string::npos) continue;
    const double level = vb::Val(t.text.substr(eq));
    const LineSegment* own = nullptr;
    for (int i = 0; i < space.Count() && own == nullptr; ++i) {
      const auto* pl = dynamic_cast<const cad::LightWeightPolyline*>(&space.Item(i));
      if (pl == nullptr || pl->Linetype() != "DASHED" || pl->Coordinates().size() != 4) continue;
      const auto& xy = pl->Coordinates();
      if (std::abs(xy[1] - level) > 1e-6 || std::abs(xy[3] - level) > 1e-6) continue;
      for (const Piece& s : pieces) {
        if (s.entity == i && s.kind == Piece::kSegment) own = &s.seg;
      }
    }
    if (own == nullptr) continue;
    const double first = std::min(own->x1, own->x2), last = std::max(own->x1, own->x2);
    if (t.box.max_x >= first - 2 && t.box.min_x <= last + 2) continue;
    bool joined = false;
    const Box near_label = t.box.Grown(0.1);
    for (const Piece& s : pieces) {
      if (s.kind != Piece::kSegment || s.view != t.view) continue;
      for (const auto& [ax, ay, bx, by] :
           {std::array{s.seg.x1, s.seg.y1, s.seg.x2, s.seg.y2},
            std::array{s.seg.x2, s.seg.y2, s.seg.x1, s.seg.y1}}) {
        const bool on_line = std::abs(ay - level) < 1e-6 && ax >= first - 1e-6 && ax <= last + 1e-6;
        if (on_line && !(std::abs(by - level) < 1e-6) &&
            near_label.Overlaps(BoxFrom(bx, by, bx, by).Grown(1e-6))) {
          joined = true;
        }
      }
    }
    if (!joined) {
      faults.push_back({"off its line", Describe(t) + " stands away from its line " +
                                            At(first, level) + "-" + At(last, level)});
    }
  }
  // Every batter label stands along a face of its slope, or beside one on a leader.
  for (const Piece& t : pieces) {
    if (t.kind != Piece::kText || !BatterLabel(t.text)) continue;
    std::vector<LineSegment> lines;
    for (const Piece& s : pieces) {
      if (s.kind == Piece::kSegment && s.view == t.view) lines.push_back(s.seg);
    }
    const auto& label = static_cast<const cad::TextBase&>(space.Item(t.entity));
    if (!BatterLabelOnItsFace(label, lines)) {
      faults.push_back({"off its face", Describe(t) + " of the " + view_names[t.view] +
                                            " has no face of its slope under it"});
    }
    // A label on a leader stands on the side of its face away from the member: its leader
    // neither runs into the member nor crosses its outline.
    const std::vector<BatterLeader> leaders = BatterLeaders(label, lines);
    if (leaders.empty()) continue;
    std::map<int, std::vector<LineSegment>> by_entity;
    for (const Piece& s : pieces) {
      if (s.kind != Piece::kSegment || s.view != t.view) continue;
      const cad::Entity& e = space.Item(s.entity);
      if (dynamic_cast<const cad::LightWeightPolyline*>(&e) != nullptr ||
          dynamic_cast<const cad::Line*>(&e) != nullptr) {
        by_entity[s.entity].push_back(s.seg);
      }
    }
    std::vector<std::vector<LineSegment>> outlines;
    for (auto& [entity, segs] : by_entity) outlines.push_back(std::move(segs));
    for (const BatterLeader& l : leaders) {
      if (LeaderIntoMember(l.leader, l.face, MemberOutline(outlines, l.face))) {
        faults.push_back({"across its member",
                          Describe(t) + " of the " + view_names[t.view] + " stands on a leader " +
                              At(l.leader.x1, l.leader.y1) + "-" + At(l.leader.x2, l.leader.y2) +
                              " into or across the member of its face " + At(l.face.x1, l.face.y1) +
                              "-" + At(l.face.x2, l.face.y2)});
      }
    }
  }
  return faults;
}

// A fault of the placing of views and labels: a view on another, anything outside the frame, a
// layout step that gave up, a level label or title over anything or away from its line, a
// batter label off its face or on a leader across its member (the members' own dimensions are
// left out).
inline bool PlacementFault(const SheetFault& f) {
  if (f.kind == "view over view" || f.kind == "outside frame" || f.kind == "gave up" ||
      f.kind == "off its line" || f.kind == "off its face" || f.kind == "across its member") {
    return true;
  }
  for (const char* label : {"\"HFL=", "\"OFL=", "\"RTL=", "\"Score Lvl.=", "\"Name of Work : ",
                            "\"1:",
                            "\"SECTIONAL ELEVATION", "\"SIDE VIEW", "\"FOUNDATION PLAN"}) {
    if (f.what.find(label) != std::string::npos) return true;
  }
  return false;
}

// The faults by kind.
inline std::map<std::string, int> CountByKind(const std::vector<SheetFault>& faults) {
  std::map<std::string, int> out;
  for (const SheetFault& f : faults) ++out[f.kind];
  return out;
}

}  // namespace pontivo::arrangement_drawing::test
