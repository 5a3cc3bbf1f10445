#pragma once

#include <string>

// How many files a log keeps and how large the live one grows, in megabytes.
struct LogLimits {
  int fileCount = 5;
  int fileSizeMb = 10;
};

// Reads "file_count" (1 to 100) and "file_size" (1 to 524,288,000) under HKEY_CURRENT_USER
// "Software\Veltrane\OrvaneLogConfig\<fileName>". A value that is missing, not a string, not
// a positive number or too large takes its default ("5", "10"). Both texts in force are
// written back, so the key always shows them; a failed write changes nothing.
LogLimits ReadLogLimits(const std::wstring& fileName);
