#pragma once

#include <string>

#include "Log/Log.h"
#include "plat/Clock.h"

// A stopwatch of the cache's work: each checkpoint logs the stretch since the one before
// when it took longer than the threshold (over 10 s and over 60 s with stronger words),
// numbering its lines. The destructor is the last checkpoint, labelled "Default".
// One thread per timer; the clock and the log unit must outlive it.
class CCalTime {
 public:
  static constexpr plat::DWORD kDefaultThresholdMs = 1000;

  explicit CCalTime(std::wstring name, plat::DWORD thresholdMs = kDefaultThresholdMs,
                    plat::Clock& clock = plat::ProcessClock(), CLog& log = *CLog::GetInstance());
  ~CCalTime();
  CCalTime(const CCalTime&) = delete;
  CCalTime& operator=(const CCalTime&) = delete;

  // Logs the stretch since the last checkpoint when it is over thresholdMs; starts the next.
  void TimeOut(plat::DWORD thresholdMs, const std::wstring& label);

 private:
  std::wstring m_name;
  plat::DWORD m_start;
  plat::DWORD m_threshold;
  long m_count = 1;
  plat::Clock& m_clock;
  CLog& m_log;
};
