#pragma once

#include <string>

// w of Sync 1253: the interface lock's settings, filled by the file-manager module.
struct tagLockRecord {
  std::wstring password;  // its stored form, a digest ("" or " ": none); check a text with 1250
  int hotKey = 0;
  int lockOption = 0;  // 1 when the account's SAFE_SET is 0
};
