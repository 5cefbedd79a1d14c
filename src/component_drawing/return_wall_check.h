#pragma once
// The check before a drawing run, on the return-wall fields txtRW(0) to txtRW(7) of the design
// window (lengths 0, 1, 4, 5 and heights 2, 3, 6, 7 of the U/S left, U/S right, D/S left and D/S
// right walls):
//   1. the walls derived from the mirrors and a box return's cells (design_input/return_walls.h;
//      the window has derived them already, so this normally changes nothing);
//   2. a length below 3.6 is warned about (the drawing goes on);
//   3. a height of 0 is refused: its message, the focus on that field.
// Returns whether drawing may go on (no height refused). What step 1 wrote stays either way.

#include <array>

namespace pontivo::design_input {
class FrmData;
}

namespace pontivo::component_drawing {

struct ReturnWallMessage {
  int field;
  const char* text;
};

inline constexpr std::array<ReturnWallMessage, 4> kShortReturnWall = {{
    {0, "Length of U/S Left Side Return Wall is invalid or less then 3.6 m."},
    {1, "Length of U/S Right Side Return Wall is invalid or less then 3.6 m."},
    {4, "Length of D/S Left Side Return Wall is invalid or less then 3.6 m."},
    {5, "Length of D/S Right Side Return Wall is invalid or less then 3.6 m."},
}};

inline constexpr std::array<ReturnWallMessage, 4> kNoReturnWallHeight = {{
    {2, "Enter Valid Height of U/S Left Side Return Wall"},
    {3, "Enter Valid Height of U/S Right Side Return Wall"},
    {6, "Enter Valid Height of D/S Left Side Return Wall"},
    {7, "Enter Valid Height of D/S Right Side Return Wall"},
}};

bool chkB4Draw(design_input::FrmData& f);

}  // namespace pontivo::component_drawing
