// DEM download without a network: tile names and addresses, the area and its tiles with the
// refusals, the mosaic lattice, the cell pick at tile seams, the TIFF check, and the cache and
// cancellation behaviour with a fake HTTP client.

#include "catchment/core/dem_download.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "catchment/core/errors.h"
#include "catchment/core/files.h"
#include "catchment/core/records.h"
#include "download_test_support.h"

namespace pontivo::catchment {
namespace {

using test::DownloadTest;
using test::FolderEntries;
using test::MakeTileBytes;
using test::WriteBytes;

// Runs f and returns the CatchmentError it throws (number 0 when it throws none).
CatchmentError CatchError(const std::function<void()>& f) {
  // Only CatchmentError is caught, so an exception of another type leaves the helper and fails the
  // test that called it.
  try {
    f();
  } catch (const CatchmentError& e) {
    return e;
  }
  // The tests take number 0 to mean that the call was accepted.
  return CatchmentError(0, "no error");
}

// Stands in for the network: it notes each request and lets the test's handler decide the outcome.
// The handler has to write the destination file itself, because the fake creates none.
class FakeHttp : public HttpClient {
 public:
  HttpResult Get(const std::string& url, const std::string& destination_path,
                 const HttpLimits& limits = {}) override {
    // The URL is noted before the handler runs, so urls.size() counts failed requests as well as
    // good ones.
    urls.push_back(url);
    last_limits = limits;
    if (handler) return handler(url, destination_path);
    // Without a handler a request ends as a failure with HTTP code 0, as when no connection is
    // made. A test that expects no traffic can therefore leave the handler unset.
    return {HttpStatus::kFailed, 0, "fake: no handler"};
  }
  std::function<HttpResult(const std::string&, const std::string&)> handler;
  std::vector<std::string> urls;
  HttpLimits last_limits;
};

// The name carries the south-west corner of the one-degree tile in whole degrees, and zero counts
// as N and E. The latitude has two digits and the longitude three, so -1, -1 becomes S01 and W001.
TEST(CopernicusTileNameTest, NamesFollowTheDatasetPattern) {
  struct Case {
    int lat, lon;
    const char* code;
    const char* name;
  } cases[] = {
      {47, 8, "10", "Copernicus_DSM_COG_10_N47_00_E008_00_DEM"},
      {-1, -1, "30", "Copernicus_DSM_COG_30_S01_00_W001_00_DEM"},
      {0, 0, "10", "Copernicus_DSM_COG_10_N00_00_E000_00_DEM"},
      {-12, -123, "30", "Copernicus_DSM_COG_30_S12_00_W123_00_DEM"},
      {89, 179, "10", "Copernicus_DSM_COG_10_N89_00_E179_00_DEM"},
      {-90, -180, "10", "Copernicus_DSM_COG_10_S90_00_W180_00_DEM"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CopernicusTileName(c.lat, c.lon, c.code), c.name);
  }
}

TEST(TileUrlTest, TileLivesInAFolderNamedLikeItselfUnderTheDatasetAddress) {
  // The number in the name is not the one in the dataset's name: GLO-30 (false) uses code 10 and
  // GLO-90 (true) uses code 30.
  EXPECT_EQ(
      TileUrl(47, 8, false),
      "https://copernicus-dem-30m.s3.amazonaws.com/"
      "Copernicus_DSM_COG_10_N47_00_E008_00_DEM/Copernicus_DSM_COG_10_N47_00_E008_00_DEM.tif");
  EXPECT_EQ(
      TileUrl(-1, -1, true),
      "https://copernicus-dem-90m.s3.amazonaws.com/"
      "Copernicus_DSM_COG_30_S01_00_W001_00_DEM/Copernicus_DSM_COG_30_S01_00_W001_00_DEM.tif");
  DemDownloadSettings s;
  // The base address is joined to the tile name as it stands, so it has to end with a slash.
  s.glo90_base_url = "http://127.0.0.1:8080/g90/";
  EXPECT_EQ(TileUrl(0, 0, true, s),
            "http://127.0.0.1:8080/g90/Copernicus_DSM_COG_30_N00_00_E000_00_DEM/"
            "Copernicus_DSM_COG_30_N00_00_E000_00_DEM.tif");
}

// The zone depends on the absolute latitude, and its lower bound belongs to it: 79.99 still gives
// 3 while 80 gives 5, and -50 already gives 1.5. The factors are exact in binary, so comparing for
// equality is sound.
TEST(LonSpacingFactorTest, FollowsTheLatitudeZonesOfTheDatasets) {
  const struct {
    double lat, factor;
  } cases[] = {{0, 1},     {49.999, 1}, {-50, 1.5}, {59.9, 1.5}, {64, 2},  {-70, 3},
               {79.99, 3}, {80, 5},     {84.9, 5},  {85, 10},    {-89, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lat);
    EXPECT_EQ(LonSpacingFactor(c.lat), c.factor);
  }
}

// The half-width is in kilometres. 25 km is about 0.226 degrees of latitude, so the area runs from
// about 47.274 to 47.726 and stays inside the row of tile 47.
TEST(PlanDemDownloadTest, OneTileAroundAPointInsideIt) {
  const DemDownloadArea a = PlanDemDownload(47.5, 8.5, 25, false);
  ASSERT_EQ(a.tiles.size(), 1u);
  EXPECT_EQ(a.tiles[0], (DemTile{47, 8}));
  // 110.574 is the number of kilometres in one degree of latitude, so the full height is 50 /
  // 110.574, about 0.452 degrees.
  EXPECT_NEAR(a.north - a.south, 2 * 25 / 110.574, 1e-12);

  // The lattice edges lie on whole multiples of the cells, just outside the area.
  const GridHeader h = MosaicHeader(a, 47.5, false);
  // GLO-30 has cells of one arc second. At 47.5 degrees the longitude factor is 1, so both
  // spacings are equal.
  EXPECT_EQ(h.CellY, 1.0 / 3600);
  EXPECT_EQ(h.CellX, 1.0 / 3600);
  // The edge divided by the cell size must be a whole number, but the division rounds, hence the
  // tolerance of a millionth of a cell.
  EXPECT_NEAR(h.XMin / h.CellX, std::round(h.XMin / h.CellX), 1e-6);
  EXPECT_NEAR(h.YMax / h.CellY, std::round(h.YMax / h.CellY), 1e-6);
  // Each pair of checks pins an edge to one lattice line: it may not lie inside the area, and
  // moving it one cell inwards would cut into the area.
  EXPECT_LE(h.XMin, a.west);
  EXPECT_GT(h.XMin + h.CellX, a.west);
  EXPECT_GE(h.YMax, a.north);
  EXPECT_LT(h.YMax - h.CellY, a.north);
  // The far edges cover the area by less than one cell.
  EXPECT_GE(h.XMin + h.NCols * h.CellX, a.east);
  EXPECT_LT(h.XMin + (h.NCols - 1) * h.CellX, a.east);
  EXPECT_LE(h.YMax - h.NRows * h.CellY, a.south);
  EXPECT_GT(h.YMax - (h.NRows - 1) * h.CellY, a.south);
  EXPECT_EQ(h.CrsKind, kCrsGeographic);
  EXPECT_EQ(h.Epsg, 4326);
}

// 30 km is about 0.271 degrees, so the latitudes run from about -0.171 to 0.371 and touch rows -1
// and 0. The order matters beyond this test: the cancellation test expects S01 W001 to be the
// first tile fetched.
TEST(PlanDemDownloadTest, TilesRunSouthRowFirstAndWestToEast) {
  const DemDownloadArea a = PlanDemDownload(0.1, 0.1, 30, false);
  const std::vector<DemTile> expected = {{-1, -1}, {-1, 0}, {0, -1}, {0, 0}};
  EXPECT_EQ(a.tiles, expected);
  EXPECT_EQ(CopernicusTileName(a.tiles[1].lat, a.tiles[1].lon, "10"),
            "Copernicus_DSM_COG_10_S01_00_E000_00_DEM");
}

TEST(PlanDemDownloadTest, EdgeOnAWholeDegreeDoesNotPullInTheNextTile) {
  // Half-width chosen so that the north edge lands on 1 degree (to rounding): still one row.
  const double half = 0.5 * 110.574;
  // 0.5 + 55.287 / 110.574 gives 1, and a plain floor of that edge would ask for row 1, of which
  // the area covers nothing.
  const DemDownloadArea a = PlanDemDownload(0.5, 0.5, half, false);
  for (const DemTile& t : a.tiles) EXPECT_LE(t.lat, 0);
}

// Latitude 64.2 lies in the zone with factor 2 and latitude 86 in the one with factor 10. Only the
// longitude spacing widens; the latitude spacing stays at one arc second for GLO-30 and three for
// GLO-90.
TEST(PlanDemDownloadTest, HighLatitudesWidenTheLongitudeSpacing) {
  const DemDownloadArea a = PlanDemDownload(64.2, 10.5, 10, false);
  const GridHeader h = MosaicHeader(a, 64.2, false);
  EXPECT_DOUBLE_EQ(h.CellX, 2 * h.CellY);
  const GridHeader far_north = MosaicHeader(PlanDemDownload(86, 10.5, 10, true), 86, true);
  EXPECT_DOUBLE_EQ(far_north.CellY, 3.0 / 3600);
  EXPECT_DOUBLE_EQ(far_north.CellX, 10 * far_north.CellY);
}

TEST(PlanDemDownloadTest, RefusalsAndTheirLimits) {
  const std::string half30 = "Download half-width must be between 1 and 60 km for GLO-30.";
  const std::string half90 = "Download half-width must be between 1 and 150 km for GLO-90.";
  const std::string meridian = "Areas crossing the 180 degree meridian are not supported.";
  const std::string tiles = "The requested area needs more than 16 tiles; reduce the size.";
  // At the equator 20 km is about 0.18 degrees, so 179.9 passes 180, while 10 km ends near 179.99.
  // A half-width of 150 km around 0, 0 reaches about 1.36 degrees each way, which touches tiles -2
  // to 1 on both axes, 16 in all. At latitude 40 the degrees of longitude are shorter: about 1.76
  // degrees each way around 0.5 touches columns -2 to 2, and with four rows that makes 20 tiles.
  // NaN needs its own case because comparisons such as half < 1 are false for it.
  const struct {
    const char* name;
    double lat, lon, half;
    bool glo90;
    std::string message;  // empty: accepted
  } cases[] = {
      {"half-width below 1 km", 47.5, 8.5, 0.5, false, half30},
      {"1 km", 47.5, 8.5, 1, false, ""},
      {"60 km on GLO-30", 47.5, 8.5, 60, false, ""},
      {"61 km on GLO-30", 47.5, 8.5, 61, false, half30},
      {"61 km on GLO-90", 47.5, 8.5, 61, true, ""},
      {"151 km on GLO-90", 47.5, 8.5, 151, true, half90},
      {"not a number", 47.5, 8.5, std::nan(""), false, half30},
      {"east past 180", 0, 179.9, 20, false, meridian},
      {"west past -180", 0, -179.95, 10, false, meridian},
      {"close to 180 but inside", 0, 179.9, 10, false, ""},
      {"exactly 16 tiles", 0, 0, 150, true, ""},
      {"17 tiles or more", 40, 0.5, 150, true, tiles},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CatchmentError e = CatchError([&] { PlanDemDownload(c.lat, c.lon, c.half, c.glo90); });
    if (c.message.empty()) {
      EXPECT_EQ(e.number(), 0) << e.what();
    } else {
      EXPECT_EQ(e.number(), kErrDownload);
      EXPECT_EQ(e.description(), c.message);
    }
  }
  EXPECT_EQ(PlanDemDownload(0, 0, 150, true).tiles.size(), 16u);
}

// 1 km south of -89.895 would be about -89.904, so the south edge is held at -89.9. One kilometre
// of longitude here would span nearly 5 degrees, yet just the columns on either side of 0 are
// expected, so the widening near the pole has to be bounded too.
TEST(PlanDemDownloadTest, PolarAreasAreHeldInsideTheDataset) {
  const DemDownloadArea a = PlanDemDownload(-89.895, 0, 1, true);
  EXPECT_EQ(a.south, -89.9);
  const std::vector<DemTile> expected = {{-90, -1}, {-90, 0}};
  EXPECT_EQ(a.tiles, expected);
}

// The pick along one tile axis: nearest cell, ties to the lower index, one cell of clamping.
TEST(PickTileCellTest, NearestCellWithTieBreakAndClamp) {
  // pos counts cells from the tile's west or north edge, so cell 3 covers 3 to 4 and position 3.0
  // is the tie between cells 2 and 3. A tie has a small tolerance: 1e-9 past it still gives 2, but
  // 3.00001 gives 3. The result -1 means that the tile has no cell for the position. NaN and 1e300
  // must be turned away before any conversion to int, which is undefined for them.
  const struct {
    double pos;
    int n, cell;
  } cases[] = {
      {0.5, 10, 0},     {3.3, 10, 3},        {9.99, 10, 9},
      {3.0, 10, 2},     {3.0 + 1e-9, 10, 2}, {3.0 - 1e-9, 10, 2},  // a tie goes west/north
      {3.00001, 10, 3}, {0.0, 10, 0},        {-0.5, 10, 0},        // half a cell outside
      {10.0, 10, 9},    {10.49, 10, 9},      {10.99, 10, 9},       // the far edge clamps
      {-1.5, 10, -1},   {11.5, 10, -1},      {std::nan(""), 10, -1},
      {1e300, 10, -1},  {0.5, 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "pos " << c.pos << " n " << c.n);
    EXPECT_EQ(detail::PickTileCell(c.pos, c.n), c.cell);
  }
}

TEST(UrlHostTest, HostWithoutSchemePortOrPath) {
  EXPECT_EQ(detail::UrlHost("https://copernicus-dem-30m.s3.amazonaws.com/a/b.tif"),
            "copernicus-dem-30m.s3.amazonaws.com");
  // The port is dropped, and in the cases below also a user name before the @. For an IPv6 address
  // the brackets stay, and the colons inside them must not be taken for the start of a port.
  EXPECT_EQ(detail::UrlHost("http://127.0.0.1:8080/x"), "127.0.0.1");
  EXPECT_EQ(detail::UrlHost("http://user@host.example:1/x"), "host.example");
  EXPECT_EQ(detail::UrlHost("http://[::1]:80/x"), "[::1]");
}

TEST(DemCacheFolderTest, LivesUnderTheHomeFolder) {
  EXPECT_EQ(DemCacheFolder("/home/eng"), "/home/eng/.rivolan/dem_cache");
  // A slash at the end of the home folder is not doubled, and the root folder alone works as well.
  EXPECT_EQ(DemCacheFolder("/home/eng/"), "/home/eng/.rivolan/dem_cache");
  EXPECT_EQ(DemCacheFolder("/"), "/.rivolan/dem_cache");
}

using IsTiffFileTest = DownloadTest;

TEST_F(IsTiffFileTest, LooksAtSizeAndTheFirstFourBytes) {
  // Twelve bytes after the four of the mark make 16, the smallest size accepted; the 15-byte case
  // falls just below it. The byte beside the 42 is 5 or 7 in the accepted cases, so its value does
  // not matter. The lengths are passed to std::string because a literal with a zero byte would
  // otherwise end there.
  const std::string pad(12, '\0');
  const struct {
    const char* name;
    std::string bytes;
    bool tiff;
  } cases[] = {
      {"little-endian", std::string("II*\x05", 4) + pad, true},
      {"big-endian", std::string("MM\x07*", 4) + pad, true},
      {"15 bytes", std::string("II*\0", 4) + std::string(11, '\0'), false},
      {"little-endian mark with 42 in the wrong place", std::string("II\0*", 4) + pad, false},
      {"html page", "<html><body>Access denied</body></html>", false},
      {"empty", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = scratch_ / "f.tif";
    WriteBytes(path, c.bytes);
    EXPECT_EQ(IsTiffFile(path), c.tiff);
  }
  // A missing file, a folder and an empty path all give false and no exception.
  EXPECT_FALSE(IsTiffFile(scratch_ / "missing.tif"));
  EXPECT_FALSE(IsTiffFile(scratch_.path()));
  EXPECT_FALSE(IsTiffFile(""));
}

// A small valid tile for the fake client to hand out.
class FakeDownloadTest : public DownloadTest {
 protected:
  void SetUp() override {
    // The base class has to run first, since it resets the shared state and clears the proxy
    // variables.
    DownloadTest::SetUp();
    settings_.home_folder = scratch_ / "home";
    // A tile of 10 x 10 cells of 0.1 degree, with values from 500 to 518, placed at 47 N 8 E.
    tile_bytes_ = MakeTileBytes(scratch_ / "tile.tif", 47, 8, 10,
                                [](int r, int c) { return static_cast<float>(500 + r + c); });
    // This is just the path. The folder does not exist yet, so a test that plants a file in it has
    // to create it first.
    cache_ = DemCacheFolder(settings_.home_folder);
  }
  // A handler that serves the tile for every URL.
  HttpResult ServeTile(const std::string&, const std::string& dest) {
    // The bytes are the same whatever the URL, so the content fits its name only for the tile at
    // 47, 8.
    WriteBytes(dest, tile_bytes_);
    return {HttpStatus::kOk, 200, ""};
  }

  DemDownloadSettings settings_;
  std::string tile_bytes_;
  std::string cache_;
};

TEST_F(FakeDownloadTest, CachedTileIsUsedWithoutAnyRequest) {
  MakeDirs(cache_);
  const std::string name = "Copernicus_DSM_COG_10_N47_00_E008_00_DEM.tif";
  WriteBytes(cache_ + "/" + name, tile_bytes_);
  FakeHttp http;
  // The folder "out" does not exist beforehand, so the download has to create it.
  const std::string out = scratch_ / "out/dem.tif";
  DownloadDem(47.5, 8.5, 5, out, false, http, settings_);
  // The client has no handler, so a request would have been answered with a failure.
  EXPECT_TRUE(http.urls.empty());
  EXPECT_EQ(log_.lines.at(1), "  Copernicus_DSM_COG_10_N47_00_E008_00_DEM.tif: using cached copy");
  EXPECT_TRUE(FileExists(out));
  // A text file with the same stem is written next to the GeoTIFF.
  EXPECT_TRUE(FileExists(scratch_ / "out/dem.txt"));
}

TEST_F(FakeDownloadTest, DamagedCachedTileIsFetchedAgain) {
  MakeDirs(cache_);
  const std::string local = cache_ + "/Copernicus_DSM_COG_10_N47_00_E008_00_DEM.tif";
  WriteBytes(local, "II*\0short");  // the first bytes of a TIFF, but cut off at 9 bytes
  FakeHttp http;
  http.handler = [&](const std::string& u, const std::string& d) { return ServeTile(u, d); };
  DownloadDem(47.5, 8.5, 5, scratch_ / "dem.tif", false, http, settings_);
  // The area needs one tile, so a single request shows that the damaged copy was rejected and
  // fetched just once.
  EXPECT_EQ(http.urls.size(), 1u);
  EXPECT_EQ(test::Slurp(local), tile_bytes_);
  // The tile is the sole entry, so no partial file is left beside it.
  EXPECT_EQ(FolderEntries(cache_),
            std::set<std::string>{"Copernicus_DSM_COG_10_N47_00_E008_00_DEM.tif"});
}

TEST_F(FakeDownloadTest, CancelAfterATileWritesNothingAndKeepsTheCache) {
  FakeHttp http;
  http.handler = [&](const std::string& u, const std::string& d) {
    // The flag is shared program state; the fixture's TearDown resets it for the next test.
    gCancel = true;  // the user presses Cancel during the first download
    return ServeTile(u, d);
  };
  const std::string out = scratch_ / "dem.tif";
  const CatchmentError e =
      CatchError([&] { DownloadDem(0.1, 0.1, 30, out, false, http, settings_); });
  EXPECT_EQ(e.number(), kErrCancelled);
  // The area needs four tiles. The one in progress is completed and kept, and the flag stops the
  // work before the second request.
  EXPECT_EQ(http.urls.size(), 1u);
  EXPECT_FALSE(FileExists(out));
  EXPECT_FALSE(FileExists(scratch_ / "dem.txt"));
  EXPECT_EQ(FolderEntries(cache_),
            std::set<std::string>{"Copernicus_DSM_COG_10_S01_00_W001_00_DEM.tif"});
}

TEST_F(FakeDownloadTest, EveryTileMissingIsRefused) {
  FakeHttp http;
  // A tile that is not found does not end the download, since ocean tiles are normally absent. All
  // four are asked for, and the refusal comes only because none of them arrived.
  http.handler = [](const std::string&, const std::string&) {
    return HttpResult{HttpStatus::kNotFound, 404, "HTTP 404"};
  };
  const CatchmentError e =
      CatchError([&] { DownloadDem(0.1, 0.1, 30, scratch_ / "dem.tif", false, http, settings_); });
  EXPECT_EQ(e.number(), kErrDownload);
  EXPECT_EQ(e.description(),
            "No DEM tiles are available for this area (ocean, or tiles not public). Try GLO-90, "
            "or supply your own GeoTIFF.");
  EXPECT_EQ(http.urls.size(), 4u);
  EXPECT_TRUE(FolderEntries(cache_).empty());
  EXPECT_FALSE(FileExists(scratch_ / "dem.tif"));
}

// What the client reports, and what the download makes of it.
TEST_F(FakeDownloadTest, OutcomesOfOneTile) {
  // The fake client never contacts this address. The last part of the path becomes the file name
  // in the cache, and the host without its port appears in the access-denied message.
  const std::string url = "http://127.0.0.1:9/x/Copernicus_DSM_COG_10_N47_00_E008_00_DEM.tif";
  const std::string failed_tail =
      "). Check the internet connection and proxy settings, or download the DEM manually and "
      "load it as a local GeoTIFF.";
  // Neither the status nor the content decides alone. NoSuchKey in the body turns a failed request
  // into a missing tile, a failed transfer stays a failure even if the file starts like a TIFF,
  // and a successful one is refused when the file is not a TIFF.
  const struct {
    const char* name;
    HttpResult result;
    std::string body;     // what the client left in the destination file
    std::string message;  // "" = no tile, "tile" = the tile
  } cases[] = {
      {"tile", {HttpStatus::kOk, 200, ""}, tile_bytes_, "tile"},
      {"not found", {HttpStatus::kNotFound, 404, "HTTP 404"}, "", ""},
      {"NoSuchKey in an error body",
       {HttpStatus::kFailed, 400, "HTTP 400"},
       "<Error><Code>NoSuchKey</Code></Error>",
       ""},
      {"forbidden",
       {HttpStatus::kFailed, 403, "HTTP 403"},
       "",
       "Access denied (HTTP 403) for " + url +
           ". A firewall or proxy may be blocking 127.0.0.1. Download the DEM manually and load "
           "it as a local GeoTIFF."},
      {"server error",
       {HttpStatus::kFailed, 500, "HTTP 500"},
       "",
       "Download failed for " + url + " (HTTP 500" + failed_tail},
      {"no connection",
       {HttpStatus::kFailed, 0, "Failed to connect"},
       "",
       "Download failed for " + url + " (Failed to connect" + failed_tail},
      {"cut short with the TIFF mark already written",
       {HttpStatus::kFailed, 200, "transfer closed"},
       tile_bytes_.substr(0, 100),
       "Download failed for " + url + " (transfer closed" + failed_tail},
      {"a web page instead of a tile",
       {HttpStatus::kOk, 200, ""},
       "<html><body>Please log in to the proxy</body></html>",
       "Download failed for " + url + " (the server did not return a GeoTIFF file" + failed_tail},
  };
  const std::string local = cache_ + "/Copernicus_DSM_COG_10_N47_00_E008_00_DEM.tif";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The tile stored by the first case would otherwise break the later checks for an empty
    // folder.
    std::filesystem::remove_all(cache_);
    MakeDirs(cache_);
    FakeHttp http;
    http.handler = [&](const std::string&, const std::string& dest) {
      // The client writes to a ".part" name, and the final name appears only once the tile is
      // accepted, so an interrupted transfer cannot pass for a cached tile.
      EXPECT_EQ(dest, local + ".part");
      // With an empty body no file is created, so the download must also cope with a destination
      // that does not exist.
      if (!c.body.empty()) WriteBytes(dest, c.body);
      return c.result;
    };
    std::string got;
    const CatchmentError e = CatchError([&] { got = DownloadTile(url, cache_, http); });
    if (c.message == "tile") {
      EXPECT_EQ(e.number(), 0) << e.what();
      EXPECT_EQ(got, local);
      EXPECT_EQ(FolderEntries(cache_),
                std::set<std::string>{"Copernicus_DSM_COG_10_N47_00_E008_00_DEM.tif"});
    } else if (c.message.empty()) {
      EXPECT_EQ(e.number(), 0) << e.what();
      // A missing tile is a normal result: an empty path and a log line, with no exception.
      EXPECT_EQ(got, "");
      EXPECT_EQ(log_.lines.back(),
                "  Copernicus_DSM_COG_10_N47_00_E008_00_DEM.tif: not available (ocean or "
                "non-public tile) - treated as NoData");
      EXPECT_TRUE(FolderEntries(cache_).empty());
    } else {
      EXPECT_EQ(e.number(), kErrDownload);
      EXPECT_EQ(e.description(), c.message);
      EXPECT_TRUE(FolderEntries(cache_).empty()) << "nothing may stay in the cache";
    }
  }
}

}  // namespace
}  // namespace pontivo::catchment
