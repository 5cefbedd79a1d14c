#!/usr/bin/env python3
"""Writes the demonstration rows of the design tables as CSV files into data/hydrc/.

The CSV files are committed and are the source the build loads into Hydrc.db; run this script
again only to change the demonstration data, and review the diff of the CSV files.

    scripts/gen-design-tables.py [output-folder]

All values are demonstration data (engineering estimates, not values of any standard), except
the vertical clearances, which follow the usual clearance bands. Dimensions are in metres
unless the column holds millimetres (slab thicknesses, return-wall dimensions, raft thickness).
Arithmetic is exact (fractions), so a value on a 0.05 m step is never pushed to the next step
by a binary rounding error. Python 3 standard library only.
"""

import csv
import sys
from fractions import Fraction as F
from math import ceil
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent


def up(x, step):
    """x rounded up to the next multiple of step (exact)."""
    return ceil(F(x) / F(step)) * F(step)


def up05(x):
    return up(x, F(1, 20))


def m2(x):
    """Metres with two decimals."""
    x = F(x)
    assert x * 100 == int(x * 100), x
    return f"{float(x):.2f}"


def num(x):
    """A number without trailing zeros (4.5, 3, 7.95)."""
    x = F(x)
    if x.denominator == 1:
        return str(x.numerator)
    return f"{float(x):.6f}".rstrip("0")


def mm(x):
    x = F(x)
    assert x.denominator == 1, x
    return str(x.numerator)


# ---------------------------------------------------------------- fixed tables

CATCHMENT = [(1, 4330), (2, 4700), (3, 5000), (5, 5400), (10, 6000), (15, 6300), (20, 6500),
             (30, 6800), (50, 7000)]

# Discharge (m3/s) from which a vertical clearance (m) applies.
CLERANCE = [("0", "0.15"), ("0.3", "0.45"), ("3", "0.60"), ("30", "0.90"), ("300", "1.20"),
            ("3000", "1.50")]

# Slab thickness at centre (mm) by span; the edge is thinner by the cross-fall drop of the lane
# type: single 50, intermediate 75, double 100, 12 m 150.
SLAB_CENTRE = {3: 320, 4: 360, 5: 420, 6: 480, 7: 550, 8: 620, 9: 690, 10: 760, 11: 830, 12: 900}

NRAFT = [(1, s, h) for s in (4, 6, 8, 10, 12) for h in (2, 4, 6)]


def slabthk():
    rows = []
    for span, c in SLAB_CENTRE.items():
        rows.append([span, c, c - 50, c, c - 75, c, c - 100, c, c - 150])
    return ["Span", "sc", "se", "IC", "IE", "tc", "TE", "bc", "BE"], rows


# Clear deck widths of the new standard (with their thickness offsets) and of the old one.
NSLAB_WIDTHS = [(F("7.50"), 0), (F("10.00"), 10), (F("11.00"), 20)]
NSLAB_OLD_WIDTHS = [F("4.25"), F("6.00"), F("11.25"), F("5.5")]


def nslab():
    rows = []
    for typ in ("H", "S"):
        extra = 20 if typ == "S" else 0
        for width, offset in NSLAB_WIDTHS:
            for span in range(3, 13):
                rows.append([typ, m2(width), span, SLAB_CENTRE[span] + extra + offset])
    # The old standard's clear widths, so that runs on the old standard find their slab too.
    for typ in ("H", "S"):
        extra = 20 if typ == "S" else 0
        for width in NSLAB_OLD_WIDTHS:
            for span in range(3, 13):
                rows.append([typ, m2(width), span, SLAB_CENTRE[span] + extra])
    return ["Type", "Width", "Span", "Thk"], rows


# ---------------------------------------------------------------- Pier (standard pier)

PIER_BATTER = {"H": {F(2): 12, F(3): 12, F(4): 10, F(5): 8, F(6): 6},
               "S": {F(3): 12, F("4.5"): 8}}


def pier():
    rows = []
    for lane in ("S", "D"):
        ow_lane = F("5.00") if lane == "S" else F("8.25")
        for ste in ("H", "S"):
            offset = F("0.30") if ste == "H" else F("0.45")
            for spn in range(3, 13):
                tw = F("0.75") if spn <= 5 else F("0.90")
                for vel, bat in PIER_BATTER[ste].items():
                    for hgt in range(2, 13):
                        if ste == "H":
                            fd = F("0.60") if hgt <= 5 else F("0.90")
                        else:
                            fd = F("1.00") if hgt <= 5 else F("1.20")
                        fb = up05(tw + F(2 * hgt, bat) + 2 * offset)
                        fl = up05(ow_lane + 2 * offset)
                        rows.append([lane, ste, spn, num(vel), hgt, bat, m2(tw), m2(fl), m2(fb),
                                     m2(fd)])
    return ["Lane", "Ste", "Spn", "Vel", "Hgt", "Bat", "tw", "FL", "FB", "FD"], rows


