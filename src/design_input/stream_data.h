#pragma once
// The stream-data dialog's figures: the discharge of the stream by the rational method, the
// highest of the three discharges the dialog compares, and its project file "Data.vd5".
//
// "Data.vd5" holds eleven lines, each the text of one control exactly as it stands:
//   1     the marker "VorlenDramek" (never checked when reading)
//   2..7  the inputs A, P, f, L, I, H
//   8..11 the rational, formula, Manning and highest discharges as shown

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace pontivo::design_input {

inline constexpr const char* kVd5File = "Data.vd5";
inline constexpr const char* kVd5Marker = "VorlenDramek";

// Rational method for a small catchment:
//   t = (0.87 x L^3 / H)^0.385          time of concentration, hours (California formula)
//   Q = 0.028 x P x f x A x I x 2 / (t + 1)
// with A the catchment area in hectares, P the coefficient of the catchment's nature, f the
// spread factor, I the one-hour rainfall in cm (2 / (t + 1) turns it into the intensity for a
// storm lasting t), L the stream length in km and H the fall of the stream in m; Q in m3/s.
// Preconditions: H is not 0 (the dialog refuses it). Raises vb::VbError 5 when 0.87 L^3 / H is
// negative (its power 0.385 is not defined) and 6 when a figure overflows.
double RationalDischarge(double p, double f, double a, double l, double i, double h);

// The highest discharge of the three: the largest, but not more than 1.5 times the second
// largest. Only discharges above 0 take part: a discharge of 0 means "not calculated yet" (the
// design window before its first calculation) and would otherwise cap the result at 0. With a
// single positive discharge that one is the highest; with none there is no highest discharge.
std::optional<double> HighestDischarge(double q1, double q2, double q3);

// The eleven lines of Data.vd5: the marker, the six inputs, the four discharges.
std::vector<std::string> StreamFileLines(const std::array<std::string, 6>& inputs,
                                         const std::array<std::string, 4>& discharges);

}  // namespace pontivo::design_input
