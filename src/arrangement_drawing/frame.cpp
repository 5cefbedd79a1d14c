#include "arrangement_drawing/frame.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "arrangement_drawing/detail/draw_ops.h"
#include "arrangement_drawing/sheet_layout.h"
#include "arrangement_drawing/skip.h"
#include "cad/text_room.h"
#include "component_drawing/cad_link.h"
#include "component_drawing/clear_place.h"
#include "component_drawing/drawing_context.h"
#include "component_drawing/tables_notes.h"
#include "design_input/frm_data.h"
#include "platform/formkit/forms.h"
#include "platform/vb/text.h"

namespace pontivo::arrangement_drawing {

using namespace detail;
using design_input::FrmData;

std::string& TitleFontFile() {
  static std::string file;
  return file;
}

namespace {

// The frame round the sheet. The frame first widens the upper right extent gPt3 by
// kExtentWidening; the inner frame then lies kInnerSide left of gPt2 and right of gPt3 and
// kInnerEnd below gPt2 and above gPt3; the outer frame lies kOuterLeft further left and
// kOuterRest further out on the other three sides.
constexpr double kExtentWidening = 5;
constexpr double kInnerSide = 5;
constexpr double kInnerEnd = 2;
constexpr double kOuterLeft = 5;
constexpr double kOuterRest = 2;

// The inner frame's lower right corner, where the name plate stands, once the frame has widened
// the extents.
std::array<double, 2> FrameCorner() {
  const component_drawing::DrawingContext& ctx = component_drawing::Ctx();
  return {ctx.gPt3[0] + kInnerSide, ctx.gPt2[1] - kInnerEnd};
}

// The five vertices of a frame, the first repeated as the last.
std::array<double, 10> FrameVertices(double left, double bottom, double right, double top) {
  return {left, bottom, left, top, right, top, right, bottom, left, bottom};
}

// The title column: the name of work and the hydraulics table stand kColumnTextsLeft left of
// the corner, the name of work kNameWidth wide in letters kNameHeight high. Their tops stand
// at least kNameTop and kTableTop above the corner, and the table at least kTableAboveName
// above the name of work; each part keeps kColumnGap from the one below.
constexpr double kColumnTextsLeft = 13.5;
constexpr double kNameWidth = 13;
constexpr double kNameHeight = 0.41;
constexpr double kNameTop = 11.5;
constexpr double kTableAboveName = 9;
constexpr double kColumnGap = 1;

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

}  // namespace

std::string NameOfWork(FrmData& f, double height, double width) {
  return cad::WrappedText("Name of Work:" + f.Txt("txtName").Text(), height, width);
}

TitleColumn MeasureTitleColumn(FrmData& f) {
  const Box plate = NamePlateBox();
  double name_depth = 0;
  Skip([&] {
    name_depth =
        BoxOf(ParagraphQuad(0, 0, kNameHeight, kNameWidth, 0, NameOfWork(f, kNameHeight, kNameWidth)))
            .Height();
  });
  double table_height = 0;
  Skip([&] { table_height = component_drawing::HydraulicsTableSize()[1]; });
  TitleColumn c;
  c.width = std::max(plate.empty ? 0.0 : -plate.min_x, kColumnTextsLeft);
  const double plate_top = plate.empty ? 0.0 : plate.max_y;
  c.name_top = std::max(kNameTop, plate_top + kColumnGap + name_depth);
  c.table_top = c.name_top + std::max(kTableAboveName, kColumnGap + table_height);
  c.height = c.table_top;
  return c;
}

void DrawFrameAndTitles(FrmData& f) {
  component_drawing::DrawingContext& ctx = component_drawing::Ctx();
  const double x2 = ctx.gPt2[0];
  const double y2 = ctx.gPt2[1];
  const double y3 = ctx.gPt3[1];
  ctx.gPt3[0] += kExtentWidening;
  const double p = ctx.gPt3[0];

  const double left = x2 - kInnerSide, bottom = y2 - kInnerEnd;
  const double right = p + kInnerSide, top = y3 + kInnerEnd;
  const std::array<double, 10> inner = FrameVertices(left, bottom, right, top);
  const std::array<double, 10> outer = FrameVertices(left - kOuterLeft, bottom - kOuterRest,
                                                     right + kOuterRest, top + kOuterRest);
  for (const auto* frame : {&inner, &outer}) {
    Skip([&] {
      if (f.RetLPts.size() < frame->size()) f.RetLPts.resize(frame->size(), 0.0);
      std::copy(frame->begin(), frame->end(), f.RetLPts.begin());
    });
    Skip([&] { Pline(f.RetLPts); });
  }

  // The title column stands on the inner frame's lower right corner.
  const std::array<double, 2> corner = FrameCorner();
  const TitleColumn column = MeasureTitleColumn(f);
  ctx.gInsPt = {corner[0] - kColumnTextsLeft, corner[1] + column.name_top, 0};
  Skip([&] {
    // Broken into lines at the height it is given below.
    const std::string text = NameOfWork(f, kNameHeight, kNameWidth);
    ctx.gTxt.Create([&]() -> cad::TextBase& {
      return Space().AddMText(cad::Point{ctx.gInsPt[0], ctx.gInsPt[1], ctx.gInsPt[2]}, kNameWidth,
                              text);
    });
  });
  ctx.gInsPt[1] = corner[1] + column.table_top;
  Skip([&] { component_drawing::HydTable(ctx.gInsPt[0], ctx.gInsPt[1]); });
  Skip([&] { ctx.gTxt->Height(kNameHeight); });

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

double NotesWidth(double height) {
  double width = 0;
  for (const char* note : component_drawing::kGeneralNotes) {
    width = std::max(width, BoxOf(TextQuad(0, 0, height, 1, 0, vb::Len(note))).Width());
  }
  return width;
}

// The title column with its lower right corner at (x, y).
Box ColumnBox(const TitleColumn& c, double x, double y) {
  return BoxFrom(x - c.width, y, x, y + c.height);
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
  // The design window, whose name of work and hydraulics table the column holds.
  const TitleColumn title = MeasureTitleColumn(formkit::Forms::Get<FrmData>());
  SheetPlacement out;
  using Corner = std::array<double, 2>;
  // The views the column at that corner would land on.
  const auto landed_on = [&](const Corner& c) {
    std::vector<const Box*> out;
    const Box column = ColumnBox(title, c[0], c[1]).Grown(kViewGap);
    for (const Box& b : taken) {
      if (b.Overlaps(column)) out.push_back(&b);
    }
    return out;
  };
  // Each move takes it past a view it lands on, right or down: twice the views are enough.
  const std::optional<Corner> found = component_drawing::MoveUntilClear<Corner>(
      Corner{content.max_x + kExtentWidening + kInnerSide, content.min_y - kInnerEnd},
      [&](const Corner& c) { return landed_on(c).empty(); },
      [&](const Corner& c) -> std::optional<Corner> {
        double right = c[0], down = c[1];
        // Past it by a rounding more, so that the column does not land on it again.
        for (const Box* b : landed_on(c)) {
          right = std::max(right, b->max_x + kViewGap + title.width + 1e-6);
          down = std::min(down, b->min_y - kViewGap - title.height - 1e-6);
        }
        Box wide = content, deep = content;
        wide.Take(ColumnBox(title, right, c[1]));
        deep.Take(ColumnBox(title, c[0], down));
        if (wide.Width() * wide.Height() <= deep.Width() * deep.Height()) {
          return Corner{right, c[1]};
        }
        return Corner{c[0], down};
      },
      2 * taken.size() + 2, "the title column");
  // Right of everything there is room.
  const double cx =
      found ? (*found)[0]
            : content.max_x + std::max(kExtentWidening + kInnerSide, kViewGap + title.width);
  const double cy = found ? (*found)[1] : content.min_y - kInnerEnd;
  out.corner = {cx, cy};
  const Box column = ColumnBox(title, cx, cy);
  taken.push_back(column);
  content.Take(column);

  auto place = [&](double w, double h, std::string_view what) {
    // Clear of the frame's lower and right edges too.
    const auto at =
        FreeSpot(taken, content, w, h, kViewGap, cx - kFrameGap, cy + kFrameGap, what);
    const Box spot = BoxFrom(at[0], at[1], at[0] + w, at[1] + h);
    taken.push_back(spot);
    content.Take(spot);
    return at;
  };

  Skip([&] {
    Box section;
    for (int i = section_from; i < section_to; ++i) section.Take(EntityBox(Space().Item(i), doc));
    if (section.empty) return;
    const auto at = place(section.Width(), section.Height(), "the stream section");
    out.section_dx = at[0] - section.min_x;
    out.section_dy = at[1] - section.min_y;
  });
  Skip([&] {
    const auto size = component_drawing::MaterialTableSize();
    const auto at = place(size[0], size[1], "the material table");
    out.material = {at[0], at[1] + size[1]};
  });
  {
    const double h = 0.2;
    const double depth = 17 * component_drawing::kNoteSpacing + h;
    const auto at = place(NotesWidth(h), depth, "the general notes");
    out.notes = {at[0], at[1] + depth - h + component_drawing::kNoteSpacing};
  }

  // The frame round it all: left and top from the content, the lower right corner at the
  // name plate.
  ctx.gPt2[0] = content.min_x;
  ctx.gPt2[1] = cy + kInnerEnd;
  ctx.gPt3[0] = cx - kInnerSide - kExtentWidening;
  ctx.gPt3[1] = std::max(ctx.gPt3[1], content.max_y);
  return out;
}

void PlaceNamePlateAndTables(const SheetPlacement& placed) {
  component_drawing::DrawingContext& ctx = component_drawing::Ctx();
  const std::array<double, 2> corner = FrameCorner();
  ctx.gInsPt = {corner[0], corner[1], 0};
  Skip([&] {
    Space().InsertBlock(cad::Point{ctx.gInsPt[0], ctx.gInsPt[1], 0}, kNamePlateBlock, 1, 1, 1,
                        0);
  });
  Skip([&] { component_drawing::MatTable(placed.material[0], placed.material[1]); });
  ctx.gInsPt = {placed.notes[0], placed.notes[1], 0};
  Skip([&] { component_drawing::GenNotes(placed.notes[0], placed.notes[1]); });
}

}  // namespace pontivo::arrangement_drawing
