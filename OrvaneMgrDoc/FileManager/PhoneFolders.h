#pragma once

#include <string>

// The phone's picture and video folders: system folders that are never renamed, deleted or
// moved, and whose items offer fewer menu commands.
bool IsPhoneFolderId(const std::wstring& id);
