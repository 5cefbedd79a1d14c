/*
 * Fills a one-grid measurement sheet with foundation quantities worked out from what the design
 * window shows at load time. Build creates the grid that Fill later looks up by name, so it has to
 * run first; FormLoad runs Fill inside the error trap. Fill writes the headings and fixed items
 * before it reads any size from FrmData, and nothing flows back to that window.
 */
#include "report/frm_qty.h"

#include <string>

#include "design_input/frm_data.h"
#include "platform/formkit/forms.h"
#include "platform/formkit/grid.h"
#include "platform/formkit/trap.h"
#include "platform/vb/number.h"

namespace pontivo::report {

namespace fk = formkit;

namespace {

struct Column {
  const char* heading;
  int width;  // twips
};
// The position in this table is the grid column, so its order must match enum Col below.
constexpr Column kColumns[FrmQty::kCols] = {
    {"SNo", 450}, {"ItemNo", 700}, {"SubNo.", 500}, {"Item Description", 4500},
    {"No.", 700}, {"Len", 900},    {"Wid", 900},    {"Hgt", 900},
    {"Qty", 900}, {"Unit", 700}};

enum Col { kSNo, kItemNo, kSubNo, kDescription, kNo, kLen, kWid, kHgt, kQty, kUnit };

constexpr const char* kEarthWork =
    "Earth work  in Excavation for foundation of structures as per drawing and technical "
    "specification,  including  setting out , construction of shoring and bracing, removal of "
    "stumps and other delterious matter, dressing of sides and bottom and backfilling with "
    "approved material.";

// Val reads the leading number of a text and gives 0 for an empty one, so a blank size yields a
// quantity of 0.00 instead of an error.
float ValSng(const std::string& text) { return vb::CSng(vb::Val(text)); }

}  // namespace

void FrmQty::Build() {
  SetCaption("Quantity (Measurment Sheet)");
  SetClientSize(13110, 8565);
  Add<fk::FlexGrid>("MSFG").SetRows(kRows).SetCols(kCols).SetFixedRows(1).SetFixedCols(1).Move(
      120, 600, 12855, 7815);
}

void FrmQty::FormLoad() {
  fk::Trapped([this] { Fill(); });
}

// Everything is written in the order of the sheet, so that a failure leaves the cells before it.
void FrmQty::Fill() {
  auto& g = Grid("MSFG");
  for (int c = 0; c < kCols; ++c) {
    g.SetTextMatrix(0, c, kColumns[c].heading);
    g.SetColWidth(c, kColumns[c].width);
  }
  // Bold and alignment act on the current cell, so the row is set once here and the loop moves the
  // column before formatting.
  g.SetRow(0);
  for (int c = 0; c < kCols; ++c) {
    g.SetCol(c);
    g.SetCellFontBold(true);
    g.SetCellAlignment(fk::FlexGrid::kAlignCenterCenter);
  }

  // The row index doubles as the serial number. A null item or sub number leaves that cell
  // untouched, which is how sub-rows 5 to 7 stay under item 4.
  auto row = [&g](int r, const char* item, const char* sub, const std::string& description) {
    g.SetTextMatrix(r, kSNo, std::to_string(r));
    if (item != nullptr) g.SetTextMatrix(r, kItemNo, item);
    if (sub != nullptr) g.SetTextMatrix(r, kSubNo, sub);
    g.SetTextMatrix(r, kDescription, description);
  };
  row(1, "1", nullptr, "Clearing the site before and after completion of work.");
  g.SetTextMatrix(1, kQty, "Job");
  row(2, "2", nullptr, "Marking out center line of bridge, approaches.");
  g.SetTextMatrix(2, kQty, "Job");
  row(3, "3", nullptr, kEarthWork);
  g.SetTextMatrix(3, kQty, "Job");
  row(4, "4", nullptr, "PCC Foundation");

  auto& f = fk::Forms::Get<design_input::FrmData>();
  const std::string width_text = f.Lbl("lblAFWid").Caption();
  const std::string depth_text = f.Lbl("lblAFDep").Caption();
  const float len = ValSng(f.Lbl("lblAFLen").Caption());
  const float wid = ValSng(width_text);
  const float dep = ValSng(depth_text);
  const std::string return_text = f.Txt("txtRW", 0).Text();
  // All sizes are read and both volumes formatted before row 5 is written, so an error here leaves
  // rows 1 to 4 only. With len 8.5, wid 3.2 and dep 1.5 the volume is 40.8, shown as "40.80".
  const float ret = ValSng(return_text);
  // The volume of one part, m3.
  const std::string q = vb::Format(vb::CSng(static_cast<double>(wid * len * dep)), "#0.00");
  const std::string qr = vb::Format(vb::CSng(static_cast<double>(wid * ret * dep)), "#0.00");
  for (int r : {5, 6}) {
    row(r, nullptr, r == 5 ? "1" : "2", r == 5 ? "Left Abutment" : "Right Abutment");
    g.SetTextMatrix(r, kNo, "1");
    g.SetTextMatrix(r, kLen, vb::CStr(len));
    g.SetTextMatrix(r, kWid, vb::CStr(wid));
    g.SetTextMatrix(r, kHgt, vb::CStr(dep));
    g.SetTextMatrix(r, kQty, q);
  }
  // Here the window's own texts are shown, while rows 5 and 6 show the parsed numbers: an entry of
  // "3.50" stays "3.50" in this row.
  row(7, nullptr, "3", "Left Soild Returns");
  g.SetTextMatrix(7, kNo, "2");
  g.SetTextMatrix(7, kLen, return_text);
  g.SetTextMatrix(7, kWid, width_text);
  g.SetTextMatrix(7, kHgt, depth_text);
  g.SetTextMatrix(7, kQty, qr);
  for (int r = 8; r < kRows; ++r) g.SetTextMatrix(r, kSNo, std::to_string(r));
}

}  // namespace pontivo::report
