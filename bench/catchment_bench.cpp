// Times the catchment analysis on a full-size processing grid.
//
//   catchment_bench [DEM.tif] [--reps N] [--keep-tif PATH] [--kernels-only]
//
// Whole pipeline: the synthetic grid below is written as a GeoTIFF (UTM zone 33 north, 30 m
// cells), loaded as the user loads a DEM and delineated by one complete run, N times (default 3);
// the best and the median time of each stage are printed, with the peak memory of the run
// (VmHWM beyond the resident size once the DEM is loaded) per grid cell and fingerprints of the
// result. Then the kernels alone: conditioning (Priority-Flood + epsilon), D8 flow directions,
// flow accumulation, each N times on the same input, with the cells per second of the best. The
// synthetic grid is 4000 x 4000 cells (16,000,000, the size of a large processing grid) of
// deterministic rough terrain: a tilted surface with superposed sine valleys, pseudo-random noise
// of +-2 m, a closed pit of 20 m at every 5000th cell on average and elevations rounded to 0.1 m,
// so that flats and ties occur as in real DEMs. A GeoTIFF path adds the same stages on that DEM
// taken as the grid. A fingerprint of each result is printed, so that two builds can be checked for
// identical output. The first line says which build ran. --kernels-only skips the pipeline;
// --keep-tif writes the synthetic GeoTIFF to PATH and keeps it.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "catchment/core/condition.h"
#include "catchment/core/dem.h"
#include "catchment/core/errors.h"
#include "catchment/core/flow.h"
#include "catchment/core/geotiff_reader.h"
#include "catchment/core/geotiff_writer.h"
#include "catchment/core/proj.h"
#include "catchment/core/records.h"
#include "catchment/core/run.h"

#ifndef PONTIVO_BENCH_BUILD
#define PONTIVO_BENCH_BUILD "unknown build"
#endif

namespace {

using pontivo::catchment::ComputeAccumulationGrid;
using pontivo::catchment::ComputeD8Grid;
using pontivo::catchment::ConditionGrid;
namespace cm = pontivo::catchment;

// SplitMix64: a fixed, portable pseudo-random sequence (std:: distributions may differ between
// standard libraries).
std::uint64_t Mix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

std::vector<float> SyntheticTerrain(int nr, int nc) {
  std::vector<float> z(static_cast<std::size_t>(nr) * nc);
  const double two_pi = 2 * std::numbers::pi;
  for (int r = 0; r < nr; ++r) {
    for (int c = 0; c < nc; ++c) {
      const double x = static_cast<double>(c) / nc;
      const double y = static_cast<double>(r) / nr;
      double v = 800 - 300 * y +
                 60 * std::cos(two_pi * (3 * x + 0.3 * std::sin(two_pi * 1.5 * y))) +
                 25 * std::sin(two_pi * 5 * (x + y)) + 10 * std::sin(two_pi * (11 * x - 7 * y));
      const std::uint64_t h = Mix(static_cast<std::uint64_t>(r) * 1000003u + c);
      v += (static_cast<double>(h >> 11) / 9007199254740992.0 - 0.5) * 4.0;
      if (h % 5000 == 0) v -= 20;
      z[static_cast<std::size_t>(r) * nc + c] = static_cast<float>(std::round(v * 10) / 10);
    }
  }
  return z;
}

// FNV-1a over the bytes of a vector.
template <typename T>
std::uint64_t Fingerprint(const std::vector<T>& v) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  const auto* p = reinterpret_cast<const unsigned char*>(v.data());
  for (std::size_t i = 0; i < v.size() * sizeof(T); ++i) h = (h ^ p[i]) * 0x100000001b3ull;
  return h;
}

// FNV-1a over the vertices of rings or lines, continuing h.
template <typename Line>
std::uint64_t LinesFingerprint(const std::vector<Line>& lines,
                               std::uint64_t h = 0xcbf29ce484222325ull) {
  for (const Line& l : lines) {
    for (const std::vector<double>* v : {&l.X, &l.Y}) {
      const auto* p = reinterpret_cast<const unsigned char*>(v->data());
      for (std::size_t i = 0; i < v->size() * sizeof(double); ++i) {
        h = (h ^ p[i]) * 0x100000001b3ull;
      }
    }
  }
  return h;
}

// A field of /proc/self/status in kB ("VmHWM", "VmRSS"), 0 when it cannot be read.
long long StatusKb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(in, line)) {
    if (line.rfind(key, 0) == 0) return std::atoll(line.c_str() + key.size());
  }
  return 0;
}

