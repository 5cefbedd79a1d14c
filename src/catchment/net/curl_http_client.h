// The HttpClient of the catchment tool on top of libcurl.
//
// One blocking GET per call, straight into a file. Redirects are followed (at most a few, HTTP
// and HTTPS only), HTTPS certificates and host names are always verified, a connection that does
// not come up or a transfer that stalls is abandoned after the time-outs below, and every HTTP
// status from 400 on ends the request. Proxies come from the usual environment variables
// (http_proxy, https_proxy, no_proxy), as libcurl reads them.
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
  // abandoned; there is no limit on the total time, since a large tile on a slow line is fine.
  long low_speed_limit_bytes = 1000;
  long low_speed_time_s = 30;
  long max_redirects = 5;
  // Whole-transfer limit in seconds (0: none).
  long total_timeout_s = 0;
  // A body longer than this many bytes ends the request (0: no limit).
  long long max_body_bytes = 0;
};

// The options of basemap tile requests: connection 5 s, whole transfer 15 s, body at most 10 MB.
CurlHttpOptions TileHttpOptions();

class CurlHttpClient final : public HttpClient {
 public:
  explicit CurlHttpClient(CurlHttpOptions options = {});

  // HttpStatus::kNotFound for HTTP 404; kFailed with a reason for everything else that is not a
  // complete 2xx body: "HTTP <code>" for other error statuses, libcurl's own words for a
  // connection, time-out, TLS or transfer failure, and "cannot create/write <path>: ..." for the
  // destination file. Safe to call from several threads at once (one easy handle per call).
  HttpResult Get(const std::string& url, const std::string& destination_path) override;

 private:
  CurlHttpOptions options_;
};

}  // namespace pontivo::catchment::net
