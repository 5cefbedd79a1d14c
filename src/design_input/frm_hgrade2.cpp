#include "design_input/frm_hgrade2.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>

#include "app/folder_lock.h"
#include "app/num_helper.h"
#include "design_input/design_globals.h"
#include "design_input/detail/dialogs.h"
#include "design_input/detail/grid_edit.h"
#include "design_input/frm_data.h"
#include "design_input/hgrade.h"
#include "design_input/project_files.h"
#include "design_input/project_stamp.h"
#include "platform/formkit/clipboard.h"
#include "platform/formkit/forms.h"
#include "platform/formkit/keys.h"
#include "platform/formkit/trap.h"
#include "platform/textfile/textfile.h"
#include "platform/vb/number.h"

namespace pontivo::design_input {

namespace fk = formkit;

namespace {

constexpr int kHeadingRows = 2;
constexpr int kFirstData = 2;  // grid row of the first data row
constexpr int kCols = 7;
constexpr int kColUp = 1;
constexpr int kColUpLevel = 2;
constexpr int kColDown = 3;
constexpr int kColDownLevel = 4;
constexpr int kColDiff = 5;
constexpr int kColSlope = 6;

constexpr int kKeyCtrlC = 3;
constexpr int kKeyCtrlV = 22;

struct Column {
  const char* top;
  const char* bottom;
  int width;
};
constexpr std::array<Column, kCols> kColumns = {{
    {"SNo.", "SNo.", 500},
    {"Up Stream", "Chn.", 1000},
    {"Up Stream", "G.L.", 1000},
    {"Down Stream", "Chn.", 1000},
    {"Down Stream", "G.L.", 1000},
    {"Diff.", "Diff.", 900},
    {"Slope", "Slope", 900},
}};

int DataRows(const fk::FlexGrid& g) { return g.Rows() - kHeadingRows; }

std::vector<GradientRow> ReadRows(const fk::FlexGrid& g) {
  std::vector<GradientRow> rows;
  for (int r = kFirstData; r < g.Rows(); ++r) {
    GradientRow row;
    for (int c = 0; c < kCols; ++c) row[static_cast<std::size_t>(c)] = g.TextMatrix(r, c);
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string Number(std::int32_t n) { return vb::CStr(n); }

}  // namespace

void FrmHGrade2::Build() {
  loaded_for_.clear();
  SetCaption("Hydraulic Gradent");
  SetBorderStyle(fk::BorderStyle::kFixedDialog);
  SetMinButton(false);
  SetMaxButton(false);
  SetClientSize(7395, 4800);
  SetStartUpPosition(fk::StartUpPosition::kCenterScreen);

  const fk::Font button_font{"MS Sans Serif", 9.75};
  Add<fk::Label>("lblChn").SetCaption("Chainage Iterval:").Move(240, 180, 1500, 255);
  auto& interval = Add<fk::ComboBox>("cboChn");
  interval.SetStyle(fk::ComboBox::Style::kDropdownCombo).Move(1800, 120, 1000, 315);
  for (const char* item : {"05", "10", "15", "20", "25", "30", "50"}) interval.AddItem(item);
  interval.SetText("25");

  Add<fk::FlexGrid>("MSFG")
      .SetRows(3)
      .SetCols(kCols)
      .SetFixedRows(kHeadingRows)
      .SetFixedCols(1)
      .Move(240, 600, 6915, 3240);

  Add<fk::CommandButton>("cmdAdd", 0)
      .SetCaption("Add Row")
      .SetFont(button_font)
      .Move(240, 4140, 1000, 375);
  Add<fk::CommandButton>("cmdDel", 0)
      .SetCaption("Del Row")
      .SetFont(button_font)
      .Move(1320, 4140, 1000, 375);
  Add<fk::CommandButton>("cmdCal")
      .SetCaption("&Cal")
      .SetFont(button_font)
      .Move(2400, 4140, 1000, 375);
  Add<fk::Label>("lblCap").SetCaption("Hydralic Gradient :").Move(3600, 3900, 2400, 255);
  Add<fk::Label>("lblOne").SetCaption("1:").SetFontBold(true).Move(3600, 4200, 300, 285);
  Add<fk::TextBox>("txtGrade").SetAlignment(fk::Alignment::kCenter).Move(3900, 4170, 1000, 315);
  Add<fk::Label>("lblHG")
      .SetBorderStyle(fk::BorderStyle::kFixedSingle)
      .SetAlignment(fk::Alignment::kCenter)
      .Move(5040, 4170, 1000, 315);
  Add<fk::CommandButton>("cmdClose")
      .SetCaption("Close")
      .SetFont(button_font)
      .Move(6240, 4140, 915, 375);

  // "Add Row" has no action: rows are added by Enter on the last row and by pasting.
  OnClick("cmdDel", [this] { DeleteRow(); });
  OnClick("cmdCal", [this] { Calculate(); });
  OnClick("cmdClose", [this] { Unload(); });
  OnKeyPress("MSFG", [this](int& key) { KeyPress(key); });
  OnKeyDown("MSFG", [this](int& key, int) {
    if (key == fk::kKeyDelete)
      fk::TrappedPassing(vb::kPermissionDenied, [this] { Grid("MSFG").SetText(""); });
  });
}

// The load sequence: headings, then the section of Data.vd1 and its calculation.
void FrmHGrade2::FormLoad() {
  loaded_for_ = ProjDir();
  fk::Forms::Get<FrmData>().Record().SetGradientFolder(loaded_for_);
  auto& g = Grid("MSFG");
  g.SetMergeCells(fk::FlexGrid::kMergeFree);
  g.SetMergeRow(0, true);
  for (int c : {0, kColDiff, kColSlope}) g.SetMergeCol(c, true);
  for (int c = 0; c < kCols; ++c) {
    const Column& col = kColumns[static_cast<std::size_t>(c)];
    g.SetTextMatrix(0, c, col.top);
    g.SetTextMatrix(1, c, col.bottom);
    g.SetColWidth(c, col.width);
  }
  detail::BoldCentredRow(g, 0);
  detail::BoldCentredRow(g, 1);
  g.SetTextMatrix(kFirstData, 0, "1");
  g.SetRow(kFirstData).SetCol(kColUp);
  LoadGrade();
}

// Reads Data.vd1 of the project, when there is one, and calculates a section of two or more
// rows. A damaged file is reported and nothing is calculated.
void FrmHGrade2::LoadGrade() {
  const std::filesystem::path file = detail::ProjectFileIfFolderExists(kVd1File);
  std::error_code ec;
  if (file.empty() || !std::filesystem::exists(file, ec)) return;
  bool calculate = false;
  fk::Forms::Get<FrmData>().Record().RecordRead(file);
  const bool read = fk::Trapped([&] {
    const GradientSection section =
        ReadGradientFile(textfile::SplitLines(ReadProjectFileText(file)), file.string());
    auto& g = Grid("MSFG");
    g.SetRows(section.rows);
    for (std::size_t r = 0; r < section.data.size(); ++r) {
      for (int c = 0; c < kCols; ++c) {
        g.SetTextMatrix(kFirstData + static_cast<int>(r), c,
                        section.data[r][static_cast<std::size_t>(c)]);
      }
    }
    calculate = section.rows > 3;
  });
  if (read && calculate) Calculate(/*into_design_window=*/false);
}

// "&Cal". Everything is worked out first and Data.vd1 written before any cell changes, so a
// project folder that cannot be written leaves the grid as it was (and txtGrade empty). The load
// runs it with `into_design_window` false: then nothing is written.
void FrmHGrade2::Calculate(bool into_design_window) {
  fk::Trapped([this, into_design_window] {
    Txt("txtGrade").SetText("");
    auto& g = Grid("MSFG");
    if (DataRows(g) < 2) return;

    std::vector<GradientRow> rows = ReadRows(g);
    const GradeResult result = CalculateGrade(rows, app::Num());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      rows[i][kColDiff] = result.rows[i].diff;
      rows[i][kColSlope] = result.rows[i].slope;
    }
    // Only "&Cal" writes the file: a load works the grid out from the file it has just read,
    // and the project save writes Data.vd1 with the other files, all or nothing.
    if (into_design_window) {
      ProjectRecord& record = fk::Forms::Get<FrmData>().Record();
      const std::string proj_dir = ProjDir();
      // Not into a folder whose project the design window did not read.
      record.RequireMayWrite(proj_dir);
      const std::filesystem::path file = detail::ProjectFileForWriting(kVd1File);
      const std::vector<ProjectFile> written = {{kVd1File, GradientFileText(rows)}};
      // Another program's Data.vd1, or another project's folder, is not written over without a
      // word; No leaves the file and the grid. The question is asked without the folder's lock,
      // and asked again under it only when the file changed meanwhile.
      WriteLooks looks(record, proj_dir, written);
      if (!looks.First()) return;
      const app::FolderLock lock(file.parent_path());
      FinishStoppedSave(file.parent_path());  // never undone by a save another copy left stopped
      if (!looks.Again()) return;
      textfile::WriteAllText(file, written[0].text);
      record.RecordOwnWrite(file, written[0].text);  // Save does not take it for another's work
    }

    for (std::size_t i = 0; i < rows.size(); ++i) {
      const int r = kFirstData + static_cast<int>(i);
      g.SetTextMatrix(r, kColDiff, rows[i][kColDiff]);
      g.SetTextMatrix(r, kColSlope, rows[i][kColSlope]);
    }
    Lbl("lblHG").SetCaption(result.average_text);
    Txt("txtGrade").SetText(result.grade_text);

    const double n = vb::Val(result.grade_text);
    if (const std::string warning = GradeWarning(n); !warning.empty()) fk::MsgBox(warning);
    if (into_design_window && n > 0) {
      fk::Forms::Get<FrmData>().Txt("txtGradent").SetText(result.grade_text);
    }
  });
}

// "Del Row": the rows below the current one move up (the serial numbers stay 1, 2, ...) and the
// last row goes; the only row is emptied instead. Nothing is recalculated or written.
void FrmHGrade2::DeleteRow() {
  fk::Trapped([this] {
    auto& g = Grid("MSFG");
    if (DataRows(g) >= 2) {
      for (int r = std::max(g.Row(), kFirstData); r < g.Rows() - 1; ++r) {
        for (int c = 1; c < kCols; ++c) g.SetTextMatrix(r, c, g.TextMatrix(r + 1, c));
      }
      g.SetRows(g.Rows() - 1);
      g.SetRow(g.Rows() - 1);
    } else {
      for (int c = 1; c < kCols; ++c) g.SetTextMatrix(kFirstData, c, "");
      g.SetTextMatrix(kFirstData, 0, "1");
      g.SetRow(kFirstData);
    }
  });
}

// The grid has no cell editor: these keys are the only way to type into it.
void FrmHGrade2::KeyPress(int key) {
  fk::TrappedPassing(vb::kPermissionDenied, [&] {
    auto& g = Grid("MSFG");
    if (key == kKeyCtrlC) {
      const std::string text = CopyBlock(g);
      fk::Clipboard& clipboard = fk::CurrentClipboard();
      clipboard.Clear();
      clipboard.SetText(text);
    } else if (key == kKeyCtrlV) {
      const fk::Clipboard& clipboard = fk::CurrentClipboard();
      if (clipboard.HasText()) Paste(clipboard.GetText());
    } else if (key == 'a' || key == 'A') {
      ShiftLevels();
    } else if (key == '+') {
      const std::string answer = fk::InputBox("Enter value to Add :", "Plus + Value", "0");
      g.SetText(vb::CStr(vb::Val(g.Text()) + vb::Val(answer)));
    } else if (key == '-') {
      // A minus sign cannot be typed into this grid: "-" subtracts in every column.
      const std::string answer = fk::InputBox("Enter value to Subtract :", "Subtract - Value", "0");
      g.SetText(vb::CStr(vb::Val(g.Text()) - vb::Val(answer)));
    } else if (key == 's' || key == 'S') {
      if (g.Row() > kFirstData) g.SetText(g.TextMatrix(g.Row() - 1, g.Col()));
    } else if (key == fk::kKeyReturn) {
      Enter();
    } else if (key == '.') {
      if (g.Text().find('.') == std::string::npos) g.SetText(g.Text() + '.');
    } else if (key >= '0' && key <= '9') {
      g.SetText(g.Text() + static_cast<char>(key));
    } else if (key == fk::kKeyBack) {
      if (!g.Text().empty()) g.SetText(WithoutLastChar(g.Text()));
    }
  });
}

// Enter walks along a row; from the last columns of the last row it adds the next pair of
// points, both moved downstream by the chainage interval.
void FrmHGrade2::Enter() {
  auto& g = Grid("MSFG");
  const int row = g.Row();
  const int col = g.Col();
  if (row == kFirstData && col == kColUpLevel) {
    // The first row's downstream point lies at the site.
    g.SetCol(kColDown);
    g.SetText("0");
    return;
  }
  if (col <= kColDown) {
    g.SetCol(col + 1);
    return;
  }
  if (row == g.Rows() - 1) {
    const double interval = vb::Val(Cbo("cboChn").Text());
    const double up = vb::Val(g.TextMatrix(row, kColUp));
    const double down = vb::Val(g.TextMatrix(row, kColDown));
    g.SetRows(g.Rows() + 1);
    const int added = g.Rows() - 1;
    // Whole metres, halves to even; a chainage beyond the 16-bit range fails with Overflow
    // and the row keeps what was written before.
    g.SetTextMatrix(added, kColDown, Number(vb::CInt(down + interval)));
    g.SetTextMatrix(added, kColUp, Number(vb::CInt(up - interval)));
    g.SetTextMatrix(added, 0, Number(added - kHeadingRows + 1));
    g.SetRow(added).SetCol(kColUp);
  }
  g.SendKey(fk::kKeyDown);
}

// Pasting replaces the block of cells the text covers; the rows it adds at the end get no serial
// number.
void FrmHGrade2::Paste(const std::string& text) {
  PasteText(Grid("MSFG"), text, PastedRowNumbers::kNone);
}

// The "a" key: moves the whole bed up or down. The upstream level of every row that has one and
// the downstream level of every row whose level is not 0 change; the headings stay.
void FrmHGrade2::ShiftLevels() {
  auto& g = Grid("MSFG");
  const double delta =
      vb::Val(fk::InputBox("Enter + or - Number to change all Bed R.L's :", "Modification", ""));
  for (int r = kFirstData; r < g.Rows(); ++r) {
    const std::string up_level = g.TextMatrix(r, kColUpLevel);
    if (!up_level.empty()) {
      g.SetTextMatrix(r, kColUpLevel, vb::CStr(vb::Round(vb::Val(up_level) + delta, 3)));
    }
    const double down_level = vb::Val(g.TextMatrix(r, kColDownLevel));
    if (down_level != 0) {
      g.SetTextMatrix(r, kColDownLevel, vb::CStr(vb::Round(down_level + delta, 3)));
    }
  }
  g.SetRow(g.Rows() - 1).SetCol(kColDownLevel);
}

}  // namespace pontivo::design_input
