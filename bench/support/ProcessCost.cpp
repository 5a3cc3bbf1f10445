/*
 * Reads processor time, context switches and memory from getrusage and /proc. CpuOf turns a usage
 * record into seconds for this process, its children and ChildRun alike, while another process's
 * time is parsed from its stat line.
 */
#include "ProcessCost.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace bench {

namespace {

// A "Name:   N kB" line of /proc/self/status in MiB; 0 when absent.
double StatusMiB(const std::string& name) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    // The colon is part of the comparison, so a longer field name with the same beginning does not
    // match.
    if (line.compare(0, name.size() + 1, name + ":") != 0) continue;
    std::istringstream fields(line.substr(name.size() + 1));
    double kib = 0;
    fields >> kib;
    return kib / 1024.0;
  }
  return 0;
}

}  // namespace

double CpuOf(const rusage& usage) {
  // 1 s 500000 us of user time and 0 s 250000 us of system time give 1.75.
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double OwnCpu() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return CpuOf(usage);
}

double ChildrenCpu() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return CpuOf(usage);
}

Switches SwitchesOf(int who) {
  rusage usage{};
  getrusage(who, &usage);
  return {static_cast<double>(usage.ru_stime.tv_sec) + static_cast<double>(usage.ru_stime.tv_usec) / 1e6,
          usage.ru_nvcsw + usage.ru_nivcsw};
}

double ProcessCpu(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  // The program name stands in parentheses and may itself hold spaces or parentheses, so the
  // fields are counted from the last one.
  const std::size_t end = line.rfind(')');
  if (end == std::string::npos || end + 2 > line.size()) return 0;
  std::istringstream fields(line.substr(end + 2));
  std::string skip;
  // The text now starts at field 3, the state; skipping 11 fields leads to 14 and 15, user and
  // system time in clock ticks. At 100 ticks a second, 250 ticks are 2.5 s.
  for (int i = 0; i < 11; ++i) fields >> skip;
  double user = 0, system = 0;
  fields >> user >> system;
  return (user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double ResidentMiB() { return StatusMiB("VmRSS"); }

double PeakMiB() { return StatusMiB("VmHWM"); }

bool ResetPeakMemory() {
  std::ofstream refs("/proc/self/clear_refs");
  refs << "5";
  // The write reaches the kernel only on the flush, so a refusal shows in the stream state only
  // after it.
  refs.flush();
  return static_cast<bool>(refs);
}

}  // namespace bench
