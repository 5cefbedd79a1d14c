#include "platform/vb/variant.h"

#include <cmath>
#include <cstdio>

#include "platform/vb/error.h"
#include "platform/vb/number.h"

namespace pontivo::vb {
namespace {

// Days from 1970-01-01 of a civil date (H. Hinnant's days_from_civil).
long DaysFromCivil(long y, long m, long d) {
  // January and February count as months of the previous year, so a leap day falls at the end of
  // the shifted year. 1970-01-01 becomes year 1969 with era 4, yoe 369, doy 306 and doe 135080; 4
  // * 146097 + 135080 - 719468 = 0.
  y -= m <= 2;
  // Division truncates toward zero, so negative years are shifted by 399 first to round down: year
  // -1 gives era -1 and yoe 399.
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

std::string Two(int v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", v);
  return buf;
}

// The noreturn attribute lets the Null cases in the switches below stand without a break or
// return.
[[noreturn]] void ThrowNull() { throw VbError(kInvalidUseOfNull); }

bool EqualsNoCase(std::string_view a, std::string_view b) {
  // Equal sizes also keep b[i] within bounds in the loop.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

std::string DateText(const DateTime& date) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d", date.year);
  std::string out = Two(date.day) + "-" + Two(date.month) + "-" + buf;
  // One non-zero part is enough to write all three, so 06:00:00 is shown in full.
  if (date.hour != 0 || date.minute != 0 || date.second != 0) {
    out += " " + Two(date.hour) + ":" + Two(date.minute) + ":" + Two(date.second);
  }
  return out;
}

double DateSerial(const DateTime& date) {
  const long days = DaysFromCivil(date.year, date.month, date.day) - DaysFromCivil(1899, 12, 30);
  const double time = (date.hour * 3600.0 + date.minute * 60.0 + date.second) / 86400.0;
  // The classic serial counts the time of day away from zero for dates before 1899-12-30.
  return days >= 0 ? days + time : days - time;
}

Variant::Variant(bool value) : type_(VarType::Boolean), number_(value ? 1 : 0) {}
Variant::Variant(std::int16_t value) : type_(VarType::Integer), number_(value) {}
Variant::Variant(std::int32_t value) : type_(VarType::Long), number_(value) {}
Variant::Variant(float value) : type_(VarType::Single), number_(value) {}
Variant::Variant(double value) : type_(VarType::Double), number_(value) {}
Variant::Variant(const DateTime& value) : type_(VarType::Date), date_(value) {}
Variant::Variant(std::string value) : type_(VarType::String), text_(std::move(value)) {}
Variant::Variant(std::string_view value) : type_(VarType::String), text_(value) {}
Variant::Variant(const char* value) : type_(VarType::String), text_(value) {}

Variant Variant::Null() {
  Variant v;
  v.type_ = VarType::Null;
  return v;
}

Variant Variant::Currency(double value) {
  // Built as a Double and then retagged; the value is kept without rounding to a fixed number of
  // decimals.
  Variant v(value);
  v.type_ = VarType::Currency;
  return v;
}

bool Variant::IsNumber() const noexcept {
  switch (type_) {
    case VarType::Boolean:
    case VarType::Integer:
    case VarType::Long:
    case VarType::Single:
    case VarType::Double:
    case VarType::Currency:
      return true;
    default:
      return false;
  }
}

std::string Variant::ToText() const {
  switch (type_) {
    case VarType::Empty:
      return "";
    case VarType::Null:
      ThrowNull();
    case VarType::Boolean:
      return number_ != 0 ? "True" : "False";
    case VarType::Integer:
    case VarType::Long:
      // The cast loses nothing, since a double holds every 32-bit whole number exactly.
      return CStr(static_cast<std::int32_t>(number_));
    case VarType::Single:
      return CStr(static_cast<float>(number_));
    case VarType::Double:
    case VarType::Currency:
      return CStr(number_);
    case VarType::Date:
      return DateText(date_);
    case VarType::String:
      return text_;
  }
  // Reached only if type_ holds a value outside the enumeration, as each case above returns or
  // throws.
  return "";
}

double Variant::ToDouble() const {
  switch (type_) {
    case VarType::Empty:
      return 0;
    case VarType::Null:
      ThrowNull();
    case VarType::Boolean:
      return number_ != 0 ? -1.0 : 0.0;
    case VarType::Integer:
    case VarType::Long:
    case VarType::Single:
    case VarType::Double:
    case VarType::Currency:
      return number_;
    case VarType::Date:
      return DateSerial(date_);
    case VarType::String:
      return CDbl(text_);
  }
  return 0;
}

float Variant::ToSingle() const {
  // A stored Single came from a float, so the cast restores it without the range check of CSng.
  if (type_ == VarType::Single) return static_cast<float>(number_);
  return CSng(ToDouble());
}

// Text works too: "2.5" parses to 2.5 and rounds to 2, while a Boolean True gives -1.
std::int16_t Variant::ToInteger() const { return CInt(ToDouble()); }
std::int32_t Variant::ToLong() const { return CLng(ToDouble()); }

bool Variant::ToBoolean() const {
  if (type_ == VarType::String) {
    if (EqualsNoCase(text_, "True")) return true;
    if (EqualsNoCase(text_, "False")) return false;
  }
  if (type_ == VarType::Date) throw VbError(kTypeMismatch);
  return ToDouble() != 0;
}

DateTime Variant::ToDate() const {
  // Tested first so that Null raises its own error and not the type mismatch below.
  if (type_ == VarType::Null) ThrowNull();
  if (type_ != VarType::Date) throw VbError(kTypeMismatch);
  return date_;
}

bool operator==(const Variant& a, const Variant& b) {
  // No conversion takes place: Integer 1 and Long 1 differ, and so do a Double and a Currency of
  // the same amount.
  if (a.type_ != b.type_) return false;
  switch (a.type_) {
    case VarType::Empty:
    case VarType::Null:
      // Two Nulls compare equal here, so this comparison does not raise the Null error.
      return true;
    case VarType::Date:
      return a.date_ == b.date_;
    case VarType::String:
      return a.text_ == b.text_;
    default:
      return a.number_ == b.number_;
  }
}

}  // namespace pontivo::vb
