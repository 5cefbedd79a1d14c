// The libcurl client against the loopback server: what each kind of answer becomes, redirects
// within bounds and only to web addresses, time-outs, the User-Agent, and the destination file.

#include "catchment/net/curl_http_client.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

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

// Answers that would never end on their own: a 2 GB body (announced or not) against a limit, a
// server that sends one byte a second against the total time limit. Each ends with a reason
// long before the answer would; the elapsed time and the peak memory are printed.
TEST_F(CurlHttpClientTest, EndlessAnswersAreCutOffByTheLimits) {
  constexpr std::int64_t k2Gb = std::int64_t{2} << 30;
  constexpr std::int64_t kLimit = 1 << 20;
  LoopbackHttpServer server({
      {"/2gb", {200, "", "", Delivery::kStream, k2Gb, true}},
      {"/2gb-unannounced", {200, "", "", Delivery::kStream, k2Gb, false}},
      {"/at-the-limit", {200, "", "", Delivery::kStream, kLimit, false}},
      {"/trickle", {200, std::string(100, 'x'), "", Delivery::kTrickle}},
  });
  const struct {
    const char* path;
    HttpStatus status;
    const char* reason;
  } cases[] = {
      {"/2gb", HttpStatus::kFailed, "response larger than the limit of 1048576 bytes"},
      {"/2gb-unannounced", HttpStatus::kFailed, "response larger than the limit of 1048576 bytes"},
      {"/at-the-limit", HttpStatus::kOk, ""},
      {"/trickle", HttpStatus::kFailed, "timed out"},
  };
  CurlHttpOptions options;
  options.low_speed_limit_bytes = 1;  // one byte a second is not too slow for this check
  options.total_timeout_s = 2;
  CurlHttpClient client(options);
  HttpLimits limits;
  limits.max_body_bytes = kLimit;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string dest = scratch_ / "dest.bin";
    const auto start = std::chrono::steady_clock::now();
    const HttpResult r = client.Get(server.base_url() + (c.path + 1), dest, limits);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("%-20s ended after %.2f s, %lld bytes kept; peak memory of the process %ld MB\n",
                c.path, seconds, static_cast<long long>(std::filesystem::file_size(dest)),
                usage.ru_maxrss / 1024);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.reason.find(c.reason), std::string::npos) << r.reason;
    EXPECT_LE(std::filesystem::file_size(dest), static_cast<std::uintmax_t>(kLimit));
  }
  EXPECT_LT(server.streamed(), k2Gb);
}

// The caller's stop is asked while the bytes come in, and ends the transfer there.
TEST_F(CurlHttpClientTest, AStopRequestEndsTheTransferAtOnce) {
  LoopbackHttpServer server(
      {{"/2gb", {200, "", "", Delivery::kStream, std::int64_t{2} << 30, false}}});
  CurlHttpClient client;
  const std::string dest = scratch_ / "dest.bin";
  int asked = 0;
  HttpLimits limits;
  limits.stop_requested = [&] {
    ++asked;
    std::error_code ec;
    return std::filesystem::file_size(dest, ec) > 0;  // stop once bytes have arrived
  };
  const HttpResult r = client.Get(server.base_url() + "2gb", dest, limits);
  EXPECT_EQ(r.status, HttpStatus::kStopped);
  EXPECT_EQ(r.reason, "stopped by the caller");
  EXPECT_GT(asked, 0);
  EXPECT_LT(server.streamed(), std::int64_t{1} << 30);
}

// A redirect never takes a request from HTTPS down to HTTP. A loopback test has no TLS server,
// so the policy is checked where it is made (the protocols handed to libcurl for each start
// address), and libcurl's keeping to it with a plain-HTTP start held to the same policy.
TEST_F(CurlHttpClientTest, RedirectsNeverLeadFromHttpsToHttp) {
  const struct {
    const char* url;
    bool https_only;
    const char* protocols;
  } policy[] = {
      {"https://copernicus-dem-30m.s3.amazonaws.com/x.tif", false, "https"},
      {"HTTPS://example.org/x", false, "https"},
      {"http://127.0.0.1:8080/x", false, "http,https"},
      {"http://127.0.0.1:8080/x", true, "https"},
  };
  for (const auto& p : policy) {
    SCOPED_TRACE(p.url);
    EXPECT_STREQ(detail::RedirectProtocols(p.url, p.https_only), p.protocols);
  }

  LoopbackHttpServer server({
      {"/ok", {200, "tile bytes", "", Delivery::kWhole}},
      {"/to-http", {302, "", "", Delivery::kWhole}},
  });
  server.SetRoute("/to-http", {302, "", server.base_url() + "ok", Delivery::kWhole});
  CurlHttpOptions options;
  options.https_only_redirects = true;
  CurlHttpClient held(options);
  const HttpResult r = held.Get(server.base_url() + "to-http", scratch_ / "x");
  EXPECT_EQ(r.status, HttpStatus::kFailed);
  std::printf("the redirect to http was refused: %s\n", r.reason.c_str());
  EXPECT_NE(r.reason.find("Protocol \"http\""), std::string::npos) << r.reason;
  EXPECT_EQ(server.requests().size(), 1u) << "the redirect was followed";
  EXPECT_EQ(CurlHttpClient().Get(server.base_url() + "to-http", scratch_ / "x").status,
            HttpStatus::kOk);
}

