// The rugosity table: Manning's roughness coefficient n (s/m^(1/3)) of natural streams, in
// perfect, good, fair and bad condition.
#include "design_input/detail/frm_surface.h"

#include <array>

#include "design_input/design_globals.h"
#include "design_input/detail/dialogs.h"
#include "design_input/frm_data.h"
#include "platform/formkit/forms.h"
#include "platform/formkit/host.h"
#include "platform/formkit/trap.h"

namespace pontivo::design_input {

namespace fk = formkit;

namespace {

// One heading row plus eight surfaces. The tables below leave out the heading, so grid row r
// belongs to their entry r - 1.
constexpr int kRows = 9;
constexpr int kCols = 6;
// The last descriptive column: coefficients start right after it, and Pick relies on that to tell
// a value from a description.
constexpr int kColSurface = 1;

constexpr std::array<const char*, kCols> kHeadings = {"SNo",  "Surface", "Perfect",
                                                      "Good", "Fair",    "Bad"};
// The widths add up to 9600, inside the grid's 10455, so the six columns fit without sideways
// scrolling.
constexpr std::array<int, kCols> kWidths = {520, 6100, 820, 720, 720, 720};

constexpr std::array<const char*, kRows - 1> kSurfaces = {
    "Clean, straight, bank, full stage, No rifts or deep pools",
    "Same as Sr.No.1 but some weeds and stones",
    "Winding some pools and shoals clean",
    "Same as Sr.No.3 loweer stages more ineffective slope and section",
    "Same as Sr.No.3 loweer some weeds and stones",
    "Same as Sr.No.3 stone section",
    "Slugish river reaches rather weedy or with very deep pools",
    "Very weedy reaches",
};

// Perfect, good, fair, bad: texts exactly as the table shows them.
constexpr std::array<std::array<const char*, 4>, kRows - 1> kCoefficients = {{
    {"0.025", "0.0275", "0.030", "0.033"},
    {"0.030", "0.0330", "0.035", "0.040"},
    {"0.035", "0.040", "0.045", "0.050"},
    {"0.040", "0.045", "0.050", "0.055"},
    {"0.033", "0.035", "0.040", "0.045"},
    {"0.045", "0.050", "0.055", "0.060"},
    {"0.050", "0.060", "0.070", "0.080"},
    {"0.075", "0.100", "0.125", "0.150"},
}};

// Shared by the measuring and the caption in Build, so the label is sized for the very text it
// shows.
constexpr const char* kNote =
    " Please Note: Double click on your selected value to take for calculation  ";

}  // namespace

void FrmSurface::Build() {
  SetCaption("Value of 'N' form Surface");
  SetBorderStyle(fk::BorderStyle::kFixedSingle);
  SetMinButton(false);
  SetMaxButton(false);
  SetClientSize(10710, 3570);
  SetStartUpPosition(fk::StartUpPosition::kCenterScreen);

  Add<fk::FlexGrid>("MSFG").SetRows(kRows).SetCols(kCols).SetFixedRows(1).SetFixedCols(1).Move(
      120, 120, 10455, 3015);
  const fk::Font note_font{"MS Sans Serif", 9.75, true};
  // The label's size follows the host's own text measurement, with 60 and 30 added as margin.
  // Measure with the font the label uses, or the note may be cut off.
  const fk::TextExtent note = fk::CurrentHost().MeasureText(note_font, kNote);
  Add<fk::Label>("lbl")
      .SetCaption(kNote)
      .SetFont(note_font)
      .SetForeColor(fk::kSysHighlightText)
      .SetBackColor(fk::kRed)
      .Move(1665, 3240, static_cast<int>(note.width) + 60, static_cast<int>(note.height) + 30);

  OnDblClick("MSFG", [this] { Pick(); });
}

// Cells are written by row and column through SetTextMatrix, which leaves the grid's current cell
// alone; Pick later reads that current cell.
void FrmSurface::FormLoad() {
  fk::Trapped([this] {
    auto& g = Grid("MSFG");
    for (int c = 0; c < kCols; ++c) {
      g.SetTextMatrix(0, c, kHeadings[static_cast<std::size_t>(c)]);
      g.SetColWidth(c, kWidths[static_cast<std::size_t>(c)]);
    }
    detail::BoldCentredRow(g, 0);
    for (int r = 1; r < kRows; ++r) {
      const auto i = static_cast<std::size_t>(r - 1);
      g.SetTextMatrix(r, 0, std::to_string(r));
      g.SetTextMatrix(r, kColSurface, kSurfaces[i]);
    }
    for (int r = 1; r < kRows; ++r) {
      for (int c = 2; c < kCols; ++c) {
        // Column 2 is the first coefficient, hence c - 2. Row 3, column 4 takes entry [2][2],
        // which is 0.045, the fair condition of the third surface.
        g.SetTextMatrix(
            r, c, kCoefficients[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 2)]);
      }
    }
  });
}

// Only a coefficient is taken; the serial number and the description are not.
void FrmSurface::Pick() {
  // Works on the grid's current cell, which the double click has just set. Columns 0 and 1 return
  // early and leave the table open for another choice.
  auto& g = Grid("MSFG");
  if (g.Col() <= kColSurface) return;
  // gSurfaceIdx selects which txtCo box of the design window receives the value; it is not set
  // here, so it must already hold the right index when the table is used. The text is copied as
  // shown, so 0.0275 keeps its four decimals. This has to happen before Unload, while the grid
  // still holds its cells.
  fk::Forms::Get<FrmData>().Txt("txtCo", gSurfaceIdx).SetText(g.Text());
  Unload();
}

}  // namespace pontivo::design_input
