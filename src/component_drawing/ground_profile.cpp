/*
 * Draws the ground profile from the MSFG1 grids: first the cross-section of grids 0 to 3 with its
 * table of chainages and levels, then the working section of grid 4. Both passes feed their points
 * through Collect, which shares the vertex index and the running datum in the drawing context. The
 * order matters: the second pass resets the counters and the datum that the table is placed from,
 * and compares its left end with the one the first pass stored.
 */
#include "component_drawing/ground_profile.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "component_drawing/cad_link.h"
#include "component_drawing/drawing_context.h"
#include "design_input/compartment_grid.h"
#include "design_input/design_globals.h"
#include "design_input/frm_data.h"
#include "platform/formkit/grid.h"
#include "platform/formkit/prompts.h"
#include "platform/formkit/trap.h"
#include "platform/vb/error.h"
#include "platform/vb/number.h"

namespace pontivo::component_drawing {

namespace {

namespace fk = formkit;

constexpr int kSubSections = 4;
constexpr int kWorkingSection = 4;
// A quarter turn, as the labels are written.
constexpr double kLabelRotation = 282.7433388230811 / 180;
constexpr double kLabelWidth = 0.81;
constexpr double kLabelSpacing = 0.21;

using design_input::SectionPoint;
using design_input::SectionPoints;

// A grid counts when it holds two ground points or more.
bool Filled(const std::vector<SectionPoint>& points) { return points.size() >= 2; }

// A running count kept in a 16-bit counter, as the context holds it.
std::int16_t Count16(long value) {
  if (value > INT16_MAX || value < INT16_MIN) throw vb::VbError(vb::kOverflow);
  return static_cast<std::int16_t>(value);
}

cad::Block& Space() {
  if (gCadSpace == nullptr) throw vb::VbError(vb::kObjectVariableNotSet);
  return *gCadSpace;
}

cad::Point Pt(const std::array<double, 3>& p) { return {p[0], p[1], 0}; }

// Adds a ground point as a vertex and lowers the datum to a non-zero level below it.
void Collect(DrawingContext& c, const SectionPoint& p, std::vector<double>& xy) {
  const double chainage = p.chainage;
  const double level = p.level;
  const std::size_t i = static_cast<std::size_t>(c.gPtIdx);
  if (2 * i + 1 >= xy.size()) throw vb::VbError(vb::kSubscriptOutOfRange);
  xy[2 * i] = chainage;
  xy[2 * i + 1] = level;
  c.gPtIdx = Count16(c.gPtIdx + 1L);
  // A level of 0 is still drawn as a vertex but does not pull the datum down.
  if (level < c.gDatum && level != 0) c.gDatum = level;
}

// The text of a level cell: a number as "#0.000", any other text as it stands.
std::string LevelText(const std::string& cell) {
  double value = 0;
  if (vb::TryParseNumber(cell, value)) return vb::Format(value, "#0.000");
  return cell;
}

void Label(DrawingContext& c, const std::string& text) {
  c.gTxt.Create([&]() -> cad::TextBase& {
    return Space().AddText(text, Pt(c.gInsPt), c.gTxtHt);
  });
  c.gTxt->Rotation(kLabelRotation);
  c.gTxt->ScaleFactor(kLabelWidth);
}

void Line(DrawingContext& c, double x1, double y1, double x2, double y2) {
  c.gLinePts = {x1, y1, x2, y2};
  c.gPline.Create([&]() -> cad::LightWeightPolyline& {
    return Space().AddLightWeightPolyline(std::span<const double>(c.gLinePts));
  });
}

// Part A: the cross-section, its labels and the level table.
void CrossSection(DrawingContext& c, design_input::FrmData& f) {
  std::vector<SectionPoint> sections[kSubSections];
  for (int g = 0; g < kSubSections; ++g) sections[g] = SectionPoints(f.Grid("MSFG1", g));
  // Counting goes on from the gPtCount found on entry, and Collect likewise from gPtIdx and
  // gDatum; nothing in this pass resets them, so they must be set before DrawLSec is called.
  long count = c.gPtCount;
  for (const auto& points : sections) {
    if (Filled(points)) count += static_cast<long>(points.size());
  }
  c.gPtCount = Count16(count);
  // With no filled grid the pass ends here, before xy[0] is read from an empty list.
  if (c.gPtCount <= 0) throw vb::VbError(vb::kSubscriptOutOfRange);
  std::vector<double> xy(2 * static_cast<std::size_t>(c.gPtCount));
  for (const auto& points : sections) {
    if (!Filled(points)) continue;
    for (const SectionPoint& p : points) Collect(c, p, xy);
  }
  c.gPt2[0] = xy[0];
  // At least 10 below the lowest level collected, on a whole number: 98.4 gives 88.
  c.gDatum = std::floor(c.gDatum - 10);

  bool labelled = false;
  for (int g = 0; g < kSubSections; ++g) {
    const fk::FlexGrid& grid = f.Grid("MSFG1", g);
    // Labelling stops at the first unfilled grid, whereas the vertex loop above skips it and goes
    // on.
    if (!Filled(sections[g])) break;
    for (const SectionPoint& p : sections[g]) {
      const int r = p.row;
      const double chainage = p.chainage;
      double x = chainage + c.gTxtHt / 2;
      // Keeps neighbouring labels from overprinting: with text height 0.2, chainages 10 and 10.1
      // ask for x 10.1 and 10.2, and the second moves to 10.31. The labelled flag keeps a
      // gLSecLastX from an earlier run out of the test.
      if (labelled && std::fabs(x - c.gLSecLastX) < kLabelSpacing) x = c.gLSecLastX + kLabelSpacing;
      if (g == 0 && r == 1) {
        c.gLSecMinX = c.gLSecMaxX = x;
      } else if (x > c.gLSecMaxX) {
        c.gLSecMaxX = x;
      }
      c.gInsPt = {x, c.gDatum, 0};
      // The sign is dropped in the text only: chainage -5 reads "5.00" but stands at its own x.
      Label(c, vb::Format(std::fabs(chainage), "#0.00"));
      c.gInsPt = {x, c.gDatum + 1.2, 0};
      Label(c, LevelText(grid.TextMatrix(r, 2)));
      c.gLSecLastX = x;
      labelled = true;
    }
  }

  c.gPline.Create([&]() -> cad::LightWeightPolyline& { return Space().AddLightWeightPolyline(xy); });
  c.gPline->Color(3);
  c.gPline->Update();

  // Without labels the table has no extent of this run: it is left out.
  if (labelled) {
    // Whole ends let the tick marks below step by 1 and land on both: labels from 0.1 to 40.1 give
    // a table from 0 to 41.
    c.gLSecMinX = std::nearbyint(c.gLSecMinX);
    c.gLSecMaxX = std::nearbyint(c.gLSecMaxX) + 1;
    for (double dy : {-0.2, 1.0, 2.2}) {
      Line(c, c.gLSecMinX, c.gDatum + dy, c.gLSecMaxX, c.gDatum + dy);
    }
    c.gPline->Update();
    // The shared dimension point serves here as a scratch position for the row headings and later
    // the ticks.
    auto& p = design_input::gDimP1;
    p[0] = c.gLSecMinX - 1.5;
    p[1] = c.gDatum + 0.3;
    c.gTxt.Create([&]() -> cad::TextBase& { return Space().AddText("Chn.", Pt(p), c.gTxtHt); });
    p[1] = c.gDatum + 1.5;
    c.gTxt.Create([&]() -> cad::TextBase& { return Space().AddText("RLs.", Pt(p), c.gTxtHt); });
  }
  gCadDoc->SetVariable("PDMODE", vb::Variant(2));
  gCadDoc->SetVariable("PDSIZE", vb::Variant(0.09));
  if (!labelled) return;
  // One column per unit with both ends included: 0 to 41 makes 42 columns of three points each.
  // The limit is tested before the first point is added.
  const double columns = c.gLSecMaxX - c.gLSecMinX + 1;
  if (columns > kMaxTickColumns) {
    fk::MsgBox(kMsgTooManyTicks);
    return;
  }
  auto& p = design_input::gDimP1;
  for (double k = 0; k < columns; k += 1) {
    p[0] = c.gLSecMinX + k;
    for (double dy : {-0.2, 1.0, 2.2}) {
      p[1] = c.gDatum + dy;
      c.gPline.Clear();
      Space().AddPoint(Pt(p));
    }
  }
}

// Part B: the working section.
void WorkingSection(DrawingContext& c, design_input::FrmData& f) {
  // Starts above ordinary levels so that the first non-zero one replaces it; with none, the datum
  // ends at 4990.
  c.gDatum = 5000;
  c.gTxtHt = 0.2;
  c.gPtCount = 0;
  c.gPtIdx = 0;
  const std::vector<SectionPoint> section = SectionPoints(f.Grid("MSFG1", kWorkingSection));
  const int points = static_cast<int>(section.size());
  // The count is 2 even for one point or none, and a single point still passes through Collect, so
  // its level can set the datum.
  c.gPtCount = Count16(Filled(section) ? points : 2);
  std::vector<double> xy(2 * static_cast<std::size_t>(std::max<int>(c.gPtCount, points)));
  for (const SectionPoint& p : section) Collect(c, p, xy);
  // A single point (or none) is no line; the room for two vertices is not drawn to (0, 0).
  if (points >= 2) {
    c.gPline.Create([&]() -> cad::LightWeightPolyline& {
      return Space().AddLightWeightPolyline(xy);
    });
    c.gPline->Update();
  }
  // The left extent only moves outwards, so it keeps the smaller first chainage of the two
  // sections.
  if (points >= 1 && xy[0] < c.gPt2[0]) c.gPt2[0] = xy[0];
  c.gDatum = std::floor(c.gDatum - 10);
}

}  // namespace

void DrawLSec(design_input::FrmData& f) {
  DrawingContext& c = Ctx();
  fk::Trapped([&] {
    // An error thrown here leaves the whole trapped block, so the working section is not drawn and
    // its resets do not happen.
    CrossSection(c, f);
    WorkingSection(c, f);
  });
}

}  // namespace pontivo::component_drawing
