/*
 * Formats times, sizes and integers as text and reads integers back. The time functions share
 * ToLocal, which uses the process's time zone, so the same number can read differently on another
 * machine.
 */
#include <ctime>
#include <cwchar>

#include "Untils/Untils.h"
#include "plat/Format.h"

namespace Untils {

namespace {

constexpr double kKiB = 1024.0;
constexpr double kMiB = kKiB * 1024.0;
constexpr double kGiB = kMiB * 1024.0;

bool ToLocal(std::int64_t time, struct tm& local) {
  const std::time_t seconds = static_cast<std::time_t>(time);
  return ::localtime_r(&seconds, &local) != nullptr;
}

std::wstring TwoDecimals(double value, const wchar_t* unit) { return plat::Format(L"%.2f", value) + unit; }

}  // namespace

std::wstring FormatTime(std::int64_t time) {
  struct tm local = {};
  ToLocal(time, local);
  // struct tm counts years from 1900 and months from 0, hence the two additions.
  return plat::Format(L"%04d%02d%02d%02d%02d%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                      local.tm_min, local.tm_sec);
}

std::wstring FormatDateTime(std::int64_t time) {
  struct tm local = {};
  if (!ToLocal(time, local)) return L"0000-00-00 -1:-1:-1";
  return plat::Format(L"%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                      local.tm_hour, local.tm_min, local.tm_sec);
}

std::wstring FormatSize(std::uint64_t bytes) {
  const double n = static_cast<double>(bytes);
  // The comparison is strict, so exactly 1024^3 bytes read "1024.00  MB" and one byte more reads
  // "1.00  GB".
  if (n / kGiB > 1) return TwoDecimals(n / kGiB, L"  GB");
  if (n / kMiB > 1) return TwoDecimals(n / kMiB, L"  MB");
  if (bytes == 0) return L"0  KB";
  // Below 1024 the size is rounded up to one; 1536 goes on to read "1.50  KB".
  if (n / kKiB < 1) return L"1  KB";
  return TwoDecimals(n / kKiB, L"  KB");
}

std::wstring Int64ToString(std::int64_t value, bool hex) {
  // The cast keeps the bit pattern, so -1 gives sixteen f digits.
  if (hex) return plat::Format(L"%I64x", static_cast<std::uint64_t>(value));
  return std::to_wstring(value);
}

// Reading stops at the first character that is no digit: "12ab" gives 12.
std::int64_t StringToInt64(const std::wstring& text) { return std::wcstoll(text.c_str(), nullptr, 10); }

}  // namespace Untils
