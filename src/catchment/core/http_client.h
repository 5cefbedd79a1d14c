// The small HTTP interface through which the catchment core fetches files from the network.
//
// The core itself links no network library: the program hands it an HttpClient (the libcurl one
// of catchment/net), and tests hand it a fake or point the real one at a loopback server.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace pontivo::catchment {

// What became of one request.
enum class HttpStatus {
  kOk,        // the complete response body is in the destination file
  kNotFound,  // the server answered that the resource does not exist (HTTP 404)
  kFailed,    // anything else: no connection, time-out, HTTP error, transfer cut short, a body
              // over the limit, ...
  kStopped,   // the caller's stop_requested answered true during the transfer
};

// Bounds of one request, set by the caller.
struct HttpLimits {
  // A response body longer than this many bytes ends the request as kFailed (before its first
  // byte when the server announces the length); 0 = no limit.
  std::int64_t max_body_bytes = 0;
  // Asked while the transfer runs (about once a second at least, and as data arrives); true
  // ends the request at once as kStopped. The place for a cancel check.
  std::function<bool()> stop_requested;
};

struct HttpResult {
  HttpStatus status = HttpStatus::kFailed;
  // The HTTP status code of the final response when one arrived (after redirects), else 0.
  int http_code = 0;
  // Why the request did not succeed, in words for the user ("HTTP 500", "Connection refused",
  // "Transfer closed with 100 bytes remaining to read", ...). Empty for kOk.
  std::string reason;
};

class HttpClient {
 public:
  virtual ~HttpClient() = default;

  // GET `url` and store the response body in `destination_path`, replacing any file there.
  // Blocks until the transfer has ended. Only kOk promises a complete body; after any other
  // status the destination may be missing, empty or hold part of a body, and the caller removes
  // it. Never throws for network or server trouble (that is kFailed with a reason).
  virtual HttpResult Get(const std::string& url, const std::string& destination_path,
                         const HttpLimits& limits = {}) = 0;
};

}  // namespace pontivo::catchment
