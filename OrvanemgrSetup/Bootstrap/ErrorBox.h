#pragma once

#include <string>

// The bootstrapper's error box: the desktop's standard warning box with an OK button, no
// owner, captioned with the program's name; without a display the text goes to standard
// error instead. Blocks until the user closes it. Main thread only.
void ShowSetupErrorBox(const std::wstring& caption, const std::wstring& text);
