// The whole download through libcurl against a loopback server that publishes 2 x 2 small tiles
// (one of them missing, as over the ocean): cache, mosaic, seams, attribution file, log and
// progress, and the refused and failed requests with their messages. Only 127.0.0.1 is used.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "../../support/digit_pattern.h"
#include "catchment/core/dem_download.h"
#include "catchment/core/errors.h"
#include "catchment/core/files.h"
#include "catchment/core/geotiff_reader.h"
#include "catchment/core/records.h"
#include "catchment/net/curl_http_client.h"
#include "download_test_support.h"
#include "loopback_http_server.h"

namespace pontivo::catchment {
namespace {

using test::FolderEntries;
using test::HttpRoute;
using test::LoopbackHttpServer;
using test::RefusingPort;
using test::Slurp;

// Tiles of 20 x 20 cells of 0.05 degree; cell (r, c) of tile t holds kBase[t] + 100 r + c, so
// every mosaic value tells which tile and which tile cell it came from.
constexpr int kTileCells = 20;
constexpr double kTileCell = 1.0 / kTileCells;

struct TestTile {
  int lat, lon;
  float base;  // 0: the server has no such tile
};
constexpr TestTile kTiles[] = {{-1, -1, 100}, {-1, 0, 2100}, {0, -1, 0}, {0, 0, 4100}};

std::string TileName(int lat, int lon) { return CopernicusTileName(lat, lon, "30") + ".tif"; }
std::string TilePath(int lat, int lon) {
  const std::string name = CopernicusTileName(lat, lon, "30");
  return "/glo90/" + name + "/" + name + ".tif";
}

struct Decoded {
  int tile = -1;  // index into kTiles
  int r = -1, c = -1;
};
Decoded Decode(float v) {
  Decoded d;
  for (int t = 0; t < 4; ++t) {
    const float rest = v - kTiles[t].base;
    if (kTiles[t].base > 0 && rest >= 0 && rest < 2000) {
      d.tile = t;
      d.r = static_cast<int>(rest) / 100;
      d.c = static_cast<int>(rest) % 100;
    }
  }
  return d;
}

class LoopbackDownloadTest : public test::DownloadTest {
 protected:
  void SetUp() override {
    DownloadTest::SetUp();
    for (const TestTile& t : kTiles) {
      if (t.base == 0) continue;
      const float base = t.base;
      const std::string bytes = test::MakeTileBytes(
          scratch_ / "made.tif", t.lat, t.lon, kTileCells,
          [base](int r, int c) { return base + static_cast<float>(100 * r + c); });
      served_[TilePath(t.lat, t.lon)] = bytes;
      server_.SetRoute(TilePath(t.lat, t.lon), {200, bytes, "", HttpRoute::Delivery::kWhole});
    }
    settings_.glo30_base_url = server_.base_url() + "glo30/";
    settings_.glo90_base_url = server_.base_url() + "glo90/";
    settings_.home_folder = scratch_ / "home";
    cache_ = scratch_.path() + "/home/.rivolan/dem_cache";
    out_ = scratch_ / "maps/mosaic.tif";
  }

  // The 2 x 2 tile request: centre (0.1, 0.1), 30 km, GLO-90.
  void Download() { DownloadDem(0.1, 0.1, 30, out_, true, http_, settings_); }

  CatchmentError DownloadError() {
    try {
      Download();
    } catch (const CatchmentError& e) {
      return e;
    }
    return CatchmentError(0, "no error");
  }

