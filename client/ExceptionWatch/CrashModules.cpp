#include "ExceptionWatch/CrashModules.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

namespace crash {

namespace {

std::uintptr_t HexValue(const char*& p) {
  std::uintptr_t value = 0;
  for (;; ++p) {
    const char c = *p;
    if (c >= '0' && c <= '9') value = value * 16 + static_cast<unsigned>(c - '0');
    else if (c >= 'a' && c <= 'f') value = value * 16 + static_cast<unsigned>(c - 'a' + 10);
    else return value;
  }
}

// One line of the maps: "start-end perms offset dev inode   path". True, with the path
// appended, when the line's range holds address.
bool MatchMapsLine(const char* line, std::uintptr_t address, CrashText& text) {
  const char* p = line;
  const std::uintptr_t start = HexValue(p);
  if (*p++ != '-') return false;
  const std::uintptr_t end = HexValue(p);
  if (address < start || address >= end) return false;
  for (int field = 0; field < 4 && *p; ++field) {  // perms, offset, dev, inode
    while (*p == ' ') ++p;
    while (*p && *p != ' ') ++p;
  }
  while (*p == ' ') ++p;
  if (*p == '/') text.Append(p);
  return true;
}

}  // namespace

void AppendModulePath(std::uintptr_t address, CrashText& text) {
  const int fd = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  char chunk[4096];
  char line[4096 + 1];
  std::size_t used = 0;
  bool found = false;
  ssize_t got = 0;
  while (!found && (got = ::read(fd, chunk, sizeof chunk)) > 0) {
    for (ssize_t i = 0; i < got && !found; ++i) {
      if (chunk[i] != '\n') {
        if (used < sizeof line - 1) line[used++] = chunk[i];
        continue;
      }
      line[used] = '\0';
      found = MatchMapsLine(line, address, text);
      used = 0;
    }
  }
  ::close(fd);
}

}  // namespace crash
