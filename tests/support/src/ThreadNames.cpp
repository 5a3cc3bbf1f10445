/*
 * Counts this process's threads by name through /proc and polls until no more than a given number
 * remain.
 */
#include "support/ThreadNames.h"

#include <filesystem>
#include <fstream>

#include "plat/Clock.h"

namespace support {

std::size_t ThreadsNamed(const std::string& name) {
  std::size_t count = 0;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
    std::ifstream comm(task.path() / "comm");
    std::string line;
    // Linux keeps 15 characters of a thread's name, so a longer name matches nothing. A thread
    // gone before its comm is read is not counted.
    if (std::getline(comm, line) && line == name) ++count;
  }
  return count;
}

bool HasThreadNamed(const std::string& name) { return ThreadsNamed(name) > 0; }

bool AtMostThreadsNamedWithin(const std::string& name, std::size_t count, plat::DWORD ms) {
  plat::Clock& clock = plat::SystemClock();
  const std::uint64_t begin = clock.TickCount64();
  // Checked before the time, so ms 0 still makes one check.
  while (ThreadsNamed(name) > count) {
    if (clock.TickCount64() - begin >= ms) return false;
    clock.Sleep(5);
  }
  return true;
}

bool NoThreadNamedWithin(const std::string& name, plat::DWORD ms) { return AtMostThreadsNamedWithin(name, 0, ms); }

}  // namespace support
