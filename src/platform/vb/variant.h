#pragma once
// A value of any of the classic runtime's simple types: what a database field holds, what a
// generic value passes through. The conversions follow the classic runtime: numbers become
// plain number text, text becomes a number only through the strict parse, Null cannot be
// converted (VbError 94, "Invalid use of Null"), Empty reads as 0 or "".

#include <cstdint>
#include <string>
#include <string_view>

namespace pontivo::vb {

// The type tags, numbered as the classic runtime's VarType. Byte values are held as Integer.
enum class VarType : int {
  Empty = 0,
  Null = 1,
  Integer = 2,  // 16-bit signed
  Long = 3,     // 32-bit signed
  Single = 4,
  Double = 5,
  Currency = 6,  // held as a Double
  Date = 7,
  String = 8,
  Boolean = 11,
};

// A calendar date and time of day (proleptic Gregorian calendar, no time zone).
struct DateTime {
  int year = 1899;
  int month = 12;
  int day = 30;
  int hour = 0;
  int minute = 0;
  int second = 0;

  friend bool operator==(const DateTime&, const DateTime&) = default;
};

// The date as the program writes it: "dd-MM-yyyy", followed by " HH:mm:ss" when the time of
// day is not midnight (1 January 2001 gives "01-01-2001").
std::string DateText(const DateTime& date);

// The date's serial number of the classic runtime: days since 30 December 1899, the time of
// day as the fraction.
double DateSerial(const DateTime& date);

class Variant {
 public:
  Variant() = default;  // Empty
  Variant(bool value);
  Variant(std::int16_t value);
  Variant(std::int32_t value);
  Variant(float value);
  Variant(double value);
  Variant(const DateTime& value);
  Variant(std::string value);
  Variant(std::string_view value);
  Variant(const char* value);

  static Variant Null();
  static Variant Currency(double value);

  VarType Type() const noexcept { return type_; }
  bool IsEmpty() const noexcept { return type_ == VarType::Empty; }
  bool IsNull() const noexcept { return type_ == VarType::Null; }
  // Boolean, Integer, Long, Single, Double or Currency.
  bool IsNumber() const noexcept;

  // CStr: Empty "", Boolean "True"/"False", numbers as plain number text (a Single with at
  // most 7 significant digits), a date as DateText, text as it is. Null raises VbError 94.
  std::string ToText() const;
  // CDbl: Empty 0, Boolean True -1 and False 0, a date its serial number, text through the
  // strict parse (VbError 13 when it is not a number). Null raises VbError 94.
  double ToDouble() const;
  // CSng, CInt, CLng: ToDouble converted as the number conversions do (VbError 6 when out
  // of range; CInt and CLng round halves to even).
  float ToSingle() const;
  std::int16_t ToInteger() const;
  std::int32_t ToLong() const;
  // CBool: numbers are True when not 0; text "True"/"False" (any letter case) or a number.
  bool ToBoolean() const;
  // The stored date (VbError 13 for any other type).
  DateTime ToDate() const;

  // Same type and same value (exact comparison, for tests and change checks).
  friend bool operator==(const Variant& a, const Variant& b);

 private:
  VarType type_ = VarType::Empty;
  double number_ = 0;  // Boolean (0/1), Integer, Long, Single, Double, Currency
  std::string text_;
  DateTime date_;
};

}  // namespace pontivo::vb
