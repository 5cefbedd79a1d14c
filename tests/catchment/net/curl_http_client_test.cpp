// The libcurl client against the loopback server: what each kind of answer becomes, redirects
// within bounds and only to web addresses, time-outs, the User-Agent, and the destination file.

#include "catchment/net/curl_http_client.h"

#include <gtest/gtest.h>

#include <string>

#include "download_test_support.h"
#include "loopback_http_server.h"

namespace pontivo::catchment::net {
namespace {

using test::HttpRoute;
using test::LoopbackHttpServer;
using test::RefusingPort;
using test::Slurp;
using Delivery = HttpRoute::Delivery;

using CurlHttpClientTest = test::DownloadTest;

TEST_F(CurlHttpClientTest, AnswersAndWhatTheyBecome) {
  const std::string body(5000, 'x');
  LoopbackHttpServer server({
      {"/ok", {200, "tile bytes", "", Delivery::kWhole}},
      {"/empty", {200, "", "", Delivery::kWhole}},
      {"/error", {500, "<Error>InternalError</Error>", "", Delivery::kWhole}},
      {"/unavailable", {503, "busy", "", Delivery::kWhole}},
      {"/forbidden", {403, "<Error><Code>AccessDenied</Code></Error>", "", Delivery::kWhole}},
      {"/moved", {302, "", "/ok", Delivery::kWhole}},
      {"/moved-twice", {301, "", "/moved", Delivery::kWhole}},
      {"/loop", {302, "", "/loop", Delivery::kWhole}},
      {"/to-a-file", {302, "", "file:///etc/hostname", Delivery::kWhole}},
      {"/cut", {200, body, "", Delivery::kCutShort}},
  });
  const struct {
    const char* path;
    HttpStatus status;
    int http_code;
    const char* reason;  // a part of the reason ("" for kOk)
    const char* body;    // the file after kOk
  } cases[] = {
      {"/ok", HttpStatus::kOk, 200, "", "tile bytes"},
      {"/empty", HttpStatus::kOk, 200, "", ""},
      {"/missing", HttpStatus::kNotFound, 404, "HTTP 404", nullptr},
      {"/error", HttpStatus::kFailed, 500, "HTTP 500", nullptr},
      {"/unavailable", HttpStatus::kFailed, 503, "HTTP 503", nullptr},
      {"/forbidden", HttpStatus::kFailed, 403, "HTTP 403", nullptr},
      {"/moved", HttpStatus::kOk, 200, "", "tile bytes"},
      {"/moved-twice", HttpStatus::kOk, 200, "", "tile bytes"},
      {"/loop", HttpStatus::kFailed, 302, "redirects", nullptr},
      {"/to-a-file", HttpStatus::kFailed, 302, "", nullptr},
      {"/cut", HttpStatus::kFailed, 200, "", nullptr},
  };
  CurlHttpClient client;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string dest = scratch_ / "dest.bin";
    const HttpResult r = client.Get(server.base_url() + (c.path + 1), dest);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.http_code, c.http_code);
    if (c.status == HttpStatus::kOk) {
      EXPECT_EQ(r.reason, "");
      EXPECT_EQ(Slurp(dest), c.body);
    } else {
      EXPECT_NE(r.reason, "");
      EXPECT_NE(r.reason.find(c.reason), std::string::npos) << r.reason;
    }
  }
  // The redirect loop stops after five redirects: six requests for it in all.
  int loop_requests = 0;
  for (const auto& seen : server.requests()) loop_requests += seen.path == "/loop";
  EXPECT_EQ(loop_requests, 6);
}

TEST_F(CurlHttpClientTest, SendsTheToolsUserAgent) {
  LoopbackHttpServer server({{"/ok", {200, "x", "", Delivery::kWhole}}});
  CurlHttpClient client;
  client.Get(server.base_url() + "ok", scratch_ / "x");
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests()[0].user_agent, "Rivolan/1.0.0 (desktop hydrology tool)");
  EXPECT_EQ(server.requests()[0].user_agent, kUserAgent);
}

TEST_F(CurlHttpClientTest, RefusedConnectionFails) {
  RefusingPort port;
  CurlHttpClient client;
  const HttpResult r = client.Get(port.base_url() + "tile.tif", scratch_ / "x");
  EXPECT_EQ(r.status, HttpStatus::kFailed);
  EXPECT_EQ(r.http_code, 0);
  EXPECT_NE(r.reason.find("connect"), std::string::npos) << r.reason;
}

TEST_F(CurlHttpClientTest, StalledTransferTimesOut) {
  LoopbackHttpServer server({{"/stall", {200, std::string(100000, 'x'), "", Delivery::kStall}}});
  CurlHttpOptions options;
  options.low_speed_limit_bytes = 1000;
  options.low_speed_time_s = 1;
  CurlHttpClient client(options);
  const HttpResult r = client.Get(server.base_url() + "stall", scratch_ / "x");
  EXPECT_EQ(r.status, HttpStatus::kFailed);
  EXPECT_NE(r.reason.find("too slow"), std::string::npos) << r.reason;
}

TEST_F(CurlHttpClientTest, DestinationThatCannotBeCreatedFails) {
  LoopbackHttpServer server({{"/ok", {200, "x", "", Delivery::kWhole}}});
  CurlHttpClient client;
  const std::string dest = scratch_ / "no-such-folder/x";
  const HttpResult r = client.Get(server.base_url() + "ok", dest);
  EXPECT_EQ(r.status, HttpStatus::kFailed);
  EXPECT_EQ(r.reason.rfind("cannot create " + dest + ": ", 0), 0u) << r.reason;
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(CurlHttpClientTest, OnlyWebAddressesAreFetched) {
  CurlHttpClient client;
  const HttpResult r = client.Get("file:///etc/hostname", scratch_ / "x");
  EXPECT_EQ(r.status, HttpStatus::kFailed);
  EXPECT_NE(r.reason, "");
  EXPECT_EQ(Slurp(scratch_ / "x"), "");
}

}  // namespace
}  // namespace pontivo::catchment::net
