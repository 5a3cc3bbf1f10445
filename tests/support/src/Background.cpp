/*
 * Runs a program in the background with its standard output in a file, and lets the caller signal
 * it, wait for it and read that file. pid_ carries the state: above zero while the child is not
 * yet reaped, -1 after a failed start or a finished Wait.
 */
#include "support/Background.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "support/TempHome.h"
#include "support/WaitScale.h"

extern char** environ;

namespace support {

Background::Background(const std::vector<std::string>& argv, std::string outputPath)
    : outputPath_(std::move(outputPath)) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outputPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
}

Background::~Background() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
}

std::string Background::Output() const { return ReadFile(outputPath_); }

void Background::Signal(int signal) const {
  if (pid_ > 0) ::kill(pid_, signal);
}

// Returns the raw wait status, so an exit code of 3 comes back as 768. After a time-out (-1) pid_
// is kept, and a later Wait or the destructor can still reap the child.
int Background::Wait(int seconds) {
  const auto deadline = std::chrono::steady_clock::now() + Scaled(std::chrono::seconds(seconds));
  int status = -1;
  while (::waitpid(pid_, &status, WNOHANG) != pid_) {
    if (std::chrono::steady_clock::now() >= deadline) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  pid_ = -1;
  return status;
}

}  // namespace support
