#pragma once
// The scour and afflux sheet "for Score Depth & Afflux": two worked sheets side by side, on the
// left the scour depth and the cut-off wall bottom level of a raft foundation (Lacey), on the
// right the afflux by the submerged-weir formula. Calc fills both from the main design window at
// the end of every Calculate run; the window is shown by "Score && Afflux" and hidden by "Close";
// its close box unloads it, and the next run loads it afresh.
//
// Controls (by name and index):
//   lbl(k)        the captions of the values
//   lblA(0..9)    scour sheet: W, P, D1, D2, D3, final D, cut-off RL, Dr, adopted RL at the
//                 defined section, adopted RL at the actual section; lblA(1) is the linear
//                 waterway, written by the tally
//   chkNala       "Nala is confined": the project's choice, kept by the design window (its
//                 hidden chkNala, saved with the project); shown at load, a change written back
//   lblTG         the level shift dH between the defined and the actual section (the tally)
//   txtBRL        the cut-off wall bottom level to adopt ("Say")
//   lblG(0..15)   afflux sheet: Wa, Q, h, Len, Aa, Ab, Ac, Wa + Aa, Vm, Va, ha, H, Qa, Qb, Qc,
//                 Qa + Qb + Qc
//   cmdClose      "Close"; lblRem (never written)

#include <array>

#include "platform/formkit/form.h"

namespace pontivo::hydraulics {

// The numbers of one sheet, each rounded to single precision as it is stored.
struct ScourInputs {
  float q = 0;               // m3/s, design discharge
  float silt = 0;            // f, silt factor
  float span_total = 0;      // P, m: span x number of spans
  float flood_level = 0;     // m: the OFL (the HFL of the last tally pass without an OFL)
  float lowest_ground = 0;   // LBL, m
  float raft_thickness = 0;  // t, m
  bool confined = true;      // chkNala: D3 is not considered
};

// The values in the order the sheet shows them; `done` counts those computed, so that a
// computation stopped by a failure still gives the values before it.
struct ScourSheet {
  float w = 0, d1 = 0, d2 = 0, d3 = 0, final_d = 0, cutoff = 0, dr = 0;
  int done = 0;
};

// Lacey's regime width and scour depths (W and D1 from hydraulics/lacey.h), SI units (Q in m3/s,
// depths in m):
//   W  = 4.84 Q^(1/2)             D1 = 0.473 Q^(1/3) / f^(1/3)
//   D2 = D1 (W / P)^0.61          D3 = 1.34 (Q^2)^(1/3) / f
//   final D = max(D1, D2), or D3 when the nala is not confined and D3 is larger still
//   cut-off RL = flood level - 1.1 x final D;  Dr = LBL - (t + 0.3 + 2)
// Raises VbError 11 when f or P is 0, VbError 5 for a negative base of a fractional power.
void ComputeScour(const ScourInputs& in, ScourSheet& out);

struct AffluxInputs {
  float wa = 0;           // m2, wetted area
  float q = 0;            // m3/s
  float h = 0;            // m, assumed afflux
  float len = 0;          // m, length of the water surface
  float flood_level = 0;  // m
  float rtl = 0;          // m, road top level
  float ac = 0;           // m2, unobstructed vent area below the soffit
};

// The values in the order the sheet shows them (lblG(4) to lblG(15)); `done` as above.
struct AffluxSheet {
  std::array<float, 12> v{};  // Aa, Ab, Ac, Wa + Aa, Vm, Va, ha, H, Qa, Qb, Qc, Qa + Qb + Qc
  int done = 0;
};

// The submerged-weir afflux check (2g = 19.62 m/s2):
//   Aa = h Len, Ab = max(0, flood level - RTL) Len, Vm = Q / Wa, Va = Wa / (Wa + Aa) Vm,
//   ha = Va^2 / 2g, H = h + ha,
//   Qa = 0.625 x 2/3 x sqrt(2g) x (Aa / h) x (H^1.5 - ha^1.5)   (free weir over the afflux)
//   Qb = 0.8 Ab sqrt(2g H), Qc = 0.9 Ac sqrt(2g H)
// Raises VbError 11 when Wa or h is 0, VbError 5 for a negative H.
void ComputeAfflux(const AffluxInputs& in, AffluxSheet& out);

// Qa's formula as the sheet and the report print it, in the figures they print (Aa / h is the
// length of the water surface).
inline constexpr const char* kQaFormula = "Qa=Aa/h x 0.625 x 2/3 x (2g)^1/2 x (H^3/2-ha^3/2)";

class FrmScore : public formkit::Form {
 public:
  FrmScore() : Form("frmScore") {}

  // Fills both sheets from the main design window. Failures are shown in a message box and
  // end the sheet with what was written so far.
  void Calc();

 private:
  void Build() override;
  void ShowScour(const ScourSheet& s);
};

}  // namespace pontivo::hydraulics
