#pragma once
// The obstruction-area files that the CAD-side routine writes into the project folder after the
// engineer has drawn the general arrangement, and the figures the "Obstruction" page works out
// from them.
//
// Files (Windows-1252 text, one line per entry, no header, no count):
//   "Area.tmp"  / "Area1.tmp"   HFL / OFL, span layout: the whole line is the passing area of one
//                               span, span 1 first.
//   "Area2.tmp" / "Area3.tmp"   HFL / OFL, obstruction layout: characters 1 to 4 are a tag that
//                               is skipped unread, the rest is the area blocked by the left
//                               abutment (line 1), the right abutment (line 2), pier 1, pier 2...
// Areas are in square metres, read with the leading-number parse (text without a number is 0).

#include <string>
#include <string_view>
#include <vector>

namespace pontivo::design_input {

enum class AreaLayout { kSpans, kObstructions };

// Shown when the file of an import is missing (the same text for all four files).
inline constexpr const char* kAreaFileMissing =
    "1st draw a drawing. then run command au to get unobstructed area.";

// One data row of an area grid: serial number, name ("Span-1"; "Left Abutment",
// "Right Abutment", "Pier-1"...) and the area with the picture "#0.00".
struct AreaRow {
  std::string number;
  std::string name;
  std::string area;
};

// Reads the lines of an area file in order, appending one row per line to `rows` and adding each
// area as shown (rounded to two decimals) to `sum`. Stops with vb::VbError naming the file and
// the line at the first line that cannot be read, leaving the rows and the sum of the lines
// before it:
//   5 (Invalid procedure call or argument)  an obstruction line shorter than its tag
//   6 (Overflow)                            a number beyond the Double range, or more than 32767
//                                           lines (the serial numbers are 16-bit)
void ReadAreaLines(const std::vector<std::string>& lines, AreaLayout layout,
                   std::string_view file_name, std::vector<AreaRow>& rows, double& sum);

// Row count of an area grid after an import of `data_rows` rows: heading, data rows and a last
// row (the total row, or the row the reading stopped at); an obstruction grid keeps at least
// its heading, the two abutment rows and the total row.
int AreaGridRows(AreaLayout layout, int data_rows);

// Obstruction percentage: obstructed / total x 100. Raises vb::VbError 11 (Division by zero)
// when the total is 0, as before any calculation.
double ObstructionPercent(double obstructed, double total);

// Afflux h (m) upstream of a waterway narrowed by abutments and piers:
//   h = (V^2 / 17.86 + 0.0153) x ((A / a)^2 - 1)
// V average velocity (m/s), A total wetted area (m2), a unobstructed (passing) area (m2). The
// constants are the ones this program's reports have always used. Raises vb::VbError 11
// (Division by zero) when a is 0.
double Afflux(double velocity, double total, double passing);

// The information notes of an import.
std::string PercentNote(std::string_view percent_text);
std::string AffluxNote(std::string_view afflux_text, std::string_view assumed_text);

}  // namespace pontivo::design_input
