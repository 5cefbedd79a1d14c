/*
 * Computes the stream-data dialog's figures and file lines from plain arguments, without touching
 * controls or disk; the functions share no state.
 */
#include "design_input/stream_data.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/vb/error.h"

namespace pontivo::design_input {

namespace {

// Turns a silent NaN or infinity into a runtime error: with h = 0, l = 0 gives 0 / 0 and error 5,
// while l = 10 gives error 6.
double Checked(double value) {
  if (std::isnan(value)) throw vb::VbError(vb::kInvalidProcedureCall);
  if (std::isinf(value)) throw vb::VbError(vb::kOverflow);
  return value;
}

}  // namespace

double RationalDischarge(double p, double f, double a, double l, double i, double h) {
  const double base = Checked(Checked(l * l * l * 0.87) / h);
  // Refusing negatives here keeps t at 0 or more, so the divisor d is at least 1.
  if (base < 0) throw vb::VbError(vb::kInvalidProcedureCall);
  const double t = Checked(std::pow(base, 0.385));
  const double d = t + 1;
  return Checked(p * 0.028 * f * a * i * (2 / d));
}

std::optional<double> HighestDischarge(double q1, double q2, double q3) {
  std::vector<double> positive;
  for (double q : {q1, q2, q3}) {
    if (q > 0) positive.push_back(q);
  }
  if (positive.empty()) return std::nullopt;
  std::sort(positive.begin(), positive.end(), std::greater<>());
  // For 100, 50 and 0 the cap 75 is returned; for 100, 80 and 0 it is 120, so 100 stands.
  if (positive.size() == 1 || 1.5 * positive[1] >= positive[0]) return positive[0];
  return 1.5 * positive[1];
}

std::vector<std::string> StreamFileLines(const std::array<std::string, 6>& inputs,
                                         const std::array<std::string, 4>& discharges) {
  // The figures carry no labels, so the order of insertion alone identifies them.
  std::vector<std::string> lines{kVd5Marker};
  lines.insert(lines.end(), inputs.begin(), inputs.end());
  lines.insert(lines.end(), discharges.begin(), discharges.end());
  return lines;
}

}  // namespace pontivo::design_input
