#pragma once

#include <cstdint>
#include <optional>
#include <string>

// "剩余 " and the time left of ms, in whole units: "剩余 %u天%u小时%u分%u秒" with days,
// else "剩余 %u小时%u分%u秒" with hours, else "剩余 %u分%u秒" with minutes, else
// "剩余 %u秒".
std::wstring TimeLeftText(std::uint64_t ms);

// The time left of a download, from its speed over windows of at least kWindowMs: the
// first tick with bytes received opens the first window; a tick that closes a window
// estimates from the bytes received in it and opens the next.
class CTimeLeftEstimate {
 public:
  static constexpr std::uint64_t kWindowMs = 1500;

  // A tick at now (ms) with done of total bytes (total 0: unknown): the new text when the
  // tick closed a window that gives an estimate, else nothing (the text shown stays).
  std::optional<std::wstring> Tick(std::uint64_t now, std::uint64_t done, std::uint64_t total);

 private:
  bool m_bStarted = false;
  std::uint64_t m_dwLastTick = 0;
  std::uint64_t m_dwNowTick = 0;
  std::uint64_t m_nLastDone = 0;
  std::uint64_t m_nNowDone = 0;
  double m_fSpeed = 0;  // bytes per ms over the last window
};
