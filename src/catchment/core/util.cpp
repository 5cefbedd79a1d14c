#include "catchment/core/util.h"

#include <charconv>
#include <cmath>
#include <ctime>
#include <system_error>

namespace pontivo::catchment {

double Hypot(double a, double b) { return std::sqrt(a * a + b * b); }

double CeilD(double x) { return -std::floor(-x); }

double Log10(double x) { return std::log(x) / std::log(10.0); }

namespace {

std::string g_group_sep = ",";
std::string g_decimal_sep = ".";
int g_first_group = 3;
int g_higher_groups = 3;

// More decimals than any double can use; keeps a silly request from building a huge text.
constexpr std::int32_t kMaxDecimals = 400;

struct FixedParts {
  bool negative = false;  // x < 0 (a negative zero is not negative)
  std::string int_digits;
  std::string frac_digits;
};

// GCC 12 at -O3 with AddressSanitizer warns, falsely, that the std::string appends below (the
// digit loop inlined into FmtNum and FmtThousands) copy 2^63 bytes over themselves: it is GCC's
// known -Wrestrict false alarm on libstdc++'s string growth, not an overlap in this code. The
// warning is silenced from here to the end of FmtThousands only; -Werror stays on everywhere.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"

// Splits |x| into integer and fraction digits with exactly `decimals` decimals. The value is
// taken to 15 significant digits first, then rounded at the last decimal, halves away from zero.
// Precondition: x is finite.
FixedParts ToFixedParts(double x, std::int32_t decimals) {
  if (decimals < 0) decimals = 0;
  if (decimals > kMaxDecimals) decimals = kMaxDecimals;
  FixedParts parts;
  parts.negative = x < 0;
  const double ax = std::fabs(x);

  // digits holds the significant digits; point is how many of them stand before the point.
  std::string digits;
  int point = 1;
  if (ax == 0) {
    digits = "0";
  } else {
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, ax, std::chars_format::scientific, 14);
    const std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
    const auto e = sci.find('e');
    for (char ch : sci.substr(0, e))
      if (ch != '.') digits.push_back(ch);
    int exp10 = 0;
    std::from_chars(sci.data() + e + 1 + (sci[e + 1] == '+' ? 1 : 0), sci.data() + sci.size(),
                    exp10);
    point = exp10 + 1;
  }
  if (point < 1) {
    digits.insert(0, static_cast<std::size_t>(1 - point), '0');
    point = 1;
  }
  const std::size_t keep = static_cast<std::size_t>(point) + static_cast<std::size_t>(decimals);
  if (digits.size() < keep + 1) digits.resize(keep + 1, '0');
  const bool round_up = digits[keep] >= '5';
  digits.resize(keep);
  if (round_up) {
    std::size_t i = keep;
    while (i > 0) {
      --i;
      if (digits[i] == '9') {
        digits[i] = '0';
      } else {
        ++digits[i];
        break;
      }
      if (i == 0) {
        digits.insert(digits.begin(), '1');
        ++point;
        break;
      }
    }
  }
  std::size_t first = 0;
  while (first + 1 < static_cast<std::size_t>(point) && digits[first] == '0') ++first;
  parts.int_digits = digits.substr(first, static_cast<std::size_t>(point) - first);
  parts.frac_digits = digits.substr(static_cast<std::size_t>(point));
  return parts;
}

bool NonFinite(double x, std::string& out) {
  if (std::isnan(x)) {
    out = "NaN";
    return true;
  }
  if (std::isinf(x)) {
    out = x < 0 ? "-Inf" : "Inf";
    return true;
  }
  return false;
}

}  // namespace

std::string FmtNum(double x, std::int32_t decimals) {
  std::string out;
  if (NonFinite(x, out)) return out;
  const FixedParts p = ToFixedParts(x, decimals);
  if (p.negative) out.push_back('-');
  out += p.int_digits;
  if (!p.frac_digits.empty()) {
    out.push_back('.');
    out += p.frac_digits;
  }
  if (out == "-0") out = "0";
  return out;
}

