// The stream longitudinal section: the bed of the stream up-stream and down-stream of the site,
// from the grid of the gradient dialog frmHGrade2, drawn with chainages divided by 10 and
// levels at their true reduced level (plotted at 1:100: horizontal 1:1000, vertical 1:100).
// The site (chainage 0) lies at x = -100; up-stream points lie left of it, down-stream points
// right of it.
//
//        level labels   |      profile (colour 4)
//                 B + 1 |   /\__   ___
//                 B     +----------------------   datum line      (xL, B) .. (xR, B)
//                       |  levels, rotated     |                   B .. B - 1.31
//                       +----------------------   row divider
//                       |  chainages, rotated  |                   B - 1.31 .. B - 2.5
//                       +----------------------   bottom line
//                           Nalla LSection        (xT, B - 4.1), height 3h
//                           SCALE HOR 1:1000      (xT, B - 4.8)
//                               VER 1:100         (xT + 1.15, B - 5.18)
//                      Name of Work:...           (xT - 7, B - 6.18), paragraph width 14,
//                                                  broken into lines at that width
//
// B is the lowest non-zero level rounded down, less 1; T the highest non-zero level rounded
// (halves to even), plus 1. A level cell that is empty or 0 is a point whose level is not
// known: it takes no part in B and T and gives no vertex of the profile (its texts are still
// written). A section without any non-zero level is not drawn.

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "arrangement_drawing/detail/draw_ops.h"
#include "arrangement_drawing/frame.h"
#include "arrangement_drawing/sheet_layout.h"
#include "arrangement_drawing/skip.h"
#include "component_drawing/cad_link.h"
#include "component_drawing/drawing_context.h"
#include "design_input/frm_data.h"
#include "design_input/placeholders.h"
#include "platform/formkit/form.h"
#include "platform/formkit/grid.h"
#include "platform/vb/error.h"
#include "platform/vb/number.h"
#include "platform/vb/text.h"

