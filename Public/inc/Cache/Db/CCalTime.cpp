/*
 * Times stretches of code and logs the slow ones. Each TimeOut call closes a stretch and starts
 * the next, and the destructor closes the last one with the constructor's threshold.
 */
#include "Cache/Db/CCalTime.h"

#include <utility>

namespace {

constexpr plat::DWORD kVeryLongMs = 10000;
constexpr plat::DWORD kExtremelyLongMs = 60000;

// The line's format for a stretch, or null when it is not worth a line.
const wchar_t* FormatFor(plat::DWORD elapsed, plat::DWORD threshold) {
  // The longest limit is tested first and the caller's threshold last, so 15000 ms is logged even
  // with a threshold of 20000.
  if (elapsed > kExtremelyLongMs) return L"%s %ld超级耗时(%s)********************：%ld\n";
  if (elapsed > kVeryLongMs) return L"%s %ld非常耗时(%s)*********************：%ld\n";
  if (elapsed > threshold) return L"%s %ld普通耗时(%s)*********************：%ld\n";
  return nullptr;
}

}  // namespace

CCalTime::CCalTime(std::wstring name, plat::DWORD thresholdMs, plat::Clock& clock, CLog& log)
    : m_name(std::move(name)), m_start(clock.TickCount()), m_threshold(thresholdMs), m_clock(clock), m_log(log) {}

CCalTime::~CCalTime() { TimeOut(m_threshold, L"Default"); }

void CCalTime::TimeOut(plat::DWORD thresholdMs, const std::wstring& label) {
  const plat::DWORD now = m_clock.TickCount();
  // Unsigned subtraction survives a wrap of the tick counter: from 0xFFFFFFF0 to 0x10 gives 32 ms.
  const plat::DWORD elapsed = now - m_start;
  m_start = now;
  const wchar_t* format = FormatFor(elapsed, thresholdMs);
  if (format == nullptr) return;
  m_log.Log(CLog::kInfo, L"" __FILE__, __LINE__, L"CCalTime::TimeOut", format, m_name, m_count, label,
            static_cast<long>(elapsed));
  // Only logged stretches advance the number.
  ++m_count;
}
