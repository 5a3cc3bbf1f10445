#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace support {

// A program started in the background (argv[0] a path, no shell) with its standard output
// in a file; killed (SIGKILL) and reaped at the end if it still runs.
class Background {
 public:
  Background(const std::vector<std::string>& argv, std::string outputPath);
  ~Background();
  Background(const Background&) = delete;
  Background& operator=(const Background&) = delete;

  bool Started() const { return pid_ > 0; }
  std::string Output() const;
  void Signal(int signal) const;
  // The wait status once it ended within seconds of real time; -1 when it did not.
  int Wait(int seconds = 90);

 private:
  std::string outputPath_;
  pid_t pid_ = -1;
};

}  // namespace support
