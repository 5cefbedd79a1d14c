// The HttpClient of the catchment tool on top of libcurl.
//
// One blocking GET per call, straight into a file. Redirects are followed (at most a few, HTTP
// and HTTPS only, and never from HTTPS down to HTTP), HTTPS certificates and host names are
// always verified, a connection that does not come up, a transfer that stalls and one that runs
// too long in all are abandoned after the time-outs below, a body over the caller's limit ends
// the request, and every HTTP status from 400 on ends it too. Proxies come from the usual
// environment variables (http_proxy, https_proxy, no_proxy), as libcurl reads them.
#pragma once

#include <string>

#include "catchment/core/http_client.h"

namespace pontivo::catchment::net {

// The User-Agent of every request: the tool's name, version and what it is.
inline constexpr const char* kUserAgent = "Rivolan/1.0.0 (desktop hydrology tool)";

struct CurlHttpOptions {
  std::string user_agent = kUserAgent;
  // Time allowed for name resolution and the connection (TLS handshake included), seconds.
  long connect_timeout_s = 15;
  // A transfer slower than low_speed_limit_bytes per second for low_speed_time_s seconds is
  // abandoned.
  long low_speed_limit_bytes = 1000;
  long low_speed_time_s = 30;
  // The whole request, connection included, is abandoned after this many seconds (0 = no
  // limit): a server that keeps a trickle just above the low-speed limit going cannot hold the
  // program for hours. Half an hour takes the largest tile over a slow line.
  long total_timeout_s = 1800;
  long max_redirects = 5;
  // A file of trusted certificate authorities (PEM) used instead of the system's, for a network
  // whose proxy signs with its own authority; empty = the system's.
  std::string ca_file;
  // Redirects may lead to HTTPS only. A request that starts on HTTPS is always held to this,
  // whatever the setting: a redirect must never take it down to plain HTTP.
  bool https_only_redirects = false;
  // A body longer than this many bytes ends the request (0: no limit); a request's own limit
  // (HttpLimits) takes precedence.
  long long max_body_bytes = 0;
};

// The options of basemap tile requests: connection 5 s, whole transfer 15 s, body at most 10 MB.
CurlHttpOptions TileHttpOptions();

namespace detail {
// The protocols a redirect of a request for `url` may lead to, in libcurl's words: "https"
// when the request starts on HTTPS (the scheme in any letter case) or `https_only` is set,
// "http,https" otherwise.
const char* RedirectProtocols(const std::string& url, bool https_only);
}  // namespace detail

class CurlHttpClient final : public HttpClient {
 public:
  explicit CurlHttpClient(CurlHttpOptions options = {});

  // HttpStatus::kNotFound for HTTP 404; kStopped when limits.stop_requested said so; kFailed
  // with a reason for everything else that is not a complete 2xx body: "HTTP <code>" for other
  // error statuses, "response larger than the limit of <n> bytes", libcurl's own words for a
  // connection, time-out, TLS, redirect or transfer failure, and "cannot create/write <path>:
  // ..." for the destination file. Safe to call from several threads at once (one easy handle
  // per call).
  HttpResult Get(const std::string& url, const std::string& destination_path,
                 const HttpLimits& limits = {}) override;

 private:
  CurlHttpOptions options_;
};

}  // namespace pontivo::catchment::net
