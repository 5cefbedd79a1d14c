/*
 * Measures what has been drawn and finds room among it. Entities are reduced to upright boxes,
 * line segments or turned rectangles (Quads), and the searches work on these shapes alone, so an
 * entity type the measuring code does not know takes no room. EntityBox feeds BoxOfDrawn and
 * Clusters; FreeSpot and RightShiftClear place whole boxes, while DrawnObstacles gathers lines and
 * texts in the form ClearSpot keeps a label off. Entities are picked by index in their block, so a
 * noted range stays right as long as nothing ahead of it is removed.
 */
#include "arrangement_drawing/sheet_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>
#include <tuple>

#include "cad/document.h"
#include "cad/dxf.h"
#include "cad/entities.h"
#include "cad/text_room.h"
#include "component_drawing/clear_place.h"
#include "platform/vb/text.h"

namespace pontivo::arrangement_drawing {

namespace {


}  // namespace

// The first point sets all four edges, so whatever an empty box holds never widens it. The edges
// mean nothing until a point has been taken.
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

// Two opposite corners are enough, since a Box is upright. Without the return, the edge values of
// an empty box would be taken as real points.
void Box::Take(const Box& b) {
  if (b.empty) return;
  Take(b.min_x, b.min_y);
  Take(b.max_x, b.max_y);
}

// A negative d shrinks the box, which Clusters uses to undo its own growth. An empty box stays
// empty, as growing it would make an area out of nothing.
Box Box::Grown(double d) const {
  if (empty) return *this;
  return BoxFrom(min_x - d, min_y - d, max_x + d, max_y + d);
}

// Boxes that just share an edge do not overlap: x from 0 to 5 and x from 5 to 9 fail at 5 < 5. A
// caller that wants touching to count grows the boxes first, as SegmentsMeet does.
bool Box::Overlaps(const Box& b) const {
  if (empty || b.empty) return false;
  return min_x < b.max_x && b.min_x < max_x && min_y < b.max_y && b.min_y < max_y;
}

// Any two opposite corners will do, in either order, because Take sorts them edge by edge.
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
  // The quad is as wide as the longest line after wrapping, not as the paragraph's set width, so a
  // short text claims less room. The depth counts each line at full line spacing, the last one
  // too.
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
  // Coincident measured points give no direction for a dimension line, so there are no lines;
  // EntityBox then takes the figure alone.
  if (std::hypot(p2.x - p1.x, p2.y - p1.y) == 0) return {};
  const auto [a, b] = cad::DimensionLineEnds(p1, p2, d.TextPosition());
  return {{a.x, a.y, b.x, b.y}, {p1.x, p1.y, a.x, a.y}, {p2.x, p2.y, b.x, b.y}};
}

Quad FigureQuad(const cad::DimAligned& d, const cad::Document* doc) {
  // Without a document the figure is worked out against one default drawing, created on first use
  // and shared by later calls.
  static const cad::Drawing kPlain;
  return cad::FigureQuad(cad::FigureOf(doc != nullptr ? doc->Content() : kPlain, d));
}

