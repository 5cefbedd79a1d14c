#include "arrangement_drawing/sheet_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "cad/document.h"
#include "cad/dxf.h"
#include "cad/entities.h"
#include "cad/text_room.h"
#include "platform/vb/text.h"

namespace pontivo::arrangement_drawing {

namespace {


}  // namespace

void Box::Take(double x, double y) {
  if (empty) {
    min_x = max_x = x;
    min_y = max_y = y;
    empty = false;
    return;
  }
  min_x = std::min(min_x, x);
  min_y = std::min(min_y, y);
  max_x = std::max(max_x, x);
  max_y = std::max(max_y, y);
}

void Box::Take(const Box& b) {
  if (b.empty) return;
  Take(b.min_x, b.min_y);
  Take(b.max_x, b.max_y);
}

Box Box::Grown(double d) const {
  if (empty) return *this;
  return BoxFrom(min_x - d, min_y - d, max_x + d, max_y + d);
}

bool Box::Overlaps(const Box& b) const {
  if (empty || b.empty) return false;
  return min_x < b.max_x && b.min_x < max_x && min_y < b.max_y && b.min_y < max_y;
}

Box BoxFrom(double x0, double y0, double x1, double y1) {
  Box b;
  b.Take(x0, y0);
  b.Take(x1, y1);
  return b;
}

Quad ParagraphQuad(double x, double y, double height, double width, double rotation,
                   std::string_view text) {
  // The lines as they are written: broken at words to the width.
  const std::vector<std::string> lines = cad::WrapAtWords(text, height, width);
  double longest = 0;
  for (const std::string& line : lines) longest = std::max(longest, cad::LineLength(line, height));
  const double depth = static_cast<double>(lines.size()) * height * cad::kLineSpacing;
  return cad::TurnedRectangle(x, y, longest, depth, rotation, depth);
}

Box BoxOf(const Quad& q) {
  Box b;
  for (const auto& p : q) b.Take(p[0], p[1]);
  return b;
}

std::vector<LineSegment> DimensionLines(const cad::DimAligned& d) {
  // The dimension line through the text point, parallel to the measured points, and the two
  // extension lines out to it.
  const cad::Point p1 = d.ExtLine1Point(), p2 = d.ExtLine2Point();
  if (std::hypot(p2.x - p1.x, p2.y - p1.y) == 0) return {};
  const auto [a, b] = cad::DimensionLineEnds(p1, p2, d.TextPosition());
  return {{a.x, a.y, b.x, b.y}, {p1.x, p1.y, a.x, a.y}, {p2.x, p2.y, b.x, b.y}};
}

Quad FigureQuad(const cad::DimAligned& d, const cad::Document* doc) {
  static const cad::Drawing kPlain;
  return cad::FigureQuad(cad::FigureOf(doc != nullptr ? doc->Content() : kPlain, d));
}

Box EntityBox(const cad::Entity& e, cad::Document* doc) {
  Box b;
  if (const auto* p = dynamic_cast<const cad::LightWeightPolyline*>(&e)) {
    const auto& xy = p->Coordinates();
    const std::size_t n = xy.size() / 2;
    for (std::size_t k = 0; k < n; ++k) {
      b.Take(xy[2 * k], xy[2 * k + 1]);
      // An arc segment bulges out by its sagitta at the middle of its chord.
      const std::size_t next = (k + 1) % n;
      if (next == 0 && !p->Closed()) break;
      const double bulge = p->GetBulge(k);
      if (bulge == 0) continue;
      const double dx = xy[2 * next] - xy[2 * k], dy = xy[2 * next + 1] - xy[2 * k + 1];
      const double mx = (xy[2 * k] + xy[2 * next]) / 2, my = (xy[2 * k + 1] + xy[2 * next + 1]) / 2;
      b.Take(mx + bulge * dy / 2, my - bulge * dx / 2);
    }
  } else if (const auto* l = dynamic_cast<const cad::Line*>(&e)) {
    b.Take(l->StartPoint().x, l->StartPoint().y);
    b.Take(l->EndPoint().x, l->EndPoint().y);
  } else if (const auto* m = dynamic_cast<const cad::MText*>(&e)) {
    const cad::Point at = m->InsertionPoint();
    b = BoxOf(ParagraphQuad(at.x, at.y, m->Height(), m->Width(), m->Rotation(), m->TextString()));
  } else if (const auto* t = dynamic_cast<const cad::TextBase*>(&e)) {
    const cad::Point at = t->InsertionPoint();
    b = BoxOf(TextQuad(at.x, at.y, t->Height(), t->ScaleFactor(), t->Rotation(),
                       vb::Len(t->TextString())));
  } else if (const auto* d = dynamic_cast<const cad::DimAligned*>(&e)) {
    for (const LineSegment& s : DimensionLines(*d)) {
      b.Take(s.x1, s.y1);
      b.Take(s.x2, s.y2);
    }
    b.Take(BoxOf(FigureQuad(*d, doc)));
  } else if (const auto* pt = dynamic_cast<const cad::PointEntity*>(&e)) {
    b.Take(pt->Coordinates().x, pt->Coordinates().y);
  } else if (const auto* table = dynamic_cast<const cad::Table*>(&e)) {
    const cad::Point at = table->InsertionPoint();
    double width = 0;
    for (int c = 0; c < table->Columns(); ++c) width += table->GetColumnWidth(c);
    b = BoxFrom(at.x, at.y - cad::DrawnTableHeight(*table), at.x + width, at.y);
  } else if (const auto* r = dynamic_cast<const cad::BlockReference*>(&e)) {
    const cad::Block* block = doc != nullptr ? doc->Blocks().Find(r->Name()) : nullptr;
    if (block == nullptr) return b;
    Box inside;
    for (int i = 0; i < block->Count(); ++i) inside.Take(EntityBox(block->Item(i), doc));
    if (inside.empty) return b;
    const cad::Point at = r->InsertionPoint();
    const double c = std::cos(r->Rotation()), s = std::sin(r->Rotation());
    for (double x : {inside.min_x, inside.max_x}) {
      for (double y : {inside.min_y, inside.max_y}) {
        const double u = x * r->XScaleFactor(), v = y * r->YScaleFactor();
        b.Take(at.x + u * c - v * s, at.y + u * s + v * c);
      }
    }
  }
  return b;
}

Box BoxOfDrawn(const cad::Block& space, int from, cad::Document* doc) {
  Box box;
  for (int i = std::max(from, 0); i < space.Count(); ++i) box.Take(EntityBox(space.Item(i), doc));
  return box;
}

std::vector<LineSegment> DrawnSegments(const cad::Block& space, int from) {
  std::vector<LineSegment> out;
  for (int i = std::max(from, 0); i < space.Count(); ++i) {
    const cad::Entity& e = space.Item(i);
    if (const auto* p = dynamic_cast<const cad::LightWeightPolyline*>(&e)) {
      const auto& xy = p->Coordinates();
      for (std::size_t k = 3; k < xy.size(); k += 2) {
        out.push_back({xy[k - 3], xy[k - 2], xy[k - 1], xy[k]});
      }
      if (p->Closed() && xy.size() >= 6) {
        out.push_back({xy[xy.size() - 2], xy.back(), xy[0], xy[1]});
      }
    } else if (const auto* l = dynamic_cast<const cad::Line*>(&e)) {
      out.push_back({l->StartPoint().x, l->StartPoint().y, l->EndPoint().x, l->EndPoint().y});
    } else if (const auto* d = dynamic_cast<const cad::DimAligned*>(&e)) {
      for (const LineSegment& s : DimensionLines(*d)) out.push_back(s);
    }
  }
  return out;
}

std::vector<Box> Clusters(const cad::Block& space, int from, cad::Document* doc,
                          double gap, int to) {
  std::vector<Box> boxes;
  const int end = to < 0 ? space.Count() : std::min(to, space.Count());
  for (int i = std::max(from, 0); i < end; ++i) {
    const Box b = EntityBox(space.Item(i), doc);
    if (!b.empty) boxes.push_back(b.Grown(gap / 2));
  }
  // Join boxes that meet, sweeping along x.
  std::vector<std::size_t> order(boxes.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return boxes[a].min_x < boxes[b].min_x; });
  std::vector<std::size_t> parent(boxes.size());
  std::iota(parent.begin(), parent.end(), 0);
  auto root = [&](std::size_t i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
  };
  for (std::size_t a = 0; a < order.size(); ++a) {
    const Box& p = boxes[order[a]];
    for (std::size_t b = a + 1; b < order.size() && boxes[order[b]].min_x <= p.max_x; ++b) {
      const Box& q = boxes[order[b]];
      if (p.min_y <= q.max_y && q.min_y <= p.max_y) parent[root(order[a])] = root(order[b]);
    }
  }
  std::vector<Box> joined(boxes.size());
  for (std::size_t i = 0; i < boxes.size(); ++i) joined[root(i)].Take(boxes[i]);
  std::vector<Box> out;
  for (const Box& b : joined) {
    if (!b.empty) out.push_back(b);
  }
  // Views whose boxes now meet are one view.
  for (bool merged = true; merged;) {
    merged = false;
    for (std::size_t i = 0; i < out.size() && !merged; ++i) {
      for (std::size_t j = i + 1; j < out.size(); ++j) {
        if (!out[i].Overlaps(out[j])) continue;
        out[i].Take(out[j]);
        out.erase(out.begin() + static_cast<std::ptrdiff_t>(j));
        merged = true;
        break;
      }
    }
  }
  for (Box& b : out) b = b.Grown(-gap / 2);
  return out;
}

