#pragma once

#include <string>

// True when a folder name is a version of 4 or 5 parts, each the plain decimal text of its
// number ("1.1.0.33", "2.0.0.1.7"; not "1.1.0", "1.01.0.3", "1.+1.0.3", "1..0.3").
bool IsVersionFolderName(const std::wstring& name);

// Compares two dotted versions part by part as numbers (a missing part counts 0, a part's
// leading digits are its number): negative, 0 or positive.
int CompareVersions(const std::wstring& a, const std::wstring& b);
