#pragma once

#include <string>
#include <vector>

// One program run in a child process, timed from start to exit, with its peak memory.
struct ChildRun {
  bool ok = false;  // started and exited with code 0
  double seconds = 0;
  double peakMiB = 0;
};

// Runs argv (argv[0] a path or a name on PATH) without a shell and waits for it.
ChildRun RunChild(const std::vector<std::string>& argv);
