#include "arrangement_drawing/draw_run.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

#include "arrangement_drawing/routines.h"
#include "component_drawing/cad_link.h"
#include "component_drawing/drawing_context.h"
#include "component_drawing/foundation_plan.h"
#include "arrangement_drawing/elevation.h"
#include "arrangement_drawing/frame.h"
#include "arrangement_drawing/detail/draw_ops.h"
#include "cad/document.h"
#include "cad/dxf.h"
#include "cad/entities.h"
#include "platform/vb/error.h"
#include "arrangement_drawing/side_view.h"
#include "arrangement_drawing/skip.h"
#include "component_drawing/cad_connect.h"
#include "design_input/frm_data.h"
#include "design_input/placeholders.h"
#include "design_input/project_files.h"
#include "platform/formkit/forms.h"
#include "platform/formkit/prompts.h"
#include "platform/vb/number.h"

namespace pontivo::arrangement_drawing {

namespace fs = std::filesystem;
using design_input::FrmData;

namespace {

// The project drawing is there, or is copied from the template now. False (after a message
// naming the template) when the project folder has no drawing and there is no template to copy.
// A folder that is not there is left to the connection, which reports the missing drawing.
bool EnsureDrawing(const std::string& path) {
  const fs::path file(path);
  const fs::path folder = file.parent_path();
  std::error_code ec;
  if (fs::exists(file, ec) || folder.empty() || !fs::is_directory(folder, ec)) return true;
  const fs::path template_file = design_input::TemplateDrawingPath();
  if (template_file.empty() || !fs::is_regular_file(template_file, ec)) {
    formkit::MsgBox("Template drawing not found: " + template_file.string());
    return false;
  }
  // The copy would fail, or (for the superuser) make a drawing the save then refuses.
  if (cad::RefusesWrites(folder)) {
    formkit::MsgBox(std::string(kFolderReadOnly) + folder.string());
    return false;
  }
  Skip([&] { design_input::CopyTemplateDrawing(folder); });
  return true;
}

}  // namespace

DrawnBox DrawnExtents(const cad::Block& space, int from) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  DrawnBox box{kInf, kInf, -kInf, -kInf};
  auto take = [&box](double x, double y) {
    box.min_x = std::min(box.min_x, x);
    box.min_y = std::min(box.min_y, y);
    box.max_x = std::max(box.max_x, x);
    box.max_y = std::max(box.max_y, y);
  };
  for (int i = std::max(from, 0); i < space.Count(); ++i) {
    const cad::Entity& e = space.Item(i);
    if (const auto* p = dynamic_cast<const cad::LightWeightPolyline*>(&e)) {
      const auto& xy = p->Coordinates();
      for (std::size_t k = 1; k < xy.size(); k += 2) take(xy[k - 1], xy[k]);
    } else if (const auto* l = dynamic_cast<const cad::Line*>(&e)) {
      take(l->StartPoint().x, l->StartPoint().y);
      take(l->EndPoint().x, l->EndPoint().y);
    }
  }
  if (!std::isfinite(box.min_y)) throw vb::VbError(vb::kInvalidProcedureCall);
  return box;
}

double LowestY(const cad::Block& space, int from) { return DrawnExtents(space, from).min_y; }

void TakeInDrawn(const cad::Block& space, int from) {
  const DrawnBox box = DrawnExtents(space, from);
  component_drawing::DrawingContext& ctx = component_drawing::Ctx();
  ctx.gPt2[0] = std::min(ctx.gPt2[0], box.min_x);
  ctx.gPt2[1] = std::min(ctx.gPt2[1], box.min_y);
  ctx.gPt3[0] = std::max(ctx.gPt3[0], box.max_x);
  ctx.gPt3[1] = std::max(ctx.gPt3[1], box.max_y);
}

void ApplyBoxReturnDefaults(FrmData& f) {
  Skip([&] {
    if (vb::Val(f.Txt("txtNCell").Text()) == 0) f.Txt("txtNCell").SetText("2");
  });
  Skip([&] {
    if (vb::Val(f.Txt("txtHCell").Text()) == 0) f.Txt("txtHCell").SetText("3.2");
  });
  Skip([&] {
    if (!f.Opt("optReturn", 1).Value()) return;
    const double length = vb::Int(vb::Val(f.Txt("txtNCell").Text())) * 2.74 + 2 * 0.61;
    const std::string text = vb::CStr(length);
    f.Txt("txtRW", 0).SetText(text);
    f.Txt("txtRW", 1).SetText(text);
    const std::string height = f.Txt("txtHCell").Text();
    for (int i : {2, 3, 6, 7}) f.Txt("txtRW", i).SetText(height);
  });
}

