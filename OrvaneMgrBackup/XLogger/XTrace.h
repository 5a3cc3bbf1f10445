#pragma once

#include <cstdint>

#include "plat/Export.h"

// The function trace: an XTrace on a function's stack sends an entry record when built and
// an exit record (elapsed milliseconds, the thread's share of the machine's processor time)
// when it goes, through one process-wide writer that InitTrace opens. Without it (no log
// server) a trace sends nothing. Any thread; sequence numbers are unique per process.
namespace XLOGGER {

// 1 when this call opened the trace writer or an earlier call got past finding the trace
// folder; 0 when this call failed (the next call tries again).
ORVANE_EXPORT int InitTrace();
// Sends one level-1 record of the formatted text (at most 1008 bytes); 1, or 0 when the
// writer is not open or logging stopped.
ORVANE_EXPORT int WriteTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The thread's processor share in percent since startCpuNs over elapsedMs; 0.0 for 100 ms
// or less.
ORVANE_EXPORT double CalcCpuUsage(std::uint64_t startCpuNs, long elapsedMs);

class ORVANE_EXPORT XTrace {
 public:
  XTrace(const char* function, const char* file, int line);
  ~XTrace();
  XTrace(const XTrace&) = delete;
  XTrace& operator=(const XTrace&) = delete;

  long Sequence() const { return sequence_; }

 private:
  std::uint32_t startTick_;
  std::uint64_t startCpuNs_;
  int line_;
  char file_[260];
  char function_[520];
  long sequence_;
};

}  // namespace XLOGGER
