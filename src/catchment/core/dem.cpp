#include "catchment/core/dem.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <system_error>
#include <utility>

#include "catchment/core/detail/raster_memory.h"
#include "catchment/core/errors.h"
#include "catchment/core/feedback.h"
#include "catchment/core/files.h"
#include "catchment/core/geotiff_reader.h"
#include "catchment/core/proj.h"
#include "catchment/core/util.h"

namespace pontivo::catchment {

namespace detail {

double LeadingNumber(std::string_view text) {
  const char* p = text.data();
  const char* const end = p + text.size();
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    ++p;
  }
  // from_chars would also take "inf", "nan" and a second sign; the rule knows only digits and a
  // point here.
  if (p == end || !(std::isdigit(static_cast<unsigned char>(*p)) || *p == '.')) return 0;

  // Fast path for the plain decimals that make up nearly every grid: up to 15 significant
  // digits and no exponent. The digits as an integer m and the power 10^k of the decimals are
  // both exact doubles, so the one division m / 10^k is the correctly rounded value, the same
  // that from_chars gives.
  {
    static constexpr double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    std::uint64_t m = 0;
    int digits = 0, decimals = 0;
    bool point = false;
    const char* q = p;
    for (; q < end; ++q) {
      const char ch = *q;
      if (ch >= '0' && ch <= '9') {
        m = m * 10 + static_cast<std::uint64_t>(ch - '0');
        if (m != 0) ++digits;  // leading zeros are not significant
        if (point) ++decimals;
      } else if (ch == '.' && !point) {
        point = true;
      } else {
        break;
      }
    }
    const bool any_digit = q - p > (point ? 1 : 0);
    const bool exponent = q < end && (*q == 'e' || *q == 'E');
    if (any_digit && !exponent && digits <= 15 && decimals <= 15) {
      const double v = static_cast<double>(m) / kPow10[decimals];
      return negative ? -v : v;
    }
  }

  double v = 0;
  const auto res = std::from_chars(p, end, v, std::chars_format::general);
  if (res.ec == std::errc()) return negative ? -v : v;
  if (res.ec == std::errc::result_out_of_range) {
    // Too large or too small for a double: an exponent with a minus sign made it vanish.
    bool vanishing = false;
    for (const char* q = p; q + 1 < res.ptr; ++q) {
      if (*q == 'e' || *q == 'E') {
        vanishing = q[1] == '-';
        break;
      }
    }
    v = vanishing ? 0.0 : std::numeric_limits<double>::infinity();
    return negative ? -v : v;
  }
  return 0;  // a lone point, or a point without digits before an exponent
}

}  // namespace detail

namespace {

constexpr double kDegToRad = Pi() / 180.0;

// Reads a text file line by line through a fixed buffer. A line ends with LF, CR LF or a lone
// CR; the last line needs no line end. The view handed out stays valid until the next call.
class LineReader {
 public:
  explicit LineReader(const std::string& path) : path_(path), buf_(1 << 20) {
    file_ = std::fopen(path.c_str(), "rb");
    if (!file_) {
      throw std::system_error(errno ? errno : ENOENT, std::generic_category(),
                              "Cannot open \"" + path + "\"");
    }
  }
  ~LineReader() { std::fclose(file_); }
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // Bytes of the file not yet handed out in a line (from the start of the next line on).
  std::uint64_t BytesLeft() const {
    struct stat st {};
    if (::fstat(::fileno(file_), &st) != 0 || st.st_size < 0) return 0;
    const std::uint64_t taken = filled_ - (end_ - pos_);
    const auto size = static_cast<std::uint64_t>(st.st_size);
    return size > taken ? size - taken : 0;
  }

  // Next line without its line end; false at the end of the file.
  bool Next(std::string_view& line) {
    carry_.clear();
    bool have_carry = false;
    for (;;) {
      if (pos_ == end_ && !Fill()) {
        if (!have_carry) return false;
        line = carry_;
        return true;
      }
      if (skip_lf_) {
        // The previous line ended with CR; an LF right after it belongs to the same line end.
        skip_lf_ = false;
        if (buf_[pos_] == '\n') {
          ++pos_;
          continue;
        }
      }
      const char* const start = buf_.data() + pos_;
      const char* const stop = buf_.data() + end_;
      // The first CR or LF: memchr for LF, then for a CR before it.
      const void* lf = std::memchr(start, '\n', static_cast<std::size_t>(stop - start));
      const char* p = lf ? static_cast<const char*>(lf) : stop;
      if (const void* cr = std::memchr(start, '\r', static_cast<std::size_t>(p - start))) {
        p = static_cast<const char*>(cr);
      }
      if (p == stop) {
        carry_.append(start, p);
        have_carry = true;
        pos_ = end_;
        continue;
      }
      skip_lf_ = *p == '\r';
      pos_ = static_cast<std::size_t>(p - buf_.data()) + 1;
      if (have_carry) {
        carry_.append(start, p);
        line = carry_;
      } else {
        line = std::string_view(start, static_cast<std::size_t>(p - start));
      }
      return true;
    }
  }

