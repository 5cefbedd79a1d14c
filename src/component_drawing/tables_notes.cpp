#include "component_drawing/tables_notes.h"

#include <array>
#include <string>

#include "cad/dxf.h"
#include "cad/text_room.h"
#include "component_drawing/cad_link.h"
#include "component_drawing/drawing_context.h"
#include "design_input/frm_data.h"
#include "platform/formkit/forms.h"
#include "platform/formkit/trap.h"
#include "platform/vb/error.h"

namespace pontivo::component_drawing {

namespace {

constexpr int kColumns = 4;
constexpr int kHydraulicsRows = 13;
constexpr int kMaterialRowsDrawn = 11;
constexpr double kCreatedColumnWidth = 3;

cad::Table& NewTable(cad::Document& doc, double X, double Y, int rows) {
  return doc.ModelSpace().AddTable({X, Y, 0}, rows, kColumns, kTableRowHeight,
                                   kCreatedColumnWidth);
}

cad::Table& NewTable(double X, double Y, int rows) {
  if (gCadDoc == nullptr) throw vb::VbError(vb::kObjectVariableNotSet);
  return NewTable(*gCadDoc, X, Y, rows);
}

void SetWidths(cad::Table& t) {
  for (int c = 0; c < kColumns; ++c) t.SetColumnWidth(c, kTableColumnWidths[c]);
}

// The heading of the serial numbers, one word on one line: where the column is too narrow for
// it at the table's text height (0.7 takes no five characters of 0.2), the cell is written
// at the height that fits.
void SerialHeading(cad::Table& t) {
  constexpr const char* kHeading = "SrNo.";
  t.SetText(1, 0, kHeading);
  const double fit = cad::HeightToFit(kHeading, t.TextHeight(), cad::CellTextWidth(t, 1, 0));
  if (fit < t.TextHeight()) t.SetCellTextHeight(1, 0, fit);
}

// Column 0 of rows 2 on: the row number less one.
void SerialNumbers(cad::Table& t) {
  for (int r = 2; r < t.Rows(); ++r) t.SetText(r, 0, std::to_string(r - 1));
}

void Finish(cad::Table& t) {
  t.RegenerateTableSuppressed(false);
  gCadDoc->Regen(true);
}

void FillHydraulicsTable(cad::Table& t) {
  auto& f = formkit::Forms::Get<design_input::FrmData>();
  t.SetText(0, 0, "HYDRAULICS TABLE");
  SetWidths(t);
  SerialHeading(t);
  t.SetText(1, 1, "COMPONENTS");
  t.SetText(1, 2, "VALUE");
  t.SetText(1, 3, "REMARK");
  SerialNumbers(t);
  static constexpr const char* kComponents[] = {
      "ALIGNMENT",       "CATCHMENT AREA",
      "BED SLOPE",       "RUGOSITY COEFFICIENT",
      "MAX. COMPARTMENTAL VELOCITY", "L.B.L./S.W.L",
      "TALLIED H.F.L.",  "DISCHARGE MANNING AT H.F.L.",
      "SCOUR LEVEL",     "% OBSTRUCTION",
      "AFFLUX"};
  for (int i = 0; i < 11; ++i) t.SetText(i + 2, 1, kComponents[i]);
  t.SetText(3, 2, f.Txt("txtCatchment").Text());
  t.SetText(4, 2, "1:" + f.Txt("txtGradent").Text());
  t.SetText(8, 2, f.Txt("txtHFL").Text() + " m.");
  // The Manning discharge at the HFL, as the row says.
  t.SetText(9, 2, f.Lbl("lblTotDis").Caption());
  t.SetText(10, 2, f.Lbl("lblAScRl").Caption() + " m.");
  t.SetText(11, 2, f.Lbl("lblOArea", 2).Caption());
  t.SetText(12, 2, f.Lbl("lblOArea", 3).Caption());
}

// Width and height of a table as the drawing of the link writes it: made in a drawing of its
// own with the same text size, measured and dropped.
std::array<double, 2> TableSize(int rows, void (*fill)(cad::Table&)) {
  if (gCadDoc == nullptr) throw vb::VbError(vb::kObjectVariableNotSet);
  cad::Document scratch;
  scratch.SetVariable("TEXTSIZE", gCadDoc->GetVariable("TEXTSIZE"));
  cad::Table& t = NewTable(scratch, 0, 0, rows);
  fill(t);
  double width = 0;
  for (int c = 0; c < t.Columns(); ++c) width += t.GetColumnWidth(c);
  return {width, cad::DrawnTableHeight(t)};
}

}  // namespace

void HydTable(double X, double Y) {
  cad::Table& t = NewTable(X, Y, kHydraulicsRows);
  FillHydraulicsTable(t);
  Finish(t);
}

std::array<double, 2> HydraulicsTableSize() {
  return TableSize(kHydraulicsRows, FillHydraulicsTable);
}

namespace {

void FillMaterialTable(cad::Table& t) {
  t.SetText(0, 0, kMaterialTitle);
  SetWidths(t);
  SerialHeading(t);
  t.SetText(1, 1, "ITEM OF WORK");
  t.SetText(1, 2, "DESCRIPTION");
  t.SetText(1, 3, "TYPE OF DRAWING");
  SerialNumbers(t);
  int r = 2;
  for (const MaterialRow& row : kMaterialRows) t.SetText(r++, 1, row.item);
  r = 2;
  for (const MaterialRow& row : kMaterialRows) t.SetText(r++, 2, row.description);
  r = 2;
  for (const MaterialRow& row : kMaterialRows) t.SetText(r++, 3, row.drawing);
}

}  // namespace

void MatTable(double X, double Y) {
  formkit::Trapped([&] {
    cad::Table& t = NewTable(X, Y, kMaterialRowsDrawn);
    FillMaterialTable(t);
    Finish(t);
  });
}

std::array<double, 2> MaterialTableSize() {
  return TableSize(kMaterialRowsDrawn, FillMaterialTable);
}

void GenNotes(double /*X*/, double /*Y*/) {
  DrawingContext& c = Ctx();
  formkit::Trapped([&] {
    c.gTxtHt = 0.2;
    for (const char* note : kGeneralNotes) {
      c.gInsPt[1] -= kNoteSpacing;
      if (gCadSpace == nullptr) throw vb::VbError(vb::kObjectVariableNotSet);
      c.gTxt.Create([&]() -> cad::TextBase& {
        return gCadSpace->AddText(note, {c.gInsPt[0], c.gInsPt[1], 0}, c.gTxtHt);
      });
    }
  });
}

}  // namespace pontivo::component_drawing
