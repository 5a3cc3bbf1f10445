/*
 * Reads a log's limits from the registry, replaces values out of range by defaults and stores the
 * result back.
 */
#include "Log/LogLimits.h"

#include "plat/Registry.h"

namespace mgrlog {

namespace {

// The trailing backslash lets the file name follow directly as the subkey.
constexpr wchar_t kLimitsKey[] = L"Software\\Veltrane\\OrvaneLogConfig\\";

// The stored text when its number lies in 1..upper, else the default; written back.
int ValueInForce(const std::wstring& key, const wchar_t* name, std::int64_t upper, const wchar_t* fallback) {
  std::wstring text;
  if (plat::Registry::GetString(plat::HKEY_CURRENT_USER, key, name, &text) != plat::ERROR_SUCCESS) text.clear();
  const std::int64_t value = DecimalValue(text);
  // With upper 500, "501", "0" and an empty text become the fallback, while "12abc" counts as 12
  // and stays as written.
  if (value < 1 || value > upper) text = fallback;
  plat::Registry::SetString(plat::HKEY_CURRENT_USER, key, name, text);
  return static_cast<int>(DecimalValue(text));
}

}  // namespace

Limits ReadLimits(const std::wstring& fileName, std::int64_t maxSizeMb) {
  const std::wstring key = kLimitsKey + fileName;
  Limits limits;
  limits.fileCount = ValueInForce(key, L"file_count", 100, L"5");
  limits.fileSizeMb = ValueInForce(key, L"file_size", maxSizeMb, L"10");
  return limits;
}

}  // namespace mgrlog
