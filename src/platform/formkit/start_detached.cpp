#include "platform/formkit/start_detached.h"

#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace pontivo::formkit {

// An intermediate child starts the program and ends at once, so the program is no child of ours.
// Whether it could be started comes back through a pipe that closes on a successful exec.
void StartDetached(const std::string& program, const std::string& argument) {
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
      ::execvp(argv[0], argv);
      const int err = errno;
      [[maybe_unused]] const auto written = ::write(fds[1], &err, sizeof err);
      ::_exit(127);
    }
    if (grandchild < 0) {
      const int err = errno;
      [[maybe_unused]] const auto written = ::write(fds[1], &err, sizeof err);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  int status = 0;
  ::waitpid(child, &status, 0);
  int err = 0;
  const ssize_t got = ::read(fds[0], &err, sizeof err);
  ::close(fds[0]);
  if (got == static_cast<ssize_t>(sizeof err)) {
    throw std::runtime_error(program + ": " + std::strerror(err));
  }
}

}  // namespace pontivo::formkit
