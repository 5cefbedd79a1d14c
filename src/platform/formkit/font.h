#pragma once
// A control's font: face name, size in points and style flags. Controls start with the
// classic default ("MS Sans Serif", 8.25 pt); the desktop substitutes its own face when the
// named one is not installed.
//
//   label.SetFont({"Arial", 12, /*bold=*/true});
//   label.SetFontBold(true);   // or change one attribute

#include <string>

namespace pontivo::formkit {

struct Font {
  std::string name = "MS Sans Serif";
  double size = 8.25;  // points
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeout = false;

  bool operator==(const Font&) const = default;
};

}  // namespace pontivo::formkit
