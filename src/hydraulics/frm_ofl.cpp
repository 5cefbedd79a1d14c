/*
 * Lays out a window of result labels and four grids, one grid to a tab page, and computes no
 * figures itself. Build creates the controls under fixed names and indexes; FormLoad then finds
 * the grids by those names and sets their headings. The same names are the interface to the rest
 * of the program: FrmScore::Calc, for one, reads "lblLn" and "lblTotWetArea" from here. Both OK
 * and the title bar's close box hide the window instead of unloading it, so the figures remain
 * readable afterwards.
 */
#include "hydraulics/frm_ofl.h"

#include <exception>
#include <string>

#include "platform/formkit/prompts.h"
#include "platform/formkit/trap.h"
#include "platform/vb/error.h"

namespace pontivo::hydraulics {

namespace fk = formkit;

namespace {

struct Column {
  const char* heading;
  int width;  // twips
};

// The position in this table is the grid's column number, and ManningOfCompartments sums columns 7
// and 8 by number, so a new column belongs at the end. The widths add up to 5700 twips, inside the
// 6660 of the grid.
constexpr Column kColumns[] = {
    {"SNo", 400},   {"Chn.", 700}, {"GRL", 700},  {"DtHFL", 650}, {"AvgDt", 650},
    {"DifGL", 650}, {"Len.", 650}, {"Area", 650}, {"Wt.Pr", 650},
};
constexpr int kColumnCount = sizeof(kColumns) / sizeof(kColumns[0]);

constexpr const char* kTabs[FrmOFL::kCompartments] = {"Compartment-I", "Compartment-II",
                                                      "Compartment-III", "Compartment-IV"};

constexpr fk::Color kBackColor = fk::Rgb(192, 255, 255);

}  // namespace

void FrmOFL::Build() {
  SetCaption("For OFL Calculation.");
  SetStartUpPosition(fk::StartUpPosition::kCenterScreen);
  SetBorderStyle(fk::BorderStyle::kFixedDialog);
  SetMinButton(false);
  SetMaxButton(false);
  // The width is the tab control's 6900 plus a margin of 120 on either side.
  SetClientSize(7140, 6660);
  SetBackColor(kBackColor);

  // One counter numbers the captions in order of creation: 0 to 15 on the tab pages, 16 to 20
  // below them. An added or moved call renumbers those after it.
  int caption = 0;
  auto cap = [&](const char* text, int left, int top, int width) -> fk::Label& {
    return Add<fk::Label>("lblCap", caption++)
        .SetCaption(text)
        .SetBackStyle(fk::Label::BackStyle::kTransparent)
        .Move(left, top, width, 255);
  };
  auto value = [&](const char* name, int index, int left, int top, int width) -> fk::Label& {
    return Add<fk::Label>(name, index)
        .SetBorderStyle(fk::BorderStyle::kFixedSingle)
        .SetAlignment(fk::Alignment::kCenter)
        .SetBackColor(fk::kSysWindow)
        .SetForeColor(fk::kSysWindowText)
        .Move(left, top, width, 285);
  };

  auto& tabs = Add<fk::TabControl>("SSTab2");
  tabs.Move(120, 120, 6900, 4740);
  tabs.SetTabs(kCompartments).SetBackColor(kBackColor);
  for (int k = 0; k < kCompartments; ++k) tabs.SetTabCaption(k, kTabs[k]);
  for (int k = 0; k < kCompartments; ++k) {
    auto on_page = [&](fk::Control& c) { c.SetContainer("SSTab2").SetTabPage(k); };
    auto& g = Add<fk::FlexGrid>("MSFG", k);
    on_page(g);
    g.Move(120, 420, 6660, 3300);
    // A heading row and one blank data row. ManningOfCompartments takes a grid of exactly two rows
    // as a compartment not in use and skips it.
    g.SetRows(2).SetCols(kColumnCount).SetFixedRows(1).SetFixedCols(1);
    g.SetBackColor(fk::kSysWindow).SetForeColor(fk::kSysWindowText);
    const struct {
      const char* caption;
      const char* name;
      int left, top, caption_width, width;
    } labels[] = {
        {"Wetted Area =", "lblArea", 120, 3900, 1500, 1200},
        {"Wetted Perimeter =", "lblPeri", 3240, 3900, 1920, 1200},
        {"Velocity =", "lblVelocity", 120, 4260, 1500, 1200},
        {"Discharge =", "lblTotDischarge", 3240, 4260, 1920, 1200},
    };
    for (const auto& l : labels) {
      on_page(cap(l.caption, l.left, l.top + 15, l.caption_width));
      // The box starts 60 twips after its caption: for the wetted area at 120 + 1500 + 60 = 1680,
      // ending at 2880, clear of the second pair at 3240.
      on_page(value(l.name, k, l.left + l.caption_width + 60, l.top, l.width));
    }
  }

  cap("Avg. Velocity", 120, 5055, 2160);
  value("lblAvgVl", fk::kNoIndex, 2340, 5040, 1200);
  cap("Total Discharge =", 120, 5415, 2160);
  value("lblTotDis", fk::kNoIndex, 2340, 5400, 1200);
  cap("Total Wetted Area =", 120, 5775, 2160);
  value("lblTotWetArea", fk::kNoIndex, 2340, 5760, 1200);
  cap("Max. depth below H.F.L. =", 120, 6135, 2160);
  value("lblMaxDtHFL", fk::kNoIndex, 2340, 6120, 1200);
  cap("Length at HFL", 3840, 5055, 1560).SetAlignment(fk::Alignment::kCenter);
  value("lblLn", fk::kNoIndex, 3840, 5400, 1560);
  Add<fk::CommandButton>("cmdOK").SetCaption("OK").SetDefault(true).SetCancel(true).Move(5760, 6000,
                                                                                         1200, 405);

  OnClick("cmdOK", [this] { Hide(); });
}

// Headings, widths and bold centred heading cells of the four grids; the first data row is
// numbered and its chainage cell made current. A failure stops the layout of the grids left.
void FrmOFL::FormLoad() {
  fk::Trapped([&] {
    for (int k = 0; k < kCompartments; ++k) {
      auto& g = Grid("MSFG", k);
      for (int col = 0; col < kColumnCount; ++col) {
        g.SetTextMatrix(0, col, kColumns[col].heading);
        g.SetColWidth(col, kColumns[col].width);
      }
      // The cell font and alignment calls act on the current cell, so the heading row must be
      // selected before the columns are walked.
      g.SetRow(0);
      for (int col = 0; col < g.Cols(); ++col) {
        g.SetCol(col);
        g.SetCellFontBold(true);
        g.SetCellAlignment(fk::FlexGrid::kAlignCenterCenter);
      }
      g.SetTextMatrix(1, 0, "1");
      g.SetRow(1).SetCol(1);
    }
  });
}

// The sheet keeps its results for the engineer: closing it from its title bar only hides it.
void FrmOFL::FormQueryUnload(int& cancel, fk::UnloadMode mode) {
  if (mode != fk::UnloadMode::kFormControlMenu) return;
  // A nonzero cancel refuses the unload; hiding alone would let it go on and lose the results.
  cancel = 1;
  Hide();
}

}  // namespace pontivo::hydraulics
