// A tiny HTTP/1.1 server on 127.0.0.1 for the download tests: it serves a table of paths, one
// request per connection, from a thread of its own, and records what it was asked.
//
// It never touches any other network: it listens on the loopback address at a port the system
// picks. It is bounded so that a test can never hang on it: it stops by itself after
// kMaxConnections connections or kLifetime, every read waits at most kIoWait, and the destructor
// stops it within a poll interval.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace pontivo::catchment::test {

// How the server answers one path.
struct HttpRoute {
  enum class Delivery {
    kWhole,     // the whole body, then close
    kCutShort,  // Content-Length of the whole body, but only its first half, then close
    kStall,     // headers and the first 64 bytes, then nothing until the client gives up
    kTrickle,   // the body one byte a second, until it is sent or the client gives up
    kStream,    // the body, then zero bytes up to stream_bytes in all, sent piece by piece
                // from one small buffer (never held whole), until done or the client gives up
  };
  int status = 200;
  std::string body;
  std::string location;  // a Location header (redirects) when not empty
  Delivery delivery = Delivery::kWhole;
  std::int64_t stream_bytes = 0;  // kStream: the length of the whole answer
  bool announce_length = true;    // kStream: send Content-Length (else the close ends the body)
};

struct SeenRequest {
  std::string method;
  std::string path;
  std::string user_agent;
};

class LoopbackHttpServer {
 public:
  static constexpr int kMaxConnections = 200;
  static constexpr std::chrono::seconds kLifetime{60};
  static constexpr int kIoWaitMs = 5000;
  static constexpr std::size_t kMaxRequestBytes = 64 * 1024;

  // The answer for a path without a route: 404 with the storage service's error body.
  static HttpRoute NoSuchKey() {
    return {404,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Error><Code>NoSuchKey</Code>"
            "<Message>The specified key does not exist.</Message></Error>",
            "", HttpRoute::Delivery::kWhole};
  }

