#pragma once

#include <string>

// A folder creation's service result as the window's result code: 9406 → 7, 9470 and
// 200009470 → 6, 200000650 → 5, -10 → 4, anything else → 3.
int GetCreateDirFailCode(int result);
// The user's text of a folder creation's service result.
std::wstring GetCreateDirErrorText(int result);
