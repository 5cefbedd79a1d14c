/*
 * Looks up box-cell member sizes in three constant tables and copies the chosen row into the
 * shared gBox values. SetBoxSize is the writing side and checks the indexes; BoxCellRow only
 * selects, and the reference it returns stays valid for the whole run because the tables are
 * static.
 */
#include "design_input/box_cell_table.h"

#include <array>

#include "design_input/design_globals.h"

namespace pontivo::design_input {

namespace {

using Rows = std::array<BoxCellSizes, kBoxSizes>;

// Single cell: no intermediate wall.
constexpr Rows kSingle = {{
    {2, 0.30f, 0.30f, 0.30f, 0, 0.30f, 0.10f},
    {3, 0.30f, 0.30f, 0.30f, 0, 0.30f, 0.10f},
    {4, 0.35f, 0.40f, 0.40f, 0, 0.30f, 0.10f},
    {5, 0.40f, 0.45f, 0.45f, 0, 0.60f, 0.20f},
    {6, 0.45f, 0.55f, 0.55f, 0, 0.60f, 0.20f},
    {7, 0.50f, 0.60f, 0.65f, 0, 0.60f, 0.20f},
}};

// A row's position is its size index, so row i must keep span i + 2 to agree with gBoxHgt.
constexpr Rows kTwo = {{
    {2, 0.30f, 0.30f, 0.30f, 0.30f, 0.30f, 0.10f},
    {3, 0.30f, 0.30f, 0.30f, 0.30f, 0.30f, 0.10f},
    {4, 0.35f, 0.40f, 0.40f, 0.35f, 0.30f, 0.10f},
    {5, 0.40f, 0.50f, 0.50f, 0.40f, 0.60f, 0.20f},
    {6, 0.45f, 0.55f, 0.55f, 0.45f, 0.60f, 0.20f},
    {7, 0.50f, 0.60f, 0.65f, 0.50f, 0.60f, 0.20f},
}};

// Three cells and more. The outer walls of the 4 x 4 and 6 x 6 cells differ from the bottom
// slab (0.45 against 0.40, 0.50 against 0.55): these are the adopted type-plan sizes.
constexpr Rows kThreeOrMore = {{
    {2, 0.30f, 0.30f, 0.30f, 0.30f, 0.30f, 0.10f},
    {3, 0.30f, 0.35f, 0.35f, 0.30f, 0.30f, 0.10f},
    {4, 0.35f, 0.40f, 0.45f, 0.35f, 0.30f, 0.10f},
    {5, 0.40f, 0.50f, 0.50f, 0.40f, 0.60f, 0.20f},
    {6, 0.45f, 0.55f, 0.50f, 0.45f, 0.60f, 0.20f},
    {7, 0.50f, 0.60f, 0.65f, 0.50f, 0.60f, 0.20f},
}};

}  // namespace

const BoxCellSizes& BoxCellRow(int arrangement, int size_index) {
  // Every arrangement other than 0 and 1 lands in the last table, so a wrong one goes unnoticed
  // here, whereas at() throws for a wrong size index.
  const Rows& rows = arrangement == 0 ? kSingle : arrangement == 1 ? kTwo : kThreeOrMore;
  return rows.at(static_cast<std::size_t>(size_index));
}

void SetBoxSize(std::int16_t& arrangement, std::int16_t& size_index) {
  gBoxCells = static_cast<float>(arrangement);
  gBoxHgt = static_cast<float>(size_index + 2);
  // The two values above are already set when this returns early. Arrangement 1 with size index 3
  // passes and gives span 5, T1 0.40 and T2 0.50.
  if (arrangement < 0 || arrangement >= kBoxArrangements || size_index < 0 ||
      size_index >= kBoxSizes) {
    return;
  }
  const BoxCellSizes& row = BoxCellRow(arrangement, size_index);
  gBoxSpan = row.span;
  gBoxT1 = row.t1;
  gBoxT2 = row.t2;
  gBoxT3 = row.t3;
  gBoxT4 = row.t4;
  gBoxHunch = row.hunch;
  gBoxHunch2 = row.hunch2;
}

}  // namespace pontivo::design_input
