// The slab bridge in sectional elevation: piers, abutments with their labels, dimensions,
// back lines and railing, then the foundations and deck lines.
#include <cmath>
#include <optional>
#include <string>

#include "arrangement_drawing/detail/draw_ops.h"
#include "arrangement_drawing/elevation.h"
#include "arrangement_drawing/sheet_layout.h"
#include "arrangement_drawing/skip.h"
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

void DrawBatterLabels(FrmData& f) {
  component_drawing::DrawingContext& ctx = component_drawing::Ctx();
  const auto& LX = f.AbtLX;
  const auto& LY = f.AbtLY;
  const auto& RX = f.AbtRX;
  const auto& RY = f.AbtRY;
  // The boxes of the front-face labels written so far, left then right.
  std::optional<Quad> front_box[2];
  // One label: text at the point, then turned by the angle (a failing angle leaves it at 0).
  // A label that would overlap `clear_of` slides along its own line (forwards for slide 1,
  // backwards for -1) by half a text height at a time: a short abutment puts its face labels
  // close together.
  auto label = [&](const std::string& text, auto point, auto angle,
                   const std::optional<Quad>& clear_of = std::nullopt,
                   double slide = 1) -> std::optional<Quad> {
    std::optional<Quad> box;
    Skip([&] {
      auto [x, y] = point();
      double a = 0;
      Skip([&] { a = angle(); });
      const double h = ctx.gTxtHt;
      const auto quad_at = [&](double px, double py) {
        return TextQuad(px, py, h, 1.0, a, vb::Len(text));
      };
      if (clear_of) {
        // Keep a quarter of a text height between the two: the estimate of a text's length is
        // only that, and glyphs that touch read as one word.
        Quad grown = *clear_of;
        {
          double cx = 0, cy = 0;
          for (const auto& c : grown) cx += c[0] / 4, cy += c[1] / 4;
          for (auto& c : grown) {
            const double len = std::hypot(c[0] - cx, c[1] - cy);
            if (len > 0) {
              c[0] += (c[0] - cx) / len * h / 4;
              c[1] += (c[1] - cy) / len * h / 4;
            }
          }
        }
        const double dx = std::cos(a), dy = std::sin(a);
        const double side = slide;
        for (int step = 0; step < 40 && QuadsOverlap(quad_at(x, y), grown); ++step) {
          x += side * dx * h / 2;
          y += side * dy * h / 2;
        }
      }
      Label(text, x, y);
      ctx.gTxt->Rotation(a);
      box = quad_at(x, y);
    });
    return box;
  };
  // A label stands on a face that is drawn with a slope: between two stations apart and two
  // levels apart (a New-type abutment's back face stands upright, a face of no height is not
  // there).
  const auto sloped = [](const std::vector<double>& x, int i, int j, const std::vector<double>& y,
                         int k, int l) {
    bool drawn = false;
    Skip([&] { drawn = x.at(i) != x.at(j) && y.at(k) != y.at(l); });
    return drawn;
  };
  Skip([&] {
    if (!(CaptionVal(f, "lblABB") > 0)) return;
    const std::string cap = f.Lbl("lblABB").Caption();
    const std::string text = "1:" + cap;
    if (sloped(LX, 2, 3, LY, 4, 3)) {
      label(
          text,
          [&] { return std::pair{(LX.at(2) + LX.at(3)) / 2, (LY.at(4) + LY.at(3)) / 2}; },
          [&] { return std::atan(vb::CDbl(cap)); });
    }
    if (sloped(RX, 2, 3, RY, 4, 3)) {
      label(
          text,
          [&] { return std::pair{(RX.at(2) + RX.at(3)) / 2, (RY.at(4) + RY.at(3)) / 2}; },
          [&] { return -std::atan(vb::CDbl(cap)); });
    }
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
    if (sloped(LX, 5, 6, LY, 4, 3)) {
      front_box[0] = label(
          text,
          [&] { return std::pair{(LX.at(5) + LX.at(6)) / 2, (LY.at(4) + LY.at(3)) / 2}; },
          [&] { return -std::atan(vb::CDbl(cap)); });
    }
    if (sloped(RX, 5, 6, RY, 4, 3)) {
      front_box[1] = label(
          text,
          [&] { return std::pair{(RX.at(5) + RX.at(6)) / 2, (RY.at(4) + RY.at(3)) / 2}; },
          [&] { return std::atan(vb::CDbl(cap)); });
    }
  });
  // The footing's slope label gives way down its slope, towards the toe.
  Skip([&] {
    if (!OpenFoundation(f)) return;
    if (sloped(LX, 7, 6, LY, 2, 3)) {
      label(
          "1:1",
          [&] { return std::pair{(LX.at(7) + LX.at(6)) / 2, (LY.at(2) + LY.at(3)) / 2}; },
          [] { return -std::atan(1.0); }, front_box[0], 1);
    }
    if (sloped(RX, 7, 6, RY, 2, 3)) {
      label(
          "1:1",
          [&] { return std::pair{(RX.at(7) + RX.at(6)) / 2, (RY.at(2) + RY.at(3)) / 2}; },
          [] { return std::atan(1.0); }, front_box[1], -1);
    }
  });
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

void DrawSlabElevation(FrmData& f) {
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
  DrawBatterLabels(f);
  DrawAbutmentDimensions(f);
  DrawBackLines(f);
  DrawDeckRailing(f);
  if (!new_type) DrawBackBatterLines(f);
  DrawFoundationsAndDeck(f);
}

}  // namespace pontivo::arrangement_drawing
