// GDAL as the oracle of the GeoTIFF tests: what GDAL reads from a raster, as written by
// data/gdal_dump.py (committed beside the fixtures, or produced at test time for files that are
// not committed), and the NoData rules of our reader applied to GDAL's raw values.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "catchment/core/records.h"
#include "near.h"

namespace pontivo::catchment::test {

inline std::string FixtureDir() { return PONTIVO_CATCHMENT_TEST_DATA_DIR; }

struct GdalRaster {
  int ncols = 0;
  int nrows = 0;
  double gt[6] = {};  // GDAL geotransform: x0, dx, rx, y0, ry, dy
  int epsg = 0;
  std::optional<double> nodata;
  std::vector<double> values;  // band 1, raw, row-major; empty for a header-only dump
};

inline double ParseValue(const std::string& s) {
  if (s == "nan") return std::nan("");
  if (s == "inf") return HUGE_VAL;
  if (s == "-inf") return -HUGE_VAL;
  std::istringstream in(s);
  in.imbue(std::locale::classic());
  double v = 0;
  in >> v;
  return v;
}

// Reads a gdal_dump.py output; fails the test (and returns an empty raster) when it is malformed.
inline GdalRaster ReadGdalDump(const std::string& path) {
  GdalRaster g;
  std::ifstream in(path);
  EXPECT_TRUE(in.good()) << "cannot open " << path;
  std::string key, word;
  while (in >> key) {
    if (key == "ncols") {
      in >> g.ncols;
    } else if (key == "nrows") {
      in >> g.nrows;
    } else if (key == "geotransform") {
      for (double& v : g.gt) {
        in >> word;
        v = ParseValue(word);
      }
    } else if (key == "epsg") {
      in >> g.epsg;
    } else if (key == "nodata") {
      in >> word;
      if (word != "none") g.nodata = ParseValue(word);
    } else if (key == "values") {
      g.values.reserve(static_cast<std::size_t>(g.ncols) * g.nrows);
      while (in >> word) g.values.push_back(ParseValue(word));
    } else {
      ADD_FAILURE() << "unexpected key " << key << " in " << path;
      break;
    }
  }
  return g;
}

inline bool HaveGdalPython() {
  return std::system("/usr/bin/python3 -c 'from osgeo import gdal' >/dev/null 2>&1") == 0;
}

inline bool HaveTool(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs gdal_dump.py on a raster at test time. Returns false when it fails.
inline bool RunGdalDump(const std::string& raster, const std::string& out, bool header_only) {
  const std::string cmd = "/usr/bin/python3 '" + FixtureDir() + "/gdal_dump.py' '" + raster +
                          "' '" + out + "'" + (header_only ? " --header-only" : "") +
                          " >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

// The reader's rule for one raw value: NaN, infinities and values outside -1000..9000 are
// NoData; the value then becomes a 32-bit float and is NoData when within 0.0001 of the file's
// NoData value.
inline float ExpectedCell(double raw, const std::optional<double>& nodata) {
  if (!std::isfinite(raw) || raw < -1000.0 || raw > 9000.0) return kNoData;
  const float z = static_cast<float>(raw);
  if (nodata && std::abs(static_cast<double>(z) - *nodata) < 0.0001) return kNoData;
  return z;
}

// Compares our header and raster with GDAL's reading of the same file. Every cell must match
// exactly (after the reader's NoData rules); the geometry to 1e-9 of a cell.
inline void ExpectSameAsGdal(const GdalRaster& g, const GridHeader& h,
                             const std::vector<float>& z) {
  ASSERT_EQ(h.NCols, g.ncols);
  ASSERT_EQ(h.NRows, g.nrows);
  EXPECT_EQ(g.gt[2], 0.0);
  EXPECT_EQ(g.gt[4], 0.0);
  EXPECT_CLOSE(g.gt[0], h.XMin, 1e-9 * std::abs(g.gt[1]));
  EXPECT_CLOSE(g.gt[3], h.YMax, 1e-9 * std::abs(g.gt[5]));
  EXPECT_CLOSE(g.gt[1], h.CellX, 1e-12 * std::abs(g.gt[1]));
  EXPECT_CLOSE(-g.gt[5], h.CellY, 1e-12 * std::abs(g.gt[5]));
  if (g.values.empty()) return;
  ASSERT_EQ(g.values.size(), z.size());
  int bad = 0;
  for (std::size_t i = 0; i < z.size() && bad < 10; ++i) {
    const float want = ExpectedCell(g.values[i], g.nodata);
    if (want != z[i]) {
      ++bad;
      ADD_FAILURE() << "cell " << i << " (row " << i / g.ncols << ", col " << i % g.ncols
                    << "): GDAL " << g.values[i] << " -> expected " << want << ", read " << z[i];
    }
  }
}

// A fresh empty folder under the system's temporary folder, removed with the object.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "pontivo-tiff-XXXXXX").string();
    path_ = ::mkdtemp(tmpl.data()) ? tmpl : std::string();
    EXPECT_FALSE(path_.empty());
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace pontivo::catchment::test