 private:
  bool Fill() {
    const std::size_t n = std::fread(buf_.data(), 1, buf_.size(), file_);
    if (n == 0 && std::ferror(file_)) {
      throw std::system_error(errno ? errno : EIO, std::generic_category(),
                              "Cannot read \"" + path_ + "\"");
    }
    pos_ = 0;
    end_ = n;
    filled_ += n;
    return n > 0;
  }

  std::string path_;
  std::FILE* file_ = nullptr;
  std::vector<char> buf_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  std::uint64_t filled_ = 0;  // bytes read from the file so far
  bool skip_lf_ = false;
  std::string carry_;
};

// Tabs become blanks and blanks at both ends go: the cleaned line of the ASCII grid rules.
std::string CleanLine(std::string_view line) {
  std::string s(line);
  for (char& ch : s)
    if (ch == '\t') ch = ' ';
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(' ');
  return s.substr(first, last - first + 1);
}

bool IsBlank(char ch) { return ch == ' ' || ch == '\t'; }

// A header line starts with an ASCII letter; a digit, sign, point or any other byte (a letter
// outside ASCII too) starts the data.
bool IsHeaderLine(std::string_view cleaned) {
  const char ch = cleaned.front();
  return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& ch : out) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
  return out;
}

std::string Int(std::int64_t n) { return std::to_string(n); }

// What the header lines of an ASCII grid said.
struct AsciiHeader {
  double ncols = 0;
  double nrows = 0;
  double x = 0;
  bool x_centre = false;
  double y = 0;
  bool y_centre = false;
  double cellsize = 0;
  bool has_nodata = false;
  double nodata = 0;
};

void ApplyHeaderLine(const std::string& cleaned, AsciiHeader& h) {
  const std::vector<std::string> fields = SplitFields(cleaned);
  if (fields.size() < 2) RaiseError(kErrDemProblem, "Bad header line: " + cleaned);
  const std::string key = Lower(fields[0]);
  const double v = detail::LeadingNumber(fields[1]);
  if (key == "ncols") {
    h.ncols = std::nearbyint(v);
  } else if (key == "nrows") {
    h.nrows = std::nearbyint(v);
  } else if (key == "xllcorner" || key == "xllcenter") {
    h.x = v;
    h.x_centre = key == "xllcenter";
  } else if (key == "yllcorner" || key == "yllcenter") {
    h.y = v;
    h.y_centre = key == "yllcenter";
  } else if (key == "cellsize" || key == "dx") {
    h.cellsize = v;
  } else if (key == "nodata_value") {
    h.has_nodata = true;
    h.nodata = v;
  }
}

// Stores the values of one data line; returns the new count of stored values.
std::size_t StoreValues(std::string_view line, const AsciiHeader& h, float* out, std::size_t stored,
                        std::size_t expected) {
  const char* p = line.data();
  const char* const end = p + line.size();
  while (stored < expected) {
    while (p < end && IsBlank(*p)) ++p;
    if (p == end) break;
    const char* const start = p;
    while (p < end && !IsBlank(*p)) ++p;
    const double v =
        detail::LeadingNumber(std::string_view(start, static_cast<std::size_t>(p - start)));
    float z;
    if (h.has_nodata && std::fabs(v - h.nodata) < 0.0001) {
      z = kNoData;
    } else if (v < -1000.0 || v > 9000.0) {
      z = kNoData;
    } else {
      z = static_cast<float>(v);
    }
    out[stored++] = z;
  }
  return stored;
}

}  // namespace

std::vector<std::string> SplitFields(std::string_view line) {
  std::vector<std::string> fields;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    if (i == line.size()) break;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ') ++i;
    fields.emplace_back(line.substr(start, i - start));
  }
  if (fields.empty()) fields.emplace_back();
  return fields;
}

