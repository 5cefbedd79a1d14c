#pragma once
// Row and cell operations of the design window's section grids (MSFG1 0 to 4) and of the other
// grids that the calculation inserts rows into. The grid control has no editing of its own; the
// window's key and button handlers (frm_data_grid_edit.cpp) call these on the grid concerned.
//
// A section grid has one heading row and one fixed column:
//
//        col 0   col 1    col 2
//   0    SNo     Chn.     GRL        heading row
//   1    1       0        100.5      first data row
//   2    2       5        99.2
//
// Row k's SNo is the decimal text of k. Rows that the calculation inserts are marked by the back
// colour CalcRowColor in every cell after column 0, so that the next calculation can find and
// remove them; the operations that move rows carry those colours with the texts.
//
// Every operation raises vb::VbError on a grid failure (a row or column out of range); what it
// had written before stays, as the handlers that call it expect.

#ifndef PONTIVO_BUILDING_DESIGN_INPUT
#error "design_input/detail/ is private to its library"
#endif

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "design_input/area_import.h"
#include "platform/formkit/grid.h"

namespace pontivo::design_input {

inline constexpr int kColSNo = 0;
inline constexpr int kColChn = 1;
inline constexpr int kColGrl = 2;

// The text of the selected block (the current cell to the other corner of the selection, in
// either direction): row by row from the top, the cells from left to right separated by TAB, each
// row, the last included, ended by a CR without a line feed. The block is then selected again
// with its top-left cell current.
std::string CopyBlock(formkit::FlexGrid& g);

// Whether a paste numbers the rows it adds at the end of the grid (SNo = the row's index).
enum class PastedRowNumbers { kRowIndex, kNone };

// Pastes text as a block whose top-left cell is the current cell. Rows end with CR, LF or CR LF
// and cells are separated by TAB; line ends at the end of the text add nothing. The cells the
// block covers are replaced, row by row and column by column, and nothing outside it changes.
// Rows are added at the end of the grid as the block needs them. A block wider than the columns
// from the current one to the last raises the grid's "Invalid Col value" error before anything
// is written. The current cell ends on the last cell pasted.
void PasteText(formkit::FlexGrid& g, std::string_view text,
               PastedRowNumbers numbers = PastedRowNumbers::kRowIndex);

// Adds delta to every non-empty GRL cell of the data rows, rounded to three decimals (ties to
// even) and written as plain number text; the current cell ends on the GRL cell of the last row.
void AdjustLevels(formkit::FlexGrid& g, double delta);

// The text without its last character (a whole UTF-8 sequence).
std::string WithoutLastChar(std::string_view text);

// Add Row: with two or more data rows, appends a numbered row, moves the Chn. and GRL cells of
// the current row and those below it one row down and empties the current row, leaving the
// current cell on its GRL cell. A grid with a single data row is left as it is.
void AddRow(formkit::FlexGrid& g);

// Del Row: with two or more data rows, moves the Chn. and GRL cells (texts and colours) of the
// rows below the current row one row up, removes the last row and leaves the current cell on the
// new last row; with a single data row, empties its Chn. and GRL cells (colours stay).
void DeleteRow(formkit::FlexGrid& g);

// Clear: cuts the grid to its heading row and one data row and empties that row's Chn. and GRL
// cells; its SNo and colours stay.
void ClearSection(formkit::FlexGrid& g);

// Inserts an empty marked row at r (0 < r <= row count): rows r and below move one row down with
// their texts and marks and are renumbered; row r is emptied after column 0 and marked with
// CalcRowColor; the current cell ends on row r, last column. Row r keeps its column-0 text; a row
// appended at the end has none.
void InsertMarkedRow(formkit::FlexGrid& g, int r);

// The carry-over into a sub-section whose grid holds a single data row: its Chn. and GRL cells
// take those of the last row of the sub-section before it. The previous grid's current cell ends
// on the GRL cell of its last row, the next grid's on the GRL cell of row 1. Returns false (and
// changes nothing) when `next` has two or more data rows.
bool CarryOver(formkit::FlexGrid& previous, formkit::FlexGrid& next);

// The rows of an area grid of the obstruction page (MSFGO to MSFGO3) after its heading, as an
// import writes them and a reopened project puts them back: the grid is cut to `fresh_rows`
// (what an earlier import left below them goes) and then holds `row_count` rows; `rows` fill
// rows 1, 2, ... in plain font, and `total`, when given, goes into the last row: "Total" and the
// sum, both bold.
void WriteAreaGrid(formkit::FlexGrid& g, int fresh_rows, int row_count,
                   const std::vector<AreaRow>& rows, const std::optional<std::string>& total);

}  // namespace pontivo::design_input