  LoopbackHttpServer server_;
  net::CurlHttpClient http_;
  DemDownloadSettings settings_;
  std::string cache_;
  std::string out_;
  std::map<std::string, std::string> served_;  // path -> tile bytes
};

TEST_F(LoopbackDownloadTest, MosaicOfThreeTilesAndOneOceanTile) {
  Download();

  // The cache keeps the three tiles under their own names and nothing else.
  EXPECT_EQ(FolderEntries(cache_),
            (std::set<std::string>{TileName(-1, -1), TileName(-1, 0), TileName(0, 0)}));
  EXPECT_EQ(Slurp(cache_ + "/" + TileName(-1, 0)), served_.at(TilePath(-1, 0)));

  // Every tile was asked for once, with the tool's User-Agent.
  const auto requests = server_.requests();
  ASSERT_EQ(requests.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(requests[i].method, "GET");
    EXPECT_EQ(requests[i].path, TilePath(kTiles[i].lat, kTiles[i].lon));
    EXPECT_EQ(requests[i].user_agent, "Rivolan/1.0.0 (desktop hydrology tool)");
  }

  // The mosaic: on the GLO-90 lattice, geographic, just around the requested square.
  GridHeader h;
  std::vector<float> z;
  ReadGeoTiff(out_, h, z);
  EXPECT_EQ(h.NCols, 648);
  EXPECT_EQ(h.NRows, 652);
  EXPECT_DOUBLE_EQ(h.CellX, 3.0 / 3600);
  EXPECT_DOUBLE_EQ(h.CellY, 3.0 / 3600);
  EXPECT_NEAR(h.XMin * 1200, std::round(h.XMin * 1200), 1e-6);
  EXPECT_NEAR(h.YMax * 1200, std::round(h.YMax * 1200), 1e-6);
  EXPECT_EQ(h.CrsKind, kCrsGeographic);
  EXPECT_EQ(h.Epsg, 4326);

  // Each cell holds the nearest cell of the tile whose degree square holds its centre; the ocean
  // square is NoData, and nothing else is: no line of NoData along the seams.
  int wrong = 0;
  for (int r = 0; r < h.NRows; ++r) {
    for (int c = 0; c < h.NCols; ++c) {
      const double xc = CellCentreX(h, c);
      const double yc = CellCentreY(h, r);
      const int lat = static_cast<int>(std::floor(yc));
      const int lon = static_cast<int>(std::floor(xc));
      const float v = z[static_cast<std::size_t>(CellIndex(h, r, c))];
      if (lat == 0 && lon == -1) {
        if (IsValidZ(v)) ++wrong;
        continue;
      }
      const Decoded d = Decode(v);
      const int tr =
          std::min(kTileCells - 1, static_cast<int>(std::lround((lat + 1 - yc) / kTileCell)));
      const int tc =
          std::min(kTileCells - 1, static_cast<int>(std::lround((xc - lon) / kTileCell)));
      if (d.tile < 0 || kTiles[d.tile].lat != lat || kTiles[d.tile].lon != lon || d.r != tr ||
          d.c != tc) {
        if (++wrong <= 5) ADD_FAILURE() << "cell " << r << "," << c << " holds " << v;
      }
    }
  }
  EXPECT_EQ(wrong, 0);

  // The seams, read by hand. Columns either side of longitude 0 in a southern row: the last
  // column of the western tile meets the first of the eastern one.
  int c_west = 0;
  while (CellCentreX(h, c_west + 1) < 0) ++c_west;
  int r_north = 0;
  while (CellCentreY(h, r_north + 1) > 0) ++r_north;
  const auto at = [&](int r, int c) {
    return Decode(z[static_cast<std::size_t>(CellIndex(h, r, c))]);
  };
  const Decoded w = at(r_north + 5, c_west);
  const Decoded e = at(r_north + 5, c_west + 1);
  EXPECT_EQ(w.tile, 0);
  EXPECT_EQ(w.c, kTileCells - 1);
  EXPECT_EQ(e.tile, 1);
  EXPECT_EQ(e.c, 0);
  EXPECT_EQ(w.r, e.r);
  // Rows either side of latitude 0 east of the seam: the last row of the northern tile meets the
  // first row of the southern one.
  const Decoded n = at(r_north, c_west + 5);
  const Decoded s = at(r_north + 1, c_west + 5);
  EXPECT_EQ(n.tile, 3);
  EXPECT_EQ(n.r, kTileCells - 1);
  EXPECT_EQ(s.tile, 1);
  EXPECT_EQ(s.r, 0);
  EXPECT_EQ(n.c, s.c);
  // The outermost rows and columns of the mosaic are data too.
  EXPECT_GE(at(h.NRows - 1, 0).tile, 0);
  EXPECT_GE(at(h.NRows - 1, h.NCols - 1).tile, 0);
  EXPECT_GE(at(0, h.NCols - 1).tile, 0);

  // The text file beside it: source, attribution, time, each line ended with CR LF.
  const std::string text = Slurp(scratch_ / "maps/mosaic.txt");
  EXPECT_TRUE(pontivo::test::MatchesDigitPattern(
      text,
      "Source: Copernicus DEM GLO-90 (AWS Registry of Open Data, "
      "https://registry.opendata.aws/copernicus-dem/)\r\n"
      "Attribution: Copernicus DEM (c) DLR e.V. 2010-2014 and (c) Airbus Defence and "
      "Space GmbH 2014-2018, provided under COPERNICUS by the European Union and ESA\r\n"
      "Downloaded: ####-##-## ##:##:##\r\n"))
      << text;

  // The log and the progress.
  const std::vector<std::string> lines = {
      "Downloading Copernicus DEM GLO-90 for W-0.1695 S-0.1713 E0.3695 N0.3713 (4 tile(s))",
      "  " + TileName(-1, -1) + ": downloading ...",
      "  " + TileName(-1, 0) + ": downloading ...",
      "  " + TileName(0, -1) + ": downloading ...",
      "  " + TileName(0, -1) + ": not available (ocean or non-public tile) - treated as NoData",
      "  " + TileName(0, 0) + ": downloading ...",
      "Mosaicking 3 tile(s) into 648 x 652 cells ...",
      "  reading " + TileName(-1, -1) + " ...",
      "  reading " + TileName(-1, 0) + " ...",
      "  reading " + TileName(0, 0) + " ...",
      "DEM saved: " + out_,
      std::string("Attribution: ") + kCopernicusAttribution,
  };
  EXPECT_EQ(log_.lines, lines);
  EXPECT_EQ(log_.progress, (std::vector<std::int32_t>{20, 35, 50, 65, 72, 80, 95, 100}));
}

TEST_F(LoopbackDownloadTest, SecondRequestTakesTheTilesFromTheCache) {
  Download();
  const std::string first = Slurp(out_);
  log_.lines.clear();
  Download();
  const auto requests = server_.requests();
  ASSERT_EQ(requests.size(), 5u);  // only the ocean tile is asked for again
  EXPECT_EQ(requests.back().path, TilePath(0, -1));
  EXPECT_EQ(log_.lines.at(1), "  " + TileName(-1, -1) + ": using cached copy");
  EXPECT_EQ(log_.lines.at(2), "  " + TileName(-1, 0) + ": using cached copy");
  EXPECT_EQ(log_.lines.at(5), "  " + TileName(0, 0) + ": using cached copy");
  EXPECT_EQ(Slurp(out_), first);
}

// A tile cut off mid-transfer fails the request and leaves nothing in the cache, not even its
// partial file; the next request fetches it whole.
TEST_F(LoopbackDownloadTest, TruncatedTileNeverLandsInTheCache) {
  const std::string whole = served_.at(TilePath(-1, -1));
  server_.SetRoute(TilePath(-1, -1), {200, whole, "", HttpRoute::Delivery::kCutShort});
  const CatchmentError e = DownloadError();
  EXPECT_EQ(e.number(), kErrDownload);
  const std::string url = settings_.glo90_base_url + TilePath(-1, -1).substr(7);
  EXPECT_EQ(e.description().rfind("Download failed for " + url + " (", 0), 0u) << e.what();
  EXPECT_TRUE(FolderEntries(cache_).empty());
  EXPECT_FALSE(FileExists(out_));

  server_.SetRoute(TilePath(-1, -1), {200, whole, "", HttpRoute::Delivery::kWhole});
  Download();
  EXPECT_EQ(Slurp(cache_ + "/" + TileName(-1, -1)), whole);
}

TEST_F(LoopbackDownloadTest, FailedRequestsAndTheirMessages) {
  const std::string tail =
      "). Check the internet connection and proxy settings, or download the DEM manually and "
      "load it as a local GeoTIFF.";
  const std::string url1 = settings_.glo90_base_url + TilePath(-1, 0).substr(7);

  {
    SCOPED_TRACE("server error on the second tile");
    server_.SetRoute(TilePath(-1, 0),
                     {500, "<Error>InternalError</Error>", "", HttpRoute::Delivery::kWhole});
    const CatchmentError e = DownloadError();
    EXPECT_EQ(e.number(), kErrDownload);
    EXPECT_EQ(e.description(), "Download failed for " + url1 + " (HTTP 500" + tail);
    // The first tile stays cached; the failed one left nothing behind.
    EXPECT_EQ(FolderEntries(cache_), std::set<std::string>{TileName(-1, -1)});
    EXPECT_FALSE(FileExists(out_));
    EXPECT_FALSE(FileExists(scratch_ / "maps/mosaic.txt"));
  }
  {
    SCOPED_TRACE("access denied");
    server_.SetRoute(TilePath(-1, 0), {403, "<Error><Code>AccessDenied</Code></Error>", "",
                                       HttpRoute::Delivery::kWhole});
    const CatchmentError e = DownloadError();
    EXPECT_EQ(e.number(), kErrDownload);
    EXPECT_EQ(e.description(), "Access denied (HTTP 403) for " + url1 +
                                   ". A firewall or proxy may be blocking 127.0.0.1. Download the "
                                   "DEM manually and load it as a local GeoTIFF.");
  }
  {
    SCOPED_TRACE("connection refused");
    RefusingPort refusing;
    settings_.glo90_base_url = refusing.base_url() + "glo90/";
    std::filesystem::remove_all(cache_);
    const CatchmentError e = DownloadError();
    EXPECT_EQ(e.number(), kErrDownload);
    const std::string url0 = settings_.glo90_base_url + TilePath(-1, -1).substr(7);
    const std::string msg = e.description();
    EXPECT_EQ(msg.rfind("Download failed for " + url0 + " (", 0), 0u) << msg;
    EXPECT_NE(msg.find("connect"), std::string::npos) << msg;
    EXPECT_EQ(msg.substr(msg.size() - tail.size()), tail);
    EXPECT_TRUE(FolderEntries(cache_).empty());
  }
}

TEST_F(LoopbackDownloadTest, RefusedRequestsAskTheServerNothing) {
  const struct {
    const char* name;
    double lat, lon, half;
    bool glo90;
    const char* message;
  } cases[] = {
      {"too many tiles", 40, 0.5, 150, true,
       "The requested area needs more than 16 tiles; reduce the size."},
      {"half-width", 0.1, 0.1, 0.5, false,
       "Download half-width must be between 1 and 60 km for GLO-30."},
      {"meridian", 0, 179.9, 20, false,
       "Areas crossing the 180 degree meridian are not supported."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      DownloadDem(c.lat, c.lon, c.half, out_, c.glo90, http_, settings_);
      ADD_FAILURE() << "accepted";
    } catch (const CatchmentError& e) {
      EXPECT_EQ(e.number(), kErrDownload);
      EXPECT_EQ(e.description(), c.message);
    }
  }
  EXPECT_TRUE(server_.requests().empty());
  EXPECT_FALSE(FileExists(out_));
}

// A tile on the published lattice itself (1200 x 1200 cells of 3 arc-seconds, centres on whole
// multiples): every mosaic centre lies exactly between two tile centres. Each mosaic cell inside
// the degree square takes the tile cell with its own offset, so every tile row and column is used
// once, the last ones included, and the square has no NoData at all.
TEST_F(LoopbackDownloadTest, PublishedLatticeKeepsEveryTileRowAndColumn) {
  constexpr int n = 1200;
  const auto value = [](int r, int c) {
    return static_cast<float>(100 + (r * 37 + c * 11) % 8000);
  };
  server_.SetRoute(TilePath(0, 0), {200, test::MakeTileBytes(scratch_ / "big.tif", 0, 0, n, value),
                                    "", HttpRoute::Delivery::kWhole});
  // Only this tile exists: centre (0.5, 0.5), 60 km reaches into all eight neighbours.
  for (const TestTile& t : kTiles) {
    if (!(t.lat == 0 && t.lon == 0))
      server_.SetRoute(TilePath(t.lat, t.lon), LoopbackHttpServer::NoSuchKey());
  }
  DownloadDem(0.5, 0.5, 60, out_, true, http_, settings_);
  EXPECT_EQ(server_.requests().size(), 9u);

  GridHeader h;
  std::vector<float> z;
  ReadGeoTiff(out_, h, z);
  // Mosaic row and column of the first cell inside the square (north-west corner at 0, 1).
  const int r0 = static_cast<int>(std::lround((h.YMax - 1) / h.CellY));
  const int c0 = static_cast<int>(std::lround((0 - h.XMin) / h.CellX));
  ASSERT_GE(r0, 1);
  ASSERT_GE(c0, 1);
  ASSERT_LE(r0 + n, h.NRows - 1);
  ASSERT_LE(c0 + n, h.NCols - 1);
  int wrong = 0;
  for (int r = 0; r < h.NRows; ++r) {
    for (int c = 0; c < h.NCols; ++c) {
      const float v = z[static_cast<std::size_t>(CellIndex(h, r, c))];
      const bool inside = r >= r0 && r < r0 + n && c >= c0 && c < c0 + n;
      const bool ok = inside ? v == value(r - r0, c - c0) : !IsValidZ(v);
      if (!ok && ++wrong <= 5) ADD_FAILURE() << "cell " << r << "," << c << " holds " << v;
    }
  }
  EXPECT_EQ(wrong, 0);
}

// The first bytes of a TIFF followed by garbage: IsTiffFile takes it, the reader does not.
std::string PoisonedTile() {
  std::string bytes("II*\0\x08\0\0\0", 8);
  for (int i = 0; i < 600; ++i) bytes += static_cast<char>((i * 131 + 7) % 251);
  return bytes;
}

// An answer that starts like a TIFF but does not read as one never reaches the cache: the
// request fails naming the tile and the reader's reason, and the next request asks again.
TEST_F(LoopbackDownloadTest, ATiffHeaderFollowedByGarbageIsNotCached) {
  server_.SetRoute(TilePath(-1, 0), {200, PoisonedTile(), "", HttpRoute::Delivery::kWhole});
  const CatchmentError e = DownloadError();
  EXPECT_EQ(e.number(), kErrDownload);
  const std::string url1 = settings_.glo90_base_url + TilePath(-1, 0).substr(7);
  EXPECT_EQ(e.description().rfind("Download failed for " + url1 +
                                      " (the server did not return a GeoTIFF file: Cannot read "
                                      "GeoTIFF '" +
                                      TileName(-1, 0) + ".part': ",
                                  0),
            0u)
      << e.description();
  EXPECT_EQ(FolderEntries(cache_), std::set<std::string>{TileName(-1, -1)});
  EXPECT_FALSE(FileExists(out_));

  server_.SetRoute(TilePath(-1, 0),
                   {200, served_.at(TilePath(-1, 0)), "", HttpRoute::Delivery::kWhole});
  Download();
  EXPECT_EQ(Slurp(cache_ + "/" + TileName(-1, 0)), served_.at(TilePath(-1, 0)));
}

// A cached copy that passes the TIFF check but does not read (left by an older version, or
// damaged on disc) is removed and fetched again by the next download, which then succeeds; when
// the fresh copy is bad too, the message names the tile and nothing bad stays in the cache.
TEST_F(LoopbackDownloadTest, APoisonedCacheEntryIsReplacedOnTheNextDownload) {
  MakeDirs(cache_);
  test::WriteBytes(cache_ + "/" + TileName(-1, 0), PoisonedTile());
  Download();
  EXPECT_EQ(Slurp(cache_ + "/" + TileName(-1, 0)), served_.at(TilePath(-1, 0)));
  int asked = 0;
  for (const auto& r : server_.requests()) asked += r.path == TilePath(-1, 0);
  EXPECT_EQ(asked, 1);
  const auto has = [&](const std::string& line) {
    return std::find(log_.lines.begin(), log_.lines.end(), line) != log_.lines.end();
  };
  EXPECT_TRUE(has("  " + TileName(-1, 0) + ": using cached copy"));
  EXPECT_TRUE(has("  " + TileName(-1, 0) + ": downloading ..."));
  GridHeader h;
  std::vector<float> z;
  ReadGeoTiff(out_, h, z);
  int from_the_tile = 0;
  for (float v : z) from_the_tile += Decode(v).tile == 1;
  EXPECT_GT(from_the_tile, 0) << "the tile's square was not filled";

  // The server answers with a bad tile too: the request fails naming it.
  test::WriteBytes(cache_ + "/" + TileName(-1, 0), PoisonedTile());
  server_.SetRoute(TilePath(-1, 0), {200, PoisonedTile(), "", HttpRoute::Delivery::kWhole});
  std::filesystem::remove(out_);
  const CatchmentError e = DownloadError();
  EXPECT_EQ(e.number(), kErrDownload);
  EXPECT_NE(e.description().find(TileName(-1, 0)), std::string::npos) << e.description();
  EXPECT_EQ(FolderEntries(cache_).count(TileName(-1, 0)), 0u);
  EXPECT_EQ(FolderEntries(cache_).count(TileName(-1, 0) + ".part"), 0u);
  EXPECT_FALSE(FileExists(out_));
}

// Answers that would hold the download for hours or fill the disc: each ends in seconds with a
// message and leaves no file of the tile behind. The elapsed time and the peak memory of the
// process are printed.
TEST_F(LoopbackDownloadTest, HugeSlowAndCancelledTransfersEndWithAMessageAndNoFile) {
  constexpr std::int64_t k2Gb = std::int64_t{2} << 30;
  const std::string part = cache_ + "/" + TileName(-1, -1) + ".part";
  const struct {
    const char* name;
    HttpRoute route;
    std::int64_t max_tile_bytes;
    bool cancel_once_bytes_arrive;
    int error;
    std::string message;  // a part of it
  } cases[] = {
      {"2 GB announced, the default limit",
       {200, "", "", HttpRoute::Delivery::kStream, k2Gb, true},
       kDefaultMaxTileBytes,
       false,
       kErrDownload,
       "(response larger than the limit of 268435456 bytes)"},
      {"2 GB not announced",
       {200, "II*", "", HttpRoute::Delivery::kStream, k2Gb, false},
       std::int64_t{8} << 20,
       false,
       kErrDownload,
       "(response larger than the limit of 8388608 bytes)"},
      {"one byte a second",
       {200, served_.at(TilePath(-1, -1)), "", HttpRoute::Delivery::kTrickle},
       kDefaultMaxTileBytes,
       false,
       kErrDownload,
       "timed out"},
      {"Cancel while the bytes come in",
       {200, "", "", HttpRoute::Delivery::kStream, k2Gb, false},
       kDefaultMaxTileBytes,
       true,
       kErrCancelled,
       "Processing cancelled by user."},
  };
  net::CurlHttpOptions options;
  options.total_timeout_s = 3;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(cache_);
    ResetSharedState();
    server_.SetRoute(TilePath(-1, -1), c.route);
    settings_.max_tile_bytes = c.max_tile_bytes;
    std::int64_t bytes_at_cancel = -1;
    log_.on_events = [&] {
      std::error_code ec;
      const auto size = std::filesystem::file_size(part, ec);
      if (c.cancel_once_bytes_arrive && !ec && size > 0 && !gCancel) {
        bytes_at_cancel = static_cast<std::int64_t>(size);
        gCancel = true;  // the user presses Cancel
      }
    };
    net::CurlHttpClient http(options);
    const auto start = std::chrono::steady_clock::now();
    CatchmentError e(0, "no error");
    try {
      DownloadDem(0.1, 0.1, 30, out_, true, http, settings_);
    } catch (const CatchmentError& err) {
      e = err;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("%-32s ended after %.2f s; peak memory of the process %ld MB; %s\n", c.name,
                seconds, usage.ru_maxrss / 1024, e.description().c_str());
    EXPECT_EQ(e.number(), c.error);
    EXPECT_NE(e.description().find(c.message), std::string::npos) << e.description();
    if (c.cancel_once_bytes_arrive) {
      EXPECT_GT(bytes_at_cancel, 0) << "Cancel was not asked during the transfer";
    }
    EXPECT_TRUE(FolderEntries(cache_).empty()) << "a file of the tile was left";
    EXPECT_FALSE(FileExists(out_));
    EXPECT_FALSE(FileExists(scratch_ / "maps/mosaic.txt"));
  }
  log_.on_events = nullptr;
}

}  // namespace
}  // namespace pontivo::catchment
