/*
 * Holds a grid's cells, its row and column settings, and the current cell with its selection. Size
 * changes resize the parallel vectors together, pull the positions back into range and report a
 * layout change. Every move of the current cell or selection by code, mouse or keyboard goes
 * through one routine, MoveTo, which fixes the order of events. Painting questions such as
 * effective colours, merged spans and the cell under a point are worked out from this state on
 * demand. Setters called from code reject bad indexes with an error, while the User... calls clamp
 * them.
 */
#include "platform/formkit/grid.h"

#include <algorithm>
#include <utility>

#include "platform/formkit/keys.h"
#include "platform/vb/error.h"

namespace pontivo::formkit {

// The vectors start with two entries per axis. Their lengths have to equal rows_ and cols_ at all
// times, because the checks compare an index with those counts and the vectors are then read
// without a check of their own. A width or height of -1 stands for the default size.
FlexGrid::FlexGrid(Form& form, std::string name, int index)
    : ControlOf(form, kKind, std::move(name), index),
      cells_(2, std::vector<Cell>(2)),
      col_widths_(2, -1),
      row_heights_(2, -1),
      col_align_(2, kAlignGeneral),
      merge_row_(2, false),
      merge_col_(2, false) {}

// ---- Checks -----------------------------------------------------------------------------------

void FlexGrid::CheckCell(int row, int col) const {
  if (row < 0 || row >= rows_ || col < 0 || col >= cols_) {
    throw vb::VbError(kErrInvalidPropertyIndex, "Subscript out of range (" + FullName() +
                                                    " has no cell " + std::to_string(row) + ", " +
                                                    std::to_string(col) + ")");
  }
}

void FlexGrid::CheckRow(int row) const {
  if (row < 0 || row >= rows_) {
    throw vb::VbError(kErrInvalidPropertyIndex, "Subscript out of range (" + FullName() +
                                                    " has no row " + std::to_string(row) + ")");
  }
}

void FlexGrid::CheckCol(int col) const {
  if (col < 0 || col >= cols_) {
    throw vb::VbError(kErrInvalidPropertyIndex, "Subscript out of range (" + FullName() +
                                                    " has no column " + std::to_string(col) + ")");
  }
}

FlexGrid::Cell& FlexGrid::At(int row, int col) {
  CheckCell(row, col);
  // The check has to come before the casts: a negative index turned into std::size_t would become
  // a huge offset.
  return cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

const FlexGrid::Cell& FlexGrid::CellAt(int row, int col) const {
  CheckCell(row, col);
  return cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

// ---- Size -------------------------------------------------------------------------------------

void FlexGrid::ClampCurrent() {
  // Assigns the positions directly, so a shrinking grid moves the current cell without LeaveCell
  // or EnterCell. With 3 rows left, a current row of 5 becomes 2. The inner max keeps the upper
  // bound at 0 for an empty grid, since std::clamp needs its low bound not to exceed its high one.
  row_ = std::clamp(row_, 0, std::max(0, rows_ - 1));
  row_sel_ = std::clamp(row_sel_, 0, std::max(0, rows_ - 1));
  col_ = std::clamp(col_, 0, std::max(0, cols_ - 1));
  col_sel_ = std::clamp(col_sel_, 0, std::max(0, cols_ - 1));
  // The first scrolling row lies below the fixed ones: 5 rows with 1 fixed allow 1 to 4. When
  // every row is fixed, the lower bound drops to the last row so that the range is still valid.
  top_row_ =
      std::clamp(top_row_, std::min(fixed_rows_, std::max(0, rows_ - 1)), std::max(0, rows_ - 1));
  left_col_ =
      std::clamp(left_col_, std::min(fixed_cols_, std::max(0, cols_ - 1)), std::max(0, cols_ - 1));
}

FlexGrid& FlexGrid::SetRows(int rows) {
  // The fixed rows must still fit, so lower FixedRows first when shrinking below it. Zero rows are
  // accepted only when no row is fixed.
  if (rows < 0 || rows < fixed_rows_) detail::ThrowInvalidValue(*this, "Rows");
  if (rows == rows_) return *this;
  rows_ = rows;
  const auto n = static_cast<std::size_t>(rows);
  // Existing rows keep their contents, rows past the new count are lost, and added ones get blank
  // cells for the present number of columns.
  cells_.resize(n, std::vector<Cell>(static_cast<std::size_t>(cols_)));
  row_heights_.resize(n, -1);
  merge_row_.resize(n, false);
  ClampCurrent();
  Changed(Property::kGridLayout);
  return *this;
}

FlexGrid& FlexGrid::SetCols(int cols) {
  if (cols < 0 || cols < fixed_cols_) detail::ThrowInvalidValue(*this, "Cols");
  if (cols == cols_) return *this;
  cols_ = cols;
  const auto n = static_cast<std::size_t>(cols);
  // Each row is a vector of its own and has to be resized separately, or the rows would no longer
  // be cols_ wide.
  for (auto& row : cells_) row.resize(n);
  col_widths_.resize(n, -1);
  col_align_.resize(n, kAlignGeneral);
  merge_col_.resize(n, false);
  ClampCurrent();
  Changed(Property::kGridLayout);
  return *this;
}

FlexGrid& FlexGrid::SetFixedRows(int n) {
  if (n < 0 || n > rows_) detail::ThrowInvalidValue(*this, "FixedRows");
  fixed_rows_ = n;
  // Pushes the current cell and the selection out of the new fixed area, again without events. If
  // all rows become fixed there is no scrolling row to move to, so they stay where they are.
  if (n < rows_) {
    row_ = std::max(row_, n);
    row_sel_ = std::max(row_sel_, n);
  }
  ClampCurrent();
  Changed(Property::kGridLayout);
  return *this;
}

FlexGrid& FlexGrid::SetFixedCols(int n) {
  if (n < 0 || n > cols_) detail::ThrowInvalidValue(*this, "FixedCols");
  fixed_cols_ = n;
  if (n < cols_) {
    col_ = std::max(col_, n);
    col_sel_ = std::max(col_sel_, n);
  }
  ClampCurrent();
  Changed(Property::kGridLayout);
  return *this;
}

// ---- Cells ------------------------------------------------------------------------------------

const std::string& FlexGrid::TextMatrix(int row, int col) const { return CellAt(row, col).text; }

FlexGrid& FlexGrid::SetTextMatrix(int row, int col, std::string text) {
  Cell& cell = At(row, col);
  // Writing the same text again sends no change notice, so refilling a grid with equal values
  // causes no cell updates.
  if (cell.text == text) return *this;
  cell.text = std::move(text);
  Changed(Property::kCell, row, col);
  return *this;
}

FlexGrid& FlexGrid::AddItem(std::string_view tab_separated, int row) {
  if (row < -1 || row > rows_) {
    throw vb::VbError(kErrInvalidPropertyIndex, "Subscript out of range (" + FullName() +
                                                    ".AddItem at row " + std::to_string(row) + ")");
  }
  // -1 means append. An explicit row equal to rows_ does the same, which is why the check above
  // lets it through.
  if (row == -1) row = rows_;
  std::vector<Cell> cells(static_cast<std::size_t>(cols_));
  std::size_t col = 0;
  std::size_t start = 0;
  // Splits on tabs, one field per column. With 3 columns, two fields fill the first two cells and
  // leave the third blank; a fourth field is dropped. When no tab is left, tab - start is larger
  // than the remaining text and substr takes everything to the end.
  while (col < cells.size()) {
    const std::size_t tab = tab_separated.find('\t', start);
    cells[col++].text = std::string(tab_separated.substr(start, tab - start));
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  // Heights and merge flags are inserted at the same position as the cells, so the rows below keep
  // their own settings.
  cells_.insert(cells_.begin() + row, std::move(cells));
  row_heights_.insert(row_heights_.begin() + row, -1);
  merge_row_.insert(merge_row_.begin() + row, false);
  ++rows_;
  Changed(Property::kGridLayout);
  return *this;
}

FlexGrid& FlexGrid::RemoveItem(int row) {
  CheckRow(row);
  // At least one scrolling row has to remain: with 2 rows of which 1 is fixed, removing row 1 is
  // refused because 2 - 1 leaves only that one.
  if (row >= fixed_rows_ && rows_ - fixed_rows_ <= 1) {
    throw vb::VbError(kErrLastRow, "Cannot remove last non-fixed row (" + FullName() + ")");
  }
  cells_.erase(cells_.begin() + row);
  row_heights_.erase(row_heights_.begin() + row);
  merge_row_.erase(merge_row_.begin() + row);
  --rows_;
  ClampCurrent();
  Changed(Property::kGridLayout);
  return *this;
}

FlexGrid& FlexGrid::Clear() {
  for (auto& row : cells_) {
    // Drops text and the cell's own formatting, fixed cells included. Grid size, column widths,
    // row heights, merge flags and the current cell are untouched.
    for (auto& cell : row) cell = Cell{};
  }
  Changed(Property::kGridLayout);
  return *this;
}

// ---- Current cell -----------------------------------------------------------------------------

void FlexGrid::MoveTo(int row, int col, int row_sel, int col_sel) {
  // Both flags are taken before anything is assigned, as the comparison needs the old position.
  // Moving from cell 1, 1 to 2, 1 raises LeaveCell while row_ is still 1, then stores the
  // position, then raises EnterCell, RowColChange and SelChange. Changing only the selection
  // raises SelChange alone, and an identical position raises nothing.
  const bool cell_moved = row != row_ || col != col_;
  const bool sel_changed = cell_moved || row_sel != row_sel_ || col_sel != col_sel_;
  if (cell_moved) {
    Raise(Event::kLeaveCell);
    // A handler can unload the window, which discards its controls, so Alive() is asked after each
    // event before the grid goes on.
    if (!Alive()) return;
  }
  row_ = row;
  col_ = col;
  row_sel_ = row_sel;
  col_sel_ = col_sel;
  if (sel_changed) Changed(Property::kGridCurrent);
  if (cell_moved) {
    Raise(Event::kEnterCell);
    if (Alive()) Raise(Event::kRowColChange);
  }
  if (sel_changed && Alive()) Raise(Event::kSelChange);
}

FlexGrid& FlexGrid::SetRow(int row) {
  if (row < 0 || row >= rows_)
    throw vb::VbError(kErrInvalidRow, "Invalid Row value (" + FullName() + ")");
  // Setting the row collapses the selection to the single new cell, so set Row and Col before
  // RowSel and ColSel. SetCol works the same way.
  MoveTo(row, col_, row, col_);
  return *this;
}

FlexGrid& FlexGrid::SetCol(int col) {
  if (col < 0 || col >= cols_)
    throw vb::VbError(kErrInvalidCol, "Invalid Col value (" + FullName() + ")");
  MoveTo(row_, col, row_, col);
  return *this;
}

FlexGrid& FlexGrid::SetRowSel(int row) {
  if (row < 0 || row >= rows_)
    throw vb::VbError(kErrInvalidRow, "Invalid Row value (" + FullName() + ")");
  // The current cell stays as the anchor and only the opposite corner moves, so no LeaveCell or
  // EnterCell is raised.
  MoveTo(row_, col_, row, col_sel_);
  return *this;
}

FlexGrid& FlexGrid::SetColSel(int col) {
  if (col < 0 || col >= cols_)
    throw vb::VbError(kErrInvalidCol, "Invalid Col value (" + FullName() + ")");
  MoveTo(row_, col_, row_sel_, col);
  return *this;
}

FlexGrid& FlexGrid::SetTopRow(int row) {
  if (row < 0 || row >= rows_)
    throw vb::VbError(kErrInvalidRow, "Invalid Row value (" + FullName() + ")");
  // A request inside the fixed rows is moved to the first scrolling one: with 10 rows and 2 fixed,
  // 0 becomes 2. The cap at rows_ - 1 keeps the result a real row when all rows are fixed.
  row = std::max(row, std::min(fixed_rows_, rows_ - 1));
  if (row == top_row_) return *this;
  top_row_ = row;
  Changed(Property::kGridCurrent);
  Raise(Event::kScroll);
  return *this;
}

FlexGrid& FlexGrid::SetLeftCol(int col) {
  if (col < 0 || col >= cols_)
    throw vb::VbError(kErrInvalidCol, "Invalid Col value (" + FullName() + ")");
  col = std::max(col, std::min(fixed_cols_, cols_ - 1));
  if (col == left_col_) return *this;
  left_col_ = col;
  Changed(Property::kGridCurrent);
  Raise(Event::kScroll);
  return *this;
}

std::string FlexGrid::Text() const { return CellAt(row_, col_).text; }

FlexGrid& FlexGrid::SetText(std::string text) { return SetTextMatrix(row_, col_, std::move(text)); }

Color FlexGrid::CellBackColor() const { return CellAt(row_, col_).back; }

FlexGrid& FlexGrid::SetCellBackColor(Color color) {
  At(row_, col_).back = color;
  Changed(Property::kCell, row_, col_);
  return *this;
}

Color FlexGrid::CellForeColor() const { return CellAt(row_, col_).fore; }

FlexGrid& FlexGrid::SetCellForeColor(Color color) {
  At(row_, col_).fore = color;
  Changed(Property::kCell, row_, col_);
  return *this;
}

bool FlexGrid::CellFontBold() const { return CellAt(row_, col_).bold; }

FlexGrid& FlexGrid::SetCellFontBold(bool bold) {
  At(row_, col_).bold = bold;
  Changed(Property::kCell, row_, col_);
  return *this;
}

// Returns the alignment in effect, so a cell without one of its own reports that of its column.
int FlexGrid::CellAlignment() const { return EffectiveAlignment(row_, col_); }

FlexGrid& FlexGrid::SetCellAlignment(int alignment) {
  if (alignment < kAlignLeftTop || alignment > kAlignGeneral) {
    detail::ThrowInvalidValue(*this, "CellAlignment");
  }
  At(row_, col_).alignment = alignment;
  Changed(Property::kCell, row_, col_);
  return *this;
}

// ---- Columns and rows -------------------------------------------------------------------------

int FlexGrid::ColWidth(int col) const {
  CheckCol(col);
  const int w = col_widths_[static_cast<std::size_t>(col)];
  // Only negative values mean the default. A stored 0 is a real width, and such a column takes no
  // space and cannot be hit by CellFromPoint.
  return w < 0 ? kDefaultColWidth : w;
}

FlexGrid& FlexGrid::SetColWidth(int col, int twips) {
  CheckCol(col);
  // -1 is allowed because it puts the column back to the default width.
  if (twips < -1) detail::ThrowInvalidValue(*this, "ColWidth");
  col_widths_[static_cast<std::size_t>(col)] = twips;
  Changed(Property::kGridLayout);
  return *this;
}

int FlexGrid::RowHeight(int row) const {
  CheckRow(row);
  const int h = row_heights_[static_cast<std::size_t>(row)];
  return h < 0 ? kDefaultRowHeight : h;
}

FlexGrid& FlexGrid::SetRowHeight(int row, int twips) {
  CheckRow(row);
  if (twips < -1) detail::ThrowInvalidValue(*this, "RowHeight");
  row_heights_[static_cast<std::size_t>(row)] = twips;
  Changed(Property::kGridLayout);
  return *this;
}

int FlexGrid::ColAlignment(int col) const {
  CheckCol(col);
  return col_align_[static_cast<std::size_t>(col)];
}

FlexGrid& FlexGrid::SetColAlignment(int col, int alignment) {
  CheckCol(col);
  if (alignment < kAlignLeftTop || alignment > kAlignGeneral) {
    detail::ThrowInvalidValue(*this, "ColAlignment");
  }
  col_align_[static_cast<std::size_t>(col)] = alignment;
  Changed(Property::kGridLayout);
  return *this;
}

// ---- Merging ----------------------------------------------------------------------------------

FlexGrid& FlexGrid::SetMergeCells(int mode) {
  if (mode < kMergeNever || mode > kMergeFixedOnly) detail::ThrowInvalidValue(*this, "MergeCells");
  merge_cells_ = mode;
  Changed(Property::kGridLayout);
  return *this;
}

bool FlexGrid::MergeRow(int row) const {
  CheckRow(row);
  return merge_row_[static_cast<std::size_t>(row)];
}

FlexGrid& FlexGrid::SetMergeRow(int row, bool merge) {
  CheckRow(row);
  merge_row_[static_cast<std::size_t>(row)] = merge;
  Changed(Property::kGridLayout);
  return *this;
}

bool FlexGrid::MergeCol(int col) const {
  CheckCol(col);
  return merge_col_[static_cast<std::size_t>(col)];
}

FlexGrid& FlexGrid::SetMergeCol(int col, bool merge) {
  CheckCol(col);
  merge_col_[static_cast<std::size_t>(col)] = merge;
  Changed(Property::kGridLayout);
  return *this;
}

std::vector<FlexGrid::Span> FlexGrid::MergedSpans() const {
  std::vector<Span> spans;
  // Two passes follow: runs along rows flagged in merge_row_, then runs down columns flagged in
  // merge_col_. Each span is therefore one row high or one column wide, never a block, and single
  // cells are not listed.
  if (merge_cells_ == kMergeNever) return spans;
  auto allowed = [&](int r, int c) {
    return merge_cells_ != kMergeFixedOnly || r < fixed_rows_ || c < fixed_cols_;
  };
  auto text = [&](int r, int c) -> const std::string& {
    return cells_[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)].text;
  };
  // Marks cells claimed by a row span, so the column pass cannot put the same cell into a second
  // span.
  std::vector<std::vector<bool>> taken(static_cast<std::size_t>(rows_),
                                       std::vector<bool>(static_cast<std::size_t>(cols_)));
  for (int r = 0; r < rows_; ++r) {
    if (!merge_row_[static_cast<std::size_t>(r)]) continue;
    int c = 0;
    while (c < cols_) {
      // The run covers c up to but not including e. Texts A, A, B in scrolling columns give a span
      // of two columns, then B stands alone. Blank cells compare equal and merge as well.
      int e = c + 1;
      // Fixed and scrolling cells never merge with each other.
      while (e < cols_ && allowed(r, c) && allowed(r, e) &&
             (c < fixed_cols_) == (e < fixed_cols_) && text(r, e) == text(r, c)) {
        ++e;
      }
      if (e - c > 1) {
        spans.push_back({r, c, 1, e - c});
        for (int k = c; k < e; ++k)
          taken[static_cast<std::size_t>(r)][static_cast<std::size_t>(k)] = true;
      }
      c = e;
    }
  }
  for (int c = 0; c < cols_; ++c) {
    if (!merge_col_[static_cast<std::size_t>(c)]) continue;
    int r = 0;
    while (r < rows_) {
      // A claimed cell also breaks a vertical run: if the middle one of three equal cells belongs
      // to a row span, the other two stay single.
      if (taken[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]) {
        ++r;
        continue;
      }
      int e = r + 1;
      while (e < rows_ && !taken[static_cast<std::size_t>(e)][static_cast<std::size_t>(c)] &&
             allowed(r, c) && allowed(e, c) && (r < fixed_rows_) == (e < fixed_rows_) &&
             text(e, c) == text(r, c)) {
        ++e;
      }
      if (e - r > 1) spans.push_back({r, c, e - r, 1});
      r = e;
    }
  }
  return spans;
}

// ---- Colours ----------------------------------------------------------------------------------

FlexGrid& FlexGrid::SetBackColorFixed(Color color) {
  back_fixed_ = color;
  Changed(Property::kGridLayout);
  return *this;
}

FlexGrid& FlexGrid::SetForeColorFixed(Color color) {
  fore_fixed_ = color;
  Changed(Property::kGridLayout);
  return *this;
}

FlexGrid& FlexGrid::SetBackColorBkg(Color color) {
  back_bkg_ = color;
  Changed(Property::kGridLayout);
  return *this;
}

Color FlexGrid::EffectiveBackColor(int row, int col) const {
  const Cell& cell = CellAt(row, col);
  // Zero marks a cell without a colour of its own; the fixed or the general colour then applies.
  // EffectiveForeColor follows the same rule.
  if (cell.back != 0) return cell.back;
  return (row < fixed_rows_ || col < fixed_cols_) ? back_fixed_ : BackColor();
}

Color FlexGrid::EffectiveForeColor(int row, int col) const {
  const Cell& cell = CellAt(row, col);
  if (cell.fore != 0) return cell.fore;
  return (row < fixed_rows_ || col < fixed_cols_) ? fore_fixed_ : ForeColor();
}

int FlexGrid::EffectiveAlignment(int row, int col) const {
  const Cell& cell = CellAt(row, col);
  return cell.alignment >= 0 ? cell.alignment : col_align_[static_cast<std::size_t>(col)];
}

// ---- Mouse and keys ---------------------------------------------------------------------------

void FlexGrid::CellFromPoint(double x, double y, int* row, int* col) const {
  // Adds up the sizes of the visible rows or columns until the sum passes pos. With 1 fixed row,
  // first row 4 and all heights 200, y = 250 is past row 0, skips rows 1 to 3 and lands in row 4.
  // A point exactly on an edge belongs to the next cell, and one beyond the last gives -1.
  auto find = [](double pos, int fixed, int first, int count, auto size_of) {
    if (pos < 0) return -1;
    double edge = 0;
    for (int i = 0; i < count; ++i) {
      if (i >= fixed && i < first) continue;  // scrolled out of view
      edge += size_of(i);
      if (pos < edge) return i;
    }
    return -1;
  };
  *row = find(y, fixed_rows_, top_row_, rows_, [this](int r) { return RowHeight(r); });
  *col = find(x, fixed_cols_, left_col_, cols_, [this](int c) { return ColWidth(c); });
}

void FlexGrid::MouseDefault(MouseAction action, const MouseArgs& args) {
  int row = -1;
  int col = -1;
  CellFromPoint(args.x, args.y, &row, &col);
  // Stored before the button test, so the mouse cell is kept up to date by moves without a button
  // too.
  mouse_row_ = row;
  mouse_col_ = col;
  if ((args.button & kLeftButton) == 0) return;
  // A point outside the cells has -1 here and fails this test, since the fixed counts are not
  // negative.
  const bool data_cell = row >= fixed_rows_ && col >= fixed_cols_;
  switch (action) {
    case MouseAction::kDown:
      // A press on a fixed cell clears the flag, so dragging from a header into the data selects
      // nothing.
      mouse_selecting_ = data_cell;
      if (!data_cell) return;
      if (args.shift & kShiftMask) {
        // Shift keeps the current cell as the anchor and stretches the selection to the clicked
        // one.
        MoveTo(row_, col_, row, col);
      } else {
        MoveTo(row, col, row, col);
      }
      break;
    case MouseAction::kMove:
      if (mouse_selecting_ && data_cell) MoveTo(row_, col_, row, col);
      break;
    case MouseAction::kUp:
      mouse_selecting_ = false;
      break;
  }
}

void FlexGrid::MouseAtCell(MouseAction action, const MouseArgs& args, int row, int col) {
  detail::EventScope scope;
  // The cell comes from the caller instead of from CellFromPoint, and is stored before RaiseMouse
  // runs.
  mouse_row_ = row;
  mouse_col_ = col;
  RaiseMouse(action, args);
}

void FlexGrid::UserSelect(int row, int col, int row_sel, int col_sel) {
  // Without this return the upper bound of the clamps below would be -1, under their lower bound
  // of 0.
  if (rows_ == 0 || cols_ == 0) return;
  auto r = [this](int v) { return std::clamp(v, 0, rows_ - 1); };
  auto c = [this](int v) { return std::clamp(v, 0, cols_ - 1); };
  MoveTo(r(row), c(col), r(row_sel), c(col_sel));
}

void FlexGrid::UserScroll(int top_row) {
  if (rows_ == 0) return;
  // Out-of-range rows are clamped rather than rejected as in SetTopRow, and only Scroll is raised,
  // with no property change notice.
  top_row = std::clamp(top_row, std::min(fixed_rows_, rows_ - 1), rows_ - 1);
  if (top_row == top_row_) return;
  top_row_ = top_row;
  Raise(Event::kScroll);
}

void FlexGrid::KeyDownDefault(int key_code, int shift) {
  if (rows_ == 0 || cols_ == 0) return;
  // If every row is fixed, the keyboard range starts at 0 instead of past the last row.
  const int first_row = fixed_rows_ < rows_ ? fixed_rows_ : 0;
  const int first_col = fixed_cols_ < cols_ ? fixed_cols_ : 0;
  const int last_row = rows_ - 1;
  const int last_col = cols_ - 1;
  const bool extend = (shift & kShiftMask) != 0;
  const bool ctrl = (shift & kCtrlMask) != 0;
  // With Shift the key moves the far corner of the selection, otherwise the current cell.
  int r = extend ? row_sel_ : row_;
  int c = extend ? col_sel_ : col_;
  switch (key_code) {
    case kKeyUp:
      r = std::max(first_row, r - 1);
      break;
    case kKeyDown:
      r = std::min(last_row, r + 1);
      break;
    case kKeyLeft:
      c = std::max(first_col, c - 1);
      break;
    case kKeyRight:
      c = std::min(last_col, c + 1);
      break;
    case kKeyHome:
      c = first_col;
      if (ctrl) r = first_row;
      break;
    case kKeyEnd:
      c = last_col;
      if (ctrl) r = last_row;
      break;
    case kKeyPageUp:
      // A page is ten rows whatever the visible height. From row 4 with 1 fixed row, Page Up gives
      // max(1, -6), so row 1.
      r = std::max(first_row, r - 10);
      break;
    case kKeyPageDown:
      r = std::min(last_row, r + 10);
      break;
    default:
      return;
  }
  if (extend) {
    MoveTo(row_, col_, r, c);
  } else {
    MoveTo(r, c, r, c);
  }
  if (!Alive()) return;
  // Keep the row that the keyboard reached in view, as the grid scrolls by itself.
  int avail = cell_area_height_;
  // A negative height means none has been set; the space is then estimated as the control's height
  // less its fixed rows.
  if (avail < 0) {
    avail = Height();
    for (int i = 0; i < fixed_rows_ && i < rows_; ++i) avail -= RowHeight(i);
  }
  int top = top_row_;
  if (r < top && r >= fixed_rows_) top = r;
  // Moves the top down until the rows from top to r fit. With heights of 300, 1000 available, top
  // 1 and r 5, the sums are 1500, 1200 and 900, so top becomes 3. It stops at r at the latest, so
  // a row taller than the space is still shown first.
  while (top < r) {
    int used = 0;
    for (int i = top; i <= r; ++i) used += RowHeight(i);
    if (used <= avail) break;
    ++top;
  }
  if (top != top_row_) {
    top_row_ = top;
    Changed(Property::kGridCurrent);
    Raise(Event::kScroll);
  }
}

}  // namespace pontivo::formkit
