/*
 * Starts a child process that is handed the write end of a pipe and returns its pid with the first
 * line it sends back. The arguments are asked for once the pipe exists, because they may have to
 * name its descriptor number. The pid stays -1 when the program could not be spawned.
 */
#include "support/AnnouncingChild.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <unistd.h>

#include "plat/UniqueFd.h"

extern char** environ;

namespace support {

namespace {

// Bounds the silence before each byte, so a slow line may take longer in total.
constexpr int kSilenceMs = 10000;

// The program with its output dropped and fd left open in it; -1 on failure.
pid_t SpawnQuiet(std::vector<std::string> argv, int fd) {
  std::vector<char*> raw;
  for (std::string& arg : argv) raw.push_back(arg.data());
  raw.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  ::fcntl(fd, F_SETFD, 0);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, raw[0], &actions, nullptr, raw.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

std::string ReadLine(int fd) {
  std::string line;
  pollfd ready{fd, POLLIN, 0};
  char c = 0;
  while (::poll(&ready, 1, kSilenceMs) == 1 && ::read(fd, &c, 1) == 1 && c != '\n') line += c;
  return line;
}

}  // namespace

AnnouncingChild StartAnnouncing(const std::function<std::vector<std::string>(int fd)>& argvFor) {
  AnnouncingChild child;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return child;
  const plat::UniqueFd readEnd(fds[0]);
  {
    // This scope drops the parent's write end before the read; otherwise a child that dies
    // silently would cost the whole wait instead of giving end of file.
    const plat::UniqueFd writeEnd(fds[1]);
    child.pid = SpawnQuiet(argvFor(writeEnd.Get()), writeEnd.Get());
  }
  if (child.pid > 0) child.line = ReadLine(readEnd.Get());
  return child;
}

}  // namespace support
