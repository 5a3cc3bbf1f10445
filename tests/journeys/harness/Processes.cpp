/*
 * Launches programs with posix_spawnp and finds running ones by scanning /proc. The two functions
 * share no state: a launch hands back only a pid, while the scan reads the environment of
 * whichever processes it can, so it can also find ones that a launched program started in turn.
 */
#include "Processes.h"

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace journey {

pid_t SpawnWithLog(const std::vector<std::string>& argv, const std::string& log) {
  if (argv.empty()) return -1;
  // posix_spawnp wants writable char pointers, so args points into this copy, which has to stay
  // unchanged until the call returns.
  std::vector<std::string> copy = argv;
  std::vector<char*> args;
  for (std::string& arg : copy) args.push_back(arg.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  // Runs after descriptor 1 is opened on the log, since file actions apply in order; before it,
  // errors would go to the inherited output.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

std::vector<pid_t> ProcessesWithEnvironment(const std::string& entry) {
  std::vector<pid_t> found;
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr) return found;
  while (dirent* item = ::readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(item->d_name, &end, 10);
    // Entries such as "self" give 0, and a name with anything after its digits stops short of the
    // terminator.
    if (pid <= 0 || *end != '\0') continue;
    std::ifstream file("/proc/" + std::string(item->d_name) + "/environ", std::ios::binary);
    const std::string environment((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::size_t start = 0;
    while (start < environment.size()) {
      std::size_t stop = environment.find('\0', start);
      if (stop == std::string::npos) stop = environment.size();
      // Entries end in a zero byte and are compared whole, so "A=1" does not match "A=12".
      if (environment.compare(start, stop - start, entry) == 0) {
        found.push_back(static_cast<pid_t>(pid));
        break;
      }
      start = stop + 1;
    }
  }
  ::closedir(proc);
  return found;
}

}  // namespace journey