std::array<double, 2> FreeSpot(const std::vector<Box>& taken, const Box& content, double w,
                               double h, double gap, double right_limit, double bottom_limit) {
  std::vector<double> xs{right_limit - w};
  std::vector<double> ys{bottom_limit};
  for (const Box& b : taken) {
    xs.insert(xs.end(), {b.max_x + gap, b.min_x - gap - w, b.min_x, b.max_x - w});
    ys.insert(ys.end(), {b.max_y + gap, b.min_y - gap - h, b.min_y, b.max_y - h});
  }
  if (!content.empty) {
    xs.insert(xs.end(), {content.min_x, content.min_x - gap - w});
    ys.insert(ys.end(), {content.max_y + gap, content.max_y - h});
  }
  const double kInf = std::numeric_limits<double>::infinity();
  double best_area = kInf, best_y = kInf, best_x = -kInf;
  std::array<double, 2> best{content.empty ? 0 : content.min_x,
                             content.empty ? 0 : content.max_y + gap};
  for (double x : xs) {
    if (x + w > right_limit + 1e-9) continue;
    for (double y : ys) {
      if (y < bottom_limit - 1e-9) continue;
      const Box spot = BoxFrom(x, y, x + w, y + h);
      const Box room = spot.Grown(gap - 1e-9);
      if (std::any_of(taken.begin(), taken.end(), [&](const Box& b) { return b.Overlaps(room); })) {
        continue;
      }
      Box all = content;
      all.Take(spot);
      const double area = all.Width() * all.Height();
      const bool better =
          area < best_area - 1e-6 ||
          (area < best_area + 1e-6 && (y < best_y - 1e-9 || (y < best_y + 1e-9 && x > best_x)));
      if (!better) continue;
      best_area = area;
      best_y = y;
      best_x = x;
      best = {x, y};
    }
  }
  return best;
}

