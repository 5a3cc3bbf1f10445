#include "FuzzHome.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzz {

namespace {

std::string& Home() {
  static std::string home;
  return home;
}

void RemoveHome() {
  std::error_code ignored;
  std::filesystem::remove_all(Home(), ignored);
}

// Memory-backed when the system has it: the readers' configuration writes end in fsync.
std::string TempRoot() {
  std::error_code ignored;
  return std::filesystem::is_directory("/dev/shm", ignored) ? "/dev/shm" : "/tmp";
}

}  // namespace

void MakeHome(const char* name) {
  Home() = TempRoot() + "/fuzz-" + std::string(name) + "-" + std::to_string(getpid());
  std::filesystem::create_directories(Home());
  setenv("ORVANEMGR_HOME", Home().c_str(), 1);
  std::atexit(&RemoveHome);
}

}  // namespace fuzz
