#pragma once

#include <cstdint>
#include <string>

#include "plat/Format.h"

// Numbers as text and back, the way the service's requests and replies write them.

// printf-style with the Windows meaning of the format (plat::Format). The result is never
// cut: a text of any length is returned whole.
template <class... Args>
std::wstring FormatWString(const wchar_t* format, const Args&... args) {
  return plat::Format(format, args...);
}

// Decimal, or lower-case hexadecimal when hex is set (negative values show their 32-bit
// two's complement: -1 gives "ffffffff").
std::wstring IntToWString(int value, bool hex = false);
std::string IntToString(int value, bool hex = false);

// Read as scanf reads "%d" (or "%x" when hex is set): leading blanks, a sign, the digits up
// to the first other character (and an optional 0x before hexadecimal digits). 0 when no
// digit is read. Values beyond 32 bits wrap, so "ffffffff" read as hex gives -1 back.
int WStringToInt(const std::wstring& text, bool hex = false);
int StringToInt(const std::string& text, bool hex = false);

// The same for "%I64d": decimal, 64 bits, wrapping beyond them.
std::int64_t WStringToInt64(const std::wstring& text);
std::int64_t StringToInt64(const std::string& text);
