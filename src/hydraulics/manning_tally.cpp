/*
 * Stateless arithmetic for balancing a section's discharge against its design value: the
 * percentage from DischargeDifference goes to DifferenceAccepted and to MovedHfl, which takes its
 * step from HflStep.
 */
#include "hydraulics/manning_tally.h"

#include <cmath>

#include "platform/vb/error.h"
#include "platform/vb/number.h"

namespace pontivo::hydraulics {

namespace {

constexpr float kAcceptedDifference = 5;  // per cent

}  // namespace

float ManningVelocity(float area, float perimeter, float roughness, float gradient) {
  // Tested before any division, so an empty compartment gives 0 even with a gradient of 0.
  if (roughness == 0 || !(perimeter > 0)) return 0;
  const double slope = vb::Divide(1, gradient);
  if (slope < 0) throw vb::VbError(vb::kInvalidProcedureCall);
  // Rounded to single before the power is taken; keeping double would alter the last digits.
  const double radius = static_cast<float>(area / perimeter);
  const double v =
      static_cast<float>(1 / roughness) * std::pow(radius, 2.0 / 3.0) * std::sqrt(slope);
  return vb::CSng(v);
}

float DischargeDifference(double manning, float design) {
  if (!(design > 0)) return 0;
  return vb::CSng((manning - design) / design * 100);
}

bool DifferenceAccepted(float difference) { return std::abs(difference) < kAcceptedDifference; }

double HflStep(float difference) {
  double d = difference;
  // The step drops past 100: 100 gives CInt(10) / 20 = 0.5, but 120 gives CInt(1.2) / 20 = 0.05.
  if (std::abs(d) > 100) d /= 10;
  return vb::CInt(std::abs(d) / 10) / 20.0;
}

double MovedHfl(double hfl, float difference) {
  const double step = HflStep(difference);
  return difference >= 0 ? hfl - step : hfl + step;
}

float LevelShift(double distance, float gradient, bool upstream) {
  if (distance == 0) return 0;
  const double shift = vb::Divide(distance, gradient);
  return vb::CSng(upstream ? -shift : shift);
}

float WeightedWettedArea(float a1, float a2, float a3, float q1, float q2, float q3) {
  // Double, so the sum is narrowed to single only once.
  const double a = a2;
  return vb::CSng(a + vb::Divide(a1 * static_cast<double>(q1), q2) +
                  vb::Divide(a3 * static_cast<double>(q3), q2));
}

float LinearWaterway(double area, float depth) { return vb::CSng(vb::Divide(area, depth)); }

}  // namespace pontivo::hydraulics
