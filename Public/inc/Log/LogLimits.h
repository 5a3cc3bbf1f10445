#pragma once

#include <cstdint>
#include <string>

#include "Log/LogBytes.h"

namespace mgrlog {

// How many files a log keeps (the live one included) and how large the live one grows.
struct Limits {
  int fileCount = 5;
  int fileSizeMb = 10;
};

// Reads "file_count" (1 to 100, else "5") and "file_size" (megabytes, 1 to maxSizeMb, else
// "10") under HKEY_CURRENT_USER "Software\Veltrane\OrvaneLogConfig\<fileName>", and
// writes the two texts in force back, creating the key, so that the registry shows them. A
// value that is missing or not a string reads as empty; a failed write is ignored. The
// user-interface logs allow 500 megabytes; the device service's log 524288000.
Limits ReadLimits(const std::wstring& fileName, std::int64_t maxSizeMb = 500);

}  // namespace mgrlog
