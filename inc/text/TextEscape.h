#pragma once

#include <string>

// Escaping for URLs and forms, and the backslash-u escapes that JSON writes.

// The UTF-8 bytes of the text with every byte that is not an ASCII letter or digit written
// as %XX (upper-case digits): "a b" gives "a%20b", and '-', '.', '_' and '~' are escaped too.
std::string UrlEscape(const std::string& ansi);
std::wstring UrlEscapeWide(const std::wstring& text);

// Up to the first zero: %XX becomes its byte, '+' a blank, everything else stays. 0 with
// out replaced; -1 (out untouched) when a '%' is not followed by two hex digits.
int UrlUnescape(const std::string& escaped, std::string& out);

// Each backslash, 'u' or 'U' and four digits (hexadecimal when hex is set, else decimal)
// becomes that character in the ANSI code page; a pair of escapes holding a surrogate pair
// becomes the one character they encode. A backslash not followed so is copied unchanged.
std::string DecodeUnicodeEscapes(const std::string& text, bool hex);
