#pragma once
// The number helper: display texts of numbers and the key filters of the numeric boxes of the
// design window. One instance, gNumHelper, is created at start-up and lives to the end.
//
// Every text begins with the value in plain decimal notation ("." as decimal point, no digit
// grouping), so later steps read it back with the leading-number parse and compute with the
// value as shown. Ties round away from zero on the decimal value (vb::Format).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace pontivo::app {

class NumHelper {
 public:
  // Levels, heights, depths: three decimals (picture "#0.000"): 101.5 -> "101.500".
  std::string FmtA(float value) const;
  // Areas, discharges, velocities, percentages: two decimals ("#0.00"): 12.345 -> "12.35".
  std::string FmtB(float value) const;
  // Levels, heights, depths, discharges, gradient: three decimals ("#0.000").
  std::string FmtC(float value) const;

  // A numeric text laid out for the report. The layout code w.d reads like a picture of w
  // places before the decimal point and d decimals: the value is rounded to d decimals (as
  // Format does) and set right-aligned in w + 1 + d characters, padded with blanks on the left,
  // so that values written under one another, or side by side in columns of their own, line up
  // at their decimal point ("95.5" at 3.3 -> " 95.500", "0.75" at 4.3 -> "   0.750"). A longer
  // value is not cut. The codes in use, 3.3, 4.3 and 5.3, all give three decimals; two values
  // written one after the other at 4.3 and 5.3 stay apart by at least two blanks up to 999.999.
  // The text is read with the leading-number parse (which skips the blanks when it is read
  // back): a text without a number (an empty caption) shows as 0 ("  0.000"). The code is
  // taken as its seven-digit decimal text; the decimals are limited to 0..15 and a negative
  // width counts as 0.
  std::string FmtDigits(std::string_view text, float layoutCode) const;

  // Key filter of a numeric box: returns the key code to keep, or 0 to swallow the key.
  // textBefore is the box's text before the key. Kept: control keys (codes below 32: Backspace
  // 8, Tab, Enter 13, Escape, the clipboard keys); digits; "." when the text holds no "." yet;
  // "-" when the text holds no "-" yet. Everything else is swallowed.
  std::int16_t FilterNumKey(std::int16_t keyAscii, std::string_view textBefore) const;

  // Key filter of the bridge centre chainage box. It keeps the same keys as FilterNumKey: the
  // box's readers take its value with the leading-number parse, so a chainage typed as
  // "12+345" would be read as 12; the chainage is therefore typed as a plain number of metres
  // (12345), and "-" stays allowed for a centre line left of the chainage origin.
  std::int16_t FilterChnKey(std::int16_t keyAscii, std::string_view textBefore) const;
};

// The one instance, created by the start-up (gNumHelper = std::make_unique<NumHelper>()).
extern std::unique_ptr<NumHelper> gNumHelper;

// The one instance, for every caller: raises vb::VbError 91 ("Object variable not set") when the
// start-up has not created it.
const NumHelper& Num();

}  // namespace pontivo::app
