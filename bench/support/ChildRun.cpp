/*
 * Starts a program with posix_spawnp, waits for that one child and turns its exit status and
 * resource usage into a ChildRun. Early returns leave ok false and the figures at 0.
 */
#include "ChildRun.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>

#include "ProcessCost.h"

extern char** environ;

ChildRun RunChild(const std::vector<std::string>& argv, const std::string& output) {
  // The pointers refer to argv's own strings, and the closing null ends the list for the child.
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  ChildRun run;
  auto start = std::chrono::steady_clock::now();
  pid_t pid = -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!output.empty()) posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const bool started = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  if (!started) return run;
  int status = 0;
  struct rusage usage {};
  if (::wait4(pid, &status, 0, &usage) != pid) return run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Linux gives ru_maxrss in KiB, so 2048 becomes 2 MiB.
  run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
  run.cpuSeconds = bench::CpuOf(usage);
  // A child ended by a signal is not ok, though its time and memory are still filled in.
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}
