// Times the catchment kernels on a full-size processing grid.
//
//   catchment_bench [DEM.tif] [--reps N]
//
// Stages: conditioning (Priority-Flood + epsilon), D8 flow directions, flow accumulation. Each
// runs N times (default 3) on the same input; the best and the median time are printed with the
// cells per second of the best. The synthetic grid is 4000 x 4000 cells (16,000,000, the size of
// a large processing grid) of deterministic rough terrain: a tilted surface with superposed sine
// valleys, pseudo-random noise of +-2 m, a closed pit of 20 m at every 5000th cell on average and
// elevations rounded to 0.1 m, so that flats and ties occur as in real DEMs. A GeoTIFF path adds
// the same stages on that DEM taken as the grid. A fingerprint of each result is printed, so that
// two builds can be checked for identical output.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <numbers>
#include <string>
#include <vector>

#include "catchment/core/condition.h"
#include "catchment/core/errors.h"
#include "catchment/core/flow.h"
#include "catchment/core/geotiff_reader.h"
#include "catchment/core/records.h"

namespace {

using pontivo::catchment::ComputeAccumulationGrid;
using pontivo::catchment::ComputeD8Grid;
using pontivo::catchment::ConditionGrid;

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

}  // namespace

int main(int argc, char** argv) {
  int reps = 3;
  std::string dem_path;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--reps") == 0 && i + 1 < argc) {
      reps = std::max(1, std::atoi(argv[++i]));
    } else if (argv[i][0] == '-') {
      std::fprintf(stderr, "usage: catchment_bench [DEM.tif] [--reps N]\n");
      return 2;
    } else {
      dem_path = argv[i];
    }
  }
  try {
    constexpr int kSide = 4000;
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
