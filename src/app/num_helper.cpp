/*
 * Turns numbers into fixed-decimal text and filters the keys of numeric boxes, keeping no state
 * between calls. The fixed formats hand a constant picture to vb::Format, while FmtDigits builds
 * its picture from the layout code and then pads the result.
 */
#include "app/num_helper.h"

#include <algorithm>

#include "platform/vb/error.h"
#include "platform/vb/number.h"

namespace pontivo::app {

std::unique_ptr<NumHelper> gNumHelper;

const NumHelper& Num() {
  if (!gNumHelper) {
    throw vb::VbError(vb::kObjectVariableNotSet, "The number helper is not available.");
  }
  return *gNumHelper;
}

std::string NumHelper::FmtA(float value) const { return vb::Format(value, "#0.000"); }
std::string NumHelper::FmtB(float value) const { return vb::Format(value, "#0.00"); }
std::string NumHelper::FmtC(float value) const { return vb::Format(value, "#0.000"); }

std::string NumHelper::FmtDigits(std::string_view text, float layoutCode) const {
  // "3.3" -> 3 places before the point, 3 decimals; taken from the code's decimal text, not
  // its binary value.
  const std::string code = vb::CStr(layoutCode);
  const auto point = code.find('.');
  // The code 4.3 splits into width 4 and decimals 3. Without a point, substr takes the whole text,
  // so 4 gives width 4 and no decimals.
  const int width = std::max(0, static_cast<int>(vb::Fix(vb::Val(code.substr(0, point)))));
  int decimals = 0;
  if (point != std::string::npos) decimals = static_cast<int>(vb::Val(code.substr(point + 1)));
  decimals = std::clamp(decimals, 0, 15);
  std::string picture = "#0";
  if (decimals > 0) picture += "." + std::string(static_cast<std::size_t>(decimals), '0');
  std::string out = vb::Format(vb::Val(text), picture);
  // At 3.3 this is 3 + 1 + 3 = 7, so "95.500" with its 6 characters gets one blank.
  const int places = width + (decimals > 0 ? 1 + decimals : 0);
  if (static_cast<int>(out.size()) < places)
    out.insert(0, static_cast<std::size_t>(places) - out.size(), ' ');
  return out;
}

std::int16_t NumHelper::FilterNumKey(std::int16_t keyAscii, std::string_view textBefore) const {
  // The lower bound matters: a negative code is also below 32 and would otherwise be kept.
  if (keyAscii >= 0 && keyAscii < 32) return keyAscii;
  if (keyAscii >= '0' && keyAscii <= '9') return keyAscii;
  if (keyAscii == '.' && textBefore.find('.') == std::string_view::npos) return keyAscii;
  if (keyAscii == '-' && textBefore.find('-') == std::string_view::npos) return keyAscii;
  return 0;
}

std::int16_t NumHelper::FilterChnKey(std::int16_t keyAscii, std::string_view textBefore) const {
  return FilterNumKey(keyAscii, textBefore);
}

}  // namespace pontivo::app