# ---------------------------------------------------------------- NAbutment

def nabutment():
    rows = []
    for typ, spans in (("H", range(6, 13)), ("S", range(3, 13))):
        for span in spans:
            tw = F("0.90") if span >= 8 else F("0.75")
            for hgt in range(2, 13):
                d = F("0.60") if hgt <= 4 else F("0.75") if hgt <= 6 else F("0.90") if hgt <= 8 \
                    else F("1.00")
                h2 = F("0.30") if hgt <= 3 else F("0.45") if hgt <= 6 else F("0.60")
                h1 = max(F("0.30"), hgt - F("0.30") - d - h2)
                n = 4 if hgt <= 6 else 3
                x1 = (F("0.30") if typ == "H" else F("0.45")) + (F("0.15") if span >= 10 else 0)
                x2 = F("0.30")
                b = up05(tw + h1 / n + h2 + x1 + x2)
                rows.append([typ, span, hgt, m2(h1), m2(h2), n, m2(b), m2(d), m2(x1), m2(x2)])
    return ["Type", "Span", "Hgt", "h1", "h2", "n", "b", "d", "x1", "x2"], rows


# ---------------------------------------------------------------- NPier and NPccPier

NPIER_H_WIDTHS = [F("8.50"), F("11.00"), F("12.00"), F("5.00"), F("5.95"), F("6.75"), F("8.25")]
SUB_WIDTHS = [F("7.95"), F("10.45"), F("11.45"), F("4.70"), F("5.95"), F("6.45"), F("12.00")]


def npier():
    rows = []
    grids = (("H", NPIER_H_WIDTHS, range(6, 13), range(4, 11)),
             ("S", SUB_WIDTHS, range(3, 13), range(1, 11)))
    for typ, widths, spans, heights in grids:
        for width in widths:
            for span in spans:
                for hgt in heights:
                    for vel in range(3, 7):
                        d = F("0.8") if span <= 7 else F("0.9") if span <= 9 else F("1.0")
                        if vel >= 5:
                            d += F("0.1")
                        if typ == "H":
                            g1 = g2 = F("0.45")
                            l = F("1.25") if width <= 9 else F("1.50")
                        else:
                            g1 = g2 = F("0.30")
                            l = F("0.50")
                        g = g1 + g2
                        e = width - 2 * l
                        f = max(d + F("0.3"), F("1.2"))
                        b = up05(max(F(2), 2 + F(1, 4) * (hgt - 4) + F(1, 4) * (vel - 3)))
                        a = up05(e + 1 + F(1, 10) * max(hgt - 4, 0))
                        cc = F("0.75") if hgt <= 5 else F("0.90") if hgt <= 7 else F("1.20")
                        rows.append([typ, m2(width), span, hgt, vel, m2(a), m2(b), m2(cc), m2(d),
                                     m2(e), m2(e), m2(g), m2(l), m2(f), m2(g1), m2(g2)])
    return ["Type", "Width", "Span", "Hgt", "Vel", "a", "b", "cc", "d", "e", "e1", "g", "L", "f",
            "G1", "G2"], rows


def npccpier():
    rows = []
    for width in SUB_WIDTHS:
        for span in range(3, 13):
            for hgt in range(1, 11):
                for vel in range(3, 7):
                    d = F("0.75") if span <= 5 else F("0.90") if span <= 8 else F("1.00")
                    n = {3: 12, 4: 10, 5: 8}.get(vel, 6)
                    d1 = up05(d + F(2 * hgt, n))
                    e = width
                    g = F("0.30")
                    f = d + F("0.15")
                    j = F("0.15")
                    b = up05(d1 + F("0.6"))
                    a = up05(e + F("0.6"))
                    cc = F("0.60") if hgt <= 4 else F("0.75") if hgt <= 6 else F("0.90")
                    rows.append(["S", m2(width), span, hgt, vel, m2(a), m2(b), m2(cc), m2(d),
                                 m2(d1), m2(e), m2(e), m2(g), n, m2(f), m2(j)])
    return ["Type", "Width", "Span", "Hgt", "Vel", "a", "b", "cc", "d", "D1", "e", "e1", "g", "n",
            "f", "j"], rows


# ---------------------------------------------------------------- NRaft and NRetWall

def nraft():
    rows = []
    for sr, span, hgt in NRAFT:
        thk = 300 if span <= 6 else 400 if span <= 8 else 500
        cut_us = "2.00" if hgt >= 6 else "1.50"
        cut_ds = "2.50" if hgt >= 6 else "2.00"
        apron_ds = {2: "3.00", 4: "6.00", 6: "9.00"}[hgt]
        rows.append([sr, span, hgt, thk, cut_us, cut_ds, "3.00", apron_ds])
    return ["Sr", "Span", "Hgt", "RaftThk", "CutUS", "CutDS", "ApronUS", "ApronDS"], rows


