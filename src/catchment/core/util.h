// Numeric helpers, number formatting and parsing, escaping and the time stamp of the catchment
// tool. Nothing here reads or depends on the C or C++ locale: files, logs and exports always get
// "." as the decimal separator, and the input parser accepts "." and ",".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pontivo::catchment {

// ---- Numeric helpers --------------------------------------------------------------------------

// The double nearest to 3.14159265358979 (15 significant digits, deliberately not the full
// precision of pi: every angle conversion of the tool uses this value).
inline constexpr double Pi() { return 3.14159265358979; }

// a when a > b, else b.
inline constexpr double MaxD(double a, double b) { return a > b ? a : b; }
// b when a >= b, else a.
inline constexpr double MinD(double a, double b) { return a >= b ? b : a; }
inline constexpr std::int32_t MaxL(std::int32_t a, std::int32_t b) { return a > b ? a : b; }
inline constexpr std::int32_t MinL(std::int32_t a, std::int32_t b) { return a < b ? a : b; }

// sqrt(a*a + b*b), computed directly without scaling (unlike std::hypot).
double Hypot(double a, double b);
// -floor(-x): the smallest integer not below x, as a double.
double CeilD(double x);
// ln(x) / ln(10) (unlike std::log10, which may differ in the last bit).
double Log10(double x);

// ---- Numbers as text --------------------------------------------------------------------------

// Fixed-point text for files, logs and fixed-format output: at least one integer digit, exactly
// `decimals` decimals (none when decimals <= 0), no grouping, "." as separator, a leading "-"
// for values below zero. The value is first taken to 15 significant digits (so 1.005 reads as
// the 1.005 a person typed, not its binary neighbour 1.00499999999999989...) and then rounded at
// the last decimal with halves away from zero: FmtNum(2.5, 0) is "3", FmtNum(-2.5, 0) is "-3".
// A result that reads exactly "-0" becomes "0"; other negative zeros such as "-0.00" stay.
// NaN and infinities give "NaN", "Inf" and "-Inf".
std::string FmtNum(double x, std::int32_t decimals);

// The same number for text that only a person reads: digits grouped by three and the display
// separators (SetDisplaySeparators), no "-0" rule.
std::string FmtThousands(double x, std::int32_t decimals);

// Separators FmtThousands uses; the window sets them once from the user's locale. The defaults
// are "," for grouping and "." for decimals, in groups of three. Some locales group the lowest
// three digits and then by two (12,34,567): first_group and higher_groups give those sizes.
void SetDisplaySeparators(std::string_view grouping, std::string_view decimal, int first_group = 3,
                          int higher_groups = 3);

// Strict parser of the input boxes. Every "," counts as ".", leading and trailing spaces are
// trimmed; then the text must be an optionally signed decimal number with at most one dot and
// an optional exponent ("e" or "E", optionally signed). An exponent marker without digits after
// it adds nothing ("5e" reads as 5). On any failure, and for values outside the range of a
// double (1e999, 1e-999), the result is 0 and ok is false.
double ParseNum(std::string_view text, bool& ok);

// ---- Escaping ----------------------------------------------------------------------------------

// Text safe inside a JSON string literal: backslash and double quote are escaped, CR is removed,
// LF becomes \n, tab becomes a space, "<" becomes \u003c (so that the text can sit inside an
// HTML <script> block) and any other control character below 0x20 becomes \u00XX. Other bytes,
// UTF-8 included, are copied.
std::string JsonEscape(std::string_view text);

// Text safe inside XML content and attribute values: "&" -> "&amp;", "<" -> "&lt;",
// ">" -> "&gt;", double quote -> "&quot;"; the apostrophe stays. Characters that XML 1.0 does not
// allow at all (controls below 0x20 other than tab, LF and CR, and U+FFFE, U+FFFF) are dropped.
std::string XmlEscape(std::string_view text);

// ---- Time --------------------------------------------------------------------------------------

// The current local date and time as "yyyy-mm-dd hh:nn:ss" (24-hour clock, zero-padded).
std::string NowStamp();

}  // namespace pontivo::catchment
