/*
 * Gives tests throwaway folders and small file helpers. TempHome also points ORVANEMGR_HOME at its
 * folder and puts the earlier value back at the end; both classes delete their folder with its
 * content. AwaitFileClockTick waits until file timestamps have moved on, so that a later change
 * gets a time different from an earlier one.
 */
#include "support/TempHome.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace support {

namespace {

std::string MakeTempDir(const char* prefix) {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + prefix + "XXXXXX";
  // mkdtemp writes the unique name over the X's in pattern itself.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

}  // namespace

TempHome::TempHome() : path_(MakeTempDir("orvane-home-")) {
  if (const char* prev = std::getenv("ORVANEMGR_HOME")) {
    // Copied, because the setenv below may invalidate the pointer.
    previous_ = prev;
    hadPrevious_ = true;
  }
  ::setenv("ORVANEMGR_HOME", path_.c_str(), 1);
}

TempHome::~TempHome() {
  if (hadPrevious_) {
    ::setenv("ORVANEMGR_HOME", previous_.c_str(), 1);
  } else {
    ::unsetenv("ORVANEMGR_HOME");
  }
  // The error code keeps remove_all from throwing out of a destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

TempDir::TempDir() : path_(MakeTempDir("orvane-test-")) {}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

bool AwaitFileClockTick(const std::string& folder) {
  const std::string probe = folder + "/.clock-tick";
  WriteFile(probe, "");
  struct stat first {};
  const bool made = ::stat(probe.c_str(), &first) == 0;
  for (int i = 0; made && i < 10000; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    struct stat now {};
    // Null times mean now, and each call also renews the change time, which moves only when the
    // file clock ticks.
    if (::utimensat(AT_FDCWD, probe.c_str(), nullptr, 0) != 0 || ::stat(probe.c_str(), &now) != 0) break;
    if (now.st_ctim.tv_sec != first.st_ctim.tv_sec || now.st_ctim.tv_nsec != first.st_ctim.tv_nsec) {
      std::remove(probe.c_str());
      return true;
    }
  }
  std::remove(probe.c_str());
  return false;
}

}  // namespace support
