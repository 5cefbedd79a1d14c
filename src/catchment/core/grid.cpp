#include "catchment/core/grid.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "catchment/core/detail/raster_memory.h"
#include "catchment/core/dem.h"
#include "catchment/core/errors.h"
#include "catchment/core/feedback.h"
#include "catchment/core/proj.h"
#include "catchment/core/records.h"
#include "catchment/core/util.h"

namespace pontivo::catchment {

namespace {

constexpr double kDegToRad = Pi() / 180.0;

// Columns of a geographic row that are projected exactly; those between are interpolated.
constexpr std::int32_t kExactEvery = 16;

std::string Int(std::int64_t n) { return std::to_string(n); }

void RowProgress(std::int32_t r, std::int32_t rows) {
  ShowProgress(static_cast<std::int32_t>(6 + (static_cast<std::int64_t>(r) * 12) / rows));
  CheckCancel();
}

// Aligned copy: grid cell (c, r) is DEM cell (c0 + c, r0 + r), NoData where the DEM has none.
// The rows are appended to grid_z (empty, with room for the grid), so no cell is written twice.
void CopyFromDem(const GridHeader& dem_h, const float* dem_z, const GridHeader& grid,
                 std::vector<float>& grid_z, std::int32_t c0, std::int32_t r0) {
  const std::int32_t cols = grid.NCols, rows = grid.NRows;
  const std::int32_t dcols = dem_h.NCols, drows = dem_h.NRows;
  // Grid columns whose DEM column exists: c0 + c in 0..dcols-1.
  const std::int64_t cfirst = std::max<std::int64_t>(0, -static_cast<std::int64_t>(c0));
  const std::int64_t cend = std::min<std::int64_t>(cols, static_cast<std::int64_t>(dcols) - c0);
  for (std::int32_t r = 0; r < rows; ++r) {
    const std::int64_t dr = static_cast<std::int64_t>(r0) + r;
    if (dr < 0 || dr >= drows || cfirst >= cend) {
      grid_z.insert(grid_z.end(), static_cast<std::size_t>(cols), kNoData);
    } else {
      const float* const in = dem_z + dr * dcols + c0 + cfirst;
      grid_z.insert(grid_z.end(), static_cast<std::size_t>(cfirst), kNoData);
      grid_z.insert(grid_z.end(), in, in + (cend - cfirst));
      grid_z.insert(grid_z.end(), static_cast<std::size_t>(cols - cend), kNoData);
    }
    if (r % 100 == 0) RowProgress(r, rows);
  }
}

// Resampling of a geographic DEM. The inverse projection is the costly step, so per row only
// the centres of every 16th column and of the last column are projected exactly; latitude and
// longitude of the columns between are linear in the column (weight t on the right-hand one).
void ResampleGeographic(const GridHeader& dem_h, const float* dem_z, const GridHeader& grid,
                        float* grid_z, double minX, double maxY, double res, std::int32_t zone,
                        bool south) {
  const std::int32_t cols = grid.NCols, rows = grid.NRows;
  const detail::BilinearSampler dem(dem_h, dem_z);
  for (std::int32_t r = 0; r < rows; ++r) {
    float* const out = grid_z + static_cast<std::int64_t>(r) * cols;
    const double n = maxY - (r + 0.5) * res;
    double lat0 = 0, lon0 = 0;
    UtmToLatLon(minX + 0.5 * res, n, zone, south, lat0, lon0);
    out[0] = dem.Sample(lon0, lat0);
    for (std::int32_t c0 = 0; c0 < cols - 1; c0 += kExactEvery) {
      const std::int32_t c1 = MinL(c0 + kExactEvery, cols - 1);
      double lat1 = 0, lon1 = 0;
      UtmToLatLon(minX + (c1 + 0.5) * res, n, zone, south, lat1, lon1);
      const double span = c1 - c0;
      for (std::int32_t c = c0 + 1; c < c1; ++c) {
        const double t = (c - c0) / span;
        out[c] = dem.Sample((1 - t) * lon0 + t * lon1, (1 - t) * lat0 + t * lat1);
      }
      out[c1] = dem.Sample(lon1, lat1);
      lat0 = lat1;
      lon0 = lon1;
    }
    if (r % 50 == 0) RowProgress(r, rows);
  }
}

// Resampling of a UTM DEM with another cell size: the grid lies in the DEM's own zone.
void ResampleUtm(const GridHeader& dem_h, const float* dem_z, const GridHeader& grid, float* grid_z,
                 double minX, double maxY, double res) {
  const std::int32_t cols = grid.NCols, rows = grid.NRows;
  const detail::BilinearSampler dem(dem_h, dem_z);
  for (std::int32_t r = 0; r < rows; ++r) {
    float* const out = grid_z + static_cast<std::int64_t>(r) * cols;
    const auto row = dem.Row(maxY - (r + 0.5) * res);
    for (std::int32_t c = 0; c < cols; ++c) out[c] = dem.Sample(row, minX + (c + 0.5) * res);
    if (r % 50 == 0) RowProgress(r, rows);
  }
}

}  // namespace

void ExtendBounds(double x, double y, double& minX, double& maxX, double& minY, double& maxY) {
  if (x < minX) minX = x;
  if (x > maxX) maxX = x;
  if (y < minY) minY = y;
  if (y > maxY) maxY = y;
}

void BuildProcessingGrid(double lat, double lon, double windowKm, double targetResM) {
  // The run checks this first; a call without a loaded DEM must not read a stale raster.
  if (!gDemLoaded) RaiseError(kErrDemProblem, "No DEM loaded.");
  BuildProcessingGrid(gDem, gDemZ, lat, lon, windowKm, targetResM, gGrid, gGridZ);
}

void BuildProcessingGrid(const GridHeader& dem, std::span<const float> dem_z, double lat,
                         double lon, double windowKm, double targetResM, GridHeader& grid,
                         std::vector<float>& grid_z) {
  if (dem_z.size() != static_cast<std::size_t>(CellCount(dem))) {
    RaiseError(kErrDemProblem, "No DEM loaded.");
  }
  const bool utm_dem = dem.CrsKind == kCrsUtm;

  // A UTM DEM keeps its zone; otherwise the outlet decides.
  const std::int32_t zone = utm_dem ? dem.UtmZone : UtmZoneOf(lon);
  const bool south = utm_dem ? dem.UtmSouth : lat < 0;

  // Cell size in metres.
  double res = 0;
  if (targetResM > 0) {
    res = targetResM;
  } else if (utm_dem) {
    res = MinD(dem.CellX, dem.CellY);
  } else {
    // Metres per degree of longitude at the equator and per degree of latitude.
    const double v = MinD(dem.CellX * 111320.0 * std::cos(lat * kDegToRad), dem.CellY * 110574.0);
    res = std::floor(v * 100 + 0.5) / 100;
  }
  if (res < kMinGridResM) res = kMinGridResM;

  // Extent in metres of the zone.
  const double dem_width = dem.NCols * dem.CellX;
  const double dem_height = dem.NRows * dem.CellY;
  double minX = 0, maxX = 0, minY = 0, maxY = 0;
  if (utm_dem) {
    minX = dem.XMin;
    maxX = dem.XMin + dem_width;
    minY = dem.YMax - dem_height;
    maxY = dem.YMax;
  } else {
    // A projected geographic outline is curved: 51 points along each edge, corners included.
    minX = minY = 1e30;
    maxX = maxY = -1e30;
    const double south_edge = dem.YMax - dem_height;
    const double east_edge = dem.XMin + dem_width;
    double e = 0, n = 0;
    for (int i = 0; i <= 50; ++i) {
      const double lon_i = dem.XMin + dem_width * i / 50;
      const double lat_i = dem.YMax - dem_height * i / 50;
      LatLonToUtm(dem.YMax, lon_i, zone, south, e, n);
      ExtendBounds(e, n, minX, maxX, minY, maxY);
      LatLonToUtm(south_edge, lon_i, zone, south, e, n);
      ExtendBounds(e, n, minX, maxX, minY, maxY);
      LatLonToUtm(lat_i, dem.XMin, zone, south, e, n);
      ExtendBounds(e, n, minX, maxX, minY, maxY);
      LatLonToUtm(lat_i, east_edge, zone, south, e, n);
      ExtendBounds(e, n, minX, maxX, minY, maxY);
    }
  }

  // Window around the outlet.
  if (windowKm > 0) {
    double e = 0, n = 0;
    LatLonToUtm(lat, lon, zone, south, e, n);
    const double h = windowKm * 1000;
    minX = MaxD(minX, e - h);
    maxX = MinD(maxX, e + h);
    minY = MaxD(minY, n - h);
    maxY = MinD(maxY, n + h);
  }
  if (!(minX < maxX) || !(minY < maxY)) {
    RaiseError(kErrDemProblem, "The processing window does not intersect the DEM.");
  }

  // Alignment. On the DEM's own lattice the west and north edges move outwards onto its
  // column and row lines; otherwise onto whole multiples of res in the zone's coordinates.
  const bool aligned =
      utm_dem && std::fabs(dem.CellX - res) < 1e-6 && std::fabs(dem.CellY - res) < 1e-6;
  if (aligned) {
    minX = dem.XMin + std::floor((minX - dem.XMin) / res + 1e-6) * res;
    maxY = dem.YMax - std::floor((dem.YMax - maxY) / res + 1e-6) * res;
  } else {
    minX = std::floor(minX / res) * res;
    maxY = CeilD(maxY / res) * res;
  }

  // Size, as doubles: a far too large grid must still be reported, not overflow.
  const double cols = std::ceil((maxX - minX) / res - 1e-6);
  const double rows = std::ceil((maxY - minY) / res - 1e-6);
  const double cells = cols * rows;

  // The size goes to the log before the checks, so a refused grid still shows it.
  AddLog("Processing grid: WGS 84 / UTM zone " + Int(zone) + (south ? "S" : "N") + ", " +
         FmtNum(res, 2) + " m cells, " + FmtNum(cols, 0) + " x " + FmtNum(rows, 0) + " (" +
         FmtThousands(cells / 1'000'000.0, 2) + " M cells)");

  // Size limits.
  if (cells > kMaxGridCells) {
    RaiseError(kErrDemProblem, "The processing grid would have " +
                                   FmtThousands(cells / 1'000'000.0, 1) + " million cells (limit " +
                                   Int(static_cast<std::int64_t>(kMaxGridCells / 1'000'000.0)) +
                                   " M cells). Set a processing window (km) or "
                                   "a coarser target resolution.");
  }
  if (!(cols >= kMinGridSide) || !(rows >= kMinGridSide)) {
    RaiseError(kErrDemProblem, "The processing grid is too small.");
  }

  // The new header and raster; the old raster goes first so the two never coexist.
  GridHeader g;
  g.NCols = static_cast<std::int32_t>(cols);
  g.NRows = static_cast<std::int32_t>(rows);
  g.XMin = minX;
  g.YMax = maxY;
  g.CellX = res;
  g.CellY = res;
  SetCrsFromEpsg(g, UtmEpsg(zone, south));
  std::vector<float>().swap(grid_z);
  grid = g;
  detail::ReserveRaster(grid_z, static_cast<std::size_t>(CellCount(grid)));
  if (aligned) {
    grid_z.reserve(static_cast<std::size_t>(CellCount(grid)));
  } else {
    grid_z.resize(static_cast<std::size_t>(CellCount(grid)));
  }

  // Values: copied on the DEM's own lattice, else sampled.
  if (aligned) {
    const auto c0 = static_cast<std::int32_t>(std::nearbyint((minX - dem.XMin) / res));
    const auto r0 = static_cast<std::int32_t>(std::nearbyint((dem.YMax - maxY) / res));
    try {
      CopyFromDem(dem, dem_z.data(), grid, grid_z, c0, r0);
    } catch (...) {
      // A cancelled copy still leaves a raster of the grid's size.
      grid_z.resize(static_cast<std::size_t>(CellCount(grid)), kNoData);
      throw;
    }
  } else if (utm_dem) {
    ResampleUtm(dem, dem_z.data(), grid, grid_z.data(), minX, maxY, res);
  } else {
    ResampleGeographic(dem, dem_z.data(), grid, grid_z.data(), minX, maxY, res, zone, south);
  }
}

void FillNoDataGaps(std::int32_t n) { FillNoDataGaps(gGrid, gGridZ, n); }

void FillNoDataGaps(const GridHeader& grid, std::span<float> grid_z, std::int32_t n) {
  if (n <= 0) return;
  const std::int32_t cols = grid.NCols, rows = grid.NRows;
  const std::int64_t total = static_cast<std::int64_t>(grid_z.size());
  float* const z = grid_z.data();
  bool any_nodata = false;
  for (std::int64_t i = 0; i < total; ++i) {
    if (!IsValidZ(z[i])) {
      any_nodata = true;
      break;
    }
  }
  if (!any_nodata) return;

  const std::int64_t side = 2 * static_cast<std::int64_t>(n);
  const std::int64_t max_region = side * side;
  // Each region cell adds at most four border entries, so a list longer than four per grid cell
  // could never fill up: the cap changes nothing but keeps a large n from asking for more memory
  // than the grid itself.
  const std::int64_t border_room = std::min<std::int64_t>(4 * max_region + 9, 4 * total + 9);

  std::vector<std::uint8_t> visited(static_cast<std::size_t>(total), 0);
  std::vector<std::int32_t> queue(static_cast<std::size_t>(total));  // also the region's cells
  std::vector<std::int32_t> border(static_cast<std::size_t>(border_room));
  // The border entries one region uses (about 200 at most), with their row, column and value.
  std::vector<double> used_r, used_c, used_z;
  used_r.reserve(512);
  used_c.reserve(512);
  used_z.reserve(512);

  std::int64_t filled_cells = 0, filled_regions = 0;
  for (std::int64_t start = 0; start < total; ++start) {
    if (!visited[start] && !IsValidZ(z[start])) {
      // Breadth-first search over the side neighbours N, E, S, W (D8 table indices 0, 2, 4, 6).
      std::int64_t head = 0, tail = 0, nborder = 0;
      bool touches_edge = false;
      visited[start] = 1;
      queue[tail++] = static_cast<std::int32_t>(start);
      while (head < tail) {
        const std::int32_t i = queue[head++];
        const std::int32_t r = i / cols, c = i % cols;
        if (r == 0 || r == rows - 1 || c == 0 || c == cols - 1) touches_edge = true;
        for (int k = 0; k < 8; k += 2) {
          const std::int32_t nr = r + gDRow[k], nc = c + gDCol[k];
          if (nr < 0 || nr >= rows || nc < 0 || nc >= cols) continue;
          const std::int32_t j = nr * cols + nc;
          if (IsValidZ(z[j])) {
            // A valid cell touching several region cells is listed once per contact.
            if (nborder < border_room) border[nborder++] = j;
          } else if (!visited[j]) {
            visited[j] = 1;
            queue[tail++] = j;
          }
        }
      }

      if (!touches_edge && tail <= max_region && nborder > 0) {
        const std::int64_t step = std::max<std::int64_t>(1, nborder / 200);
        used_r.clear();
        used_c.clear();
        used_z.clear();
        for (std::int64_t b = 0; b < nborder; b += step) {
          used_r.push_back(border[b] / cols);
          used_c.push_back(border[b] % cols);
          used_z.push_back(z[border[b]]);
        }
        // Inverse-distance-squared mean, distances in cells. Border cells were valid before the
        // pass: two regions never share a side, so no filled value is read back here.
        const std::size_t nused = used_z.size();
        for (std::int64_t q = 0; q < tail; ++q) {
          const std::int32_t i = queue[q];
          const double r = i / cols, c = i % cols;
          double sum_w = 0, sum_wz = 0;
          for (std::size_t b = 0; b < nused; ++b) {
            const double dr = used_r[b] - r, dc = used_c[b] - c;
            const double w = 1.0 / (dr * dr + dc * dc);
            sum_w += w;
            sum_wz += w * used_z[b];
          }
          z[i] = static_cast<float>(sum_wz / sum_w);
        }
        filled_cells += tail;
        ++filled_regions;
      }
    }
    if (start % 500000 == 0) CheckCancel();
  }

  if (filled_regions == 0) {
    AddLog("NoData regions present but none small enough to fill; kept as NoData.");
  } else {
    AddLog("Filled " + Int(filled_cells) + " NoData cells in " + Int(filled_regions) +
           " small gap(s).");
  }
}

}  // namespace pontivo::catchment
