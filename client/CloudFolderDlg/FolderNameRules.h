#pragma once

#include <string>

inline constexpr const wchar_t* kNewFolderName = L"新建文件夹";
// The refusal of a name with a character a folder name may not hold.
inline constexpr const wchar_t* kForbiddenNameText = L"文件夹名不能包含下列任何字符之一：\\ / : * ? \" < > | &";

// The name of a new folder as typed: blanks trimmed at both ends; empty gives "新建文件夹".
std::wstring NewFolderName(const std::wstring& typed);
// \ / : * ? " < > | and "&" (which the service would take and then answer as a failure).
bool HasForbiddenFolderChar(const std::wstring& name);
