#pragma once
// The return walls that will be designed and drawn, derived from what the engineer typed: the
// one home of the box-return sizes and the mirror copies. The window's rules apply it whenever a
// source changes (a wall typed, a mirror ticked, the return type, the box return's cells or cell
// height) and the project load once after the last item, so the disabled boxes show what
// Calculate reads; the drawing's own steps call it too and then find nothing to change.
//
// The return-wall boxes txtRW(0) to txtRW(7) hold the lengths (0, 1, 4, 5) and heights (2, 3, 6,
// 7) of the U/S left, U/S right, D/S left and D/S right walls. In this order:
//   1. A box return's number of cells (txtNCell) and cell height (txtHCell) that read 0, empty
//      included, are taken as "2" and "3.2", the drawing's defaults, and shown so.
//   2. With "Box Return" selected the U/S lengths 0 and 1 are Int(cells) x 2.74 + 2 x 0.61
//      (3.96 for one cell, 6.7 for two) and the heights 2, 3, 6 and 7 the cell height's text.
//   3. The mirrors copy texts, unchanged: both ticked, every length from 0 and every height from
//      2; chkMirUtoD alone, each D/S wall from the U/S wall of its side; chkMirLtoR alone, each
//      right wall from the left wall of its end.
// Applying it twice changes nothing. The D/S lengths of a box return follow the mirrors like
// any other wall: what the engineer sees with U/s-to-D/s ticked is the U/S length.

#include <array>
#include <functional>
#include <string>

namespace pontivo::design_input {

class FrmData;

inline constexpr const char* kBoxReturnDefaultCells = "2";
inline constexpr const char* kBoxReturnDefaultCellHeight = "3.2";

// The return-wall inputs as the design window holds them.
struct ReturnWallInputs {
  std::array<std::string, 8> walls;   // txtRW(0..7)
  std::string cells;                  // txtNCell
  std::string cell_height;            // txtHCell
  bool box_return = false;            // optReturn(1) selected
  bool mirror_left_to_right = false;  // chkMirLtoR ticked
  bool mirror_up_to_down = false;     // chkMirUtoD ticked

  bool operator==(const ReturnWallInputs&) const = default;
};

// The inputs with the derivation above applied.
ReturnWallInputs DerivedReturnWalls(ReturnWallInputs in);

// The window's return-wall inputs.
ReturnWallInputs ReturnWallsOf(FrmData& f);

// Writes the derivation into the window, each box only when its text changes. A cells or cell
// height box that has the focus keeps what is being typed into it (the walls take the default
// meanwhile); it shows the default when the focus leaves it. Does nothing while the rules are
// held (ReturnWallRulesHeld) or while it is writing already (the boxes it writes raise their
// own rules).
void DeriveReturnWalls(FrmData& f);

// While one lives, DeriveReturnWalls does nothing: the project load puts every item back with
// the window's mirrors and return type of the moment, and derives once after the last item, so
// that a stored wall is not overwritten by a mirror that a later item unticks.
class ReturnWallRulesHeld {
 public:
  ReturnWallRulesHeld();
  ~ReturnWallRulesHeld();
  ReturnWallRulesHeld(const ReturnWallRulesHeld&) = delete;
  ReturnWallRulesHeld& operator=(const ReturnWallRulesHeld&) = delete;

 private:
  bool was_held_;
};

// Runs `put_back` (a project's items being put into the window) with the rules held, then runs
// the walls' rule once, as a wall typed runs it (the Change of txtRW(0)). Nothing is derived
// when `put_back` fails.
void PutBackThenDeriveReturnWalls(FrmData& f, const std::function<void()>& put_back);

}  // namespace pontivo::design_input
