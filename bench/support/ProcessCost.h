#pragma once

#include <sys/resource.h>
#include <sys/types.h>

namespace bench {

// What one timed run cost: wall time, and processor seconds of the client (this process, or
// the child processes it ran) and of the emulator.
struct RunCost {
  bool ok = false;
  double seconds = 0;
  double clientCpu = 0;
  double emulatorCpu = 0;
};

// User plus system seconds of a usage record.
double CpuOf(const rusage& usage);
// Of this process, and of its children waited for so far.
double OwnCpu();
double ChildrenCpu();
// System seconds and context switches (voluntary and not) of this process (RUSAGE_SELF)
// or of its children waited for so far (RUSAGE_CHILDREN).
struct Switches {
  double systemCpu = 0;
  long switches = 0;
};
Switches SwitchesOf(int who);
// User plus system seconds of another process, from /proc; 0 when it cannot be read.
double ProcessCpu(pid_t pid);

// This process's resident memory now and its peak since the last ResetPeakMemory (or the
// start), in MiB, from /proc/self/status (VmRSS, VmHWM).
double ResidentMiB();
double PeakMiB();
// Starts a new peak from the present resident size; false when the kernel refused.
bool ResetPeakMemory();

}  // namespace bench