// The types are tested in order, and MText has to come before TextBase: a paragraph text is a
// TextBase too and would otherwise be measured as one unbroken line. A type with no branch, a
// reference whose block is not found and a block with nothing measurable in it give an empty box,
// which Take ignores.
Box EntityBox(const cad::Entity& e, cad::Document* doc) {
  Box b;
  if (const auto* p = dynamic_cast<const cad::LightWeightPolyline*>(&e)) {
    const auto& xy = p->Coordinates();
    const std::size_t n = xy.size() / 2;
    for (std::size_t k = 0; k < n; ++k) {
      b.Take(xy[2 * k], xy[2 * k + 1]);
      // An arc segment bulges out by its sagitta at the middle of its chord.
      const std::size_t next = (k + 1) % n;
      // At the last vertex next is 0, and the segment back to the first vertex exists only in a
      // closed polyline.
      if (next == 0 && !p->Closed()) break;
      const double bulge = p->GetBulge(k);
      if (bulge == 0) continue;
      const double dx = xy[2 * next] - xy[2 * k], dy = xy[2 * next + 1] - xy[2 * k + 1];
      const double mx = (xy[2 * k] + xy[2 * next]) / 2, my = (xy[2 * k + 1] + xy[2 * next + 1]) / 2;
      // The sagitta is the bulge times half the chord, and (dy, -dx) points to the right of the
      // direction of travel, where a positive bulge lies. From (0, 0) to (2, 0) with bulge 1, a
      // half circle, the point taken is (1, -1).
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
    // A table hangs down from its insertion point, which is its upper left corner.
    b = BoxFrom(at.x, at.y - cad::DrawnTableHeight(*table), at.x + width, at.y);
  } else if (const auto* r = dynamic_cast<const cad::BlockReference*>(&e)) {
    const cad::Block* block = doc != nullptr ? doc->Blocks().Find(r->Name()) : nullptr;
    if (block == nullptr) return b;
    Box inside;
    // References inside the block come back through this function, so nested blocks are measured
    // as well.
    for (int i = 0; i < block->Count(); ++i) inside.Take(EntityBox(block->Item(i), doc));
    if (inside.empty) return b;
    const cad::Point at = r->InsertionPoint();
    const double c = std::cos(r->Rotation()), s = std::sin(r->Rotation());
    // Each corner of the block's box is scaled, then turned, then shifted to the insertion point.
    // With the insertion at (10, 10), a quarter turn and unit scales, corner (2, 0) lands on (10,
    // 12). The result encloses the turned box, so it can be larger than the turned contents.
    for (double x : {inside.min_x, inside.max_x}) {
      for (double y : {inside.min_y, inside.max_y}) {
        const double u = x * r->XScaleFactor(), v = y * r->YScaleFactor();
        b.Take(at.x + u * c - v * s, at.y + u * s + v * c);
      }
    }
  }
  return b;
}

// A negative from counts as the start of the block; one at or past the end gives an empty box.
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
      // Each pass ends a segment at the vertex (xy[k - 1], xy[k]), so k starts at 3 and a single
      // vertex gives no segment. Arc segments are given as their chords.
      for (std::size_t k = 3; k < xy.size(); k += 2) {
        out.push_back({xy[k - 3], xy[k - 2], xy[k - 1], xy[k]});
      }
      // Closing needs three vertices; with two it would repeat the one segment backwards.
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

// Unlike DrawnSegments, this keeps the segments of each entity together, so that MemberOutline can
// take or leave an outline as a whole. Dimensions are left out.
std::vector<std::vector<LineSegment>> DrawnOutlines(const cad::Block& space, int from) {
  std::vector<std::vector<LineSegment>> out;
  for (int i = std::max(from, 0); i < space.Count(); ++i) {
    const cad::Entity& e = space.Item(i);
    if (const auto* p = dynamic_cast<const cad::LightWeightPolyline*>(&e)) {
      std::vector<LineSegment> pieces;
      const auto& xy = p->Coordinates();
      for (std::size_t k = 3; k < xy.size(); k += 2) {
        pieces.push_back({xy[k - 3], xy[k - 2], xy[k - 1], xy[k]});
      }
      if (p->Closed() && xy.size() >= 6) {
        pieces.push_back({xy[xy.size() - 2], xy.back(), xy[0], xy[1]});
      }
      out.push_back(std::move(pieces));
    } else if (const auto* l = dynamic_cast<const cad::Line*>(&e)) {
      out.push_back(
          {{l->StartPoint().x, l->StartPoint().y, l->EndPoint().x, l->EndPoint().y}});
    }
  }
  return out;
}

// An outline belongs to the member when one of its segment ends lies within 1e-6 of the face's
// upper end, in x and in y. All its segments are then taken, the face itself included. On a level
// face the first end counts as the upper one.
std::vector<LineSegment> MemberOutline(const std::vector<std::vector<LineSegment>>& outlines,
                                       const LineSegment& face) {
  constexpr double kSame = 1e-6;
  const double top_x = face.y1 >= face.y2 ? face.x1 : face.x2;
  const double top_y = std::max(face.y1, face.y2);
  const auto at_face_end = [&](double x, double y) {
    return std::abs(x - top_x) <= kSame && std::abs(y - top_y) <= kSame;
  };
  std::vector<LineSegment> out;
  for (const std::vector<LineSegment>& outline : outlines) {
    const bool meets = std::any_of(outline.begin(), outline.end(), [&](const LineSegment& s) {
      return at_face_end(s.x1, s.y1) || at_face_end(s.x2, s.y2);
    });
    if (meets) out.insert(out.end(), outline.begin(), outline.end());
  }
  return out;
}

// Gives the way the face leans as it rises: 1 to the right, -1 to the left, 0 for an upright or
// level face, which tells no side. A face from (0, 0) to (1, 5) has lean 1 - 0 and gives 1;
// swapping its ends changes nothing.
int MemberSide(const LineSegment& face) {
  if (face.y1 == face.y2) return 0;
  const bool first_upper = face.y1 > face.y2;
  const double lean = first_upper ? face.x1 - face.x2 : face.x2 - face.x1;
  return lean > 0 ? 1 : (lean < 0 ? -1 : 0);
}

// Segments meet when the ends of each lie on opposite sides of the other or on it, so touching
// counts. Two segments on one straight line make all four orientations 0 and would pass that test
// however far apart they are; the box test is what separates them.
bool SegmentsMeet(const LineSegment& a, const LineSegment& b) {
  const auto orient = [](double ax, double ay, double bx, double by, double cx, double cy) {
    const double v = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
    return v > 1e-12 ? 1 : (v < -1e-12 ? -1 : 0);
  };
  // The growth gives level and upright segments a box with some thickness. Overlaps is strict and
  // would otherwise never find two segments on the same level meeting.
  if (!BoxFrom(a.x1, a.y1, a.x2, a.y2).Grown(1e-9).Overlaps(
          BoxFrom(b.x1, b.y1, b.x2, b.y2).Grown(1e-9))) {
    return false;
  }
  const int o1 = orient(a.x1, a.y1, a.x2, a.y2, b.x1, b.y1);
  const int o2 = orient(a.x1, a.y1, a.x2, a.y2, b.x2, b.y2);
  const int o3 = orient(b.x1, b.y1, b.x2, b.y2, a.x1, a.y1);
  const int o4 = orient(b.x1, b.y1, b.x2, b.y2, a.x2, a.y2);
  return o1 * o2 <= 0 && o3 * o4 <= 0;
}

// The leader is expected to start on the face, at (x1, y1). Heading to the side the face leans
// towards counts as entering the member at once, without a look at the outline; otherwise the
// leader enters when it meets an edge other than the face.
bool LeaderIntoMember(const LineSegment& leader, const LineSegment& face,
                      const std::vector<LineSegment>& outline) {
  const int side = MemberSide(face);
  if (side != 0 && (leader.x2 - leader.x1) * side > 0) return true;
  // The leader from just beyond its point on the face: it may touch the face there.
  const double length = std::hypot(leader.x2 - leader.x1, leader.y2 - leader.y1);
  // Written this way round, the test also turns away a length that is not a number.
  if (!(length > 0)) return false;
  // Moves the start 0.001 along the leader: for a length of 5, t is 0.0002. The cap at 1 lets a
  // leader shorter than that shrink to its far end instead of running past it.
  const double t = std::min(1.0, 1e-3 / length);
  const LineSegment off_face{leader.x1 + t * (leader.x2 - leader.x1),
                             leader.y1 + t * (leader.y2 - leader.y1), leader.x2, leader.y2};
  return std::any_of(outline.begin(), outline.end(), [&](const LineSegment& s) {
    // The face is known by exactly equal coordinates, in either direction, so it must be passed as
    // it stands in the outline. A rounded copy would be tested like another edge.
    const bool the_face =
        (s.x1 == face.x1 && s.y1 == face.y1 && s.x2 == face.x2 && s.y2 == face.y2) ||
        (s.x1 == face.x2 && s.y1 == face.y2 && s.x2 == face.x1 && s.y2 == face.y1);
    return !the_face && SegmentsMeet(off_face, s);
  });
}

// Groups entities whose boxes lie within gap of each other and returns one box for each group.
// Growing both by half the gap makes two boxes 8 apart overlap by 2 when the gap is 10. A negative
// to means the end of the block; entities without a box are left out.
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
  // Follows the parents to the box that stands for the group, shortening the path on the way so
  // that later look-ups are quick.
  auto root = [&](std::size_t i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
  };
  for (std::size_t a = 0; a < order.size(); ++a) {
    const Box& p = boxes[order[a]];
    // With the boxes in order of their left edges, the first one starting past p's right edge ends
    // the loop, since the rest start no further left. Up to there the x ranges meet, which leaves
    // the y ranges to test.
    for (std::size_t b = a + 1; b < order.size() && boxes[order[b]].min_x <= p.max_x; ++b) {
      const Box& q = boxes[order[b]];
      if (p.min_y <= q.max_y && q.min_y <= p.max_y) parent[root(order[a])] = root(order[b]);
    }
  }
  // Slots of boxes that do not stand for a group stay empty and are dropped below.
  std::vector<Box> joined(boxes.size());
  for (std::size_t i = 0; i < boxes.size(); ++i) joined[root(i)].Take(boxes[i]);
  std::vector<Box> out;
  for (const Box& b : joined) {
    if (!b.empty) out.push_back(b);
  }
  // Views whose boxes now meet are one view.
  for (bool merged = true; merged;) {
    // A merged box can cover space that neither part did, and so overlap a view already passed
    // over; the scan therefore starts afresh after each merge. The erase also shifts the indices,
    // so both loops are left. Each merge shortens the list, so this ends.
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
  // Takes the half gap off again, so that the boxes returned fit what is drawn.
  for (Box& b : out) b = b.Grown(-gap / 2);
  return out;
}

// Returns the lower left corner for a rectangle w by h. Candidates line up with existing edges or
// limits, or stand at the gap from an edge, and each x is paired with each y, which keeps the
// search finite. The gap is kept from the boxes in taken; content supplies further candidate edges
// and the extents whose growth is compared.
std::array<double, 2> FreeSpot(const std::vector<Box>& taken, const Box& content, double w,
                               double h, double gap, double right_limit, double bottom_limit,
                               std::string_view what) {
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
  // The places within the limits, the one that widens the box round the content least first
  // (then the lowest, then the rightmost).
  struct Candidate {
    double x, y, area;
  };
  std::vector<Candidate> places;
  for (double x : xs) {
    if (x + w > right_limit + 1e-9) continue;
    for (double y : ys) {
      if (y < bottom_limit - 1e-9) continue;
      // With content from (0, 0) to (10, 10), a 4 by 4 rectangle at (12, 0) makes the box 16 by
      // 10, an area of 160.
      Box all = content;
      all.Take(BoxFrom(x, y, x + w, y + h));
      places.push_back({x, y, all.Width() * all.Height()});
    }
  }
  // Areas within a rounding of each other count as equal.
  const auto key = [](const Candidate& c) {
    // x is negated so that the larger one sorts first. Rounding each area by itself keeps this a
    // consistent order for the sort, which a tolerance between pairs would not.
    return std::tuple{std::round(c.area * 1e5), c.y, -c.x};
  };
  std::stable_sort(places.begin(), places.end(),
                   [&](const Candidate& a, const Candidate& b) { return key(a) < key(b); });
  const std::optional<std::size_t> k = component_drawing::FirstClearPlace(
      places.size(),
      [&](std::size_t i) {
        // Asks for slightly less than the full gap, so that a candidate built as max_x + gap is
        // not refused through rounding.
        const Box room = BoxFrom(places[i].x, places[i].y, places[i].x + w, places[i].y + h)
                             .Grown(gap - 1e-9);
        return std::none_of(taken.begin(), taken.end(),
                            [&](const Box& b) { return b.Overlaps(room); });
      },
      what);
  if (k) return {places[*k].x, places[*k].y};
  // Above everything there is room whatever the limits say.
  return {content.empty ? 0 : content.min_x, content.empty ? 0 : content.max_y + gap};
}

// A range runs from its first index up to, but not including, its second, and is cut to what the
// block holds. Ranges must not share an entity, which would be moved once for each of them.
void MoveDrawn(cad::Block& space, const std::vector<std::pair<int, int>>& ranges, double dx,
               double dy) {
  if (dx == 0 && dy == 0) return;
  for (const auto& [from, to] : ranges) {
    for (int i = std::max(from, 0); i < std::min(to, space.Count()); ++i) {
      space.Item(i).Move(cad::Point{0, 0, 0}, cad::Point{dx, dy, 0});
    }
  }
}

// Returns how far right the moving boxes must go as one group: 0 when they are clear already, -1
// when no clear shift was found. A real shift is never negative, so the two cannot be confused.
double RightShiftClear(const std::vector<Box>& moving, const std::vector<Box>& fixed, double gap) {
  // The shift at which every box of `moving` has moved past the boxes it lands on: each try
  // moves past the box met, so the shift only grows, and the tries are bounded.
  const auto needed = [&](double dx) {
    double out = dx;
    for (const Box& m : moving) {
      if (m.empty) continue;
      const Box at = BoxFrom(m.min_x + dx, m.min_y, m.max_x + dx, m.max_y).Grown(gap - 1e-9);
      for (const Box& f : fixed) {
        // Brings the left edge of m to gap past the right edge of f. With m from 0 to 2, f from 1
        // to 4 and a gap of 1, the shift becomes 5; the grown box then starts just past 4 and is
        // clear of f.
        if (at.Overlaps(f)) out = std::max(out, f.max_x + gap - m.min_x);
      }
    }
    return out;
  };
  // A shift is clear when needed gives it back unchanged, so the same function serves as the test
  // and as the next try.
  const std::optional<double> dx = component_drawing::MoveUntilClear<double>(
      0.0, [&](const double& d) { return needed(d) == d; },
      [&](const double& d) -> std::optional<double> { return needed(d); },
      4 * (fixed.size() + 1) + 1, "the side view");
  return dx ? *dx : -1;
}

// Dimension lines already come in through DrawnSegments, so just the figure is added for a
// dimension. Tables and block references go in as their upright boxes, which keeps a label out of
// the space inside them and not merely off their edges.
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

// Seeks a place for a label whose wanted lower left corner is (x, y), by a line whose left end is
// at first and right end at last. It works through horizontal bands one label high, tries in each
// the places next to what crosses it, and takes the first that passes the test in clear.
LabelSpot ClearSpot(const Obstacles& obstacles, double x, double y, double length, double height,
                    double first, double last, double clearance, double max_rise,
                    std::optional<double> line_level, std::string_view what) {
  const double across = clearance / 10;
  // Bands one step apart touch without overlapping: height 2.5 and clearance 1 give across 0.1 and
  // step 2.7. The level loops below advance by step, so it has to be greater than 0.
  const double step = height + 2 * across;
  auto quad_at = [&](double at, double level) {
    return Quad{{{at - clearance, level - across},
                 {at + length + clearance, level - across},
                 {at + length + clearance, level + height + across},
                 {at - clearance, level + height + across}}};
  };
  // The label stands by its line: within it, or over the whole of a line shorter than itself.
  const double lo_at = std::min(first, last - length), hi_at = std::max(first, last - length);
  const double own_at = std::clamp(x, lo_at, hi_at);
  // The leader from its line to the label standing at `level` (none on its own level, or for a
  // label without a line): straight down or up where the label is over its line, else from the
  // line's nearer end to the label's nearer corner.
  auto leader_at = [&](double at, double level) -> std::optional<LineSegment> {
    if (!line_level || std::abs(level - y) < 1e-9) return std::nullopt;
    const bool above = level > *line_level;
    const double edge = above ? level - across : level + height + across;
    // The stretch from a to b is shared by the label and its line. A line from 0 to 10 and a label
    // 20 long at 4 share 4 to 10, so the leader stands at x = 7.
    const double a = std::max(at, first), b = std::min(at + length, last);
    if (a <= b) return LineSegment{(a + b) / 2, *line_level, (a + b) / 2, edge};
    if (at + length < first) return LineSegment{first, *line_level, at + length, edge};
    return LineSegment{last, *line_level, at, edge};
  };
  // The levels tried, each with what passes through its band.
  struct Band {
    double level;
    std::vector<const LineSegment*> lines;
    std::vector<const Quad*> texts;
    std::vector<double> along;  // places beside what is in the band, nearest first
  };
  // Starting both at y keeps the extents meaningful when there are no obstacles, and top never
  // below the label's own level.
  double top = y, bottom = y;
  for (const LineSegment& s : obstacles.lines) {
    top = std::max({top, s.y1, s.y2});
    bottom = std::min({bottom, s.y1, s.y2});
  }
  for (const Quad& t : obstacles.texts) {
    const Box b = BoxOf(t);
    top = std::max(top, b.max_y);
    bottom = std::min(bottom, b.min_y);
  }
  auto band_at = [&](double level) {
    Band band{level, {}, {}, {own_at}};
    const double lo = level - across, hi = level + height + across;
    for (const LineSegment& s : obstacles.lines) {
      if (std::max(s.y1, s.y2) < lo || std::min(s.y1, s.y2) > hi) continue;
      band.lines.push_back(&s);
      double a = s.x1, b = s.x2;
      // A sloping line blocks just the part of the band it passes through, so x is worked out
      // where it enters and leaves, held to the line's ends. A level line blocks over its whole
      // length, and skipping it here avoids a division by zero.
      if (s.y1 != s.y2) {
        auto x_at = [&](double v) {
          const double t = std::clamp((v - s.y1) / (s.y2 - s.y1), 0.0, 1.0);
          return s.x1 + t * (s.x2 - s.x1);
        };
        a = x_at(lo);
        b = x_at(hi);
      }
      // Places just right and just left of the obstacle; the extra 1e-6 keeps the label's margin
      // from touching it. An upright line at 50, with clearance 1 and length 20, gives about 51
      // and 29.
      band.along.push_back(std::max(a, b) + clearance + 1e-6);
      band.along.push_back(std::min(a, b) - clearance - length - 1e-6);
    }
    for (const Quad& t : obstacles.texts) {
      const Box b = BoxOf(t);
      if (b.max_y < lo || b.min_y > hi) continue;
      band.texts.push_back(&t);
      band.along.push_back(b.max_x + clearance + 1e-6);
      band.along.push_back(b.min_x - clearance - length - 1e-6);
    }
    std::stable_sort(band.along.begin(), band.along.end(), [&](double a, double b) {
      return std::abs(a - own_at) < std::abs(b - own_at);
    });
    return band;
  };
  // Standing on its line or above it first; where nothing there is clear, hanging under it;
  // then further off, above and below by turns, as far as there is anything drawn.
  std::vector<double> near_levels, far_levels;
  // With step 2.7 and max_rise 6 the near levels are y, y + 2.7 and y + 5.4, then y - 2.7 and y -
  // 5.4.
  for (double rise = 0; rise <= max_rise + 1e-9; rise += step) near_levels.push_back(y + rise);
  for (double drop = step; drop <= max_rise + 1e-9; drop += step) near_levels.push_back(y - drop);
  const double reach = std::max(top - y, y - bottom) + 2 * step;
  for (double off = max_rise + step; off <= reach + 1e-9; off += step) {
    // Each side stops about a step past what is drawn, since bands further out would hold nothing.
    if (y + off - across <= top + step) far_levels.push_back(y + off);
    if (y - off + height + across >= bottom - step) far_levels.push_back(y - off);
  }
  std::vector<Band> bands;
  for (const double level : near_levels) bands.push_back(band_at(level));
  // Marks where the near bands end, because the places go through them twice before turning to the
  // far ones.
  const std::size_t near_count = bands.size();
  for (const double level : far_levels) bands.push_back(band_at(level));
  // The places in the order tried: along the line at the near levels, just past its ends at
  // the near levels, then along it at the far levels.
  struct Place {
    // Points into bands, which must not grow once places are being filled, or the pointers would
    // be left dangling.
    const Band* band;
    double at;
  };
  std::vector<Place> places;
  for (std::size_t i = 0; i < near_count; ++i) {
    for (const double at : bands[i].along) {
      if (at >= lo_at - 1e-9 && at <= hi_at + 1e-9) places.push_back({&bands[i], at});
    }
  }
  for (std::size_t i = 0; i < near_count; ++i) {
    for (const double at : {first - clearance - length - 1e-6, last + clearance + 1e-6}) {
      places.push_back({&bands[i], at});
    }
  }
  for (std::size_t i = near_count; i < bands.size(); ++i) {
    for (const double at : bands[i].along) {
      if (at >= lo_at - 1e-9 && at <= hi_at + 1e-9) places.push_back({&bands[i], at});
    }
  }
  // Testing the label against what crosses its band is enough, since it lies wholly within that
  // band. The leader runs out of the band and is therefore tested against all texts; it may cross
  // lines.
  auto clear = [&](std::size_t k) {
    const Place& p = places[k];
    const Quad q = quad_at(p.at, p.band->level);
    for (const LineSegment* s : p.band->lines) {
      if (SegmentCrossesQuad(s->x1, s->y1, s->x2, s->y2, q)) return false;
    }
    for (const Quad* t : p.band->texts) {
      if (QuadsOverlap(*t, q)) return false;
    }
    // Its leader crosses no text or figure.
    if (const auto l = leader_at(p.at, p.band->level)) {
      for (const Quad& t : obstacles.texts) {
        if (SegmentCrossesQuad(l->x1, l->y1, l->x2, l->y2, t)) return false;
      }
    }
    return true;
  };
  LabelSpot out;
  if (const auto k = component_drawing::FirstClearPlace(places.size(), clear, what)) {
    out.x = places[*k].at;
    out.y = places[*k].band->level;
    out.clear = true;
  } else {
    // Over everything drawn, by its line.
    out.x = own_at;
    // top is no lower than any obstacle, so the label's lower margin starts just above them all.
    // The clear flag is not set on this path.
    out.y = top + across + 1e-6;
  }
  out.leader = leader_at(out.x, out.y);
  return out;
}

}  // namespace pontivo::arrangement_drawing
