#pragma once
// A flexible grid of text cells with the classic flex-grid semantics.
//
//   auto& g = Grid("MSFG1", 0);
//   g.SetRows(2).SetCols(3);                  // size; cells keep their text
//   g.SetTextMatrix(0, 1, "Chn.");            // any cell by row and column (0-based)
//   g.SetRow(1).SetCol(2);                    // the current cell...
//   g.SetText("100.5");                       // ...which Text, CellBackColor, CellForeColor,
//   g.SetCellBackColor(formkit::Rgb(250, 200, 200));   // CellFontBold and CellAlignment use
//   g.SetColWidth(1, 1000);                   // twips; -1 = default width
//   g.SetMergeCells(FlexGrid::kMergeFree).SetMergeRow(0, true);  // equal neighbours merge
//
// Row 0 .. FixedRows-1 and column 0 .. FixedCols-1 are fixed (headings): drawn shaded, never
// made current by the user, but code may select and write them. Setting Row or Col resets the
// selection (RowSel, ColSel) to the current cell.
//
// Events: EnterCell / LeaveCell / RowColChange when the current cell moves (by code or user),
// SelChange when the selected block changes, Scroll when TopRow changes, plus Click, DblClick,
// keys and mouse. The grid has no editing of its own: typed keys only reach the handlers; the
// arrow, Home/End and Page keys move the current cell (Shift extends the selection).
//
// Errors: Row/Col out of range raise 30009 "Invalid Row value" / 30010 "Invalid Col value";
// TextMatrix and per-row/column properties out of range raise kErrInvalidPropertyIndex (381);
// RemoveItem of the last non-fixed row raises 30015.

#include <string>
#include <vector>

#include "platform/formkit/control.h"

namespace pontivo::formkit {

class FlexGrid : public ControlOf<FlexGrid> {
 public:
  static constexpr ControlKind kKind = ControlKind::kGrid;

  // Cell and column alignment (classic values).
  enum Align {
    kAlignLeftTop = 0,
    kAlignLeftCenter = 1,
    kAlignLeftBottom = 2,
    kAlignCenterTop = 3,
    kAlignCenterCenter = 4,
    kAlignCenterBottom = 5,
    kAlignRightTop = 6,
    kAlignRightCenter = 7,
    kAlignRightBottom = 8,
    kAlignGeneral = 9,  // text left, numbers right
  };
  // MergeCells: never; free (any allowed row/column); restrict rows / columns (treated as
  // free here); fixed cells only.
  enum Merge {
    kMergeNever = 0,
    kMergeFree = 1,
    kMergeRestrictRows = 2,
    kMergeRestrictColumns = 3,
    kMergeFixedOnly = 4
  };

  static constexpr int kDefaultColWidth = 960;  // twips
  static constexpr int kDefaultRowHeight = 240;
  static constexpr int kErrInvalidRow = 30009;
  static constexpr int kErrInvalidCol = 30010;
  static constexpr int kErrLastRow = 30015;

  struct Cell {
    std::string text;
    Color back = 0;  // 0: the grid's colour (fixed or normal), as the classic grid
    Color fore = 0;  // 0: the grid's colour
    bool bold = false;
    int alignment = -1;  // -1: the column's alignment
  };
  // A block of merged cells (top-left corner and extent).
  struct Span {
    int row = 0;
    int col = 0;
    int rows = 1;
    int cols = 1;
    bool operator==(const Span&) const = default;
  };

  FlexGrid(Form& form, std::string name, int index);

  // ---- Size.
  int Rows() const { return rows_; }
  FlexGrid& SetRows(int rows);
  int Cols() const { return cols_; }
  FlexGrid& SetCols(int cols);
  int FixedRows() const { return fixed_rows_; }
  FlexGrid& SetFixedRows(int n);
  int FixedCols() const { return fixed_cols_; }
  FlexGrid& SetFixedCols(int n);

  // ---- Cells.
  const std::string& TextMatrix(int row, int col) const;
  FlexGrid& SetTextMatrix(int row, int col, std::string text);
  const Cell& CellAt(int row, int col) const;
  // Adds a row (texts separated by TAB) at the end or before `row`.
  FlexGrid& AddItem(std::string_view tab_separated, int row = -1);
  FlexGrid& RemoveItem(int row);
  // Empties the text of every cell (colours and sizes stay).
  FlexGrid& Clear();

  // ---- Current cell and selection.
  int Row() const { return row_; }
  FlexGrid& SetRow(int row);
  int Col() const { return col_; }
  FlexGrid& SetCol(int col);
  int RowSel() const { return row_sel_; }
  FlexGrid& SetRowSel(int row);
  int ColSel() const { return col_sel_; }
  FlexGrid& SetColSel(int col);
  int TopRow() const { return top_row_; }
  FlexGrid& SetTopRow(int row);
  int LeftCol() const { return left_col_; }
  FlexGrid& SetLeftCol(int col);

