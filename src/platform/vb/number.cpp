/*
 * Parses, rounds, converts and formats numbers by the rules of classic BASIC. Text is read by one
 * scanner, ScanNumber, which Val uses leniently and TryParseNumber strictly; the text conversions
 * CDbl, CSng, CInt and CLng build on the strict form. For output and for Round, a value is first
 * turned into a Decimal, a string of significant digits with an exponent, so that rounding works
 * on decimal digits and not on the binary value. Values out of range are raised as VbError, and
 * the few functions that answer yes or no catch it where they must.
 */
#include "platform/vb/number.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "platform/vb/error.h"

namespace pontivo::vb {
namespace detail {

// A decimal number: value = 0.d1 d2 d3 ... x 10^(exponent + 1), that is d1 stands at the place
// 10^exponent. digits has no leading or trailing zeros; zero has empty digits.
struct Decimal {
  bool negative = false;
  // As examples, 123.4 is "1234" with exponent 2, and 0.05 is "5" with exponent -2.
  std::string digits;
  int exponent = 0;
};

// The decimal view of a binary value with the given number of significant digits (15 for a
// Double, 7 for a Single), correctly rounded from the exact binary value.
template <typename T>
Decimal ToDecimal(T value, int significant) {
  // Infinity and NaN have no digits to extract, so they are refused before the text form is made.
  if (!std::isfinite(value)) throw VbError(kOverflow);
  Decimal d;
  // Zero returns before the sign is looked at, so a negative zero comes out as plain zero.
  if (value == 0) return d;
  d.negative = value < 0;
  std::array<char, 64> buf{};
  // The precision counts the digits after the point, hence one less than the significant digits.
  // 1234.5 with 15 digits gives 1.23450000000000e+03, which ends as "12345" with exponent 3.
  auto res = std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(value),
                           std::chars_format::scientific, significant - 1);
  std::string_view text(buf.data(), static_cast<std::size_t>(res.ptr - buf.data()));
  const auto e = text.find('e');
  for (char c : text.substr(0, e)) {
    if (c != '.') d.digits.push_back(c);
  }
  int exp = 0;
  std::string_view exp_text = text.substr(e + 1);
  // from_chars does not accept a leading plus sign, which to_chars writes in the exponent.
  if (!exp_text.empty() && exp_text.front() == '+') exp_text.remove_prefix(1);
  std::from_chars(exp_text.data(), exp_text.data() + exp_text.size(), exp);
  d.exponent = exp;
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

// Rounds d to `decimals` places after the point. Ties go away from zero when half_even is
// false, to the even neighbour otherwise.
void RoundDecimal(Decimal& d, int decimals, bool half_even) {
  if (d.digits.empty()) return;
  // This is how many leading digits survive. 12.345 has exponent 1, so two decimals keep 1 + 2 + 1
  // = 4 digits, "1234", and drop the "5". That is an exact tie: half-even leaves 12.34 and the
  // other rule gives 12.35.
  const long keep = static_cast<long>(d.exponent) + decimals + 1;  // digits at places >= 10^-k
  const long len = static_cast<long>(d.digits.size());
  if (keep >= len) return;
  // The first digit is at least two places below the last kept one, so the value is under a tenth
  // of a unit and rounds to zero.
  if (keep < 0) {
    d.digits.clear();
    d.exponent = 0;
    return;
  }
  const char first_dropped = d.digits[static_cast<std::size_t>(keep)];
  const bool rest_nonzero = keep + 1 < len;  // digits has no trailing zeros
  bool up = first_dropped > '5' || (first_dropped == '5' && rest_nonzero);
  if (first_dropped == '5' && !rest_nonzero) {
    if (!half_even) {
      up = true;
    } else {
      // With no digit kept, the place before counts as 0, which is even: 0.5 rounds to 0 and 1.5
      // to 2.
      const int last_kept = keep > 0 ? d.digits[static_cast<std::size_t>(keep - 1)] - '0' : 0;
      up = (last_kept % 2) == 1;
    }
  }
  std::string kept = d.digits.substr(0, static_cast<std::size_t>(keep));
  if (up && keep == 0) {
    // The rounding digit was the first one: the result is one unit of the last kept place.
    kept = "1";
    // For 0.7 and no decimals the "7" is dropped and "1" stands at place 0, giving 1.
    d.exponent = -decimals;
  } else if (up) {
    // The carry runs left through the nines. 9.96 to one decimal keeps "99", which turns to "00";
    // a "1" is put in front and the exponent rises to 1, giving 10.
    long i = keep - 1;
    while (i >= 0 && kept[static_cast<std::size_t>(i)] == '9') {
      kept[static_cast<std::size_t>(i)] = '0';
      --i;
    }
    if (i >= 0) {
      ++kept[static_cast<std::size_t>(i)];
    } else {
      kept.insert(kept.begin(), '1');
      ++d.exponent;
    }
  }
  while (!kept.empty() && kept.back() == '0') kept.pop_back();
  d.digits = kept;
  // Restores the agreed form of zero when no digit was kept.
  if (d.digits.empty()) d.exponent = 0;
}

// Digit at place 10^place of d ('0' outside the digits).
char DigitAt(const Decimal& d, int place) {
  // The exponent is the place of the first digit, so places count down as the index goes up. In
  // 12.3, place 0 is index 1, the "2", and place -1 is index 2, the "3".
  const long idx = static_cast<long>(d.exponent) - place;
  if (idx < 0 || idx >= static_cast<long>(d.digits.size())) return '0';
  return d.digits[static_cast<std::size_t>(idx)];
}

std::string PlainText(const Decimal& d, int significant) {
  // Zero is written without a sign, whatever d.negative says.
  if (d.digits.empty()) return "0";
  std::string out = d.negative ? "-" : "";
  // With 15 digits, 1E+15 is the first power of ten in exponent form. At the small end 0.0001 is
  // still written out, and 0.00001 becomes "1E-05".
  if (d.exponent >= significant || d.exponent < -4) {
    out += d.digits[0];
    if (d.digits.size() > 1) {
      out += '.';
      out += d.digits.substr(1);
    }
    out += 'E';
    out += d.exponent < 0 ? '-' : '+';
    const int mag = std::abs(d.exponent);
    if (mag < 10) out += '0';
    out += std::to_string(mag);
    return out;
  }
  if (d.exponent < 0) {
    out += "0.";
    // The zeros between the point and the first digit: exponent -2 needs one, so "5" becomes 0.05.
    out.append(static_cast<std::size_t>(-d.exponent - 1), '0');
    out += d.digits;
    return out;
  }
  // Places past the last digit come out as "0", which puts back the trimmed zeros: "15" with
  // exponent 3 gives 1500.
  for (int place = d.exponent; place >= 0; --place) out += DigitAt(d, place);
  const long frac = static_cast<long>(d.digits.size()) - d.exponent - 1;
  if (frac > 0) {
    out += '.';
    out += d.digits.substr(static_cast<std::size_t>(d.exponent + 1));
  }
  return out;
}

struct Picture {
  int min_int = 0;     // "0" characters of the integer part
  bool point = false;  // the picture has "."
  int min_dec = 0;     // "0" characters after the point
  int max_dec = 0;     // all digit characters after the point
};

// Accepts just "0", "#" and one point, and raises error 5 for anything else, a thousands comma
// included. "0.0##" gives min_int 1, min_dec 1 and max_dec 3.
Picture ParsePicture(std::string_view picture) {
  Picture p;
  std::size_t i = 0;
  for (; i < picture.size() && picture[i] != '.'; ++i) {
    if (picture[i] == '0') {
      ++p.min_int;
    } else if (picture[i] != '#') {
      throw VbError(kInvalidProcedureCall, "Invalid procedure call or argument (picture \"" +
                                               std::string(picture) + "\")");
    }
  }
  if (i < picture.size()) {
    p.point = true;
    bool optional_seen = false;
    for (++i; i < picture.size(); ++i) {
      const char c = picture[i];
      // A "0" after a "#" in the decimals falls through to the error, since a required place
      // cannot follow an optional one.
      if (c == '0' && !optional_seen) {
        ++p.min_dec;
      } else if (c == '#') {
        optional_seen = true;
      } else {
        throw VbError(kInvalidProcedureCall, "Invalid procedure call or argument (picture \"" +
                                                 std::string(picture) + "\")");
      }
      ++p.max_dec;
    }
  }
  return p;
}

// The sign comes from the caller's original value and not from the rounded digits, so -0.04 with
// "0.0" gives "-0.0".
std::string FormatDecimal(Decimal d, bool negative, std::string_view picture) {
  const Picture p = ParsePicture(picture);
  RoundDecimal(d, p.max_dec, /*half_even=*/false);
  std::string int_part;
  // Starting at place 0 or higher gives a value below 1 a "0" too. Leading zeros are then stripped
  // and min_int alone decides how many return: 0.5 is "0.5" with "0.0" and ".5" with "#.0".
  for (int place = std::max(d.exponent, 0); place >= 0; --place) int_part += DigitAt(d, place);
  std::size_t nz = int_part.find_first_not_of('0');
  int_part = nz == std::string::npos ? std::string() : int_part.substr(nz);
  // The picture only pads the integer part and does not cut it: 1234 with "0" stays "1234".
  if (static_cast<int>(int_part.size()) < p.min_int) {
    int_part.insert(0, static_cast<std::size_t>(p.min_int) - int_part.size(), '0');
  }
  std::string frac;
  // All max_dec places are written first, then optional zeros are removed down to min_dec. 2.5
  // with "0.0##" goes from "500" to "5".
  for (int k = 1; k <= p.max_dec; ++k) frac += DigitAt(d, -k);
  while (static_cast<int>(frac.size()) > p.min_dec && frac.back() == '0') frac.pop_back();
  std::string out = negative ? "-" : "";
  out += int_part;
  // The point is written even when no decimals remain, so 3 with "0.##" gives "3.".
  if (p.point) {
    out += '.';
    out += frac;
  }
  return out;
}

// The number grammar shared by Val and the strict parse. Reads from text at pos; skip_blanks
// makes blanks, tabs and line feeds invisible (Val). Returns the number of characters that
// formed a number (0 when there is none) and the value.
struct Scan {
  bool found = false;
  double value = 0;
  // This index refers to the text as passed in, skipped blanks included; the strict parse compares
  // it with the text's length.
  std::size_t end = 0;  // index after the last character used
};

// A carriage return is not in this set, so it ends a number for Val and makes the strict parse
// fail.
bool IsValBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

int DigitValue(char c, int base) {
  int v = -1;
  if (c >= '0' && c <= '9') v = c - '0';
  if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
  return v >= 0 && v < base ? v : -1;
}

Scan ScanNumber(std::string_view text, std::size_t pos, bool skip_blanks) {
  Scan scan;
  // Each step forward goes through this helper, so one scanner serves both modes. With blanks
  // skipped, "1 234" reads as 1234; without, the scan stops after the "1".
  auto skip = [&](std::size_t i) {
    if (skip_blanks) {
      while (i < text.size() && IsValBlank(text[i])) ++i;
    }
    return i;
  };
  std::size_t i = skip(pos);
  // "&H" hexadecimal, "&O" or "&" octal whole numbers.
  if (i < text.size() && text[i] == '&') {
    std::size_t j = skip(i + 1);
    int base = 8;
    if (j < text.size() && (text[j] == 'H' || text[j] == 'h')) {
      base = 16;
      j = skip(j + 1);
    } else if (j < text.size() && (text[j] == 'O' || text[j] == 'o')) {
      j = skip(j + 1);
    }
    std::uint64_t v = 0;
    bool any = false;
    while (j < text.size() && DigitValue(text[j], base) >= 0) {
      v = v * static_cast<std::uint64_t>(base) +
          static_cast<std::uint64_t>(DigitValue(text[j], base));
      // Checking after every digit keeps v within 32 bits, so the multiplication above cannot wrap
      // its 64 bits.
      if (v > 0xFFFFFFFFull) throw VbError(kOverflow);
      any = true;
      scan.end = j + 1;
      j = skip(j + 1);
    }
    if (!any) return scan;
    scan.found = true;
    // Up to 0xFFFF the bits are read as a signed 16-bit number, above that as a signed 32-bit one.
    // &HFFFF is -1, &H10000 is 65536 and &HFFFFFFFF is -1 again. The value decides, not the number
    // of digits written.
    if (v <= 0xFFFF) {
      scan.value = static_cast<std::int16_t>(static_cast<std::uint16_t>(v));
    } else {
      scan.value = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
    }
    return scan;
  }
  std::string clean;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    if (text[i] == '-') clean += '-';
    i = skip(i + 1);
  }
  bool mantissa_digits = false;
  bool point = false;
  std::size_t end = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      clean += c;
      mantissa_digits = true;
      end = i + 1;
    } else if (c == '.' && !point) {
      point = true;
      clean += c;
      // A point counts as part of the number once a digit precedes it, as in "5."; in ".5" the
      // digit after it sets the end.
      if (mantissa_digits) end = i + 1;
    } else {
      break;
    }
    i = skip(i + 1);
  }
  if (!mantissa_digits) return scan;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    std::size_t j = skip(i + 1);
    // The letter D is accepted like E, and both are written as "e" for from_chars.
    std::string exp = "e";
    if (j < text.size() && (text[j] == '-' || text[j] == '+')) {
      exp += text[j];
      j = skip(j + 1);
    }
    bool exp_digits = false;
    std::size_t exp_end = 0;
    while (j < text.size() && text[j] >= '0' && text[j] <= '9') {
      exp += text[j];
      exp_digits = true;
      exp_end = j + 1;
      j = skip(j + 1);
    }
    // An exponent without digits is left out: "12e" gives 12 with end at 2, so Val returns 12
    // while CDbl refuses the text.
    if (exp_digits) {
      clean += exp;
      end = exp_end;
    }
  }
  // from_chars wants a digit before the point and one after it: give it a canonical form.
  std::string canon;
  std::string_view s(clean);
  if (!s.empty() && s.front() == '-') {
    canon += '-';
    s.remove_prefix(1);
  }
  // Thus "-.5" becomes "-0.5", and below "5.e3" becomes "5.0e3".
  if (!s.empty() && s.front() == '.') canon += '0';
  const auto epos = s.find('e');
  const std::string_view mant = s.substr(0, epos);
  canon += mant;
  if (!mant.empty() && mant.back() == '.') canon += '0';
  if (epos != std::string_view::npos) canon += s.substr(epos);
  double v = 0;
  const char* first = canon.data();
  const char* last = canon.data() + canon.size();
  auto res = std::from_chars(first, last, v, std::chars_format::general);
  if (res.ec == std::errc::result_out_of_range) {
    // Too large overflows; too small is zero.
    const auto e = canon.find('e');
    // The sign of the exponent tells the two cases apart: "1e-400" gives 0 and "1e400" raises an
    // overflow.
    const bool tiny = e != std::string::npos && canon.size() > e + 1 && canon[e + 1] == '-';
    if (!tiny) throw VbError(kOverflow);
    v = 0;
  } else if (res.ec != std::errc()) {
    return scan;
  }
  if (!std::isfinite(v)) throw VbError(kOverflow);
  scan.found = true;
  scan.value = v;
  scan.end = end;
  return scan;
}

