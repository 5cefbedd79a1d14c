/*
 * Downloads one URL per call into a local file with libcurl and turns the outcome into a status
 * and a reason text. Get opens the file, sets up a fresh easy handle and blocks in
 * curl_easy_perform, while libcurl calls back to write the body and to ask whether to go on. Both
 * callbacks share one FileSink on Get's stack and record there why they stopped a transfer. Get
 * reads those marks after the file is closed, since libcurl's own code may say only that a write
 * failed.
 */
#include "catchment/net/curl_http_client.h"

#include <curl/curl.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <utility>

namespace pontivo::catchment::net {

namespace {

// libcurl's global set-up is done once for the process and never undone: cleaning it up while
// another part of the program might still use libcurl would be worse than keeping it.
bool GlobalInit() {
  // call_once lets several threads arrive here together: one runs the set-up and the others wait
  // for it. The result is kept, so a failed set-up is not tried again and later requests fail too.
  static std::once_flag once;
  static CURLcode code = CURLE_OK;
  std::call_once(once, [] { code = curl_global_init(CURL_GLOBAL_DEFAULT); });
  return code == CURLE_OK;
}

std::string ErrnoText(int err) { return std::error_code(err, std::generic_category()).message(); }

struct FileSink {
  std::FILE* file = nullptr;
  int write_errno = 0;         // set when a write to the file failed
  std::int64_t written = 0;    // bytes of the body so far
  std::int64_t max_bytes = 0;  // 0 = no limit
  bool too_large = false;      // set when the body went past max_bytes
  const std::function<bool()>* stop_requested = nullptr;
  bool stopped = false;  // set when stop_requested said so
};

// Returning fewer bytes than were offered ends the transfer, so each refusal first records its
// cause in the sink. A block that would cross the limit is dropped whole: with a limit of 1000 and
// 900 bytes written, a block of 100 still fits, while one of 101 leaves the file at 900.
std::size_t WriteToFile(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<FileSink*>(user);
  const std::size_t bytes = size * count;
  if (bytes == 0) return 0;
  // A server that does not announce the length (or lies about it) is held to the limit here.
  if (sink->max_bytes > 0 && sink->written + static_cast<std::int64_t>(bytes) > sink->max_bytes) {
    sink->too_large = true;
    return 0;  // tells libcurl to stop with CURLE_WRITE_ERROR
  }
  if (std::fwrite(data, 1, bytes, sink->file) != bytes) {
    // The stored number must not be 0, because Get takes 0 to mean that no write failed; hence EIO
    // when errno holds nothing.
    sink->write_errno = errno != 0 ? errno : EIO;
    return 0;
  }
  sink->written += static_cast<std::int64_t>(bytes);
  return bytes;
}

// libcurl calls this at least once a second while a transfer runs, and as data moves.
int TransferProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* sink = static_cast<FileSink*>(user);
  // Calling an empty std::function throws, so the function is tested as well as the pointer to it.
  if (sink->stop_requested && *sink->stop_requested && (*sink->stop_requested)()) {
    sink->stopped = true;
    return 1;  // tells libcurl to stop with CURLE_ABORTED_BY_CALLBACK
  }
  return 0;
}

std::string TooLarge(std::int64_t max_bytes) {
  return "response larger than the limit of " + std::to_string(max_bytes) + " bytes";
}

// Lets unique_ptr release the handle on each of Get's many return paths.
struct EasyDeleter {
  void operator()(CURL* h) const { curl_easy_cleanup(h); }
};

}  // namespace

namespace detail {

const char* RedirectProtocols(const std::string& url, bool https_only) {
  std::string scheme = url.substr(0, url.find("://"));
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return https_only || scheme == "https" ? "https" : "http,https";
}

}  // namespace detail

// The low-speed rule keeps its default of 30 s, so for tiles the total of 15 s ends a slow
// transfer first.
CurlHttpOptions TileHttpOptions() {
  CurlHttpOptions o;
  o.connect_timeout_s = 5;
  o.total_timeout_s = 15;
  o.max_body_bytes = 10LL * 1024 * 1024;
  return o;
}

CurlHttpClient::CurlHttpClient(CurlHttpOptions options) : options_(std::move(options)) {}

