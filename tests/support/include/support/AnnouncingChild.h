#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace support {

// A program that tells it is ready by writing one line to a descriptor named on its command
// line (Xvfb's -displayfd, dbus-daemon's --print-address).
struct AnnouncingChild {
  pid_t pid = -1;    // -1 when it could not be started; else the caller stops it (StopChild)
  std::string line;  // what it wrote before a newline, its end or 10 s of silence
};

// Starts the program argvFor(fd) names (found on PATH, no shell, this process's environment
// and standard input) with its standard output and error dropped and fd, the write end of a
// fresh pipe, left open in it; then reads its line. A started program is handed back even
// when its line is empty.
AnnouncingChild StartAnnouncing(const std::function<std::vector<std::string>(int fd)>& argvFor);

}  // namespace support
