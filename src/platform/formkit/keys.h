#pragma once
// Key codes, shift masks and mouse buttons with the classic runtime's values, as the KeyDown,
// KeyUp and Mouse events receive them. KeyPress receives the character code instead (8 for
// Backspace, 13 for Enter, 3 for Ctrl+C, 22 for Ctrl+V, otherwise the Unicode code point).
//
//   OnKeyDown("MSFG1", [this](int index, int& key, int shift) {
//     if (key == formkit::kKeyDelete) ...
//   });

namespace pontivo::formkit {

inline constexpr int kKeyBack = 8;
inline constexpr int kKeyTab = 9;
inline constexpr int kKeyReturn = 13;
inline constexpr int kKeyShift = 16;
inline constexpr int kKeyControl = 17;
inline constexpr int kKeyMenu = 18;  // Alt
inline constexpr int kKeyEscape = 27;
inline constexpr int kKeySpace = 32;
inline constexpr int kKeyPageUp = 33;
inline constexpr int kKeyPageDown = 34;
inline constexpr int kKeyEnd = 35;
inline constexpr int kKeyHome = 36;
inline constexpr int kKeyLeft = 37;
inline constexpr int kKeyUp = 38;
inline constexpr int kKeyRight = 39;
inline constexpr int kKeyDown = 40;
inline constexpr int kKeyInsert = 45;
inline constexpr int kKeyDelete = 46;
inline constexpr int kKey0 = 48;  // kKey0 + n for the digit n
inline constexpr int kKeyA = 65;  // kKeyA + n for the n-th letter
inline constexpr int kKeyNumpad0 = 96;
inline constexpr int kKeyMultiply = 106;
inline constexpr int kKeyAdd = 107;
inline constexpr int kKeySubtract = 109;
inline constexpr int kKeyDecimal = 110;
inline constexpr int kKeyDivide = 111;
inline constexpr int kKeyF1 = 112;  // kKeyF1 + n - 1 for Fn
inline constexpr int kKeyOemPlus = 187;
inline constexpr int kKeyOemComma = 188;
inline constexpr int kKeyOemMinus = 189;
inline constexpr int kKeyOemPeriod = 190;

// Shift argument of KeyDown, KeyUp and the mouse events: a sum of these.
inline constexpr int kShiftMask = 1;
inline constexpr int kCtrlMask = 2;
inline constexpr int kAltMask = 4;

// Button argument of the mouse events.
inline constexpr int kLeftButton = 1;
inline constexpr int kRightButton = 2;
inline constexpr int kMiddleButton = 4;

}  // namespace pontivo::formkit
