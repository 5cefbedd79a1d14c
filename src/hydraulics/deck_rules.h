#pragma once
// The plain rules of the phases that follow the HFL tally: spans, vertical clearance, scour
// depth, road top level and founding levels. All lengths and levels are in metres, discharges
// in m3/s; working values are single precision as the run holds them.

#include <cstdint>
#include <string>

namespace pontivo::db {
class Recordset;
}

namespace pontivo::hydraulics {

// ---- Spans -----------------------------------------------------------------------------------

// Number of spans for a linear waterway L >= 0: one more span for every 12 m past the first
// 11 m, n = floor((floor(L) + 1) / 12) + 1 (L < 11 -> 1, L < 23 -> 2, L < 35 -> 3, ...).
float SpanCountFor(float waterway);

// Centre-to-centre span L / n rounded to whole metres, halves to the even neighbour
// (31.5 / 3 = 10.5 -> 10, 34.5 / 3 = 11.5 -> 12). Precondition: n != 0.
float SpanLengthFor(float waterway, float spans);

// ---- Vertical clearance (IRC practice: clearance by design discharge) ------------------------

// The clearance of the design table Clerance for discharge q: the row with the largest "Disc"
// not above q, walked in the order of index "Disc"; a q below the first row takes the first
// row's clearance. Raises std::runtime_error naming the table when it has no rows; database
// errors pass as VbError.
float TableClearance(db::Recordset& clerance, float q);

// ---- Scour (Lacey's regime theory, IRC:5 / IRC:78 practice) ----------------------------------

// The run's two ways to the normal scour depth below HFL, in single precision; the formulas,
// their units and source are in hydraulics/lacey.h.
// From the discharge alone (LaceyScourDepth): Q the design discharge (m3/s), f the silt factor
// (> 0).
float LaceyScourByDischarge(float q, float silt);

// From the discharge per metre of waterway (LaceyScourDepthPerMetre), q = Q / L with L the
// linear waterway (> 0), f the silt factor (> 0).
float LaceyScourByWaterway(float q, float waterway, float silt);

// ---- Road top level ---------------------------------------------------------------------------

// High-level bridge: HFL + slab thickness + vertical clearance + afflux + wearing course, summed
// in double precision and stored in single precision.
float HighLevelRoad(float hfl, float slab, float clearance, float afflux, float wearing);

// Submersible bridge, edge level from the typed centre level: centre thickness + RTL - edge
// thickness (higher at the edge when the edge slab is thinner).
float SubmersibleEdgeRoad(float rtl, float slab_centre, float slab_edge);

// Submersible bridge, soffit of the deck below the typed road top level: RTL - slab thickness
// - wearing course, in double precision and stored in single precision.
float SubmersibleSoffit(float rtl, float slab, float wearing);

// ---- Founding levels ----------------------------------------------------------------------------

// Nearest half metre: (2x rounded, a tie to the even integer) / 2; 96.25 -> 96, 96.27 -> 96.5.
// The doubled value must fit a 16-bit integer, else VbError 6 (overflow).
float HalfMetre(float x);

// Proposed founding level of an abutment: half a metre below the rounded abutment scour level,
// or below the lowest ground level (`lowest_ground` <= 0 only) when the scour level lies above it.
float ProposedAbutmentLevel(float abutment_scour_level, float lowest_ground);

// Proposed founding level of a pier: one metre below the rounded pier scour level, or below the
// rounded lowest ground level when the abutment scour level lies above that ground.
float ProposedPierLevel(float abutment_scour_level, float pier_scour_level, float lowest_ground);

// "Safe" when the founding level is not above the maximum scour level, else "Unsafe".
std::string FoundingVerdict(float scour_level, float founding_level);

}  // namespace pontivo::hydraulics