namespace pontivo::arrangement_drawing {

using namespace detail;
using design_input::FrmData;
namespace fk = formkit;

namespace {

// A quarter turn, reading upwards, as the chainage and level figures stand.
constexpr double kFigureRotation = 90 * 3.14159265358979 / 180;
constexpr double kFigureWidth = 0.81;
// The first data row of the gradient grid (rows 0 and 1 are headings).
constexpr int kFirstRow = 2;

// The frame of the section worked out from its rows.
struct Extent {
  bool has_level = false;  // some level is non-zero
  double base = 0;         // B
  double top = 0;          // T
  double x_left = 0;       // xL
  double x_right = 0;      // xR
  double x_title = 0;      // xT
};

double UpX(double u) { return -u / 10 - 100; }
double DownX(double d) { return d / 10 - 100; }

// Non-zero values only: the smallest and largest levels, the largest chainages.
Extent Measure(const std::vector<BedRow>& rows) {
  double lmin = std::numeric_limits<double>::infinity();
  double lmax = 0;
  double umax = 0;
  double dmax = 0;
  for (const BedRow& r : rows) {
    for (double level : {r.gu, r.gd}) {
      if (level != 0 && level < lmin) lmin = level;
      if (level != 0 && level > lmax) lmax = level;
    }
    if (r.u != 0 && r.u > umax) umax = r.u;
    if (r.d != 0 && r.d > dmax) dmax = r.d;
  }
  Extent e;
  e.has_level = std::isfinite(lmin);
  if (!e.has_level) return e;
  e.base = vb::Int(lmin) - 1;
  e.top = vb::RoundHalfEven(lmax) + 1;
  e.x_left = UpX(umax);
  e.x_right = DownX(dmax);
  e.x_title = vb::RoundHalfEven(dmax - umax) / 20 - 100;
  return e;
}

// The whole levels of the scale, B to T. A scale beyond the 16-bit count of labels (a mistyped
// level) is an overflow: no labels rather than millions of them.
std::vector<double> ScaleLevels(const Extent& e) {
  const double count = e.top - e.base + 1;
  if (count > INT16_MAX) throw vb::VbError(vb::kOverflow);
  std::vector<double> out;
  for (int i = 0; i < static_cast<int>(count); ++i) out.push_back(e.base + i);
  return out;
}

// The "Name of Work:" paragraph text under the title is this wide.
constexpr double kNameWidth = 14;

// The section's figures, each as its text and insertion point before the move.
struct Placed {
  std::string text;
  double x, y;
};
std::vector<Placed> Figures(const std::vector<BedRow>& rows, double b, double h) {
  std::vector<Placed> out;
  for (const BedRow& r : rows) {
    out.push_back({vb::Format(std::abs(r.u), "#0.0#"), UpX(r.u) + h / 2, b - 2.3});
    out.push_back({vb::Format(r.gu, "#0.000"), UpX(r.u) + h / 2, b - 1.2});
    out.push_back({vb::Format(r.d, "#0.0#"), DownX(r.d) + h / 2, b - 2.3});
    out.push_back({vb::Format(r.gd, "#0.000"), DownX(r.d) + h / 2, b - 1.2});
  }
  return out;
}

// A figure of the table: turned a quarter, narrowed, centred on the vertical through x.
void Figure(const std::string& text, double x, double y) {
  component_drawing::DrawingContext& ctx = component_drawing::Ctx();
  Skip([&] { Label(text, x, y); });
  Skip([&] { ctx.gTxt->Rotation(kFigureRotation); });
  Skip([&] { ctx.gTxt->ScaleFactor(kFigureWidth); });
}

void SingleLine(double x1, double y1, double x2, double y2) {
  component_drawing::DrawingContext& ctx = component_drawing::Ctx();
  ctx.gLinePts = {x1, y1, x2, y2};
  Skip([&] { Pline(ctx.gLinePts); });
}

void DrawSection(FrmData& f, const std::vector<BedRow>& rows) {
  component_drawing::DrawingContext& ctx = component_drawing::Ctx();
  const Extent e = Measure(rows);
  if (!e.has_level) return;
  const double h = ctx.gTxtHt;
  const double b = e.base;

  for (const Placed& p : Figures(rows, b, h)) Figure(p.text, p.x, p.y);

  // Up-stream points in row order, then down-stream points in row order.
  std::vector<double> profile;
  for (const BedRow& r : rows) {
    if (r.gu != 0) profile.insert(profile.end(), {UpX(r.u), r.gu});
  }
  for (const BedRow& r : rows) {
    if (r.gd != 0) profile.insert(profile.end(), {DownX(r.d), r.gd});
  }
  if (profile.size() >= 4) {
    Skip([&] { Pline(profile); });
    Skip([&] { ctx.gPline->Color(4); });
    Skip([&] { ctx.gPline->Update(); });
  }

  const double xl = e.x_left, xr = e.x_right, bd = b;
  SingleLine(xl, bd, xr, bd);
  SingleLine(xl, bd - 1.31, xr, bd - 1.31);
  SingleLine(xl, bd - 2.5, xr, bd - 2.5);
  SingleLine(xl, bd, xl, e.top);

  // One label per whole level from B to T, stating the true level.
  Skip([&] {
    for (double v : ScaleLevels(e)) {
      Skip([&] { Label(vb::CStr(v), xl - 1, v - h / 2, h); });
    }
  });

  const double xt = e.x_title;
  Skip([&] { Label("Nalla LSection", xt, bd - 4.1, 3 * h); });
  Skip([&] { Label("SCALE HOR 1:1000", xt, bd - 4.8, h); });
  Skip([&] { ctx.gTxt->ScaleFactor(1); });
  Skip([&] { Label("VER 1:100", xt + 1.15, bd - 5.18, h); });
  Skip([&] { ctx.gTxt->ScaleFactor(1); });
  ctx.gInsPt = {xt - 7, bd - 6.18, 0};
  Skip([&] {
    if (component_drawing::gCadDoc == nullptr) throw vb::VbError(vb::kObjectVariableNotSet);
    // Broken into lines at the drawing's text size, which the paragraph text takes.
    const double height = component_drawing::gCadDoc->GetVariable("TEXTSIZE").ToDouble();
    const std::string text = NameOfWork(f, height, kNameWidth);
    ctx.gTxt.Create([&]() -> cad::TextBase& {
      return Space().AddMText(cad::Point{ctx.gInsPt[0], ctx.gInsPt[1], 0}, kNameWidth, text);
    });
  });
  Skip([&] { ctx.gTxt->Update(); });
}

// Unloads the gradient dialog when the section is done with it, whatever way it ends.
class UnloadAtEnd {
 public:
  explicit UnloadAtEnd(fk::Form*& dialog) : dialog_(dialog) {}
  UnloadAtEnd(const UnloadAtEnd&) = delete;
  UnloadAtEnd& operator=(const UnloadAtEnd&) = delete;
  ~UnloadAtEnd() {
    if (dialog_ == nullptr) return;
    Skip([&] {
      if (dialog_->Loaded()) dialog_->Unload();
    });
  }

 private:
  fk::Form*& dialog_;
};

}  // namespace

std::vector<BedRow> ReadStreamBed() {
  fk::Form* dialog = nullptr;
  const UnloadAtEnd unload(dialog);
  Skip([&] { dialog = &design_input::LinkedWindow("frmHGrade2"); });
  if (dialog == nullptr) return {};
  // Its load reads the project's Data.vd1 and works the gradient out again.
  Skip([&] { dialog->Show(fk::ShowMode::kModeless); });

  std::vector<BedRow> rows;
  const bool read = Skip([&] {
    const fk::FlexGrid& grid = dialog->Grid("MSFG");
    if (grid.Rows() <= kFirstRow + 1) return;
    // A cell that cannot be read as a number stays 0.
    const auto cell = [&](int r, int c) {
      double value = 0;
      Skip([&] { value = vb::Val(grid.TextMatrix(r, c)); });
      return value;
    };
    for (int r = kFirstRow; r < grid.Rows(); ++r) {
      rows.push_back(BedRow{cell(r, 1), cell(r, 2), cell(r, 3), cell(r, 4)});
    }
  });
  if (!read) return {};
  Skip([&] {
    if (rows.empty()) return;
    const auto n = static_cast<long>(rows.size());
    if (n > INT16_MAX) throw vb::VbError(vb::kOverflow);
    component_drawing::Ctx().gPtCount = static_cast<std::int16_t>(n);
  });
  return rows;
}

void DrawStreamLSection(FrmData& f, const std::vector<BedRow>& rows) {
  if (rows.empty()) return;
  DrawSection(f, rows);
}

void DrawStreamLSection(FrmData& f) { DrawStreamLSection(f, ReadStreamBed()); }

}  // namespace pontivo::arrangement_drawing
