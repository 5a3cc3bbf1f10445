#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// What a new item name may be: the characters a file name may not hold are refused as they
// are typed or pasted, and a committed name is checked once more before it is sent.

// The results of CheckNewName.
enum NewNameCheck : int {
  kNewNameOk = 0,
  kNewNameEmpty = 1,      // nothing left after trimming
  kNewNameDots = 2,       // "." or ".."
  kNewNameForbidden = 3,  // holds one of the forbidden characters
};

// " * / : < > ? \ |
bool IsForbiddenNameChar(wchar_t ch);
// How many forbidden characters text holds.
std::size_t CountForbiddenNameChars(std::wstring_view text);
// The text without white space (space, tab, line breaks, ideographic space) at either end.
std::wstring TrimNameText(std::wstring_view text);
// kNewNameOk when name (already trimmed) may be sent as an item's new name.
int CheckNewName(std::wstring_view name);
