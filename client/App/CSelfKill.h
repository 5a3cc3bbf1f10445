#pragma once

#include <atomic>
#include <functional>

#include "plat/Clock.h"
#include "plat/Event.h"
#include "plat/Thread.h"

// Ends the process when the exit hangs. Armed when the exit begins, it waits for the end
// of the exit's module poll, at most kPollDeadlineMs (the exit's own work and the whole
// poll), then kAfterPollMs more, and runs kill on its own thread. A module that hangs in
// Stop or CanQuit cannot keep the process alive; one that saves its queue during the poll
// is not cut off. The owner stops the thread with a bounded join (destructor). Any thread.
class CSelfKill {
 public:
  static constexpr plat::DWORD kPollDeadlineMs = 6000;
  static constexpr plat::DWORD kAfterPollMs = 3000;

  CSelfKill(std::function<void()> kill, plat::Clock& clock);
  ~CSelfKill();
  CSelfKill(const CSelfKill&) = delete;
  CSelfKill& operator=(const CSelfKill&) = delete;

  // Starts the count; later calls change nothing.
  void Arm();
  // The exit's module poll has ended.
  void PollEnded() { pollEnded_.Set(); }
  bool Armed() const { return armed_.load(); }

 private:
  void Run(plat::StopSignal& stop);

  std::function<void()> kill_;
  plat::Clock& clock_;
  std::atomic<bool> armed_{false};
  plat::Event pollEnded_{plat::Event::Mode::Manual};
  plat::Thread thread_{"SelfKill"};
};
