// Editing the design window's grids from the keyboard and the clipboard, and the imports of the
// obstruction-area files.
//
// The grid control has no editing of its own: every change the engineer makes to a cell of the
// section grids (MSFG1 0 to 4) or of the foundation table (MSFG3) goes through the key handlers
// here. The row and cell operations themselves are in grid_edit.cpp, the reading of the area
// files and the obstruction figures in area_import.cpp.
#include <cstdint>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/num_helper.h"
#include "design_input/area_import.h"
#include "design_input/design_globals.h"
#include "design_input/detail/grid_edit.h"
#include "design_input/frm_data.h"
#include "design_input/placeholders.h"
#include "platform/formkit/clipboard.h"
#include "platform/formkit/keys.h"
#include "platform/formkit/prompts.h"
#include "platform/formkit/trap.h"
#include "platform/textfile/textfile.h"
#include "platform/vb/error.h"
#include "platform/vb/number.h"

namespace pontivo::design_input {

namespace fk = formkit;

namespace {

constexpr int kKeyCtrlC = 3;
constexpr int kKeyCtrlV = 22;

bool IsDigit(int key) { return key >= '0' && key <= '9'; }

void AppendToCell(fk::FlexGrid& g, char ch) { g.SetText(g.Text() + ch); }

// Backspace, ".", the digits and the "s" key, which both key models share. Returns false for
// any other key.
bool CommonKey(fk::FlexGrid& g, int key) {
  if (key == fk::kKeyBack) {
    if (!g.Text().empty()) g.SetText(WithoutLastChar(g.Text()));
  } else if (key == 's' || key == 'S') {
    if (g.Row() > g.FixedRows()) g.SetText(g.TextMatrix(g.Row() - 1, g.Col()));
  } else if (key == '.') {
    if (g.Text().find('.') == std::string::npos) AppendToCell(g, '.');
  } else if (IsDigit(key)) {
    AppendToCell(g, static_cast<char>(key));
  } else {
    return false;
  }
  return true;
}

// ---- Section grids (MSFG1) -----------------------------------------------------------------

void CopyToClipboard(fk::FlexGrid& g) {
  const std::string text = CopyBlock(g);
  fk::Clipboard& clipboard = fk::CurrentClipboard();
  clipboard.Clear();
  clipboard.SetText(text);
}

void PasteFromClipboard(fk::FlexGrid& g) {
  const fk::Clipboard& clipboard = fk::CurrentClipboard();
  if (!clipboard.HasText()) return;
  PasteText(g, clipboard.GetText());
}

// The "a" key. A cancelled box (no answer) leaves every level as it was.
void AdjustAllLevels(fk::FlexGrid& g) {
  const std::string answer =
      fk::InputBox("Enter + or - Number to change all G.R.L's :", "Modification", "");
  if (answer.empty()) return;
  AdjustLevels(g, vb::Val(answer));
}

void AddToCell(fk::FlexGrid& g) {
  const std::string answer = fk::InputBox("Enter value to Add :", "Plus + Value", "0");
  g.SetText(vb::CStr(vb::Val(g.Text()) + vb::Val(answer)));
  if (g.Row() < g.Rows() - 1) g.SetRow(g.Row() + 1);
}

// "-": in the GRL column it subtracts a typed value (a cancelled box changes nothing); in the
// Chn. column it changes the sign, or starts a negative number in a cell that reads 0.
void MinusKey(fk::FlexGrid& g) {
  if (g.Col() == kColGrl) {
    const std::string answer = fk::InputBox("Enter value to Subtract :", "Subtract - Value", "0");
    if (answer.empty()) return;
    g.SetText(vb::CStr(vb::Val(g.Text()) - vb::Val(answer)));
    return;
  }
  const double value = vb::Val(g.Text());
  g.SetText(value == 0 ? "-" : vb::CStr(-value));
}

// Enter: Chn. to GRL of the same row; from GRL one row down, adding a numbered row at the end.
// The move down is a queued Down-arrow key, so it happens after this handler has returned.
void SectionEnter(fk::FlexGrid& g) {
  if (g.Col() == kColChn) {
    g.SetCol(kColGrl);
    return;
  }
  if (g.Row() == g.Rows() - 1) {
    g.SetRows(g.Rows() + 1);
    const int row = g.Rows() - 1;
    g.SetTextMatrix(row, kColSNo, vb::CStr(static_cast<std::int32_t>(row)));
    g.SetRow(row);
    g.SetCol(kColChn);
  }
  g.SendKey(fk::kKeyDown);
}

void SectionKeyPress(fk::FlexGrid& g, int key) {
  fk::TrappedPassing(vb::kPermissionDenied, [&] {
    if (key == kKeyCtrlC) {
      CopyToClipboard(g);
    } else if (key == 'a' || key == 'A') {
      AdjustAllLevels(g);
    } else if (key == kKeyCtrlV) {
      PasteFromClipboard(g);
    } else if (key == '+') {
      AddToCell(g);
    } else if (key == '-') {
      MinusKey(g);
    } else if (key == fk::kKeyReturn) {
      SectionEnter(g);
    } else {
      CommonKey(g, key);
    }
  });
}

// ---- Foundation table (MSFG3) --------------------------------------------------------------

void FoundationKeyPress(fk::FlexGrid& g, int key) {
  fk::TrappedPassing(vb::kPermissionDenied, [&] {
    if (key != fk::kKeyReturn) {
      CommonKey(g, key);
    } else if (g.Col() < g.Cols() - 1) {
      g.SetCol(g.Col() + 1);
    } else {
      g.SetCol(1);
      g.SendKey(fk::kKeyDown);
    }
  });
}

// ---- Obstruction areas -----------------------------------------------------------------------

}  // namespace

void WriteAreaGrid(fk::FlexGrid& g, int fresh_rows, int row_count, const std::vector<AreaRow>& rows,
                   const std::optional<std::string>& total) {
  g.SetRows(fresh_rows);
  g.SetRows(row_count);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int r = static_cast<int>(i) + 1;
    g.SetTextMatrix(r, 0, rows[i].number);
    g.SetTextMatrix(r, 1, rows[i].name);
    g.SetTextMatrix(r, 2, rows[i].area);
    // A data row loses the bold font that a total row of an earlier import left there.
    for (int col : {1, 2}) {
      if (g.CellAt(r, col).bold) {
        g.SetRow(r);
        g.SetCol(col);
        g.SetCellFontBold(false);
      }
    }
  }
  if (!total) return;
  const int last = g.Rows() - 1;
  g.SetTextMatrix(last, 1, "Total");
  g.SetTextMatrix(last, 2, *total);
  g.SetRow(last);
  g.SetCol(1);
  g.SetCellFontBold(true);
  g.SetCol(2);
  g.SetCellFontBold(true);
}

