#pragma once
// The fixture of the grid-editing and area-import tests, and their helpers: filling a grid,
// reading it back, and typing a key sequence into it one key at a time, so that a queued
// Down-arrow key runs before the next key as it does on the desktop.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "design_input/design_globals.h"
#include "frm_data_fixture.h"
#include "platform/formkit/keys.h"
#include "platform/formkit/prompts.h"

namespace pontivo::design_input::test {

// The design window with the number helper. Open() shows it without checking what its load step
// says about the (missing) project: these tests are about what the engineer does afterwards.
class GridEditTest : public FrmDataTest {
 protected:
  FrmData& Open() { return OpenSilently(); }
};

using Rows = std::vector<std::vector<std::string>>;

// Puts the data rows (every column from 0) into the grid below its heading row.
inline void Fill(fk::FlexGrid& g, const Rows& rows) {
  g.SetRows(static_cast<int>(rows.size()) + g.FixedRows());
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      g.SetTextMatrix(static_cast<int>(r) + g.FixedRows(), static_cast<int>(c), rows[r][c]);
    }
  }
}

// The data rows of the grid, every column.
inline Rows DataRows(const fk::FlexGrid& g) {
  Rows out;
  for (int r = g.FixedRows(); r < g.Rows(); ++r) {
    std::vector<std::string> row;
    for (int c = 0; c < g.Cols(); ++c) row.push_back(g.TextMatrix(r, c));
    out.push_back(row);
  }
  return out;
}

// Whether every cell after column 0 of the row carries the calculation's mark.
inline bool Marked(const fk::FlexGrid& g, int row) {
  for (int c = 1; c < g.Cols(); ++c) {
    if (g.CellAt(row, c).back != CalcRowColor) return false;
  }
  return true;
}

// The marked data rows of the grid.
inline std::vector<int> MarkedRows(const fk::FlexGrid& g) {
  std::vector<int> out;
  for (int r = g.FixedRows(); r < g.Rows(); ++r) {
    if (Marked(g, r)) out.push_back(r);
  }
  return out;
}

// Marks a whole data row as the calculation does.
inline void Mark(fk::FlexGrid& g, int row) {
  for (int c = 1; c < g.Cols(); ++c) {
    g.SetRow(row).SetCol(c);
    g.SetCellBackColor(CalcRowColor);
  }
}

// Types the keys one by one. "\x7f" stands for the Delete key (a key-down without a character).
inline void Keys(fk::FlexGrid& g, std::string_view keys) {
  for (char ch : keys) {
    if (ch == '\x7f') {
      g.PressKey(fk::kKeyDelete);
    } else {
      g.Type(std::string(1, ch));
    }
  }
}

}  // namespace pontivo::design_input::test
