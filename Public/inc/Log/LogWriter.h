#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "plat/Clock.h"
#include "plat/Thread.h"

namespace mgrlog {

// The pending text of a log unit and the thread that writes it.
//
// Records are appended to one pending text under the buffer lock, an auto-reset event made
// signalled; every wait for it is bounded by kLockWaitMs of the clock. The thread (lowest
// priority) waits for the first record appended to empty text, then its period (kPeriodMs
// unless told) of the clock, takes the whole text out under that lock and hands it to the
// sink outside it, and so on. The sink runs one text
// at a time, in the order they were taken, on the writer thread or, for the last text, on
// the destroying thread. The sink may change the text it is handed; the writer keeps that
// text's memory (up to kKeptBytes) for later text, so that a busy log neither grows each
// period's text from nothing nor faults in fresh memory for it.
//
// Stop (and destruction) asks the thread to stop and hands the text still pending to the
// sink itself, once a text the writer may be writing is done (waiting at most kDrainWaitMs
// of real time for that): under load the writer may not get the processor before the
// process ends. If the sink blocks longer, the writer's last pass hands the text over after
// its own. The wait for the thread is bounded (plat::Thread's 5 s); a thread still busy then
// keeps the shared state and the sink alive until it ends. The clock must outlive the thread.
class LogWriter {
 public:
  using Sink = std::function<void(std::string& text)>;

  static constexpr std::size_t kKeptBytes = 4 << 20;
  static constexpr plat::DWORD kLockWaitMs = 3000;
  static constexpr plat::DWORD kPeriodMs = 5000;
  static constexpr plat::DWORD kDrainWaitMs = plat::Thread::kDestroyWaitMs;

  LogWriter(Sink sink, plat::Clock& clock, plat::DWORD periodMs = kPeriodMs);
  ~LogWriter();  // Stop
  LogWriter(const LogWriter&) = delete;
  LogWriter& operator=(const LogWriter&) = delete;

  // Appends a record; false, with the record dropped, when the lock was not had in time or
  // the writer was stopped.
  bool Append(std::string_view record);
  // Hands what is pending to the sink now, on the calling thread, after a text the writer may
  // be writing (waiting at most kDrainWaitMs for it); the writer goes on.
  void Flush();
  // Asks the thread to stop, hands what is pending to the sink (as destruction does) and
  // waits for the thread at most 5 s. The writer stays usable as an object: later records are
  // refused. Again: nothing more happens.
  void Stop();

 private:
  struct Shared;

  static void Run(const std::shared_ptr<Shared>& shared, plat::StopSignal& stop);

  std::shared_ptr<Shared> shared_;
  plat::Thread thread_;  // last: stopped and joined first
};

}  // namespace mgrlog