namespace {

// One import button: its file, grid, layout, flood-level set and checks.
struct AreaImport {
  const char* button;
  const char* file;
  const char* grid;
  AreaLayout layout;
  bool ofl;           // the OFL set (labels 10 to 13, total from the OFL sheet)
  bool afflux_check;  // whether an afflux above the assumed one is noted
};

constexpr AreaImport kImports[] = {
    {"cmdOpen", "Area.tmp", "MSFGO", AreaLayout::kSpans, false, true},
    {"cmdOpen2", "Area2.tmp", "MSFGO2", AreaLayout::kObstructions, false, true},
    {"cmdOpen1", "Area1.tmp", "MSFGO1", AreaLayout::kSpans, true, true},
    {"cmdOpen3", "Area3.tmp", "MSFGO3", AreaLayout::kObstructions, true, false},
};

// lblOArea members of a set: obstructed, unobstructed, percentage, afflux.
struct AreaLabels {
  int obstructed, unobstructed, percent, afflux;
};
AreaLabels LabelsOf(bool ofl) {
  const int first = ofl ? 10 : 0;
  return {first, first + 1, first + 2, first + 3};
}

std::string FmtB(double value) { return app::Num().FmtB(vb::CSng(value)); }

// The total wetted area at OFL, from the OFL sheet (loaded hidden when it is not loaded). Until a
// calculation with the O.F.L. case has filled it, it is empty.
std::string OflTotalText() {
  fk::Form& ofl = LinkedWindow("frmOFL");
  return ofl.Has("lblTotWetArea") ? ofl.Lbl("lblTotWetArea").Caption() : std::string();
}

// Writes the rows read into the grid: first cut to its fresh size (heading and one row, or
// heading and the two abutment rows and the pier row), then grown to hold the rows and one last
// row, the total row when the whole file was read.
void WriteAreaRows(fk::FlexGrid& g, AreaLayout layout, const std::vector<AreaRow>& rows,
                   const std::optional<double>& sum) {
  WriteAreaGrid(g, AreaGridRows(layout, 0), AreaGridRows(layout, static_cast<int>(rows.size())),
                rows, sum ? std::optional<std::string>(vb::Format(*sum, "#0.00")) : std::nullopt);
}

// The obstruction percentage of a set from its obstructed-area label. Returns whether the
// percentage as shown is above 30.
bool WritePercent(FrmData& f, const AreaLabels& l, double total) {
  auto& percent = f.Lbl("lblOArea", l.percent);
  percent.SetCaption(
      FmtB(ObstructionPercent(vb::Val(f.Lbl("lblOArea", l.obstructed).Caption()), total)));
  return vb::Val(percent.Caption()) > 30;
}

// The afflux of a set; `passing` is the unobstructed area a.
void WriteAfflux(FrmData& f, const AreaLabels& l, double total, double passing) {
  const double velocity = vb::Val(f.Lbl("lblAvgVl").Caption());
  f.Lbl("lblOArea", l.afflux).SetCaption(FmtB(Afflux(velocity, total, passing)));
}

// One import. The design is marked undecided first and only marked safe or unsafe once every
// figure has been worked out and checked; an import that stops on the way leaves it undecided.
void ImportAreas(FrmData& f, const AreaImport& imp) {
  gSafeState = -1;
  fk::Trapped([&] {
    const std::string dir = ProjDir();
    const std::filesystem::path path = dir + imp.file;
    std::error_code ec;
    const bool present = !dir.empty() && std::filesystem::exists(path, ec);
    // Without a project folder there is no file to read; a folder that cannot be looked into
    // goes on to the reading, which says why.
    if (!present && (dir.empty() || !ec)) {
      fk::MsgBox(kAreaFileMissing);
      return;
    }
    const std::vector<std::string> lines = textfile::ReadLines(path);

    auto& g = f.Grid(imp.grid);
    std::vector<AreaRow> rows;
    double sum = 0;
    try {
      ReadAreaLines(lines, imp.layout, imp.file, rows, sum);
    } catch (...) {
      WriteAreaRows(g, imp.layout, rows, std::nullopt);
      throw;
    }
    WriteAreaRows(g, imp.layout, rows, sum);

    if (vb::Val(f.Lbl("lblTotWetArea").Caption()) <= 0) {
      fk::MsgBox("Press Calculate to calculate Total Area");
      f.Cmd("cmdCal").SetFocus();
      return;
    }

    const std::string total_text = imp.ofl ? OflTotalText() : f.Lbl("lblTTArea").Caption();
    f.Lbl(imp.ofl ? "lblTotArea1" : "lblTotArea").SetCaption(total_text);
    const double total = vb::Val(total_text);

    const AreaLabels l = LabelsOf(imp.ofl);
    const bool spans = imp.layout == AreaLayout::kSpans;
    f.Lbl("lblOArea", spans ? l.unobstructed : l.obstructed).SetCaption(vb::CStr(sum));
    f.Lbl("lblOArea", spans ? l.obstructed : l.unobstructed).SetCaption(vb::CStr(total - sum));

    bool unsafe = false;
    if (WritePercent(f, l, total)) {
      unsafe = true;
      fk::MsgBox(PercentNote(f.Lbl("lblOArea", l.percent).Caption()));
    }

    const double passing = spans ? sum : vb::Val(f.Lbl("lblOArea", l.unobstructed).Caption());
    WriteAfflux(f, l, total, passing);
    if (imp.afflux_check) {
      const std::string afflux = f.Lbl("lblOArea", l.afflux).Caption();
      const std::string assumed = f.Txt("txtAfflux").Text();
      if (vb::Val(assumed) < vb::Val(afflux)) {
        unsafe = true;
        fk::MsgBox(AffluxNote(afflux, assumed));
      }
    }

    gSafeState = unsafe ? 1 : 0;
    f.Shw();
  });
}

// A click on the unobstructed area of the HFL set: the engineer types the passing area.
void TypePassingArea(FrmData& f) {
  fk::Trapped([&] {
    const std::string answer =
        fk::InputBox("Enter Passing Area", "Passing", f.Lbl("lblOArea", 1).Caption());
    const double passing = vb::Val(answer);
    if (passing == 0) return;
    const double total = vb::Val(f.Lbl("lblTotArea").Caption());
    const AreaLabels l = LabelsOf(false);
    f.Lbl("lblOArea", l.unobstructed).SetCaption(vb::CStr(passing));
    f.Lbl("lblOArea", l.obstructed).SetCaption(vb::CStr(total - passing));
    WritePercent(f, l, total);
    WriteAfflux(f, l, total, passing);
    f.Shw();
  });
}

}  // namespace