[[noreturn]] void ThrowTypeMismatch(std::string_view text) {
  throw VbError(kTypeMismatch, "Type mismatch (\"" + std::string(text) + "\" is not a number)");
}

}  // namespace detail

// Takes the number at the start and ignores what follows: "12abc" gives 12 and "abc" gives 0. A
// number too large still raises an overflow.
double Val(std::string_view text) {
  const detail::Scan scan = detail::ScanNumber(text, 0, /*skip_blanks=*/true);
  return scan.found ? scan.value : 0.0;
}

bool HasLeadingNumber(std::string_view text) {
  try {
    return detail::ScanNumber(text, 0, /*skip_blanks=*/true).found;
  } catch (const VbError&) {
    return true;  // only a number can be too large
  }
}

// Returns false for text that is no number, but a number out of range leaves as a VbError, which
// IsNumeric and FormatText catch. value is set only on success.
bool TryParseNumber(std::string_view text, double& value) {
  std::size_t b = 0;
  std::size_t e = text.size();
  while (b < e && detail::IsValBlank(text[b])) ++b;
  while (e > b && detail::IsValBlank(text[e - 1])) --e;
  const std::string_view core = text.substr(b, e - b);
  if (core.empty()) return false;
  const detail::Scan scan = detail::ScanNumber(core, 0, /*skip_blanks=*/false);
  // The scan must reach the end, so "12 kg" and "1 2" are refused here although Val reads a number
  // from both.
  if (!scan.found || scan.end != core.size()) return false;
  value = scan.value;
  return true;
}

