#pragma once
// Small helpers of the drawing model: names compared as the CAD program compares them (letter
// case ignored, ASCII letters only) and the checks every argument goes through.

#include <string>
#include <string_view>

namespace pontivo::cad::detail {

bool EqualNoCase(std::string_view a, std::string_view b) noexcept;
std::string UpperAscii(std::string_view text);

// Coordinates beyond this size (drawing units) are refused: a drawing in metres never needs
// them and they would lose all precision in the file.
inline constexpr double kMaxCoordinate = 1e12;

// Raises "invalid argument" for member unless value is finite and within kMaxCoordinate.
void CheckCoordinate(const char* member, double value);
// Raises "invalid argument" unless value is finite.
void CheckFinite(const char* member, double value);
// A symbol name (layer, block): not empty, at most 255 bytes, valid UTF-8, no control
// character and none of < > / \ " : ; ? * | = `.
void CheckSymbolName(const char* member, std::string_view name);
// A text value: valid UTF-8 of at most 65535 bytes (control characters are the writer's).
void CheckTextValue(const char* member, std::string_view text);

}  // namespace pontivo::cad::detail