void FrmData::AttachGridEditing() {
  OnKeyPress("MSFG1", [this](int index, int& key) { SectionKeyPress(Grid("MSFG1", index), key); });
  OnKeyDown("MSFG1", [this](int index, int& key, int) {
    if (key == fk::kKeyDelete) Grid("MSFG1", index).SetText("");
  });
  OnKeyPress("MSFG3", [this](int& key) { FoundationKeyPress(Grid("MSFG3"), key); });
  OnKeyDown("MSFG3", [this](int& key, int) {
    if (key == fk::kKeyDelete) Grid("MSFG3").SetText("");
  });

  OnClick("cmdAdd", [this](int index) { fk::Trapped([&] { AddRow(Grid("MSFG1", index)); }); });
  OnClick("cmdDel", [this](int index) { fk::Trapped([&] { DeleteRow(Grid("MSFG1", index)); }); });
  OnClick("cmdClear", [this] { ClearSection(Grid("MSFG1", 4)); });

  // Opening the page of sub-section 2, 3 or 4 starts it at the last point of the one before.
  OnClick("SSTab3", [this] {
    fk::Trapped([&] {
      const int page = Tab("SSTab3").Tab();
      if (page >= 1 && page <= 3) CarryOver(Grid("MSFG1", page - 1), Grid("MSFG1", page));
    });
  });

  // The right mouse button on a section grid opens the nala-section plot after the section
  // preparation, whatever the preparation reported.
  OnMouseUp("MSFG1", [this](int, const fk::MouseArgs& m) {
    if (m.button != fk::kRightButton) return;
    if (vb::Val(Txt("txtHFL").Text()) <= 0) {
      fk::MsgBox("Enter Valid HFL...");
      Txt("txtHFL").SetFocus();
      return;
    }
    if (Grid("MSFG1", 0).Rows() == 2) {
      fk::MsgBox("1st Fill the gourge portion (River Section)..");
      return;
    }
    B4Cal();
    LinkedWindow("frmGrge").Show(fk::ShowMode::kModal);
  });

  for (const AreaImport& imp : kImports) {
    OnClick(imp.button, [this, &imp] { ImportAreas(*this, imp); });
  }
  OnClick("lblOArea", [this](int index) {
    if (index == 1) TypePassingArea(*this);
  });
}

void FrmData::inSrw(fk::FlexGrid& grid, std::int32_t& row) {
  fk::Trapped([&] { InsertMarkedRow(grid, row); });
}

}  // namespace pontivo::design_input