bool IsNumeric(std::string_view text) {
  double v = 0;
  try {
    return TryParseNumber(text, v);
  } catch (const VbError&) {
    return false;  // a number beyond the Double range is still no number we can hold
  }
}

double CDbl(std::string_view text) {
  double v = 0;
  if (!TryParseNumber(text, v)) detail::ThrowTypeMismatch(text);
  return v;
}

float CSng(std::string_view text) { return CSng(CDbl(text)); }
std::int16_t CInt(std::string_view text) { return CInt(CDbl(text)); }
std::int32_t CLng(std::string_view text) { return CLng(CDbl(text)); }

float CSng(double value) {
  // NaN needs its own test because it is not infinite. A Double beyond the Single range becomes
  // infinite in the conversion and is caught below.
  if (std::isnan(value)) throw VbError(kOverflow);
  const float f = static_cast<float>(value);
  if (std::isinf(f)) throw VbError(kOverflow);
  return f;
}

std::int16_t CInt(double value) {
  const double r = RoundHalfEven(value);
  // The range is tested after rounding, so 32767.4 fits and 32767.5, which rounds to 32768, does
  // not. The negated form also catches NaN, for which both comparisons are false.
  if (!(r >= -32768.0 && r <= 32767.0)) throw VbError(kOverflow);
  return static_cast<std::int16_t>(r);
}

