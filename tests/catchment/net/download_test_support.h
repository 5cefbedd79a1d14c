// Helpers of the download tests: a fake window recording log and progress, a scratch folder,
// small Copernicus-like tiles made with our GeoTIFF writer, and a fixture that keeps the tests
// off any proxy so that 127.0.0.1 is reached directly.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "catchment/core/feedback.h"
#include "catchment/core/geotiff_writer.h"
#include "catchment/core/http_client.h"
#include "catchment/core/proj.h"
#include "catchment/core/records.h"
#include "support/catchment_log_capture.h"

namespace pontivo::catchment::test {

using LogCapture = pontivo::test::CatchmentLogCapture;

class ScratchFolder {
 public:
  ScratchFolder() {
    std::string tmpl =
        (std::filesystem::temp_directory_path() / "pontivo-download-XXXXXX").string();
    path_ = ::mkdtemp(tmpl.data()) ? tmpl : std::string();
    EXPECT_FALSE(path_.empty());
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(std::string_view name) const { return path_ + "/" + std::string(name); }

 private:
  std::string path_;
};

inline std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The names of the entries of a folder (empty when it does not exist).
inline std::set<std::string> FolderEntries(const std::string& folder) {
  std::set<std::string> names;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
    names.insert(e.path().filename().string());
  }
  return names;
}

// A tile laid out as the published ones are: n x n cells of 1/n degree whose centres sit on whole
// multiples of the spacing, so the grid reaches half a cell past the degree square on the west
// and north and stops half a cell short of it on the east and south. value(r, c) gives the cells.
inline std::string MakeTileBytes(const std::string& scratch_path, std::int32_t lat,
                                 std::int32_t lon, std::int32_t n,
                                 const std::function<float(std::int32_t, std::int32_t)>& value) {
  GridHeader h;
  h.NCols = n;
  h.NRows = n;
  h.CellX = 1.0 / n;
  h.CellY = 1.0 / n;
  h.XMin = lon - 0.5 / n;
  h.YMax = lat + 1 + 0.5 / n;
  SetCrsFromEpsg(h, 4326);
  std::vector<float> z(static_cast<std::size_t>(n) * n);
  for (std::int32_t r = 0; r < n; ++r) {
    for (std::int32_t c = 0; c < n; ++c) z[static_cast<std::size_t>(r) * n + c] = value(r, c);
  }
  WriteFloatGeoTiff(scratch_path, h, z);
  return Slurp(scratch_path);
}

// Every test starts and ends with the program-start state, a LogCapture installed, and no proxy
// in the environment (libcurl would otherwise send even loopback requests to one).
class DownloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSharedState();
    for (const char* var :
         {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
      ::unsetenv(var);
    }
    ::setenv("no_proxy", "127.0.0.1,localhost", 1);
    ::setenv("NO_PROXY", "127.0.0.1,localhost", 1);
  }
  void TearDown() override { ResetSharedState(); }

  LogCapture log_;
  ScopedFeedback feedback_{&log_};
  ScratchFolder scratch_;
};

}  // namespace pontivo::catchment::test
