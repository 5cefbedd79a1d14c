#pragma once
// The hydraulic gradient (bed slope 1 : N) of a stream from a longitudinal section of its bed
// around the bridge site, as the gradient dialog frmHGrade2 works it out.
//
// Each data row pairs an upstream and a downstream bed point, both given by their distance from
// the site in metres (chainage) and their ground level in metres:
//
//      upstream point                     downstream point
//          U m  <------- site ------->  D m
//          Lu                            Ld
//
// so the two points lie U + D metres apart and the row's slope is |Lu - Ld| / (U + D)
// (dimensionless). N is the reciprocal of the mean slope.
//
// Preconditions: the rows' cells are texts read with the leading-number parse (an empty or
// non-numeric cell reads 0). Postconditions: the mean is taken over the rows whose points lie
// apart (U + D not 0); a row whose points coincide has no slope, shows "0" and is left out of
// the mean, since counting it would pull the mean towards 0 and N upwards. A row that lacks
// either level (blank or only blanks) is not a pair of bed points yet: its diff and slope stay
// empty and it is left out of the mean as well.

#include <string>
#include <vector>

#include "design_input/project_files.h"

namespace pontivo::app {
class NumHelper;
}

namespace pontivo::design_input {

// N below this is a steep bed, above kFlatGrade a flat one; both limits themselves are fine.
inline constexpr double kSteepGrade = 40;
inline constexpr double kFlatGrade = 500;
inline constexpr const char* kSteepMessage = "Nalla Bed Slope is Steep, please recheck values.....";
inline constexpr const char* kFlatMessage = "Nalla Bed Slope is Flat, please recheck values.....";

struct GradeRow {
  std::string diff;   // |Lu - Ld| through FmtC
  std::string slope;  // the slope through "#0.0000", or "0" for points that coincide
};

struct GradeResult {
  std::vector<GradeRow> rows;  // one per data row, in order
  int counted = 0;             // rows with both levels whose points lie apart
  double average = 0;          // mean slope of those rows (0 when there is none)
  std::string average_text;    // the mean through "#0.0000"
  // N = 1 / the mean as shown in average_text, through FmtC; "0" when that reads 0.
  std::string grade_text;
};

// The calculation of the data rows (cells 1 to 4 of each row are read). Raises vb::VbError 6
// when a value does not fit the single-precision figures that FmtC takes.
GradeResult CalculateGrade(const std::vector<GradientRow>& rows, const app::NumHelper& num);

// The warning for a gradient N (the leading-number value of the grade text), or "" for none.
std::string GradeWarning(double n);

}  // namespace pontivo::design_input
