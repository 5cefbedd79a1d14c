// The slab bridge in sectional elevation: piers, abutments with their labels, dimensions,
// back lines and railing, then the foundations and deck lines.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>
#include <optional>
#include <string>

#include "arrangement_drawing/detail/draw_ops.h"
#include "arrangement_drawing/elevation.h"
#include "arrangement_drawing/sheet_layout.h"
#include "arrangement_drawing/skip.h"
#include "component_drawing/clear_place.h"
#include "component_drawing/components.h"
#include "platform/vb/number.h"
#include "platform/vb/text.h"

namespace pontivo::arrangement_drawing {

using namespace detail;
using design_input::FrmData;

namespace {

bool NewType(FrmData& f) { return f.Chk("chkNew").Value() != 0; }
bool OpenFoundation(FrmData& f) { return f.Opt("optRaft", 0).Value(); }

}  // namespace

// The drawing arrays of the design window, sized once so that every index the views use
// exists (values kept).
void SizeGeometry(FrmData& f) {
  auto at_least = [](std::vector<double>& v, std::size_t n) {
    if (v.size() < n) v.resize(n, 0.0);
  };
  at_least(f.AbtLX, 10);
  at_least(f.AbtRX, 10);
  at_least(f.AbtLY, 8);
  at_least(f.AbtRY, 8);
  at_least(f.RetLPts, 10);
  at_least(f.RetRPts, 10);
  at_least(f.PirX, 8);
  at_least(f.PirY, 7);
}

float BearingOffset(double span, bool new_type) {
  const double threshold = new_type ? 8 : 6;
  return span < threshold ? 0.45f : 0.6f;
}

std::vector<double> PierCentres(double spans, double span, double mid) {
  std::vector<double> out;
  if (!(spans > 1)) return out;
  const double x0 = mid - span * (spans - 2) / 2;
  for (int i = 1; i <= spans - 1; ++i) out.push_back(x0 + span * (i - 1));
  return out;
}

bool HasPiers(FrmData& f) {
  double spans = 0;
  Skip([&] { spans = TextVal(f, "txtNos", 1); });
  return spans >= 2;
}

void DrawPiers(FrmData& f) {
  component_drawing::DrawingContext& ctx = component_drawing::Ctx();
  double spans = 0;
  Skip([&] { spans = TextVal(f, "txtNos", 1); });
  if (!(spans > 1)) return;
  double x0 = 0;
  Skip([&] {
    const double n = vb::CDbl(f.Txt("txtNos", 1).Text());
    const double s = vb::CDbl(f.Txt("txtSpanDist").Text());
    x0 = ctx.gMidX - s * (n - 2) / 2;
  });
  bool new_type = false;
  Skip([&] { new_type = NewType(f); });
  auto& X = f.PirX;
  auto& Y = f.PirY;
  for (int i = 1; i <= spans - 1; ++i) {
    Skip([&] { X.at(4) = x0 + vb::CDbl(f.Txt("txtSpanDist").Text()) * (i - 1); });
    Skip([&] { X.at(3) = X.at(4) - CaptionVal(f, "lblPTW") / 2; });
    Skip([&] { X.at(5) = X.at(4) + CaptionVal(f, "lblPTW") / 2; });
    Skip([&] { X.at(1) = X.at(4) - CaptionVal(f, "lblPFWid") / 2; });
    Skip([&] { X.at(7) = X.at(4) + CaptionVal(f, "lblPFWid") / 2; });
    if (new_type) {
      Skip([&] { X.at(2) = X.at(4) - CaptionVal(f, "lblPvl", 10) / 2; });
      Skip([&] { X.at(6) = X.at(4) + CaptionVal(f, "lblPvl", 10) / 2; });
    }
    Skip([&] { Y.at(4) = CaptionVal(f, "lblPRL", 8); });
    if (new_type) Skip([&] { Y.at(6) = Y.at(4) - CaptionVal(f, "lblPvl", 12); });
    Skip([&] { Y.at(5) = Y.at(4) + CaptionVal(f, "lblSlbThkC"); });
    Skip([&] { Y.at(3) = CaptionVal(f, "lblPRL", 9); });
    // Founding level and footing top, as the foundation plan reads them too.
    Skip([&] {
      const component_drawing::PierLevels l = component_drawing::PierLevelsOf(f, i);
      Y.at(1) = l.found;
      Y.at(2) = l.footing_top;
    });
    Skip([&] { f.CompHt = static_cast<float>(Y.at(3) - Y.at(2)); });
    // A standard pier's faces lean out by its batter over that height (the plan draws the
    // same foot).
    if (!new_type) {
      Skip([&] {
        const double lean = component_drawing::PierLean(f, i);
        X.at(2) = X.at(3) - lean;
        X.at(6) = X.at(5) + lean;
      });
    }
    if (Link().Pir) Skip([&] { Link().Pir(f); });
    Skip([&] { ctx.gInsPt[0] = X.at(4); });
  }
}

void DrawAbutmentOutlines(FrmData& f) {
  auto outline = [](const std::vector<double>& x, const std::vector<double>& y) {
    Skip([&] {
      const double xy[18] = {x.at(5), y.at(4), x.at(5), y.at(5), x.at(4), y.at(5),
                             x.at(4), y.at(6), x.at(3), y.at(6), x.at(3), y.at(4),
                             x.at(5), y.at(4), x.at(6), y.at(3), x.at(7), y.at(2)};
      Pline(xy);
    });
  };
  outline(f.AbtLX, f.AbtLY);
  outline(f.AbtRX, f.AbtRY);
}

std::vector<FaceLabel> BatterLabels(FrmData& f) {
  const auto& LX = f.AbtLX;
  const auto& LY = f.AbtLY;
  const auto& RX = f.AbtRX;
  const auto& RY = f.AbtRY;
  std::vector<FaceLabel> out;
  // One label on the face from station i, level k to station j, level l, where that face is
  // drawn with a slope: between two stations apart and two levels apart (a New-type abutment's
  // back face stands upright, a face of no height is not there). A failing angle leaves the
  // text unturned.
  const auto face = [&](const std::string& text, const std::vector<double>& x, int i, int j,
                        const std::vector<double>& y, int k, int l, auto angle) {
    Skip([&] {
      if (x.at(i) == x.at(j) || y.at(k) == y.at(l)) return;
      FaceLabel label{text, 0, x.at(i), y.at(k), x.at(j), y.at(l)};
      Skip([&] { label.rotation = angle(); });
      out.push_back(label);
    });
  };
  Skip([&] {
    if (!(CaptionVal(f, "lblABB") > 0)) return;
    const std::string cap = f.Lbl("lblABB").Caption();
    const std::string text = "1:" + cap;
    face(text, LX, 3, 2, LY, 4, 3, [&] { return std::atan(vb::CDbl(cap)); });
    face(text, RX, 3, 2, RY, 4, 3, [&] { return -std::atan(vb::CDbl(cap)); });
  });
  // The front face is drawn with the batter of the plans the outlines came from: the standard
  // one (lblAFB) or the new standard's n (lblAbt(2)); its label states that batter.
  bool new_type = false;
  Skip([&] { new_type = NewType(f); });
  const int front_index = new_type ? 2 : formkit::kNoIndex;
  const char* front = new_type ? "lblAbt" : "lblAFB";
  Skip([&] {
    if (!(CaptionVal(f, front, front_index) > 0)) return;
    const std::string cap = f.Lbl(front, front_index).Caption();
    const std::string text = "1:" + cap;
    face(text, LX, 5, 6, LY, 4, 3, [&] { return -std::atan(vb::CDbl(cap)); });
    face(text, RX, 5, 6, RY, 4, 3, [&] { return std::atan(vb::CDbl(cap)); });
  });
  Skip([&] {
    if (!OpenFoundation(f)) return;
    face("1:1", LX, 6, 7, LY, 3, 2, [] { return -std::atan(1.0); });
    face("1:1", RX, 6, 7, RY, 3, 2, [] { return std::atan(1.0); });
  });
  return out;
}

void DrawFaceLabels(const std::vector<FaceLabel>& labels, int drawn_from) {
  component_drawing::DrawingContext& ctx = component_drawing::Ctx();
  Obstacles obstacles;
  Skip([&] { obstacles = DrawnObstacles(Space(), drawn_from, component_drawing::gCadDoc); });
  // The members' outlines as drawn: a label's leader keeps out of its own member.
  std::vector<std::vector<LineSegment>> outlines;
  Skip([&] { outlines = DrawnOutlines(Space(), drawn_from); });
  const double h = ctx.gTxtHt;
  // Room kept from the face's ends and round the text; the text's foot stands this far off
  // its face, on the side away from the member.
  const double margin = h / 4, lift = h / 8;
  for (const FaceLabel& l : labels) {
    Skip([&] {
      // Along the text's line: the face from its end the text starts at.
      double ux = l.x2 - l.x1, uy = l.y2 - l.y1;
      const double face = std::hypot(ux, uy);
      if (!(face > 0)) return;
      ux /= face, uy /= face;
      double sx = l.x1, sy = l.y1;
      if (ux * std::cos(l.rotation) + uy * std::sin(l.rotation) < 0) {
        ux = -ux, uy = -uy;
        sx = l.x2, sy = l.y2;
      }
      const double along = std::atan2(uy, ux);
      const std::size_t characters = vb::Len(l.text);
      const double length = BoxOf(TextQuad(0, 0, h, 1, 0, characters)).Width();
      // A face shorter than its label cannot carry it: the label is left out.
      const double room = face - length - 2 * margin;
      if (room < 0) return;
      // The places tried: on the face, turned along it, from its middle (where the text
      // starts) or as near it as the label stays on the face, half a height at a time,
      // backwards first; then, where lines cross the face everywhere (the water levels, the
      // ground), level beside the face at a point of it, joined to it by a short leader, the
      // nearest first.
      struct Place {
        double s;         // along the face: where the text starts, or the leader's point
        double off = -1;  // how far across the leader reaches (none on the face)
        double side = 1;  // the side of the face the label on a leader stands on
        double rise = 0;  // how far above the leader's point the label's middle stands
      };
      std::vector<Place> places;
      const auto from_middle = [&](double middle, double lo, double hi, Place p) {
        p.s = middle;
        places.push_back(p);
        for (double d = h / 2; d <= hi - lo + 1e-9; d += h / 2) {
          for (const double s : {middle - d, middle + d}) {
            if (s < lo - 1e-9 || s > hi + 1e-9) continue;
            p.s = s;
            places.push_back(p);
          }
        }
      };
      const double nx = -uy, ny = ux;
      // A label on a leader stands on the side of its face away from the member, which the
      // face leans back over (for a face standing upright, beside the text's foot first, then
      // on the other side); level with the leader's point, else a little above or below it.
      const LineSegment face_line{l.x1, l.y1, l.x2, l.y2};
      const int member_side = MemberSide(face_line);
      const std::vector<LineSegment> member = MemberOutline(outlines, face_line);
      std::vector<double> sides{nx < 0 ? -1.0 : 1.0, nx < 0 ? 1.0 : -1.0};
      if (member_side != 0) sides = {-static_cast<double>(member_side)};
      from_middle(std::clamp(face / 2, margin, margin + room), margin, margin + room, {});
      for (const double rise : {0.0, 0.35, -0.35, 0.7, -0.7}) {
        for (const double off : {0.3, 0.6, 1.0, 1.5, 2.0, 3.0}) {
          for (const double side : sides) {
            from_middle(face / 2, margin, face - margin, {0, off, side, rise});
          }
        }
      }
      struct Spot {
        double x, y;
        std::optional<LineSegment> leader;
      };
      const auto spot = [&](const Place& p) {
        const double fx = sx + p.s * ux, fy = sy + p.s * uy;
        if (p.off < 0) return Spot{fx + lift * nx, fy + lift * ny, std::nullopt};
        const double x = p.side > 0 ? fx + p.off : fx - p.off - length;
        const double end = p.side > 0 ? x - lift : x + length + lift;
        return Spot{x, fy + p.rise - h / 2,
                    LineSegment{fx + p.side * lift / 4, fy, end, fy + p.rise}};
      };
      const auto clear = [&](std::size_t k) {
        const Spot at = spot(places[k]);
        const double turn = at.leader ? 0.0 : along;
        const double cx = std::cos(turn), cy = std::sin(turn);
        const Quad room_quad = at.leader
                                   ? cad::GrownQuad(TextQuad(at.x, at.y, h, 1, 0, characters), lift)
                                   : cad::TurnedRectangle(at.x - margin * cx, at.y - margin * cy,
                                                          length + 2 * margin, h + lift, turn, 0);
        // The label is clear of every line; its leader of every text (it may cross a line, as
        // the water level it reaches across) and of its own member.
        if (at.leader && LeaderIntoMember(*at.leader, face_line, member)) return false;
        for (const LineSegment& s : obstacles.lines) {
          if (SegmentCrossesQuad(s.x1, s.y1, s.x2, s.y2, room_quad)) return false;
        }
        for (const Quad& t : obstacles.texts) {
          if (QuadsOverlap(t, room_quad)) return false;
          if (at.leader && SegmentCrossesQuad(at.leader->x1, at.leader->y1, at.leader->x2,
                                              at.leader->y2, t)) {
            return false;
          }
        }
        return true;
      };
      const auto k = component_drawing::FirstClearPlace(
          places.size(), clear,
          "the batter label \"" + l.text + "\" at (" + vb::CStr((l.x1 + l.x2) / 2) + ", " +
              vb::CStr((l.y1 + l.y2) / 2) + ")");
      if (!k) return;
      const Spot at = spot(places[*k]);
      Label(l.text, at.x, at.y);
      if (at.leader) {
        const LineSegment& r = *at.leader;
        const double xy[4] = {r.x1, r.y1, r.x2, r.y2};
        Pline(xy);
        obstacles.lines.push_back(r);
        obstacles.texts.push_back(TextQuad(at.x, at.y, h, 1, 0, characters));
        return;
      }
      ctx.gTxt->Rotation(l.rotation);
      // The labels after it keep clear of it.
      obstacles.texts.push_back(TextQuad(at.x, at.y, h, 1, l.rotation, characters));
    });
  }
}

void DrawBatterLabels(FrmData& f) {
  DrawFaceLabels(BatterLabels(f), component_drawing::Ctx().gRunFrom);
}

void DrawAbutmentDimensions(FrmData& f) {
  LinkRoutines& link = Link();
  if (!link.DrawDim) return;
  const auto& LX = f.AbtLX;
  const auto& LY = f.AbtLY;
  const auto& RX = f.AbtRX;
  const auto& RY = f.AbtRY;
  // Vertical dimensions 0.3 outside the back edge of each footing, left then right.
  for (const auto& [top, bottom] : {std::pair{6, 4}, {4, 3}, {3, 2}, {2, 1}}) {
    Skip([&] { link.DrawDim(0, LX.at(1), LY.at(top), LY.at(bottom), -0.3f); });
    Skip([&] { link.DrawDim(0, RX.at(1), RY.at(top), RY.at(bottom), 0.3f); });
  }
  // Horizontal dimensions 0.3 below the measured level.
  for (const auto& [a, b, level] : {std::tuple{3, 5, 4}, {2, 6, 3}, {2, 7, 2}, {1, 8, 1}}) {
    Skip([&] { link.DrawDim(1, LX.at(a), LX.at(b), LY.at(level), -0.3f); });
    Skip([&] { link.DrawDim(1, RX.at(a), RX.at(b), RY.at(level), -0.3f); });
  }
}

void DrawBackLines(FrmData& f) {
  auto back = [](const std::vector<double>& x, const std::vector<double>& y) {
    Skip([&] {
      const double xy[6] = {x.at(3), y.at(6), x.at(2), y.at(6), x.at(2), y.at(2)};
      Pline(xy);
    });
  };
  back(f.AbtLX, f.AbtLY);
  back(f.AbtRX, f.AbtRY);
}

void DrawDeckRailing(FrmData& f) {
  LinkRoutines& link = Link();
  if (!link.DrawRailing) return;
  Skip([&] {
    link.DrawRailing(f.Chk("chkRailing").Value(), f.AbtLX.at(2), f.AbtRX.at(2),
                     vb::CSng(TextVal(f, "txtRW", 0)), vb::CSng(TextVal(f, "txtRW", 1)),
                     f.AbtLY.at(6));
  });
}

void DrawBackBatterLines(FrmData& f) {
  component_drawing::DrawingContext& ctx = component_drawing::Ctx();
  Skip([&] {
    ctx.gLinePts = {f.AbtLX.at(3), f.AbtLY.at(4), f.AbtLX.at(2), f.AbtLY.at(3)};
  });
  Skip([&] {
    ctx.gLinePts2 = {f.AbtRX.at(3), f.AbtRY.at(4), f.AbtRX.at(2), f.AbtRY.at(3)};
  });
  Skip([&] { Pline(ctx.gLinePts); });
  Skip([&] { Pline(ctx.gLinePts2); });
}

void DrawFoundationsAndDeck(FrmData& f) {
  component_drawing::DrawingContext& ctx = component_drawing::Ctx();
  const auto& LX = f.AbtLX;
  const auto& LY = f.AbtLY;
  const auto& RX = f.AbtRX;
  const auto& RY = f.AbtRY;
  auto& L = f.RetLPts;
  auto& R = f.RetRPts;
  auto fill = [](std::vector<double>& v, std::initializer_list<double> xy) {
    if (v.size() < xy.size()) v.resize(xy.size());
    std::copy(xy.begin(), xy.end(), v.begin());
  };
  bool open = true;
  Skip([&] { open = OpenFoundation(f); });
  if (open) {
    Skip([&] {
      fill(L, {LX.at(1), LY.at(2), LX.at(8), LY.at(2), LX.at(8), LY.at(1), LX.at(1), LY.at(1),
               LX.at(1), LY.at(2)});
    });
    Skip([&] {
      fill(R, {RX.at(1), RY.at(2), RX.at(8), RY.at(2), RX.at(8), RY.at(1), RX.at(1), RY.at(1),
               RX.at(1), RY.at(2)});
    });
    Skip([&] { Pline(L); });
    Skip([&] { Pline(R); });
  } else {
    double t = 0, c = 0, d = 0;
    Skip([&] { t = TextVal(f, "txtRaftThk"); });
    Skip([&] { c = TextVal(f, "txtCutWallThk"); });
    Skip([&] { d = TextVal(f, "txtCutoffDep"); });
    Skip([&] {
      fill(R, {LX.at(1), LY.at(2), RX.at(1), RY.at(2), RX.at(1), RY.at(2) - t, LX.at(1),
               LY.at(2) - t, LX.at(1), LY.at(1)});
    });
    Skip([&] { Pline(R); });
    Skip([&] {
      fill(L, {LX.at(1), LY.at(2), LX.at(1) - c, LY.at(2), LX.at(1) - c, LY.at(2) - d, LX.at(1),
               LY.at(2) - d, LX.at(1), LY.at(2)});
    });
    Skip([&] {
      fill(R, {RX.at(1), RY.at(2), RX.at(1) + c, RY.at(2), RX.at(1) + c, RY.at(2) - d, RX.at(1),
               RY.at(2) - d, RX.at(1), RY.at(2)});
    });
    Skip([&] { Pline(L); });
    Skip([&] { Pline(R); });
    Skip([&] { ctx.gLinePts = {LX.at(1), LY.at(2) - t - 0.1, RX.at(1), LY.at(2) - t - 0.1}; });
    Skip([&] { ctx.gLinePts2 = {LX.at(1), RY.at(2) - d, RX.at(1), RY.at(2) - d}; });
    Skip([&] { Pline(ctx.gLinePts); });
    Skip([&] { Pline(ctx.gLinePts2); });
    Skip([&] { ctx.gLinePts = {LX.at(1), LY.at(2) - t - 1.0, RX.at(1), LY.at(2) - t - 1.0}; });
    Skip([&] { Pline(ctx.gLinePts); });
  }
  // Road top over the whole length with the return walls, then soffit and slab top.
  Skip([&] {
    ctx.gLinePts2 = {LX.at(2) - TextVal(f, "txtRW", 0), RY.at(7),
                     TextVal(f, "txtRW", 1) + RX.at(2), RY.at(7)};
  });
  Skip([&] { Pline(ctx.gLinePts2); });
  Skip([&] { ctx.gLinePts = {LX.at(4), LY.at(5), RX.at(4), LY.at(5)}; });
  Skip([&] { ctx.gLinePts2 = {LX.at(4), RY.at(6), RX.at(4), RY.at(6)}; });
  Skip([&] { Pline(ctx.gLinePts); });
  Skip([&] { Pline(ctx.gLinePts2); });
  // One span dimensioned, the first from the left.
  if (Link().DrawDim) {
    Skip([&] {
      Link().DrawDim(1, LX.at(4), TextVal(f, "txtSpanDist") + LX.at(4), LY.at(6), -0.3f);
    });
  }
  // The slab top at its edge.
  Skip([&] {
    const double drop = CaptionVal(f, "lblSlbThkC") - CaptionVal(f, "lblSlbThkE");
    ctx.gLinePts = {LX.at(4), LY.at(6) - drop, RX.at(4), LY.at(6) - drop};
  });
  Skip([&] { Pline(ctx.gLinePts); });
}

std::vector<FaceLabel> DrawSlabElevation(FrmData& f) {
  SizeGeometry(f);
  LinkRoutines& link = Link();
  DrawPiers(f);
  bool new_type = false;
  Skip([&] { new_type = NewType(f); });
  Skip([&] { f.BrgOff = BearingOffset(TextVal(f, "txtSpanDist"), new_type); });
  if (new_type) {
    if (link.vlVlvNew) Skip([&] { link.vlVlvNew(f); });
  } else {
    if (link.vlVlv) Skip([&] { link.vlVlv(f); });
  }
  DrawAbutmentOutlines(f);
  // The batter labels wait until everything round them is drawn.
  std::vector<FaceLabel> face_labels = BatterLabels(f);
  DrawAbutmentDimensions(f);
  DrawBackLines(f);
  DrawDeckRailing(f);
  if (!new_type) DrawBackBatterLines(f);
  DrawFoundationsAndDeck(f);
  return face_labels;
}

}  // namespace pontivo::arrangement_drawing
