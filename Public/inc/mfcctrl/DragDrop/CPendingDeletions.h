#pragma once

#include <string>
#include <vector>

#include "plat/msg/WindowTimers.h"

// Deletes the copies of staged files; one that cannot be deleted is tried again on the
// window's timer kTimerId every 500 ms, ten passes at most.
//
// The window's thread only; timers must outlive the object.
class CPendingDeletions {
 public:
  static constexpr plat::UINT_PTR kTimerId = 1000;
  static constexpr plat::UINT kPeriodMs = 500;
  static constexpr int kPasses = 10;

  CPendingDeletions(plat::IWindowTimers& timers, plat::HWND window) : timers_(timers), window_(window) {}
  CPendingDeletions(const CPendingDeletions&) = delete;
  CPendingDeletions& operator=(const CPendingDeletions&) = delete;

  // Deletes path now, or keeps it for the retries (which start again from the first).
  void Delete(const std::wstring& path);
  // The timer's pass.
  void OnTimer();
  const std::vector<std::wstring>& Pending() const { return pending_; }

 private:
  plat::IWindowTimers& timers_;
  plat::HWND window_;
  std::vector<std::wstring> pending_;
  int passes_ = 0;
};