void MoveDrawn(cad::Block& space, const std::vector<std::pair<int, int>>& ranges, double dx,
               double dy) {
  if (dx == 0 && dy == 0) return;
  for (const auto& [from, to] : ranges) {
    for (int i = std::max(from, 0); i < std::min(to, space.Count()); ++i) {
      space.Item(i).Move(cad::Point{0, 0, 0}, cad::Point{dx, dy, 0});
    }
  }
}

double RightShiftClear(const std::vector<Box>& moving, const std::vector<Box>& fixed, double gap) {
  // Each round moves past the box met: the shift only grows, and the rounds are bounded.
  double dx = 0;
  const std::size_t rounds = 4 * (fixed.size() + 1);
  for (std::size_t round = 0; round < rounds; ++round) {
    double needed = dx;
    for (const Box& m : moving) {
      if (m.empty) continue;
      const Box at = BoxFrom(m.min_x + dx, m.min_y, m.max_x + dx, m.max_y).Grown(gap - 1e-9);
      for (const Box& f : fixed) {
        if (at.Overlaps(f)) needed = std::max(needed, f.max_x + gap - m.min_x);
      }
    }
    if (needed == dx) return dx;
    dx = needed;
  }
  return -1;
}

Obstacles DrawnObstacles(const cad::Block& space, int from, cad::Document* doc) {
  Obstacles o;
  o.lines = DrawnSegments(space, from);
  for (int i = std::max(from, 0); i < space.Count(); ++i) {
    const cad::Entity& e = space.Item(i);
    if (const auto* d = dynamic_cast<const cad::DimAligned*>(&e)) {
      o.texts.push_back(FigureQuad(*d, doc));
    } else if (const auto* m = dynamic_cast<const cad::MText*>(&e)) {
      const cad::Point at = m->InsertionPoint();
      o.texts.push_back(ParagraphQuad(at.x, at.y, m->Height(), m->Width(), m->Rotation(),
                                      m->TextString()));
    } else if (const auto* t = dynamic_cast<const cad::TextBase*>(&e)) {
      const cad::Point at = t->InsertionPoint();
      o.texts.push_back(TextQuad(at.x, at.y, t->Height(), t->ScaleFactor(), t->Rotation(),
                                 vb::Len(t->TextString())));
    } else if (dynamic_cast<const cad::Table*>(&e) != nullptr ||
               dynamic_cast<const cad::BlockReference*>(&e) != nullptr) {
      const Box b = EntityBox(e, doc);
      if (!b.empty) {
        o.texts.push_back(
            {{{b.min_x, b.min_y}, {b.max_x, b.min_y}, {b.max_x, b.max_y}, {b.min_x, b.max_y}}});
      }
    }
  }
  return o;
}

