// Small hand-made catchment results for the export tests, in WGS 84 / UTM zone 33 (north or
// south), with the DEM description beside them.
//
// The processing grid has 10 rows and 12 columns of 30 m from (500000, 5000000) in the north and
// (500000, 6000000) in the south. The mask covers rows 2..5 and columns 3..7 (20 cells), the
// box of the "one ring" boundary:
//
//   x 500090 .. 500240, y 4999820 .. 4999940 (north)
//
// The "two parts" boundary holds ring A (10 x 10 cells), ring B (4 x 4 cells, east of A) and a
// hole inside A, listed after B, so that holes are found by position and not by order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catchment/core/proj.h"
#include "catchment/core/run.h"
#include "catchment/exports/export_common.h"

namespace pontivo::catchment::test {

inline PolyRing Rect(double x0, double y0, double x1, double y1, bool hole) {
  PolyRing r;
  if (!hole) {  // counter-clockwise
    r.X = {x0, x1, x1, x0, x0};
    r.Y = {y0, y0, y1, y1, y0};
  } else {  // clockwise
    r.X = {x0, x0, x1, x1, x0};
    r.Y = {y0, y1, y1, y0, y0};
  }
  r.IsHole = hole;
  return r;
}

enum class Shape { kOneRing, kTwoPartsAndHole };

// A complete result. north0 is the grid's north edge; every y below is relative to it.
inline DelineationResult MakeResult(Shape shape = Shape::kOneRing, bool south = false,
                                    bool streams = true) {
  DelineationResult r;
  const double x0 = 500000, y0 = south ? 6000000 : 5000000;
  r.Grid.NCols = 12;
  r.Grid.NRows = 10;
  r.Grid.XMin = x0;
  r.Grid.YMax = y0;
  r.Grid.CellX = 30;
  r.Grid.CellY = 30;
  r.Grid.CrsKind = kCrsUtm;
  r.Grid.UtmZone = 33;
  r.Grid.UtmSouth = south;
  r.Grid.Epsg = south ? 32733 : 32633;
  r.Grid.CrsName = south ? "WGS 84 / UTM zone 33S" : "WGS 84 / UTM zone 33N";
  r.Mask.assign(120, 0);
  for (int row = 2; row <= 5; ++row) {
    for (int col = 3; col <= 7; ++col) r.Mask[static_cast<std::size_t>(row * 12 + col)] = 1;
  }
  r.MaskRowMin = 2;
  r.MaskRowMax = 5;
  r.MaskColMin = 3;
  r.MaskColMax = 7;

  if (shape == Shape::kOneRing) {
    r.Boundary = {Rect(x0 + 90, y0 - 180, x0 + 240, y0 - 60, false)};
  } else {
    r.Boundary = {Rect(x0, y0 - 300, x0 + 300, y0, false),
                  Rect(x0 + 330, y0 - 120, x0 + 450, y0, false),
                  Rect(x0 + 90, y0 - 210, x0 + 210, y0 - 90, true)};
  }
  r.Rings = r.Boundary;
  if (streams) {
    StreamLine a;
    a.X = {x0 + 105, x0 + 135, x0 + 165};
    a.Y = {y0 - 75, y0 - 105, y0 - 135};
    a.UpAreaKm2 = 0.0027;
    StreamLine b;
    b.X = {x0 + 225, x0 + 195, x0 + 165, x0 + 165};
    b.Y = {y0 - 75, y0 - 105, y0 - 135, y0 - 165};
    b.UpAreaKm2 = 0.01805;
    r.Streams = {a, b};
  }

  // The entered outlet lies near the UTM point (500145, north edge - 140), a cell north-west of
  // the snapped one.
  r.Run.OutletLat = south ? -36.1459803 : 45.1522169;
  r.Run.OutletLon = south ? 15.0016118 : 15.0018446;
  r.Run.SnapDistM = 150;
  r.Run.SnapByAccumulation = true;
  r.Run.StreamThresholdKm2 = 0.0025;
  r.Run.GapFillCells = 10;
  r.Run.WindowKm = 0;
  r.Run.TargetResM = 0;
  r.Run.SmoothStrength = 3;
  r.ResZone = 33;
  r.ResSouth = south;
  r.ResEpsg = south ? 32733 : 32633;
  r.ResCellM = 30;
  LatLonToUtm(r.Run.OutletLat, r.Run.OutletLon, 33, south, r.OutletE, r.OutletN);
  r.SnapE = x0 + 165;
  r.SnapN = y0 - 165;
  UtmToLatLon(r.SnapE, r.SnapN, 33, south, r.SnapLat, r.SnapLon);
  r.SnapMovedM = 42.25;
  r.SnapAreaKm2 = 0.018;
  r.CatchCells = 20;
  r.AreaKm2 = 0.018;
  r.AreaEllKm2 = 0.0180144;
  r.PolyAreaKm2 = 0.01795;
  r.PerimeterKm = 0.5402;
  r.ElevMin = 101.25;
  r.ElevMax = 187.5;
  r.ElevMean = 140.04;
  r.TouchesEdge = false;
  r.TouchesNoData = false;
  r.Warnings = "";
  r.RunTime = "2026-12-14 09:05:03";
  return r;
}

// A geographic DEM of 1 arc-second cells whose path holds a comma, a double quote, a line break
// and a "ü" (a Linux file name may hold all of them).
inline DemDescription MakeDem() {
  DemDescription d;
  d.Header.CrsKind = kCrsGeographic;
  d.Header.CellX = 1.0 / 3600;
  d.Header.CellY = 1.0 / 3600;
  d.Header.Epsg = 4326;
  d.Header.CrsName = "WGS 84 (EPSG:4326)";
  d.Path = "/data/dem, \"v2\"\nfinal/h\xC3\xB6he \xC3\xBC.tif";
  d.Source = "Local file";
  d.ResM = 21.8652;
  d.LonMin = 14.9;
  d.LatMin = 45.0;
  d.LonMax = 15.1;
  d.LatMax = 45.2;
  return d;
}

}  // namespace pontivo::catchment::test
