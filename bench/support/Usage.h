#pragma once

#include <sys/resource.h>

#include "ProcessCost.h"

namespace bench {

// Processor seconds, their system part and the context switches (voluntary and not) of a
// usage record, and their growth between two records.
struct Usage {
  double cpu = 0;
  double systemCpu = 0;
  double switches = 0;

  static Usage Of(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return {CpuOf(usage),
            static_cast<double>(usage.ru_stime.tv_sec) + static_cast<double>(usage.ru_stime.tv_usec) / 1e6,
            static_cast<double>(usage.ru_nvcsw + usage.ru_nivcsw)};
  }
  // The engine's threads when an engine runs in this process: the process without the
  // calling thread, which only waits for the end.
  static Usage Engine() { return Of(RUSAGE_SELF) - Of(RUSAGE_THREAD); }
  Usage operator-(const Usage& other) const {
    return {cpu - other.cpu, systemCpu - other.systemCpu, switches - other.switches};
  }
};

}  // namespace bench
