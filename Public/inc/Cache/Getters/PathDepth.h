#pragma once

#include <string_view>

// 1 plus the "/" and "\" characters strictly inside text (the first and the last character
// are not counted); 0 for an empty text. "C:\a\b" gives 3, "C:\" gives 1.
int PathDepth(std::wstring_view text);
