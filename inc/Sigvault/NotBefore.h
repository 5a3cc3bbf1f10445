#pragma once

#include <string>

namespace sigvault {

// The string value name of the per-user registry key (HKEY_CURRENT_USER); false when it is
// missing or empty. key and name are UTF-8.
bool ReadNotBefore(const std::string& key, const std::string& name, std::string* text);

}  // namespace sigvault
