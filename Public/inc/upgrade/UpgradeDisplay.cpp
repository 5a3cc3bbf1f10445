/*
 * Formats byte counts, speed and progress for the download panel, from plain numbers and without
 * state.
 */
#include "upgrade/UpgradeDisplay.h"

#include <algorithm>

#include "plat/Format.h"

ByteSize FormatByteSize(double bytes) {
  constexpr double kKiB = 1024.0;
  // The comparison is strict: exactly 1 MiB still reads 1024 KB.
  if (bytes / (kKiB * kKiB * kKiB) > 1) return {bytes / (kKiB * kKiB * kKiB), L"GB"};
  if (bytes / (kKiB * kKiB) > 1) return {bytes / (kKiB * kKiB), L"MB"};
  return {bytes / kKiB, L"KB"};
}

std::wstring SpeedText(std::uint64_t bytes, std::uint64_t ms) {
  const double perSecond = ms == 0 ? 0.0 : static_cast<double>(bytes) * 1000.0 / static_cast<double>(ms);
  const ByteSize speed = FormatByteSize(perSecond);
  return plat::Format(L"%.2f%s/s", speed.value, speed.unit);
}

std::wstring ProgressText(std::uint64_t position, std::uint64_t size) {
  const ByteSize done = FormatByteSize(static_cast<double>(position));
  const ByteSize total = FormatByteSize(static_cast<double>(size));
  // Each side picks its own unit, as in "512.00KB/2.00MB".
  return plat::Format(L"%.2f%s/%.2f%s", done.value, done.unit, total.value, total.unit);
}

int ProgressPercent(std::uint64_t position, std::uint64_t size) {
  if (size == 0) return 3;
  // Dividing first keeps a huge position from overflowing, at the price of whole hundreds.
  const std::uint64_t percent = position >= UINT64_MAX / 100 ? position / size * 100 : position * 100 / size;
  // 50 of 200 gives 25, 1 of 200 gives 0 and is raised to 3; 100 stays 100 under the modulo.
  return std::max(3, static_cast<int>(percent % 101));
}
