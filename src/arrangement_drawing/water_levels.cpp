// Water levels and the labels above the section; the box-cell branch of the elevation.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "arrangement_drawing/detail/draw_ops.h"
#include "arrangement_drawing/draw_run.h"
#include "arrangement_drawing/elevation.h"
#include "arrangement_drawing/sheet_layout.h"
#include "arrangement_drawing/skip.h"
#include "design_input/compartment_grid.h"
#include "platform/vb/number.h"
#include "platform/vb/text.h"

namespace pontivo::arrangement_drawing {

using namespace detail;
using design_input::FrmData;

// Takes the first point standing exactly at hfl as the left end and the last such point as the
// right end. Nothing is interpolated between points: with levels 101, 100, 98, 100, 102 at
// chainages 0, 10, 20, 30, 40 and hfl 100, the line runs from 10 to 30. The points must not be
// empty, because the fallbacks read front() and back().
LineEnds HflLineEnds(const std::vector<GroundPoint>& points, double hfl) {
  LineEnds e;
  bool left_found = false;
  for (const GroundPoint& p : points) {
    if (p.level != hfl) continue;
    if (!left_found) {
      e.x0 = p.chainage;
      e.y0 = p.level;
      left_found = true;
    } else {
      e.x2 = p.chainage;
      e.y2 = p.level;
    }
  }
  // A zero end counts as not found.
  if (e.y0 == 0) {
    e.x0 = points.front().chainage;
    e.y0 = hfl;
    e.y2 = hfl;
  }
  // With a single point at hfl the left end stays there and the line runs on to the last ground
  // point.
  if (e.x2 == 0) {
    e.x2 = points.back().chainage;
    e.y2 = hfl;
  }
  return e;
}

double LabelChainage(double first_chainage, double last_chainage) {
  return vb::RoundHalfEven((first_chainage + last_chainage) / 2);
}

// A read that fails part way keeps the points gathered so far; the caller tests for an empty
// result.
std::vector<GroundPoint> WorkingSection(FrmData& f) {
  std::vector<GroundPoint> out;
  Skip([&] {
    for (const design_input::SectionPoint& p : design_input::SectionPoints(f.Grid("MSFG1", 4))) {
      out.push_back({p.chainage, p.level});
    }
  });
  return out;
}

namespace {

// A dashed level line across the section; its label is kept for DrawLevelLabels, at the label
// chainage 0.1 above the line.
void LevelLine(double x0, double y0, double x2, double y2, const std::string& text, double xm,
               std::vector<LevelLabel>& labels) {
  component_drawing::DrawingContext& ctx = component_drawing::Ctx();
  Skip([&] {
    ctx.gLinePts = {x0, y0, x2, y2};
    Pline(ctx.gLinePts);
  });
  Skip([&] { ctx.gPline->Linetype("DASHED"); });
  // Outside both Skip groups, so the label is kept even if the line or its linetype fails. The
  // ends are sorted because first and last bound the stretch the label is placed along.
  labels.push_back({text, xm, y0 + 0.1, std::min(x0, x2), std::max(x0, x2), y0});
}

}  // namespace

// Draws the level lines now but only collects the labels, which DrawLevelLabels places later. Each
// level has its own Skip, so an unreadable caption costs that level alone.
std::vector<LevelLabel> DrawWaterLevels(FrmData& f) {
  component_drawing::DrawingContext& ctx = component_drawing::Ctx();
  std::vector<LevelLabel> labels;
  const std::vector<GroundPoint> points = WorkingSection(f);
  double road_top = 0;
  Skip([&] { road_top = CaptionVal(f, "lblARTLc"); });
  // A working section without ground points has no chainages to draw the levels along.
  if (!points.empty()) {
    const double c1 = points.front().chainage;
    const double cn = points.back().chainage;
    const double xm = LabelChainage(c1, cn);
    Skip([&] {
      const std::string hfl = f.Lbl("lblHFL").Caption();
      const LineEnds e = HflLineEnds(points, vb::Val(hfl));
      LevelLine(e.x0, e.y0, e.x2, e.y2, "HFL=" + hfl, xm, labels);
    });
    Skip([&] {
      const std::string scour = f.Lbl("lblScoreLvl").Caption();
      const double s = vb::Val(scour);
      LevelLine(c1, s, cn, s, "Score Lvl.=" + scour, xm, labels);
    });
    Skip([&] {
      if (f.Chk("chkOFL").Value() != 1) return;
      const std::string ofl = f.Lbl("lblOFL").Caption();
      const double o = vb::Val(ofl);
      LevelLine(c1, o, cn, o, "OFL=" + ofl, xm, labels);
    });
    Skip([&] {
      // No line belongs to this label, hence no line level.
      labels.push_back(
          {"RTL=" + f.Lbl("lblARTLc").Caption(), xm, road_top + 0.81, c1, cn, std::nullopt});
    });
    Skip([&] {
      labels.push_back(
          {"Name of Work : " + f.Txt("txtName").Text(), xm - 5, road_top + 2.5, c1 - 5, cn,
           std::nullopt});
    });
  }
  // Set even when the section has no points; road_top is then still the caption's value, or 0 if
  // that could not be read.
  ctx.gPt3[1] = road_top + 3.5;
  return labels;
}

// Places the labels in list order, each against the entities drawn from drawn_from on and the
// labels before it, so the order of the list affects where they end up.
void DrawLevelLabels(const std::vector<LevelLabel>& labels, int drawn_from) {
  component_drawing::DrawingContext& ctx = component_drawing::Ctx();
  Obstacles obstacles;
  Skip([&] { obstacles = DrawnObstacles(Space(), drawn_from, component_drawing::gCadDoc); });
  for (const LevelLabel& l : labels) {
    Skip([&] {
      const double h = ctx.gTxtHt;
      // Only the width matters here, so the text is measured unturned at the origin.
      const double length = BoxOf(TextQuad(0, 0, h, 1, 0, vb::Len(l.text))).Width();
      const LabelSpot at = ClearSpot(obstacles, l.x, l.y, length, h, l.first, l.last,
                                     kLabelClearance, kLabelRise, l.line_level,
                                     "the label \"" + l.text + "\"");
      const double x = at.x, y = at.y;
      Label(l.text, x, y);
      if (at.leader) {
        const LineSegment& s = *at.leader;
        const double xy[4] = {s.x1, s.y1, s.x2, s.y2};
        Pline(xy);
        obstacles.lines.push_back(s);
      }
      // The labels after it keep clear of it too.
      obstacles.texts.push_back(TextQuad(x, y, h, 1, 0, vb::Len(l.text)));
    });
  }
}

// SizeGeometry comes first because the railing reads indices 2 and 6 through at(), which throws on
// a shorter array. If BxCl fails, the railing is still attempted with whatever values the arrays
// hold.
void DrawBoxCellElevation(FrmData& f) {
  SizeGeometry(f);
  LinkRoutines& link = Link();
  if (link.BxCl) Skip([&] { link.BxCl(f); });
  if (!link.DrawRailing) return;
  Skip([&] {
    link.DrawRailing(f.Chk("chkRailing").Value(), f.AbtLX.at(2), f.AbtRX.at(2),
                     vb::CSng(TextVal(f, "txtRW", 0)), vb::CSng(TextVal(f, "txtRW", 1)),
                     f.AbtLY.at(6));
  });
}

}  // namespace pontivo::arrangement_drawing
