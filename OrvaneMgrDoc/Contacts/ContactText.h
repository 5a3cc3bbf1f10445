#pragma once

#include <string>

// Texts of the contact list.
namespace contacts {

// The letters A-Z made a-z; every other character unchanged.
std::wstring LowerAscii(const std::wstring& text);

// Whether the search text is consumed by prefixes of consecutive syllables of the spelled
// name (a blank before each syllable), each prefix as long as possible: "zs", "zhangs" and
// "zhangsan" match " zhang san".
bool MatchPinyin(const std::wstring& spelled, std::wstring search);

// "\uXXXX" escapes (one to four hex digits after "\u", with at least five characters after
// the backslash) made the UTF-16 units they name: the escapes of a surrogate pair give one
// character, a lone surrogate U+FFFD. An escape without a hex digit is kept as text, so no
// escape ends the name; the result is as long as the text needs.
std::wstring DecodeUnicodeEscapes(const std::wstring& text);

// Decimal text to integer: leading blanks and a sign, digits up to the first other
// character; 0 when there is none.
long long DecimalValue(const std::wstring& text);

}  // namespace contacts
