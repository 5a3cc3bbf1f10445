#include "SpaceStatus/SpaceFigures.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "plat/Format.h"

namespace spacefigures {

namespace {

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

}  // namespace

Figures FromTotalAndFree(std::uint64_t total, std::uint64_t free) {
  const std::uint64_t kept = std::min(free, total);
  return Figures{total, kept, total - kept};
}

Figures Adjusted(const Figures& figures, std::uint64_t bytes, bool increase) {
  const std::uint64_t megabytes = bytes >> 20;
  std::uint64_t free = figures.free;
  if (increase)
    free = megabytes > kMax - free ? kMax : free + megabytes;
  else
    free = megabytes > free ? 0 : free - megabytes;
  return FromTotalAndFree(figures.total, free);
}

int PercentUsed(std::uint64_t used, std::uint64_t total) {
  if (total == 0) return 0;
  // In 128 bits, so that used × 100 cannot overflow.
  __extension__ using Wide = unsigned __int128;
  const Wide percent = static_cast<Wide>(std::min(used, total)) * 100 / total;
  return static_cast<int>(percent);
}

std::uint64_t ReadMegabytes(const std::wstring& text) {
  std::uint64_t value = 0;
  for (const wchar_t c : text) {
    if (c < L'0' || c > L'9') break;
    const std::uint64_t digit = static_cast<std::uint64_t>(c - L'0');
    if (value > (kMax - digit) / 10) return kMax;
    value = value * 10 + digit;
  }
  return value;
}

// The unit changes at decimal thresholds while the divisors are binary; computed in single
// precision. Two decimals at most, trailing zeros and a trailing point dropped; 100 and
// above without decimals; a value between 0 and 0.01 M shows as 0.01.
std::wstring FormatSize(std::uint64_t megabytes) {
  const float v = static_cast<float>(megabytes);
  float x = v;
  const wchar_t* unit = L"M";
  if (v / 1000000.0f >= 1.0f) {
    x = v / 1048576.0f;
    unit = L"T";
  } else if (v / 1000.0f >= 1.0f) {
    x = v / 1024.0f;
    unit = L"G";
  } else if (x > 0.0f && x < 0.01f) {
    x = 0.01f;
  }
  if (x >= 100.0f) x = std::trunc(x);
  std::wstring text = plat::Format(L"%.2f", static_cast<double>(x));
  if (text.find(L'.') != std::wstring::npos) {
    while (!text.empty() && text.back() == L'0') text.pop_back();
    if (!text.empty() && text.back() == L'.') text.pop_back();
  }
  return text + unit;
}

}  // namespace spacefigures
