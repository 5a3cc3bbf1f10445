/*
 * Reads and writes per-user string values, reducing the store's error codes to a bool.
 */
#include "Untils/UserRegistry.h"

#include "plat/Registry.h"
#include "plat/Text.h"

namespace {

// 126 units and a terminator take 254 bytes; 127 would take 256. Utf16Length counts a character
// beyond U+FFFF twice.
constexpr std::size_t kMaxValueUnits = 126;

}  // namespace

bool ReadUserRegString(const std::wstring& key, const std::wstring& name, std::wstring& value) {
  std::wstring stored;
  if (plat::Registry::GetString(plat::HKEY_CURRENT_USER, key, name, &stored) != plat::ERROR_SUCCESS) return false;
  if (plat::Utf16Length(stored) > kMaxValueUnits) return false;
  value = stored;
  return true;
}

bool WriteRegString(const std::wstring& key, const std::wstring& name, const std::wstring& text) {
  return plat::Registry::SetString(plat::HKEY_CURRENT_USER, key, name, text) == plat::ERROR_SUCCESS;
}
