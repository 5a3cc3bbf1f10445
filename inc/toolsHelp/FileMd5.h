#pragma once

#include <string>

// The MD5 of a whole file, read 64 KiB at a time, as 32 upper-case hex digits; empty when
// the file cannot be opened or read.
std::string FileMd5(const std::wstring& path);
