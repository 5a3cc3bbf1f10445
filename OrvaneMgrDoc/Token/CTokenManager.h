#pragma once

#include <atomic>
#include <mutex>

#include "Token/ITokenListener.h"
#include "Token/ITokenService.h"
#include "plat/Clock.h"
#include "plat/Event.h"
#include "plat/Thread.h"

// Keeps the service token fresh: one worker checks every 5 s of the clock whether a refresh
// is due (more than the interval less 2 s since the last one) or forced, refreshes and
// installs the new token. A forced refresh that succeeds reports 0 (the sign-in is back
// after a network loss); the closed service (kServiceClosed) reports kClosed and a token
// that stays refused after one retry 5 s later (4005, 4006) reports kInvalid; both end the
// worker until the next Start.
//
// At most one worker runs: Start while it runs hands it the new force flag and wakes it;
// Stop lets it end at once (it never sleeps past a stop). Start, Stop and SetInterval: any
// thread; Close: the owner, once its own callers of Start have stopped or may only fail. The service and the listener must outlive the manager; the destructor stops the
// worker and waits for it (a refresh in progress is bounded by the service's time-outs).
class CTokenManager {
 public:
  static constexpr int kServiceClosed = 200050432;
  static constexpr int kClosed = -10004;
  static constexpr int kInvalid = -10005;
  static constexpr plat::DWORD kCheckMs = 5000;

  CTokenManager(ITokenService& service, ITokenListener& listener, plat::Clock& clock);
  ~CTokenManager();
  CTokenManager(const CTokenManager&) = delete;
  CTokenManager& operator=(const CTokenManager&) = delete;

  // Seconds between refreshes for a token lifetime: half of it less 300. A lifetime too
  // short for that (600 s or less) is refreshed at half of it, but not more often than at
  // every check.
  static int IntervalFor(int lifetimeSeconds);

  // The interval in seconds, counted from now.
  void SetInterval(int seconds);
  int Interval() const { return m_interval.load(); }

  // Lets the worker run (starting it when it does not), with force asking for a refresh at
  // its next check. False when no thread could be had or after Close.
  bool Start(bool force);
  // The worker ends at its next check, which comes at once.
  void Stop();
  // Stops the worker for good (later Starts are refused) and waits up to ms (real time) for
  // it to end; true when it has.
  bool Close(plat::DWORD ms);
  bool Running() const;
  bool ForcePending() const { return m_force.load(); }

  // One synchronous refresh: 0 after installing the new token (interval and last refresh
  // set anew), the service's non-zero result, or -1 when the new token was not installed.
  int RefreshToken();

 private:
  enum class Step { Next, End };

  void Run(plat::StopSignal& stop);
  bool KeepRunning(plat::StopSignal& stop);
  bool Pause(plat::StopSignal& stop);
  bool Due();
  Step Check(plat::StopSignal& stop);
  Step Retry(plat::StopSignal& stop);
  Step Refreshed();
  Step GiveUp(int code, unsigned generation);

  ITokenService& m_service;
  ITokenListener& m_listener;
  plat::Clock& m_clock;

  std::atomic<int> m_interval{0};           // seconds
  std::atomic<plat::DWORD> m_lastRefresh{0};  // tick of the clock
  std::atomic<bool> m_force{false};

  mutable std::mutex m_lock;  // the four below; held while a worker is started, never around a refresh
  bool m_run = false;
  bool m_running = false;
  bool m_closed = false;
  unsigned m_generation = 0;  // grows with each Start

  plat::Event m_wake;  // auto-reset: Start and Stop wake the worker
  plat::Thread m_thread{"token-refresh"};
};
