#include "support/ThreadNames.h"

#include <filesystem>
#include <fstream>

#include "plat/Clock.h"

namespace support {

bool HasThreadNamed(const std::string& name) {
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
    std::ifstream comm(task.path() / "comm");
    std::string line;
    if (std::getline(comm, line) && line == name) return true;
  }
  return false;
}

bool NoThreadNamedWithin(const std::string& name, plat::DWORD ms) {
  plat::Clock& clock = plat::SystemClock();
  const std::uint64_t begin = clock.TickCount64();
  while (HasThreadNamed(name)) {
    if (clock.TickCount64() - begin >= ms) return false;
    clock.Sleep(5);
  }
  return true;
}

}  // namespace support
