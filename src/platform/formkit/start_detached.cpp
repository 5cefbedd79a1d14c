#include "platform/formkit/start_detached.h"

#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <utility>

#include "platform/formkit/host.h"

extern char** environ;

namespace pontivo::formkit {

namespace {

// The status a shell gives: the exit code, or 128 plus the signal that ended the program.
int ShellStatus(int wait_status) {
  if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
  if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
  return -1;
}

// Starts the program in a session of its own with the signal mask and dispositions a fresh
// program expects. posix_spawn makes no copy of this process (it shares the memory until the
// exec) and tells whether the exec failed. Returns the program's process id.
pid_t Spawn(const std::string& program, const std::string& argument) {
  std::string program_text = program;
  std::string argument_text = argument;
  char* argv[] = {program_text.data(), argument_text.data(), nullptr};
  posix_spawnattr_t attr;
  if (const int err = ::posix_spawnattr_init(&attr); err != 0) {
    throw std::runtime_error(program + ": " + std::strerror(err));
  }
  sigset_t none;
  sigset_t all;
  ::sigemptyset(&none);
  ::sigfillset(&all);
  ::posix_spawnattr_setsigmask(&attr, &none);
  ::posix_spawnattr_setsigdefault(&attr, &all);
  ::posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK |
                                        POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  const int err = ::posix_spawnp(&pid, argv[0], nullptr, &attr, argv, environ);
  ::posix_spawnattr_destroy(&attr);
  if (err != 0) throw std::runtime_error(program + ": " + std::strerror(err));
  return pid;
}

// What a waiting thread needs: the program, and what runs when it has ended.
struct Waiting {
  pid_t pid = 0;
  HostTicket host;
  std::function<void(int status)> ended;  // empty: nothing to tell
};

void* WaitForProgram(void* arg) {
  const std::unique_ptr<Waiting> w(static_cast<Waiting*>(arg));
  int wait_status = 0;
  pid_t got = 0;
  while ((got = ::waitpid(w->pid, &wait_status, 0)) < 0 && errno == EINTR) {
  }
  if (got != w->pid || !w->ended) return nullptr;
  const int status = ShellStatus(wait_status);
  // Dropped when the host of the start is gone.
  w->host.Post([ended = std::move(w->ended), status] { ended(status); });
  return nullptr;
}

// A thread of ours waits for the program (so that it leaves no zombie) and tells its end. It
// waits and posts, nothing more, so a small stack does.
void Watch(pid_t pid, std::function<void(int status)> ended) {
  auto waiting = std::make_unique<Waiting>();
  waiting->pid = pid;
  waiting->host = HostTicket::Now();
  waiting->ended = std::move(ended);
  pthread_attr_t attr;
  ::pthread_attr_init(&attr);
  ::pthread_attr_setstacksize(&attr, 256 * 1024);
  ::pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  pthread_t thread;
  const int err = ::pthread_create(&thread, &attr, &WaitForProgram, waiting.get());
  ::pthread_attr_destroy(&attr);
  if (err == 0) {
    waiting.release();  // the thread owns it now
    return;
  }
  // No thread: the program runs on, untold, and stays a zombie once it ends until we end.
}

}  // namespace

void StartDetached(const std::string& program, const std::string& argument) {
  Watch(Spawn(program, argument), {});
}

void StartWatched(const std::string& program, const std::string& argument,
                  std::function<void(int status)> ended) {
  Watch(Spawn(program, argument), std::move(ended));
}

}  // namespace pontivo::formkit
