// The formula sheet. The discharge computation that cboFormula selects does not read it.
#include "design_input/detail/frm_formulas.h"

#include <array>

#include "platform/formkit/host.h"

namespace pontivo::design_input {

namespace fk = formkit;

namespace {

struct Line {
  int index;
  int left;
  int top;
  double size;
  bool bold;
  const char* text;
};

// In reading order. The legend's last line ends with "C = Constant whose", as it always has.
constexpr std::array<Line, 12> kLines = {{
    {0, 480, 240, 12, true, "1. Inglis Formula"},
    {5, 2040, 480, 9.75, false, "(for Western Ghats and Tapi Valley)"},
    {1, 1560, 960, 12, false, "Q = 7000 x A / Sqrt ( A + 4 )"},
    {2, 360, 1560, 12, true, "2. Modified Inglis Formula"},
    {3, 480, 1920, 9.75, false, "(for Upper parts of Western Ghats, annual rainfall < 50 Cm.)"},
    {4, 1560, 2400, 12, false, "Q = 4000 x A / Sqrt ( A + 4 )"},
    {6, 360, 3000, 12, true, "3. Dicken's Formula"},
    {8, 1920, 3240, 9.75, false, "(for Vidarbha and Marathwada Regions)"},
    {7, 1440, 3720, 12, false, "Q = C x A ^ ( 3 / 4 )"},
    {9, 2400, 4320, 12, false, "Where   A = Catchment Area in Sq. miles."},
    {10, 3240, 4680, 12, false, "Q = Discharge in Cusecs"},
    {11, 3240, 5040, 12, false, "C = Constant whose"},
}};

}  // namespace

void FrmFormulas::Build() {
  SetCaption("Formula");
  SetBorderStyle(fk::BorderStyle::kFixedDialog);
  SetMinButton(false);
  SetMaxButton(false);
  SetShowInTaskbar(false);
  SetClientSize(7935, 5775);
  SetStartUpPosition(fk::StartUpPosition::kCenterScreen);
  SetBackColor(fk::Rgb(192, 192, 255));

  for (const Line& line : kLines) {
    const fk::Font font{"MS Sans Serif", line.size, line.bold};
    // Each label is as large as its text.
    const fk::TextExtent extent = fk::CurrentHost().MeasureText(font, line.text);
    Add<fk::Label>("lbl", line.index)
        .SetCaption(line.text)
        .SetFont(font)
        .SetBackStyle(fk::Label::BackStyle::kTransparent)
        .Move(line.left, line.top, static_cast<int>(extent.width) + 60,
              static_cast<int>(extent.height) + 30);
  }
}

}  // namespace pontivo::design_input