RETWALL_K = {10: F("0.75"), 15: F("0.65"), 20: F("0.60"), 25: F("0.55"), 30: F("0.52"),
             40: F("0.50")}


# The listed return-wall table takes three rows of SBC 25 one step wider than the rule gives;
# the listed rows are the ones shipped.
RETWALL_LISTED = {
    (25, 3): [1700, 1100, 600, 300, 800, 300, 300, 200, 0],
    (25, 6): [3350, 2200, 1150, 500, 1700, 500, 300, 250, 0],
    (25, 7): [3900, 2600, 1300, 600, 2000, 600, 300, 300, 0],
}


def nretwall():
    rows = []
    for sbc, k in RETWALL_K.items():
        for hgt in range(1, 11):
            h_mm = hgt * 1000
            i = 200 if hgt <= 4 else 250 if hgt <= 6 else 300
            e = max(300, up(F(h_mm, 12), 50))
            g = max(300, e)
            h = 300
            b = max(1200, up(k * h_mm, 50))
            d = up(F(b, 3), 50)
            f = b - d - e
            c = b - d
            if (sbc, hgt) in RETWALL_LISTED:
                rows.append([sbc, hgt] + [str(v) for v in RETWALL_LISTED[(sbc, hgt)]])
                continue
            rows.append([sbc, hgt, mm(b), mm(c), mm(d), mm(e), mm(f), mm(g), mm(h), mm(i), 0])
    return ["SBC", "Hgt", "b", "c", "d", "e", "f", "g", "h", "i", "n"], rows


def about():
    return ["Name", "Value"], [
        ["DemoData", "These design tables are demonstration data, not values of any standard."]]


TABLES = {
    "Catchment": lambda: (["Arec", "Constt"], [list(r) for r in CATCHMENT]),
    "Clerance": lambda: (["Disc", "Clrn"], [list(r) for r in CLERANCE]),
    "SlabThk": slabthk,
    "Pier": pier,
    "NSlab": nslab,
    "NAbutment": nabutment,
    "NPccPier": npccpier,
    "NRaft": nraft,
    "NPier": npier,
    "NRetWall": nretwall,
    "About": about,
}

# Rows of the worked examples the generated grids must reproduce exactly.
SPOT_CHECKS = {
    "Pier": ["D,H,11,2,6,12,0.90,8.85,2.50,0.90", "D,H,11,6,10,6,0.90,8.85,4.85,0.90",
             "S,S,9,4.5,10,8,0.90,5.90,4.30,1.20", "S,S,9,3,2,12,0.90,5.90,2.15,1.00"],
    "NAbutment": ["H,8,7,5.20,0.60,3,3.85,0.90,0.30,0.30", "H,11,2,0.80,0.30,4,2.15,0.60,0.45,0.30",
                  "S,9,10,8.10,0.60,3,4.95,1.00,0.45,0.30"],
    "NPier": ["H,8.25,11,8,3,7.15,3.00,1.20,1.00,5.75,5.75,0.90,1.25,1.30,0.45,0.45",
              "H,11.00,12,10,6,9.60,4.25,1.20,1.10,8.00,8.00,0.90,1.50,1.40,0.45,0.45",
              "S,10.45,6,3,4,10.45,2.00,0.75,0.80,9.45,9.45,0.60,0.50,1.20,0.30,0.30"],
    "NPccPier": ["S,7.95,9,4,3,8.55,2.30,0.60,1.00,1.70,7.95,7.95,0.30,12,1.15,0.15",
                 "S,11.45,12,8,6,12.05,4.30,0.90,1.00,3.70,11.45,11.45,0.30,6,1.15,0.15",
                 "S,4.70,5,2,3,5.30,1.70,0.60,0.75,1.10,4.70,4.70,0.30,12,0.90,0.15"],
    "NRetWall": ["10,4,3000,2000,1000,350,1650,350,300,200,0",
                 "15,7,4550,3000,1550,600,2400,600,300,300,0",
                 "40,10,5000,3300,1700,850,2450,850,300,300,0"],
    "NSlab": ["S,11.00,3,360", "H,10.00,12,910"],
    "NRaft": ["1,8,6,400,2.00,2.50,3.00,9.00", "1,12,2,500,1.50,2.00,3.00,3.00"],
}


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT / "data" / "hydrc"
    out.mkdir(parents=True, exist_ok=True)
    for name, make in TABLES.items():
        header, rows = make()
        lines = {",".join(str(v) for v in r) for r in rows}
        for expected in SPOT_CHECKS.get(name, []):
            if expected not in lines:
                sys.exit(f"{name}: worked example row missing: {expected}")
        with open(out / f"{name}.csv", "w", newline="", encoding="utf-8") as fh:
            w = csv.writer(fh, lineterminator="\n")
            w.writerow(header)
            w.writerows(rows)
        print(f"{name}: {len(rows)} rows")


if __name__ == "__main__":
    main()
