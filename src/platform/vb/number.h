#pragma once
// Numbers as the design side reads and writes them: the leading-number parse, the strict
// conversions, whole-number rounding, plain number text and numeric picture formats.
//
// Nothing here looks at the user's locale: the decimal point is always ".", there is no digit
// grouping, and parsing never accepts a decimal comma.
//
// Decimal view of a binary value. A Double is taken as its decimal text of 15 significant
// digits (a Single: 7), correctly rounded from the binary value, which is the precision the
// program's numbers carry. For every value whose shortest round-trip text has at most 15 digits
// (every typed or table value) this is that shortest text; a computed value such as 0.1 + 0.2
// (0.30000000000000004) reads 0.3. Picture formats and Round work on this decimal text, so a
// tie is a tie of the decimal value: Format(2.675, "#0.00") is "2.68" although the binary
// 2.675 lies just below 2.675.

#include <cstdint>
#include <string>
#include <string_view>

namespace pontivo::vb {

// The leading-number parse. Blanks, tabs and line feeds are skipped wherever they stand (so
// " 1 2" reads 12); then an optional sign, digits with at most one decimal point ".", and an
// optional exponent ("E" or "D", optional sign, digits). Reading stops at the first character
// that cannot continue the number; text without a leading number reads 0. "&H" (hexadecimal)
// and "&O" or "&" (octal) prefixes read whole numbers; a value that fits 16 bits is taken as a
// signed 16-bit number ("&HFFFF" reads -1), one that fits 32 bits as a signed 32-bit number.
// Raises VbError 6 (Overflow) for a number beyond the Double range.
double Val(std::string_view text);

// Whether Val finds a number at the start of the text (blanks skipped as Val skips them):
// "98.5 m" and "9 9" have one, "abc", "--" and a blank text none. A number beyond the Double
// range is a number too (Val raises Overflow for it).
bool HasLeadingNumber(std::string_view text);

// True when the whole text (leading and trailing blanks allowed) is one number in the grammar
// of Val without skipped inner blanks; stores it in value. Empty text is not a number.
bool TryParseNumber(std::string_view text, double& value);
bool IsNumeric(std::string_view text);

// Strict conversions of text: VbError 13 (Type mismatch) when the text is not a number
// (TryParseNumber), VbError 6 (Overflow) when the value does not fit the target type.
double CDbl(std::string_view text);
float CSng(std::string_view text);
std::int16_t CInt(std::string_view text);
std::int32_t CLng(std::string_view text);

// Conversions of numbers. CInt and CLng round halves to the even neighbour (2.5 -> 2,
// 3.5 -> 4, -2.5 -> -2); all raise VbError 6 when the result does not fit, or for NaN.
float CSng(double value);
std::int16_t CInt(double value);
std::int32_t CLng(double value);

// Int: the largest whole number not above the value (Int(-2.5) = -3). Fix: the whole part
// (Fix(-2.5) = -2).
double Int(double value);
float Int(float value);
double Fix(double value);
float Fix(float value);

// num / den, failing as the classic runtime's "/" does: VbError 11 (Division by zero) for a
// zero divisor, VbError 6 (Overflow) for 0 / 0.
double Divide(double num, double den);

// Rounding of the binary value to a whole number, halves to the even neighbour.
double RoundHalfEven(double value);

// Rounding to a number of decimal places (0 to 15), halves to the even neighbour, on the
// decimal view of the value: Round(0.125, 2) = 0.12, Round(2.675, 2) = 2.68, Round(2.5) = 2.
double Round(double value, int decimals = 0);

// Plain number text: shortest decimal form with "." as decimal point, no grouping, no trailing
// zeros, at most 15 significant digits (a Single: 7); no leading blank; negative values begin
// with "-"; zero (also negative zero) is "0". Magnitudes of 1E+15 and above (a Single: 1E+07)
// or below 1E-04 are written with an exponent as the classic runtime does: "1E+16",
// "1.5E-05", "1.234568E+07". A NaN or infinity raises VbError 6 (Overflow), since the
// classic runtime raises that error where such a value would arise.
std::string CStr(double value);
std::string CStr(float value);
std::string CStr(std::int32_t value);
std::string CStr(std::int64_t value);

// Numeric picture formats: an integer part of "#" (optional digit) and "0" (mandatory digit)
// characters, then optionally "." and a decimal part of "0" characters followed by "#"
// characters. Examples: "0", "000", "#0.00", "#0.000", "#0.0000", "#0.00#", "0.0##", "#00.00",
// "00000.0000", "0000.0000", "0.00", "#".
//   - The value is rounded to as many decimals as the picture shows, ties away from zero on the
//     decimal view (see above); "#" decimals then drop trailing zeros.
//   - The integer part has at least as many digits as it has "0" characters (leading zeros
//     fill up); more digits are written in full. Without any "0" there, a zero integer part is
//     left out (Format(0.5, "#.00") is ".50").
//   - A picture with "." always shows the point, even when no decimal follows.
//   - Negative values begin with "-", also when they round to zero: Format(-0.001, "#0.00") is
//     "-0.00", as the classic runtime gives.
//   - An empty picture gives CStr of the value.
// Raises VbError 5 (Invalid procedure call or argument) for any other picture and VbError 6
// for a NaN or infinity.
std::string Format(double value, std::string_view picture);
std::string Format(float value, std::string_view picture);
std::string Format(std::int32_t value, std::string_view picture);
std::string Format(std::int64_t value, std::string_view picture);

// Format of a text: a text that is a number (TryParseNumber) is formatted as that number; any
// other text, the empty text included, passes through unchanged.
std::string FormatText(std::string_view text, std::string_view picture);

}  // namespace pontivo::vb