// A failed request can leave an empty or partial file at destination_path; removing it is up to
// the caller. An existing file there is emptied as soon as it is opened, before the server is
// contacted.
HttpResult CurlHttpClient::Get(const std::string& url, const std::string& destination_path,
                               const HttpLimits& limits) {
  HttpResult result;
  if (!GlobalInit()) {
    result.reason = "the network library could not be initialised";
    return result;
  }
  std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
  if (!easy) {
    result.reason = "the network library could not be initialised";
    return result;
  }
  FileSink sink;
  sink.file = std::fopen(destination_path.c_str(), "wb");
  if (!sink.file) {
    result.reason = "cannot create " + destination_path + ": " + ErrnoText(errno);
    return result;
  }

  char error_text[CURL_ERROR_SIZE] = {};
  CURL* h = easy.get();
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
  // Keeps libcurl from using signals for its time-outs, which would not work with requests on
  // several threads.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error_text);
  curl_easy_setopt(h, CURLOPT_USERAGENT, options_.user_agent.c_str());
  // Makes a status from 400 on come back as CURLE_HTTP_RETURNED_ERROR; otherwise an error page
  // would be stored as the body and reported as success.
  curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, options_.max_redirects);
  const char* redirect_to = detail::RedirectProtocols(url, options_.https_only_redirects);
#if LIBCURL_VERSION_NUM >= 0x075500  // 7.85.0
  // Governs the first URL, while the next option governs the redirects. Without it libcurl would
  // also accept other schemes it was built with, such as file.
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, redirect_to);
#else
  curl_easy_setopt(h, CURLOPT_PROTOCOLS, CURLPROTO_HTTP | CURLPROTO_HTTPS);
  curl_easy_setopt(
      h, CURLOPT_REDIR_PROTOCOLS,
      std::string(redirect_to) == "https" ? CURLPROTO_HTTPS : CURLPROTO_HTTP | CURLPROTO_HTTPS);
#endif
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!options_.ca_file.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, options_.ca_file.c_str());
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, options_.connect_timeout_s);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, options_.low_speed_limit_bytes);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, options_.low_speed_time_s);
  curl_easy_setopt(h, CURLOPT_TIMEOUT, options_.total_timeout_s);
  // The request's own limit wins, then the client's: 500 with 10485760 gives 500, and 0 with
  // 10485760 gives 10485760. Zero or negative values in both mean no limit.
  sink.max_bytes = limits.max_body_bytes > 0     ? limits.max_body_bytes
                   : options_.max_body_bytes > 0 ? options_.max_body_bytes
                                                 : 0;
  if (sink.max_bytes > 0) {
    // Refused before the first byte when the server announces a longer body.
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(sink.max_bytes));
  }
  sink.stop_requested = &limits.stop_requested;
  // libcurl leaves the progress callback uncalled unless this is switched to 0, and stop requests
  // would then go unnoticed.
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &TransferProgress);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &sink);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &WriteToFile);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);

  const CURLcode code = curl_easy_perform(h);
  long http_code = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &http_code);
  result.http_code = static_cast<int>(http_code);
  // Closing flushes what stdio still buffers, so a full disk may show only here. It must come
  // before success is reported.
  const int close_errno = std::fclose(sink.file) == 0 ? 0 : (errno != 0 ? errno : EIO);

  if (code == CURLE_OK) {
    if (close_errno != 0) {
      result.reason = "cannot write " + destination_path + ": " + ErrnoText(close_errno);
      return result;
    }
    result.status = HttpStatus::kOk;
    return result;
  }
  // The sink's marks are looked at before the general codes: a body over the limit also ends as
  // CURLE_WRITE_ERROR, and would otherwise be reported in vaguer words.
  if (sink.stopped || code == CURLE_ABORTED_BY_CALLBACK) {
    result.status = HttpStatus::kStopped;
    result.reason = "stopped by the caller";
    return result;
  }
  if (sink.too_large || code == CURLE_FILESIZE_EXCEEDED) {
    result.reason = TooLarge(sink.max_bytes);
    return result;
  }
  if (code == CURLE_HTTP_RETURNED_ERROR) {
    result.status = http_code == 404 ? HttpStatus::kNotFound : HttpStatus::kFailed;
    result.reason = "HTTP " + std::to_string(http_code);
    return result;
  }
  if (code == CURLE_WRITE_ERROR && sink.write_errno != 0) {
    result.reason = "cannot write " + destination_path + ": " + ErrnoText(sink.write_errno);
    return result;
  }
  // error_text starts out empty, so an empty one here means libcurl gave no details and its
  // general text for the code is used.
  result.reason = error_text[0] != '\0' ? std::string(error_text) : curl_easy_strerror(code);
  return result;
}

}  // namespace pontivo::catchment::net
