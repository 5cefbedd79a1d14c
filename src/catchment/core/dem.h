// The DEM input stage of the catchment tool: reading an ESRI ASCII grid, installing a DEM (ASCII
// grid or GeoTIFF) as the tool's one current DEM, the checks of its coordinate reference system,
// its statistics and summary text, and the two point questions asked of it (the cell under the
// outlet and a bilinear sample).
//
// The current DEM lives in the shared state of records.h: gDem, gDemZ, gDemLoaded, gDemPath,
// gDemSource and the statistics gDemZMin .. gDemLatMax. Only a DEM that passed CheckDem is
// loaded; while gDemLoaded is false the rest of the tool treats the DEM as absent.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catchment/core/records.h"

namespace pontivo::catchment {

// Reads an ESRI ASCII grid and, when one lies beside it, its ".prj" file.
//
// Header lines ("ncols", "nrows", "xllcorner" or "xllcenter", "yllcorner" or "yllcenter",
// "cellsize" or "dx", "nodata_value"; keys in any letter case, unknown keys ignored, the last of
// a repeated key wins) come first; the first line whose first field does not start with a letter
// a-z is the first data line. Values run row by row from the north row, west to east, spread
// over lines as the file likes. Lines end with LF, CR LF or a lone CR; tabs count as blanks.
//
// header: receives NCols, NRows, XMin (west edge), YMax (north edge), CellX = CellY = cellsize,
//         and the CRS from the ".prj" (CrsKind 0 when there is none or it names no supported
//         CRS).
// values: NCols x NRows elevations (at most kMaxDemCells, 60 M), raster layout of records.h.
//         The file's NoData marker (every value within 0.0001 of it) and every value below -1000
//         or above 9000 become kNoData.
//
// Calls CheckCancel after a line whenever the count of stored values modulo 200,000 is below
// 2,000. Throws CatchmentError 1003 with the user message for a bad header line, an invalid or
// too large header and a file that ends early; CatchmentError 1001 when cancelled;
// std::system_error when the file cannot be opened or read. After a failure the outputs hold
// partial results.
void ReadAsciiGrid(const std::string& path, GridHeader& header, std::vector<float>& values);

// The non-empty blank-separated fields of a line (blanks only; the caller has replaced tabs).
// A line without any field gives one empty field.
std::vector<std::string> SplitFields(std::string_view line);

// Reads a DEM file into gDem and gDemZ: ".asc" and ".txt" (any letter case) as an ESRI ASCII
// grid, anything else as a GeoTIFF. Clears gDemLoaded first and logs "Reading DEM: <path>".
// Replaces gDem, gDemPath and gDemSource (source: "Local file" or a dataset name) once the
// reader has returned.
// Returns false when the CRS is unknown: the caller asks the user for an EPSG code and calls
// CheckDem with it. Returns true when the DEM is loaded and has passed CheckDem.
// Throws CatchmentError 1003 "File not found: <path>" and whatever the readers and CheckDem
// throw.
bool LoadDem(const std::string& path, const std::string& source);

// The reading part of LoadDem, touching no shared state, so that it may run on a worker thread
// (with its RunFeedback): ".asc" and ".txt" (any letter case) as an ESRI ASCII grid, anything
// else as a GeoTIFF; logs "Reading DEM: <path>". Throws as LoadDem does.
void ReadDemFile(const std::string& path, GridHeader& header, std::vector<float>& values);

// Makes a DEM read by ReadDemFile the current one (gDem, gDemZ, gDemPath, gDemSource) and checks
// it as LoadDem does: returns false when its CRS is unknown (the caller then asks for an EPSG
// code and calls CheckDem with it), true when it has passed CheckDem.
bool InstallDem(GridHeader header, std::vector<float> values, const std::string& path,
                const std::string& source);

// Checks the DEM read by LoadDem and makes it the loaded DEM: applies an EPSG code given by the
// user (epsg > 0; 0 keeps the CRS the file gave), requires a known CRS, longitude/latitude
// ranges for a geographic DEM and at least 10 x 10 cells, computes the statistics and sets
// gDemLoaded. Throws CatchmentError 1003 with the user message when a check fails.
void CheckDem(std::int32_t epsg);

// Fills gDemZMin, gDemZMax, gDemNoDataFrac, gDemResM and the WGS 84 coverage box from the
// current DEM. The elevation range and NoData share come from every step-th cell with
// step = max(1, cells div 2,000,000), so they are estimates for a DEM above 4 M cells.
// Throws CatchmentError 1003 when no sampled value is valid.
void ComputeDemStats();

// Grows the coverage box (gDemLonMin .. gDemLatMax) to include one point; strict comparisons.
void ExtendLonLatBox(double lat, double lon);

// The DEM summary for the window and the log: seven lines joined by CR LF, plus a warning line
// for a DEM coarser than 250 m and one when more than half of it is NoData. No line end after
// the last line.
std::string DemSummaryText();

// Elevation of the DEM cell under a WGS 84 point (no interpolation). Throws CatchmentError 1003
// when no DEM is loaded, when the point lies outside the DEM and when the cell is NoData.
float OutletElevation(double lat, double lon);
// The same over the DEM (dem, dem_z); 1003 "No DEM loaded." when dem_z does not hold its cells.
float OutletElevation(const GridHeader& dem, std::span<const float> dem_z, double lat, double lon);

// Bilinear elevation at a point (x, y) in the DEM's CRS, or kNoData outside the DEM's outer cell
// edges. When one of the four surrounding cells is NoData, the value of the corner nearest by
// fraction is returned, which may itself be kNoData. Reads gDem and gDemZ as they stand.
float SampleDem(double x, double y);

namespace detail {

// The leading-number rule of the ASCII grid: optional sign, digits with at most one "." as the
// decimal point, optional exponent ("e" or "E", optionally signed); reading stops at the first
// character that cannot continue the number, and no number gives 0. A value beyond the range of
// a double gives an infinity of its sign (or 0 for a vanishing one). Never uses the locale.
double LeadingNumber(std::string_view text);

// SampleDem over one raster, with the header's numbers held in registers: the processing grid
// builds one and samples millions of points through it.
//
//   fx = (x - XMin) / CellX - 0.5      cell-centre coordinates: fx = 0 is the centre of column 0,
//   fy = (YMax - y) / CellY - 0.5      fx = -0.5 its west edge, fx = NCols - 0.5 the east edge
//
//      (c0,r0) A ----- B (c1,r0)       tx = fx - floor(fx), ty = fy - floor(fy)
//              |   *   |               value = (1-ty)((1-tx)A + tx B) + ty((1-tx)C + tx D)
//      (c0,r1) C ----- D (c1,r1)       edges clamp: c0, r0 >= 0, c1 <= NCols-1, r1 <= NRows-1
//
// Precondition: z holds NCols x NRows values and both counts are at least 1.
class BilinearSampler {
 public:
  BilinearSampler(const GridHeader& h, const float* z)
      : xmin_(h.XMin),
        ymax_(h.YMax),
        cellx_(h.CellX),
        celly_(h.CellY),
        ncols_(h.NCols),
        nrows_(h.NRows),
        z_(z) {}

