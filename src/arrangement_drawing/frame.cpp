#include "arrangement_drawing/frame.h"

#include <array>
#include <filesystem>

#include "arrangement_drawing/detail/draw_ops.h"
#include "arrangement_drawing/skip.h"
#include "component_drawing/cad_link.h"
#include "component_drawing/drawing_context.h"
#include "component_drawing/tables_notes.h"
#include "design_input/frm_data.h"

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

void PlaceNamePlateAndTables() {
  component_drawing::DrawingContext& ctx = component_drawing::Ctx();
  ctx.gInsPt = {ctx.gPt3[0] + 5, ctx.gPt2[1] - 2, 0};
  Skip([&] {
    Space().InsertBlock(cad::Point{ctx.gInsPt[0], ctx.gInsPt[1], 0}, kNamePlateBlock, 1, 1, 1,
                        0);
  });
  Skip([&] { component_drawing::MatTable(20, 20); });
  Skip([&] { component_drawing::GenNotes(30, 0); });
}

}  // namespace pontivo::arrangement_drawing
