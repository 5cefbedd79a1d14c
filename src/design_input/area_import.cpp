/*
 * Parses the lines of an area file into grid rows with a running total, and works out the
 * percentage, the afflux and the note texts. Nothing is kept between calls: ReadAreaLines adds to
 * whatever the caller's rows and sum already hold, while its numbering restarts at 1, so a fresh
 * import needs both emptied first. Each line is parsed, rounded and added before the next is
 * looked at, and a rejected line leaves through Fail, so the error carries its place in the file.
 */
#include "design_input/area_import.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/vb/error.h"
#include "platform/vb/number.h"

namespace pontivo::design_input {

namespace {

constexpr int kTagChars = 4;
// Serial numbers of the rows are 16-bit, as every row counter of the design side.
constexpr std::size_t kMaxLines = std::numeric_limits<std::int16_t>::max();

[[noreturn]] void Fail(int number, std::string_view file_name, std::size_t line,
                       std::string_view why) {
  throw vb::VbError(number, vb::ErrorDescription(number) + " (" + std::string(file_name) +
                                ", line " + std::to_string(line) + ": " + std::string(why) + ")");
}

// Byte offset of the character after the first `chars` characters of UTF-8 text, or npos when
// the text is shorter.
std::size_t AfterChars(std::string_view text, int chars) {
  // Each pass steps over one lead byte and the continuation bytes (10xxxxxx) behind it, so the cut
  // never falls inside a character: four characters of "é123 5" end at offset 5. Text of exactly
  // `chars` characters gives its size, not npos.
  std::size_t i = 0;
  for (int n = 0; n < chars; ++n) {
    if (i >= text.size()) return std::string_view::npos;
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
  }
  return i;
}

std::string RowName(AreaLayout layout, int i) {
  if (layout == AreaLayout::kSpans) return "Span-" + vb::CStr(static_cast<std::int32_t>(i));
  if (i == 1) return "Left Abutment";
  if (i == 2) return "Right Abutment";
  return "Pier-" + vb::CStr(static_cast<std::int32_t>(i - 2));
}

}  // namespace

void ReadAreaLines(const std::vector<std::string>& lines, AreaLayout layout,
                   std::string_view file_name, std::vector<AreaRow>& rows, double& sum) {
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const std::size_t line_no = k + 1;
    if (line_no > kMaxLines) {
      Fail(vb::kOverflow, file_name, line_no, "more lines than the table can number");
    }
    std::string_view text = lines[k];
    if (layout == AreaLayout::kObstructions) {
      const std::size_t start = AfterChars(text, kTagChars);
      if (start == std::string_view::npos) {
        Fail(vb::kInvalidProcedureCall, file_name, line_no, "shorter than its four-character tag");
      }
      text.remove_prefix(start);
    }
    AreaRow row;
    const int i = static_cast<int>(line_no);
    row.number = vb::CStr(static_cast<std::int32_t>(i));
    row.name = RowName(layout, i);
    try {
      row.area = vb::Format(vb::Val(text), "#0.00");
    } catch (const vb::VbError& e) {
      Fail(e.number(), file_name, line_no, "the area is not a number the program can hold");
    }
    // The rounded text is read back, so the total agrees with the areas shown: two lines of 1.006
    // give 1.01 + 1.01 = 2.02, not 2.01. The result is tested before sum and rows change.
    const double next = sum + vb::Val(row.area);
    if (!std::isfinite(next)) {
      Fail(vb::kOverflow, file_name, line_no, "the total is beyond the range of a number");
    }
    sum = next;
    rows.push_back(std::move(row));
  }
}

int AreaGridRows(AreaLayout layout, int data_rows) {
  // An obstruction import without any row gets max(4, 2) = 4; five rows give 7.
  const int rows = data_rows + 2;
  return layout == AreaLayout::kObstructions ? std::max(4, rows) : rows;
}

double ObstructionPercent(double obstructed, double total) {
  // Plain double division would not raise here but yield an infinity or NaN.
  if (total == 0) throw vb::VbError(vb::kDivisionByZero);
  return obstructed / total * 100;
}

double Afflux(double velocity, double total, double passing) {
  if (passing == 0) throw vb::VbError(vb::kDivisionByZero);
  // With velocity 2, total 120 and passing 100 the ratio is 1.2 and the result (0.2240 + 0.0153) x
  // 0.44 = 0.105.
  const double ratio = total / passing;
  return (velocity * velocity / 17.86 + 0.0153) * (ratio * ratio - 1);
}

std::string PercentNote(std::string_view percent_text) {
  return "NOTE :- Here " + std::string(percent_text) + "% of obstruction is Greator then 30%";
}

std::string AffluxNote(std::string_view afflux_text, std::string_view assumed_text) {
  return "NOTE :- Here Afflux = " + std::string(afflux_text) + " is Greator then assumed Afflux " +
         std::string(assumed_text);
}

}  // namespace pontivo::design_input
