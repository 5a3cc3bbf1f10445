#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "PlugInContract/SpaceRecord.h"
#include "SpaceStatus/ISpaceService.h"
#include "SpaceStatus/SpaceChange.h"
#include "SpaceStatus/SpaceFigures.h"
#include "plat/Clock.h"
#include "plat/Event.h"
#include "plat/Thread.h"

// The user's cloud space: the figures in megabytes and their display texts, refreshed from
// the service, adjusted locally when an upload completes, and announced to the one window
// the host's record names.
//
// One request at a time: a refresh while one is out (or while a retry waits) asks nothing
// more. A failed request is tried again after 5 s of the clock, then after twice as long
// each time up to 5 min, by the status's retry worker; a success starts again at 5 s.
//
// The announcement sends (bounded by kNotifyWaitMs) the host's message with w = a copy of
// the record, valid while the host handles it; no lock is held while it waits.
//
// Threads: Update and the readers on any thread; answers on the service's threads; the
// retry worker. Locks: the answer registry's lock, then the status's lock; neither is held
// while the service is called or a window is told.
class CSpaceStatus {
 public:
  static constexpr plat::DWORD kFirstRetryMs = 5000;
  static constexpr plat::DWORD kLongestRetryMs = 300000;
  static constexpr plat::UINT kNotifyWaitMs = 5000;

  // The process's status over the flat API and the system clock, made at the first call
  // and never freed. Any thread.
  static CSpaceStatus& GetInstance();
  // Where the process's status takes the signed-in account from (none: nothing is asked).
  static void SetAccountSource(std::function<std::wstring()> source);

  // service and clock outlive the status.
  CSpaceStatus(ISpaceService& service, plat::Clock& clock);
  // Stops the retry worker; an answer still on its way finds no status and is dropped.
  ~CSpaceStatus();
  CSpaceStatus(const CSpaceStatus&) = delete;
  CSpaceStatus& operator=(const CSpaceStatus&) = delete;

  // With host: adopts its code, text, window and message. With change: applies it to the
  // free space and announces the figures. Without change: refreshes from the service.
  void Update(std::unique_ptr<SpaceChange> change, const tagSpaceRecord* host);
  // The answer of the quota request (a service thread).
  static void OnDiskInfo(int status, const tagGetDiskInfoRet& reply);
  // Stores the figures (the free space kept within the total, used = total − free), makes
  // the texts and announces them.
  void SetSpace(std::uint64_t total, std::uint64_t free);
  static std::wstring FormatSize(std::uint64_t megabytes) { return spacefigures::FormatSize(megabytes); }

  spacefigures::Figures Figures() const;
  // A copy of the record as it would be announced now.
  tagSpaceRecord Record() const;
  // The wait before the next retry; 0 while none is due.
  plat::DWORD RetryDelay() const;
  // Stops the retry worker (a pending retry is dropped) and waits up to ms for it; true when
  // it ended. A later failure starts it again.
  bool StopRetries(plat::DWORD ms);

 private:
  void Ask();
  void Answered(int status, const tagGetDiskInfoRet& reply);
  void Failed();
  void Announce();
  void RetryLoop(plat::StopSignal& stop);
  // The serial of a new request out; 0 while the status is going away.
  std::uint64_t Register();
  bool Unregister(std::uint64_t serial);

  ISpaceService& service_;
  plat::Clock& clock_;

  mutable std::mutex lock_;  // everything below but the worker
  tagSpaceRecord record_;
  spacefigures::Figures figures_;
  bool asking_ = false;                     // a request is out
  std::optional<std::uint64_t> retryAt_;    // tick of the next retry
  plat::DWORD backoff_ = kFirstRetryMs;     // the wait after the next failure

  plat::Event wake_;  // auto-reset: a retry was scheduled
  std::mutex workerLock_;  // starts and stops of the worker; taken alone
  plat::Thread worker_{"space-retry"};
};