void RunDraw(FrmData& f) {
  // Draw is offered only after a Calculate has filled the results.
  if (!f.Cmd("cmdDraw").Enabled()) {
    formkit::MsgBox(kCalculateFirst);
    return;
  }
  // CPBCom: nothing to do.
  LinkRoutines& link = Link();
  if (link.chkB4Draw && !link.chkB4Draw(f)) return;

  component_drawing::DrawingContext& ctx = component_drawing::Ctx();
  component_drawing::gCadConnected = false;
  SizeGeometry(f);
  Skip([&] { ctx.gDimColor = vb::CSng(vb::Val(f.Txt("txtDmC").Text())); });
  ctx.gPt2[2] = 0;
  ctx.gPt3[2] = 0;
  // The right extent is found afresh in every run.
  ctx.gPt3[0] = 0;

  std::string path;
  Skip([&] { path = component_drawing::ProjectDrawingPath(f.Txt("txtProjDir").Text()); });
  if (!EnsureDrawing(path)) return;
  if (link.ConnectCAD) {
    Skip([&] {
      std::string layer = f.Txt("txtLayer").Text();
      link.ConnectCAD(path, layer, f.Cbo("cmbApplication").ListIndex());
    });
  }
  if (!component_drawing::gCadConnected) {
    formkit::MsgBox(kNotConnected);
    return;
  }
  Skip([&] { f.Txt("txtLayer").SetText(component_drawing::gCadLayer); });
  // What this run draws starts here; the entities before it belong to earlier runs and others.
  int drawn_before_run = 0;
  Skip([&] { drawn_before_run = detail::Space().Count(); });
  ctx.gDatum = 5000;
  ctx.gTxtHt = 0.2;
  ctx.gPtCount = 0;
  ctx.gPtIdx = 0;
  ApplyBoxReturnDefaults(f);
  if (link.DrawLSec) Skip([&] { link.DrawLSec(f); });

  const std::vector<LevelLabel> level_labels = DrawWaterLevels(f);
  Skip([&] { ctx.gMidX = vb::Val(f.Txt("txtMid").Text()); });
  bool box_cell = false;
  Skip([&] { box_cell = f.Chk("chkBoxCell").Value() == 1; });
  if (box_cell) {
    DrawBoxCellElevation(f);
  } else {
    DrawSlabElevation(f);
  }
  DrawLevelLabels(level_labels, drawn_before_run);
  DrawReturnWallsElevation(f, drawn_before_run);
  DrawSideView(f);

  // Foundation plan, hung under the elevation at the left abutment's section vertex 4.
  Skip([&] { ctx.gInsPt[0] = f.AbtLX.at(4); });
  int drawn_before_plan = 0;
  Skip([&] { drawn_before_plan = detail::Space().Count(); });
  Skip([&] { component_drawing::Pln(f); });
  // A box plan sets no lower extent: it is the plan's lowest y less the title offset of 3.
  if (box_cell) {
    Skip([&] { ctx.gPt2[1] = LowestY(detail::Space(), drawn_before_plan) - 3; });
  }
  // The extents found so far miss a New-type pier side view and a plan whose skewed walls or
  // aprons reach below its title: the frame takes in everything drawn up to here.
  Skip([&] { TakeInDrawn(detail::Space(), drawn_before_run); });
  // The stream bed is read first: the sheet keeps room for its section.
  const std::vector<BedRow> bed = ReadStreamBed();
  SheetPlacement placed;
  Skip([&] { placed = LayOutSheet(f, drawn_before_run, bed); });
  DrawFrameAndTitles(f);
  DrawStreamLSection(f, bed, placed.section_dx, placed.section_dy);
  PlaceNamePlateAndTables(placed);

  // A drawing that cannot be saved is reported; the file on disk stays as it was. A saved
  // drawing is shown with the viewer command.
  bool saved = false;
  try {
    component_drawing::SaveDrawing();
    saved = true;
  } catch (const std::exception& e) {
    formkit::MsgBox("The drawing could not be saved: " + path + "\n" + e.what());
  }
  Skip([&] {
    if (component_drawing::gCadDoc != nullptr) component_drawing::gCadDoc->Regen(true);
  });
  if (saved) component_drawing::ShowInViewer(path, component_drawing::DrawingShown::kJustWritten);
}

void InstallDrawing() {
  design_input::SetDrawHandler([] {
    RunDraw(formkit::Forms::Get<FrmData>());
  });
}

}  // namespace pontivo::arrangement_drawing