void ReadAsciiGrid(const std::string& path, GridHeader& header, std::vector<float>& values) {
  // The reader closes the file on every way out (LineReader's destructor), so errors, the
  // cancellation included, travel on unchanged.
  LineReader reader(path);
  AsciiHeader ah;
  std::string_view line;
  std::string first_data;
  bool have_data = false;
  std::uint64_t data_bytes = 0;  // from the first data line to the end of the file
  for (std::uint64_t line_start = reader.BytesLeft(); reader.Next(line);
       line_start = reader.BytesLeft()) {
    std::string cleaned = CleanLine(line);
    if (cleaned.empty()) continue;
    if (!IsHeaderLine(cleaned)) {
      first_data = std::move(cleaned);
      have_data = true;
      data_bytes = line_start;
      break;
    }
    ApplyHeaderLine(cleaned, ah);
  }

  if (!(ah.cellsize > 0) || !(ah.ncols >= 1) || !(ah.nrows >= 1)) {
    RaiseError(kErrDemProblem, "Invalid ASCII grid header (ncols/nrows/cellsize).");
  }
  if (!(ah.ncols * ah.nrows <= static_cast<double>(kMaxDemCells))) {
    RaiseError(kErrDemProblem, "ASCII grid too large (max 60 M cells).");
  }

  header = GridHeader{};
  header.NCols = static_cast<std::int32_t>(ah.ncols);
  header.NRows = static_cast<std::int32_t>(ah.nrows);
  header.CellX = ah.cellsize;
  header.CellY = ah.cellsize;
  header.XMin = ah.x_centre ? ah.x - ah.cellsize / 2 : ah.x;
  header.YMax = (ah.y_centre ? ah.y - ah.cellsize / 2 : ah.y) + header.NRows * ah.cellsize;

  const auto expected = static_cast<std::size_t>(CellCount(header));
  // Every value takes a character and a separator after it (the last one none), so the file
  // holds at most (bytes + 1) / 2 of them. A header that promises more is bound to end early;
  // the grid is then sized to what the file can hold, never to the header's promise (a 45-byte
  // file must not make the reader take 240 MB).
  const std::uint64_t room = (data_bytes + 1) / 2;
  const std::size_t capacity = room < expected ? static_cast<std::size_t>(room) : expected;
  // Drop the old raster before taking the new one, so that two never coexist.
  std::vector<float>().swap(values);
  detail::ReserveRaster(values, capacity);
  values.resize(capacity);
  float* const out = values.data();

  std::size_t stored = 0;
  if (have_data) {
    line = first_data;
    do {
      // Data lines are not cleaned into a copy: the value scanner skips tabs and blanks itself.
      // A blank line stores nothing and counts as no line.
      const std::size_t before = stored;
      stored = StoreValues(line, ah, out, stored, capacity);
      if (stored > before && stored % 200000 < 2000) CheckCancel();
    } while (stored < capacity && reader.Next(line));
  }
  if (stored < expected) {
    std::vector<float>().swap(values);
    RaiseError(kErrDemProblem, "ASCII grid ended early (" + Int(static_cast<std::int64_t>(stored)) +
                                   " of " + Int(static_cast<std::int64_t>(expected)) + " values).");
  }

  header.CrsKind = kCrsUnknown;
  const std::string prj = ChangeExt(path, ".prj");
  if (FileExists(prj)) {
    if (!CrsFromWkt(header, ReadFileText(prj))) header.CrsKind = kCrsUnknown;
  }
}

void ReadDemFile(const std::string& path, GridHeader& header, std::vector<float>& values) {
  if (!FileExists(path)) RaiseError(kErrDemProblem, "File not found: " + path);
  const auto dot = path.rfind('.');
  const std::string ext = dot == std::string::npos ? std::string() : Lower(path.substr(dot));
  AddLog("Reading DEM: " + path);
  if (ext == ".txt" || ext == ".asc") {
    ReadAsciiGrid(path, header, values);
  } else {
    ReadGeoTiff(path, header, values);
  }
}

bool InstallDem(GridHeader header, std::vector<float> values, const std::string& path,
                const std::string& source) {
  gDemLoaded = false;
  gDem = std::move(header);
  gDemZ = std::move(values);
  gDemPath = path;
  gDemSource = source;
  if (gDem.CrsKind == kCrsUnknown) return false;
  CheckDem(0);
  return true;
}