  // What a sample needs of its y coordinate alone; points of one grid row share it.
  struct RowPart {
    bool inside = false;  // fy lies within the outer cell edges
    double ty = 0;
    const float* row0 = nullptr;
    const float* row1 = nullptr;
  };

  RowPart Row(double y) const {
    RowPart p;
    const double fy = (ymax_ - y) / celly_ - 0.5;
    // Written so that a NaN coordinate also lands outside.
    if (!(fy >= -0.5 && fy <= nrows_ - 0.5)) return p;
    const std::int32_t r0u = FloorFrom(fy);
    p.inside = true;
    p.ty = fy - r0u;
    const std::int32_t r0 = r0u < 0 ? 0 : r0u;
    const std::int32_t r1 = r0u + 1 < nrows_ ? r0u + 1 : nrows_ - 1;
    p.row0 = z_ + static_cast<std::int64_t>(r0) * ncols_;
    p.row1 = z_ + static_cast<std::int64_t>(r1) * ncols_;
    return p;
  }

  float Sample(const RowPart& p, double x) const {
    if (!p.inside) return kNoData;
    const double fx = (x - xmin_) / cellx_ - 0.5;
    if (!(fx >= -0.5 && fx <= ncols_ - 0.5)) return kNoData;
    const std::int32_t c0u = FloorFrom(fx);
    const double tx = fx - c0u;
    const double ty = p.ty;
    const std::int32_t c0 = c0u < 0 ? 0 : c0u;
    const std::int32_t c1 = c0u + 1 < ncols_ ? c0u + 1 : ncols_ - 1;
    const float a = p.row0[c0], b = p.row0[c1], c = p.row1[c0], d = p.row1[c1];
    if (IsValidZ(a) && IsValidZ(b) && IsValidZ(c) && IsValidZ(d)) {
      return static_cast<float>((1 - ty) * ((1 - tx) * a + tx * b) + ty * ((1 - tx) * c + tx * d));
    }
    // Not every corner is valid: the corner nearest by fraction, whatever it holds.
    const float* row = ty >= 0.5 ? p.row1 : p.row0;
    return row[tx >= 0.5 ? c1 : c0];
  }

  float Sample(double x, double y) const { return Sample(Row(y), x); }

 private:
  // floor(f) for f >= -0.5 (checked by the callers) without a library call: truncation, and
  // one less for (-0.5, 0), the only part of that range where truncation rounds up.
  static std::int32_t FloorFrom(double f) {
    std::int32_t i = static_cast<std::int32_t>(f);
    if (i > f) --i;
    return i;
  }

  double xmin_, ymax_, cellx_, celly_;
  std::int32_t ncols_, nrows_;
  const float* z_;
};

}  // namespace detail

}  // namespace pontivo::catchment
