#pragma once

#include <string>

#include "plat/WinTypes.h"

// The tracker's settings in the configuration record, read at each check.
struct NetTrackSettings {
  std::wstring url;       // "NetTrackUrl", the probe page; empty: every check answers reachable
  std::wstring expected;  // "NetTrackReturn", the exact reply that proves reachability
  plat::DWORD periodMs = 0;  // "NetTrackTimer", see PeriodMs

  static constexpr plat::DWORD kDefaultPeriodMs = 15000;

  static NetTrackSettings Read();
  // Seconds between checks as milliseconds: 15 s for an empty, zero, negative or non-numeric
  // value, at most one day.
  static plat::DWORD PeriodMs(const std::wstring& seconds);
};