std::int32_t CLng(double value) {
  const double r = RoundHalfEven(value);
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) throw VbError(kOverflow);
  return static_cast<std::int32_t>(r);
}

// Int goes down and Fix goes toward zero: -2.5 gives -3 and -2.
double Int(double value) { return std::floor(value); }
float Int(float value) { return std::floor(value); }
double Fix(double value) { return std::trunc(value); }
float Fix(float value) { return std::trunc(value); }

double Divide(double num, double den) {
  // Zero divided by zero raises overflow (6); any other numerator raises division by zero (11).
  if (den == 0) throw VbError(num == 0 ? kOverflow : kDivisionByZero);
  return num / den;
}

double RoundHalfEven(double value) {
  if (!std::isfinite(value)) return value;
  const double fl = std::floor(value);
  const double diff = value - fl;  // exact for |value| < 2^52
  if (diff < 0.5) return fl;
  if (diff > 0.5) return fl + 1.0;
  // On a tie the even neighbour wins: 2.5 gives 2 and 3.5 gives 4. For -2.5 the floor is -3, which
  // is odd, so the result is -2.
  return std::fmod(fl, 2.0) == 0.0 ? fl : fl + 1.0;
}

double Round(double value, int decimals) {
  if (decimals < 0 || decimals > 15) throw VbError(kInvalidProcedureCall);
  // Rounding starts from 15 decimal digits, so 2.675 counts as an exact tie although its binary
  // value is not one. The kept "7" is odd, and two decimals give 2.68.
  detail::Decimal d = detail::ToDecimal(value, 15);
  detail::RoundDecimal(d, decimals, /*half_even=*/true);
  if (d.digits.empty()) return 0.0;
  // The text follows the Decimal form: "268" with exponent 0 is written "0.268e1" and read back as
  // the nearest Double.
  std::string text = d.negative ? "-0." : "0.";
  text += d.digits;
  text += 'e';
  text += std::to_string(d.exponent + 1);
  double out = 0;
  std::from_chars(text.data(), text.data() + text.size(), out);
  return out;
}

