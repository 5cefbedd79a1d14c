#pragma once
// The fixed table of box-cell culvert member sizes. A box cell is not sized from the design
// tables: its members follow the arrangement (single, two, three or multi cell) and the clear
// size (2 x 2 to 7 x 7 m) chosen on the "BOX" page, and the choice is copied into the module
// values of design_globals.h whenever it changes and once when the design window loads.
//
// All lengths in metres; the cells are square, so the clear height equals the clear width.
//
//        |<-- span -->|
//   +----+------------+----+   T1 top slab, T2 bottom slab, T3 outer walls,
//   |    |\  hunch    |    |   T4 the walls between cells (0 for a single cell);
//   | T3 |            | T4 |   the hunch fills the inner corners: its first dimension runs
//   +----+------------+----+   along the slab, its second along the wall.

#include <cstdint>

namespace pontivo::design_input {

// The member sizes of one arrangement and size.
struct BoxCellSizes {
  float span;    // clear width of one cell
  float t1;      // top slab thickness
  float t2;      // bottom slab thickness
  float t3;      // outer wall thickness
  float t4;      // intermediate wall thickness
  float hunch;   // first dimension of the corner hunch
  float hunch2;  // second dimension of the corner hunch
};

inline constexpr int kBoxArrangements = 4;  // 0 single, 1 two, 2 three, 3 multi cell
inline constexpr int kBoxSizes = 6;         // 0 to 5: 2 x 2 to 7 x 7 m

// The row of the table for an arrangement (0 to 3) and a size index (0 to 5). Three-cell and
// multi-cell culverts share their rows. Precondition: both indexes in range.
const BoxCellSizes& BoxCellRow(int arrangement, int size_index);

// Sets gBoxCells to the arrangement and gBoxHgt to the size index + 2, and, when both indexes
// are in the table, gBoxSpan, gBoxT1 to gBoxT4, gBoxHunch and gBoxHunch2 from its row; an index
// outside the table (never offered by the window) leaves those seven as they were.
void SetBoxSize(std::int16_t& arrangement, std::int16_t& size_index);

}  // namespace pontivo::design_input
