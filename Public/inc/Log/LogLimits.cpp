#include "Log/LogLimits.h"

#include <limits>

#include "Untils/UserRegistry.h"

namespace mgrlog {

namespace {

constexpr wchar_t kLimitsKey[] = L"Software\\Veltrane\\OrvaneLogConfig\\";

// The stored text when its number lies in 1..upper, else the default; written back.
int ValueInForce(const std::wstring& key, const wchar_t* name, std::int64_t upper, const wchar_t* fallback) {
  std::wstring text;
  ReadUserRegString(key, name, text);
  const std::int64_t value = DecimalValue(text);
  if (value < 1 || value > upper) text = fallback;
  WriteRegString(key, name, text);
  return static_cast<int>(DecimalValue(text));
}

}  // namespace

std::int64_t DecimalValue(const std::wstring& text) {
  std::size_t i = text.find_first_not_of(L" \t\r\n\v\f");
  if (i == std::wstring::npos) return 0;
  const bool negative = text[i] == L'-';
  if (text[i] == L'-' || text[i] == L'+') ++i;
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
    const int digit = text[i] - L'0';
    value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
  }
  return negative ? -value : value;
}

Limits ReadLimits(const std::wstring& fileName) {
  const std::wstring key = kLimitsKey + fileName;
  Limits limits;
  limits.fileCount = ValueInForce(key, L"file_count", 100, L"5");
  limits.fileSizeMb = ValueInForce(key, L"file_size", 500, L"10");
  return limits;
}

}  // namespace mgrlog