// Fifteen digits hide binary residue, so 0.1 + 0.2 gives "0.3". A Single gets seven digits for the
// same reason.
std::string CStr(double value) { return detail::PlainText(detail::ToDecimal(value, 15), 15); }
std::string CStr(float value) { return detail::PlainText(detail::ToDecimal(value, 7), 7); }
std::string CStr(std::int32_t value) { return std::to_string(value); }
std::string CStr(std::int64_t value) { return std::to_string(value); }

std::string Format(double value, std::string_view picture) {
  if (picture.empty()) return CStr(value);
  return detail::FormatDecimal(detail::ToDecimal(value, 15), value < 0, picture);
}

std::string Format(float value, std::string_view picture) {
  if (picture.empty()) return CStr(value);
  return detail::FormatDecimal(detail::ToDecimal(value, 7), value < 0, picture);
}

std::string Format(std::int32_t value, std::string_view picture) {
  return Format(static_cast<double>(value), picture);
}

std::string Format(std::int64_t value, std::string_view picture) {
  if (picture.empty()) return CStr(value);
  // The Decimal is built from the integer's own digits, because the way through a Double would
  // keep only 15 of up to 19. 1500 becomes "15" with exponent 3, and zero keeps empty digits.
  detail::Decimal d;
  d.negative = value < 0;
  std::string digits = std::to_string(value);
  // The sign is cut from the text and the value is not negated, since the smallest 64-bit integer
  // has no positive counterpart.
  if (d.negative) digits.erase(0, 1);
  if (digits != "0") {
    d.exponent = static_cast<int>(digits.size()) - 1;
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    d.digits = digits;
  }
  return detail::FormatDecimal(d, value < 0, picture);
}

std::string FormatText(std::string_view text, std::string_view picture) {
  double v = 0;
  bool numeric = false;
  try {
    numeric = TryParseNumber(text, v);
  } catch (const VbError&) {
    numeric = false;
  }
  // Text that is no number, or one out of range, comes back unchanged. Otherwise "7.5" with "0.00"
  // gives "7.50".
  if (!numeric) return std::string(text);
  return Format(v, picture);
}

}  // namespace pontivo::vb