std::string FmtThousands(double x, std::int32_t decimals) {
  std::string out;
  if (NonFinite(x, out)) return out;
  const FixedParts p = ToFixedParts(x, decimals);
  if (p.negative) out.push_back('-');
  // Digits left of a separator, counted from the point: first_group, then every higher_groups.
  const std::size_t n = p.int_digits.size();
  const auto first = static_cast<std::size_t>(g_first_group);
  const auto higher = static_cast<std::size_t>(g_higher_groups);
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t right = n - i;  // digits from this one to the point
    if (i > 0 && right >= first && (right - first) % higher == 0) out += g_group_sep;
    out.push_back(p.int_digits[i]);
  }
  if (!p.frac_digits.empty()) {
    out += g_decimal_sep;
    out += p.frac_digits;
  }
  return out;
}
#pragma GCC diagnostic pop

void SetDisplaySeparators(std::string_view grouping, std::string_view decimal, int first_group,
                          int higher_groups) {
  g_group_sep = std::string(grouping);
  g_decimal_sep = std::string(decimal);
  // A size below 1 would put a separator between every digit or divide by zero.
  g_first_group = first_group > 0 ? first_group : 3;
  g_higher_groups = higher_groups > 0 ? higher_groups : 3;
}

double ParseNum(std::string_view text, bool& ok) {
  ok = false;
  std::string s(text);
  for (char& ch : s)
    if (ch == ',') ch = '.';
  const auto b = s.find_first_not_of(' ');
  if (b == std::string::npos) return 0;
  s = s.substr(b, s.find_last_not_of(' ') - b + 1);

  int digits = 0, dots = 0, exps = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char ch = s[i];
    if (ch >= '0' && ch <= '9') {
      ++digits;
    } else if (ch == '.') {
      if (dots > 0 || exps > 0) return 0;
      ++dots;
    } else if (ch == '-' || ch == '+') {
      if (!(i == 0 || s[i - 1] == 'e' || s[i - 1] == 'E')) return 0;
    } else if (ch == 'e' || ch == 'E') {
      if (exps > 0 || digits == 0) return 0;
      ++exps;
    } else {
      return 0;
    }
  }
  if (digits == 0) return 0;

  // The text is now a well-formed decimal number. std::from_chars reads it without any locale;
  // it takes no leading "+" and stops before a bare exponent marker, which is what "5e" needs.
  const char* first = s.data();
  const char* last = s.data() + s.size();
  if (*first == '+') ++first;
  double value = 0;
  const auto res = std::from_chars(first, last, value, std::chars_format::general);
  if (res.ec != std::errc()) return 0;
  ok = true;
  return value;
}

std::string JsonEscape(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (char ch : text) {
    const auto u = static_cast<unsigned char>(ch);
    switch (ch) {
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\r':
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out.push_back(' ');
        break;
      case '<':
        out += "\\u003c";
        break;
      default:
        if (u < 0x20) {
          out += "\\u00";
          out.push_back(kHex[u >> 4]);
          out.push_back(kHex[u & 0xF]);
        } else {
          out.push_back(ch);
        }
    }
  }
  return out;
}

std::string XmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    const auto u = static_cast<unsigned char>(ch);
    switch (ch) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        if (u < 0x20 && ch != '\t' && ch != '\n' && ch != '\r') break;
        // U+FFFE and U+FFFF (EF BF BE, EF BF BF) are not XML characters either.
        if (u == 0xEF && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xBF &&
            (static_cast<unsigned char>(text[i + 2]) & 0xFE) == 0xBE) {
          i += 2;
          break;
        }
        out.push_back(ch);
    }
  }
  return out;
}

std::string NowStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  // Numeric conversions only: the result does not depend on the locale.
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}

}  // namespace pontivo::catchment
