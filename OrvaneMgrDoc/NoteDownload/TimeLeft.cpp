/*
 * Turns byte counts sampled over time into a text for the time left. Tick measures the speed over
 * a window, divides the remaining bytes by it and hands the milliseconds to TimeLeftText.
 */
#include "NoteDownload/TimeLeft.h"

#include "plat/Format.h"

namespace {

constexpr double kNoSpeed = 0.000001;

}  // namespace

// Fractions of a second are dropped: 90061000 ms is 90061 s, shown as 1 day, 1 hour, 1 minute and
// 1 second.
std::wstring TimeLeftText(std::uint64_t ms) {
  const std::uint64_t seconds = ms / 1000;
  const auto second = static_cast<unsigned>(seconds % 60);
  const std::uint64_t minutes = seconds / 60;
  const auto minute = static_cast<unsigned>(minutes % 60);
  const std::uint64_t hours = minutes / 60;
  const auto hour = static_cast<unsigned>(hours % 24);
  const auto days = static_cast<unsigned>(hours / 24);
  if (days > 0) return plat::Format(L"剩余 %u天%u小时%u分%u秒", days, hour, minute, second);
  if (hour > 0) return plat::Format(L"剩余 %u小时%u分%u秒", hour, minute, second);
  if (minute > 0) return plat::Format(L"剩余 %u分%u秒", minute, second);
  return plat::Format(L"剩余 %u秒", second);
}

std::optional<std::wstring> CTimeLeftEstimate::Tick(std::uint64_t now, std::uint64_t done, std::uint64_t total) {
  if (done == 0) return std::nullopt;
  if (!m_bStarted) {
    m_bStarted = true;
    m_dwLastTick = now;
    m_nLastDone = done;
    return std::nullopt;
  }
  m_dwNowTick = now;
  m_nNowDone = done;
  // The unsigned difference is taken only after now is known to be later. With ticks at 0, 1000
  // and 2000 ms, the window closes at 2000.
  if (m_dwNowTick <= m_dwLastTick || m_dwNowTick - m_dwLastTick < kWindowMs) return std::nullopt;
  const std::uint64_t moved = m_nNowDone > m_nLastDone ? m_nNowDone - m_nLastDone : 0;
  // For example, 1000000 bytes in 2000 ms are 500 bytes per ms, so 5000000 remaining bytes give
  // 10000 ms, or 10 seconds.
  m_fSpeed = static_cast<double>(moved) / static_cast<double>(m_dwNowTick - m_dwLastTick);
  std::optional<std::wstring> text;
  // An unknown total (or one the bytes passed) gives no estimate.
  if (m_fSpeed > kNoSpeed && total >= m_nNowDone)
    text = TimeLeftText(static_cast<std::uint64_t>(static_cast<double>(total - m_nNowDone) / m_fSpeed));
  // The next window opens even when this one gave no text, so a stall does not drag down later
  // speeds.
  m_dwLastTick = m_dwNowTick;
  m_nLastDone = m_nNowDone;
  return text;
}
