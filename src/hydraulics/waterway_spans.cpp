// Waterway, spans and vertical clearance: the number of spans and the span from the linear
// waterway (or as the engineer fixed them), the support rows of the foundation and pier tables,
// and the vertical clearance under the deck from the design table Clerance.
#include <stdexcept>
#include <string>

#include "app/design_db.h"
#include "design_input/frm_data.h"
#include "hydraulics/deck_rules.h"
#include "hydraulics/run_steps.h"
#include "platform/db/database.h"
#include "platform/formkit/prompts.h"
#include "platform/vb/number.h"

namespace pontivo::hydraulics {

float SpanCountFor(float waterway) {
  return vb::Int(static_cast<float>((vb::Int(waterway) + 1.0F) / 12.0F)) + 1.0F;
}

float SpanLengthFor(float waterway, float spans) {
  return vb::CSng(vb::RoundHalfEven(static_cast<double>(waterway / spans)));
}

float TableClearance(db::Recordset& clerance, float q) {
  clerance.SetIndex("Disc");
  if (clerance.RecordCount() == 0) {
    throw std::runtime_error("The design table Clerance has no rows: no vertical clearance.");
  }
  clerance.MoveFirst();
  while (!clerance.Eof()) {
    if (vb::CSng(clerance.Value("Disc").ToDouble()) > q) break;
    clerance.MoveNext();
  }
  clerance.MovePrevious();
  // Below the first row's discharge the smallest tabulated clearance is the only sound answer;
  // stepping before the first row would leave no row to read.
  if (clerance.Bof()) clerance.MoveFirst();
  return vb::CSng(clerance.Value("Clrn").ToDouble());
}

namespace detail {

namespace {
constexpr int kColName = 0;
constexpr int kColAsSite = 3;
}  // namespace

bool FixedSpansAccepted(design_input::FrmData& f) {
  if (f.Chk("chkFix", 0).Value() == 0) return true;
  if (ValSng(f.Txt("txtNos", 1).Text()) >= 1) return true;
  formkit::MsgBox("Enter Valid No. of Spans (1 or more)...");
  FocusField(f.Txt("txtNos", 1));
  return false;
}

void WaterwaySpans(design_input::FrmData& f, RunContext& run) {
  const float waterway = ValSng(f.Lbl("lblWaterWay").Caption());
  const bool fixed = f.Chk("chkFix", 0).Value() != 0;
  const float n = fixed ? ValSng(f.Txt("txtNos", 1).Text()) : SpanCountFor(waterway);

  auto& supports = f.Grid("MSFG3");
  if (n == 1.0F) {
    supports.SetRows(3);
  } else {
    supports.SetRows(vb::CInt(static_cast<double>(n + 2.0F)));
    for (int r = 3; r < supports.Rows(); ++r) {
      supports.SetTextMatrix(r, kColName, "Pier-" + std::to_string(r - 2));
    }
  }
  if (f.Opt("optRaft", 1).Value()) {
    const std::string level = supports.TextMatrix(1, kColAsSite);
    for (int r = 1; r < supports.Rows(); ++r) supports.SetTextMatrix(r, kColAsSite, level);
  }

  auto& piers = f.Grid("MSFGPier");
  const int columns = vb::CInt(static_cast<double>(n));
  piers.SetCols(columns);
  // A single span leaves the table its caption column alone, and a column added again comes
  // at the grid's default width: the first pier column gets the width the window lays it out
  // with, as in a fresh window.
  if (columns > 1) piers.SetColWidth(1, design_input::FrmData::kFirstPierColumnWidth);
  for (int c = 1; c <= columns - 1; ++c) piers.SetTextMatrix(0, c, "Pier" + std::to_string(c));

  const float span = fixed ? ValSng(f.Txt("txtSpanDist").Text()) : SpanLengthFor(waterway, n);
  f.Txt("txtNos", 1).SetText(vb::CStr(n));
  f.Txt("txtSpanDist").SetText(vb::CStr(span));
  run.span_count = n;
  run.span_length = span;
  run.waterway = waterway;

  const float table = TableClearance(app::gRsClerance, run.total_discharge);
  f.Txt("txtVClr", 0).SetText(vb::CStr(table));
  if (f.Chk("chkVClr").Value() != 0) {
    run.vertical_clearance = ValSng(f.Txt("txtVClr", 1).Text());
  } else {
    run.vertical_clearance = table;
    f.Txt("txtVClr", 1).SetText(vb::CStr(table));
  }
}

}  // namespace detail
}  // namespace pontivo::hydraulics