bool LoadDem(const std::string& path, const std::string& source) {
  gDemLoaded = false;
  if (!FileExists(path)) RaiseError(kErrDemProblem, "File not found: " + path);
  GridHeader header;
  // The old DEM is given up now rather than after the new one is read, so that the two never
  // have to fit in memory together.
  std::vector<float>().swap(gDemZ);
  ReadDemFile(path, header, gDemZ);
  return InstallDem(std::move(header), std::move(gDemZ), path, source);
}

void CheckDem(std::int32_t epsg) {
  // A reader that failed part-way leaves a raster that does not match gDem; nothing must read
  // past its end.
  if (gDemZ.size() != static_cast<std::size_t>(CellCount(gDem))) {
    RaiseError(kErrDemProblem, "No DEM loaded.");
  }
  if (epsg > 0 && !SetCrsFromEpsg(gDem, epsg)) {
    RaiseError(kErrDemProblem,
               "EPSG:" + Int(epsg) +
                   " is not supported. Supported: 4326 (WGS84 lat/long), "
                   "326zz/327zz (WGS84 UTM), 269zz (NAD83 UTM), 258zz (ETRS89 UTM). Reproject the "
                   "DEM in QGIS (Raster > Projections > Warp) to one of these.");
  }
  if (gDem.CrsKind == kCrsUnknown) {
    RaiseError(kErrDemProblem, "The DEM coordinate reference system is unknown or not supported.");
  }
  if (gDem.CrsKind == kCrsGeographic) {
    const double west = gDem.XMin;
    const double east = gDem.XMin + gDem.NCols * gDem.CellX;
    const double north = gDem.YMax;
    const double south = gDem.YMax - gDem.NRows * gDem.CellY;
    if (!(west >= -180.001 && east <= 180.001 && north <= 90.001 && south >= -90.001)) {
      RaiseError(kErrDemProblem,
                 "The DEM is declared geographic but its coordinates are not longitude/latitude. "
                 "Check its CRS.");
    }
  }
  if (gDem.NCols < 10 || gDem.NRows < 10) {
    RaiseError(kErrDemProblem, "The DEM is too small (fewer than 10 x 10 cells).");
  }
  ComputeDemStats();
  gDemLoaded = true;
}

void ComputeDemStats() {
  const std::int64_t n = CellCount(gDem);
  const std::int64_t step = std::max<std::int64_t>(1, n / 2'000'000);
  double zmin = 1e30, zmax = -1e30;
  std::int64_t samples = 0, valid = 0;
  const float* const z = gDemZ.data();
  for (std::int64_t i = 0; i < n; i += step) {
    ++samples;
    const float v = z[i];
    if (IsValidZ(v)) {
      ++valid;
      if (v < zmin) zmin = v;
      if (v > zmax) zmax = v;
    }
  }
  if (valid == 0) RaiseError(kErrDemProblem, "The DEM contains no valid elevation values.");
  gDemZMin = zmin;
  gDemZMax = zmax;
  gDemNoDataFrac = 1.0 - static_cast<double>(valid) / static_cast<double>(samples);

  const double width = gDem.NCols * gDem.CellX;
  const double height = gDem.NRows * gDem.CellY;
  if (gDem.CrsKind == kCrsGeographic) {
    gDemLonMin = gDem.XMin;
    gDemLonMax = gDem.XMin + width;
    gDemLatMax = gDem.YMax;
    gDemLatMin = gDem.YMax - height;
    const double c = std::cos((gDemLatMin + gDemLatMax) / 2 * kDegToRad);
    // Metres per degree of longitude at the equator and per degree of latitude.
    gDemResM = MinD(gDem.CellX * 111320.0 * c, gDem.CellY * 110574.0);
  } else {
    // The box of a UTM DEM: 41 points along each edge, corners included, taken to WGS 84.
    gDemLonMin = gDemLatMin = 1e30;
    gDemLonMax = gDemLatMax = -1e30;
    const double south = gDem.YMax - height;
    const double east = gDem.XMin + width;
    double lat = 0, lon = 0;
    for (int j = 0; j <= 40; ++j) {
      const double x = gDem.XMin + width * j / 40;
      const double y = gDem.YMax - height * j / 40;
      UtmToLatLon(x, gDem.YMax, gDem.UtmZone, gDem.UtmSouth, lat, lon);
      ExtendLonLatBox(lat, lon);
      UtmToLatLon(x, south, gDem.UtmZone, gDem.UtmSouth, lat, lon);
      ExtendLonLatBox(lat, lon);
      UtmToLatLon(gDem.XMin, y, gDem.UtmZone, gDem.UtmSouth, lat, lon);
      ExtendLonLatBox(lat, lon);
      UtmToLatLon(east, y, gDem.UtmZone, gDem.UtmSouth, lat, lon);
      ExtendLonLatBox(lat, lon);
    }
    gDemResM = MinD(gDem.CellX, gDem.CellY);
  }
}

