/*
 * Answers the drive choice's questions from the running system, asking afresh on each call.
 */
#include "Settings/SystemDriveProbe.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

std::string SystemDriveProbe::MountTable() {
  std::ifstream in("/proc/self/mounts");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool SystemDriveProbe::FreeBytes(const std::string& dir, std::uint64_t& bytes) {
  struct statvfs info {};
  if (::statvfs(dir.c_str(), &info) != 0) return false;
  // f_bavail counts the blocks open to ordinary users, in units of f_frsize: 1000 blocks of 4096
  // give 4096000 bytes. The cast comes first so that the product is computed in 64 bits.
  bytes = static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
  return true;
}

// Creating an entry in a folder takes both write and search permission.
bool SystemDriveProbe::Writable(const std::string& dir) { return ::access(dir.c_str(), W_OK | X_OK) == 0; }

std::string SystemDriveProbe::FallbackRoot() {
  const char* home = std::getenv("HOME");
  return home != nullptr && home[0] == '/' ? home : "/";
}