// Puts the peak resident size (VmHWM) back to the current one.
void ResetPeak() {
  std::ofstream out("/proc/self/clear_refs");
  out << "5";
}

struct Timing {
  double best = 0;
  double median = 0;
};

template <typename Prepare, typename Run>
Timing Time(int reps, Prepare prepare, Run run) {
  std::vector<double> seconds;
  for (int i = 0; i < reps; ++i) {
    prepare();
    const auto start = std::chrono::steady_clock::now();
    run();
    const auto end = std::chrono::steady_clock::now();
    seconds.push_back(std::chrono::duration<double>(end - start).count());
  }
  std::sort(seconds.begin(), seconds.end());
  return {seconds.front(), seconds[seconds.size() / 2]};
}

void Report(const char* stage, Timing t, std::int64_t cells, std::uint64_t fingerprint) {
  std::printf("  %-14s best %7.3f s  median %7.3f s  %8.2f Mcells/s  result %016llx\n", stage,
              t.best, t.median, static_cast<double>(cells) / t.best / 1e6,
              static_cast<unsigned long long>(fingerprint));
}

void RunStages(const char* title, int nr, int nc, const std::vector<float>& input, int reps) {
  const std::int64_t cells = static_cast<std::int64_t>(nr) * nc;
  std::printf("%s: %d x %d = %lld cells, %d runs per stage\n", title, nr, nc,
              static_cast<long long>(cells), reps);
  std::vector<float> z;
  const Timing cond = Time(
      reps, [&] { z = input; }, [&] { ConditionGrid(nr, nc, z); });
  Report("conditioning", cond, cells, Fingerprint(z));
  std::vector<std::uint8_t> dir(z.size());
  const Timing d8 = Time(
      reps, [] {}, [&] { ComputeD8Grid(nr, nc, z, dir); });
  Report("D8", d8, cells, Fingerprint(dir));
  std::vector<std::int32_t> acc(z.size());
  const Timing accumulation = Time(
      reps, [] {}, [&] { ComputeAccumulationGrid(nr, nc, dir, acc); });
  Report("accumulation", accumulation, cells, Fingerprint(acc));
}

Timing Stat(std::vector<double> seconds) {
  std::sort(seconds.begin(), seconds.end());
  return {seconds.front(), seconds[seconds.size() / 2]};
}

