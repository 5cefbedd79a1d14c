#include "platform/formkit/start_detached.h"

#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "platform/formkit/host.h"

namespace pontivo::formkit {

namespace {

// The status a shell gives: the exit code, or 128 plus the signal that ended the program.
int ShellStatus(int wait_status) {
  if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
  if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
  return -1;
}

// Reads a whole value from a pipe; false at its end (or on an error) before a whole value.
template <class T>
bool ReadValue(int fd, T* value) {
  char* at = reinterpret_cast<char*>(value);
  std::size_t left = sizeof(T);
  while (left > 0) {
    const ssize_t got = ::read(fd, at, left);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    at += got;
    left -= static_cast<std::size_t>(got);
  }
  return true;
}

// An intermediate child starts the program in a session of its own. Whether the program could
// be started comes back through `exec_fds`, whose write end closes on a successful exec and
// otherwise carries the reason (errno). With `status_fd` >= 0 the intermediate child waits for
// the program and writes its wait status there; otherwise it ends at once, so the program is
// no child of ours. Returns the intermediate child's process id.
pid_t Spawn(const std::string& program, const std::string& argument, int status_fd) {
  std::string program_text = program;
  std::string argument_text = argument;
  char* argv[] = {program_text.data(), argument_text.data(), nullptr};
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error(std::strerror(errno));
  const pid_t child = ::fork();
  if (child < 0) {
    const int err = errno;
    ::close(fds[0]);
    ::close(fds[1]);
    throw std::runtime_error(std::strerror(err));
  }
  if (child == 0) {
    ::close(fds[0]);
    ::setsid();
    const pid_t grandchild = ::fork();
    if (grandchild == 0) {
      if (status_fd >= 0) ::close(status_fd);
      ::execvp(argv[0], argv);
      const int err = errno;
      [[maybe_unused]] const auto written = ::write(fds[1], &err, sizeof err);
      ::_exit(127);
    }
    if (grandchild < 0) {
      const int err = errno;
      [[maybe_unused]] const auto written = ::write(fds[1], &err, sizeof err);
      ::_exit(0);
    }
    ::close(fds[1]);
    if (status_fd >= 0) {
      int wait_status = 0;
      while (::waitpid(grandchild, &wait_status, 0) < 0 && errno == EINTR) {
      }
      [[maybe_unused]] const auto written = ::write(status_fd, &wait_status, sizeof wait_status);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  int err = 0;
  const bool failed = ReadValue(fds[0], &err);
  ::close(fds[0]);
  if (failed) {
    int ignored = 0;
    ::waitpid(child, &ignored, 0);
    throw std::runtime_error(program + ": " + std::strerror(err));
  }
  return child;
}

}  // namespace

void StartDetached(const std::string& program, const std::string& argument) {
  const pid_t child = Spawn(program, argument, -1);
  int status = 0;
  ::waitpid(child, &status, 0);
}

void StartWatched(const std::string& program, const std::string& argument,
                  std::function<void(int status)> ended) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error(std::strerror(errno));
  pid_t child = 0;
  try {
    child = Spawn(program, argument, fds[1]);
  } catch (...) {
    ::close(fds[0]);
    ::close(fds[1]);
    throw;
  }
  ::close(fds[1]);
  Host* host = &CurrentHost();
  std::thread([host, child, read_fd = fds[0], ended = std::move(ended)]() mutable {
    int wait_status = 0;
    const bool got = ReadValue(read_fd, &wait_status);
    ::close(read_fd);
    int ignored = 0;
    ::waitpid(child, &ignored, 0);
    if (!got) return;
    const int status = ShellStatus(wait_status);
    host->Post([ended = std::move(ended), status] { ended(status); });
  }).detach();
}

}  // namespace pontivo::formkit
