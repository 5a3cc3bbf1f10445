#pragma once

#include <cstdint>
#include <string>

namespace mgrlog {

// How many files a log keeps (the live one included) and how large the live one grows.
struct Limits {
  int fileCount = 5;
  int fileSizeMb = 10;
};

// The leading decimal number of a text: blanks, a sign, digits; 0 when there is none.
// Saturates instead of wrapping.
std::int64_t DecimalValue(const std::wstring& text);

// Reads "file_count" (1 to 100, else "5") and "file_size" (megabytes, 1 to 500, else "10")
// under HKEY_CURRENT_USER "Software\Veltrane\OrvaneLogConfig\<fileName>", and writes the
// two texts in force back, creating the key, so that the registry shows them. A value
// that is missing or not a string reads as empty; a failed write is ignored.
Limits ReadLimits(const std::wstring& fileName);

}  // namespace mgrlog
