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
// priority) takes the whole text out under that lock, hands it to the sink outside it, then
// waits its period (kPeriodMs unless told) of the clock, and so on. The sink runs on the
// writer thread only.
//
// Destruction asks the thread to stop; it hands the text still pending to the sink once
// more and ends. The wait for it is bounded (plat::Thread's 5 s); a thread still busy then
// keeps the shared state and the sink alive until it ends. The clock must outlive the thread.
class LogWriter {
 public:
  using Sink = std::function<void(std::string text)>;

  static constexpr plat::DWORD kLockWaitMs = 3000;
  static constexpr plat::DWORD kPeriodMs = 5000;

  LogWriter(Sink sink, plat::Clock& clock, plat::DWORD periodMs = kPeriodMs);
  LogWriter(const LogWriter&) = delete;
  LogWriter& operator=(const LogWriter&) = delete;

  // Appends a record; false, with the record dropped, when the lock was not had in time.
  bool Append(std::string_view record);

 private:
  struct Shared;

  static void Run(const std::shared_ptr<Shared>& shared, plat::StopSignal& stop);

  std::shared_ptr<Shared> shared_;
  plat::Thread thread_;  // last: stopped and joined first
};

}  // namespace mgrlog
