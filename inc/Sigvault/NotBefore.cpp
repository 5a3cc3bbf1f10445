/*
 * Reads one per-user registry string, converting both names from UTF-8 and the value back to it;
 * text stays untouched on failure.
 */
#include "NotBefore.h"

#include "plat/Registry.h"
#include "plat/Text.h"

namespace sigvault {

bool ReadNotBefore(const std::string& key, const std::string& name, std::string* text) {
  std::wstring value;
  plat::DWORD rc = plat::Registry::GetString(plat::HKEY_CURRENT_USER, plat::FromUtf8(key), plat::FromUtf8(name), &value);
  if (rc != plat::ERROR_SUCCESS || value.empty()) return false;
  *text = plat::ToUtf8(value);
  return true;
}

}  // namespace sigvault
