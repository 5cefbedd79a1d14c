#include "design_input/catchment_discharge.h"

#include <cmath>
#include <string>

#include "platform/vb/error.h"
#include "platform/vb/number.h"

namespace pontivo::design_input {

namespace {

// Cubic metres per second in one cubic foot per second, as the formula sheet rounds it.
constexpr double kCusec = 0.0283;

// Square miles in one square kilometre, hectare, acre and square metre, as the unit list
// divides them.
constexpr double kSqKmPerSqMile = 2.589988;
constexpr double kHectaresPerSqMile = 258.9988;
constexpr double kAcresPerSqMile = 640;
constexpr double kSqMetresPerSqMile = 2589988;

// Discharge of one acre of a small catchment, m3/s (3.025 cusecs).
constexpr double kSmallCatchmentPerAcre = 0.0856075;

// The area constants beyond the last row of the table.
constexpr double kInglisBeyondTable = 7000;
constexpr double kOtherBeyondTable = 4000;

}  // namespace

std::optional<std::string> SquareMilesText(double area, int unit) {
  switch (unit) {
    case kSqMiles:
      return vb::CStr(area);
    case kSqKms:
      return vb::Format(area / kSqKmPerSqMile, "#0.00");
    case kHectares:
      return vb::Format(area / kHectaresPerSqMile, "#0.000");
    case kAcres:
      return vb::Format(area / kAcresPerSqMile, "#0.00");
    case kSqMtr:
      return vb::Format(area / kSqMetresPerSqMile, "#0.000");
    default:
      return std::nullopt;
  }
}

double AreaConstant(double area, const std::vector<CatchmentRow>& rows, int formula) {
  if (rows.empty()) {
    throw vb::VbError(vb::kNoCurrentRecord, "The design table Catchment has no rows.");
  }
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const CatchmentRow& upper = rows[i];
    if (upper.area <= area) continue;
    if (i == 0) return upper.constant;
    const CatchmentRow& lower = rows[i - 1];
    const double slope = static_cast<double>(upper.constant - std::int64_t{lower.constant}) /
                         static_cast<double>(upper.area - std::int64_t{lower.area});
    return slope * (area - lower.area) + lower.constant;
  }
  return formula == kInglis ? kInglisBeyondTable : kOtherBeyondTable;
}

double SmallCatchmentDischarge(double area) {
  return area * kAcresPerSqMile * kSmallCatchmentPerAcre;
}

double InglisDischarge(double area, double constant) {
  const double shifted = area + 4;
  if (shifted < 0) {
    throw vb::VbError(vb::kInvalidProcedureCall,
                      "Catchment area " + vb::CStr(area) + " sq. miles: no discharge below -4.");
  }
  if (shifted == 0) {
    throw vb::VbError(vb::kDivisionByZero,
                      "Catchment area " + vb::CStr(area) + " sq. miles: no discharge at -4.");
  }
  return constant * area / std::sqrt(shifted) * kCusec;
}

double DickensDischarge(double area, double constant) {
  return constant * std::pow(area, 0.75) * kCusec;
}

}  // namespace pontivo::design_input
