// Basemap tiles: the tile arithmetic, the cache rule, and downloads against a loopback server
// (any other host fails the test) with failures, the one-time explanation and the back-off.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../net/loopback_http_server.h"
#include "catchment/net/curl_http_client.h"
#include "catchment/ui/basemap_tiles.h"
#include "support/temp_dir.h"

namespace pontivo::catchment::ui {
namespace {

namespace fs = std::filesystem;
using catchment::test::HttpRoute;
using catchment::test::LoopbackHttpServer;

// Checks tile URL and zoom arithmetic, the test that decides whether a file counts as a PNG, and
// the cached download of tiles. The arithmetic tests call free functions with fixed numbers. The
// download tests share a fixture that wires BasemapTiles to a loopback server through a client
// that counts requests, with a log captured in a vector and a clock the test moves by hand. A tile
// lookup is then judged by its returned path, the request count, the log lines and what is left in
// the cache folder.
std::string PngBytes(std::size_t size) {
  std::string bytes("\x89PNG\r\n\x1a\n", 8);
  bytes.resize(size, '\0');
  return bytes;
}

// An ofstream does not create folders, so the parents are made first. The stream is a temporary
// that closes at the end of its statement, so the bytes are in the file when the caller looks at
// it.
void WriteFile(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

HttpRoute Route(int status, std::string body,
                HttpRoute::Delivery delivery = HttpRoute::Delivery::kWhole) {
  HttpRoute r;
  r.status = status;
  r.body = std::move(body);
  r.delivery = delivery;
  return r;
}

// Refuses every host but the loopback address, then asks libcurl.
class LoopbackOnly : public HttpClient {
 public:
  explicit LoopbackOnly(net::CurlHttpOptions options) : curl_(std::move(options)) {}
  // The limits argument is not passed on, so a transfer runs with the options given to the
  // constructor. A refused request is counted too, because the counter goes up before the host
  // check.
  HttpResult Get(const std::string& url, const std::string& path, const HttpLimits& = {}) override {
    ++requests;
    if (url.rfind("http://127.0.0.1:", 0) != 0) {
      ADD_FAILURE() << "request to a host other than 127.0.0.1: " << url;
      return {};
    }
    return curl_.Get(url, path);
  }
  int requests = 0;

 private:
  net::CurlHttpClient curl_;
};

TEST(TileArithmetic, UrlsAndServerLetters) {
  struct Case {
    std::string address;
    int z, x, y;
    std::string want;
  };
  // The server letter follows (x + y) mod 3: 3 + 5 = 8 leaves 2 and gives c, 3 + 6 = 9 leaves 0
  // and gives a, 3 + 7 = 10 leaves 1 and gives b. An address without placeholders gets /z/x/y.png
  // appended, and a trailing slash is not doubled.
  const Case cases[] = {
      {"https://{s}.tile.example/{z}/{x}/{y}.png", 10, 3, 5, "https://c.tile.example/10/3/5.png"},
      {"https://{s}.tile.example/{z}/{x}/{y}.png", 10, 3, 6, "https://a.tile.example/10/3/6.png"},
      {"https://{s}.tile.example/{z}/{x}/{y}.png", 10, 3, 7, "https://b.tile.example/10/3/7.png"},
      {"https://{s}.tile.example", 1, 0, 1, "https://b.tile.example/1/0/1.png"},
      {"https://tile.example/", 19, 524287, 0, "https://tile.example/19/524287/0.png"},
      {"http://127.0.0.1:81/t?z={z}&x={x}&y={y}", 2, 1, 3, "http://127.0.0.1:81/t?z=2&x=1&y=3"},
  };
  for (const Case& c : cases) EXPECT_EQ(TileUrl(c.address, c.z, c.x, c.y), c.want) << c.address;
}

TEST(TileArithmetic, ColumnsRowsAndAttributions) {
  // Zoom 3 has 2^3 = 8 columns, so -180 degrees is the left edge 0 and longitude 0 falls in the
  // middle, at 4.
  EXPECT_DOUBLE_EQ(LonToTileX(-180, 3), 0);
  EXPECT_DOUBLE_EQ(LonToTileX(0, 3), 4);
  EXPECT_NEAR(LatToTileY(0, 3), 4, 1e-12);
  // Web Mercator cuts the world off at this latitude to make the map square, so it is the top edge
  // of row 0.
  EXPECT_NEAR(LatToTileY(85.0511287798, 1), 0, 1e-6);
  EXPECT_EQ(TileMaxZoom(kBasemapOsm), 19);
  EXPECT_EQ(TileMaxZoom(kBasemapOtm), 17);
  EXPECT_EQ(TileMaxZoom(2), 19);
  EXPECT_EQ(TileAttribution(kBasemapOsm), "\u00A9 OpenStreetMap contributors");
  EXPECT_EQ(TileAttribution(kBasemapOtm),
            "Map data \u00A9 OpenStreetMap contributors, SRTM | Map style \u00A9 OpenTopoMap "
            "(CC-BY-SA)");
}

// Latitude of the northern edge of tile row y at zoom z.
double RowLat(double y, int z) {
  // Inverse Mercator: at zoom 10, y = 512 gives t = 0 and so the equator, while y = 0 gives t = pi
  // and so about 85.05 degrees north.
  const double t = M_PI * (1 - 2 * y / std::pow(2.0, z));
  return std::atan(std::sinh(t)) * 180 / M_PI;
}
double ColLon(double x, int z) { return x / std::pow(2.0, z) * 360 - 180; }

TEST(TileArithmetic, ZoomChoice) {
  // At the equator 156543.03392 / 1024 m per pixel is zoom 10.
  const double scale = 156543.03392 / 1024;
  struct Case {
    int cols, rows;
    int want_z;
  };
  // 9 x 8 = 72 tiles drop one level; 8 x 8 = 64 stay.
  for (const Case c : {Case{9, 8, 9}, Case{8, 8, 10}, Case{1, 1, 10}}) {
    // The box spans cols - 1 tile widths, so it touches exactly cols columns. For 8 it runs from
    // 508.5 to 515.5, columns 508 to 515; for 9 it runs from 508 to 516, columns 508 to 516.
    const double west = ColLon(512 - c.cols / 2.0 + 0.5, 10);
    const double east = ColLon(512 - c.cols / 2.0 + c.cols - 0.5, 10);
    const double north = RowLat(512 - c.rows / 2.0 + 0.5, 10);
    const double south = RowLat(512 + c.rows / 2.0 - 0.5, 10);
    const TileRange r = ChooseTiles(west, east, south, north, scale, kBasemapOsm);
    EXPECT_EQ(r.z, c.want_z) << c.cols << "x" << c.rows;
    // The tile counts in the cases hold at zoom 10 only; one level up, the same box needs fewer
    // tiles.
    if (r.z == 10) {
      EXPECT_EQ(r.Count(), c.cols * c.rows);
    }
    EXPECT_LE(r.Count(), 64);
  }
  // Deep zoom is limited per basemap, a huge scale gives zoom 1 (which may hold all 4 tiles).
  EXPECT_EQ(ChooseTiles(72.8, 72.80001, 19.0, 19.00001, 0.001, kBasemapOsm).z, 19);
  EXPECT_EQ(ChooseTiles(72.8, 72.80001, 19.0, 19.00001, 0.001, kBasemapOtm).z, 17);
  const TileRange world = ChooseTiles(-180, 180, -89, 89, 1e9, kBasemapOsm);
  EXPECT_EQ(world.z, 1);
  EXPECT_EQ(world.Count(), 4);
  // Beyond 85 degrees the box is clamped to the pyramid: rows stay in range.
  const TileRange polar = ChooseTiles(10, 10.5, 86, 89.9, 100, kBasemapOsm);
  EXPECT_GE(polar.y0, 0);
  EXPECT_LE(polar.y1, (1 << polar.z) - 1);
}

TEST(TileCache, PngCheck) {
  pontivo::test::TempDir temp;
  const std::string dir = temp.path().string();
  struct Case {
    std::string bytes;
    bool want;
  };
  // The 60 and 59 byte cases pin the minimum size. The other two are long enough, so they can be
  // rejected only for their leading bytes.
  const Case cases[] = {{PngBytes(60), true},
                        {PngBytes(59), false},
                        {"GIF89a" + std::string(100, 'x'), false},
                        {"\x89PNX" + std::string(100, 'x'), false}};
  int i = 0;
  for (const Case& c : cases) {
    const std::string path = dir + "/" + std::to_string(i++) + ".png";
    WriteFile(path, c.bytes);
    EXPECT_EQ(IsPngFile(path), c.want) << c.bytes.size();
  }
  EXPECT_FALSE(IsPngFile(dir + "/missing.png"));
}

class TileDownloadTest : public ::testing::Test {
 protected:
  TileDownloadTest() {
    // libcurl takes proxy settings from the environment, and a proxy on the test machine could
    // divert the loopback requests. This has to happen before the first transfer.
    for (const char* name :
         {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
      ::unsetenv(name);
    }
    ::setenv("no_proxy", "127.0.0.1,localhost", 1);
    cache_ = temp_.path().string() + "/tiles";
    net::CurlHttpOptions options = net::TileHttpOptions();
    options.total_timeout_s = 2;  // the stalled server gives up quickly
    http_ = std::make_unique<LoopbackOnly>(options);
    // The clock callback reads now_ at each call, so a test moves time by changing that member.
    tiles_ = std::make_unique<BasemapTiles>(
        *http_, TileSettings{server_.base_url() + "{z}/{x}/{y}.png", "", cache_},
        [this](const std::string& line) { log_.push_back(line); }, [this] { return now_; });
  }

  // A cache folder that does not exist yet counts as no part files; iterating over it would throw.
  bool PartFilesLeft() const {
    if (!fs::exists(cache_)) return false;
    for (const auto& e : fs::recursive_directory_iterator(cache_)) {
      if (e.path().string().ends_with(".part")) return true;
    }
    return false;
  }

  pontivo::test::TempDir temp_;
  LoopbackHttpServer server_;
  std::string cache_;
  // Declared before tiles_, which uses this client, so that tiles_ is destroyed first.
  std::unique_ptr<LoopbackOnly> http_;
  std::unique_ptr<BasemapTiles> tiles_;
  std::vector<std::string> log_;
  // In milliseconds: the back-off test adds 29,999 and then 1 to reach 30 s.
  std::int64_t now_ = 5'000'000'000;  // far from zero: no value of the clock is special
};

TEST_F(TileDownloadTest, DownloadThenCacheHit) {
  server_.SetRoute("/10/3/5.png", Route(200, PngBytes(60)));
  const std::string want = cache_ + "/osm/10/3/5.png";
  EXPECT_EQ(tiles_->GetBasemapTile(kBasemapOsm, 10, 3, 5), want);
  EXPECT_TRUE(IsPngFile(want));
  EXPECT_EQ(http_->requests, 1);
  ASSERT_EQ(server_.requests().size(), 1u);
  EXPECT_EQ(server_.requests()[0].user_agent, "Rivolan/1.0.0 (desktop hydrology tool)");
  EXPECT_EQ(tiles_->GetBasemapTile(kBasemapOsm, 10, 3, 5), want);
  EXPECT_EQ(http_->requests, 1);  // served from the cache
  EXPECT_FALSE(PartFilesLeft());
  EXPECT_TRUE(log_.empty());
}

TEST_F(TileDownloadTest, FailuresAreExplainedOnceAndLeaveNoFile) {
  struct Case {
    HttpRoute route;
    std::string reason;  // the reason line starts with this
  };
  // The HTML body is 226 bytes, so it passes the size check and fails on its signature, while the
  // 59 byte body has a valid signature and fails on size. The stalled case leaves the wording
  // after the prefix open.
  const Case cases[] = {
      {Route(404, "no"), "  Reason: HTTP 404"},
      {Route(500, "oops"), "  Reason: HTTP 500"},
      {Route(200, "<html><body>" + std::string(200, 'x') + "</body></html>"),
       "  Reason: the server did not return a PNG image"},
      {Route(200, PngBytes(59)), "  Reason: response too short (59 bytes)"},
      {Route(200, PngBytes(4096), HttpRoute::Delivery::kStall), "  Reason: "},
  };
  int y = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    // Clears both the back-off and the already-explained state left by the previous case. Without
    // it the next lookup would send no request and log nothing.
    tiles_->ResetTileErrors();
    log_.clear();
    // A new row gives each case its own URL and cache path.
    ++y;
    server_.SetRoute("/12/7/" + std::to_string(y) + ".png", c.route);
    EXPECT_EQ(tiles_->GetBasemapTile(kBasemapOsm, 12, 7, y), "");
    const std::string url = server_.base_url() + "12/7/" + std::to_string(y) + ".png";
    const std::string path = cache_ + "/osm/12/7/" + std::to_string(y) + ".png";
    // An assertion that ends the test, because the lines below index into the log.
    ASSERT_EQ(log_.size(), 4u);
    EXPECT_EQ(log_[0], "Basemap tile download failed for " + url);
    EXPECT_EQ(log_[1].rfind(c.reason, 0), 0u) << log_[1];
    EXPECT_GT(log_[1].size(), std::string("  Reason: ").size());
    EXPECT_EQ(log_[2], "  Cache file: " + path);
    EXPECT_EQ(log_[3],
              "  Showing the DEM hillshade instead (processing does not need the basemap). "
              "Check internet/proxy access to the tile server, then choose the basemap again.");
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(PartFilesLeft());
  }
}

TEST_F(TileDownloadTest, BackOffForThirtySecondsThenRetry) {
  server_.SetRoute("/5/1/1.png", Route(500, "down"));
  EXPECT_EQ(tiles_->GetBasemapTile(kBasemapOsm, 5, 1, 1), "");
  EXPECT_EQ(http_->requests, 1);
  EXPECT_EQ(log_.size(), 4u);
  // Within 30 s no other tile is asked for; the cache still serves.
  WriteFile(cache_ + "/osm/5/2/2.png", PngBytes(100));
  now_ += 29'999;
  // This tile has not failed itself: the back-off started by 5/1/1 holds for other tiles of the
  // basemap too.
  EXPECT_EQ(tiles_->GetBasemapTile(kBasemapOsm, 5, 1, 2), "");
  EXPECT_EQ(tiles_->GetBasemapTile(kBasemapOsm, 5, 2, 2), cache_ + "/osm/5/2/2.png");
  EXPECT_EQ(http_->requests, 1);
  // After 30 s it tries again; the new failure is not explained again.
  now_ += 1;
  // The clock now stands exactly 30,000 ms after the failure, so the limit itself already allows a
  // retry.
  EXPECT_EQ(tiles_->GetBasemapTile(kBasemapOsm, 5, 1, 1), "");
  EXPECT_EQ(http_->requests, 2);
  EXPECT_EQ(log_.size(), 4u);
  // A new choice of background retries at once and explains again.
  tiles_->ResetTileErrors();
  // The clock has not moved since the second failure, so the request that follows can only come
  // from the reset.
  server_.SetRoute("/5/1/1.png", Route(200, PngBytes(70)));
  EXPECT_EQ(tiles_->GetBasemapTile(kBasemapOsm, 5, 1, 1), cache_ + "/osm/5/1/1.png");
  EXPECT_EQ(http_->requests, 3);
  server_.SetRoute("/5/1/3.png", Route(404, ""));
  EXPECT_EQ(tiles_->GetBasemapTile(kBasemapOsm, 5, 1, 3), "");
  // Four lines from the first failure and four from this one; the successful download in between
  // adds none.
  EXPECT_EQ(log_.size(), 8u);
}

TEST_F(TileDownloadTest, EmptyAddressIsNoBasemap) {
  // The OpenTopoMap address is empty here.
  for (int x = 0; x < 3; ++x) EXPECT_EQ(tiles_->GetBasemapTile(kBasemapOtm, 4, x, 1), "");
  // Three lookups give no request and no log line, so a basemap without an address is not treated
  // as a failure.
  EXPECT_EQ(http_->requests, 0);
  EXPECT_TRUE(log_.empty());
  // A cached tile still shows.
  WriteFile(cache_ + "/otm/4/0/1.png", PngBytes(60));
  EXPECT_EQ(tiles_->GetBasemapTile(kBasemapOtm, 4, 0, 1), cache_ + "/otm/4/0/1.png");
}

}  // namespace
}  // namespace pontivo::catchment::ui
