#include "design_input/detail/grid_edit.h"

#include <algorithm>
#include <string>
#include <vector>

#include "design_input/design_globals.h"
#include "platform/vb/error.h"
#include "platform/vb/number.h"

namespace pontivo::design_input {

namespace fk = formkit;

namespace {

// The grid has no per-cell colour setter: the cell must be made current first. Cells that have
// the colour already are left alone, so most moves of the current cell are spared.
void SetBack(fk::FlexGrid& g, int row, int col, fk::Color color) {
  if (g.CellAt(row, col).back == color) return;
  g.SetRow(row);
  g.SetCol(col);
  g.SetCellBackColor(color);
}

// Copies the Chn. and GRL texts and colours of one row to another.
void MoveSectionCells(fk::FlexGrid& g, int from, int to) {
  for (int col : {kColChn, kColGrl}) {
    g.SetTextMatrix(to, col, g.TextMatrix(from, col));
    SetBack(g, to, col, g.CellAt(from, col).back);
  }
}

std::string RowNumber(int row) { return vb::CStr(static_cast<std::int32_t>(row)); }

}  // namespace

std::string CopyBlock(fk::FlexGrid& g) {
  const int top = std::min(g.Row(), g.RowSel());
  const int bottom = std::max(g.Row(), g.RowSel());
  const int left = std::min(g.Col(), g.ColSel());
  const int right = std::max(g.Col(), g.ColSel());
  std::string text;
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) {
      if (c > left) text += '\t';
      text += g.TextMatrix(r, c);
    }
    text += '\r';
  }
  g.SetRow(top);
  g.SetCol(left);
  g.SetRowSel(bottom);
  g.SetColSel(right);
  return text;
}

namespace {

// The rows and cells of pasted text: rows end with CR, LF or CR LF, cells are separated by TAB.
std::vector<std::vector<std::string>> PastedRows(std::string_view text) {
  // Line ends at the end of the text (a copy always ends its last row) carry no row.
  const std::size_t used = text.find_last_not_of("\r\n");
  if (used == std::string_view::npos) return {};
  text = text.substr(0, used + 1);
  std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(1));
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (ch == '\t') {
      rows.back().emplace_back();
    } else if (ch == '\r' || ch == '\n') {
      // A row ends with CR, LF or CR LF, whichever the clipboard's owner wrote.
      if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      rows.emplace_back(1);
    } else {
      rows.back().back() += ch;
    }
  }
  return rows;
}

}  // namespace

void PasteText(fk::FlexGrid& g, std::string_view text, PastedRowNumbers numbers) {
  const std::vector<std::vector<std::string>> rows = PastedRows(text);
  if (rows.empty()) return;
  const int start_row = g.Row();
  const int start_col = g.Col();
  std::size_t widest = 0;
  for (const auto& row : rows) widest = std::max(widest, row.size());
  const int room = g.Cols() - start_col;
  if (static_cast<int>(widest) > room) {
    // Checked before anything is written: a block that does not fit leaves the grid as it was.
    throw vb::VbError(fk::FlexGrid::kErrInvalidCol,
                      "Invalid Col value (" + g.FullName() + "): the pasted rows hold " +
                          std::to_string(widest) + " values, the grid has room for " +
                          std::to_string(room) + " from the current column; nothing was pasted");
  }
  const int last_row = start_row + static_cast<int>(rows.size()) - 1;
  if (last_row >= g.Rows()) {
    const int first_added = g.Rows();
    g.SetRows(last_row + 1);
    if (numbers == PastedRowNumbers::kRowIndex) {
      for (int r = first_added; r <= last_row; ++r) g.SetTextMatrix(r, kColSNo, RowNumber(r));
    }
  }
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      g.SetTextMatrix(start_row + static_cast<int>(r), start_col + static_cast<int>(c),
                      rows[r][c]);
    }
  }
  g.SetRow(last_row);
  g.SetCol(start_col + static_cast<int>(rows.back().size()) - 1);
}

void AdjustLevels(fk::FlexGrid& g, double delta) {
  for (int r = g.FixedRows(); r < g.Rows(); ++r) {
    const std::string& level = g.TextMatrix(r, kColGrl);
    if (level.empty()) continue;
    g.SetTextMatrix(r, kColGrl, vb::CStr(vb::Round(vb::Val(level) + delta, 3)));
  }
  g.SetRow(g.Rows() - 1);
  g.SetCol(kColGrl);
}

std::string WithoutLastChar(std::string_view text) {
  if (text.empty()) return {};
  std::size_t end = text.size() - 1;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return std::string(text.substr(0, end));
}

void AddRow(fk::FlexGrid& g) {
  if (g.Rows() - g.FixedRows() <= 1) return;
  const int current = g.Row();
  const int old_last = g.Rows() - 1;
  g.SetRows(g.Rows() + 1);
  g.SetTextMatrix(old_last + 1, kColSNo, RowNumber(old_last + 1));
  for (int k = old_last; k >= current; --k) MoveSectionCells(g, k, k + 1);
  // The row made here is the engineer's own, never one the calculation inserted: it carries no
  // mark, whatever the row that stood there had.
  for (int col : {kColChn, kColGrl}) {
    g.SetTextMatrix(current, col, "");
    SetBack(g, current, col, 0);
  }
  g.SetRow(current);
  g.SetCol(kColGrl);
}

void DeleteRow(fk::FlexGrid& g) {
  if (g.Rows() - g.FixedRows() >= 2) {
    const int col = g.Col();
    for (int k = g.Row() + 1; k < g.Rows(); ++k) MoveSectionCells(g, k, k - 1);
    g.SetRows(g.Rows() - 1);
    g.SetRow(g.Rows() - 1);
    g.SetCol(col);
    return;
  }
  const int row = g.FixedRows();
  g.SetTextMatrix(row, kColChn, "");
  g.SetTextMatrix(row, kColGrl, "");
  g.SetRow(row);
}

void ClearSection(fk::FlexGrid& g) {
  g.SetRows(g.FixedRows() + 1);
  g.SetTextMatrix(g.FixedRows(), kColChn, "");
  g.SetTextMatrix(g.FixedRows(), kColGrl, "");
}

void InsertMarkedRow(fk::FlexGrid& g, int r) {
  const int n = g.Rows();
  const int c = g.Cols();
  g.SetRows(n + 1);
  for (int k = n - 1; k >= r; --k) {
    for (int col = 1; col < c; ++col) g.SetTextMatrix(k + 1, col, g.TextMatrix(k, col));
    g.SetTextMatrix(k + 1, 0, RowNumber(k + 1));
    // A row is marked as a whole; its last cell stands for it.
    const fk::Color mark = g.CellAt(k, c - 1).back;
    for (int col = 1; col < c; ++col) SetBack(g, k + 1, col, mark);
  }
  for (int col = 1; col < c; ++col) {
    g.SetTextMatrix(r, col, "");
    SetBack(g, r, col, CalcRowColor);
  }
  g.SetRow(r);
  g.SetCol(c - 1);
}

bool CarryOver(fk::FlexGrid& previous, fk::FlexGrid& next) {
  if (next.Rows() - next.FixedRows() != 1) return false;
  const int last = previous.Rows() - 1;
  const int first = next.FixedRows();
  next.SetTextMatrix(first, kColChn, previous.TextMatrix(last, kColChn));
  next.SetTextMatrix(first, kColGrl, previous.TextMatrix(last, kColGrl));
  previous.SetRow(last);
  previous.SetCol(kColGrl);
  next.SetRow(first);
  next.SetCol(kColGrl);
  return true;
}

}  // namespace pontivo::design_input