// The whole pipeline from a GeoTIFF: load, then one complete run, reps times.
void RunPipeline(const std::string& tif, int reps) {
  std::printf("Whole pipeline from %s, %d runs\n", tif.c_str(), reps);
  std::vector<double> load_s, grid_s, fill_s, cond_s, d8_s, acc_s, snap_s, mask_s, stat_s, bound_s,
      stream_s, total_s, pipeline_s;
  double peak_per_cell = 0;
  cm::DelineationResult res;
  for (int i = 0; i < reps; ++i) {
    res = cm::DelineationResult();
    std::vector<float>().swap(cm::gDemZ);
    cm::gDemLoaded = false;
    const auto start = std::chrono::steady_clock::now();
    if (!cm::LoadDem(tif, "Local file")) throw std::runtime_error("the DEM has no known CRS");
    const double load =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The outlet: 100 cells above the south edge in the middle column, snapped by accumulation
    // within 3 km onto the largest stream there.
    cm::RunSettings s;
    double lat = 0, lon = 0;
    cm::UtmToLatLon(cm::gDem.XMin + cm::gDem.NCols / 2 * cm::gDem.CellX,
                    cm::gDem.YMax - (cm::gDem.NRows - 100) * cm::gDem.CellY, cm::gDem.UtmZone,
                    cm::gDem.UtmSouth, lat, lon);
    s.OutletLat = lat;
    s.OutletLon = lon;
    s.SnapDistM = 3000;
    s.SnapByAccumulation = true;
    s.StreamThresholdKm2 = 1;
    s.GapFillCells = 10;
    s.SmoothStrength = 2;
    cm::RunFeedback fb;
    const long long rss_before = StatusKb("VmRSS");
    ResetPeak();
    res = cm::RunDelineation(cm::gDem, cm::gDemZ, s, fb);
    const long long hwm = StatusKb("VmHWM");
    const double cells = static_cast<double>(cm::CellCount(res.Grid));
    peak_per_cell = std::max(peak_per_cell, static_cast<double>(hwm - rss_before) * 1024 / cells);
    const cm::RunTimings& t = res.timings;
    load_s.push_back(load);
    grid_s.push_back(t.grid_s);
    fill_s.push_back(t.gap_fill_s);
    cond_s.push_back(t.condition_s);
    d8_s.push_back(t.directions_s);
    acc_s.push_back(t.accumulation_s);
    snap_s.push_back(t.snap_s);
    mask_s.push_back(t.mask_s);
    stat_s.push_back(t.statistics_s);
    bound_s.push_back(t.boundary_s);
    stream_s.push_back(t.streams_s);
    total_s.push_back(t.total_s);
    pipeline_s.push_back(load + t.total_s);
  }
  const std::int64_t cells = cm::CellCount(res.Grid);
  auto line = [&](const char* stage, const std::vector<double>& v) {
    const Timing t = Stat(v);
    std::printf("  %-14s best %7.3f s  median %7.3f s\n", stage, t.best, t.median);
  };
  line("GeoTIFF load", load_s);
  line("grid", grid_s);
  line("gap filling", fill_s);
  line("conditioning", cond_s);
  line("D8", d8_s);
  line("accumulation", acc_s);
  line("snapping", snap_s);
  line("mask", mask_s);
  line("statistics", stat_s);
  line("boundary", bound_s);
  line("streams", stream_s);
  line("run", total_s);
  line("load + run", pipeline_s);
  std::printf("  grid %d x %d = %lld cells; catchment %d cells, %.4f km2; rings %zu, streams %zu\n",
              res.Grid.NCols, res.Grid.NRows, static_cast<long long>(cells), res.CatchCells,
              res.AreaKm2, res.Rings.size(), res.Streams.size());
  std::printf("  peak memory of the run beyond the loaded DEM: %.2f B per cell (VmHWM)\n",
              peak_per_cell);
  std::printf(
      "  fingerprints: grid %016llx  mask %016llx  boundary %016llx  streams %016llx\n",
      static_cast<unsigned long long>(Fingerprint(res.GridZ)),
      static_cast<unsigned long long>(Fingerprint(res.Mask)),
      static_cast<unsigned long long>(LinesFingerprint(res.Boundary, LinesFingerprint(res.Rings))),
      static_cast<unsigned long long>(
          LinesFingerprint(res.NearStreams, LinesFingerprint(res.Streams))));
}

}  // namespace

int main(int argc, char** argv) {
  int reps = 3;
  std::string dem_path;
  std::string tif_path;
  bool kernels_only = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--reps") == 0 && i + 1 < argc) {
      reps = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--kernels-only") == 0) {
      kernels_only = true;
    } else if (std::strcmp(argv[i], "--keep-tif") == 0 && i + 1 < argc) {
      tif_path = argv[++i];
    } else if (argv[i][0] == '-') {
      std::fprintf(
          stderr,
          "usage: catchment_bench [DEM.tif] [--reps N] [--keep-tif PATH] [--kernels-only]\n");
      return 2;
    } else {
      dem_path = argv[i];
    }
  }
  std::printf("catchment_bench, %s\n", PONTIVO_BENCH_BUILD);
  try {
    constexpr int kSide = 4000;
    if (!kernels_only) {
      // The synthetic terrain as a GeoTIFF in UTM zone 33 north, 30 m cells.
      const bool keep = !tif_path.empty();
      if (!keep) {
        tif_path = (std::filesystem::temp_directory_path() /
                    ("catchment_bench_" + std::to_string(::getpid()) + ".tif"))
                       .string();
      }
      cm::GridHeader h;
      h.NCols = kSide;
      h.NRows = kSide;
      h.XMin = 440000;
      h.YMax = 5100000;
      h.CellX = h.CellY = 30;
      cm::SetCrsFromEpsg(h, 32633);
      cm::WriteFloatGeoTiff(tif_path, h, SyntheticTerrain(kSide, kSide));
      try {
        RunPipeline(tif_path, reps);
      } catch (...) {
        if (!keep) std::filesystem::remove(tif_path);
        throw;
      }
      if (!keep) std::filesystem::remove(tif_path);
      std::vector<float>().swap(cm::gDemZ);
    }
    RunStages("Synthetic terrain", kSide, kSide, SyntheticTerrain(kSide, kSide), reps);
    if (!dem_path.empty()) {
      pontivo::catchment::GridHeader header;
      std::vector<float> raster;
      pontivo::catchment::ReadGeoTiff(dem_path, header, raster);
      RunStages(dem_path.c_str(), header.NRows, header.NCols, raster, reps);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "catchment_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
