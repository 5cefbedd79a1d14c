// The silt-factor table. The factors are the usual ones for Lacey's regime formulae
// (f = 1.76 x sqrt(d), d the mean grain diameter in mm), rounded as engineers quote them.
#include "design_input/detail/frm_silt.h"

#include <array>

#include "design_input/detail/dialogs.h"
#include "design_input/frm_data.h"
#include "platform/formkit/forms.h"
#include "platform/formkit/trap.h"

namespace pontivo::design_input {

namespace fk = formkit;

namespace {

constexpr int kRows = 15;
constexpr int kColFactor = 3;

constexpr std::array<const char*, 4> kHeadings = {"Material", "Type", "Size", "'F'"};
constexpr std::array<int, 4> kWidths = {2100, 1500, 900, 900};

// Material, type, mean grain diameter (mm), silt factor: texts exactly as the table shows them.
constexpr std::array<std::array<const char*, 4>, kRows - 1> kTable = {{
    {"Silt", "V.Fine", "0.081", "0.500"},
    {"Silt", "Fine", "0.120", "0.600"},
    {"Silt", "Medium", "0.233", "0.850"},
    {"Silt", "Standard", "0.323", "1.000"},
    {"Sand", "Medium", "0.505", "1.250"},
    {"Sand", "Course", "0.725", "1.500"},
    {"Bajari", "Fine", "0.988", "1.750"},
    {"Bajari", "Medium", "1.290", "2.000"},
    {"Bajari", "Course", "2.422", "2.750"},
    {"Gravel", "Medium", "7.280", "4.750"},
    {"Gravel", "Heavy", "26.100", "9.000"},
    {"Boulder", "Small", "50.100", "12.000"},
    {"Boulder", "Medium", "72.500", "15.000"},
    {"Boulder", "Large", "188.200", "24.000"},
}};

}  // namespace

void FrmSilt::Build() {
  SetCaption("Silt Factor");
  SetBorderStyle(fk::BorderStyle::kSizable);
  SetClientSize(6270, 5460);
  SetStartUpPosition(fk::StartUpPosition::kCenterScreen);

  Add<fk::FlexGrid>("MSFG").SetRows(kRows).SetCols(4).SetFixedRows(1).SetFixedCols(0).Move(
      120, 120, 6015, 4695);
  Add<fk::Label>("lbl")
      .SetCaption(" Please Note: Double click on your selected value to take for calculation  ")
      .SetAlignment(fk::Alignment::kCenter)
      .SetFont({"MS Sans Serif", 9.75, true})
      .SetForeColor(fk::kSysHighlightText)
      .SetBackColor(fk::kRed)
      .Move(480, 4920, 4965, 480);

  OnDblClick("MSFG", [this] { Pick(); });
}

void FrmSilt::FormLoad() {
  fk::Trapped([this] {
    auto& g = Grid("MSFG");
    // Equal neighbouring material names show as one cell.
    g.SetMergeCells(fk::FlexGrid::kMergeFree).SetMergeCol(0, true);
    for (int c = 0; c < 4; ++c) {
      g.SetTextMatrix(0, c, kHeadings[static_cast<std::size_t>(c)]);
      g.SetColWidth(c, kWidths[static_cast<std::size_t>(c)]);
    }
    detail::BoldCentredRow(g, 0);
    for (int c = 0; c < 4; ++c) {
      for (int r = 1; r < kRows; ++r) {
        g.SetRow(r).SetCol(c);
        g.SetText(kTable[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c)]);
      }
    }
  });
}

// Only a silt factor is taken; a double-click elsewhere leaves the table open.
void FrmSilt::Pick() {
  fk::Trapped([this] {
    auto& g = Grid("MSFG");
    if (g.Col() != kColFactor) return;
    fk::Forms::Get<FrmData>().Txt("txtSiltFactor").SetText(g.Text());
    Unload();
  });
}

}  // namespace pontivo::design_input
