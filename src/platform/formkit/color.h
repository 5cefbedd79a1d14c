#pragma once
// Colours as the platform's colour value: a 32-bit signed "long" holding the blue, green and
// red bytes as 0x00BBGGRR, exactly as the classic BASIC runtime stores them, so that
// Rgb(250, 200, 200) == 13158650 and values read back from a control compare equal to the
// numbers the window code was written with.
//
// A value with the top bit set names a system colour (0x8000000F is the button face); such
// values are what controls start with. ToRgb() resolves them to the fixed classic palette this
// program draws with, so a window looks the same on every desktop.
//
//   formkit::Color marked = formkit::Rgb(250, 200, 200);   // 13158650
//   formkit::RedOf(marked) == 250
//   formkit::ToRgb(formkit::kSysWindow) == formkit::Rgb(255, 255, 255)

#include <cstdint>

namespace pontivo::formkit {

using Color = std::int32_t;

constexpr Color Rgb(int red, int green, int blue) {
  return static_cast<Color>(((blue & 0xFF) << 16) | ((green & 0xFF) << 8) | (red & 0xFF));
}
constexpr int RedOf(Color c) { return c & 0xFF; }
constexpr int GreenOf(Color c) { return (c >> 8) & 0xFF; }
constexpr int BlueOf(Color c) { return (c >> 16) & 0xFF; }

constexpr Color SystemColor(int index) {
  return static_cast<Color>(0x80000000u | static_cast<unsigned>(index & 0xFF));
}
constexpr bool IsSystemColor(Color c) { return c < 0; }

// The named colours of the classic runtime.
inline constexpr Color kBlack = Rgb(0, 0, 0);
inline constexpr Color kWhite = Rgb(255, 255, 255);
inline constexpr Color kRed = Rgb(255, 0, 0);
inline constexpr Color kGreen = Rgb(0, 255, 0);
inline constexpr Color kBlue = Rgb(0, 0, 255);
inline constexpr Color kYellow = Rgb(255, 255, 0);
inline constexpr Color kMagenta = Rgb(255, 0, 255);
inline constexpr Color kCyan = Rgb(0, 255, 255);

// System colours that controls use as their defaults.
inline constexpr Color kSysAppWorkspace = SystemColor(12);
inline constexpr Color kSysHighlight = SystemColor(13);
inline constexpr Color kSysHighlightText = SystemColor(14);
inline constexpr Color kSysButtonFace = SystemColor(15);
inline constexpr Color kSysButtonShadow = SystemColor(16);
inline constexpr Color kSysGrayText = SystemColor(17);
inline constexpr Color kSysButtonText = SystemColor(18);
inline constexpr Color kSysWindow = SystemColor(5);
inline constexpr Color kSysWindowFrame = SystemColor(6);
inline constexpr Color kSysWindowText = SystemColor(8);
inline constexpr Color kSysInfoText = SystemColor(23);
inline constexpr Color kSysInfoBackground = SystemColor(24);

// A concrete RGB colour for any colour value (system colours resolved, others unchanged).
constexpr Color ToRgb(Color c) {
  if (!IsSystemColor(c)) return c & 0xFFFFFF;
  switch (c & 0xFF) {
    case 5:
      return Rgb(255, 255, 255);  // window
    case 6:
      return Rgb(100, 100, 100);  // window frame
    case 8:
      return Rgb(0, 0, 0);  // window text
    case 12:
      return Rgb(171, 171, 171);  // application workspace
    case 13:
      return Rgb(51, 153, 255);  // highlight
    case 14:
      return Rgb(255, 255, 255);  // highlight text
    case 15:
      return Rgb(240, 240, 240);  // button face
    case 16:
      return Rgb(160, 160, 160);  // button shadow
    case 17:
      return Rgb(109, 109, 109);  // grey text
    case 18:
      return Rgb(0, 0, 0);  // button text
    case 23:
      return Rgb(0, 0, 0);  // tooltip text
    case 24:
      return Rgb(255, 255, 225);  // tooltip background
    default:
      return Rgb(240, 240, 240);
  }
}

}  // namespace pontivo::formkit
