#pragma once

#include <string>

// Conversions between wide text, the ANSI code page and UTF-8. The ANSI code page is UTF-8
// here, so both narrow forms hold the same bytes; the names say which one the caller means.
// No conversion fails: malformed UTF-8 and wide values that are not characters become
// U+FFFD, and a failed allocation gives empty text. The whole string is converted, embedded
// zeros included, except by the forms that say they stop at the first zero.

std::wstring Utf8ToWide(const std::string& text);
std::string WideToUtf8(const std::wstring& text);
std::wstring AnsiToWide(const std::string& text);
std::string WideToAnsi(const std::wstring& text);
std::string Utf8ToAnsi(const std::string& text);
std::string AnsiToUtf8(const std::string& text);

// Stop at the first zero.
std::string AnsiToUtf8Z(const std::string& text);
std::string Utf8ToAnsiZ(const std::string& text);
std::string WidePtrToUtf8(const std::wstring& text);