void ExtendLonLatBox(double lat, double lon) {
  if (lon < gDemLonMin) gDemLonMin = lon;
  if (lon > gDemLonMax) gDemLonMax = lon;
  if (lat < gDemLatMin) gDemLatMin = lat;
  if (lat > gDemLatMax) gDemLatMax = lat;
}

std::string DemSummaryText() {
  const double c = std::cos((gDemLatMin + gDemLatMax) / 2 * kDegToRad);
  const std::string crlf = "\r\n";
  std::string s;
  s += "Source: " + gDemSource + crlf;
  s += "CRS: " + gDem.CrsName + crlf;
  s += "Size: " + Int(gDem.NCols) + " x " + Int(gDem.NRows) + " cells (" +
       FmtThousands(static_cast<double>(CellCount(gDem)) / 1'000'000.0, 2) + " M)" + crlf;
  if (gDem.CrsKind == kCrsGeographic) {
    // Cell sizes in arc-seconds, each with the double-quote sign as the arc-second mark.
    s += "Resolution: " + FmtNum(gDem.CellX * 3600, 3) + "\"" + " x " +
         FmtNum(gDem.CellY * 3600, 3) + "\"" + " (~" + FmtNum(gDemResM, 1) + " m)" + crlf;
  } else {
    s += "Resolution: " + FmtNum(gDem.CellX, 2) + " x " + FmtNum(gDem.CellY, 2) + " m" + crlf;
  }
  s += "Coverage: lon " + FmtNum(gDemLonMin, 5) + " to " + FmtNum(gDemLonMax, 5) + ", lat " +
       FmtNum(gDemLatMin, 5) + " to " + FmtNum(gDemLatMax, 5) + crlf;
  s += "Extent: ~" + FmtNum((gDemLonMax - gDemLonMin) * 111.32 * c, 1) + " km x " +
       FmtNum((gDemLatMax - gDemLatMin) * 110.574, 1) + " km" + crlf;
  s += "Elevation: " + FmtNum(gDemZMin, 1) + " to " + FmtNum(gDemZMax, 1) +
       " m;  NoData: " + FmtNum(gDemNoDataFrac * 100, 2) + " %";
  if (gDemResM > 250) s += crlf + "WARNING: coarse DEM - small catchments will be poorly resolved.";
  if (gDemNoDataFrac > 0.5) s += crlf + "WARNING: more than half of the DEM is NoData.";
  return s;
}

float OutletElevation(double lat, double lon) {
  if (!gDemLoaded) RaiseError(kErrDemProblem, "No DEM loaded.");
  return OutletElevation(gDem, gDemZ, lat, lon);
}

float OutletElevation(const GridHeader& dem, std::span<const float> dem_z, double lat, double lon) {
  if (dem_z.size() != static_cast<std::size_t>(CellCount(dem))) {
    RaiseError(kErrDemProblem, "No DEM loaded.");
  }
  double x = 0, y = 0;
  LatLonToDem(dem, lat, lon, x, y);
  std::int32_t r = 0, c = 0;
  if (!CellOfPoint(dem, x, y, r, c)) {
    RaiseError(kErrDemProblem, "The outlet (" + FmtNum(lat, 6) + ", " + FmtNum(lon, 6) +
                                   ") lies outside the DEM coverage. Load or download a DEM that "
                                   "covers the outlet AND its entire upstream area.");
  }
  const float z = dem_z[static_cast<std::size_t>(CellIndex(dem, r, c))];
  if (!IsValidZ(z)) RaiseError(kErrDemProblem, "The outlet falls on a NoData cell of the DEM.");
  return z;
}

float SampleDem(double x, double y) {
  if (gDem.NCols < 1 || gDem.NRows < 1 || gDemZ.size() < static_cast<std::size_t>(CellCount(gDem)))
    return kNoData;
  return detail::BilinearSampler(gDem, gDemZ.data()).Sample(x, y);
}

}  // namespace pontivo::catchment
