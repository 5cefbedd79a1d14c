#include "arrangement_drawing/frame.h"

#include <algorithm>
#include <array>
#include <filesystem>

#include "arrangement_drawing/detail/draw_ops.h"
#include "arrangement_drawing/sheet_layout.h"
#include "arrangement_drawing/skip.h"
#include "component_drawing/cad_link.h"
#include "component_drawing/drawing_context.h"
#include "component_drawing/tables_notes.h"
#include "design_input/frm_data.h"
#include "platform/vb/text.h"

namespace pontivo::arrangement_drawing {

using namespace detail;
using design_input::FrmData;

std::string& TitleFontFile() {
  static std::string file;
  return file;
}

void DrawFrameAndTitles(FrmData& f) {
  component_drawing::DrawingContext& ctx = component_drawing::Ctx();
  const double x2 = ctx.gPt2[0];
  const double y2 = ctx.gPt2[1];
  const double y3 = ctx.gPt3[1];
  ctx.gPt3[0] += 5;
  const double p = ctx.gPt3[0];

  const std::array<double, 10> inner{x2 - 5, y2 - 2, x2 - 5, y3 + 2, p + 5,
                                     y3 + 2, p + 5,  y2 - 2, x2 - 5, y2 - 2};
  const std::array<double, 10> outer{x2 - 10, y2 - 4, x2 - 10, y3 + 4, p + 7,
                                     y3 + 4,  p + 7,  y2 - 4,  x2 - 10, y2 - 4};
  for (const auto* frame : {&inner, &outer}) {
    Skip([&] {
      if (f.RetLPts.size() < frame->size()) f.RetLPts.resize(frame->size(), 0.0);
      std::copy(frame->begin(), frame->end(), f.RetLPts.begin());
    });
    Skip([&] { Pline(f.RetLPts); });
  }

  ctx.gInsPt = {p + 5 - 13.5, y2 - 2 + 11.5, 0};
  Skip([&] {
    const std::string text = "Name of Work:" + f.Txt("txtName").Text();
    ctx.gTxt.Create([&]() -> cad::TextBase& {
      return Space().AddMText(cad::Point{ctx.gInsPt[0], ctx.gInsPt[1], ctx.gInsPt[2]}, 13, text);
    });
  });
  ctx.gInsPt[1] += 9;
  Skip([&] { component_drawing::HydTable(ctx.gInsPt[0], ctx.gInsPt[1]); });
  Skip([&] { ctx.gTxt->Height(0.41); });

  Skip([&] {
    const std::string& font = TitleFontFile();
    std::error_code ec;
    if (font.empty() || !std::filesystem::is_regular_file(font, ec)) return;
    if (component_drawing::gCadDoc == nullptr) return;
    component_drawing::gCadDoc->ActiveTextStyle().FontFile(font);
  });
}

namespace {

// Room kept between the views and what is placed beside them.
constexpr double kViewGap = 2;
// Room kept between what is placed and the frame's lower and right edges.
constexpr double kFrameGap = 1;
// The frame's inner edge lies this far right of the views (5 added to the extent, 5 more for
// the frame).
constexpr double kRightMargin = 10;
// The title column over the name plate's corner: the name of work 11.5 and the hydraulics table
// 20.5 above it, both 13.5 left of it.
constexpr double kColumnHeight = 20.5;
constexpr double kColumnTextsLeft = 13.5;

// The name plate's box about its insertion point (the drawing's block; none without it).
Box NamePlateBox() {
  Box box;
  if (component_drawing::gCadDoc == nullptr) return box;
  const cad::Block* block = component_drawing::gCadDoc->Blocks().Find(kNamePlateBlock);
  if (block == nullptr) return box;
  for (int i = 0; i < block->Count(); ++i) {
    box.Take(EntityBox(block->Item(i), component_drawing::gCadDoc));
  }
  return box;
}

double NotesWidth(double height) {
  double width = 0;
  for (const char* note : component_drawing::kGeneralNotes) {
    width = std::max(width, BoxOf(TextQuad(0, 0, height, 1, 0, vb::Len(note))).Width());
  }
  return width;
}

// The title column with its lower right corner at (x, y).
Box TitleColumn(double x, double y, double width) {
  return BoxFrom(x - width, y, x, y + kColumnHeight);
}

}  // namespace

SheetPlacement LayOutSheet(int drawn_from, int section_from, int section_to) {
  component_drawing::DrawingContext& ctx = component_drawing::Ctx();
  cad::Document* doc = component_drawing::gCadDoc;
  std::vector<Box> taken = Clusters(Space(), drawn_from, doc, kViewGap, section_from);
  Box content;
  for (const Box& b : taken) content.Take(b);
  // The extents found so far (the levels above the section, a box culvert's plan) count too.
  content.Take(BoxFrom(ctx.gPt2[0], ctx.gPt2[1], ctx.gPt3[0], ctx.gPt3[1]));

  // The title column at the lower right, moved right or down (whichever widens the sheet less)
  // until it is clear of every view.
  const Box plate = NamePlateBox();
  const double column_width = std::max(plate.empty ? 0.0 : -plate.min_x, kColumnTextsLeft);
  SheetPlacement out;
  double cx = content.max_x + kRightMargin;
  double cy = content.min_y - 2;
  for (int round = 0; round < 64; ++round) {
    const Box column = TitleColumn(cx, cy, column_width).Grown(kViewGap);
    double right = cx, down = cy;
    bool clear = true;
    for (const Box& b : taken) {
      if (!b.Overlaps(column)) continue;
      clear = false;
      right = std::max(right, b.max_x + kViewGap + column_width);
      down = std::min(down, b.min_y - kViewGap - kColumnHeight);
    }
    if (clear) break;
    Box wide = content, deep = content;
    wide.Take(TitleColumn(right, cy, column_width));
    deep.Take(TitleColumn(cx, down, column_width));
    if (wide.Width() * wide.Height() <= deep.Width() * deep.Height()) {
      cx = right;
    } else {
      cy = down;
    }
  }
  out.corner = {cx, cy};
  const Box column = TitleColumn(cx, cy, column_width);
  taken.push_back(column);
  content.Take(column);

  auto place = [&](double w, double h) {
    // Clear of the frame's lower and right edges too.
    const auto at = FreeSpot(taken, content, w, h, kViewGap, cx - kFrameGap, cy + kFrameGap);
    const Box spot = BoxFrom(at[0], at[1], at[0] + w, at[1] + h);
    taken.push_back(spot);
    content.Take(spot);
    return at;
  };

  Skip([&] {
    Box section;
    for (int i = section_from; i < section_to; ++i) section.Take(EntityBox(Space().Item(i), doc));
    if (section.empty) return;
    const auto at = place(section.Width(), section.Height());
    out.section_dx = at[0] - section.min_x;
    out.section_dy = at[1] - section.min_y;
  });
  Skip([&] {
    const auto size = component_drawing::MaterialTableSize();
    const auto at = place(size[0], size[1]);
    out.material = {at[0], at[1] + size[1]};
  });
  {
    const double h = 0.2;
    const double depth = 17 * component_drawing::kNoteSpacing + h;
    const auto at = place(NotesWidth(h), depth);
    out.notes = {at[0], at[1] + depth - h + component_drawing::kNoteSpacing};
  }

  // The frame round it all: left and top from the content, the lower right corner at the
  // name plate.
  ctx.gPt2[0] = content.min_x;
  ctx.gPt2[1] = cy + 2;
  ctx.gPt3[0] = cx - kRightMargin;
  ctx.gPt3[1] = std::max(ctx.gPt3[1], content.max_y);
  return out;
}

void PlaceNamePlateAndTables(const SheetPlacement& placed) {
  component_drawing::DrawingContext& ctx = component_drawing::Ctx();
  ctx.gInsPt = {ctx.gPt3[0] + 5, ctx.gPt2[1] - 2, 0};
  Skip([&] {
    Space().InsertBlock(cad::Point{ctx.gInsPt[0], ctx.gInsPt[1], 0}, kNamePlateBlock, 1, 1, 1,
                        0);
  });
  Skip([&] { component_drawing::MatTable(placed.material[0], placed.material[1]); });
  ctx.gInsPt = {placed.notes[0], placed.notes[1], 0};
  Skip([&] { component_drawing::GenNotes(placed.notes[0], placed.notes[1]); });
}

}  // namespace pontivo::arrangement_drawing
