#include "support/Xvfb.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "support/ServerProcess.h"
#include "support/TempHome.h"

namespace support {

namespace {

// Xvfb with its output dropped and the write end fd left open in it; -1 on failure.
pid_t StartXvfb(int fd, const std::string& screen) {
  const std::string fdText = std::to_string(fd);
  const char* argv[] = {"Xvfb", "-displayfd", fdText.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", nullptr};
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

std::string ReadDisplay(int fd) {
  std::string number;
  pollfd p{fd, POLLIN, 0};
  char c = 0;
  while (::poll(&p, 1, 10000) == 1 && ::read(fd, &c, 1) == 1 && c != '\n') number += c;
  return number.empty() ? std::string() : ":" + number;
}

}  // namespace

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

Xvfb::Xvfb(const std::string& screen) {
  if (!OnPath("Xvfb")) return;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return;
  pid_ = StartXvfb(fds[1], screen);
  ::close(fds[1]);
  if (pid_ > 0) display_ = ReadDisplay(fds[0]);
  ::close(fds[0]);
}

Xvfb::~Xvfb() {
  if (pid_ > 0) StopChild(pid_);
}

bool Xvfb::XdoTool(std::vector<std::string> args, const std::string& logPath, std::string* output) const {
  args.insert(args.begin(), {"env", "DISPLAY=" + display_, "xdotool"});
  const std::optional<std::string> printed = ToolOutput(args, logPath);
  if (output != nullptr) *output = printed.value_or(std::string());
  return printed.has_value();
}

}  // namespace support