bool ClearSpot(const Obstacles& obstacles, double& x, double& y, double length, double height,
               double first, double last, double clearance, double max_rise) {
  const double across = clearance / 10;
  auto quad_at = [&](double at, double level) {
    return Quad{{{at - clearance, level - across},
                 {at + length + clearance, level - across},
                 {at + length + clearance, level + height + across},
                 {at - clearance, level + height + across}}};
  };
  // Only what passes through the band of the text can be in its way.
  auto clear = [&](double at, double level, const std::vector<const LineSegment*>& lines,
                   const std::vector<const Quad*>& texts) {
    const Quad q = quad_at(at, level);
    for (const LineSegment* s : lines) {
      if (SegmentCrossesQuad(s->x1, s->y1, s->x2, s->y2, q)) return false;
    }
    for (const Quad* t : texts) {
      if (QuadsOverlap(*t, q)) return false;
    }
    return true;
  };
  const double step = height + 2 * across;
  // Standing on its line or above it first; where nothing there is clear, hanging under it.
  std::vector<double> levels;
  for (double rise = 0; rise <= max_rise + 1e-9; rise += step) levels.push_back(y + rise);
  for (double drop = step; drop <= max_rise + 1e-9; drop += step) {
    levels.push_back(y - drop);
  }
  // Along its line (or past its ends when it may not stay within them), level by level.
  auto place = [&](bool past_ends) {
    for (const double level : levels) {
      const double lo = level - across, hi = level + height + across;
      std::vector<const LineSegment*> lines;
      std::vector<const Quad*> texts;
      std::vector<double> candidates{x};
      for (const LineSegment& s : obstacles.lines) {
        if (std::max(s.y1, s.y2) < lo || std::min(s.y1, s.y2) > hi) continue;
        lines.push_back(&s);
        double a = s.x1, b = s.x2;
        if (s.y1 != s.y2) {
          auto x_at = [&](double v) {
            const double t = std::clamp((v - s.y1) / (s.y2 - s.y1), 0.0, 1.0);
            return s.x1 + t * (s.x2 - s.x1);
          };
          a = x_at(lo);
          b = x_at(hi);
        }
        candidates.push_back(std::max(a, b) + clearance + 1e-6);
        candidates.push_back(std::min(a, b) - clearance - length - 1e-6);
      }
      for (const Quad& t : obstacles.texts) {
        const Box b = BoxOf(t);
        if (b.max_y < lo || b.min_y > hi) continue;
        texts.push_back(&t);
        candidates.push_back(b.max_x + clearance + 1e-6);
        candidates.push_back(b.min_x - clearance - length - 1e-6);
      }
      if (past_ends) candidates = {first - clearance - length - 1e-6, last + clearance + 1e-6};
      std::sort(candidates.begin(), candidates.end(),
                [&](double a, double b) { return std::abs(a - x) < std::abs(b - x); });
      for (double at : candidates) {
        // Where the label was put is its own, even where its line is shorter than it.
        if (!past_ends && at != x && (at < first - 1e-9 || at + length > last + 1e-9)) continue;
        if (!clear(at, level, lines, texts)) continue;
        x = at;
        y = level;
        return true;
      }
    }
    return false;
  };
  // Past the ends of its line only where the line itself has no room.
  return place(false) || place(true);
}

}  // namespace pontivo::arrangement_drawing
