#pragma once
// Lacey's regime theory for alluvial streams, as Indian road-bridge practice uses it for the
// normal scour depth below the HFL (IRC:5 and IRC:78, scour depth of bridge foundations).
// SI units throughout: discharges in m3/s, discharge per metre of waterway in m3/s per m, widths
// and depths in m; f is Lacey's silt factor (dimensionless, f = 1.76 sqrt(mean grain size in
// mm)). The formulas work in double precision; callers round to their own precision and check
// their inputs (f > 0, Q >= 0, waterway > 0) before calling.

#include <cmath>

namespace pontivo::hydraulics {

// Regime width of the stream: W = 4.84 Q^(1/2) (the regime wetted perimeter of a wide stream).
inline double LaceyRegimeWidth(double q) { return 4.84 * std::sqrt(q); }

// Regime (normal) scour depth from the discharge alone: d = 0.473 (Q / f)^(1/3), taken as
// 0.473 Q^(1/3) / f^(1/3).
inline double LaceyScourDepth(double q, double silt) {
  return 0.473 * std::pow(q, 1.0 / 3.0) / std::pow(silt, 1.0 / 3.0);
}

// Regime scour depth from the discharge per metre of waterway: d = 1.34 (q^2 / f)^(1/3). The
// square of q is taken in single precision, as the run holds q.
inline double LaceyScourDepthPerMetre(float q_per_metre, double silt) {
  const float q_squared = q_per_metre * q_per_metre;
  return 1.34 * std::pow(static_cast<double>(q_squared) / silt, 1.0 / 3.0);
}

}  // namespace pontivo::hydraulics
