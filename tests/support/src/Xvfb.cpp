/*
 * Runs an Xvfb server for as long as the object lives, and runs xdotool against its display. If
 * PATH has no Xvfb, the constructor returns before it starts anything.
 */
#include "support/Xvfb.h"

#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "support/AnnouncingChild.h"
#include "support/ServerProcess.h"

namespace support {

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

Xvfb::Xvfb(const std::string& screen) {
  if (!OnPath("Xvfb")) return;
  const AnnouncingChild xvfb = StartAnnouncing([&](int fd) {
    // With -displayfd the server picks a free display itself and writes its number to fd, so a
    // line "99" gives display ":99".
    return std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fd), "-screen",
                                    "0",    screen,       "-nolisten",        "tcp"};
  });
  pid_ = xvfb.pid;
  if (!xvfb.line.empty()) display_ = ":" + xvfb.line;
}

Xvfb::~Xvfb() {
  if (pid_ > 0) StopChild(pid_);
}

bool Xvfb::XdoTool(std::vector<std::string> args, const std::string& logPath, std::string* output) const {
  // Going through env sets DISPLAY for xdotool alone and leaves the test process's own environment
  // unchanged.
  args.insert(args.begin(), {"env", "DISPLAY=" + display_, "xdotool"});
  const std::optional<std::string> printed = ToolOutput(args, logPath);
  if (output != nullptr) *output = printed.value_or(std::string());
  return printed.has_value();
}

}  // namespace support
