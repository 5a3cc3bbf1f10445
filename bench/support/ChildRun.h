#pragma once

#include <string>
#include <vector>

// One program run in a child process, timed from start to exit, with its peak memory and
// the processor time it used.
struct ChildRun {
  bool ok = false;  // started and exited with code 0
  double seconds = 0;
  double peakMiB = 0;
  double cpuSeconds = 0;  // user and system
};

// Runs argv (argv[0] a path or a name on PATH) without a shell and waits for it; with an
// output path, its standard output goes to that file.
ChildRun RunChild(const std::vector<std::string>& argv, const std::string& output = {});
