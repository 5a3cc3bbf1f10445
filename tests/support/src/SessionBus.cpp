#include "support/SessionBus.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <unistd.h>

#include <cstdlib>

#include "support/ServerProcess.h"

namespace support {

namespace {

constexpr char kVariable[] = "DBUS_SESSION_BUS_ADDRESS";

// dbus-daemon with its output dropped, printing its address on fd; -1 on failure.
pid_t StartBus(int fd, const std::string& socket) {
  const std::string address = "--address=unix:path=" + socket;
  const std::string print = "--print-address=" + std::to_string(fd);
  const char* argv[] = {"dbus-daemon", "--session", "--nofork", "--nopidfile", address.c_str(), print.c_str(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  ::fcntl(fd, F_SETFD, 0);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

}  // namespace

SessionBus::SessionBus() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return;
  pid_ = StartBus(fds[1], dir_.File("bus"));
  ::close(fds[1]);
  std::string address;
  pollfd ready{fds[0], POLLIN, 0};
  char c = 0;
  while (pid_ > 0 && ::poll(&ready, 1, 10000) == 1 && ::read(fds[0], &c, 1) == 1 && c != '\n') address += c;
  ::close(fds[0]);
  if (address.empty()) return;
  address_ = address;
  if (const char* before = std::getenv(kVariable)) previous_ = before;
  ::setenv(kVariable, address_.c_str(), 1);
}

SessionBus::~SessionBus() {
  if (!address_.empty()) {
    if (previous_) {
      ::setenv(kVariable, previous_->c_str(), 1);
    } else {
      ::unsetenv(kVariable);
    }
  }
  if (pid_ > 0) StopChild(pid_);
}

}  // namespace support
