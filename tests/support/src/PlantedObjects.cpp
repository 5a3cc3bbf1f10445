/*
 * Builds the shared-memory path of an event object and plants a file at a given path under a
 * chosen owner.
 */
#include "support/PlantedObjects.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

namespace support {

std::string ComputableEventObject(uid_t uid, const std::string& runtimeDir, std::string_view encodedName) {
  // FNV-1a, 64 bits; an empty runtimeDir leaves this start value, so the tag is cbf29ce484222325.
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (unsigned char c : runtimeDir) {
    hash ^= c;
    hash *= 0x100000001b3ull;
  }
  char tag[17];
  std::snprintf(tag, sizeof tag, "%016llx", static_cast<unsigned long long>(hash));
  return "/dev/shm/orvane-" + std::to_string(uid) + "-" + tag + "-event-" + std::string(encodedName);
}

bool PlantEventObject(const std::string& path, uid_t planter) {
  // O_EXCL fails on an existing object instead of taking it over.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool given = ::fchown(fd, planter, planter) == 0;
  ::close(fd);
  return given;
}

}  // namespace support
