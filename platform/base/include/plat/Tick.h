#pragma once

#include <cstdint>
#include <string>

#include "plat/Export.h"
#include "plat/WinTypes.h"

namespace plat {

// Milliseconds since an arbitrary start (CLOCK_MONOTONIC), truncated to 32 bits: it wraps
// after 49.7 days, so compare ticks only through unsigned differences (now - then).
ORVANE_EXPORT DWORD GetTickCount();
ORVANE_EXPORT std::uint64_t GetTickCount64();

// Suspends the calling thread; Sleep(0) yields.
ORVANE_EXPORT void Sleep(DWORD ms);

// Calendar time split into fields, with the field names and ranges the client stores.
struct SYSTEMTIME {
  WORD wYear = 0;
  WORD wMonth = 0;      // 1..12
  WORD wDayOfWeek = 0;  // 0 = Sunday
  WORD wDay = 0;        // 1..31
  WORD wHour = 0;
  WORD wMinute = 0;
  WORD wSecond = 0;
  WORD wMilliseconds = 0;
};

ORVANE_EXPORT void GetLocalTime(SYSTEMTIME* out);
ORVANE_EXPORT void GetSystemTime(SYSTEMTIME* out);  // UTC

// "YYYY-MM-DD hh:mm:ss.mmm", each field zero-padded to that width (a wider value keeps all
// its digits), as log records start.
ORVANE_EXPORT std::string TimeStampText(const SYSTEMTIME& t);

// Seconds since 1970-01-01 UTC.
ORVANE_EXPORT std::int64_t UnixTime();

// Splits a Unix time (plus milliseconds) into local calendar fields.
ORVANE_EXPORT SYSTEMTIME ToLocalSystemTime(std::int64_t unixSeconds, WORD milliseconds = 0);

}  // namespace plat