  explicit LoopbackHttpServer(std::map<std::string, HttpRoute> routes = {})
      : routes_(std::move(routes)) {
    listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listen_fd_ < 0) throw std::runtime_error("socket() failed");
    const int one = 1;
    ::setsockopt(listen_fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listen_fd_, 16) != 0 ||
        ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
      ::close(listen_fd_);
      throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    base_url_ = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/";
    thread_ = std::thread([this] { Run(); });
  }

  ~LoopbackHttpServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    ::close(listen_fd_);
  }

  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  // "http://127.0.0.1:<port>/"
  const std::string& base_url() const { return base_url_; }

  void SetRoute(const std::string& path, HttpRoute route) {
    std::lock_guard<std::mutex> lock(mutex_);
    routes_[path] = std::move(route);
  }

  // The bytes of the last kStream answer that went out before it ended.
  std::int64_t streamed() const { return streamed_; }

  std::vector<SeenRequest> requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }

 private:
  static const char* ReasonPhrase(int status) {
    switch (status) {
      case 200:
        return "OK";
      case 301:
        return "Moved Permanently";
      case 302:
        return "Found";
      case 403:
        return "Forbidden";
      case 404:
        return "Not Found";
      case 500:
        return "Internal Server Error";
      case 503:
        return "Service Unavailable";
      default:
        return "Status";
    }
  }

  // Waits until fd is readable; false on time-out, error or stop.
  bool WaitReadable(int fd, int timeout_ms) const {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!stop_ && std::chrono::steady_clock::now() < until) {
      pollfd p{fd, POLLIN, 0};
      const int rc = ::poll(&p, 1, 50);
      if (rc > 0) return true;
      if (rc < 0) return false;
    }
    return false;
  }

  // True when the client has closed its end of the connection.
  static bool HungUp(int fd) {
    char byte;
    return ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
  }

  static bool SendAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
      const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
      if (n <= 0) return false;
      data += n;
      size -= static_cast<std::size_t>(n);
    }
    return true;
  }

  void Run() {
    const auto deadline = std::chrono::steady_clock::now() + kLifetime;
    int served = 0;
    while (!stop_ && served < kMaxConnections && std::chrono::steady_clock::now() < deadline) {
      pollfd p{listen_fd_, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      // A client that stops reading without hanging up cannot hold a send for long.
      timeval send_wait{kIoWaitMs / 1000, 0};
      ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &send_wait, sizeof send_wait);
      ++served;
      Serve(fd);
      ::close(fd);
    }
  }

  void Serve(int fd) {
    std::string request;
    char buf[4096];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < kMaxRequestBytes) {
      if (!WaitReadable(fd, kIoWaitMs)) return;
      const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) return;
      request.append(buf, static_cast<std::size_t>(n));
    }
    SeenRequest seen;
    const std::size_t line_end = request.find("\r\n");
    const std::string line = request.substr(0, line_end);
    const std::size_t sp1 = line.find(' ');
    const std::size_t sp2 = line.find(' ', sp1 + 1);
    if (sp1 == std::string::npos || sp2 == std::string::npos) return;
    seen.method = line.substr(0, sp1);
    seen.path = line.substr(sp1 + 1, sp2 - sp1 - 1);
    std::string lower = request;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (const std::size_t ua = lower.find("\r\nuser-agent:"); ua != std::string::npos) {
      std::size_t from = ua + 13;
      while (from < request.size() && request[from] == ' ') ++from;
      seen.user_agent = request.substr(from, request.find("\r\n", from) - from);
    }

    HttpRoute route;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      requests_.push_back(seen);
      const auto it = routes_.find(seen.path);
      route = it != routes_.end() ? it->second : NoSuchKey();
    }

    std::string head =
        "HTTP/1.1 " + std::to_string(route.status) + " " + ReasonPhrase(route.status) + "\r\n";
    if (route.delivery != HttpRoute::Delivery::kStream) {
      head += "Content-Length: " + std::to_string(route.body.size()) + "\r\n";
    } else if (route.announce_length) {
      head += "Content-Length: " + std::to_string(route.stream_bytes) + "\r\n";
    }
    if (!route.location.empty()) head += "Location: " + route.location + "\r\n";
    head += "Connection: close\r\n\r\n";
    if (!SendAll(fd, head.data(), head.size())) return;

    switch (route.delivery) {
      case HttpRoute::Delivery::kWhole:
        SendAll(fd, route.body.data(), route.body.size());
        break;
      case HttpRoute::Delivery::kCutShort:
        SendAll(fd, route.body.data(), route.body.size() / 2);
        break;
      case HttpRoute::Delivery::kTrickle:
        for (std::size_t i = 0; i < route.body.size() && !stop_ && !HungUp(fd); ++i) {
          if (!SendAll(fd, route.body.data() + i, 1)) break;
          // A second between bytes, in slices so that neither the destructor nor the next
          // request waits long once the client has hung up.
          for (int slice = 0; slice < 20 && !stop_ && !HungUp(fd); ++slice) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
          }
        }
        break;
      case HttpRoute::Delivery::kStream: {
        std::vector<char> piece(64 * 1024, '\0');
        const auto body_bytes = static_cast<std::int64_t>(route.body.size());
        std::int64_t sent = 0;
        if (!SendAll(fd, route.body.data(),
                     static_cast<std::size_t>(std::min(body_bytes, route.stream_bytes)))) {
          break;
        }
        sent = std::min(body_bytes, route.stream_bytes);
        while (sent < route.stream_bytes && !stop_) {
          const auto n = static_cast<std::size_t>(std::min<std::int64_t>(
              static_cast<std::int64_t>(piece.size()), route.stream_bytes - sent));
          if (!SendAll(fd, piece.data(), n)) break;
          sent += static_cast<std::int64_t>(n);
        }
        streamed_ = sent;
        break;
      }
      case HttpRoute::Delivery::kStall: {
        SendAll(fd, route.body.data(), std::min<std::size_t>(64, route.body.size()));
        // Hold the connection until the client hangs up (or the bounds run out).
        while (WaitReadable(fd, kIoWaitMs)) {
          if (::recv(fd, buf, sizeof buf, 0) <= 0) break;
        }
        break;
      }
    }
  }

  int listen_fd_ = -1;
  std::string base_url_;
  std::atomic<bool> stop_{false};
  std::atomic<std::int64_t> streamed_{0};
  mutable std::mutex mutex_;
  std::map<std::string, HttpRoute> routes_;
  std::vector<SeenRequest> requests_;
  std::thread thread_;
};

// A loopback port where nothing listens: a socket is bound to it (so no one else takes it) but
// never listens, so every connection to it is refused.
class RefusingPort {
 public:
  RefusingPort() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
      throw std::runtime_error("cannot bind a loopback port");
    }
    base_url_ = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/";
  }
  ~RefusingPort() { ::close(fd_); }
  RefusingPort(const RefusingPort&) = delete;
  RefusingPort& operator=(const RefusingPort&) = delete;

  const std::string& base_url() const { return base_url_; }

 private:
  int fd_ = -1;
  std::string base_url_;
};

}  // namespace pontivo::catchment::test
