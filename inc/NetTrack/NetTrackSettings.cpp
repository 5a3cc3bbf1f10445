/*
 * Turns the configuration record's text into tracker settings and bounds the check period.
 */
#include "NetTrack/NetTrackSettings.h"

#include <cwchar>

#include "server/src/config/IConfig.h"

namespace {

constexpr long kLongestSeconds = 24 * 60 * 60;

}  // namespace

NetTrackSettings NetTrackSettings::Read() {
  const tagConfigParam* config = CIConfig::GetConfigParam();
  return {config->NetTrackUrl, config->NetTrackReturn, PeriodMs(config->NetTrackTimer)};
}

plat::DWORD NetTrackSettings::PeriodMs(const std::wstring& seconds) {
  long value = std::wcstol(seconds.c_str(), nullptr, 10);
  if (value <= 0) return kDefaultPeriodMs;
  // Capped before multiplying: 86400 s become 86400000 ms, which fits a DWORD.
  if (value > kLongestSeconds) value = kLongestSeconds;
  return static_cast<plat::DWORD>(value) * 1000;
}
