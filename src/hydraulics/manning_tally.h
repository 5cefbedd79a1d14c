#pragma once
// Manning's formula and the arithmetic of the HFL tally, free of the windows: the velocity of a
// compartment, the difference of the section's discharge against the design discharge, the step
// by which the HFL is moved, the level shift between the defined and the actual cross-section,
// the weighted wetted area and the linear waterway.
//
// Units are SI throughout: metres, square metres, seconds. Working values are single precision;
// powers and roots are taken in double precision and rounded back to single precision.
//
// A division by zero fails as the classic runtime does: VbError 11 "Division by zero", or
// VbError 6 "Overflow" for 0 / 0.

namespace pontivo::hydraulics {

// Manning's formula (open-channel flow, SI units):
//
//     V = (1 / n) x R^(2/3) x S^(1/2),   R = A / P,   Q = A x V
//
// with A the wetted area (m2), P the wetted perimeter (m), n the roughness (s / m^(1/3)) and S the
// slope of the hydraulic gradient, given here as the denominator of 1 : S. Returns V in m/s.
// A compartment without roughness (n = 0) or without a wetted perimeter (P <= 0) carries no
// water: its velocity is 0, so that it adds nothing to the discharge or the velocity sum.
// Raises VbError 5 when 1 / S is negative (its square root is not a number).
float ManningVelocity(float area, float perimeter, float roughness, float gradient);

// The difference between the Manning discharge of the section and the design discharge Q, per
// cent of Q: (manning - Q) / Q x 100. 0 when Q is not above 0 (no design discharge to compare).
float DischargeDifference(double manning, float design);

// The tally stops once the difference is below 5 % either way; 5 % itself is not close enough.
bool DifferenceAccepted(float difference);

// The step (m) by which the HFL is moved after a difference of `difference` per cent: with d the
// difference, or a tenth of it when |d| is above 100, the step is CInt(|d| / 10) / 20, CInt
// rounding halves to the even neighbour. 23 % gives 0.10 m, 37 % 0.20 m, -250 % 0.10 m (d = -25,
// CInt(2.5) = 2), 5 % gives 0 (CInt(0.5) = 0).
double HflStep(float difference);

// The HFL after one step: lowered when the section carries too much (difference of 0 or more),
// raised otherwise.
double MovedHfl(double hfl, float difference);

// Level shift (m) from the cross-section as defined to the actual cross-section `distance` metres
// away along a stream falling 1 in S: distance / S, negative when the actual cross-section lies
// upstream; 0 when the distance is 0. Precondition: S is not 0.
float LevelShift(double distance, float gradient, bool upstream);

// Weighted wetted area of three compartments, the main channel being the second:
//     A = A2 + A1 x Q1 / Q2 + A3 x Q3 / Q2        (m2; Q in m3/s)
// Fails when Q2 is 0.
float WeightedWettedArea(float a1, float a2, float a3, float q1, float q2, float q3);

// Linear waterway L = A / D (m): the wetted area spread over the depth below the HFL. Fails when
// D is 0.
float LinearWaterway(double area, float depth);

}  // namespace pontivo::hydraulics
