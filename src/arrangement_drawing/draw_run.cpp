#include "arrangement_drawing/draw_run.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

#include "arrangement_drawing/detail/draw_ops.h"
#include "arrangement_drawing/elevation.h"
#include "arrangement_drawing/frame.h"
#include "arrangement_drawing/routines.h"
#include "arrangement_drawing/sheet_layout.h"
#include "arrangement_drawing/side_view.h"
#include "arrangement_drawing/skip.h"
#include "cad/document.h"
#include "cad/dxf.h"
#include "cad/entities.h"
#include "component_drawing/cad_connect.h"
#include "component_drawing/cad_link.h"
#include "component_drawing/drawing_context.h"
#include "component_drawing/foundation_plan.h"
#include "design_input/frm_data.h"
#include "design_input/placeholders.h"
#include "design_input/project_files.h"
#include "design_input/return_walls.h"
#include "platform/formkit/forms.h"
#include "platform/formkit/prompts.h"
#include "platform/vb/error.h"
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
  // A save another copy left stopped in the folder that cannot be finished refuses the copy
  // with a message naming the folder: nothing is drawn then.
  try {
    design_input::CopyTemplateDrawing(folder);
  } catch (const vb::VbError& e) {
    if (!fs::exists(folder / design_input::kProjectDrawingFile, ec)) {
      formkit::MsgBox(e.description());
      return false;
    }
  }
  return true;
}

// Room kept between the views the run moves and what they would land on.
constexpr double kViewClearance = 2;
// Room kept between the level table under the elevation and the lowest thing above it.
constexpr double kTableClearance = 1;
// The level table under the elevation lies within this height above the datum (its labels
// included); the ground lines above it start 10 over the datum.
constexpr double kTableTop = 5;

void AddRange(SheetView& view, int from, int to) {
  if (to <= from) return;
  if (!view.ranges.empty() && view.ranges.back().second == from) {
    view.ranges.back().second = to;
  } else {
    view.ranges.emplace_back(from, to);
  }
}

SheetView& View(const char* name) {
  auto& views = LastSheet().views;
  for (SheetView& v : views) {
    if (v.name == name) return v;
  }
  views.push_back(SheetView{name, {}});
  return views.back();
}

int Drawn() {
  int n = 0;
  Skip([&] { n = detail::Space().Count(); });
  return n;
}

// The ground profile's level table (every entity of the profile step that lies within
// kTableTop above the datum) goes its own view; the ground lines stay with the elevation.
void RecordGroundProfile(int from, int to) {
  const double datum = component_drawing::Ctx().gDatum;
  for (int i = from; i < to; ++i) {
    const Box b = EntityBox(detail::Space().Item(i), component_drawing::gCadDoc);
    const bool table = !b.empty && b.max_y < datum + kTableTop;
    AddRange(View(table ? kViewLevelTable : kViewElevation), i, i + 1);
  }
}

// The level table under the elevation moves down, whole metres at a time and the datum with it
// (the later views hang from the datum), until it stands kTableClearance under the lowest
// thing drawn for the elevation so far (a deep footing, a low scour line).
void KeepLevelTableUnder(int elevation_from, int elevation_to) {
  const SheetView& table = View(kViewLevelTable);
  Box table_box;
  for (const auto& [from, to] : table.ranges) {
    for (int i = from; i < to; ++i) {
      table_box.Take(EntityBox(detail::Space().Item(i), component_drawing::gCadDoc));
    }
  }
  if (table_box.empty) return;
  double lowest = std::numeric_limits<double>::infinity();
  for (const auto& [from, to] : View(kViewElevation).ranges) {
    for (int i = std::max(from, elevation_from); i < std::min(to, elevation_to); ++i) {
      const Box b = EntityBox(detail::Space().Item(i), component_drawing::gCadDoc);
      if (!b.empty) lowest = std::min(lowest, b.min_y);
    }
  }
  const double drop = std::ceil(table_box.max_y + kTableClearance - lowest);
  if (!(drop > 0) || !std::isfinite(drop)) return;
  MoveDrawn(detail::Space(), table.ranges, 0, -drop);
  component_drawing::Ctx().gDatum -= drop;
}

// The side view stands where its Parts put it unless that lands it on the elevation, its
// table or the plan: then it moves right, as a whole, until it is kViewClearance clear of them.
void PlaceSideView(int run_from) {
  const SheetView& side = View(kViewSide);
  std::vector<Box> moving, fixed;
  auto in_side = [&](int i) {
    return std::any_of(side.ranges.begin(), side.ranges.end(),
                       [i](const auto& r) { return i >= r.first && i < r.second; });
  };
  for (int i = run_from; i < detail::Space().Count(); ++i) {
    const Box b = EntityBox(detail::Space().Item(i), component_drawing::gCadDoc);
    if (b.empty) continue;
    (in_side(i) ? moving : fixed).push_back(b);
  }
  double dx = RightShiftClear(moving, fixed, kViewClearance);
  if (dx < 0) {
    // No clear place found (recorded): right of everything there is one.
    Box all_fixed, all_moving;
    for (const Box& b : fixed) all_fixed.Take(b);
    for (const Box& b : moving) all_moving.Take(b);
    if (all_fixed.empty || all_moving.empty) return;
    dx = std::max(0.0, all_fixed.max_x + kViewClearance - all_moving.min_x);
  }
  MoveDrawn(detail::Space(), side.ranges, dx, 0);
}

}  // namespace

