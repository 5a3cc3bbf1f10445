/*
 * Works out a log's file count and size limit from registry text. InForce has ValueInForce choose
 * between the stored text and the default, writes the choice back and converts it to a number.
 */
#include "server/src/log/LogLimits.h"

#include <cstdint>
#include <limits>

#include "plat/Registry.h"

namespace {

constexpr wchar_t kLogConfigKey[] = L"Software\\Veltrane\\OrvaneLogConfig\\";

// Leading blanks, a sign and decimal digits; saturates instead of wrapping, so an
// overlong number stays out of range.
std::int64_t LeadingNumber(const std::wstring& text) {
  std::size_t i = text.find_first_not_of(L" \t\r\n\v\f");
  // Blank text counts as 0, which is below the range and so leads to the default.
  if (i == std::wstring::npos) return 0;
  bool negative = text[i] == L'-';
  if (text[i] == L'-' || text[i] == L'+') ++i;
  std::int64_t value = 0;
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
    int digit = text[i] - L'0';
    // The test runs before the multiplication, which could overflow. With value
    // 922337203685477580, digit 7 still gives exactly kMax, while digit 8 saturates.
    value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
  }
  return negative ? -value : value;
}

// The value's text when it is a number in 1..upper, else def.
std::wstring ValueInForce(const std::wstring& key, const wchar_t* name, std::int64_t upper,
                          const wchar_t* def) {
  std::wstring text;
  if (plat::Registry::GetString(plat::HKEY_CURRENT_USER, key, name, &text) != plat::ERROR_SUCCESS) {
    return def;
  }
  std::int64_t value = LeadingNumber(text);
  // The text itself is returned, not the parsed number: "12 files" counts as 12 and is written
  // back unchanged.
  return value >= 1 && value <= upper ? text : def;
}

int InForce(const std::wstring& key, const wchar_t* name, std::int64_t upper, const wchar_t* def) {
  std::wstring text = ValueInForce(key, name, upper, def);
  plat::Registry::SetString(plat::HKEY_CURRENT_USER, key, name, text);
  // Fits an int, as the largest upper bound passed in is 524288000.
  return static_cast<int>(LeadingNumber(text));
}

}  // namespace

LogLimits ReadLogLimits(const std::wstring& fileName) {
  const std::wstring key = kLogConfigKey + fileName;
  LogLimits limits;
  limits.fileCount = InForce(key, L"file_count", 100, L"5");
  limits.fileSizeMb = InForce(key, L"file_size", 524288000, L"10");
  return limits;
}
