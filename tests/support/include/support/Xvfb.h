#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace support {

// True when the program is an executable file in a folder of PATH.
bool OnPath(const std::string& program);

// An Xvfb server on a display number it picks itself (-displayfd), without a window manager,
// stopped (SIGTERM, a bounded wait, then SIGKILL) with the object. Tests skip when it is not
// Up: Xvfb missing or not started within 10 s. screen is Xvfb's "WxHxDEPTH".
class Xvfb {
 public:
  explicit Xvfb(const std::string& screen = "1024x768x24");
  ~Xvfb();
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;

  bool Up() const { return pid_ > 0 && !display_.empty(); }
  // ":N"
  const std::string& Display() const { return display_; }

  // Runs xdotool on the display to its end (output in logPath, also given in output);
  // true when it exits 0.
  bool XdoTool(std::vector<std::string> args, const std::string& logPath, std::string* output = nullptr) const;

 private:
  pid_t pid_ = -1;
  std::string display_;
};

}  // namespace support
