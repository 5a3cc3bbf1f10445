#pragma once

#include <string>
#include <string_view>

#include "plat/Registry.h"

// Registry strings of the web hand-over. A value counts only when it is a string of at
// most kMaxChars characters with its terminator; anything else reads as missing.
class CRegKeyOp {
 public:
  static constexpr std::size_t kMaxChars = 1024;

  static bool ReadString(plat::HKEY root, std::wstring_view key, std::wstring_view name, std::wstring* value);
  // Creates missing keys.
  static bool WriteString(plat::HKEY root, std::wstring_view key, std::wstring_view name, std::wstring_view value);
};
