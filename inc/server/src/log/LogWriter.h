#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "plat/Thread.h"

// The pending block of a log unit and the thread that writes it. Records are appended to one
// block; the thread hands the block to the sink (batchPolls + 1) x pollMs of its clock after
// the block's first record (the poll after batchPolls polls of pollMs), or at once once it
// has reached kDueBytes or the writer is being destroyed; `urgent` set makes a block go out
// whenever the thread looks (a block begun, a block due). With no block pending the thread
// waits for the first record, and meanwhile for the block's time: it never polls. The sink
// may change the block it is handed; the writer keeps that block's memory (up to
// kKeptBytes) for a later one, so that a busy log does not fault in fresh memory for every
// block.
//
// The sink runs on the writer thread, never under the block's lock, and one block at a
// time, in the order the blocks were taken. The writer runs at the lowest priority, so under
// load it may not get the processor when the log ends: destruction asks it to stop and hands
// what is pending to the sink itself, on the destroying thread, once the block the writer may
// be writing is done (waiting for that at most kDrainWaitMs of real time; if the sink blocks
// longer, the writer's last pass hands it over after its block). It then waits at most 5 s
// of real time for the thread (plat::Thread's bound); a thread still busy after that (a sink
// that blocks) is left to the detached-worker registry and keeps its sink alive until it
// ends. `urgent` and the clock must outlive the thread.
class LogWriter {
 public:
  using Sink = std::function<void(std::string& block)>;

  static constexpr std::size_t kDueBytes = 1 << 20;
  static constexpr std::size_t kKeptBytes = 4 << 20;
  static constexpr plat::DWORD kDrainWaitMs = plat::Thread::kDestroyWaitMs;

  struct Timing {
    plat::DWORD pollMs = 50;
    int batchPolls = 101;
  };

  LogWriter(Sink sink, const std::atomic<int>& urgent, Timing timing, plat::Clock& clock = plat::SystemClock());
  LogWriter(Sink sink, const std::atomic<int>& urgent) : LogWriter(std::move(sink), urgent, Timing{}) {}
  ~LogWriter();
  LogWriter(const LogWriter&) = delete;
  LogWriter& operator=(const LogWriter&) = delete;

  void Append(std::string_view record);
  // Hands what is pending to the sink on the calling thread, once the block the writer may be
  // writing is done (waiting for that at most kDrainWaitMs of real time).
  void WritePending();

 private:
  struct Pending;

  std::shared_ptr<Pending> pending_;
  plat::Thread thread_;  // last: stopped and joined first
};