// A small HTTPS server on 127.0.0.1 (Python's, with a certificate made for the test by
// openssl): "/down" redirects to `http_target`, "/same" to "/ok" on itself, "/ok" answers "ok".
// It ends itself after a minute; the destructor ends it at once (by its process id).
class LoopbackHttpsServer {
 public:
  LoopbackHttpsServer(const std::string& folder, const std::string& http_target) {
    const std::string cert = folder + "/cert.pem";
    const std::string key = folder + "/key.pem";
    const std::string make_cert =
        "/usr/bin/openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
        "-addext subjectAltName=IP:127.0.0.1 -keyout '" +
        key + "' -out '" + cert + "' >/dev/null 2>&1";
    if (std::system(make_cert.c_str()) != 0) return;
    ca_file_ = cert;
    const std::string script = folder + "/https_server.py";
    test::WriteBytes(
        script,
        "import http.server, ssl, sys, time\n"
        "cert, key, target = sys.argv[1:4]\n"
        "class Handler(http.server.BaseHTTPRequestHandler):\n"
        "    def do_GET(self):\n"
        "        if self.path in ('/down', '/same'):\n"
        "            self.send_response(302)\n"
        "            self.send_header('Location', target if self.path == '/down' else '/ok')\n"
        "            self.send_header('Content-Length', '0')\n"
        "            self.end_headers()\n"
        "            return\n"
        "        self.send_response(200)\n"
        "        self.send_header('Content-Length', '2')\n"
        "        self.end_headers()\n"
        "        self.wfile.write(b'ok')\n"
        "    def log_message(self, *args):\n"
        "        pass\n"
        "server = http.server.HTTPServer(('127.0.0.1', 0), Handler)\n"
        "context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)\n"
        "context.load_cert_chain(cert, key)\n"
        "server.socket = context.wrap_socket(server.socket, server_side=True)\n"
        "server.timeout = 0.2\n"
        "print(server.server_address[1], flush=True)\n"
        "end = time.time() + 60\n"
        "while time.time() < end:\n"
        "    server.handle_request()\n");
    int out[2];
    if (::pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> args = {"/usr/bin/python3", script, cert, key, http_target};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    // The first line is the port; wait for it at most ten seconds.
    std::string line;
    pollfd p{out[0], POLLIN, 0};
    while (pid_ > 0 && line.find('\n') == std::string::npos && ::poll(&p, 1, 10000) > 0) {
      char buf[64];
      const ssize_t n = ::read(out[0], buf, sizeof buf);
      if (n <= 0) break;
      line.append(buf, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    const int port = std::atoi(line.c_str());
    if (port > 0) base_url_ = "https://127.0.0.1:" + std::to_string(port) + "/";
  }
  ~LoopbackHttpsServer() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  LoopbackHttpsServer(const LoopbackHttpsServer&) = delete;
  LoopbackHttpsServer& operator=(const LoopbackHttpsServer&) = delete;

  // "https://127.0.0.1:<port>/", empty when the server could not be started.
  const std::string& base_url() const { return base_url_; }
  const std::string& ca_file() const { return ca_file_; }

 private:
  pid_t pid_ = -1;
  std::string base_url_;
  std::string ca_file_;
};

// The same, end to end: a request that starts on HTTPS and is redirected to plain HTTP is
// refused before the HTTP server is asked anything, while a redirect that stays on HTTPS is
// followed. Skipped where openssl or Python is missing.
TEST_F(CurlHttpClientTest, AnHttpsServerCannotRedirectToHttp) {
  if (::access("/usr/bin/openssl", X_OK) != 0 || ::access("/usr/bin/python3", X_OK) != 0) {
    GTEST_SKIP() << "openssl or python3 is not installed";
  }
  LoopbackHttpServer plain({{"/ok", {200, "plain bytes", "", Delivery::kWhole}}});
  LoopbackHttpsServer tls(scratch_.path(), plain.base_url() + "ok");
  ASSERT_NE(tls.base_url(), "") << "the HTTPS server did not start";
  CurlHttpOptions options;
  options.ca_file = tls.ca_file();
  CurlHttpClient client(options);

  const HttpResult ok = client.Get(tls.base_url() + "ok", scratch_ / "ok");
  EXPECT_EQ(ok.status, HttpStatus::kOk) << ok.reason;
  EXPECT_EQ(Slurp(scratch_ / "ok"), "ok");
  const HttpResult same = client.Get(tls.base_url() + "same", scratch_ / "same");
  EXPECT_EQ(same.status, HttpStatus::kOk) << same.reason;
  EXPECT_EQ(Slurp(scratch_ / "same"), "ok");

  const HttpResult down = client.Get(tls.base_url() + "down", scratch_ / "down");
  std::printf("https -> http redirect: %s\n", down.reason.c_str());
  EXPECT_EQ(down.status, HttpStatus::kFailed);
  EXPECT_EQ(down.http_code, 302);
  EXPECT_NE(down.reason.find("Protocol \"http\""), std::string::npos) << down.reason;
  EXPECT_TRUE(plain.requests().empty()) << "the plain HTTP server was asked";
  EXPECT_NE(Slurp(scratch_ / "down"), "plain bytes");
}

}  // namespace
}  // namespace pontivo::catchment::net
