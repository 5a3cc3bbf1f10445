#pragma once

#include <string>

// A renamed item's NamePath: namePath with the last occurrence of name replaced by newName;
// namePath unchanged when name does not occur in it (or is empty).
std::wstring RenamedNamePath(const std::wstring& namePath, const std::wstring& name, const std::wstring& newName);
