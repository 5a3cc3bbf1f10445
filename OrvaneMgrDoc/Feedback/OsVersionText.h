#pragma once

#include <string>

// The operating-system text of a feedback from Windows' major and minor version numbers:
// 5.0 "Windows2000 5.0", 5.1 and 5.2 "WindowsXP", 6.0 "WindowsVista", 6.1 "Windows7",
// 6.2 "Windows8", each followed by a space and the two numbers; any other version "Unknow".
std::wstring GetOsVersionText(unsigned major, unsigned minor);

// The text of this system: Linux has no Windows version numbers, so that of an unknown one.
std::wstring CurrentOsVersionText();