  // Text of the current cell.
  std::string Text() const override;
  FlexGrid& SetText(std::string text) override;
  Color CellBackColor() const;
  FlexGrid& SetCellBackColor(Color color);
  Color CellForeColor() const;
  FlexGrid& SetCellForeColor(Color color);
  bool CellFontBold() const;
  FlexGrid& SetCellFontBold(bool bold);
  int CellAlignment() const;
  FlexGrid& SetCellAlignment(int alignment);

  // ---- Columns and rows.
  int ColWidth(int col) const;
  FlexGrid& SetColWidth(int col, int twips);
  int RowHeight(int row) const;
  FlexGrid& SetRowHeight(int row, int twips);
  int ColAlignment(int col) const;
  FlexGrid& SetColAlignment(int col, int alignment);

  // ---- Merging.
  int MergeCells() const { return merge_cells_; }
  FlexGrid& SetMergeCells(int mode);
  bool MergeRow(int row) const;
  FlexGrid& SetMergeRow(int row, bool merge);
  bool MergeCol(int col) const;
  FlexGrid& SetMergeCol(int col, bool merge);
  // The merged blocks as the grid shows them now: in rows allowed to merge, runs of equal
  // neighbouring texts across columns; then in columns allowed to merge, runs of equal texts
  // down the rows among cells not already merged across.
  std::vector<Span> MergedSpans() const;

  // ---- Colours of the whole grid.
  Color BackColorFixed() const { return back_fixed_; }
  FlexGrid& SetBackColorFixed(Color color);
  Color ForeColorFixed() const { return fore_fixed_; }
  FlexGrid& SetForeColorFixed(Color color);
  Color BackColorBkg() const { return back_bkg_; }
  FlexGrid& SetBackColorBkg(Color color);
  // The colours a cell is drawn with (its own, else the grid's fixed or normal colours).
  Color EffectiveBackColor(int row, int col) const;
  Color EffectiveForeColor(int row, int col) const;
  // Alignment a cell is drawn with (its own, else its column's).
  int EffectiveAlignment(int row, int col) const;

  // ---- Mouse.
  // The cell under the mouse at the last mouse event (-1 outside the cells).
  int MouseRow() const { return mouse_row_; }
  int MouseCol() const { return mouse_col_; }
  // For the desktop binding, whose grid may lay cells out differently: runs a mouse event
  // with the cell under the pointer given.
  void MouseAtCell(MouseAction action, const MouseArgs& args, int row, int col);

  // ---- For the desktop binding: the user moved the current cell / selection / scroll.
  void UserSelect(int row, int col, int row_sel, int col_sel);
  void UserScroll(int top_row);
  // The height the desktop's grid gives the scrolling rows (below the fixed rows, above a
  // scroll bar), in twips: the keys keep the current row within it. Until the desktop tells
  // it, the grid's height less its fixed rows.
  void UserCellAreaHeight(int twips) { cell_area_height_ = twips; }

  void KeyDownDefault(int key_code, int shift) override;

 protected:
  void MouseDefault(MouseAction action, const MouseArgs& args) override;

 private:
  Cell& At(int row, int col);
  void CheckCell(int row, int col) const;
  void CheckRow(int row) const;
  void CheckCol(int col) const;
  // Moves the current cell and selection, raising the cell events for what changed.
  void MoveTo(int row, int col, int row_sel, int col_sel);
  void ClampCurrent();
  void CellFromPoint(double x, double y, int* row, int* col) const;

  int rows_ = 2;
  int cols_ = 2;
  int fixed_rows_ = 1;
  int fixed_cols_ = 1;
  std::vector<std::vector<Cell>> cells_;
  std::vector<int> col_widths_;
  std::vector<int> row_heights_;
  std::vector<int> col_align_;
  std::vector<bool> merge_row_;
  std::vector<bool> merge_col_;
  int merge_cells_ = kMergeNever;
  int row_ = 1;
  int col_ = 1;
  int row_sel_ = 1;
  int col_sel_ = 1;
  int top_row_ = 1;
  int left_col_ = 1;
  int cell_area_height_ = -1;
  int mouse_row_ = -1;
  int mouse_col_ = -1;
  bool mouse_selecting_ = false;
  Color back_fixed_ = kSysButtonFace;
  Color fore_fixed_ = kSysButtonText;
  Color back_bkg_ = kSysAppWorkspace;
};

}  // namespace pontivo::formkit
