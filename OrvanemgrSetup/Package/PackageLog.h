#pragma once

#include <string>

#include "plat/UniqueFd.h"

// The setup package's log: plain UTF-8 lines with the local time, appended to the file the
// installer names (/LOG=), which a failed installation points the user to. Without a file,
// or when it cannot be opened, lines go nowhere. One thread.
class PackageLog {
 public:
  PackageLog() = default;
  PackageLog(const PackageLog&) = delete;
  PackageLog& operator=(const PackageLog&) = delete;

  // Opens (creates, mode 0600; never through a link) the file; false when it cannot.
  bool Open(const std::string& path);
  void Line(const std::string& text);

 private:
  plat::UniqueFd fd_;
};
