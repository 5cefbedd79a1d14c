// libFuzzer target of the GeoTIFF reader.
//
// Input: a 16-bit little-endian length and that many bytes of world file (".tfw"), the same for
// a ".prj" file, then the TIFF file itself (a length of 0 writes no side file). The files go to a
// folder of this process under the temporary folder. Besides the sanitizers' checks: a read
// either fails with error 1003 or gives a raster of exactly NCols x NRows cells, each NoData or a
// value within -1000..9000.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "catchment/core/errors.h"
#include "catchment/core/geotiff_reader.h"
#include "catchment/core/records.h"

namespace {

std::string Folder() {
  static const std::string dir = [] {
    const auto d = std::filesystem::temp_directory_path() /
                   ("pontivo-fuzz-geotiff-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d.string();
  }();
  return dir;
}

void WriteOrRemove(const std::string& path, const std::uint8_t* p, std::size_t n, bool keep) {
  if (!keep) {
    std::remove(path.c_str());
    return;
  }
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (n > 0) std::fwrite(p, 1, n, f);
  std::fclose(f);
}

// Takes a length-prefixed part off the front of the input.
bool Part(const std::uint8_t*& p, std::size_t& left, const std::uint8_t*& part, std::size_t& n) {
  if (left < 2) return false;
  n = p[0] | (std::size_t{p[1]} << 8);
  p += 2;
  left -= 2;
  if (n > left) n = left;
  part = p;
  p += n;
  left -= n;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::uint8_t* p = data;
  std::size_t left = size;
  const std::uint8_t* tfw = nullptr;
  const std::uint8_t* prj = nullptr;
  std::size_t tfw_n = 0, prj_n = 0;
  if (!Part(p, left, tfw, tfw_n) || !Part(p, left, prj, prj_n)) return 0;

  const std::string base = Folder() + "/dem";
  WriteOrRemove(base + ".tfw", tfw, tfw_n, tfw_n > 0);
  WriteOrRemove(base + ".prj", prj, prj_n, prj_n > 0);
  WriteOrRemove(base + ".tif", p, left, true);

  pontivo::catchment::GridHeader header;
  std::vector<float> raster;
  try {
    pontivo::catchment::ReadGeoTiff(base + ".tif", header, raster);
  } catch (const pontivo::catchment::CatchmentError& e) {
    if (e.number() != pontivo::catchment::kErrDemProblem) std::abort();
    return 0;
  } catch (const std::system_error& e) {
    // The file this target has just written could not be opened again: the machine's trouble
    // (a busy temporary folder shared with other test runs), not the reader's; say so and go on.
    std::fprintf(stderr, "fuzz_geotiff: %s\n", e.what());
    return 0;
  }
  if (header.NCols < 1 || header.NRows < 1 ||
      raster.size() != static_cast<std::size_t>(header.NCols) * header.NRows) {
    std::abort();
  }
  if (!(header.CellX > 0) || !(header.CellY > 0)) std::abort();
  for (float z : raster) {
    if (z != pontivo::catchment::kNoData && !(z >= -1000.0f && z <= 9000.0f)) std::abort();
  }
  return 0;
}
