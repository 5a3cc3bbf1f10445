/*
 * Runs a program to its end, feeding it optional input and collecting its standard output and exit
 * code. The pipes are made first, the child is spawned onto them, input is written and closed,
 * output is read to its end, and then the child is reaped. ZipEntryNames builds on this to list an
 * archive through unzip.
 */
#include "support/ProgramRun.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>

#include "plat/UniqueFd.h"

extern char** environ;

namespace support {

ProgramRun RunProgram(const std::vector<std::string>& argv) { return RunProgram(argv, std::nullopt); }

ProgramRun RunProgram(const std::vector<std::string>& argv, const std::optional<std::string>& input) {
  ProgramRun result;
  int pipeFds[2];
  int inputFds[2] = {-1, -1};
  // Close-on-exec: a program spawned meanwhile by another thread must not keep this one's
  // pipes open, or neither child sees the end of its input.
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return result;
  const plat::UniqueFd readEnd(pipeFds[0]);
  plat::UniqueFd writeEnd(pipeFds[1]);
  if (input && ::pipe2(inputFds, O_CLOEXEC) != 0) return result;
  plat::UniqueFd inputRead(inputFds[0]);
  plat::UniqueFd inputWrite(inputFds[1]);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // dup2 clears close-on-exec on the copy, so descriptor 1 survives the exec while the originals
  // close.
  posix_spawn_file_actions_adddup2(&actions, writeEnd.Get(), 1);
  posix_spawn_file_actions_addclose(&actions, readEnd.Get());
  if (input) {
    posix_spawn_file_actions_adddup2(&actions, inputRead.Get(), 0);
    posix_spawn_file_actions_addclose(&actions, inputWrite.Get());
  }
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  writeEnd.Reset();  // the child's copy alone keeps the pipe open
  inputRead.Reset();
  if (input && spawned == 0) {
    ::signal(SIGPIPE, SIG_IGN);  // a child that reads nothing ends the write, not the test
    for (std::size_t done = 0; done < input->size();) {
      const ssize_t n = ::write(inputWrite.Get(), input->data() + done, input->size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
  }
  // Closing the last write end is what lets the child see the end of its input.
  inputWrite.Reset();
  char buffer[4096];
  // Read to the end before waiting: a child blocked on a full pipe would never exit.
  for (ssize_t n; spawned == 0 && (n = ::read(readEnd.Get(), buffer, sizeof buffer)) > 0;) result.output.append(buffer, n);
  int status = 0;
  // A child killed by a signal leaves exitCode at its initial value.
  if (spawned == 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  return result;
}

std::string ProgramFile(const std::string& name) {
  char path[4096];
  ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  // readlink adds no terminator, so the length comes from n. After a failure exe is empty, rfind
  // gives npos, npos + 1 wraps to 0, and name is returned alone.
  std::string exe(path, n > 0 ? static_cast<std::size_t>(n) : 0);
  return exe.substr(0, exe.rfind('/') + 1) + name;
}

std::set<std::string> ZipEntryNames(const std::string& archive) {
  const ProgramRun run = RunProgram({"unzip", "-l", archive});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  std::set<std::string> names;
  std::istringstream lines(run.output);
  std::string line;
  while (std::getline(lines, line)) {
    // "  Length      Date    Time    Name": the name starts after the third column.
    std::istringstream fields(line);
    std::string length, date, time, name;
    // Drops the heading and the dashes, whose first column is not a number. The total, such as
    // "123 2 files", gets past this but has no fourth column, so its name stays empty.
    if (!(fields >> length >> date >> time) || length.find_first_not_of("0123456789") != std::string::npos) continue;
    std::getline(fields >> std::ws, name);
    if (!name.empty()) names.insert(name);
  }
  return names;
}

}  // namespace support