SheetRecord& LastSheet() {
  static SheetRecord record;
  return record;
}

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
    if (vb::Val(f.Txt("txtNCell").Text()) == 0) {
      f.Txt("txtNCell").SetText(design_input::kBoxReturnDefaultCells);
    }
  });
  Skip([&] {
    if (vb::Val(f.Txt("txtHCell").Text()) == 0) {
      f.Txt("txtHCell").SetText(design_input::kBoxReturnDefaultCellHeight);
    }
  });
  Skip([&] { design_input::DeriveReturnWalls(f); });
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
  const int drawn_before_run = Drawn();
  LastSheet() = SheetRecord{};
  ctx.gRunFrom = drawn_before_run;
  ctx.gGivenUp.clear();
  ctx.gNotesLast = true;
  ctx.gFaceNotes.clear();
  ctx.gDatum = 5000;
  ctx.gTxtHt = 0.2;
  ctx.gPtCount = 0;
  ctx.gPtIdx = 0;
  ApplyBoxReturnDefaults(f);
  if (link.DrawLSec) Skip([&] { link.DrawLSec(f); });
  const int profile_end = Drawn();
  Skip([&] { RecordGroundProfile(drawn_before_run, profile_end); });

  const std::vector<LevelLabel> level_labels = DrawWaterLevels(f);
  Skip([&] { ctx.gMidX = vb::Val(f.Txt("txtMid").Text()); });
  bool box_cell = false;
  Skip([&] { box_cell = f.Chk("chkBoxCell").Value() == 1; });
  std::vector<FaceLabel> face_labels;
  if (box_cell) {
    DrawBoxCellElevation(f);
  } else {
    face_labels = DrawSlabElevation(f);
  }
  AddRange(View(kViewElevation), profile_end, Drawn());
  Skip([&] { KeepLevelTableUnder(profile_end, Drawn()); });
  const int walls_from = Drawn();
  DrawReturnWallsElevation(f, drawn_before_run);
  AddRange(View(kViewElevation), walls_from, Drawn());
  const int side_from = Drawn();
  DrawSideView(f);
  AddRange(View(kViewSide), side_from, Drawn());

  // Foundation plan, hung under the elevation at the left abutment's section vertex 4.
  Skip([&] { ctx.gInsPt[0] = f.AbtLX.at(4); });
  const int drawn_before_plan = Drawn();
  Skip([&] { component_drawing::Pln(f); });
  AddRange(View(kViewPlan), drawn_before_plan, Drawn());
  // A box plan sets no lower extent: it is the plan's lowest y less the title offset of 3.
  if (box_cell) {
    Skip([&] { ctx.gPt2[1] = LowestY(detail::Space(), drawn_before_plan) - 3; });
  }
  Skip([&] { PlaceSideView(drawn_before_run); });
  // The batter and level labels go last, clear of everything the views drew.
  const int labels_from = Drawn();
  // The abutments' labels, then the piers' notes.
  face_labels.insert(face_labels.end(), ctx.gFaceNotes.begin(), ctx.gFaceNotes.end());
  ctx.gFaceNotes.clear();
  ctx.gNotesLast = false;
  DrawFaceLabels(face_labels, drawn_before_run);
  DrawLevelLabels(level_labels, drawn_before_run);
  AddRange(View(kViewElevation), labels_from, Drawn());
  // The extents found so far miss a New-type pier side view and a plan whose skewed walls or
  // aprons reach below its title: the frame takes in everything drawn up to here.
  Skip([&] { TakeInDrawn(detail::Space(), drawn_before_run); });
  // The stream section is drawn where its chainages and levels put it, then moved with
  // the tables into free space beside the views.
  const std::vector<BedRow> bed = ReadStreamBed();
  const int section_from = Drawn();
  DrawStreamLSection(f, bed);
  const int section_to = Drawn();
  AddRange(View(kViewSection), section_from, section_to);
  SheetPlacement placed;
  Skip([&] { placed = LayOutSheet(drawn_before_run, section_from, section_to); });
  Skip([&] {
    MoveDrawn(detail::Space(), {{section_from, section_to}}, placed.section_dx,
              placed.section_dy);
  });
  const int frame_from = Drawn();
  DrawFrameAndTitles(f);
  const int frame_to = Drawn();
  // The two frame outlines come first, then the name of work and the hydraulics table.
  AddRange(View(kViewFrame), frame_from, std::min(frame_from + 2, frame_to));
  AddRange(View(kViewTitleColumn), std::min(frame_from + 2, frame_to), frame_to);
  const int closing_from = Drawn();
  PlaceNamePlateAndTables(placed);
  Skip([&] {
    for (int i = closing_from; i < Drawn(); ++i) {
      const cad::Entity& e = detail::Space().Item(i);
      const char* view = kViewNotes;
      if (e.Kind() == cad::EntityKind::kBlockReference) view = kViewTitleColumn;
      if (e.Kind() == cad::EntityKind::kTable) view = kViewMaterial;
      AddRange(View(view), i, i + 1);
    }
  });

  // What the layout steps could not place clear of everything else.
  LastSheet().gave_up = ctx.gGivenUp;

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
