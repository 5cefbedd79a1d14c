/*
 * Feeds small hand-written grids, headers and points to the DEM code and compares the results with
 * numbers worked out beforehand. Text cases go through ReadAsciiGrid into a local header and value
 * vector, or through LoadDem into the global gDem and gDemZ; other cases put a DEM there directly
 * with InstallDem. CheckDem is the step between installing and using a DEM: it settles the CRS,
 * computes the statistics and sets gDemLoaded, without which OutletElevation refuses to answer.
 * ErrorOf turns a failure into an error number and message, so refusals are checked by their exact
 * text. The fixtures derive from SharedStateTest because these globals and the log are shared
 * between tests.
 */
#include "catchment/core/dem.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "catchment/core/proj.h"
#include "catchment/core/util.h"
#include "dem_test_support.h"
#include "near.h"

namespace pontivo::catchment {
namespace {

using test::ErrorOf;
using test::GeoHeader;
using test::InstallDem;
using test::ScratchFolder;
using test::UtmHeader;

// Keeps the expected value lists short. The lists are compared with ==, so this works only while
// kNoData is an ordinary number and not NaN.
constexpr float N = kNoData;

// ---- ESRI ASCII grid reader ------------------------------------------------------------------

struct AsciiCase {
  const char* name;
  const char* text;
  const char* error;  // expected 1003 message; nullptr when the file reads
  // Expected header; rows that expect an error leave these and the following fields at 0 or empty,
  // since the test does not look at them.
  std::int32_t ncols, nrows;
  // The outer west and north edges, not cell centres, and one size for both axes. The north edge
  // is derived: yllcorner 20 with 2 rows of 5 gives 30.
  double xmin, ymax, cell;
  // Elevations in file order, row by row from the north, after NoData has been replaced.
  std::vector<float> values;
};

// Some rows need arithmetic. With centre keys, 100.5 - 0.5 gives the west edge 100, and 200.5 -
// 0.5 + 10 x 1 gives the north edge 210. Half to even turns 2.5 columns into 2. In the
// leading-number row "5e" reads as 5, "1.2.3" as 1.2 and "x" as 0, and the north edge is 0.5 + 2 x
// 1.5 = 3.5. In the -9999 row the value -9998.9 is too far from the marker to match it, but still
// becomes NoData because it lies below -1000.
const AsciiCase kAsciiCases[] = {
    {"keys in any letter case",
     "NCOLS 3\nNRows 2\nxllCorner 10\nYLLCORNER 20\nCellSize 5\n1 2 3\n4 5 6\n",
     nullptr,
     3,
     2,
     10,
     30,
     5,
     {1, 2, 3, 4, 5, 6}},
    {"centre keys move the edges by half a cell",
     "ncols 1\nnrows 10\nxllcenter 100.5\nyllcenter 200.5\ncellsize 1\n"
     "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n",
     nullptr,
     1,
     10,
     100,
     210,
     1,
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
    {"dx sets both axes, dy is ignored",
     "ncols 2\nnrows 2\nxllcorner 0\nyllcorner 0\ndx 2\ndy 7\n1 2 3 4\n",
     nullptr,
     2,
     2,
     0,
     4,
     2,
     {1, 2, 3, 4}},
    {"the last of a repeated key wins, the last of corner/centre too",
     "ncols 5\nncols 3\nnrows 1\nxllcenter 9\nxllcorner 4\nyllcorner 0\ncellsize 1\n1 2 3\n",
     nullptr,
     3,
     1,
     4,
     1,
     1,
     {1, 2, 3}},
    {"counts round half to even",
     "ncols 2.5\nnrows 0.6\nxllcorner 0\nyllcorner 0\ncellsize 1\n7 8\n",
     nullptr,
     2,
     1,
     0,
     1,
     1,
     {7, 8}},
    {"tabs, CR LF, blank lines and values spread over lines",
     "\tncols\t\t2  \r\n\r\n  nrows 3\r\nxllcorner\t-1.5e1\r\nyllcorner 0\r\ncellsize 0.5\r\n"
     "   \r\n1\t2\r\n3\r\n\r\n4 5\r\n6",
     nullptr,
     2,
     3,
     -15,
     1.5,
     0.5,
     {1, 2, 3, 4, 5, 6}},
    {"lone CR line ends",
     "ncols 2\rnrows 1\rxllcorner 0\ryllcorner 0\rcellsize 1\r5\r6\r",
     nullptr,
     2,
     1,
     0,
     1,
     1,
     {5, 6}},
    {"leading-number rule, extra fields and values after the last one are ignored",
     "ncols 4 trailing words\nnrows 2\nxllcorner 1x\nyllcorner .5\ncellsize 1.5e+0m\n"
     "12abc +7 -.5 5e\n1.2.3 x 1e-1 -0 99 98\nabc def\n",
     nullptr,
     4,
     2,
     1,
     3.5,
     1.5,
     {12, 7, -0.5f, 5, 1.2f, 0, 0.1f, 0}},
    {"NoData marker: the marker and anything within 0.0001 of it",
     "ncols 5\nnrows 1\nxllcorner 0\nyllcorner 0\ncellsize 1\nNODATA_value -9999\n"
     "-9999 -9999.00009 -9998.9 17 -9999.0002\n",
     nullptr,
     5,
     1,
     0,
     1,
     1,
     {N, N, N, 17, N}},
    {"a NoData marker of 0",
     "ncols 5\nnrows 1\nxllcorner 0\nyllcorner 0\ncellsize 1\nnodata_value 0\n"
     "0 0.00009 -0.00009 0.0002 3\n",
     nullptr,
     5,
     1,
     0,
     1,
     1,
     {N, N, N, 0.0002f, 3}},
    {"without a marker -1000 and 9000 stay, beyond them is NoData",
     "ncols 4\nnrows 1\nxllcorner 0\nyllcorner 0\ncellsize 1\n-1000 9000 -1000.01 9000.01\n",
     nullptr,
     4,
     1,
     0,
     1,
     1,
     {-1000, 9000, N, N}},
    {"with a marker -1000 and 9000 still stay",
     "ncols 4\nnrows 1\nxllcorner 0\nyllcorner 0\ncellsize 1\nnodata_value -32768\n"
     "-1000 9000 -1000.01 9000.01\n",
     nullptr,
     4,
     1,
     0,
     1,
     1,
     {-1000, 9000, N, N}},
    {"one value short",
     "ncols 3\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize 1\n1 2 3\n4 5\n",
     "ASCII grid ended early (5 of 6 values).",
     0,
     0,
     0,
     0,
     0,
     {}},
    {"no data at all",
     "ncols 3\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize 1\n",
     "ASCII grid ended early (0 of 6 values).",
     0,
     0,
     0,
     0,
     0,
     {}},
    {"a key without a value", "ncols 3\nnrows\n", "Bad header line: nrows", 0, 0, 0, 0, 0, {}},
    {"key and value joined by a comma", "ncols,3\n", "Bad header line: ncols,3", 0, 0, 0, 0, 0, {}},
    {"the bad line is shown cleaned",
     "ncols 3\n \t cellsize \t\r\n",
     "Bad header line: cellsize",
     0,
     0,
     0,
     0,
     0,
     {}},
    {"cell size 0",
     "ncols 3\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize 0\n1 2 3 4 5 6\n",
     "Invalid ASCII grid header (ncols/nrows/cellsize).",
     0,
     0,
     0,
     0,
     0,
     {}},
    {"negative cell size",
     "ncols 3\nnrows 2\ncellsize -1\n1 2 3 4 5 6\n",
     "Invalid ASCII grid header (ncols/nrows/cellsize).",
     0,
     0,
     0,
     0,
     0,
     {}},
    {"missing ncols",
     "nrows 2\ncellsize 1\n1 2 3 4 5 6\n",
     "Invalid ASCII grid header (ncols/nrows/cellsize).",
     0,
     0,
     0,
     0,
     0,
     {}},
    {"nrows rounding to 0",
     "ncols 3\nnrows 0.5\ncellsize 1\n1 2 3\n",
     "Invalid ASCII grid header (ncols/nrows/cellsize).",
     0,
     0,
     0,
     0,
     0,
     {}},
    {"a header that is only data",
     "1 2 3\n",
     "Invalid ASCII grid header (ncols/nrows/cellsize).",
     0,
     0,
     0,
     0,
     0,
     {}},
    {"one cell above 60 M is refused before any value is read",
     "ncols 6001\nnrows 10000\nxllcorner 0\nyllcorner 0\ncellsize 1\n",
     "ASCII grid too large (max 60 M cells).",
     0,
     0,
     0,
     0,
     0,
     {}},
    {"a count beyond any integer",
     "ncols 1e300\nnrows 1e300\ncellsize 1\n",
     "ASCII grid too large (max 60 M cells).",
     0,
     0,
     0,
     0,
     0,
     {}},
};

// The shared-state base supplies log_, and one of these tests sets the global gCancel.
class AsciiGridTest : public test::SharedStateTest {};

// Runs the table through the reader. A row either expects an exact message or an exact header and
// value list.
TEST_F(AsciiGridTest, ReadsHeadersValuesAndRefusals) {
  ScratchFolder dir;
  for (const AsciiCase& k : kAsciiCases) {
    SCOPED_TRACE(k.name);
    // The same file name is overwritten for each row. No ".prj" is put beside it, which is why the
    // CRS must come out unknown below.
    const std::string path = dir.Write("grid.asc", k.text);
    GridHeader h;
    std::vector<float> z;
    // The pair holds the error number and its message; a number of 0 means that the read
    // succeeded.
    const auto err = ErrorOf([&] { ReadAsciiGrid(path, h, z); });
    if (k.error) {
      EXPECT_EQ(err.first, kErrDemProblem);
      EXPECT_EQ(err.second, k.error);
      // After a refusal the contents of h and z are not part of what is tested.
      continue;
    }
    // Fatal on purpose: comparing the header and values of a failed read would only bury the real
    // message.
    ASSERT_EQ(err.first, 0) << err.second;
    EXPECT_EQ(h.NCols, k.ncols);
    EXPECT_EQ(h.NRows, k.nrows);
    // The edges may be the result of half-cell and row-count arithmetic, so they get a tolerance.
    // The cell size is taken straight from the text and must match exactly.
    EXPECT_CLOSE(k.xmin, h.XMin, 1e-12);
    EXPECT_CLOSE(k.ymax, h.YMax, 1e-12);
    EXPECT_EQ(h.CellX, k.cell);
    EXPECT_EQ(h.CellY, k.cell);
    EXPECT_EQ(h.CrsKind, kCrsUnknown);  // no ".prj"
    EXPECT_EQ(z, k.values);
  }
}

// 60 M cells exactly pass the size check: the file then fails only for its missing values.
TEST_F(AsciiGridTest, SixtyMillionCellsAreAllowed) {
  ScratchFolder dir;
  const std::string path =
      dir.Write("big.asc", "ncols 6000\nnrows 10000\nxllcorner 0\nyllcorner 0\ncellsize 1\n1 2\n");
  GridHeader h;
  std::vector<float> z;
  const auto err = ErrorOf([&] { ReadAsciiGrid(path, h, z); });
  // 6000 x 10000 is exactly 60,000,000. The wording matters here: this message comes from counting
  // values, so the size check must have let the header through.
  EXPECT_EQ(err.second, "ASCII grid ended early (2 of 60000000 values).");
}

// A value of /proc/self/status in KB ("VmRSS", "VmHWM"), 0 when it cannot be read.
long ProcStatusKb(const char* key) {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  long kb = 0;
  const std::size_t n = std::strlen(key);
  while (std::fgets(line, sizeof line, f)) {
    // The colon test keeps a key from matching a longer name that begins with the same letters.
    // atol skips the blanks before the number and stops at the unit after it.
    if (std::strncmp(line, key, n) == 0 && line[n] == ':') kb = std::atol(line + n + 1);
  }
  std::fclose(f);
  return kb;
}

// A header that promises far more cells than the file can hold is refused without the grid
// being allocated: the 45-byte file below asks for 60 M cells (240 MB). The read runs in a
// child process whose own peak memory (not the test process's history) is printed and
// checked against its memory before the read.
TEST_F(AsciiGridTest, AHeaderPromisingMoreThanTheFileHoldsTakesNoLargeAllocation) {
  ScratchFolder dir;
  const std::string text = "ncols 6000\nnrows 10000\ncellsize 1\n1 2 3 4 56\n";
  // Pins the size that the printed report quotes, so an edit to the text cannot make it untrue.
  ASSERT_EQ(text.size(), 45u);
  const std::string path = dir.Write("small.asc", text);

  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  // The peak figure covers a whole process and does not go down again, so the read needs a process
  // of its own.
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  // The child must leave through _exit on both paths. Returning from here would let it carry on
  // with the remaining tests, and a normal exit would flush output buffers copied from the parent.
  if (pid == 0) {
    ::close(fds[0]);
    // Resident memory now, as the baseline; the later figure is the high-water mark, which still
    // shows a large block that the reader has already released.
    const long before_kb = ProcStatusKb("VmRSS");
    GridHeader h;
    std::vector<float> z;
    const auto err = ErrorOf([&] { ReadAsciiGrid(path, h, z); });
    const long peak_kb = ProcStatusKb("VmHWM");
    char report[512];
    // The message goes last because it contains blanks, while the three numbers before it are
    // split at blanks.
    const int n = std::snprintf(report, sizeof report, "%ld %ld %d %s", before_kb, peak_kb,
                                err.first, err.second.c_str());
    // A short or failed write ends the child with code 2, which the parent's exit status check
    // reports as a failure.
    if (::write(fds[1], report, static_cast<std::size_t>(n)) != n) ::_exit(2);
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string report;
  char buf[512];
  // The read returns 0 only once every write end of the pipe is closed. The parent therefore has
  // to close its own copy before this loop, or it would wait forever.
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) {
    report.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fds[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  // Catches a child that crashed or was killed as well as one that could not write its report.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << report;

  long before_kb = 0;
  long peak_kb = 0;
  int number = 0;
  int used = 0;
  // %n stores how many characters have been consumed and does not count as a conversion, so 3 is
  // the full result. The blank before it skips the separator, which leaves used at the first
  // letter of the message.
  ASSERT_EQ(std::sscanf(report.c_str(), "%ld %ld %d %n", &before_kb, &peak_kb, &number, &used), 3)
      << report;
  // ProcStatusKb gives 0 when the figure is unavailable; the memory limit below would then pass
  // without proving anything.
  ASSERT_GT(peak_kb, 0) << "no /proc/self/status";
  const std::string message = report.substr(static_cast<std::size_t>(used));
  std::printf(
      "45-byte grid asking for 60000000 cells (234375 KB): peak memory of the reading "
      "process %ld KB, %ld KB above its memory before the read; %s\n",
      peak_kb, peak_kb - before_kb, message.c_str());
  EXPECT_EQ(number, kErrDemProblem);
  EXPECT_EQ(message, "ASCII grid ended early (5 of 60000000 values).");
  // The limit is 16 MB in KB. The promised grid would need 60,000,000 x 4 bytes = 234375 KB, so
  // the margin absorbs the reader's buffers but not the grid.
  EXPECT_LT(peak_kb - before_kb, 16 * 1024);
}

// A file larger than the reader's buffer, so that lines run across its boundaries.
TEST_F(AsciiGridTest, LinesAcrossReadBuffers) {
  ScratchFolder dir;
  std::string text = "ncols 1000\r\nnrows 300\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 1\r\n";
  for (int i = 0; i < 300000; ++i) {
    // Values run from 0.25 to 8999.25, below the 9000 limit above which a value becomes NoData.
    // Quarters are exact in a float, so the comparison at the end needs no tolerance.
    text += std::to_string(i % 9000) + ".25";
    // One text line holds one grid row of 1000 values. The two-character line end and double
    // blanks give a buffer boundary more places to split a separator.
    text += i % 1000 == 999 ? "\r\n" : "  ";
  }
  // Guards the premise of the test: a shorter text might fit into one buffer and leave the
  // boundary handling untried.
  ASSERT_GT(text.size(), 2u << 20);
  GridHeader h;
  std::vector<float> z;
  ReadAsciiGrid(dir.Write("big.asc", text), h, z);
  ASSERT_EQ(z.size(), 300000u);
  for (int i = 0; i < 300000; ++i) ASSERT_EQ(z[static_cast<std::size_t>(i)], i % 9000 + 0.25f) << i;
}

TEST_F(AsciiGridTest, PrjBesideTheGridGivesTheCrs) {
  ScratchFolder dir;
  const char* grid = "ncols 2\nnrows 1\nxllcorner 500000\nyllcorner 0\ncellsize 10\n1 2\n";
  // The UTM row carries no EPSG code, so zone and hemisphere must come from the name: 33 south
  // gives 32700 + 33 = 32733. In the last row the code 3005 is kept although the kind stays
  // unknown, so a later message can name it.
  const struct {
    const char* prj;  // nullptr: no ".prj"
    int kind;
    int epsg;
  } cases[] = {
      {nullptr, kCrsUnknown, 0},
      {"PROJCS[\"WGS_1984_UTM_Zone_33S\",GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\","
       "SPHEROID[\"WGS_1984\",6378137.0,298.257223563]]]]",
       kCrsUtm, 32733},
      {"GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\"]]", kCrsGeographic, 4326},
      // A national grid named by an authority the tool does not support.
      {"PROJCS[\"NAD83 / BC Albers\",AUTHORITY[\"EPSG\",\"3005\"]]", kCrsUnknown, 3005},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.prj ? k.prj : "no prj");
    // A new folder for each row, so that a ".prj" from one row cannot be found by another.
    ScratchFolder d;
    const std::string path = d.Write("dem.asc", grid);
    // The CRS file is matched by its base name, dem, beside the grid.
    if (k.prj) d.Write("dem.prj", k.prj);
    GridHeader h;
    std::vector<float> z;
    ReadAsciiGrid(path, h, z);
    EXPECT_EQ(h.CrsKind, k.kind);
    EXPECT_EQ(h.Epsg, k.epsg);
  }
}

TEST_F(AsciiGridTest, CancelStopsTheRead) {
  ScratchFolder dir;
  const std::string path =
      dir.Write("grid.asc", "ncols 2\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize 1\n1 2 3 4\n");
  // Set before the read starts. The grid itself is complete, so the flag is the one reason for the
  // read to fail.
  gCancel = true;
  GridHeader h;
  std::vector<float> z;
  const auto err = ErrorOf([&] { ReadAsciiGrid(path, h, z); });
  EXPECT_EQ(err.first, kErrCancelled);
  EXPECT_GT(log_.events, 0);
}

TEST(AsciiFields, SplitFieldsAndLeadingNumber) {
  // Runs of blanks count as one separator, and a blank or empty line yields one empty field
  // instead of an empty list.
  EXPECT_EQ(SplitFields("a  b c"), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(SplitFields("  "), (std::vector<std::string>{""}));
  EXPECT_EQ(SplitFields(""), (std::vector<std::string>{""}));
  // The longest numeric start of the text counts and the rest is dropped, so "5e+" is 5 because
  // its exponent has no digits. Text without a numeric start gives 0, including "inf", "nan" and
  // the part of "0x10" before the x. Too large an exponent gives infinity with the sign kept, too
  // small a one gives 0.
  const struct {
    const char* text;
    double value;
  } cases[] = {{"12", 12},
               {"-3.5", -3.5},
               {"+7", 7},
               {".5", 0.5},
               {"-.5", -0.5},
               {"5.", 5},
               {"5e", 5},
               {"5e+", 5},
               {"2e3", 2000},
               {"1.5E-2", 0.015},
               {"1.2.3", 1.2},
               {"12a", 12},
               {"0x10", 0},
               {"abc", 0},
               {"", 0},
               {"-", 0},
               {".", 0},
               {".e5", 0},
               {"+-5", 0},
               {"inf", 0},
               {"nan", 0},
               {"1,5", 1},
               {"1e999", HUGE_VAL},
               {"-1e999", -HUGE_VAL},
               {"1e-999", 0}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.text);
    EXPECT_EQ(detail::LeadingNumber(k.text), k.value);
  }
}

// The reader's own decimal parsing must give the correctly rounded double, as from_chars does,
// for the plain decimals grids are made of.
TEST(AsciiFields, LeadingNumberRoundsCorrectly) {
  // A fixed seed, so that a failing text comes up again in the next run.
  std::mt19937_64 rng(42);
  for (int i = 0; i < 200000; ++i) {
    // At most 15 digits, which keeps the integer below 2^53 and therefore exact in a double; the
    // rounding under test comes from placing the decimal point.
    const std::uint64_t m = rng() % 1'000'000'000'000'000ULL;
    const int decimals = static_cast<int>(rng() % 17);
    std::string text = std::to_string(m);
    if (decimals > 0) {
      if (static_cast<int>(text.size()) <= decimals) {
        // Pads with zeros so that at least one digit stays before the point. For 42 with 5
        // decimals, four zeros give "000042", and the point then goes in at position 1: "0.00042".
        text.insert(0, static_cast<std::size_t>(decimals + 1) - text.size(), '0');
      }
      text.insert(text.size() - static_cast<std::size_t>(decimals), ".");
    }
    if (i % 2) text.insert(0, "-");
    double want = 0;
    std::from_chars(text.data(), text.data() + text.size(), want);
    ASSERT_EQ(detail::LeadingNumber(text), want) << text;
  }
}

// ---- Loading and checks ----------------------------------------------------------------------

class DemLoadTest : public test::SharedStateTest {};

// A grid that passes the checks once its CRS is known: 10 x 10 cells from longitude 7 to 7.1 and
// latitude 45 to 45.1, with values rising from 100 in the north-west corner to 199 in the
// south-east.
std::string TenByTen(const std::string& extra_header = "") {
  std::string s = "ncols 10\nnrows 10\nxllcorner 7\nyllcorner 45\ncellsize 0.01\n" + extra_header;
  for (int i = 0; i < 100; ++i) s += std::to_string(100 + i) + (i % 10 == 9 ? "\n" : " ");
  return s;
}

TEST_F(DemLoadTest, MissingFile) {
  // Pretends that an earlier DEM was loaded, so the last check shows that a failed load clears the
  // flag.
  gDemLoaded = true;
  const auto err = ErrorOf([] { LoadDem("/nonexistent/dem.asc", "Local file"); });
  EXPECT_EQ(err.first, kErrDemProblem);
  EXPECT_EQ(err.second, "File not found: /nonexistent/dem.asc");
  EXPECT_FALSE(gDemLoaded);
}

TEST_F(DemLoadTest, GridWithoutPrjWaitsForAnEpsgCode) {
  ScratchFolder dir;
  // Upper-case extension: still an ASCII grid.
  const std::string path = dir.Write("dem.TXT", TenByTen());
  gDemLoaded = true;  // an earlier DEM
  // An unknown CRS is not an error at this stage: the result is false and the caller is expected
  // to supply a code through CheckDem.
  EXPECT_FALSE(LoadDem(path, "Local file"));
  EXPECT_FALSE(gDemLoaded);
  EXPECT_EQ(gDem.NCols, 10);  // replaced all the same
  EXPECT_EQ(gDemPath, path);
  EXPECT_EQ(gDemSource, "Local file");
  ASSERT_FALSE(log_.lines.empty());
  EXPECT_EQ(log_.lines.front(), "Reading DEM: " + path);
  // The new grid is already in the globals, but point questions stay refused until the checks have
  // passed.
  const auto err = ErrorOf([] { OutletElevation(45.05, 7.05); });
  EXPECT_EQ(err.second, "No DEM loaded.");

  CheckDem(4326);
  EXPECT_TRUE(gDemLoaded);
  EXPECT_EQ(gDem.Epsg, 4326);
  EXPECT_EQ(gDem.CrsName, "WGS 84 (geographic)");
  // The range is available without a separate call because CheckDem also computes the statistics.
  EXPECT_EQ(gDemZMin, 100);
  EXPECT_EQ(gDemZMax, 199);
}

TEST_F(DemLoadTest, GridWithPrjIsCheckedAtOnce) {
  ScratchFolder dir;
  const std::string path = dir.Write("dem.asc", TenByTen());
  dir.Write("dem.prj", "GEOGCS[\"GCS_North_American_1983\",DATUM[\"D_North_American_1983\"]]");
  // With a CRS from the ".prj", LoadDem goes on to the checks itself, so no call of CheckDem
  // follows here.
  EXPECT_TRUE(LoadDem(path, "Copernicus DEM GLO-30 (AWS Open Data)"));
  EXPECT_TRUE(gDemLoaded);
  EXPECT_EQ(gDem.CrsKind, kCrsGeographic);
  EXPECT_EQ(gDemSource, "Copernicus DEM GLO-30 (AWS Open Data)");
}

// A grid that passes the reader but not the checks is read, installed and not loaded.
TEST_F(DemLoadTest, PrjWithGeographicCrsButMetreCoordinates) {
  ScratchFolder dir;
  dir.Write("dem.prj", "GEOGCS[\"WGS 84\"]");
  std::string grid = "ncols 10\nnrows 10\nxllcorner 500000\nyllcorner 4000000\ncellsize 10\n";
  for (int i = 0; i < 100; ++i) grid += "1 ";
  const std::string path = dir.Write("dem.asc", grid);
  // The checks run inside LoadDem here, so their error comes out of the load and not out of a
  // later step.
  const auto err = ErrorOf([&] { LoadDem(path, "Local file"); });
  EXPECT_EQ(err.second,
            "The DEM is declared geographic but its coordinates are not longitude/latitude. "
            "Check its CRS.");
  EXPECT_FALSE(gDemLoaded);
}

TEST_F(DemLoadTest, CrsChecksAndTheirMessages) {
  const std::string unsupported =
      " is not supported. Supported: 4326 (WGS84 lat/long), 326zz/327zz (WGS84 UTM), "
      "269zz (NAD83 UTM), 258zz (ETRS89 UTM). Reproject the DEM in QGIS (Raster > Projections > "
      "Warp) to one of these.";
  const std::string geo_message =
      "The DEM is declared geographic but its coordinates are not longitude/latitude. Check its "
      "CRS.";
  // Coordinates that are valid longitudes and latitudes, so a row using this header depends on the
  // CRS code alone.
  GridHeader unknown = GeoHeader(10, 10, 7, 46, 0.1);
  unknown.CrsKind = kCrsUnknown;
  unknown.Epsg = 0;
  // The headers give the west and north edges; the far edges follow from 10 cells. A west edge of
  // 179.0009 puts the east edge at 180.0009, inside the tolerance, while 179.002 gives 180.002 and
  // is refused. Likewise a north edge of -89.002 puts the south edge at -90.002. In the override
  // row a longitude of 500 would fail as geographic but is accepted once the code says UTM.
  const struct {
    const char* name;
    GridHeader h;
    std::int32_t epsg;
    std::string error;  // empty: passes
  } cases[] = {
      {"unsupported code", unknown, 3005, "EPSG:3005" + unsupported},
      {"code one below the ETRS89 range", unknown, 25827, "EPSG:25827" + unsupported},
      {"no code for an unknown CRS", unknown, 0,
       "The DEM coordinate reference system is unknown or not supported."},
      {"a code makes an unknown CRS known", unknown, 4326, ""},
      {"the user's code overrides the file's", GeoHeader(10, 10, 500, 46, 0.1), 32632, ""},
      {"east edge 0.0009 beyond 180", GeoHeader(10, 10, 179.0009, 46, 0.1), 0, ""},
      {"east edge 0.002 beyond 180", GeoHeader(10, 10, 179.002, 46, 0.1), 0, geo_message},
      {"west edge 0.002 beyond -180", GeoHeader(10, 10, -180.002, 46, 0.1), 0, geo_message},
      {"north edge beyond 90", GeoHeader(10, 10, 0, 90.002, 0.1), 0, geo_message},
      {"south edge beyond -90", GeoHeader(10, 10, 0, -89.002, 0.1), 0, geo_message},
      {"poles and the antimeridian exactly", GeoHeader(10, 10, 170, 90, 1), 0, ""},
      {"9 columns", GeoHeader(9, 1000, 7, 46, 0.001), 0,
       "The DEM is too small (fewer than 10 x 10 cells)."},
      {"9 rows", GeoHeader(1000, 9, 7, 46, 0.001), 0,
       "The DEM is too small (fewer than 10 x 10 cells)."},
      {"a UTM DEM", UtmHeader(10, 10, 500000, 5000000, 10, 33, false), 0, ""},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    // Installed again for each row because CheckDem writes the given code into gDem.
    InstallDem(k.h, std::vector<float>(static_cast<std::size_t>(CellCount(k.h)), 5.0f));
    // Cleared so that a true value afterwards can only come from this row's check.
    gDemLoaded = false;
    const auto err = ErrorOf([&] { CheckDem(k.epsg); });
    EXPECT_EQ(err.second, k.error);
    EXPECT_EQ(gDemLoaded, k.error.empty());
    if (k.epsg > 0) {
      EXPECT_EQ(gDem.Epsg, k.epsg);  // kept even when unsupported
    }
    if (err.first != 0) {
      EXPECT_EQ(err.first, kErrDemProblem);
    }
  }
}

TEST_F(DemLoadTest, NoValidValue) {
  // -9000 lies below the lower limit of -1000 for elevations, so no cell counts as valid.
  InstallDem(UtmHeader(10, 10, 500000, 5000000, 10, 33, false), std::vector<float>(100, -9000.0f));
  const auto err = ErrorOf([] { CheckDem(0); });
  EXPECT_EQ(err.second, "The DEM contains no valid elevation values.");
  EXPECT_FALSE(gDemLoaded);
}

// ---- Statistics and summary --------------------------------------------------------------------

class DemStatsTest : public test::SharedStateTest {};

TEST_F(DemStatsTest, SamplingStepAboveFourMillionCells) {
  // Every odd cell NoData: all cells are sampled below 4 M cells, every second one from 4 M on.
  const struct {
    // 3 x 1333333 is 3,999,999 cells, one below the threshold; 2000 x 2000 is exactly 4,000,000.
    std::int32_t ncols, nrows;
    // With step 1, the odd indices give 1,999,999 NoData cells of 3,999,999. With step 2 only even
    // indices are visited, so none of the gaps is seen and the share is 0.
    double frac;
  } cases[] = {{3, 1333333, 1999999.0 / 3999999.0}, {2000, 2000, 0.0}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.ncols * k.nrows);
    std::vector<float> z(static_cast<std::size_t>(k.ncols) * k.nrows, 10.0f);
    for (std::size_t i = 1; i < z.size(); i += 2) z[i] = kNoData;
    InstallDem(UtmHeader(k.ncols, k.nrows, 500000, 5000000, 1, 33, false), std::move(z));
    // Called directly because CheckDem would refuse the grid with 3 columns as too small.
    ComputeDemStats();
    EXPECT_CLOSE(k.frac, gDemNoDataFrac, 1e-15);
  }
}

// The example of a one-degree tile of one arc-second cells.
TEST_F(DemStatsTest, GeographicSummary) {
  std::vector<float> z(3600u * 3600u, 250.5f);
  z[0] = 12.25f;   // sampled (step 6)
  z[6] = kNoData;  // sampled: one NoData sample in 2,160,000
  z[5] = -20.0f;   // not sampled
  InstallDem(GeoHeader(3600, 3600, 7, 46, 1.0 / 3600), std::move(z));
  CheckDem(0);
  // The minimum is 12.25 and not -20, which shows that index 5 was skipped: 12,960,000 cells with
  // step 6 give 2,160,000 samples.
  EXPECT_EQ(gDemZMin, 12.25);
  EXPECT_EQ(gDemZMax, 250.5);
  EXPECT_CLOSE(1.0 / 2160000, gDemNoDataFrac, 1e-15);
  // One arc second at the middle latitude: 111320 m / 3600 x cos(45.5 deg) = 21.674 m.
  EXPECT_CLOSE(21.674, gDemResM, 5e-4);
  // The width is 3600 x 21.674 m = 78.0 km. The minimum 12.25 appears as 12.3, so a half is
  // rounded up here, where plain printf formatting would give 12.2.
  EXPECT_EQ(DemSummaryText(),
            "Source: Local file\r\n"
            "CRS: WGS 84 (geographic)\r\n"
            "Size: 3600 x 3600 cells (12.96 M)\r\n"
            "Resolution: 1.000\" x 1.000\" (~21.7 m)\r\n"
            "Coverage: lon 7.00000 to 8.00000, lat 45.00000 to 46.00000\r\n"
            "Extent: ~78.0 km x 110.6 km\r\n"
            "Elevation: 12.3 to 250.5 m;  NoData: 0.00 %");
}

TEST_F(DemStatsTest, UtmCoverageBoxAgreesWithProj) {
  // 1000 x 800 cells of 30 m in zone 33 north, from easting 300000 and northing 5200000.
  InstallDem(UtmHeader(1000, 800, 300000, 5200000, 30, 33, false), std::vector<float>(800000, 1));
  // The coverage box is filled in by this call. The far edges are 300000 + 1000 x 30 = 330000 east
  // and 5200000 - 800 x 30 = 5176000 north.
  CheckDem(0);
  // cs2cs EPSG:32633 EPSG:4326 at the corners. West of the central meridian (15 E) the extremes
  // of the box lie on corners: SW 300000 5176000 -> 46.707630294 12.383491602,
  // NW 300000 5200000 -> 46.923381220 12.372998602, NE 330000 5200000 -> 46.931743135
  // 12.766715491, SE 330000 5176000 -> 46.715929754 12.775639320.
  EXPECT_CLOSE(12.372998602, gDemLonMin, 1e-8);
  // The largest longitude comes from the south-east corner but the largest latitude from the
  // north-east one, because UTM grid lines are tilted against the meridians. Two opposite corners
  // would not be enough for the box. The tolerance of 1e-8 degrees is about a millimetre.
  EXPECT_CLOSE(12.775639320, gDemLonMax, 1e-8);
  EXPECT_CLOSE(46.707630294, gDemLatMin, 1e-8);
  EXPECT_CLOSE(46.931743135, gDemLatMax, 1e-8);
  EXPECT_EQ(gDemResM, 30);
  const std::string text = DemSummaryText();
  EXPECT_NE(text.find("CRS: WGS 84 / UTM zone 33N\r\nSize: 1000 x 800 cells (0.80 M)\r\n"
                      "Resolution: 30.00 x 30.00 m\r\nCoverage: lon 12.37300 to 12.77564, lat "
                      "46.70763 to 46.93174\r\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Elevation: 1.0 to 1.0 m;  NoData: 0.00 %"), std::string::npos) << text;
}

TEST_F(DemStatsTest, WarningLines) {
  const struct {
    // Both limits are exclusive: a cell of exactly 250 m is not coarse, and exactly 50 of 100
    // cells is not more than half.
    double cell;
    int nodata;  // of 100 cells
    bool coarse, half;
  } cases[] = {{250, 50, false, false},
               {250.01, 50, true, false},
               {250, 51, false, true},
               {300, 99, true, true}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.cell);
    SCOPED_TRACE(k.nodata);
    std::vector<float> z(100, 3.0f);
    for (int i = 0; i < k.nodata; ++i) z[static_cast<std::size_t>(i)] = kNoData;
    InstallDem(UtmHeader(10, 10, 500000, 5000000, k.cell, 33, false), std::move(z));
    CheckDem(0);
    const std::string text = DemSummaryText();
    const std::string coarse =
        "\r\nWARNING: coarse DEM - small catchments will be poorly resolved.";
    const std::string half = "\r\nWARNING: more than half of the DEM is NoData.";
    EXPECT_EQ(text.find(coarse) != std::string::npos, k.coarse) << text;
    EXPECT_EQ(text.find(half) != std::string::npos, k.half) << text;
    // The warnings bring their own leading line break, so the summary must not end with one.
    EXPECT_NE(text.back(), '\n');
    if (k.coarse && k.half) {
      // When both apply, the coarse warning comes first and the two close the text.
      EXPECT_EQ(text.substr(text.size() - coarse.size() - half.size()), coarse + half);
    }
  }
}

// ---- Point questions -----------------------------------------------------------------------

class DemPointTest : public test::SharedStateTest {
 protected:
  // 3 x 3 cells of 10 m from (0, 30):   1 2 3 / 4 5 6 / 7 8 9
  void SetUp() override {
    SharedStateTest::SetUp();
    // Cell centres lie at 5, 15 and 25 on both axes, with the first row at y = 25. The grid is too
    // small for CheckDem, so these samples are taken without it.
    InstallDem(UtmHeader(3, 3, 0, 30, 10, 33, false), {1, 2, 3, 4, 5, 6, 7, 8, 9});
  }
};

TEST_F(DemPointTest, SampleDemByHand) {
  // Points within half a cell of the border have no neighbour on one side and take the border
  // cell's value, as at (0, 15). The four outer edges still belong to the DEM; a point 0.001
  // beyond them, or NaN, gives NoData.
  const struct {
    const char* name;
    double x, y;
    float z;
  } cases[] = {
      {"a cell centre", 5, 25, 1},
      {"the centre cell", 15, 15, 5},
      {"halfway between two cells", 10, 25, 1.5f},
      // fx = 0.7, fy = 0.8: 0.2 * (0.3 * 1 + 0.7 * 2) + 0.8 * (0.3 * 4 + 0.7 * 5) = 4.1
      {"inside four cells", 12, 17, 4.1f},
      {"west edge at a row centre", 0, 15, 4},
      {"east edge at a row centre", 30, 15, 6},
      {"north-west corner", 0, 30, 1},
      {"south-east corner", 30, 0, 9},
      {"just west of the DEM", -0.001, 15, kNoData},
      {"just east of the DEM", 30.001, 15, kNoData},
      {"just north of the DEM", 15, 30.001, kNoData},
      {"just south of the DEM", 15, -0.001, kNoData},
      {"not a number", std::nan(""), 15, kNoData},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_CLOSE(k.z, SampleDem(k.x, k.y), 1e-5);
  }
}

TEST_F(DemPointTest, SampleDemNextToNoDataTakesTheNearestCorner) {
  // Changes the installed grid in place; SetUp installs a fresh one for the next test.
  gDemZ[1] = kNoData;  // the cell holding 2
  // One NoData cell among the four neighbours turns interpolation off, and the nearest corner
  // decides alone. For (14, 24), tx = (14 - 5) / 10 = 0.9 and ty = (25 - 24) / 10 = 0.1, which
  // picks the second column of the first row: the gap itself.
  const struct {
    const char* name;
    double x, y;
    float z;
  } cases[] = {
      {"nearest corner is valid", 12, 17, 5},                  // tx 0.7, ty 0.8 -> (c1, r1)
      {"nearest corner is the NoData cell", 14, 24, kNoData},  // tx 0.9, ty 0.1 -> (c1, r0)
      {"a half picks the second column", 10, 25, kNoData},     // tx 0.5 -> c1
      {"below a half picks the first", 9.9, 24.9, 1},
      {"away from the NoData cell", 20, 10, 7},  // mean of 5 6 8 9
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_CLOSE(k.z, SampleDem(k.x, k.y), 1e-5);
  }
}

TEST_F(DemPointTest, OutletElevation) {
  InstallDem(GeoHeader(10, 10, 7, 46, 0.1), {});
  gDemZ.assign(100, 0);
  // The value equals row x 10 + column, so a result names the cell it was read from.
  for (int i = 0; i < 100; ++i) gDemZ[static_cast<std::size_t>(i)] = static_cast<float>(i);
  // Row 5, column 5 covers latitudes 45.4 to 45.5 and longitudes 7.5 to 7.6, where the last case
  // puts its outlet.
  gDemZ[55] = kNoData;
  // Needed before the questions below, which would otherwise end in "No DEM loaded."
  CheckDem(0);
  const std::string outside =
      ") lies outside the DEM coverage. Load or download a DEM that covers the outlet AND its "
      "entire upstream area.";
  // Cells include their west edge but not their east edge, so longitude 8.0 would be column 10 and
  // is outside, unlike in SampleDem. Latitude 45.55 falls in row 4, hence 40 at the west edge.
  // Messages show six decimals, so 46.0000001 is reported as 46.000000.
  const struct {
    const char* name;
    double lat, lon;
    float z;
    std::string error;
  } cases[] = {
      {"inside", 45.95, 7.05, 0, ""},
      {"west edge lies in column 0", 45.55, 7.0, 40, ""},
      {"east edge lies outside", 45.55, 8.0, 0, "The outlet (45.550000, 8.000000" + outside},
      {"north of the DEM", 46.0000001, 7.5, 0, "The outlet (46.000000, 7.500000" + outside},
      {"south", 44.99, -7.5, 0, "The outlet (44.990000, -7.500000" + outside},
      {"on NoData", 45.45, 7.55, 0, "The outlet falls on a NoData cell of the DEM."},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    // Starts at a value that no case expects, so the expected 0 of the first case must really come
    // from the call.
    float z = -1;
    const auto err = ErrorOf([&] { z = OutletElevation(k.lat, k.lon); });
    EXPECT_EQ(err.second, k.error);
    if (k.error.empty()) {
      // An exact match: the outlet gets its cell's own value, without interpolation between
      // neighbours.
      EXPECT_EQ(z, k.z);
    }
  }
}

}  // namespace
}  // namespace pontivo::catchment
